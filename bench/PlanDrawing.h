// A generated floor plan of realistic make, for the plan benchmark: rooms in a grid over an A3
// paper, each of walls and fittings as lines, doors and columns as arcs and circles, its name
// and area as texts, a survey point and its floor as a polygon, spread over the 16 groups x 16
// layers. Every room adds 20 shapes: 12 lines, 4 arcs, 2 texts, 1 point, 1 polygon (60/20/10/5/5
// per cent, as drawings have them); one site outline of 1 000 vertices closes the plan. The texts
// are either the plan's own (names and areas in a few kinds and turns) or as drafters write them
// (TTextMix::Realistic), and a series may keep only the texts of one case.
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

class TPlanGenerator {
  public:
    TPlanGenerator(TScaleCanvas& sc, unsigned kinds, float width, float height,
                   TTextMix mix = TTextMix::Own, unsigned textCases = tcAllTexts)
        : sc_(sc), kinds_(kinds), width_(width), height_(height), mix_(mix), textCases_(textCases) {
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
        // A grid about as wide as the paper's proportions ask.
        const int columns = std::max(1, int(std::ceil(std::sqrt(rooms * width_ / height_))));
        const int rows = (rooms + columns - 1) / columns;
        const float w = width_ / float(columns), h = height_ / float(rows);
        for (int i = 0; i < rooms; ++i)
            Room(i, float(i % columns) * w, float(i / columns) * h, w, h);
        SiteOutline();
    }

  private:
    int Layer(int i) const { return (i * 7) % 256; } // groups x layers, 16 x 16

    void Line(int i, float x1, float y1, float x2, float y2, int color, int type) {
        if (kinds_ & pkLines) sc_.AddLine(color, type, x1, y1, x2, y2, Layer(i), 1, 1);
    }

    void Room(int i, float x, float y, float w, float h) {
        const float t = std::min(w, h) * 0.08f; // wall thickness
        // Walls: outer and inner outline, four fittings (a counter, tile joints).
        Line(i, x, y, x + w, y, 1, 1);
        Line(i, x + w, y, x + w, y + h, 1, 1);
        Line(i, x + w, y + h, x, y + h, 1, 1);
        Line(i, x, y + h, x, y, 1, 1);
        Line(i, x + t, y + t, x + w - t, y + t, 2, 1);
        Line(i, x + w - t, y + t, x + w - t, y + h - t, 2, 1);
        Line(i, x + w - t, y + h - t, x + t, y + h - t, 2, 1);
        Line(i, x + t, y + h - t, x + t, y + t, 2, 1);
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
    void RealisticText(int i, float x, float y, float area) {
        char number[48];
        std::string body;
        const std::string& name = names_[size_t(pick_(texts_)) % names_.size()];
        switch (pick_(texts_) % 5) {
        case 0: // "洋室 12.4㎡"
            std::snprintf(number, sizeof number, " %.1f", double(area * 0.01f));
            body = name + number + areaMark_;
            break;
        case 1: // "和室(8.0帖)"
            std::snprintf(number, sizeof number, "(%.1f", double(area * 0.006f));
            body = name + number + mat_ + ")";
            break;
        case 2:
            std::snprintf(number, sizeof number, "CH=%d", 2100 + 100 * (pick_(texts_) % 7));
            body = number;
            break;
        case 3:
            std::snprintf(number, sizeof number, "%d", 455 * (1 + pick_(texts_) % 16));
            body = number;
            break;
        default:
            body = name;
        }
        const int kind = pick_(texts_) < 60 ? 3 : 1 + pick_(texts_) % 10;
        const int turn = pick_(texts_);
        float angle = 0;
        int vertical = 0;
        unsigned textCase = tcUpright;
        if (turn < 4) {
            angle = turn < 2 ? 90.0f : 270.0f;
            textCase = tcTurned;
        } else if (turn < 8) {
            angle = float(pick_(texts_) * 36 + pick_(texts_) % 36) / 10.0f; // tenths of a degree
            textCase = tcTurned;
        } else if (turn < 10) {
            vertical = 1;
            textCase = tcVertical;
        }
        const bool second = pick_(texts_) < 10;
        if (second && textCase == tcUpright) textCase = tcSecondFace;
        const int style = pick_(texts_);
        const float size = float(sc_.TextStyle().TextKindHeight[size_t(kind)]) * 0.1f;
        if (!(kinds_ & pkTexts) || !(textCases_ & textCase)) return;
        sc_.AddText(body, 2, "", vertical, faces_[second ? 1 : 0], 1, 1, Layer(i), style == 0,
                    style == 1, style == 2, 0, kind, 1 + kind % 8, angle, size, size, 0, x, y);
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
        for (int k = 0; k < kSiteVertices; ++k) {
            const float a = 6.2831853f * float(k) / float(kSiteVertices);
            const float r = 0.45f + 0.03f * std::sin(a * 17);
            cells_.push_back(
                {width_ * (0.5f + r * std::cos(a)), height_ * (0.5f + r * std::sin(a)), 0});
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
    std::mt19937 texts_{20261213}; // the realistic texts draw apart from the other shapes
    std::uniform_int_distribution<int> pick_{0, 99};
    std::vector<std::string> names_, faces_;
    std::string areaMark_, mat_;
    std::vector<PolyPoint> cells_;
};
