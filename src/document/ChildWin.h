// TMDIChild: the document window of one drawing. It owns the drawing's canvas SC, a plain object,
// and stays thin: its canvas widget copies the canvas's control surface to the screen and hands
// mouse, wheel and key events as plain values to the command engine (TDocumentCommands). The
// window keeps the drawing's path, its settings in the settings file, the autosave timer, the
// close question, the prompt and status texts, the full redraw with its overlay and the rulers.
#pragma once

#include "document/ControlNames.h"
#include "document/DocumentCommands.h"
#include "document/LayerBand.h"
#include "document/PrintFrame.h"
#include "engine/ScaleCanvas.h"
#include "files/Dxfin.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QScrollBar;
class QToolButton;
class TCanvasSurface;
class TPageScroller;
class TRulerBox;

// Settings of the document window in the settings file.
struct TChildSettings {
    int Width = 640;
    int Height = 480;
    int WindowState = 2; // 0 normal, 1 minimised, 2 maximised
    int TimerMinutes = 10;
};
TChildSettings ReadChildSettings();

// The autosave interval as the settings file and the macro command give it, in whole minutes,
// and as the window's timer runs it, in milliseconds.
constexpr int kMillisecondsPerMinute = 60000;
constexpr int kMaxAutosaveMinutes = INT_MAX / kMillisecondsPerMinute; // the most the timer holds
// Minutes, 0 to kMaxAutosaveMinutes, as the timer's interval.
int AutosaveIntervalOfMinutes(int minutes);
// The timer's interval in whole minutes, a part of a minute counted as a whole one: an interval
// under a minute must not come back as 0, which means no autosave.
int AutosaveMinutesOf(int milliseconds);

class TMDIChild : public QWidget {
  public:
    explicit TMDIChild(QWidget* parent = nullptr);
    ~TMDIChild() override;

    // --- The drawing -----------------------------------------------------------------------
    TScaleCanvas SC;
    // The group and layer band over SC's layer tables.
    TLayerBand Layers{SC};
    // Builds the band's bar of buttons into the band (set by the frame; none: no bar).
    using TLayerBarFactory = std::function<QWidget*(TMDIChild&, QWidget* band)>;
    static TLayerBarFactory LayerBarFactory;
    // The drawing's full path (CP932, as the model keeps paths); the caption shows its name.
    std::string Hint;
    // A new path (an open, a save under a new name, by whichever writer) is at once the base of
    // the drawing's picture references (TakeDocumentFolder).
    void SetDocumentPath(const std::string& path);
    QString Caption() const { return windowTitle(); }
    // The DXF file the drawing was read from and the entities that read left out: writing over
    // that file would lose them, so the frame asks first.
    std::string DxfSourcePath;
    TDxfUnread DxfUnread;

    // The command engine that runs in this window (installed by the command layer; may be
    // null, when clicks do nothing and the mode is 0).
    std::unique_ptr<TDocumentCommands> Commands;
    // Makes the engine of every new window; the window then starts the line command in it.
    using TCommandsFactory = std::function<std::unique_ptr<TDocumentCommands>(TMDIChild&)>;
    static TCommandsFactory CommandsFactory;
    int CommandMode() const { return Commands ? Commands->Mode() : 0; }
    int CommandStep() const { return Commands ? Commands->Step() : 0; }

    // --- Window state ------------------------------------------------------------------------
    bool ExclusiveLayerMode = false;
    bool RulerUnitCm = false;
    bool Printing = false;      // a print of this document runs: the window does not close
    bool RedrawPending = false; // resized: the next paint rebuilds the back buffer
    float MoveDistanceX = 75.0f, MoveDistanceY = 75.0f;
    TPrintFrame PrintFrame;
    int Tag = 0;   // the window's place in a multi-document print job, 0 when not chosen
    QTimer Timer1; // autosave, running while the window is active
    // The clock of the autosave countdown, in milliseconds: a steady one (tests step their own).
    using TClock = std::function<long long()>;
    static TClock AutosaveClock;

    // --- Form events -------------------------------------------------------------------------
    // The settings as the window is made: size, maximised state ([Child]).
    TChildSettings CreateParams();
    void FormShow();     // palette, canvas colour, autosave interval
    void FormActivate(); // the frame's tools follow this document
    // The drawing area's own background takes palette colour 0.
    void ShowBackground();
    void FormDeactivate(); // input and autosave stop; a band in the status bar hides
    // The group and layer band in the frame's status bar while the frame asks for it (MDIBand),
    // else in its place below the drawing; part of the activation.
    void PlaceBand();
    bool BandInStatusBar() const;
    // MDIBandButton: the frame's choice of the band's place toggled, the band moved.
    void MDIBandButtonClick();
    // The close question; true when the window may close. Unsaved changes stay unless saved or
    // the user chose not to save.
    bool FormCloseQuery();
    // The close question has been answered for this close (the frame asks every window before
    // it closes any): the window's next close asks no more.
    void CloseAgreed(bool agreed) { closeAgreed_ = agreed; }
    void FormClose();   // writes the window's settings back (the autosave interval chosen last)
    void Timer1Timer(); // autosave
    // The autosave interval the user (or a macro) chose; 0 (or less) stops autosave. A positive
    // one runs at once while the window is the active one, as its activation would start it. The
    // frame notes it as the choice the next start takes (TDocumentFrame::ChosenAutosaveInterval).
    void SetAutoSaveInterval(int milliseconds);
    // What is left of the autosave countdown in milliseconds, running while the window is active
    // and kept while it is not; -1 when there is none (no autosave, or never active).
    int AutosaveTimeLeft() const;
    // The autosave file: program folder + AutosaveFileName of the document's name, or the
    // frame's choice (TDocumentFrame::AutosavePathOf); empty when the document has none.
    std::string AutoSavePath() const;

    // --- Prompt, status and the frame's actions -----------------------------------------------
    // An action of the frame by name (null without a frame or such an action), and its enabling.
    QAction* FrameAction(TControlName name) const;
    void EnableFrameAction(TControlName name, bool enabled);
    void ShowPrompt(const QString& text);
    void PrependPrompt(const QString& text);
    void ShowStatus(const QString& text);
    // The document's text kind, pen and brush shown on the frame.
    void RefreshToolState();

    // --- Remembered displacement ([App] MX, MY) ---------------------------------------------
    float GetMoveDistanceX();
    float GetMoveDistanceY();
    void SetMoveDistanceX(float value);
    void SetMoveDistanceY(float value);

    // --- Comments --------------------------------------------------------
    // Comment 1 or 2: the first 32 bytes (never half a double-byte character); an empty text
    // changes nothing. Marks the drawing modified.
    void SetDocumentComment(const std::string& text, int which);

    // --- Painting ------------------------------------------------------------------------------
    // The canvas's paint: a full redraw after a resize, else the back buffer and the overlay.
    // Asked for while a redraw of the drawing runs (its Esc poll pumps the events), the paint
    // waits for that redraw's end.
    void SCPaint();
    // Full redraw of the document; every command calls it after changing the drawing or view.
    // Asked for while a redraw runs, it follows that one.
    void RedrawAll();
    // The running command's highlight, the rulers and the paper-size caption.
    void PaintOverlay();
    void PaintRulers();
    void SyncGridSwitch();
    // The canvas control took a new size: the view is kept (LastView) or shows the paper with a
    // 3 mm margin, and the next paint rebuilds. A redraw under way keeps its size and view: the
    // new ones are taken by the paint after it.
    void CanvasResized(int width, int height);
    // A redraw, print or export of the drawing is under way (TCanvasWalk); events that its Esc
    // poll lets through must wait.
    bool Drawing() const { return SC.Busy != 0; }
    // Runs the call from the event loop once no redraw of the drawing runs: soon when none does,
    // else after the running one has ended. `waiting` is set until then, and a call asked for
    // while it is set is dropped, so that one waiting call serves any number of requests.
    void AfterRedraw(bool& waiting, std::function<void()> call);
    void PanelTLClick(); // the ruler unit
    // The print frame in green where SC.PrintSettings().PrintFramePos puts it; PaperCornerX and
    // PaperCornerY follow that position.
    void DrawPrintFrame(int penMode);

    // The control surface changed: copy it to the screen.
    void PresentControl();
    // A part of the control surface painted while the event loop cannot run (the print's
    // countdown): copied to the screen at once.
    void PresentNow(const TRect& part);
    // Ask for a paint (SCPaint, then present) once control returns to the event loop.
    void InvalidateCanvas();

    // --- The canvas's events, as plain values -----------------------------------------------
    void SCMouseDown(const TCanvasMouse& mouse);
    void SCMouseMove(const TCanvasMouse& mouse);
    void SCMouseUp(const TCanvasMouse& mouse);
    void SCMouseWheel(const TCanvasWheel& wheel);
    void SCKeyDown(const TCanvasKey& key);
    bool InputConnected() const { return inputConnected_; }

    // Widgets, for the frame and the tests.
    QWidget* Surface() const;
    const TBitmap& TopRuler() const { return topRuler_; }
    const TBitmap& LeftRuler() const { return leftRuler_; }
    QString SheetSizeText() const;
    // The view's zoom factor ("×" and the magnification) in the frame's status panel 2.
    void ShowZoomFactor();
    // The drawing's comment 1 followed by comment 2 in the frame's status panel 1.
    void ShowComments();
    // Shows the control again when something was drawn on it since it was last shown (after a
    // mouse event, a view step, or a frame action that reached the command).
    void PresentIfDrawn();
    // A picture decoded aside has arrived, or a missing or refused one waits to be told: once
    // no redraw, read, write or macro run is under way and no modal window is up, the window is
    // redrawn and each missing or refused file told in one message.
    void PictureNews();

  protected:
    void closeEvent(QCloseEvent* event) override;
    // The band in the status bar follows the bar's width.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The folder of Hint becomes DocumentFolder, where "./" references lie, and with
    // currentFolderToo the current folder, where other relative ones are found; the picture
    // cache is rebuilt when DocumentFolder changes. A path without a folder changes nothing.
    void TakeDocumentFolder(bool currentFolderToo);
    void BuildLayout();
    QToolButton* ViewButton(QWidget* parent, const char* name, const QString& text,
                            const QString& hint, int kind);
    void ConnectScrollBar(QScrollBar* bar, bool vertical);
    void ScrollBarStep(bool vertical, TScrollCode code, int position);
    void RunViewControl(void (TDocumentCommands::*control)());
    void ShowPaint(int milliseconds);
    void ShowPictureNews();
    void FitBandToStatusBar(const QWidget& statusBar);
    void TakeCanvasSize();
    void RedrawEnded();
    void RunAfterRedraw();
    void StartCountdown(int milliseconds);
    void CountdownEnded();
    void StopAutosave();

    TCanvasSurface* surface_ = nullptr;
    TRulerBox* topBox_ = nullptr;
    TRulerBox* leftBox_ = nullptr;
    QToolButton* panelTL_ = nullptr;
    // The band with its arrows; in the bottom strip's row, or in the frame's status bar, which
    // deletes it when it goes first.
    QPointer<TPageScroller> pageScroller_;
    QHBoxLayout* bottomRow_ = nullptr;
    QPointer<QWidget> band_;
    QLabel* sheetSizeText_ = nullptr;
    QScrollBar* scrollBar1_ = nullptr;
    QScrollBar* scrollBar2_ = nullptr;
    TBitmap topRuler_;
    TBitmap leftRuler_;
    bool inputConnected_ = false;
    bool paintScheduled_ = false;
    bool pictureNewsScheduled_ = false;
    bool closing_ = false;
    bool closeAgreed_ = false;
    // What waits for the end of the running redraw: the calls, a run of them asked for, the
    // control size taken meanwhile, a paint and a close.
    std::vector<std::function<void()>> afterRedraw_;
    bool afterRedrawScheduled_ = false;
    std::optional<QSize> pendingSize_;
    bool paintWaiting_ = false;
    bool closeWaiting_ = false;
    // An autosave tick waits for a loop that polls Esc to end (RunOutsideEscLoops).
    bool autosaveWaiting_ = false;
    // Only the active window autosaves, but its deactivation keeps what was left of the countdown
    // (autosaveLeft_, -1 when none) and its next activation runs that rest (autosaveRest_) before
    // whole intervals again (Timer1): a user who switches drawings more often than the interval
    // still has the one being edited saved.
    QTimer autosaveRest_;
    int autosaveLeft_ = -1;
    long long countdownStart_ = 0; // AutosaveClock at the running countdown's start
    int countdownLength_ = 0;
    int presentedRequests_ = 0;
};
