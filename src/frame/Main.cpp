// The frame: its actions, bars and status bar from the tables, the document windows, the first
// idle pass, the enabling by document count, dropped and handed-over files, help and window
// arrangement.
#include "frame/Main.h"
#include "dialogs/AboutBox.h"
#include "dialogs/BmpBrush.h"
#include "dialogs/WindowUtilities.h"
#include "dialogs/controls/FloatLabel.h"
#include "document/AutosaveRescue.h"
#include "document/ChildWin.h"
#include "frame/ActionTable.h"
#include "frame/CommandBinding.h"
#include "frame/FileHistory.h"
#include "frame/HoverAfterMenu.h"
#include "frame/StartPaths.h"
#include "frame/StatusPanel.h"
#include "platform/EscPoller.h"
#include "platform/FileSystem.h"
#include "platform/Help.h"
#include "platform/IniFile.h"
#include "platform/Launcher.h"
#include "platform/PathForm.h"
#include "platform/Printer.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacingFile.h"
#include "platform/UserQuestions.h"
#include "print/FilePrint.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

TKsMainForm* KsMainForm = nullptr;

TMDIChild* ActiveDocument() {
    return KsMainForm ? KsMainForm->ActiveDocument() : nullptr;
}

namespace {

constexpr char kFrameTitle[] = "Korvel Shaper";
// Panel 0 takes the room the others leave; each other panel is hidden while it has no text.
constexpr int kStatusPanelWidths[5] = {360, 300, 50, 50, 35};
// The longest texts of the panels of a fixed width: the zoom factor and the paint time.
const QString kStatusPanelSamples[5] = {"", "", "×0.0001234", "99999 ms...", ""};
// The comments are as wide as they need, up to their panel's width; the others always have their
// width, so that they stand still as their texts change.
constexpr bool kStatusPanelFitsText[5] = {false, true, false, false, false};
// How often a waiting hand-over looks again whether the modal box before it has closed.
constexpr int kHandOverRetryMs = 100;

// The name prefixes of the actions that need a document.
constexpr std::string_view kDocumentActionPrefixes[] = {
    "Show",       "Process", "FileSave", "FileAllC", "FilePrintA", "FileAllPri",
    "FileProper", "Tool",    "Add",      "Set",      "Get",        "Edit",
    "ENT",        "Cal",     "ESC",      "N119",     "BMP1",
};

bool NeedsDocument(std::string_view name) {
    return std::any_of(std::begin(kDocumentActionPrefixes), std::end(kDocumentActionPrefixes),
                       [name](std::string_view prefix) { return name.starts_with(prefix); });
}

const TActionRow* RowOf(std::string_view name) {
    for (const TActionRow& row : FrameActionRows())
        if (name == row.Name) return &row;
    return nullptr;
}

// The path spelled as on disk; one that does not exist (yet) stays as given and opens as a new
// drawing of that name, as on the command line.
std::string OpenablePath(const std::string& path) {
    std::string expanded = ExpandLongPath(path);
    return expanded.empty() ? path : expanded;
}

TMDIChild* ChildOf(QMdiSubWindow* window) {
    return window ? dynamic_cast<TMDIChild*>(window->widget()) : nullptr;
}

} // namespace

TKsMainForm::TKsMainForm(std::vector<std::string> commandLine, QWidget* parent)
    : QMainWindow(parent), CommandLine(std::move(commandLine)) {
    setObjectName("KsMainForm");
    KsMainForm = this;
    SetDocumentFrame(this);
    setWindowTitle(kFrameTitle);

    bounds_ = ReadBounds();
    // Left and Top are the window's outer corner, its title bar included; the size is the
    // inside's, as closeEvent stores them.
    move(bounds_.Left, bounds_.Top);
    resize(std::max(bounds_.Width, 100), std::max(bounds_.Height, 100));

    MDIClient = new QMdiArea(this);
    MDIClient->setObjectName("MDIClient");
    MDIClient->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MDIClient->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MDIClient);
    QObject::connect(MDIClient, &QMdiArea::subWindowActivated, this,
                     [this](QMdiSubWindow* window) { SubWindowActivated(window); });

    BuildActions();
    BuildBars();
    BuildStatusBar();
    BuildToolControls();
    LoadFromBarPosActionExecute();
    BuildBrush();
    BindFrameCommands();
    Commands = std::make_unique<TFrameCommandBinding>(*this);
    EnableActions(false);

    resizeEnd_ = new QTimer(this);
    resizeEnd_->setSingleShot(true);
    QObject::connect(resizeEnd_, &QTimer::timeout, this, [this] { EndResizing(); });

    setAcceptDrops(true);
    qApp->installEventFilter(this);
    // A menu chosen from leaves the tool button beneath it unlit until the pointer moves.
    new THoverAfterMenu(this);
    focusConnection_ =
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            // A pop-up menu (of the menu bar or of a tool button) is part of the frame: its bars
            // and its pending undo stay usable while it shows.
            if (window && window->type() == Qt::Popup) return;
            if (window == windowHandle())
                ApplicationActivate();
            else
                ApplicationDeactivate();
        });
    QTimer::singleShot(0, this, [this] { FirstIdle(); });
}

TKsMainForm::~TKsMainForm() {
    // Once the frame begins to go nothing reaches it. The globals stop naming it, no input,
    // signal or timer comes to it, and what could still call it (the document windows, the
    // dialogs it holds) goes now, while the whole frame stands: left to Qt, they would go in the
    // base class's destructor, after this part of the frame and its members had gone.
    if (KsMainForm == this) KsMainForm = nullptr;
    if (DocumentFrame() == this) SetDocumentFrame(nullptr);
    qApp->removeEventFilter(this);
    QObject::disconnect(focusConnection_);
    QObject::disconnect(qApp, nullptr, this, nullptr);
    for (QObject* part : findChildren<QObject*>())
        QObject::disconnect(part, nullptr, this, nullptr);
    resizeEnd_->stop();
    handedOver_.clear();
    // A document window goes with its canvas, whose band threads end with it. Those the exit
    // closed are still here, waiting for the event loop to delete them.
    for (QMdiSubWindow* window : MDIClient->findChildren<QMdiSubWindow*>())
        delete window;
    documents_.clear();
    activeDocument_ = nullptr;
    // The dialogs, the brush dialog before the choice it shows.
    delete BmpBrushDlg;
    BmpBrushDlg = nullptr;
    for (QDialog* dialog : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        delete dialog;
    if (&BmpBrushChoice() == BrushChoice.get()) SetBmpBrushChoice(nullptr);
    if (PrintServices().Printer == Printer.get()) PrintServices() = {};
}

// --- Actions ---------------------------------------------------------------------------------

void TKsMainForm::BuildActions() {
    for (const TActionRow& row : FrameActionRows()) {
        auto* action = new QAction(QString::fromUtf8(row.Caption), this);
        action->setObjectName(row.Name);
        if (row.Shortcut[0]) action->setShortcut(QKeySequence(QString::fromLatin1(row.Shortcut)));
        action->setCheckable(row.Flags & afCheckable);
        action->setEnabled(false);
        const std::string name = row.Name;
        // Every action's command, by its button, menu item or shortcut, comes here.
        QObject::connect(action, &QAction::triggered, this, [this, name] {
            if (auto it = handlers_.find(name); it != handlers_.end() && it->second) it->second();
        });
        actions_.emplace(name, action);
        addAction(action); // shortcuts work without a visible menu item
    }
}

void TKsMainForm::BuildBars() {
    std::map<std::string, QMenu*, std::less<>> menus;
    for (const TMenuRow& row : FrameMenuRows()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(row.Caption));
        menu->setObjectName(row.Name);
        menus.emplace(row.Name, menu);
    }
    QMenu* windowMenu = menus.at("Window1");
    QObject::connect(windowMenu, &QMenu::aboutToShow, this,
                     [this, windowMenu] { ListDocumentWindows(*windowMenu); });
    for (const TToolBarRow& row : FrameToolBarRows()) {
        auto* bar = new QToolBar(QString::fromUtf8(row.Caption), this);
        bar->setObjectName(row.Name);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        const Qt::ToolBarArea area = row.Place == TToolBarPlace::Left    ? Qt::LeftToolBarArea
                                     : row.Place == TToolBarPlace::Right ? Qt::RightToolBarArea
                                                                         : Qt::TopToolBarArea;
        if (row.Place != TToolBarPlace::Top) bar->setOrientation(Qt::Vertical);
        addToolBar(area, bar);
        toolBars_.emplace(row.Name, bar);
    }
    for (const TActionRow& row : FrameActionRows()) {
        QAction* action = actions_.at(row.Name);
        if (auto menu = menus.find(std::string_view(row.Menu)); menu != menus.end()) {
            if ((row.Flags & afSeparatorBefore) && !menu->second->isEmpty())
                menu->second->addSeparator();
            menu->second->addAction(action);
        }
        if (auto bar = toolBars_.find(std::string_view(row.ToolBar)); bar != toolBars_.end())
            bar->second->addAction(action);
    }

    // The line sample sits with the line-style tools.
    LineStyleButton = new TFloatLabel(this);
    LineStyleButton->setObjectName("LineStyleButton");
    LineStyleButton->setFixedSize(48, 20);
    toolBars_.at("ToolBar11")->insertWidget(FindAction(Control::ESCAction), LineStyleButton);
    PaintLineSample();

    // The command panel: the running command's caption and the prompt line, on a row of its own.
    addToolBarBreak(Qt::TopToolBarArea);
    auto* commandPanel = new QToolBar("CommandPanel", this);
    commandPanel->setObjectName("CommandPanel");
    // Prompts name the mouse buttons and keys in angle brackets ("<DL>", "<L>"): they are plain
    // text, never markup, which would set "<DL>" as a list on a line of its own and make the
    // panel, and every bar and drawing below it, move. A prompt too long for the line is cut
    // there instead of widening the frame.
    NowCommandText = new QLabel(commandPanel);
    NowCommandText->setObjectName("NowCommandText");
    NowCommandText->setTextFormat(Qt::PlainText);
    NowCommandText->setMinimumWidth(100);
    MessageLabel = new QLabel(commandPanel);
    MessageLabel->setObjectName("MessageLabel");
    MessageLabel->setTextFormat(Qt::PlainText);
    MessageLabel->setMinimumWidth(1);
    MessageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    commandPanel->addWidget(NowCommandText);
    commandPanel->addWidget(MessageLabel);
    addToolBar(Qt::TopToolBarArea, commandPanel);
    toolBars_.emplace("CommandPanel", commandPanel);
}

void TKsMainForm::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    for (size_t i = 0; i < statusPanels_.size(); ++i) {
        auto* panel = new TStatusPanel(bar);
        panel->setObjectName(QString("StatusPanel%1").arg(i));
        if (i == 0) {
            bar->addWidget(panel, 1);
        } else {
            const int longest =
                std::max(kStatusPanelWidths[i], panel->WidthFor(kStatusPanelSamples[i]));
            panel->FollowText(kStatusPanelFitsText[i] ? 0 : longest, longest);
            bar->addWidget(panel);
        }
        statusPanels_[i] = panel;
    }
}

void TKsMainForm::BindFrameCommands() {
    BindFileCommands();
    BindViewCommands();
    BindSettingsCommands();
    BindMacroCommands();
    BindDocumentTools();
    SetActionHandler("FileExit1", [this] { close(); });
    SetActionHandler("WindowTileHorizontal1", [this] { WindowTileHorizontal1Execute(); });
    SetActionHandler("WindowTileVertical1", [this] { WindowTileVertical1Execute(); });
    SetActionHandler("WindowCascade1", [this] { WindowCascade1Execute(); });
    SetActionHandler("Help1Action", [this] { Help1ActionExecute(); });
    SetActionHandler("HelpAbout1", [this] { HelpAbout1Execute(); });
    SetActionHandler("CalcMenu", [this] { CalcMenuClick(); });
    // Grid points: the check is read by every redraw.
    SetActionHandler("GetPointAction4", [this] {
        if (TMDIChild* document = ActiveDocument()) document->RedrawAll();
    });
    for (TControlName name :
         {Control::FileNew1, Control::FileOpen1, Control::FileOpenAction, Control::FileExit1,
          Control::Help1Action, Control::HelpAbout1, Control::CalcMenu,
          Control::WindowTileHorizontal1, Control::WindowTileVertical1, Control::WindowCascade1,
          Control::FileClose1})
        FindAction(name)->setEnabled(true);
}

QAction* TKsMainForm::ActionNamed(std::string_view name) const {
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void TKsMainForm::SetActionHandler(std::string_view name, std::function<void()> handler) {
    if (!ActionNamed(name)) return;
    handlers_[std::string(name)] = std::move(handler);
}

bool TKsMainForm::HasHandler(std::string_view name) const {
    const auto it = handlers_.find(name);
    return it != handlers_.end() && it->second;
}

QToolBar* TKsMainForm::ToolBar(std::string_view name) const {
    const auto it = toolBars_.find(name);
    return it == toolBars_.end() ? nullptr : it->second;
}

void TKsMainForm::EnableActions(bool enable) {
    if (OpenBatchCount != 0) return;
    for (const auto& [name, action] : actions_) {
        const TActionRow* row = RowOf(name);
        if (!row || (row->Flags & afStandard) || !NeedsDocument(name)) continue;
        action->setEnabled(enable && HasHandler(name));
    }
    NowCommandText->setEnabled(enable);
    LineStyleButton->setEnabled(enable);
    if (Commands) Commands->ResetRangeFilter();
    // The command logic's own enabling (parameter actions of the running command) goes over it.
    if (enable && Commands) Commands->ShowState();
}

int TKsMainForm::LastCommandMode() const {
    return Commands ? Commands->Tools.NowCommandMode : 0;
}

// --- Documents ---------------------------------------------------------------------------------

TMDIChild* TKsMainForm::ActiveDocument() const {
    return activeDocument_;
}

void TKsMainForm::FirstIdle() {
    if (firstIdleDone_) return;
    firstIdleDone_ = true;
    // Autosaves and settings that a killed run was writing leave their temporaries here.
    RemoveStaleTemporaries(ProgramFolder());
    // Only the first start builds a frame (a later one hands its paths over and ends), so the
    // autosaves found here belong to no running program: they move where no autosave of this
    // run writes before this run has a document that could autosave.
    const TAutosaveRescue rescue = RescueAutosaves(ProgramFolder());
    if (StartupPending) {
        LoadFrameSettings();
        DisableUndo();
        const std::vector<std::string> paths = CommandLinePaths(CommandLine);
        // The frame shows painted while its first drawings are read, not as a black hole.
        if (!paths.empty()) PaintNow(*this);
        for (const std::string& path : paths) {
            // A file that cannot be read leaves room for the start-up drawing.
            if (OpenDocumentFile(path)) StartupPending = false;
        }
        EnableActions(!documents_.empty());
        if (documents_.empty() && StartupPending) {
            StartupPending = false;
            Files.KeepStartDrawing = false;
            FileNew1Execute();
            EnableActions(!documents_.empty());
        }
    }
    // Over the frame with its drawings.
    TellAutosaveRescue(rescue);
}

void TKsMainForm::ReceivePath(const std::string& path) {
    // A later start hands over drawing paths only; one cut for its length lost its ending, and
    // opening it tells the user it was not opened.
    if (IsDrawingFileName(path) || PathTooLong(path)) {
        handedOver_.push_back(path);
        QTimer::singleShot(0, this, [this] { OpenHandedOver(); });
    }
    if (isMinimized()) showNormal();
}

void TKsMainForm::OpenHandedOver() {
    if (handingOver_ || handedOver_.empty()) return;
    // A box or dialog is open (perhaps one the last hand-over raised), a file is being read or
    // written, or input is held (a loop that polls Esc walks a drawing, a macro runs): try again
    // once it has ended.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || BusyDepth > 0 ||
        HoldingInput()) {
        QTimer::singleShot(kHandOverRetryMs, this, [this] { OpenHandedOver(); });
        return;
    }
    const std::string path = std::move(handedOver_.front());
    handedOver_.pop_front();
    handingOver_ = true;
    OpenDocumentFile(OpenablePath(path));
    handingOver_ = false;
    EnableActions(!documents_.empty());
    if (!handedOver_.empty()) QTimer::singleShot(0, this, [this] { OpenHandedOver(); });
}

void TKsMainForm::RaiseFrame() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void TKsMainForm::OpenDroppedFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        if (IsDrawingFileName(path)) OpenDocumentFile(OpenablePath(path));
    EnableActions(!documents_.empty());
}

void TKsMainForm::SubWindowActivated(QMdiSubWindow* window) {
    TMDIChild* document = ChildOf(window);
    // The area reports no window when the frame itself loses the focus: the document stays.
    if (!document || document == activeDocument_) return;
    if (activeDocument_) activeDocument_->FormDeactivate();
    activeDocument_ = document;
    document->FormActivate();
    UpdateTitle();
}

void TKsMainForm::DocumentClosing(TMDIChild& document) {
    RemoveOwnAutosave(document);
    documents_.erase(std::remove(documents_.begin(), documents_.end(), &document),
                     documents_.end());
    if (activeDocument_ == &document) activeDocument_ = nullptr;
    setFocus();
    EnableActions(!documents_.empty());
    // The next window becomes active once the closing one is gone; after the last, whichever
    // way it closed, the frame shows what it shows without drawings.
    QTimer::singleShot(0, this, [this] {
        if (!activeDocument_ && !documents_.empty())
            SubWindowActivated(MDIClient->currentSubWindow());
        ShowNoDocumentTexts();
        UpdateTitle();
    });
}

void TKsMainForm::UpdateTitle() {
    // As a maximised document's caption joined the frame's, the frame's title names the active
    // drawing.
    const QString title = activeDocument_
                              ? QString("%1 - [%2]").arg(kFrameTitle, activeDocument_->Caption())
                              : QString(kFrameTitle);
    setWindowTitle(title);
}

// --- Window commands ---------------------------------------------------------------------------

void TKsMainForm::WindowTileHorizontal1Execute() {
    // One window above the other, each the full width.
    QList<QMdiSubWindow*> windows = MDIClient->subWindowList();
    windows.removeIf([](QMdiSubWindow* w) { return !w->isVisible() || w->isMinimized(); });
    if (windows.isEmpty()) return;
    const QSize area = MDIClient->viewport()->size();
    const int height = std::max(area.height() / int(windows.size()), 1);
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(0, i * height, area.width(), height);
    }
}

void TKsMainForm::WindowTileVertical1Execute() {
    // Side by side, each the full height.
    QList<QMdiSubWindow*> windows = MDIClient->subWindowList();
    windows.removeIf([](QMdiSubWindow* w) { return !w->isVisible() || w->isMinimized(); });
    if (windows.isEmpty()) return;
    const QSize area = MDIClient->viewport()->size();
    const int width = std::max(area.width() / int(windows.size()), 1);
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(i * width, 0, width, area.height());
    }
}

void TKsMainForm::WindowCascade1Execute() {
    // Each window a title bar's height below and right of the one before, every window of one
    // usable size (three quarters of the area at least); the steps start over at the top left
    // when the next would leave the area.
    QList<QMdiSubWindow*> windows = MDIClient->subWindowList();
    windows.removeIf([](QMdiSubWindow* w) { return !w->isVisible() || w->isMinimized(); });
    if (windows.isEmpty()) return;
    // The active window ends on top, in the last place.
    if (QMdiSubWindow* active = MDIClient->activeSubWindow(); windows.removeOne(active))
        windows.append(active);
    for (QMdiSubWindow* window : windows)
        window->showNormal();
    const QSize area = MDIClient->viewport()->size();
    const int step = std::max(windows.front()->height() - windows.front()->widget()->height(), 8);
    const int count = int(windows.size());
    const QSize size(std::max(area.width() - (count - 1) * step, area.width() * 3 / 4),
                     std::max(area.height() - (count - 1) * step, area.height() * 3 / 4));
    const int room =
        std::max(std::min(area.width() - size.width(), area.height() - size.height()), 0) / step +
        1;
    for (int i = 0; i < count; ++i) {
        const int offset = (i % room) * step;
        windows[i]->setGeometry(offset, offset, size.width(), size.height());
        windows[i]->raise();
    }
}

void TKsMainForm::ListDocumentWindows(QMenu& menu) {
    // As an MDI frame's window menu: below the menu's own items, the open drawings in the order
    // they opened, numbered, the active one checked. The list is made again whenever the menu
    // opens, so it names the windows and captions of that moment.
    for (QAction* item : windowItems_)
        delete item;
    windowItems_.clear();
    if (documents_.empty()) return;
    windowItems_.push_back(menu.addSeparator());
    for (size_t i = 0; i < documents_.size(); ++i) {
        TMDIChild* document = documents_[i];
        const QString number = i < 9 ? QString("&%1").arg(i + 1) : QString::number(i + 1);
        QString caption = document->Caption();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&")); // no accelerator of its own
        QAction* item = menu.addAction(number + ' ' + caption);
        item->setCheckable(true);
        item->setChecked(document == activeDocument_);
        QObject::connect(item, &QAction::triggered, this,
                         [this, document] { ActivateDocumentWindow(document); });
        windowItems_.push_back(item);
    }
}

void TKsMainForm::ActivateDocumentWindow(TMDIChild* document) {
    // The window may have closed since the menu listed it.
    if (std::find(documents_.begin(), documents_.end(), document) == documents_.end()) return;
    auto* window = qobject_cast<QMdiSubWindow*>(document->parentWidget());
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    MDIClient->setActiveSubWindow(window);
}

void TKsMainForm::Help1ActionExecute() {
    if (!OpenHelpContents("Korvshap"))
        UserQuestions().ShowMessage("エラー", "ヘルプファイルが見付かりません。",
                                    TMessageKind::Error);
}

void TKsMainForm::HelpAbout1Execute() {
    TAboutBox box(this);
    box.ShowModal();
}

void TKsMainForm::CalcMenuClick() {
    StartCalculator();
}

void TKsMainForm::ApplicationActivate() {
    for (const char* name : {"CommandToolBar1", "CommandToolBar2", "SubCommandToolBar", "ToolBar0",
                             "ToolBar11", "ToolBar1", "CommandPanel"})
        if (QToolBar* bar = ToolBar(name)) bar->setEnabled(true);
    // Disabled, the bars' buttons let go of their pressed look (the running command's among them).
    if (Commands) Commands->ShowPressedButtons();
}

void TKsMainForm::ApplicationDeactivate() {
    // A pending undo is dropped whenever another window becomes active.
    DisableUndo();
    for (const char* name : {"CommandToolBar1", "CommandToolBar2", "SubCommandToolBar", "ToolBar0",
                             "ToolBar11", "ToolBar1", "CommandPanel"})
        if (QToolBar* bar = ToolBar(name)) bar->setEnabled(false);
}

// --- Resizing ----------------------------------------------------------------------------------

bool TKsMainForm::ResizedByUser(QObject* watched, const QEvent& event) const {
    // The window system's own resizes of the frame (a drag of its edge, the maximise button)
    // come as spontaneous events; the program's own (the screen halves) do not.
    if (watched == this) return event.spontaneous() && isVisible();
    return pressedSubWindow_ && watched == pressedSubWindow_.data();
}

void TKsMainForm::BeginResizing() {
    Resizing = true;
    // A window manager sends the steps of a drag as they come, and nothing at its end.
    resizeEnd_->start(ResizeQuietMs);
}

void TKsMainForm::EndResizing() {
    resizeEnd_->stop();
    if (!Resizing) return;
    Resizing = false;
    // Each window resized meanwhile rebuilds its picture once, at its final size.
    for (TMDIChild* document : documents_)
        if (document->RedrawPending) document->InvalidateCanvas();
}

void TKsMainForm::ScheduleFitTopBars() {
    // After the layout has placed the bars at the new size, once for any number of requests.
    if (fitTopBarsScheduled_) return;
    fitTopBarsScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        fitTopBarsScheduled_ = false;
        if (isVisible()) FitTopBars();
    });
}

// --- Bounds --------------------------------------------------------------------------------------

TFrameBounds TKsMainForm::ReadBounds() {
    const TIniFile ini(SettingsFilePath());
    TFrameBounds bounds;
    bounds.Left = ini.ReadInteger("Form", "Left", bounds.Left);
    bounds.Top = ini.ReadInteger("Form", "Top", bounds.Top);
    bounds.Width = ini.ReadInteger("Form", "Width", bounds.Width);
    bounds.Height = ini.ReadInteger("Form", "Height", bounds.Height);
    bounds.WindowState = ini.ReadInteger("Form", "WindowState", bounds.WindowState);
    if (bounds.WindowState > 0) {
        // Maximised over the work area, less one pixel each way.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
        bounds.Left = 1;
        bounds.Top = 1;
        bounds.Width = work.right() - 1;
        bounds.Height = work.bottom() - 1;
    }
    return bounds;
}

// --- The document windows' side --------------------------------------------------------------

void TKsMainForm::SetPrompt(const QString& text) {
    MessageLabel->setText(text);
    // Every step shows its prompt: the step buttons follow the step.
    if (Commands) Commands->ShowStepButtons();
}

QString TKsMainForm::Prompt() const {
    return MessageLabel->text();
}

void TKsMainForm::DisableUndo() {
    // The control state too, which every later ShowState copies onto the actions: set on the
    // action alone, the undo would come back with the next command's state.
    if (Commands) {
        Commands->Controls.SetEnabled(Control::UndoAction, false);
        Commands->Controls.SetCaption(Control::UndoAction, QStringLiteral("元に戻る(&U)"));
    }
    TDocumentFrame::DisableUndo();
}

void TKsMainForm::SetStatusText(int panel, const QString& text) {
    if (panel < 0 || panel >= int(statusPanels_.size())) return;
    statusPanels_[size_t(panel)]->SetWholeText(text);
}

QWidget* TKsMainForm::StatusBarWidget() const {
    return statusBar();
}

QString TKsMainForm::StatusText(int panel) const {
    if (panel < 0 || panel >= int(statusPanels_.size())) return {};
    return statusPanels_[size_t(panel)]->WholeText();
}

void TKsMainForm::SetLineSample(TColor back, TColor line, int lineType) {
    if (back == sampleBack_ && line == sampleLine_ && lineType == sampleLineType_) return;
    sampleBack_ = back;
    sampleLine_ = line;
    sampleLineType_ = lineType;
    PaintLineSample();
}

void TKsMainForm::PaintLineSample() {
    LineStyleButton->SetBackColor(sampleBack_);
    LineStyleButton->SetLineColor(sampleLine_);
    LineStyleButton->SetLineStyle(sampleLineType_);
}

// --- Events --------------------------------------------------------------------------------------

void TKsMainForm::closeEvent(QCloseEvent* event) {
    // A read, a write or a macro run under way works on the drawings: the frame stays open.
    if (BusyDepth > 0) return event->ignore();
    // A drawing's redraw under way (its Esc poll lets the close through) ends first; the exit,
    // with its questions, starts once it has.
    for (TMDIChild* document : documents_)
        if (document->Drawing()) {
            document->AfterRedraw(exitWaiting_, [this] { close(); });
            return event->ignore();
        }
    // From here the program quits unless a drawing keeps it: a later start meanwhile waits for it
    // to end, instead of handing its drawings to a program on its way out.
    if (OnQuitting) OnQuitting(true);
    quitting_ = true;
    const bool closed = CloseDocumentsToQuit();
    quitting_ = false;
    if (!closed) {
        if (OnQuitting) OnQuitting(false);
        return event->ignore();
    }
    TIniFile ini(SettingsFilePath());
    // The outer corner (as move places it) and the inside's size (as resize sets it) of the
    // window as it is when neither maximised nor minimised; the border is the same either way.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    const QPoint border = geometry().topLeft() - pos();
    ini.WriteInteger("Form", "Left", normal.left() - border.x());
    ini.WriteInteger("Form", "Top", normal.top() - border.y());
    ini.WriteInteger("Form", "Width", normal.width());
    ini.WriteInteger("Form", "Height", normal.height());
    ini.WriteInteger("Form", "WindowState", isMaximized() ? 2 : isMinimized() ? 1 : 0);
    SaveFrameSettings();
    SaveToBarPosActionExecute();
    event->accept();
}

bool TKsMainForm::CloseDocumentsToQuit() {
    // Every document window asks about its own drawing first, in turn; the first that stays
    // (Cancel, a save not written, a print running) ends the exit with every window still open.
    const std::vector<TMDIChild*> open = documents_;
    for (TMDIChild* document : open)
        if (!document->FormCloseQuery()) return false;
    for (TMDIChild* document : open)
        document->CloseAgreed(true);
    MDIClient->closeAllSubWindows();
    if (MDIClient->subWindowList().isEmpty()) return true;
    for (TMDIChild* document : documents_)
        document->CloseAgreed(false);
    return false;
}

void TKsMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

namespace {

// The local file a dropped URL names, by the bytes of its name: a name that is no UTF-8 stays
// percent-encoded in the URL, which toLocalFile() would decode with its bytes lost.
std::string DroppedPath(const QUrl& url) {
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return PathFromSystemBytes(std::string_view(bytes.constData(), size_t(bytes.size())));
}

} // namespace

void TKsMainForm::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(DroppedPath(url));
    RunOutsideEscLoops(this, [this, paths] { OpenDroppedFiles(paths); });
    event->acceptProposedAction();
}

bool TKsMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (EscClosesPopup(event)) return true;
    // While the quit asks about a drawing the frame is closing already, and Qt lets a close request
    // of the window system (the close box again, the desktop session ending) through to it past
    // the question: the frame would count as closed unasked and the program end, the drawing
    // lost. The user's answers decide the quit.
    if (event->type() == QEvent::Close && quitting_ && watched == windowHandle()) {
        event->ignore();
        return true;
    }
    // A press on a document window's own border starts a drag of its edge; the release ends it,
    // and the resize with it.
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* window = qobject_cast<QMdiSubWindow*>(watched);
            window && window->mdiArea() == MDIClient)
            pressedSubWindow_ = window;
    } else if (event->type() == QEvent::MouseButtonRelease && pressedSubWindow_) {
        pressedSubWindow_ = nullptr;
        EndResizing();
    } else if (event->type() == QEvent::Resize && ResizedByUser(watched, *event)) {
        BeginResizing();
    }
    // The rows of the top bars follow the frame's width at once, so that the drawings have
    // their size before anything is drawn; and the bars' own widths (their captions change with
    // the running command) once the bar has been laid out again.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && watched == this) {
        if (isVisible()) FitTopBars();
    } else if (event->type() == QEvent::LayoutRequest && watched->parent() == this &&
               qobject_cast<QToolBar*>(watched)) {
        ScheduleFitTopBars();
    }
    // The wheel over the active drawing zooms it by one step of the zoom actions, and only while
    // they are enabled (not while a step runs). The event stops here: the drawing's own wheel
    // handler would zoom a second time.
    if (event->type() == QEvent::Wheel && activeDocument_ &&
        watched == activeDocument_->Surface()) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        QAction* zoom =
            FindAction(delta < 0 ? Control::ShowZoomOutAction : Control::ShowZoomInAction);
        if (delta != 0 && zoom->isEnabled()) ShowMoveActionExecute(delta < 0 ? 6 : 5);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == LineStyleButton &&
        LineStyleButton->isEnabled()) {
        LineStyleButtonMouseUp(static_cast<QMouseEvent*>(event)->button());
        return true;
    }
    // The band covers the status bar's panels: no status tips there meanwhile.
    if (event->type() == QEvent::StatusTip && watched == this && MDIBand) return true;
    // F1 anywhere opens the help; the key then goes on as usual. Window objects see each key
    // once, before it travels through the widgets.
    if (event->type() == QEvent::KeyPress && watched->isWindowType() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
        Help1ActionExecute();
    return QMainWindow::eventFilter(watched, event);
}
