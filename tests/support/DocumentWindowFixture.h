// A document window with the real command engine on a canvas of one pixel per millimetre whose
// world origin lies in the middle of a 400 x 300 control (y up): world (x, y) is pixel
// (200 + x, 150 - y). Clicks are presses and releases handed to the window's engine as the
// canvas widget hands them; the frame is a small fake that keeps the prompt, the status and the
// actions the commands switch.
#pragma once

#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "document/DocumentFrame.h"
#include "document/ToolState.h"
#include "support/CanvasFixtures.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

class TWindowTestFrame : public TDocumentFrame {
  public:
    TWindowTestFrame() : previous_(SetDocumentFrame(this)) {
        for (const char* name :
             {"ESCAction", "ProcessQuitAction", "ProcessAreaAddAction", "ProcessAreaSubAction",
              "ToolSetRotateAction", "ToolSetLengthAction", "ToolSetAngleAction", "UndoAction"})
            actions_[name] = std::make_unique<QAction>(name);
        for (auto& [name, action] : actions_) // the frame starts with them off
            action->setEnabled(false);
    }
    ~TWindowTestFrame() override { SetDocumentFrame(previous_); }

    void SetPrompt(const QString& text) override { prompt = text; }
    QString Prompt() const override { return prompt; }
    void SetStatusText(int panel, const QString& text) override { status[size_t(panel)] = text; }
    QString StatusText(int panel) const override { return status[size_t(panel)]; }
    QAction* FindAction(TControlName name) const override { return ActionNamed(name); }
    QAction* ActionNamed(std::string_view name) const {
        const auto it = actions_.find(std::string(name));
        return it == actions_.end() ? nullptr : it->second.get();
    }
    void SetLineSample(TColor, TColor, int) override {}
    int LastCommandMode() const override { return cmIdle; }
    bool FrameResizing() const override { return false; }
    bool SaveActiveDrawing(const std::string&, bool) override { return false; }
    void SaveOnClose(TMDIChild&) override {}
    void SetCurrentHistoryFile(const std::string&) override {}
    void DocumentClosing(TMDIChild&) override {}
    void PickBrushPicture(const std::string& file, bool part) override {
        brushPicks.push_back((part ? "part " : "pattern ") + file);
    }
    void PickBrushColor(const std::array<TColor, 256>& palette, int brushColor) override {
        brushPicks.push_back("colour " + std::to_string(brushColor));
        brushPalette = palette;
    }

    bool Enabled(const char* name) const { return ActionNamed(name)->isEnabled(); }

    QString prompt;
    std::array<QString, 5> status;
    std::vector<std::string> brushPicks; // what the attribute pick handed the brush dialog
    std::array<TColor, 256> brushPalette{};

  private:
    std::map<std::string, std::unique_ptr<QAction>> actions_;
    TDocumentFrame* previous_;
};

struct TDocumentWindowFixture {
    static constexpr int kWidth = 400, kHeight = 300;

    TScriptedQuestions questions;
    TToolState tools;
    TToolStateInstaller installer{tools};
    TWindowTestFrame frame;
    std::unique_ptr<TMDIChild> window = std::make_unique<TMDIChild>();
    TScaleCanvas& sc = window->SC;
    TCommandEngine* doc = nullptr;

    TDocumentWindowFixture() {
        window->Commands = std::make_unique<TDocumentEngine>(*window);
        doc = CommandEngineOf(window.get());
        sc.NewDocument();
        ViewCentredPixels(sc, kWidth, kHeight);
        sc.Real = true;
        sc.Waku = false;
        sc.Color = sc.Palette[0];
        FillSurfaces(sc, sc.Palette[0]);
        sc.Modified = false;
    }

    static TPoint Pixel(float x, float y) {
        return {static_cast<int>(200 + x), static_cast<int>(150 - y)};
    }
    // A click with a button (0 left, 1 right) on the pixel of a world point: press, release.
    void Click(int button, float x, float y, int shift = 0) {
        const TPoint p = Pixel(x, y);
        window->Commands->MouseDown({button, shift, p.X, p.Y});
        window->Commands->MouseUp({button, shift, p.X, p.Y});
    }
    void Left(float x, float y) { Click(mbLeft, x, y); }
    void Right(float x, float y, int shift = 0) { Click(mbRight, x, y, shift); }
    // The mouse moved without a button to the pixel of a world point (the band follows it).
    void Move(float x, float y) {
        const TPoint p = Pixel(x, y);
        window->Commands->MouseMove({mbLeft, 0, p.X, p.Y});
    }
    // Pixels where the control differs from the back buffer, outside a box of radius r about the
    // pixel of (x, y).
    int ControlTraces(float x, float y, int r) const {
        const TPoint c = Pixel(x, y);
        int n = 0;
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
                if (std::abs(px - c.X) > r || std::abs(py - c.Y) > r)
                    n += sc.ControlSurface.Pixel(px, py) != sc.BackBuffer.Pixel(px, py);
        return n;
    }
    const TALine& Line(int i) { return *sc.Lines[i]; }
    // What the frame's Esc does: the back-step, while the step offers one; a command's own or a
    // tool's.
    bool Esc() {
        if (!doc->EscEnabled) return false;
        doc->Back();
        return true;
    }
    template <class Back> bool Esc(Back back) {
        if (!doc->EscEnabled) return false;
        back(*doc);
        return true;
    }
    void Start(int mode) { window->Commands->StartCommand(mode); }
    // What the frame does for a tool: the running command parked, the tool started.
    void StartTool(int mode) {
        doc->SuspendCommand();
        doc->StartCommand(mode);
    }
};
