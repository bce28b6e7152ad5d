// The shapes of a command's commits and their taking back.
#include "document/CommitJournal.h"

namespace {

constexpr int kEraseColor = -1; // the background: erases on the control and in the back buffer

// The record's position in its list, searched from the newest; -1 when it has left the list.
template <class T> int IndexIn(const TShapeList<T>& list, const void* shape) {
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list[i] == shape) return i;
    return -1;
}

template <class T, class F> void RecordNew(const TShapeList<T>& list, int before, F&& record) {
    for (int i = std::max(before, 0); i < list.Count(); ++i)
        if (const T* shape = list[i]) record(shape);
}

// Erases and removes the record when it is still in its list.
template <class T, class F> void TakeBackFrom(TShapeList<T>& list, const void* shape, F&& remove) {
    if (const int i = IndexIn(list, shape); i >= 0) remove(list[i]);
}

void TakeBackEntry(TScaleCanvas& sc, const TCommitJournal::TEntry& e) {
    using K = TCommitJournal::TKind;
    switch (e.Kind) {
    case K::Line:
        TakeBackFrom(sc.Lines, e.Shape, [&](TALine* r) {
            sc.RedrawLine(r, kEraseColor);
            sc.DeleteLine(r);
        });
        break;
    case K::Arc:
        TakeBackFrom(sc.Arcs, e.Shape, [&](TAArc* r) {
            sc.RedrawArc(r, kEraseColor);
            sc.DeleteArc(r);
        });
        break;
    case K::Point:
        TakeBackFrom(sc.Points, e.Shape, [&](TAPoint* r) {
            sc.RedrawPoint(r, kEraseColor);
            sc.DeletePoint(r);
        });
        break;
    case K::Text:
        TakeBackFrom(sc.Texts, e.Shape, [&](TAText* r) {
            sc.RedrawText(r, kEraseColor);
            sc.DeleteText(r);
        });
        break;
    case K::Polygon: // erased by its removal
        TakeBackFrom(sc.Polygons, e.Shape, [&](TAPolygon* r) { sc.DeletePolygon(r); });
        break;
    case K::Image: // framed by its removal; the command redraws
        TakeBackFrom(sc.Images, e.Shape, [&](TAGazou* r) { sc.DeleteImage(r); });
        break;
    }
}

} // namespace

void TCommitJournal::Begin() {
    if (commits_.empty() || !commits_.back().empty()) commits_.emplace_back();
}

void TCommitJournal::Record(TKind kind, const void* shape) {
    if (commits_.empty()) commits_.emplace_back();
    commits_.back().push_back({kind, shape});
}

void TCommitJournal::RecordLines(const TScaleCanvas& sc, int before) {
    RecordNew(sc.Lines, before, [&](const void* s) { Record(TKind::Line, s); });
}
void TCommitJournal::RecordArcs(const TScaleCanvas& sc, int before) {
    RecordNew(sc.Arcs, before, [&](const void* s) { Record(TKind::Arc, s); });
}
void TCommitJournal::RecordPoints(const TScaleCanvas& sc, int before) {
    RecordNew(sc.Points, before, [&](const void* s) { Record(TKind::Point, s); });
}
void TCommitJournal::RecordTexts(const TScaleCanvas& sc, int before) {
    RecordNew(sc.Texts, before, [&](const void* s) { Record(TKind::Text, s); });
}
void TCommitJournal::RecordPolygons(const TScaleCanvas& sc, int before) {
    RecordNew(sc.Polygons, before, [&](const void* s) { Record(TKind::Polygon, s); });
}

void TCommitJournal::RecordImages(const TScaleCanvas& sc, int before) {
    RecordNew(sc.Images, before, [&](const void* s) { Record(TKind::Image, s); });
}

bool TCommitJournal::Empty() const {
    for (const std::vector<TEntry>& commit : commits_)
        if (!commit.empty()) return false;
    return true;
}

const TALine* TCommitJournal::NewestLine(const TScaleCanvas& sc) const {
    if (commits_.empty()) return nullptr;
    const std::vector<TEntry>& commit = commits_.back();
    for (auto e = commit.rbegin(); e != commit.rend(); ++e)
        if (e->Kind == TKind::Line)
            if (const int i = IndexIn(sc.Lines, e->Shape); i >= 0) return sc.Lines[i];
    return nullptr;
}

bool TCommitJournal::TakeBack(TScaleCanvas& sc) {
    while (!commits_.empty() && commits_.back().empty())
        commits_.pop_back();
    if (commits_.empty()) return false;
    const std::vector<TEntry> commit = std::move(commits_.back());
    commits_.pop_back();
    for (auto e = commit.rbegin(); e != commit.rend(); ++e)
        TakeBackEntry(sc, *e);
    return true;
}
