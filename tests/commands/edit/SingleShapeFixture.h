// A document window with the command list installed, for the single-shape editing commands:
// shapes added in a few words, and their ends and attributes read back.
#pragma once

#include "commands/CommandList.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "support/DocumentWindowFixture.h"

#include <gtest/gtest.h>
#include <string>

struct TEnds {
    float X1, Y1, X2, Y2;
};

struct SingleShapeTest : TDocumentWindowFixture, ::testing::Test {
    SingleShapeTest() {
        InstallCommandList();
        sc.DocumentSettings().CurrentColor = 5;
        sc.DocumentSettings().CurrentLineType = 1;
    }
    ~SingleShapeTest() override { ModeHandlers().Clear(); }

    TALine* AddLine(TEnds e, int color = 3, const std::string& name = "", int lineType = 2,
                    int layer = 0) {
        sc.AddLine(color, lineType, e.X1, e.Y1, e.X2, e.Y2, layer, 1, 1);
        sc.CurrentLine->Name = name;
        return sc.CurrentLine;
    }
    TAArc* AddArc(float x, float y, float r, float start, float end, int color = 3) {
        sc.AddArc(color, 2, x, y, r, start, end, 1, 0, 0, 1, 1);
        return sc.CurrentArc;
    }
    const TAArc& Arc(int i) { return *sc.Arcs[i]; }
    // The line i has these ends (in either order when `eitherWay`).
    static void ExpectEnds(const TALine& l, TEnds e, bool eitherWay = false) {
        const bool forward = std::abs(l.X1 - e.X1) < 1e-4f && std::abs(l.Y1 - e.Y1) < 1e-4f &&
                             std::abs(l.X2 - e.X2) < 1e-4f && std::abs(l.Y2 - e.Y2) < 1e-4f;
        const bool backward = std::abs(l.X1 - e.X2) < 1e-4f && std::abs(l.Y1 - e.Y2) < 1e-4f &&
                              std::abs(l.X2 - e.X1) < 1e-4f && std::abs(l.Y2 - e.Y1) < 1e-4f;
        EXPECT_TRUE(forward || (eitherWay && backward))
            << "(" << l.X1 << ", " << l.Y1 << ")-(" << l.X2 << ", " << l.Y2 << ")";
    }
    QString Status() const { return frame.status[0]; }
};
