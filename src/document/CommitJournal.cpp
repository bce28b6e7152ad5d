// The shapes of a command's commits and their taking back.
#include "document/CommitJournal.h"

#include <array>
#include <unordered_set>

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

// A commit of this many shapes or more is taken back list by list, each list walked once, since
// taking its shapes out one at a time costs a walk of the list each (a range command's paste can
// hold a hundred thousand shapes). Lines, arcs, points and texts are erased as one by one;
// polygons and pictures are left on the screen for the caller's full redraw.
constexpr size_t kBatchEntries = 64;

template <class T, class Erase>
void TakeBackBatch(TScaleCanvas& sc, TShapeList<T>& list,
                   const std::unordered_set<const void*>& doomed, Erase&& erase) {
    if (doomed.empty()) return;
    for (int i = 0, n = list.Count(); i < n; ++i) {
        T* record = list[i];
        if (!record || !doomed.contains(record)) continue;
        erase(record);
        sc.ForgetRecord(record);
        list.Delete(i);
    }
    list.Pack();
    list.ShrinkToFit();
    sc.Modified = true;
}

void TakeBackAll(TScaleCanvas& sc, const std::vector<TCommitJournal::TEntry>& commit) {
    using K = TCommitJournal::TKind;
    std::array<std::unordered_set<const void*>, 6> doomed;
    for (const TCommitJournal::TEntry& e : commit)
        doomed[static_cast<size_t>(e.Kind)].insert(e.Shape);
    const auto of = [&](K kind) -> const std::unordered_set<const void*>& {
        return doomed[static_cast<size_t>(kind)];
    };
    TakeBackBatch(sc, sc.Lines, of(K::Line), [&](TALine* r) { sc.RedrawLine(r, kEraseColor); });
    TakeBackBatch(sc, sc.Arcs, of(K::Arc), [&](TAArc* r) { sc.RedrawArc(r, kEraseColor); });
    TakeBackBatch(sc, sc.Points, of(K::Point), [&](TAPoint* r) { sc.RedrawPoint(r, kEraseColor); });
    TakeBackBatch(sc, sc.Texts, of(K::Text), [&](TAText* r) { sc.RedrawText(r, kEraseColor); });
    TakeBackBatch(sc, sc.Polygons, of(K::Polygon), [](TAPolygon*) {});
    TakeBackBatch(sc, sc.Images, of(K::Image), [](TAGazou*) {});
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
    if (commit.size() >= kBatchEntries) {
        TakeBackAll(sc, commit);
        return true;
    }
    for (auto e = commit.rbegin(); e != commit.rend(); ++e)
        TakeBackEntry(sc, *e);
    return true;
}
