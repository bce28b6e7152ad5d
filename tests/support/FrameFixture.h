// The frame's plain command logic over fakes: a tool state, the control states, scripted frame
// services and one document (a real A3 canvas with a fake window) as the active document. The
// program's command list is installed (the entries read its kinds), and every mode gets a click
// handler, so every command counts as built unless a test says otherwise.
#pragma once

#include "commands/CommandList.h"
#include "document/ToolState.h"
#include "frame/FrameContext.h"
#include "support/CanvasFixtures.h"
#include "support/FakeCommandHost.h"
#include "support/ModeHandlersGuard.h"
#include "support/QtPrinters.h"

#include <vector>

class TFakeFrameServices : public TFrameServices {
  public:
    int LengthEntries = 0;
    int DistanceEntries = 0;
    int PrintSetups = 0;
    bool PrintSetupResult = true; // what the print set-up leaves in PrintSetupDone
    int ChosenDocuments = 0;
    int ChoosePrintCalls = 0;
    TBrushFiles Files;
    bool PictureReadable = true;
    std::vector<TBrushChoice> Applied;

    void OpenLengthEntry() override { ++LengthEntries; }
    void OpenDistanceEntry() override { ++DistanceEntries; }
    void PrintSetup() override {
        ++PrintSetups;
        ToolState().PrintSetupDone = PrintSetupResult;
    }
    int ChoosePrintDocuments() override {
        ++ChoosePrintCalls;
        return ChosenDocuments;
    }
    void ApplyBrushChoice(TBrushChoice choice) override { Applied.push_back(choice); }
    TBrushFiles BrushFiles() const override { return Files; }
    bool PictureSizeKnown(const std::string&) const override { return PictureReadable; }
};

inline void NoClick(TCommandEngine&, const TClick&) {}

struct TFrameFixture : TA3Canvas {
    TModeHandlersGuard handlers;
    TToolState tools;
    TToolStateInstaller installer{tools};
    TFrameControls controls;
    TFakeFrameServices services;
    TFakeCommandHost host;
    TCommandEngine doc{sc, host};
    TFrameContext frame{controls, services, &doc};

    explicit TFrameFixture(bool everyCommandBuilt = true) {
        ModeHandlers().Clear();
        InstallCommandList();
        if (everyCommandBuilt)
            for (int mode = 0; mode <= kLastCommandMode; ++mode)
                ModeHandlers().SetClick(mode, NoClick);
    }

    bool Enabled(const char* name) const {
        const TControlState* s = controls.Find(name);
        return !s || s->Enabled;
    }
    bool Visible(const char* name) const {
        const TControlState* s = controls.Find(name);
        return !s || s->Visible;
    }
    bool Down(const char* name) const {
        const TControlState* s = controls.Find(name);
        return s && s->Down;
    }
    QString Caption(const char* name) const {
        const TControlState* s = controls.Find(name);
        return s ? s->Caption : QString();
    }
};
