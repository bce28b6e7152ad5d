// The rules every shape kind's family of canvas operations shares: result codes, pick radii,
// the world box of a rectangle selection, the selected flag, the paste transform and the list
// loops (add, get, count, unlink, batch delete, clear, passes, rectangle selections, pastes).
#pragma once

#include "engine/Containment.h"
#include "engine/GeometryValues.h"
#include "engine/ScaleCanvas.h"
#include "engine/Transforms.h"
#include "platform/PictureFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>

namespace ShapeFamily {

// Results of adds, batch operations and passes.
inline constexpr int kStored = 0;
inline constexpr int kRefused = 1;
inline constexpr int kDone = 0;
inline constexpr int kStopped = -1;

// --- Failures an operation expects ---------------------------------------------------------
// Runs work and tells whether it ran to its end. What an operation on the lists can really meet
// ends it here: memory running out and a list grown past what a container holds. Any other
// exception is a fault of the program and passes on to the caller (and to the tests).
template <class Work> bool RanWithinMemory(Work&& work) {
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return false;
}

// The same for the drawing of a shape, which may also meet a picture file that cannot be read.
template <class Work> bool DrawnToTheEnd(Work&& work) {
    try {
        return RanWithinMemory(work);
    } catch (const EPictureError&) {
        return false;
    }
}

// Pick radii, in control pixels.
inline constexpr double kSearchPointPixels = 10;
inline constexpr double kLinePixels = 6;
inline constexpr double kArcPixels = 4;

// Shorter than this (mm) a segment, side or box is degenerate.
inline constexpr double kMinLength = 1e-6;

// A pick radius in world millimetres at the present zoom; nothing is within reach of a view
// that has no scale yet.
float PickTolerance(const TScaleCanvas& sc, double pixels);

void PixelToWorld(const TScaleCanvas& sc, int px, int py, float& x, float& y);

// The world box of a rectangle selection. The corners are not reordered: the first pixel gives
// the minimum (left, bottom) and the second the maximum, so corners given the wrong way round
// make an empty box that holds nothing.
inline TABox SelectionBox(const TScaleCanvas& sc, int x1, int y1, int x2, int y2) {
    TABox box;
    PixelToWorld(sc, x1, y1, box.X1, box.Y1);
    PixelToWorld(sc, x2, y2, box.X2, box.Y2);
    return box;
}

// The world window as a box, ordered so that the identity view (window top above bottom in
// numbers) rules nothing out either.
TABox ViewBox(const TScaleCanvas& sc);

// --- Flags ---------------------------------------------------------------------------------
template <class T> bool IsSelected(const T& r) {
    return (r.Flags & kSelectedFlag) != 0;
}
template <class T> void SetSelected(T& r, bool on) {
    r.Flags = static_cast<TByte>(on ? r.Flags | kSelectedFlag : r.Flags & ~kSelectedFlag);
}
template <class T> bool IsVisible(const T& r) {
    return r.Show == 1;
}
template <class T> bool IsSearchable(const T& r) {
    return r.Search == 1;
}
// The flag byte of a new shape: selected exactly when new shapes are picked up.
inline TByte NewShapeFlags(const TScaleCanvas& sc) {
    return sc.PickUpFlg ? kSelectedFlag : 0;
}
// A layer table entry as a visible or searchable byte.
inline TByte LayerByte(TByte entry) {
    return entry == 1 ? 1 : 0;
}
// The byte of a layer table for a layer; a layer outside 0..255 is neither shown nor searched.
inline TByte LayerTableByte(const std::array<TByte, 256>& table, int layer) {
    return layer >= 0 && layer < static_cast<int>(table.size())
               ? LayerByte(table[static_cast<size_t>(layer)])
               : 0;
}
// The visible and searchable bytes the layer tables give a shape on the layer.
struct TLayerBytes {
    TByte Show = 0, Search = 0;
};
TLayerBytes LayerBytesOf(const TScaleCanvas& sc, int layer);
// A pasted shape's visible and searchable bytes, from the layer tables of its layer.
template <class T> void TakeLayerState(const TScaleCanvas& sc, T& record) {
    const TLayerBytes bytes = LayerBytesOf(sc, record.LAYAR);
    record.Show = bytes.Show;
    record.Search = bytes.Search;
}
// A shape pasted to a layer: that layer, shown and searched as the layer is.
template <class T> void PutOnLayer(const TScaleCanvas& sc, T& record, int layer) {
    record.LAYAR = layer;
    TakeLayerState(sc, record);
}

// The filter of the select-by-attributes operations of lines and arcs: with both a colour and
// a line type above 0 the shape must carry both; otherwise colour, line type or layer suffices.
inline bool PassesAttributeFilter(int colour, int lineType, int layer, int wantColour,
                                  int wantLineType, int wantLayer) {
    if (wantColour > 0 && wantLineType > 0) return colour == wantColour && lineType == wantLineType;
    return colour == wantColour || lineType == wantLineType || layer == wantLayer;
}

// --- List loops ----------------------------------------------------------------------------
// Makes a record, lets fill set it, appends it and makes it the cursor's record. 1 when the
// record cannot be made; the list is then unchanged.
template <class T, class Fill> int AddRecord(TShapeList<T>& list, T*& cursor, Fill&& fill) {
    return RanWithinMemory([&] {
        auto record = std::make_unique<T>();
        fill(*record);
        cursor = list.Add(std::move(record));
    })
               ? kStored
               : kRefused;
}

// Appends records made elsewhere in order, empty slots passed over, the last one made the
// cursor's record; the number appended.
template <class T>
int AdoptRecords(TShapeList<T>& list, T*& cursor, std::span<std::unique_ptr<T>> records) {
    int adopted = 0;
    for (std::unique_ptr<T>& record : records) {
        if (!record) continue;
        cursor = list.Add(std::move(record));
        ++adopted;
    }
    return adopted;
}

// The record at a 1-based position, made the cursor's record; null outside 1..count.
template <class T> T* GetAt(const TShapeList<T>& list, int position, T*& cursor) {
    T* record = list.Get(position - 1);
    if (record) cursor = record;
    return record;
}

// Packs the list and trims its capacity; the count, or -1 on failure.
template <class T> int PackedCount(TShapeList<T>& list) {
    return RanWithinMemory([&] {
        list.Pack();
        list.ShrinkToFit();
    })
               ? list.Count()
               : -1;
}

// Takes a record out of the list and hands it to the caller; no cursor keeps pointing at it,
// so a caller that lets it go leaves nothing dangling. Null when the record is not in the list.
template <class T>
std::unique_ptr<T> Unlink(TScaleCanvas& sc, TShapeList<T>& list, const T* record) {
    if (!record) return nullptr;
    const int i = list.IndexOf(record);
    if (i < 0) return nullptr;
    std::unique_ptr<T> taken = list.Extract(i);
    list.Pack();
    list.ShrinkToFit();
    sc.ForgetRecord(taken.get());
    return taken;
}

// Takes the last record out of the list, as Unlink.
template <class T> std::unique_ptr<T> UnlinkLast(TScaleCanvas& sc, TShapeList<T>& list) {
    list.Pack();
    if (list.Empty()) return nullptr;
    std::unique_ptr<T> taken = list.Extract(list.Count() - 1);
    list.Pack();
    list.ShrinkToFit();
    sc.ForgetRecord(taken.get());
    return taken;
}

// Frees every record doomed says so; the slot stays null until the pack at the end. -1 after an
// exception, leaving the list as far as it got.
template <class T, class Pred>
int DeleteWhere(TScaleCanvas& sc, TShapeList<T>& list, Pred&& doomed) {
    return RanWithinMemory([&] {
        for (int i = 0, n = list.Count(); i < n; ++i) {
            T* record = list[i];
            if (!record || !doomed(*record)) continue;
            sc.ForgetRecord(record);
            list.Delete(i);
        }
        list.Pack();
        list.ShrinkToFit();
    })
               ? kDone
               : kStopped;
}

// Frees every record of a work buffer.
template <class T> int ClearList(TScaleCanvas& sc, TShapeList<T>& list) {
    return DeleteWhere(sc, list, [](const T&) { return true; });
}

// Visits every record in list order; the cursor is left at the last record visited.
template <class T, class F> void ForEachRecord(const TShapeList<T>& list, T*& cursor, F&& f) {
    for (const auto& slot : list) {
        T* record = slot.get();
        if (!record) continue;
        cursor = record;
        f(*record);
    }
}

// What a pass reads of a record on the heap besides the record itself.
inline void FetchPartsAhead(const TAPolygon& p) {
    __builtin_prefetch(p.Vertices.data());
}
inline void FetchPartsAhead(const TAText& t) {
    __builtin_prefetch(t.TEXT.data());
    __builtin_prefetch(t.Font.data());
}
template <class T> void FetchPartsAhead(const T&) {}

// A redraw pass: packs the list, then polls Esc before each record and draws those wanted.
// 0, or -1 when Esc stopped it. The records lie apart on the heap, so the pass would wait on
// memory at every record of a large drawing: the record some places ahead is fetched whole
// while this one is drawn, and the vertices or characters of one nearer, whose record has
// arrived by then. The poll may pump the events, so the list is read again after it, by
// place: nothing taken from it before the poll is used after it.
template <class T, class Wanted, class Draw>
int RunPass(TScaleCanvas& sc, TShapeList<T>& list, T*& cursor, Wanted&& wanted, Draw&& draw) {
    constexpr int kRecordAhead = 16, kPartsAhead = 6;
    list.Pack();
    for (int i = 0; i < list.Count(); ++i) {
        if (const T* ahead = list.Get(i + kRecordAhead)) {
            const char* bytes = reinterpret_cast<const char*>(ahead);
            for (size_t line = 0; line < sizeof(T); line += 64)
                __builtin_prefetch(bytes + line);
        }
        if (const T* near = list.Get(i + kPartsAhead)) FetchPartsAhead(*near);
        if (sc.CheckEsc()) return kStopped;
        T* record = list.Get(i);
        if (!record) continue;
        cursor = record;
        if (wanted(*record)) draw(*record);
    }
    return kDone;
}

// Appends a transformed copy of every buffer record to the list; place fills the copy from
// the buffer record. The cursor is left at the last copy. 0, or -1 after an exception.
template <class T, class Place>
int PasteEach(const TShapeList<T>& buffer, TShapeList<T>& list, T*& cursor, Place&& place) {
    return RanWithinMemory([&] {
        list.Reserve(list.Count() + buffer.Count());
        for (const auto& slot : buffer) {
            if (!slot) continue;
            auto copy = std::make_unique<T>(*slot);
            place(*slot, *copy);
            cursor = list.Add(std::move(copy));
        }
    })
               ? kDone
               : kStopped;
}

template <class T>
void NameSelected(const TShapeList<T>& list, T*& cursor, const std::string& name) {
    ForEachRecord(list, cursor, [&](T& r) {
        if (IsSelected(r)) r.Name = name;
    });
}

// --- Rectangle selections ----------------------------------------------------------------
enum class TRectOp {
    Select,   // clear, then select what lies wholly inside
    Include,  // select what lies wholly inside
    Exclude,  // deselect what lies wholly inside
    Outside,  // clear, then select what the kind counts as outside
    Filtered, // clear, then select what lies wholly inside and passes a filter
};

// What a kind tells the rectangle selections. Coverage says which defining parts of a shape lie
// in the box, as a mask whose value kAllInside means all of them; a kind with end flags (lines)
// marks a partly covered shape's inside ends instead of selecting it.
struct TKindTraitsBase {
    static constexpr bool kEndFlags = false;
    static constexpr int kAllInside = 1;
    // Whether the clearing variants clear shapes that are not searchable too.
    static constexpr bool kClearsAll = true;
    static bool OutsideSelects(int coverage, int all) { return coverage != all; }
};

template <class Traits, class T> void ClearSelection(T& r) {
    SetSelected(r, false);
    if constexpr (Traits::kEndFlags) r.Ends = 0;
}

// One rectangle selection over a list. pass is the filter of TRectOp::Filtered.
template <class Traits, class T, class Pass>
void SelectInBox(const TShapeList<T>& list, T*& cursor, const TABox& box, TRectOp op, Pass&& pass) {
    constexpr int all = Traits::kAllInside;
    const bool clears = op == TRectOp::Select || op == TRectOp::Outside || op == TRectOp::Filtered;
    ForEachRecord(list, cursor, [&](T& r) {
        const bool searchable = IsSearchable(r);
        if (clears && (Traits::kClearsAll || searchable)) ClearSelection<Traits>(r);
        if (!searchable) return;
        const int coverage = Traits::Coverage(r, box);
        const int partial = coverage != all ? coverage : 0;
        switch (op) {
        case TRectOp::Select:
        case TRectOp::Include:
            if (coverage == all) SetSelected(r, true);
            if constexpr (Traits::kEndFlags) r.Ends = static_cast<TByte>(r.Ends | partial);
            break;
        case TRectOp::Exclude:
            if (coverage == all) SetSelected(r, false);
            if constexpr (Traits::kEndFlags) r.Ends = static_cast<TByte>(r.Ends & ~partial);
            break;
        case TRectOp::Outside:
            if (Traits::OutsideSelects(coverage, all)) SetSelected(r, true);
            if constexpr (Traits::kEndFlags) r.Ends = static_cast<TByte>(partial);
            break;
        case TRectOp::Filtered:
            if (coverage == all && pass(r)) SetSelected(r, true);
            break;
        }
    });
}

template <class Traits, class T>
void SelectInBox(const TShapeList<T>& list, T*& cursor, const TABox& box, TRectOp op) {
    SelectInBox<Traits>(list, cursor, box, op, [](const T&) { return true; });
}

// --- Rectangles made of corners ---------------------------------------------------------------
// Length of the guide lines of a rotated box; only their direction matters.
inline constexpr float kGuideLength = 100;

// The rotated box of opposite corners C1 = (x1, y1) and C2 = (x2, y2) whose sides run at the
// angle and at the angle minus 90 degrees: C1, the foot F1 of C2 on the first guide from C1, C2,
// and the foot F2 on the second guide.
inline std::array<TFloatPoint, 4> RotatedBoxCorners(float x1, float y1, float x2, float y2,
                                                    float angle) {
    const double a = angle * std::numbers::pi / 180;
    const double b = (angle - 90) * std::numbers::pi / 180;
    const TALine guide1 = MakeLine(x1, y1, static_cast<float>(x1 + kGuideLength * std::cos(a)),
                                   static_cast<float>(y1 + kGuideLength * std::sin(a)));
    const TALine guide2 = MakeLine(x1, y1, static_cast<float>(x1 + kGuideLength * std::cos(b)),
                                   static_cast<float>(y1 + kGuideLength * std::sin(b)));
    std::array<TFloatPoint, 4> corners{};
    corners[0] = {x1, y1};
    PerpendicularFoot(guide1, corners[1].X, corners[1].Y, x2, y2);
    corners[2] = {x2, y2};
    PerpendicularFoot(guide2, corners[3].X, corners[3].Y, x2, y2);
    return corners;
}

// The width x height rectangle whose anchor point (anchor codes 0..8, any other code top left)
// lies at (x, y), turned about it by the angle (by minus the angle when the view's y points
// down): low-left, high-left, high-right, low-right corners before the turn.
inline std::array<TFloatPoint, 4> AnchoredFrameCorners(int anchor, float x, float y, float width,
                                                       float height, float angle, bool dirY) {
    // Offsets of the rectangle's low x and y from the anchor point, by anchor code.
    double xlo = 0, ylo = -height;
    switch (anchor) {
    case 1:
        ylo = -height / 2.0;
        break;
    case 2:
        ylo = 0;
        break;
    case 3:
        xlo = -width / 2.0, ylo = 0;
        break;
    case 4:
        xlo = -width, ylo = 0;
        break;
    case 5:
        xlo = -width, ylo = -height / 2.0;
        break;
    case 6:
        xlo = -width, ylo = -height;
        break;
    case 7:
        xlo = -width / 2.0, ylo = -height;
        break;
    case 8:
        xlo = -width / 2.0, ylo = -height / 2.0;
        break;
    default:
        break;
    }
    const double xhi = xlo + width, yhi = ylo + height;
    const double turn = (dirY ? angle : -angle) * std::numbers::pi / 180;
    const double c = std::cos(turn), s = std::sin(turn);
    auto corner = [&](double dx, double dy) {
        return TFloatPoint{static_cast<float>(x + dx * c - dy * s),
                           static_cast<float>(y + dx * s + dy * c)};
    };
    return {corner(xlo, ylo), corner(xlo, yhi), corner(xhi, yhi), corner(xhi, ylo)};
}

// --- Hit test of a segment ----------------------------------------------------------------
// How a point lies near a segment: the class of ClassifyNearLine (1 near end 1, 2 near end 2,
// 3 near the body, -1 no hit) and the distance that class measures.
struct TNearLine {
    int Class = -1;
    float Distance = 0; // to end 1, to end 2, or to the carrier
    float Height = 0;   // to the carrier
};

inline TNearLine NearLine(const TALine& line, float px, float py, float tolerance) {
    TNearLine near;
    // A point farther than the tolerance from the segment's box cannot be near an end, nor near
    // the body with both end distances shorter than the segment.
    const float slack = tolerance * 1.0001f + 1e-6f;
    if (px < std::min(line.X1, line.X2) - slack || px > std::max(line.X1, line.X2) + slack ||
        py < std::min(line.Y1, line.Y2) - slack || py > std::max(line.Y1, line.Y2) + slack)
        return near;
    const float length = Distance(line.X1, line.Y1, line.X2, line.Y2);
    const float d1 = Distance(px, py, line.X1, line.Y1);
    const float d2 = Distance(px, py, line.X2, line.Y2);
    near.Height = TriangleHeight(TriangleArea(line.X1, line.Y1, line.X2, line.Y2, px, py), length);
    near.Class = ClassifyNearLine(tolerance, length, d1, d2, near.Height);
    near.Distance = near.Class == 1 ? d1 : near.Class == 2 ? d2 : near.Height;
    return near;
}

} // namespace ShapeFamily
