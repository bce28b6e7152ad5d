// A generated floor plan of realistic make, for the plan benchmark and the tests of large
// drawings: rooms, each of walls and fittings as lines, a door's swing, columns and a basin as
// arcs, its name and area as texts, a survey point and its floor as a polygon, spread over the
// 16 groups x 16 layers. Every room adds 20 shapes: 12 lines, 4 arcs, 2 texts, 1 point, 1 polygon
// (60/20/10/5/5 per cent, as drawings have them); one site outline of 1 000 vertices closes the
// plan. The texts are either the plan's own (names and areas in a few kinds and turns) or as
// drafters write them (TTextMix::Realistic), and a series may keep only the texts of one case.
// The rooms are either packed into the paper in a grid (TPlanLayout::Sheet: at a million shapes
// a room is a millimetre or two, its texts cover one another), or drawn at their real size at
// 1/100 (TPlanLayout::RealSize: rooms of 2.5 to 6 m side by side in rows along corridors, each
// large enough for its texts, so that a large plan reaches far past the paper, which lies in its
// middle).
#pragma once

#include "engine/LayerTables.h"
#include "engine/Polygon.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "platform/Cp932.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

// Which kinds the generator adds; the others are skipped with the same random draws, so that a
// plan of one kind holds exactly the shapes of that kind in the whole plan.
enum TPlanKinds : unsigned {
    pkLines = 1,
    pkArcs = 2,
    pkTexts = 4,
    pkPoints = 8,
    pkPolygons = 16,
    pkAll = 31,
};

constexpr int kPlanShapesPerRoom = 20;

// The texts a plan gets: the plan's own, or the realistic mix: room names with areas, mats,
// ceiling heights and plain numbers; 60 % of kind 3 and the rest over kinds 1 to 10; 90 %
// upright, 4 % at a quarter or three quarters turn, 4 % at any angle, 2 % written vertically;
// 10 % in the second face; a few bold, italic or underlined.
enum class TTextMix { Own, Realistic };

// Which realistic texts a plan keeps (the others are skipped with the same random draws).
enum TTextCase : unsigned {
    tcUpright = 1,    // horizontal, in the default face
    tcTurned = 2,     // at a quarter turn or any angle
    tcVertical = 4,   // written vertically
    tcSecondFace = 8, // horizontal in the second face
    tcAllTexts = 15,
};

// How the rooms are laid out: packed into the paper, or at their real size.
enum class TPlanLayout { Sheet, RealSize };

// A rectangle of the plan, in millimetres on paper.
struct TPlanBox {
    float Left, Bottom, Right, Top;
};

class TPlanGenerator {
  public:
    // width x height is the paper: the grid of the packed layout fills it; the rows of the real
    // size layout keep its proportions.
    TPlanGenerator(TScaleCanvas& sc, unsigned kinds, float width, float height,
                   TTextMix mix = TTextMix::Own, unsigned textCases = tcAllTexts,
                   TPlanLayout layout = TPlanLayout::Sheet)
        : sc_(sc), kinds_(kinds), width_(width), height_(height), mix_(mix), textCases_(textCases),
          layout_(layout) {
        const char* names[] = {"洋室", "和室",   "台所", "浴室", "玄関", "廊下",
                               "収納", "ＬＤＫ", "寝室", "書斎", "便所", "納戸"};
        for (const char* n : names)
            names_.push_back(Cp932Literal(n));
        for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝"})
            faces_.push_back(Cp932Literal(face));
        areaMark_ = Cp932Literal("㎡");
        mat_ = Cp932Literal("帖");
        // Groups drawn at their own scales, as a plan's site, floors and details are.
        constexpr float kGroupScales[] = {100, 50, 20, 200};
        for (size_t g = 0; g < sc_.Layers().GroupScales.size(); ++g)
            sc_.Layers().StoreGroupScale(int(g), kGroupScales[g % 4]);
    }

    void Generate(int shapes) {
        const int rooms = std::max(1, shapes / kPlanShapesPerRoom);
        if (layout_ == TPlanLayout::RealSize) return RealSizeRooms(rooms);
        // A grid about as wide as the paper's proportions ask.
        const int columns = std::max(1, int(std::ceil(std::sqrt(rooms * width_ / height_))));
        const int rows = (rooms + columns - 1) / columns;
        const float w = width_ / float(columns), h = height_ / float(rows);
        for (int i = 0; i < rooms; ++i)
            Room(i, float(i % columns) * w, float(i / columns) * h, w, h);
        extent_ = {0, 0, width_, height_};
        SiteOutline();
    }

    // The plan's extent once generated: the paper, or the rows of rooms at their real size.
    const TPlanBox& Extent() const { return extent_; }
    // The inside of each room's walls in the real size layout, in the order they were added.
    const std::vector<TPlanBox>& RoomInsides() const { return insides_; }

    // The real size layout's scale, walls, margins and rooms in millimetres on paper.
    static constexpr float kScale = 100;               // 1/100
    static constexpr float kWall = 150 / kScale;       // a wall of 15 cm
    static constexpr float kRoomMin = 2500 / kScale;   // rooms of 2.5 m
    static constexpr float kRoomMax = 6000 / kScale;   // to 6 m
    static constexpr float kCorridor = 1500 / kScale;  // between every two rows
    static constexpr float kTextMargin = 300 / kScale; // between a text and a wall
    static constexpr float kDoor = 800 / kScale;       // a door's leaf

  private:
    int Layer(int i) const { return (i * 7) % 256; } // groups x layers, 16 x 16

    void Line(int i, float x1, float y1, float x2, float y2, int color, int type) {
        if (kinds_ & pkLines) sc_.AddLine(color, type, x1, y1, x2, y2, Layer(i), 1, 1);
    }

    // One text of the realistic mix as drawn, before it is placed: its body and attributes, and
    // its box about the anchor point (the text is upright, turned or vertical).
    struct TDrawnText {
        std::string Body;
        int Kind = 3, Vertical = 0, Style = 3;
        float Angle = 0, Size = 3;
        bool Second = false;
        unsigned Case = tcUpright;
        TPlanBox Box{}; // about the anchor point
    };

    // Rooms of 2.5 to 6 m at 1/100 side by side in rows about as wide as the paper's
    // proportions ask of the whole plan, a corridor after every two rows. A room is widened,
    // and a row deepened, where its two texts would not fit inside the walls.
    void RealSizeRooms(int rooms) {
        std::uniform_real_distribution<float> size(kRoomMin, kRoomMax);
        constexpr float kMeanRoom = (kRoomMin + kRoomMax) / 2;
        const float planWidth =
            std::sqrt(float(rooms) * kMeanRoom * (kMeanRoom + kCorridor / 2) * width_ / height_);
        // The paper lies in the middle of the plan.
        const float left = (width_ - planWidth) / 2;
        float y = (height_ - planWidth * height_ / width_) / 2;
        extent_ = {left, y, left, y};
        struct TRowRoom {
            float Width;
            TDrawnText Texts[2];
        };
        std::vector<TRowRoom> row;
        for (int i = 0, rowIndex = 0; i < rooms; ++rowIndex) {
            row.clear();
            float depth = size(random_), x = left;
            while (i + int(row.size()) < rooms && (row.empty() || x < left + planWidth)) {
                TRowRoom room{size(random_), {}};
                for (TDrawnText& text : room.Texts)
                    text = DrawText(room.Width * depth);
                const TPlanBox& a = room.Texts[0].Box;
                const TPlanBox& b = room.Texts[1].Box;
                const float inset = 2 * (kWall + kTextMargin);
                room.Width = std::max({room.Width, a.Right - a.Left + inset,
                                       b.Right - b.Left + inset, 2 * (kDoor + kWall)});
                depth = std::max(depth, a.Top - a.Bottom + b.Top - b.Bottom + kTextMargin + inset);
                row.push_back(std::move(room));
                x += row.back().Width;
            }
            x = left;
            for (TRowRoom& room : row) {
                Room(i, x, y, room.Width, depth, room.Texts);
                x += room.Width;
                ++i;
            }
            extent_.Right = std::max(extent_.Right, x);
            y += depth + (rowIndex % 2 ? kCorridor : 0);
        }
        extent_.Top = y;
        SiteOutline();
    }

    // A room at its real size: walls of 15 cm, the door's leaf and swing at the first corner,
    // columns at the two far corners, a basin and the survey point by the far wall, the fittings
    // in its near half, and its two texts one above the other about its middle.
    void Room(int i, float x, float y, float w, float h, TDrawnText (&texts)[2]) {
        const float t = kWall;
        insides_.push_back({x + t, y + t, x + w - t, y + h - t});
        Walls(i, x, y, w, h, t);
        const float door = kDoor;
        Line(i, x + t, y + t, x + t, y + t + door, 3, 1); // the leaf, open
        for (int k = 2; k <= 4; ++k) {
            const float f = unit_(random_);
            if (k % 2)
                Line(i, x + t, y + t + (h - 2 * t) * f * 0.3f, x + w * 0.5f,
                     y + t + (h - 2 * t) * f * 0.3f, 3 + k, 2 + k % 3);
            else
                Line(i, x + w * f, y + t, x + w * f, y + t + (h - 2 * t) * 0.15f, 3 + k, 2 + k % 3);
        }
        const float basin = std::min(w, h) * 0.06f;
        if (kinds_ & pkArcs) {
            sc_.AddArc(3, 1, x + t, y + t, door, 0, 90, 1, 0, Layer(i), 1, 1);
            sc_.AddArc(4, 1, x + t + t, y + h - 2 * t, t * 0.8f, 0, 0, 1, 0, Layer(i), 1, 1);
            sc_.AddArc(4, 1, x + w - 2 * t, y + h - 2 * t, t * 0.8f, 0, 0, 1, 0, Layer(i), 1, 1);
            sc_.AddArc(5, 1, x + w - t - 2 * basin, y + h * 0.5f, basin, 30, 300, 0.6f, 15,
                       Layer(i), 1, 1);
        }
        // The texts stacked about the middle, each centred across the room.
        const TPlanBox &a = texts[0].Box, &b = texts[1].Box;
        const float stack = (a.Top - a.Bottom) + kTextMargin + (b.Top - b.Bottom);
        const float cx = x + w * 0.5f, top = y + h * 0.5f + stack * 0.5f;
        PlaceText(i, texts[0], cx - (a.Left + a.Right) * 0.5f, top - a.Top);
        PlaceText(i, texts[1], cx - (b.Left + b.Right) * 0.5f, top - stack - b.Bottom);
        if (kinds_ & pkPoints) sc_.AddPoint(6, Layer(i), x + w - 2 * t, y + 2 * t, 1, 1);
        Floor(i, x + t, y + t, w - 2 * t, h - 2 * t);
    }

    void Walls(int i, float x, float y, float w, float h, float t) {
        Line(i, x, y, x + w, y, 1, 1);
        Line(i, x + w, y, x + w, y + h, 1, 1);
        Line(i, x + w, y + h, x, y + h, 1, 1);
        Line(i, x, y + h, x, y, 1, 1);
        Line(i, x + t, y + t, x + w - t, y + t, 2, 1);
        Line(i, x + w - t, y + t, x + w - t, y + h - t, 2, 1);
        Line(i, x + w - t, y + h - t, x + t, y + h - t, 2, 1);
        Line(i, x + t, y + h - t, x + t, y + t, 2, 1);
    }

    void Room(int i, float x, float y, float w, float h) {
        const float t = std::min(w, h) * 0.08f; // wall thickness
        // Walls: outer and inner outline, four fittings (a counter, tile joints).
        Walls(i, x, y, w, h, t);
        for (int k = 1; k <= 4; ++k) {
            const float f = unit_(random_);
            if (k % 2)
                Line(i, x + t, y + h * f, x + w * 0.5f, y + h * f, 3 + k, 2 + k % 3);
            else
                Line(i, x + w * f, y + t, x + w * f, y + h * 0.5f, 3 + k, 2 + k % 3);
        }
        // A door's swing, two columns, a basin.
        const float door = w * 0.25f;
        if (kinds_ & pkArcs) {
            sc_.AddArc(3, 1, x + t, y + t, door, 0, 90, 1, 0, Layer(i), 1, 1);
            sc_.AddArc(4, 1, x + t, y + h - t, t * 0.8f, 0, 0, 1, 0, Layer(i), 1, 1);
            sc_.AddArc(4, 1, x + w - t, y + h - t, t * 0.8f, 0, 0, 1, 0, Layer(i), 1, 1);
            sc_.AddArc(5, 1, x + w * 0.7f, y + h * 0.3f, w * 0.1f, 30, 300, 0.6f, 15, Layer(i), 1,
                       1);
        }
        Texts(i, x, y, w, h);
        if (kinds_ & pkPoints) sc_.AddPoint(6, Layer(i), x + w * 0.5f, y + h * 0.5f, 1, 1);
        Floor(i, x + t, y + t, w - 2 * t, h - 2 * t);
    }

    // The room's name and its area: two faces, kinds 2 to 4, upright or turned a quarter, some
    // with tags, some written vertically.
    void Texts(int i, float x, float y, float w, float h) {
        if (mix_ == TTextMix::Realistic) {
            RealisticText(i, x + w * 0.2f, y + h * 0.55f, w * h);
            RealisticText(i, x + w * 0.2f, y + h * 0.25f, w * h);
            return;
        }
        const std::string& name = names_[size_t(i) % names_.size()];
        const std::string& face = faces_[size_t(i / 3) % faces_.size()];
        const int kind = 2 + i % 3;
        const float angle = i % 5 == 0 ? 90.0f : 0.0f;
        const int vertical = i % 11 == 0 ? 1 : 0;
        const std::string body = i % 4 == 0 ? "<B>" + name + "</B>" : name;
        char area[32];
        std::snprintf(area, sizeof area, "%.2f", double(w * h * 0.01f));
        if (!(kinds_ & pkTexts)) return;
        sc_.AddText(body, 2, "", vertical, face, 1, 1, Layer(i), 0, 0, 0, 0, kind, 1, angle, 3, 3,
                    0, x + w * 0.2f, y + h * 0.55f);
        sc_.AddText(area + areaMark_, 2, "", 0, faces_[0], 1, 1, Layer(i), 0, 0, 0, 0, 2, 1, 0, 2,
                    2, 0, x + w * 0.2f, y + h * 0.25f);
    }

    // One text of the realistic mix at (x, y), for a room of the given area.
    void RealisticText(int i, float x, float y, float area) { PlaceText(i, DrawText(area), x, y); }

    // The draws of one realistic text, for a room of the given area (mm² on paper at 1/100).
    TDrawnText DrawText(float area) {
        TDrawnText d;
        char number[48];
        const std::string& name = names_[size_t(pick_(texts_)) % names_.size()];
        switch (pick_(texts_) % 5) {
        case 0: // "洋室 12.4㎡"
            std::snprintf(number, sizeof number, " %.1f", double(area * 0.01f));
            d.Body = name + number + areaMark_;
            break;
        case 1: // "和室(8.0帖)"
            std::snprintf(number, sizeof number, "(%.1f", double(area * 0.006f));
            d.Body = name + number + mat_ + ")";
            break;
        case 2:
            std::snprintf(number, sizeof number, "CH=%d", 2100 + 100 * (pick_(texts_) % 7));
            d.Body = number;
            break;
        case 3:
            std::snprintf(number, sizeof number, "%d", 455 * (1 + pick_(texts_) % 16));
            d.Body = number;
            break;
        default:
            d.Body = name;
        }
        d.Kind = pick_(texts_) < 60 ? 3 : 1 + pick_(texts_) % 10;
        const int turn = pick_(texts_);
        if (turn < 4) {
            d.Angle = turn < 2 ? 90.0f : 270.0f;
            d.Case = tcTurned;
        } else if (turn < 8) {
            d.Angle = float(pick_(texts_) * 36 + pick_(texts_) % 36) / 10.0f; // tenths of a degree
            d.Case = tcTurned;
        } else if (turn < 10) {
            d.Vertical = 1;
            d.Case = tcVertical;
        }
        d.Second = pick_(texts_) < 10;
        if (d.Second && d.Case == tcUpright) d.Case = tcSecondFace;
        d.Style = pick_(texts_);
        d.Size = float(sc_.TextStyle().TextKindHeight[size_t(d.Kind)]) * 0.1f;
        d.Box = BoxOf(d);
        return d;
    }

    // The bounds of a text's box about its anchor point (the lower left corner of the upright
    // text), at its kind's sizes and spacing, as it is drawn; a vertical text stands as its body
    // turned a quarter clockwise, each character, double-byte or not, a square of its own.
    TPlanBox BoxOf(const TDrawnText& d) const {
        int color = 0;
        float width = d.Size, height = d.Size, spacing = 0;
        sc_.GetTextKind(d.Kind, color, width, height, spacing);
        float w = sc_.MeasureTextWidth(d.Body, width, height, spacing, d.Angle);
        if (d.Vertical) {
            int characters = 0;
            for (size_t k = 0; k < d.Body.size(); k += IsLeadByte(d.Body[k]) ? 2 : 1)
                ++characters;
            w = float(characters) * (std::max(width, height) + spacing);
        }
        const TTextCorners corners =
            sc_.ComputeTextBox(2, 0, 0, w, height, d.Vertical ? d.Angle - 90 : d.Angle);
        TPlanBox box{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
        for (const TFloatPoint& c : corners) {
            box.Left = std::min(box.Left, c.X), box.Right = std::max(box.Right, c.X);
            box.Bottom = std::min(box.Bottom, c.Y), box.Top = std::max(box.Top, c.Y);
        }
        return box;
    }

    void PlaceText(int i, const TDrawnText& d, float x, float y) {
        if (!(kinds_ & pkTexts) || !(textCases_ & d.Case)) return;
        sc_.AddText(d.Body, 2, "", d.Vertical, faces_[d.Second ? 1 : 0], 1, 1, Layer(i),
                    d.Style == 0, d.Style == 1, d.Style == 2, 0, d.Kind, 1 + d.Kind % 8, d.Angle,
                    d.Size, d.Size, 0, x, y);
    }

    // The floor: a finish rectangle, an L-shaped room or a figure of 5 to 48 sides; solid,
    // hatched, translucent or textured from a file that is not there.
    void Floor(int i, float x, float y, float w, float h) {
        cells_.clear();
        switch (i % 3) {
        case 0:
            cells_ = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}};
            break;
        case 1:
            cells_ = {{x, y, 0},
                      {x + w, y, 0},
                      {x + w, y + h * 0.5f, 0},
                      {x + w * 0.5f, y + h * 0.5f, 0},
                      {x + w * 0.5f, y + h, 0},
                      {x, y + h, 0}};
            break;
        default: {
            const int n = sides_(random_);
            for (int k = 0; k < n; ++k) {
                const float a = 6.2831853f * float(k) / float(n);
                const float r = 0.5f * (0.7f + 0.3f * unit_(random_));
                cells_.push_back(
                    {x + w * (0.5f + r * std::cos(a)), y + h * (0.5f + r * std::sin(a)), 0});
            }
        }
        }
        const int style = i % 16;
        const std::string texture =
            style == 15 ? "./textures/floor" + std::to_string(i % 4) + ".jpg" : std::string();
        if (!(kinds_ & pkPolygons)) return;
        sc_.AddPolygon(cells_, int(cells_.size()), 1 + i % 8, 1, 1 + i % 7, style % 8, Layer(i), 1,
                       1, texture, 10, 10, 0);
        // Styles 8 to 11 are translucent at several densities.
        if (style >= 8 && style < 12) sc_.CurrentPolygon->BAlpha = 48 + 48 * (style - 8);
    }

    void SiteOutline() {
        if (!(kinds_ & pkPolygons)) return;
        cells_.clear();
        constexpr int kSiteVertices = 1000;
        // Within the paper, or around the rooms at their real size.
        const float reach = layout_ == TPlanLayout::Sheet ? 0.45f : 0.75f;
        const float w = extent_.Right - extent_.Left, h = extent_.Top - extent_.Bottom;
        for (int k = 0; k < kSiteVertices; ++k) {
            const float a = 6.2831853f * float(k) / float(kSiteVertices);
            const float r = reach + 0.03f * std::sin(a * 17);
            cells_.push_back({extent_.Left + w * (0.5f + r * std::cos(a)),
                              extent_.Bottom + h * (0.5f + r * std::sin(a)), 0});
        }
        sc_.AddPolygon(cells_, int(cells_.size()), 1, 1, 8, 2, 0, 1, 1, "", 10, 10, 0);
    }

    TScaleCanvas& sc_;
    unsigned kinds_;
    float width_, height_;
    std::mt19937 random_{20261212};
    std::uniform_real_distribution<float> unit_{0.1f, 0.9f};
    std::uniform_int_distribution<int> sides_{5, 48};
    TTextMix mix_;
    unsigned textCases_;
    TPlanLayout layout_;
    TPlanBox extent_{};
    std::vector<TPlanBox> insides_;
    std::mt19937 texts_{20261213}; // the realistic texts draw apart from the other shapes
    std::uniform_int_distribution<int> pick_{0, 99};
    std::vector<std::string> names_, faces_;
    std::string areaMark_, mat_;
    std::vector<PolyPoint> cells_;
};
