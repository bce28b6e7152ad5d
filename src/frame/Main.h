// TKsMainForm: the frame of the program. It holds the menus and tool bars built from the action
// table, the prompt line, the five-panel status bar and the area in which every open drawing has
// its document window TMDIChild. Every action is found by its name through one registry; an
// action whose command is not built yet exists and stays disabled.
#pragma once

#include "document/AutosaveRescue.h"
#include "document/DocumentFrame.h"
#include "engine/FloatRect.h"
#include "frame/FileCommands.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QMdiArea;
class QMenu;
class QMdiSubWindow;
class QTimer;
class QToolBar;
class QToolButton;
class TBmpBrushChoice;
class TBmpBrushDlg;
class TFileHistory;
class TFloatLabel;
class TMDIChild;
class TPrinter;
class TStatusPanel;
class TMacro;
class TFrameCommandBinding;

// The window bounds of the frame ([Form] of the settings file).
struct TFrameBounds {
    int Left = 0, Top = 0, Width = 800, Height = 600;
    int WindowState = 0; // above 0: maximised
};

struct TTextReplace;

class TKsMainForm : public QMainWindow, public TDocumentFrame, public TFileCommandsHost {
  public:
    // commandLine: the program's arguments (CP932), opened by the first idle pass.
    explicit TKsMainForm(std::vector<std::string> commandLine = {}, QWidget* parent = nullptr);
    ~TKsMainForm() override;

    // --- Actions ---------------------------------------------------------------------------
    // An action the code names itself, by its constant (a misspelt name does not compile).
    QAction* FindAction(TControlName name) const override { return ActionNamed(name); }
    // An action by a name read from a table, a setting or the macro language; null when there is
    // none of that name.
    QAction* ActionNamed(std::string_view name) const;
    // Binds the command of an action. An action with a command takes part in the enabling by
    // document count; one without stays disabled.
    void SetActionHandler(std::string_view name, std::function<void()> handler);
    bool HasHandler(std::string_view name) const;
    QToolBar* ToolBar(std::string_view name) const;
    // A control of the tool state by its name: the tool buttons that carry an action
    // (SetLengthButton, SearchButton1 ... SetMojiBasePosButton), the widgets without one
    // (AreaToolButton, Label1, SetRotate90Button), their menus (AreaSelectMenu, PopupMenu1,
    // PopupMenu2) and the menus' items (Area0 ..., SeachPointSelectMenu15 ..., BasePosMenu ...).
    // Null for any other name.
    QObject* FindControl(std::string_view name) const;
    // Enables the document commands (by their name prefixes) when a document window exists.
    void EnableActions(bool enable);

    // --- State ---------------------------------------------------------------------------------
    std::vector<std::string> CommandLine;
    // A drawing file (native, DXF or JW_CAD) of this size or more is read with a progress
    // window (smaller ones read faster than the window shows).
    long long ReadProgressBytes = 8 << 20;
    // Reads and writes under way (TFrameBusy): their progress window lets timers run, and a
    // drawing handed over meanwhile waits until they end. WorkDoing says what the innermost does.
    int BusyDepth = 0;
    QString WorkDoing;
    // Whether the program had the user's focus as its outermost read or write began: a user who
    // goes to another program meanwhile keeps it (ActivateAfterWork).
    bool ActiveAtWorkStart = false;
    bool StartupPending = true;
    int OpenBatchCount = 0;
    // The user is resizing the frame or a document window: paints only present the back buffer,
    // and the windows resized meanwhile redraw once when the resize ends (EndResizing).
    bool Resizing = false;
    // A resize by the user has ended: no further step came for this long, or the mouse button
    // that dragged a document window's edge was released.
    int ResizeQuietMs = 250;
    void EndResizing();
    // The command logic: tool state, control states, dispatch, step routing and tool toggles
    // on the actions; its tool state's NowCommandMode is the latest command mode.
    std::unique_ptr<TFrameCommandBinding> Commands;

    // --- Documents -----------------------------------------------------------------------------
    TMDIChild* ActiveDocument() const override;
    const std::vector<TMDIChild*>& Documents() const override { return documents_; }
    // Files.Open and Files.New as the frame's commands.
    TMDIChild* OpenDocumentFile(const std::string& path);
    TMDIChild* FileNew1Execute();
    // The first idle pass: the command-line drawings, or "NONAME1" when none was taken.
    void FirstIdle();
    // A path handed over by a later start, and its request to come to the front. The path waits
    // in a queue: the paths open from the event loop one at a time, never while a modal box is
    // open, so a message raised by one never runs inside the socket's read nor under another.
    void ReceivePath(const std::string& path);
    size_t PendingHandOvers() const { return handedOver_.size(); }
    void RaiseFrame();
    // The frame takes the activation back after a command's read or write, unless the user went
    // to another program while it ran: the keys the user types there stay there, and keys typed
    // for this program before act once the user comes back.
    void ActivateAfterWork();
    // Called with true when the frame begins to quit, before any drawing is asked about or
    // closed, and with false when the quit is called off: a program on its way out takes no
    // drawings from later starts.
    std::function<void(bool quitting)> OnQuitting;
    // Called with true and what it does when a read or write begins (the frame reads no message
    // of a later start until it has ended) or an inner one has ended, and with false when the
    // last one has ended: a program at work is no stuck program. OnWorkStep is called at each
    // step of the work's progress window: work that moves on.
    std::function<void(bool atWork, const QString& doing)> OnAtWork;
    std::function<void()> OnWorkStep;
    // Dropped files: every drawing file among them opens.
    void OpenDroppedFiles(const std::vector<std::string>& paths);

    // --- File commands (FileCommands.cpp) ------------------------------------------------------
    void FileOpen1Execute();
    // The file browser over the frame: a .jwc or native drawing chosen there opens.
    void FileOpenActionExecute();
    void FileClose1Execute();
    void FileAllClose1Execute();
    void FileSaveActionExecute();
    void FileSaveAsActionExecute();
    // Opening and saving documents by the format table.
    TFileCommands Files{*this};
    // The native writer behind SaveActiveDrawing. A user save, when written, clears Modified and
    // makes the path current in the recent list, and tells a failure; other saves (autosave,
    // snapshots) change neither and put a failure on the status bar.
    bool SaveDrawing(TMDIChild& document, const std::string& path, bool userSave);
    // The recent drawings (History.ini, 9) and macro files (Macro.ini, 20).
    std::unique_ptr<TFileHistory> History;
    std::unique_ptr<TFileHistory> MacroHistory;
    // Runs a macro file chosen from the macro list (the macro commands install it).
    std::function<void(const std::string& path)> MacroFileClick;

    // --- Settings and bars (FrameSettings.cpp) --------------------------------------------------
    bool CopyStyle = false;
    std::string CopyJoinString;
    // The active document's group and layer band sits in the status bar ([Panel] MDIBand).
    bool MDIBand = false;
    void LoadFrameSettings();
    // The text-copy keys of [Edit] alone, which the options write.
    void LoadEditSettings();
    void SaveFrameSettings() override;
    // place: 1 docked left, 2 docked right (the default when the settings hold none).
    void LoadToolBar(QToolBar* bar, int place);
    // A command bar docked at a side of the frame, in a column of its own.
    void DockInColumn(QToolBar& bar, Qt::ToolBarArea area);
    // Each top bar that has no room beside the bars before it on its row starts a new row, so
    // that every button of every bar stays on the frame. Run whenever the frame's width or a
    // bar's width changes.
    void FitTopBars();
    void SaveToolBar(QToolBar* bar);
    // The top bars' order, widths and row breaks in "BarPos.ini".
    void SaveToBarPosActionExecute();
    void LoadFromBarPosActionExecute();
    // The bar toggles of the View menu and the Window menu's checks of the command bars.
    void ShowToolBarActionExecute();
    void ShowFunctionBarActionExecute();
    void ShowStatusBarActionExecute();
    void ToolBarCheckExecute(const char* bar);
    void UpdateToolBarChecks();
    // The command bars as the settings keep them: shown by their own check, and docked ones
    // only while the tool panels are shown.
    void ApplyToolBarVisibility();
    bool ToolPanelsShown = true;
    // The left tool panel aligned right ([Panel] Tool), as loaded and saved again.
    bool ToolPanel1Right = false;

    // --- Document tools (DocumentTools.cpp) -----------------------------------------------------
    // The options at the page of the menu item (TSetUpPage) on the active drawing; then the
    // frame takes the settings the dialog wrote.
    void SetUpOptionMenuClick(int page);
    // The text kinds of the active drawing ("文字-", Ctrl+3); OK makes the chosen kind current.
    void ToolTemplateActionExecute();
    // The two comments of the active drawing ("プロパティ(&G)", Ctrl+G).
    void FilePropertyActionExecute();
    // The property dialog on the document's comments; OK stores both. False after Cancel.
    bool EditDocumentComments(TMDIChild& document) override;
    // "文字置換" (Ctrl+H): a text replaced in the texts of the active drawing, after a snapshot
    // of its window; "元に戻る" (Ctrl+Z) then reads the texts back from that snapshot.
    void EditReplaceActionExecute();
    void UndoActionExecute();
    // The replacement on the active drawing; a drawing without texts beeps.
    void ReplaceInTexts(const TTextReplace& replace);
    // The texts of the last replacement, shown again by the next.
    QString LastFindText, LastReplaceText;
    // "データ数": the counts of the active drawing's shapes.
    void N119Click();
    // "画像ファイルとして保存": the active drawing's paper frame at paper size into a ".bmp" or
    // ".jpg" file; a file that is not written is told.
    void BMP1Click();
    // "自動保存の設定": the active window's autosave interval, typed in seconds.
    void SetTimerActionExecute();

    // --- View commands (ViewCommands.cpp) -------------------------------------------------------
    void ShowDefaultlActionExecute();
    // One pan or zoom step: 1 left, 2 right, 3 up, 4 down, 5 zoom in, 6 zoom out.
    void ShowMoveActionExecute(int tag);
    void ShowWindowNextExecute();
    void ShowWindowPreviousExecute();
    // The frame on one half of the screen: top, bottom, left, right.
    void U2Click();
    void U3Click();
    void L2Click();
    void gR1Click();
    void FastScreenActionExecute();
    bool ApplyFastScreen();

    // --- Line colour and line kind (DocumentTools.cpp) ------------------------------------------
    // "線色": the palette picker below LineStyleButton; the picked colour becomes the current one
    // and the picker's palette the drawing's.
    void ToolPenColorActionExecute();
    // "線種": the line kind picker below LineStyleButton; the picked kind becomes the current one.
    void ToolPenKindActionExecute();
    // A release on LineStyleButton: the left button picks the colour, any other the kind.
    void LineStyleButtonMouseUp(Qt::MouseButton button);

    // --- The brush (DocumentTools.cpp) ----------------------------------------------------------
    // What fills new polygons, for the whole run (installed as BmpBrushChoice()), and the brush
    // dialog over it (one for the run, its lists kept between showings).
    std::unique_ptr<TBmpBrushChoice> BrushChoice;

    // --- Printing (DocumentTools.cpp) -----------------------------------------------------------
    // The printer of the run: the printer dialog's choices stay from one print to the next.
    std::unique_ptr<TPrinter> Printer;
    // "プリンタの設定...(&E)": the printer dialog alone.
    void FilePrinterSetUpActionExecute();
    // The set-up of the print command on the active drawing (PrintSetupDone).
    void FilePrintActionExecute();
    TBmpBrushDlg* BmpBrushDlg = nullptr;
    // The tool button of ToolBrushAction: the choice's glyph, its hint's two parts as tips.
    QToolButton* BrushStyleButton = nullptr;
    // The brush command (Ctrl+4): the dialog on the active drawing's palette at the page of the
    // pressed picture-paint button; the colour and palette go back to the drawing however the
    // dialog closes.
    void ToolBrushActionExecute();
    // The dialog's folders from the settings, its place, page and tabs; shown modally.
    int ShowBrushDialog(int page, int width, bool patterns, bool parts, bool colours);
    // Just left of the right command bar (ToolPanel2), as high as it less 19 pixels.
    void PlaceBrushDialog(int width);
    void ShowBrushButton();

    // --- Window commands -----------------------------------------------------------------------
    void WindowTileHorizontal1Execute();
    void WindowTileVertical1Execute();
    void WindowCascade1Execute();
    // The open drawings listed at the end of the window menu "ウィンドウ(&W)" as it opens;
    // choosing one activates its window.
    void ListDocumentWindows(QMenu& menu);
    void ActivateDocumentWindow(TMDIChild* document);
    void Help1ActionExecute();
    // "バージョン情報(&A)...": the about box, modal.
    void HelpAbout1Execute();
    // "電卓": the desktop calculator, as the input bar's button starts it (StartCalculator).
    void CalcMenuClick();
    // "計算": the formula texts of the active drawing show their values again.
    void CalcActionExecute();
    // "編集...": the macro editor on the active drawing, and its text run after "実行(&R)".
    void ToolMacroActionExecute();
    void Recalculate();
    // Runs a macro file on the active document (the hatching and the macro mode run theirs
    // through it), then shows the pen the macro left and marks the drawing modified.
    void ExecuteMacroFile(const std::string& path);
    // Runs a macro text on the active document with the frame's window behind it; both the
    // files and the editor's text go through it.
    void RunMacroOnActiveDocument(const std::function<void(TMacro&)>& run);
    // A click on the recent-macro list: the file runs from step 0.
    void RunRecentMacro(const std::string& path);
    // "実行...": macro files chosen (".txt" only), each made current in the recent list and run.
    void ToolOpenMacroFileActionExecute();
    // Another window (a dialog, another program) became active, or the frame did again.
    void ApplicationActivate();
    void ApplicationDeactivate();

    // --- Bounds ----------------------------------------------------------------------------------
    static TFrameBounds ReadBounds();
    const TFrameBounds& Bounds() const { return bounds_; }

    // --- The document windows' side of the frame ---------------------------------------------
    void SetPrompt(const QString& text) override;
    QString Prompt() const override;
    void SetStatusText(int panel, const QString& text) override;
    QString StatusText(int panel) const override;
    void DisableUndo() override;
    void SetLineSample(TColor back, TColor line, int lineType) override;
    void TakeBrushChoice(int& brushColor, int& brushStyle) override;
    void PickBrushPicture(const std::string& file, bool part) override;
    void PickBrushColor(const std::array<TColor, 256>& palette, int brushColor) override;
    int LastCommandMode() const override;
    bool FrameResizing() const override { return Resizing; }
    bool FrameBusy() const override { return BusyDepth > 0; }
    bool SaveActiveDrawing(const std::string& path, bool userSave) override;
    std::string AutosavePathOf(const TMDIChild& document, std::string_view documentName) override;
    void SaveOnClose(TMDIChild& document) override { Files.SaveOnClose(document); }
    void SetCurrentHistoryFile(const std::string& path) override;
    void DocumentClosing(TMDIChild& document) override;
    QWidget* StatusBarWidget() const override;
    bool LayerBandInStatusBar() const override { return MDIBand; }
    void SetLayerBandInStatusBar(bool inStatusBar) override { MDIBand = inStatusBar; }

    // --- The file commands' side of the frame ---------------------------------------------------
    TMDIChild& ShowDocument(std::unique_ptr<TMDIChild> document) override;
    void CloseDocument(TMDIChild& document) override;
    void DocumentOpened(TMDIChild& document) override;
    void RunBusy(const QString& doing, const std::function<void()>& work) override;
    std::unique_ptr<TFileProgress> ReadProgress(const std::string& path) override;
    std::unique_ptr<TFileProgress> SaveProgress() override;
    bool WriteNativeDrawing(TMDIChild& document, const std::string& path, bool userSave) override {
        return SaveDrawing(document, path, userSave);
    }
    void UpdateTitle() override;

    QMdiArea* MDIClient = nullptr;
    QLabel* MessageLabel = nullptr;
    QLabel* NowCommandText = nullptr;
    TFloatLabel* LineStyleButton = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The quit's own steps: every document window asks about its drawing and closes; false when
    // one stays, with every window still open.
    bool CloseDocumentsToQuit();
    void BuildActions();
    void BuildBars();
    void BuildStatusBar();
    // The tool-state controls without an action of their own, and the names of those with one
    // (ToolControls.cpp).
    void BuildToolControls();
    // Esc while a pop-up of the frame is open (a bar's overflow, a pop-up window) closes it and
    // does nothing else: true when the key event was taken for that (ToolControls.cpp).
    bool EscClosesPopup(QEvent* event);
    void BindFrameCommands();
    void SubWindowActivated(QMdiSubWindow* window);
    void PaintLineSample();
    void BindFileCommands();
    void BindViewCommands();
    void BindSettingsCommands();
    void BindMacroCommands();
    void BindDocumentTools();
    void BuildBrush();
    void BuildHistories();
    void ShowNoDocumentTexts();
    void StartLineCommand();
    // A JW_CAD figure file chosen in the open dialog goes into the active document's work buffer.
    void ReadActiveFigure(const std::string& path);
    // A document closing normally takes its autosave file with it (one this run wrote).
    void RemoveOwnAutosave(TMDIChild& document);
    // Tells once where the autosaves of a run that did not end normally went (nothing when the
    // start found none).
    void TellAutosaveRescue(const TAutosaveRescue& rescue);
    // The stored places of the command bars, read by LoadToolBar.
    std::map<std::string, bool, std::less<>> barVisible_;
    // Opens the next handed-over path when nothing modal is open, and schedules the rest.
    void OpenHandedOver();
    std::deque<std::string> handedOver_;
    bool handingOver_ = false;
    // Each open document's autosave file and those this run wrote, removed when their document
    // closes normally.
    TAutosaveFiles autosaves_;
    // Resizes by the user: the window system resizing the frame, or a document window's edge
    // dragged with the mouse (a press on the window's own border, then resizes until released).
    bool ResizedByUser(QObject* watched, const QEvent& event) const;
    void BeginResizing();
    QTimer* resizeEnd_ = nullptr;
    void ScheduleFitTopBars();
    bool fitTopBarsScheduled_ = false;
    QPointer<QMdiSubWindow> pressedSubWindow_;
    // The frame was closed while a drawing's redraw ran: it closes once that has ended.
    bool exitWaiting_ = false;
    // The quit is asking about the drawings: a further close request waits for the answers.
    bool quitting_ = false;

    std::map<std::string, QAction*, std::less<>> actions_;
    std::map<std::string, std::function<void()>, std::less<>> handlers_;
    std::map<std::string, QToolBar*, std::less<>> toolBars_;
    std::map<std::string, QObject*, std::less<>> controls_;
    std::array<TStatusPanel*, 5> statusPanels_{};
    // The window menu's list of drawings (ListDocumentWindows), its separator first.
    std::vector<QAction*> windowItems_;
    std::vector<TMDIChild*> documents_;
    TMDIChild* activeDocument_ = nullptr;
    TFrameBounds bounds_;
    bool firstIdleDone_ = false;
    QMetaObject::Connection focusConnection_;
    TColor sampleBack_ = 0xFFFFFF, sampleLine_ = 0;
    int sampleLineType_ = 1;
};

// The program (frame/Program.cpp), which main runs: a later start hands its drawing paths to the
// running program, the first start runs the frame until it closes. The exit status.
int RunProgram(int argc, char** argv);
// For the tests' program only (tests/frame/seamed/SeamedProgram.cpp), before RunProgram: the
// waits of a later start, shortened to show a start that waits past them. The program keeps its
// own.
struct THandOverWaits;
void SetHandOverWaits(const THandOverWaits& waits);

// The frame while it exists.
extern TKsMainForm* KsMainForm;
// The active document window of the frame, or null.
TMDIChild* ActiveDocument();
// The view window after one pan or zoom step of ShowMoveActionExecute (tag 1..6; any other tag
// keeps it): a quarter of the window to a side, or 0.8 / 1.2 of it about its centre.
TFloatRect ViewAfterStep(int tag, const TFloatRect& window);
