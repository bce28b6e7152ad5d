// The document engine and the mouse protocol over a real canvas, with fake hosts: the pointer
// host records what the protocol shows and asks of the window, the command host is the shared
// fake. The control is 420 x 297 pixels showing the A3 paper without its frame at one pixel per
// millimetre, world (x, y) on pixel (x, 297 - y), both surfaces filled with the paper colour.
#pragma once

#include "document/CommandEngine.h"
#include "document/MouseProtocol.h"
#include "document/ToolState.h"
#include "engine/ScaleCanvas.h"
#include "support/CanvasFixtures.h"
#include "support/FakeCommandHost.h"

#include <QString>
#include <map>
#include <vector>

class TFakePointerHost : public TPointerHost {
  public:
    std::map<int, QString> Status;
    QString Hint;
    int Cursor = crDefault;
    int Grabs = 0, Releases = 0;
    int SnapKindChanges = 0;
    std::vector<int> Cursors;

    void ShowStatus(int panel, const QString& text) override { Status[panel] = text; }
    void SetCursorShape(int shape) override {
        Cursor = shape;
        Cursors.push_back(shape);
    }
    void ShowHint(const QString& text) override { Hint = text; }
    void GrabMouse(bool grab) override { ++(grab ? Grabs : Releases); }
    void SnapKindChanged() override { ++SnapKindChanges; }
};

struct TA3PointerFixture {
    TScaleCanvas sc{int(kA3Width), int(kA3Height)};
    TToolState tools;
    TToolStateInstaller installer{tools};
    TFakeCommandHost host;
    TCommandEngine engine{sc, host};
    TFakePointerHost pointer;
    TMouseProtocol mouse{engine, pointer};

    // real: world coordinates are millimetres on the paper (false: the canvas's pixel mode).
    explicit TA3PointerFixture(bool real = true) {
        sc.NewDocument();
        sc.Real = real;
        sc.Waku = false;
        ViewA3Whole(sc, int(kA3Width), int(kA3Height));
        FillSurfaces(sc, sc.Palette[0]);
        engine.Mouse = &mouse;
    }
};
