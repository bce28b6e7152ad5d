// TKsMainForm: the frame of the program. It holds the menus and tool bars built from the action
// table, the prompt line, the five-panel status bar and the area in which every open drawing has
// its document window TMDIChild. Every action is found by its name through one registry; an
// action whose command is not built yet exists and stays disabled.
#pragma once

#include "document/DocumentFrame.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;
class TMDIChild;
class TFrameCommandBinding;

// The window bounds of the frame ([Form] of the settings file).
struct TFrameBounds {
    int Left = 0, Top = 0, Width = 800, Height = 600;
    int WindowState = 0; // above 0: maximised
};

class TKsMainForm : public QMainWindow, public TDocumentFrame {
  public:
    // commandLine: the program's arguments (CP932), opened by the first idle pass.
    explicit TKsMainForm(std::vector<std::string> commandLine = {}, QWidget* parent = nullptr);
    ~TKsMainForm() override;

    // --- Actions ---------------------------------------------------------------------------
    QAction* FindAction(std::string_view name) const override;
    // Binds the command of an action. An action with a command takes part in the enabling by
    // document count; one without stays disabled.
    void SetActionHandler(std::string_view name, std::function<void()> handler);
    bool HasHandler(std::string_view name) const;
    QToolBar* ToolBar(std::string_view name) const;
    // Enables the document commands (by their name prefixes) when a document window exists.
    void EnableActions(bool enable);

    // --- State ---------------------------------------------------------------------------------
    std::vector<std::string> CommandLine;
    bool StartupPending = true;
    bool KeepStartDrawing = true;
    int OpenBatchCount = 0;
    bool Resizing = false; // the frame is being resized: paints only present
    bool AutoBackupsCleared = false;
    // The command logic: tool state, control states, dispatch, step routing and tool toggles
    // on the actions; its tool state's NowCommandMode is the latest command mode.
    std::unique_ptr<TFrameCommandBinding> Commands;

    // --- Documents -----------------------------------------------------------------------------
    TMDIChild* ActiveDocument() const;
    const std::vector<TMDIChild*>& Documents() const { return documents_; }
    // Opens the drawing at path in a new document window; an empty path is refused (nullptr).
    // Until the file readers are joined here, every path opens a new empty drawing of that name.
    TMDIChild* OpenDocumentFile(const std::string& path);
    // A new empty drawing "NONAME" + (open documents + 1).
    TMDIChild* FileNew1Execute();
    // The first idle pass: the command-line drawings, or "NONAME1" when none was taken.
    void FirstIdle();
    // A path handed over by a later start, and its request to come to the front.
    void ReceivePath(const std::string& path);
    void RaiseFrame();
    // Dropped files: every drawing file among them opens.
    void OpenDroppedFiles(const std::vector<std::string>& paths);

    // --- Window commands -----------------------------------------------------------------------
    void WindowTileHorizontal1Execute();
    void WindowTileVertical1Execute();
    void WindowCascade1Execute();
    void Help1ActionExecute();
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
    void SetLineSample(TColor back, TColor line, int lineType) override;
    int LastCommandMode() const override;
    bool FrameResizing() const override { return Resizing; }
    std::string AltDrawingExt() const override { return ".ABL"; }
    bool SaveActiveDrawing(const std::string& path, bool userSave) override;
    void SaveDocument(TMDIChild& document) override;
    void SaveDocumentAs(TMDIChild& document) override;
    void SetCurrentHistoryFile(const std::string& path) override;
    void DocumentClosing(TMDIChild& document) override;

    QMdiArea* MDIClient = nullptr;
    QLabel* MessageLabel = nullptr;
    QLabel* NowCommandText = nullptr;
    QLabel* LineStyleButton = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildActions();
    void BuildBars();
    void BuildStatusBar();
    void BindFrameCommands();
    void SubWindowActivated(QMdiSubWindow* window);
    void UpdateTitle();
    void PaintLineSample();

    std::map<std::string, QAction*, std::less<>> actions_;
    std::map<std::string, std::function<void()>, std::less<>> handlers_;
    std::map<std::string, QToolBar*, std::less<>> toolBars_;
    std::array<QLabel*, 5> statusPanels_{};
    std::vector<TMDIChild*> documents_;
    TMDIChild* activeDocument_ = nullptr;
    TFrameBounds bounds_;
    bool firstIdleDone_ = false;
    QMetaObject::Connection focusConnection_;
    TColor sampleBack_ = 0xFFFFFF, sampleLine_ = 0;
    int sampleLineType_ = 1;
};

// The frame while it exists.
extern TKsMainForm* KsMainForm;
// The active document window of the frame, or null.
TMDIChild* ActiveDocument();
