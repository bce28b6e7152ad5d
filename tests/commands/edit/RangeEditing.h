// A document window running one of the range-editing commands, and the few steps their tests
// share: a range given by two corners, Enter, a base point and a destination, and the drawing's
// lines as plain values.
#pragma once

#include "commands/CommandList.h"
#include "commands/edit/PlacementCommand.h"
#include "document/NumericDisplacement.h"
#include "support/DocumentWindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

struct TRangeEditing : TDocumentWindowFixture {
    using TEnds = std::array<float, 4>;

    explicit TRangeEditing(int mode) {
        InstallCommandList();
        InstallTypedDisplacement();
        Start(mode);
    }
    ~TRangeEditing() {
        ModeHandlers().Clear();
        SetNumericDisplacement(nullptr);
    }

    void AddLine(float x1, float y1, float x2, float y2, int searchable = 1) {
        ASSERT_EQ(sc.AddLine(1, 1, x1, y1, x2, y2, 0, 1, searchable), 0);
    }
    // One shape of each kind but pictures inside (0, 0)-(40, 40): a line (5, 5)-(30, 5), a circle
    // about (20, 20), a point at (35, 35), a bold text "AB" of kind 2 at (5, 30) and a triangle
    // about (12, 14).
    void AddOneOfEachKind(int color, int lineType, int layer) {
        EXPECT_EQ(sc.AddLine(color, lineType, 5, 5, 30, 5, layer, 1, 1), 0);
        EXPECT_EQ(sc.AddArc(color, lineType, 20, 20, 5, 0, 360, 1, 0, layer, 1, 1), 0);
        EXPECT_EQ(sc.AddPoint(color, layer, 35, 35, 1, 1), 0);
        EXPECT_EQ(
            sc.AddText("AB", 0, "", 0, "", 1, 1, layer, 1, 0, 0, 0, 2, color, 0, 3, 3, 1, 5, 30),
            0);
        const std::vector<PolyPoint> cells = {{10, 10, 0}, {10, 15, 0}, {15, 15, 0}};
        EXPECT_EQ(sc.AddPolygon(cells, 3, color, lineType, 4, 0, layer, 1, 1, "", 10, 10, 0), 0);
    }
    // The range from the first corner to the second; the right button closes it at once (step 3),
    // the left leaves it open for picks (step 2).
    void Range(float x1, float y1, float x2, float y2, int button = mbRight) {
        Left(x1, y1);
        Click(button, x2, y2);
    }
    // What the frame's Enter does at step 2.
    void Enter() { doc->Confirm(); }
    void Place(float bx, float by, float dx, float dy, int button = mbLeft) {
        Left(bx, by);
        Click(button, dx, dy);
    }
    // The lines' ends, rounded to 1e-3, in a stable order.
    std::vector<TEnds> Lines() const {
        std::vector<TEnds> lines;
        for (int i = 0; i < sc.Lines.Count(); ++i) {
            const TALine& l = *sc.Lines[i];
            lines.push_back({Round(l.X1), Round(l.Y1), Round(l.X2), Round(l.Y2)});
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    static float Round(float v) { return std::round(v * 1000) / 1000 + 0.0f; }
    int Step() const { return doc->CommandStep; }
};
