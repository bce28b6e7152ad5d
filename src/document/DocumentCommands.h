// The seam between the document window and the command engine that runs in it. The window
// forwards its canvas's mouse, wheel and key events as plain values and asks the engine for the
// running mode and step (the overlay and the activation need them); the engine draws on the
// canvas's control surface and asks the window to present it. The window owns the engine; with
// none installed the window shows the drawing and ignores clicks.
#pragma once

// Modifier and button state as the system reads it.
enum TShiftFlag : int {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};

// Button numbers as the click handlers receive them.
enum TMouseButtonNumber : int { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// A mouse event on the canvas: the button that changed (for moves the left one), the shift
// state, and the pixel of the control surface.
struct TCanvasMouse {
    int Button = mbLeft;
    int Shift = 0;
    int X = 0;
    int Y = 0;
};

// A wheel turn: Delta in eighths of a degree as the mouse reports it (120 one notch), positive
// away from the user.
struct TCanvasWheel {
    int Delta = 0;
    int Shift = 0;
    int X = 0;
    int Y = 0;
};

// A key press on the canvas: the Qt key code and the shift state.
struct TCanvasKey {
    int Key = 0;
    int Shift = 0;
};

// A scroll bar's events, as the bar reports them; between events the bar rests at its middle.
enum class TScrollCode { LineBack, LineForward, PageBack, PageForward, ThumbReleased, Other };
inline constexpr int kScrollMiddle = 50;

class TDocumentCommands {
  public:
    virtual ~TDocumentCommands() = default;

    // The running command mode and its step.
    virtual int Mode() const = 0;
    virtual int Step() const = 0;
    // Starts a mode at step 0 (activation starts the frame's last mode).
    virtual void StartCommand(int mode) = 0;
    // Draws the running command's rubber band in not-xor; called twice it erases it again.
    virtual void DrawRubberBand() = 0;

    virtual void MouseDown(const TCanvasMouse& mouse) = 0;
    virtual void MouseMove(const TCanvasMouse& mouse) = 0;
    virtual void MouseUp(const TCanvasMouse& mouse) = 0;
    // True when the wheel turn or key was used.
    virtual bool Wheel(const TCanvasWheel& wheel) = 0;
    virtual bool KeyDown(const TCanvasKey& key) = 0;

    // The view controls of the window: a pan or zoom step (kinds of TViewStepKind), the whole
    // paper, the current layer alone, a scroll bar's event. An engine without a view does nothing.
    virtual void StepView(int /*kind*/, float /*fraction*/) {}
    virtual void ScrollView(bool /*vertical*/, TScrollCode /*code*/, int /*position*/) {}
    virtual void ShowWholePaper() {}
    virtual void ShowCurrentLayerOnly() {}
};
