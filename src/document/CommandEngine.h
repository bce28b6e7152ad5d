// The command-mode engine of a document window: the command state (mode, step, the back-step
// flag, the picked points, the single save slot of an interrupted command) and the operations
// that start, suspend, resume and set a command and select shapes in a range by the frame's range
// filter. A plain object: it works on the window's canvas and reaches the window and the frame
// through TCommandHost, which the document window implements and tests fake.
#pragma once

#include "document/ControlNames.h"
#include "document/LastFolders.h"
#include "document/Mode.h"
#include "document/SnapshotUndo.h"
#include "document/UndoCopy.h"
#include "engine/ScaleCanvas.h"

#include <QString>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// What the engine needs of its window and the frame.
class TCommandHost {
  public:
    virtual ~TCommandHost() = default;
    // The frame's prompt line.
    virtual void ShowPrompt(const QString& text) = 0;
    // Enabled of the frame's ESCAction.
    virtual void SetEscActionEnabled(bool enabled) = 0;
    virtual bool EscActionEnabled() const = 0;
    // Enabled of ProcessAreaAddAction and ProcessAreaSubAction.
    virtual void EnableRangeActions(bool enabled) = 0;
    // Enabled of ProcessRenzokuAction, ToolSetXYAction, ToolSetScaleAction, ToolSetRotateAction
    // and SetRotate90Button.
    virtual void EnableTransformActions(bool enabled) = 0;
    // Enabled of any other frame action by name (the commands' Quit action, for one).
    virtual void EnableFrameAction(TControlName name, bool enabled) = 0;
    // The caption of the frame's command label NowCommandText.
    virtual void SetCommandCaption(const QString& text) = 0;
    // Clears the mouse protocol's button flags and puts its zoom-box corners on pixel (0, 0).
    virtual void ResetMouseState() = 0;
    // Paints the current step's rubber band in NOT-XOR (a second call erases it).
    virtual void DrawRubberBand() = 0;
    // Full redraw with overlay and rulers.
    virtual void RedrawAll() = 0;
    // The drawing was put back from a snapshot, header settings included: the window shows its
    // names, scales and colours again, then redraws in full.
    virtual void DrawingRestored() { RedrawAll(); }
    // The message panel of the frame's status bar.
    virtual void ShowStatus(const QString& text) { (void)text; }
    // The caption of a frame action (the tool values the interrupting tools measured).
    virtual void SetActionCaption(TControlName name, const QString& text) {
        (void)name, (void)text;
    }
    // Enabled of a frame action by name.
    virtual bool FrameActionEnabled(TControlName name) const {
        (void)name;
        return false;
    }
};

// A click on the canvas as the mouse protocol hands it to a mode: the button (0 left, 1 right),
// the modifier keys (1 Shift, 2 Alt, 4 Ctrl), and the press point in control pixels.
struct TClick {
    int Button = 0;
    int Shift = 0;
    int X = 0, Y = 0;
};

class TCommandEngine;
class TMDIChild;
class TMouseProtocol;
class TCommand;
class TCommandKit;
struct TCommandRow;
using TClickHandler = void (*)(TCommandEngine& engine, const TClick& click);

// What runs each mode: the commands' registration rows (document/Command.h; the list belongs to
// the commands, folders above this one, and is installed at start-up) and the click handlers of
// the interrupting tools. A mode with neither has no command built yet.
class TModeHandlers {
  public:
    void SetClick(int mode, TClickHandler handler);
    TClickHandler Click(int mode) const;
    // Installs the rows (not copied: they must outlive their use).
    void SetRows(std::span<const TCommandRow> rows);
    std::span<const TCommandRow> Rows() const;
    // The row of a mode, or null.
    const TCommandRow* Row(int mode) const;
    // A click handler or a built command.
    bool HasClick(int mode) const;
    void Clear();

  private:
    std::array<TClickHandler, kCommandModeCount> click_{};
    const TCommandRow* rows_ = nullptr;
    size_t rowCount_ = 0;
};
TModeHandlers& ModeHandlers();

// The range rectangle of the zoom window and of the picture copy, world millimetres.
struct TRangeBox {
    float X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
};

// The hatching area: the range a hatching command covers and the origin of its pattern (X0, Y0),
// world millimetres; the hatch macros read it.
struct THatchArea : TFloatRect {
    float X0 = 0, Y0 = 0;
};

// Capacity of the windows's scratch arrays of the multi-point commands.
inline constexpr int kScratchCapacity = 51;

class TCommandEngine {
  public:
    TCommandEngine(TScaleCanvas& canvas, TCommandHost& host);
    ~TCommandEngine();
    TCommandEngine(const TCommandEngine&) = delete;
    TCommandEngine& operator=(const TCommandEngine&) = delete;

    TScaleCanvas& SC;
    TCommandHost& Host;
    // The window's snapshot files; the editing commands write one before they change anything.
    TSnapshotUndo Snapshots{SC, Host};
    // The window's mouse protocol: the snap dispatch (GetSnapPoint ...), the constraint and the
    // rubber band's inputs. Null in an engine that runs without a window.
    TMouseProtocol* Mouse = nullptr;
    // The document window the engine runs in (its print frame, its printing flag); null in an
    // engine without a window.
    TMDIChild* Window = nullptr;

    // --- Command state (zero when the window is created) --------------------------------------
    int CommandMode = cmIdle;
    int CommandStep = 0;
    QString Prompt;       // kept by SetCommandState
    TByte EscEnabled = 0; // the step has a back-step; mirrored into ESCAction
    TPoint BandCursor;    // the pixel the rubber band was last drawn to
    TPoint BandPoint1, BandPoint2;
    float GX1 = 0, GY1 = 0, GX2 = 0, GY2 = 0, GX3 = 0, GY3 = 0, GX4 = 0, GY4 = 0; // picked points
    TRangeBox RangeBox;
    float GhostDX = 0, GhostDY = 0; // what the last rubber band drew, for the command to take
    int CopyCount = 0;
    int PointCount = 0;               // points collected by a multi-point command
    float ChamferA = 0, ChamferB = 0; // the last chamfer legs, world millimetres

    // The save slot: one interrupted command, no stack.
    int SavedCommandMode = 0;
    int SavedCommandStep = 0;
    QString SavedPrompt;
    int SavedPointCount = 0;
    TByte SavedEscEnabled = 0;
    TByte SavedEscActionEnabled = 0;

    // --- What the measuring commands and the interrupting tools keep between clicks -----------
    std::array<TFloatPoint, kScratchCapacity> Points{}; // vertices of the area and perimeter
    float MeasureX1 = 0, MeasureY1 = 0, MeasureX2 = 0, MeasureY2 = 0;
    TALine PickedLine, PickedLine2; // lines or polygon edges the rulers and angles picked
    THatchArea Area;                // the range the range-add tool covered, world mm
    // The single-level undo copy of the single-shape edits (the text sum's written text too);
    // also the picked text of the text commands (Undo.PickedText) and the region tracer's choice
    // of lines or lines and arcs (Undo.LastChangeKind).
    TUndoCopy Undo;
    // The text input's last typed text (the next bar's initial text); the text edit's content
    // before its last edit or move.
    std::string LastText;
    // The dimension's lines: 0 the leader guide, 1 the dimension line (its guide until the first
    // dimension), 2 the value's text line, 3 the line the extension lines end on.
    std::array<TALine, 4> SavedLines{};
    bool NumericMoveDone = false;

    // --- The macro mode ---------------------------------------------------------------------
    int MacroKey = 0;      // the event the macro runs for: 0 click, 2 snapped click, 27 Esc
    std::string MacroFile; // the macro file the mode runs again on every event
    std::string HatchFile; // the hatch macro file chosen last (both hatching modes)

    // The folders (and the pattern file) the window's file-choosing commands used last.
    TLastFolders Folders;

    // Starts mode at step 0: band points, range box and ghosts cleared, copy count 1, back-step
    // off and no points collected (the zoom window keeps both, so that the command it interrupts
    // finds them unchanged), the step's prompt shown. Prompt, picked points, selection and work
    // buffers stay.
    void StartCommand(int mode);
    // Parks the running command in the save slot before an interrupting tool starts.
    void SuspendCommand();
    // Restores the parked command; the prompt shown is that of its (mode, step).
    void ResumeCommand();
    // Sets mode, step and prompt text at once (the macro language); the macro mode also shows the
    // text as the command caption.
    void SetCommandState(int mode, int step, const QString& text);
    void SetEscEnabled(bool enabled);
    // Selects the shapes of a control-pixel rectangle by the frame's range filter.
    void SelectInRange(float x1, float y1, float x2, float y2);
    void EnableRangeActions(bool enabled) { Host.EnableRangeActions(enabled); }
    void EnableTransformActions(bool enabled) { Host.EnableTransformActions(enabled); }
    void ShowPrompt(const QString& text) { Host.ShowPrompt(text); }
    void ShowStatus(const QString& text) { Host.ShowStatus(text); }
    // Shows the prompt of TMode(CommandMode, CommandStep).
    void ShowStepPrompt();
    // BandPoint1 := (GX1, GY1) in pixels; BandPoint2 and BandCursor := (GX2, GY2) in pixels.
    void UpdateBandPoints();
    // Hands a click to the current mode's command, or its click handler; nothing when it has
    // neither.
    void Click(const TClick& click);
    // The frame's steps for the running command: back-step, Quit, Enter's confirm, previous
    // range. Nothing for a mode without a command object.
    void Back();
    void Finish();
    void Confirm();
    void ReArea();
    // The running mode's command object, made when the command starts (or first asked for);
    // null for a mode whose row has none.
    TCommand* Command();

  private:
    void RunStep(void (TCommand::*step)(TCommandKit& kit));
    // One object per mode, so that a command parked under an interrupting tool keeps its state.
    std::array<std::unique_ptr<TCommand>, kCommandModeCount> commands_;
};
