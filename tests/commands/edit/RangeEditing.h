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
