// The document window: its widgets, settings, activation, autosave, close question, comments,
// the JW_CAD save dialogue, and the painting of canvas, overlay and rulers.
#include "document/ChildWin.h"
#include "document/AutosaveRescue.h"
#include "document/DocumentFrame.h"
#include "document/Mode.h"
#include "document/PageScroller.h"
#include "document/Rulers.h"
#include "document/ViewControls.h"
#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "engine/LineStyleState.h"
#include "engine/PrintSettings.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"
#include "platform/EscPoller.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/PathForm.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <initializer_list>

TMDIChild::TCommandsFactory TMDIChild::CommandsFactory;
TMDIChild::TLayerBarFactory TMDIChild::LayerBarFactory;
TMDIChild::TClock TMDIChild::AutosaveClock = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
};

namespace {

constexpr int kRulerThickness = 20;
constexpr int kBandHeight = 22;
constexpr int kBandButtonWidth = 3;
// The band in the status bar: at (2, 2), short of the bar's size grip at its right end.
constexpr int kStatusBarGripWidth = 18;
constexpr int kStartCommand = 16; // the line command
constexpr int kMarkerColor = 15;
constexpr float kPaperMargin = 3.0f;
constexpr size_t kCommentBytes = 32;

// Shift state of a Qt event as the system reads it.
int ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

int ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

TCanvasMouse MouseOf(const QMouseEvent& event) {
    const QPoint p = event.position().toPoint();
    return {ButtonOf(event.button()), ShiftOf(event.modifiers(), event.buttons()), p.x(), p.y()};
}

QColor QColorOf(TColor c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// A comment field up to its first zero byte.
QString CommentText(const std::array<char, 32>& field) {
    const auto end = std::find(field.begin(), field.end(), '\0');
    return Cp932ToQString(std::string_view(field.data(), size_t(end - field.begin())));
}

QAction* FindFrameAction(TControlName name) {
    TDocumentFrame* frame = DocumentFrame();
    return frame ? frame->FindAction(name) : nullptr;
}

// The overlay drawn over the presented back buffer, by command mode and step.
enum class TOverlay {
    PrintFrame,
    Highlight,
    HighlightSolid,
    StretchEnds,
    CutCopyEnds,
    BufferPreview,
    BufferPreviewAndMarkers,
    Markers,
};
struct TOverlayRow {
    std::initializer_list<int> Modes;
    int FirstStep, LastStep;
    TOverlay Draw;
};
const TOverlayRow kOverlayRows[] = {
    {{cmFilePrint}, 0, 3, TOverlay::PrintFrame},
    {{cmProcessCopy, cmProcessMove, cmProcessChange, cmGetSumText, cmFileSaveZukei, cmProcessP2L,
      cmProcessKill, cmProcessCopy2},
     2,
     3,
     TOverlay::Highlight},
    {{cmProcessDelete, cmProcessDelArea, cmProcessElastic, cmProcessMentori, cmProcessVTrim,
      cmAddText, cmProcessTextEdit, cmAddDoubleLine, cmProcessHachi, cmAddSunpou, cmEditCopyText,
      cmProcessPolyJoin, cmProcessPolyCut},
     1,
     INT_MAX,
     TOverlay::HighlightSolid},
    {{cmProcessSenHenkei}, 2, INT_MAX, TOverlay::HighlightSolid},
    {{cmProcessParame}, 2, INT_MAX, TOverlay::StretchEnds},
    {{cmProcessCutCopy}, 2, INT_MAX, TOverlay::CutCopyEnds},
    {{cmProcessKillArea}, 1, INT_MAX, TOverlay::BufferPreview},
    {{cmAddPolygon2}, 1, 2, TOverlay::BufferPreviewAndMarkers},
    {{cmProcessPolyEdit}, 1, 2, TOverlay::Markers},
    {{cmGetArea, cmGetSumLength}, INT_MIN, INT_MAX, TOverlay::Markers},
};

const TOverlayRow* OverlayRowOf(int mode) {
    for (const TOverlayRow& row : kOverlayRows)
        if (std::find(row.Modes.begin(), row.Modes.end(), mode) != row.Modes.end()) return &row;
    return nullptr;
}

} // namespace

// The canvas control: shows the control surface, scaled by nearest neighbour on dense screens so
// that every system pixel stays one block, and hands its input on as plain values.
class TCanvasSurface : public QWidget {
  public:
    explicit TCanvasSurface(TMDIChild& owner) : QWidget(&owner), owner_(owner) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setMinimumSize(1, 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QImage& image = owner_.SC.ControlSurface.Image();
        painter.drawImage(QRect(0, 0, image.width(), image.height()), image);
        // Outside the surface (before the first resize reaches the canvas) the background.
        const QColor ground = QColorOf(owner_.SC.Palette[0]);
        if (width() > image.width())
            painter.fillRect(image.width(), 0, width() - image.width(), height(), ground);
        if (height() > image.height())
            painter.fillRect(0, image.height(), image.width(), height() - image.height(), ground);
    }
    void resizeEvent(QResizeEvent*) override { owner_.CanvasResized(width(), height()); }
    void mousePressEvent(QMouseEvent* event) override { owner_.SCMouseDown(MouseOf(*event)); }
    void mouseMoveEvent(QMouseEvent* event) override { owner_.SCMouseMove(MouseOf(*event)); }
    void mouseReleaseEvent(QMouseEvent* event) override { owner_.SCMouseUp(MouseOf(*event)); }
    void wheelEvent(QWheelEvent* event) override {
        const QPoint p = event->position().toPoint();
        owner_.SCMouseWheel(
            {event->angleDelta().y(), ShiftOf(event->modifiers(), event->buttons()), p.x(), p.y()});
    }
    void keyPressEvent(QKeyEvent* event) override {
        const bool used =
            owner_.InputConnected() && owner_.Commands &&
            owner_.Commands->KeyDown({event->key(), ShiftOf(event->modifiers(), Qt::NoButton)});
        owner_.PresentControl();
        if (used) return;
        // Enter, of the main keys or the keypad, confirms the step as the frame's Enter does.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            owner_.InputConnected())
            if (QAction* enter = owner_.FrameAction(Control::ENTAction);
                enter && enter->isEnabled()) {
                enter->trigger();
                return;
            }
        event->ignore();
    }

  private:
    TMDIChild& owner_;
};

// A ruler's box: shows the bitmap the overlay painted; it draws nothing of its own.
class TRulerBox : public QWidget {
  public:
    TRulerBox(QWidget* parent, const TBitmap& bitmap) : QWidget(parent), bitmap_(bitmap) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QImage& image = bitmap_.Image();
        painter.drawImage(QRect(0, 0, image.width(), image.height()), image);
    }

  private:
    const TBitmap& bitmap_;
};

TChildSettings ReadChildSettings() {
    const TIniFile ini(SettingsFilePath());
    TChildSettings settings;
    settings.Width = ini.ReadInteger("Child", "Width", settings.Width);
    settings.Height = ini.ReadInteger("Child", "Height", settings.Height);
    settings.WindowState = ini.ReadInteger("Child", "WindowState", settings.WindowState);
    settings.TimerMinutes = ini.ReadInteger("File", "Timer", settings.TimerMinutes);
    return settings;
}

int AutosaveIntervalOfMinutes(int minutes) {
    return minutes * kMillisecondsPerMinute;
}

int AutosaveMinutesOf(int milliseconds) {
    return milliseconds / kMillisecondsPerMinute + (milliseconds % kMillisecondsPerMinute > 0);
}

TMDIChild::TMDIChild(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The window's own starting values come first; the new document then sets what it owns
    // (the text kind 3 and its sizes among them) over them.
    SC.Color = 0;
    SC.LinePattern().Length = 30;
    SC.LinePattern().Dot = 3;
    SC.LinePattern().Space = 2;
    SC.TextStyle().TextNo = 0;
    SC.TextStyle().FontColor = 0;
    SC.TextStyle().FontHeight = 12;
    SC.TextStyle().FontWidth = 12;
    SC.TextStyle().FontShowHeight = 229;
    SC.Real = true;
    SC.View().Grid_dx = 10;
    SC.View().Grid_dy = 10;
    SC.SetArcDetail(1);
    SC.NoSearchShapeColor = 8;
    // The screen never waits for a picture's decode: it shows the empty frame until it arrives.
    SC.DecodePicturesAside = true;
    SC.PicturesArrived = [this] { PictureNews(); };
    SC.PresentCountdown = [this](const TRect& corner) { PresentNow(corner); };
    SC.RenderEnded = [this] { RedrawEnded(); };
    SC.NewDocument();
    SC.View().ResetView();

    Timer1.setInterval(AutosaveIntervalOfMinutes(10));
    autosaveRest_.setSingleShot(true);
    QObject::connect(&Timer1, &QTimer::timeout, this, [this] { CountdownEnded(); });
    QObject::connect(&autosaveRest_, &QTimer::timeout, this, [this] { CountdownEnded(); });
    BuildLayout();

    if (CommandsFactory) Commands = CommandsFactory(*this);
    if (Commands) Commands->StartCommand(kStartCommand);
}

TMDIChild::~TMDIChild() {
    StopAutosave();
    // A band in the frame's status bar goes with its window.
    if (pageScroller_ && !isAncestorOf(pageScroller_)) delete pageScroller_;
}

void TMDIChild::BuildLayout() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    panelTL_ = new QToolButton(this);
    panelTL_->setText("mm");
    panelTL_->setAutoRaise(true);
    panelTL_->setFixedSize(kRulerThickness, kRulerThickness);
    QFont small = panelTL_->font();
    small.setPixelSize(9);
    panelTL_->setFont(small);
    QObject::connect(panelTL_, &QToolButton::clicked, this, [this] { PanelTLClick(); });

    topBox_ = new TRulerBox(this, topRuler_);
    topBox_->setFixedHeight(kRulerThickness);
    leftBox_ = new TRulerBox(this, leftRuler_);
    leftBox_->setFixedWidth(kRulerThickness);
    surface_ = new TCanvasSurface(*this);

    scrollBar1_ = new QScrollBar(Qt::Vertical, this);
    scrollBar1_->setRange(0, 100);
    scrollBar1_->setPageStep(10);
    scrollBar1_->setValue(50);
    scrollBar1_->setToolTip("移動");
    auto* panelTR = new QToolButton(this);
    panelTR->setObjectName("PanelTR");
    panelTR->setText("□");
    panelTR->setToolTip("全体表示");
    panelTR->setAutoRaise(true);
    panelTR->setFixedSize(scrollBar1_->sizeHint().width(), kRulerThickness);
    QObject::connect(panelTR, &QToolButton::clicked, this,
                     [this] { RunViewControl(&TDocumentCommands::ShowWholePaper); });

    // The bottom strip: page button, the group/layer band with the paper size, the horizontal
    // scroll bar.
    auto* bottom = new QWidget(this);
    auto* row = bottomRow_ = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    auto* pageButton = new QToolButton(bottom);
    pageButton->setObjectName("PageChangeButton");
    pageButton->setText("A");
    pageButton->setFixedSize(kBandHeight, kBandHeight);
    // The band sits in its place of the strip, PageScroller1, which gives it arrows at its ends
    // while the window is too narrow for it, or in the frame's status bar.
    pageScroller_ = new TPageScroller(bottom);
    pageScroller_->setObjectName("PageScroller1");
    pageScroller_->setAutoFillBackground(true);
    band_ = new QWidget(pageScroller_);
    band_->setObjectName("Panel2");
    band_->setFixedHeight(kBandHeight);
    // Opaque: in the status bar it covers the panels' texts.
    band_->setAutoFillBackground(true);
    auto* bandRow = new QHBoxLayout(band_);
    bandRow->setContentsMargins(2, 0, 2, 0);
    // MDIBandButton: the narrow button at the band's left end that moves it.
    auto* bandButton = new QToolButton(band_);
    bandButton->setObjectName("MDIBandButton");
    // As high as the band, also in the status bar, where the band is lower.
    bandButton->setFixedWidth(kBandButtonWidth);
    bandButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    bandButton->setToolTip(QStringLiteral("グループ・レイヤ表示の移動（ステータスバーへ／戻す）"));
    QObject::connect(bandButton, &QToolButton::clicked, this, [this] { MDIBandButtonClick(); });
    bandRow->addWidget(bandButton);
    sheetSizeText_ = new QLabel(band_);
    sheetSizeText_->setObjectName("SheetSizeText");
    bandRow->addWidget(sheetSizeText_);
    if (LayerBarFactory)
        if (QWidget* bar = LayerBarFactory(*this, band_)) bandRow->addWidget(bar);
    bandRow->addStretch(1);
    pageScroller_->SetControl(band_);
    scrollBar2_ = new QScrollBar(Qt::Horizontal, bottom);
    scrollBar2_->setRange(0, 100);
    scrollBar2_->setPageStep(10);
    scrollBar2_->setValue(50);
    scrollBar2_->setToolTip("移動");
    row->addWidget(pageButton);
    // The band comes first: the scroll bar takes the room the band leaves, at least its own
    // least width; while the band does not fit beside that, its arrows show.
    row->addWidget(pageScroller_);
    row->addWidget(scrollBar2_, 1);
    row->addWidget(ViewButton(bottom, "SpeedButton1", "＋", "表示拡大|表示を拡大", vsZoomIn));
    row->addWidget(ViewButton(bottom, "SpeedButton2", "－", "表示縮小|表示を縮小", vsZoomOut));
    auto* panelRB = new QToolButton(bottom);
    panelRB->setObjectName("PanelRB");
    panelRB->setText("■");
    panelRB->setAutoRaise(true);
    panelRB->setFixedSize(kBandHeight, kBandHeight);
    QObject::connect(panelRB, &QToolButton::clicked, this,
                     [this] { RunViewControl(&TDocumentCommands::ShowCurrentLayerOnly); });
    row->addWidget(panelRB);
    ConnectScrollBar(scrollBar1_, true);
    ConnectScrollBar(scrollBar2_, false);
    scrollBar1_->setEnabled(false);
    scrollBar2_->setEnabled(false);

    grid->addWidget(panelTL_, 0, 0);
    grid->addWidget(topBox_, 0, 1);
    grid->addWidget(panelTR, 0, 2);
    grid->addWidget(leftBox_, 1, 0);
    grid->addWidget(surface_, 1, 1);
    grid->addWidget(scrollBar1_, 1, 2);
    grid->addWidget(bottom, 2, 0, 1, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    setFocusProxy(surface_);
}

// --- View controls ------------------------------------------------------------------------------

// A zoom button: disabled while its step runs, so a second press cannot queue another one.
QToolButton* TMDIChild::ViewButton(QWidget* parent, const char* name, const QString& text,
                                   const QString& hint, int kind) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint.section('|', 0, 0));
    button->setStatusTip(hint.section('|', 1, 1));
    button->setAutoRaise(true);
    button->setFixedSize(kBandHeight, kBandHeight);
    QObject::connect(button, &QToolButton::clicked, this, [this, button, kind] {
        button->setEnabled(false);
        if (Commands) Commands->StepView(kind, 0);
        PresentIfDrawn();
        button->setEnabled(true);
    });
    return button;
}

// The bar is a step control: each event makes one step and the thumb goes back to the middle.
void TMDIChild::ConnectScrollBar(QScrollBar* bar, bool vertical) {
    bar->setTracking(false);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, this,
                     [this, bar, vertical](int action) {
                         TScrollCode code = TScrollCode::Other;
                         if (action == QAbstractSlider::SliderSingleStepSub)
                             code = TScrollCode::LineBack;
                         if (action == QAbstractSlider::SliderSingleStepAdd)
                             code = TScrollCode::LineForward;
                         if (action == QAbstractSlider::SliderPageStepSub)
                             code = TScrollCode::PageBack;
                         if (action == QAbstractSlider::SliderPageStepAdd)
                             code = TScrollCode::PageForward;
                         if (code == TScrollCode::Other) return;
                         bar->setSliderPosition(kScrollMiddle);
                         ScrollBarStep(vertical, code, kScrollMiddle);
                     });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, this, [this, bar, vertical] {
        const int position = bar->sliderPosition();
        bar->setValue(kScrollMiddle);
        bar->setSliderPosition(kScrollMiddle);
        ScrollBarStep(vertical, TScrollCode::ThumbReleased, position);
    });
}

void TMDIChild::ScrollBarStep(bool vertical, TScrollCode code, int position) {
    if (!Commands) return;
    Commands->ScrollView(vertical, code, position);
    PresentIfDrawn();
}

void TMDIChild::RunViewControl(void (TDocumentCommands::*control)()) {
    if (!Commands) return;
    (Commands.get()->*control)();
    PresentIfDrawn();
}

QWidget* TMDIChild::Surface() const {
    return surface_;
}

void TMDIChild::SetDocumentPath(const std::string& path) {
    Hint = path;
    setWindowTitle(PathToQString(FileNameOf(path)));
    // A window not shown yet (its file being read) leaves the current folder to the drawing on
    // screen: a read that fails must not move it, and the activation after a read moves it.
    TakeDocumentFolder(isVisible());
}

void TMDIChild::TakeDocumentFolder(bool currentFolderToo) {
    const std::string folder = FolderOf(Hint);
    if (folder.empty()) return; // a new drawing keeps the folders it has
    if (currentFolderToo) SetCurrentFolder(folder);
    std::string& documentFolder = SC.DocumentSettings().DocumentFolder;
    if (documentFolder == folder + "/") return;
    documentFolder = folder + "/";
    // The cached textures and the files looked up were found from the former folder.
    SC.SetUseImageList(SC.UseImageList);
}

// --- Settings and form events ----------------------------------------------------------------

TChildSettings TMDIChild::CreateParams() {
    const TChildSettings settings = ReadChildSettings();
    resize(std::max(settings.Width, 1), std::max(settings.Height, 1));
    return settings;
}

void TMDIChild::FormShow() {
    const TIniFile ini(SettingsFilePath());
    for (int i = 0; i < 256; ++i) {
        const std::string key = "PenColor" + std::to_string(i);
        SC.Palette[size_t(i)] =
            TColor(ini.ReadInteger("Pallete", key, int(SC.Palette[size_t(i)]))) & 0xFFFFFF;
    }
    SC.Color = SC.Palette[0];
    if (TDocumentFrame* frame = DocumentFrame())
        frame->SetLineSample(
            SC.Palette[0],
            SC.Palette[size_t(((SC.DocumentSettings().CurrentColor % 230) + 230) % 230)],
            SC.DocumentSettings().CurrentLineType);
    // A timer of no minutes never fires (FormActivate starts only a positive interval).
    const int minutes = std::clamp(ini.ReadInteger("File", "Timer", 10), 0, kMaxAutosaveMinutes);
    Timer1.setInterval(AutosaveIntervalOfMinutes(minutes));
}

void TMDIChild::ShowBackground() {
    QPalette colours = surface_->palette();
    colours.setColor(QPalette::Window, QColorOf(SC.Palette[0]));
    surface_->setPalette(colours);
}

void TMDIChild::FormActivate() {
    ShowBackground();
    // The status panel's message was the other drawing's.
    ShowStatus({});
    TDocumentFrame* frame = DocumentFrame();
    if (frame) frame->DisableUndo();
    if (frame && Commands) Commands->StartCommand(frame->LastCommandMode());
    if (Timer1.interval() > 0)
        StartCountdown(autosaveLeft_ >= 0 ? autosaveLeft_ : Timer1.interval());
    autosaveLeft_ = -1;
    RefreshToolState();
    ExclusiveLayerMode = SC.Layers().ExclusiveMode != 0;
    Layers.RefreshAll(); // the band shows this drawing's groups, layers and mode
    if (QAction* fast = FindFrameAction(Control::FastScreenAction))
        fast->setChecked(SC.UseImageList);
    PlaceBand();
    TakeDocumentFolder(true);
    inputConnected_ = true;
    scrollBar1_->setEnabled(true);
    scrollBar2_->setEnabled(true);
    ShowComments();
    ShowZoomFactor();
}

void TMDIChild::PlaceBand() {
    TDocumentFrame* frame = DocumentFrame();
    QWidget* statusBar = frame ? frame->StatusBarWidget() : nullptr;
    if (!pageScroller_ || !band_) return;
    if (statusBar && frame->LayerBandInStatusBar()) {
        // Over the status bar's panels, which it covers, with its arrows there.
        if (pageScroller_->parentWidget() != statusBar) {
            pageScroller_->setParent(statusBar);
            statusBar->installEventFilter(this);
        }
        FitBandToStatusBar(*statusBar);
        pageScroller_->show();
        pageScroller_->raise();
        return;
    }
    if (BandInStatusBar()) {
        if (pageScroller_->parentWidget()) pageScroller_->parentWidget()->removeEventFilter(this);
        bottomRow_->insertWidget(1, pageScroller_);
    }
    band_->setFixedHeight(kBandHeight);
    pageScroller_->show();
}

void TMDIChild::FitBandToStatusBar(const QWidget& statusBar) {
    const int height = std::max(statusBar.height() - 2, 1);
    band_->setFixedHeight(height);
    pageScroller_->setGeometry(2, 2, std::max(statusBar.width() - kStatusBarGripWidth, 1), height);
}

bool TMDIChild::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && BandInStatusBar() &&
        watched == pageScroller_->parentWidget())
        FitBandToStatusBar(*pageScroller_->parentWidget());
    return QWidget::eventFilter(watched, event);
}

bool TMDIChild::BandInStatusBar() const {
    return pageScroller_ && !isAncestorOf(pageScroller_);
}

void TMDIChild::MDIBandButtonClick() {
    TDocumentFrame* frame = DocumentFrame();
    if (!frame) return;
    frame->SetLayerBandInStatusBar(!frame->LayerBandInStatusBar());
    PlaceBand();
}

void TMDIChild::FormDeactivate() {
    if (BandInStatusBar()) pageScroller_->hide();
    autosaveLeft_ = AutosaveTimeLeft();
    StopAutosave();
    inputConnected_ = false;
    scrollBar1_->setEnabled(false);
    scrollBar2_->setEnabled(false);
}

bool TMDIChild::FormCloseQuery() {
    if (Printing) return false;
    if (!SC.Modified) return true;
    const int answer = UserQuestions().AskYesNoCancel(
        "情報", Caption() + "\nデータは変更されています。保存しますか？",
        TMessageKind::Information);
    if (answer == mrCancel) return false;
    if (answer == mrNo) return true;

    TDocumentFrame* frame = DocumentFrame();
    if (!frame) return false; // nothing here can write the drawing
    frame->SaveOnClose(*this);
    // The window closes only when the drawing was written: a cancelled or failed save keeps it
    // open with its changes.
    if (SC.Modified) return false;
    frame->SetCurrentHistoryFile({});
    return true;
}

void TMDIChild::FormClose() {
    StopAutosave();
    inputConnected_ = false;
    TDocumentFrame* frame = DocumentFrame();
    if (frame) frame->SetStatusText(1, {});
    TIniFile ini(SettingsFilePath());
    const int chosen = frame ? frame->ChosenAutosaveInterval() : -1;
    ini.WriteInteger("File", "Timer", AutosaveMinutesOf(chosen >= 0 ? chosen : Timer1.interval()));
    const QWidget* window = parentWidget() ? parentWidget() : this;
    const int state = window->isMaximized() ? 2 : window->isMinimized() ? 1 : 0;
    ini.WriteInteger("Child", "Width",
                     window->normalGeometry().width() > 0 ? window->normalGeometry().width()
                                                          : window->width());
    ini.WriteInteger("Child", "Height",
                     window->normalGeometry().height() > 0 ? window->normalGeometry().height()
                                                           : window->height());
    ini.WriteInteger("Child", "WindowState", state);
    if (frame) frame->DocumentClosing(*this);
}

void TMDIChild::closeEvent(QCloseEvent* event) {
    if (closing_) return event->accept();
    // The redraw under way works on this window's canvas: the close (and its question) comes
    // once it has ended, through the window the user closed.
    if (Drawing()) {
        QWidget* closed = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        AfterRedraw(closeWaiting_, [closed] { closed->close(); });
        return event->ignore();
    }
    if (!closeAgreed_ && !FormCloseQuery()) return event->ignore();
    closing_ = true;
    FormClose();
    event->accept();
}

std::string TMDIChild::AutoSavePath() const {
    const std::string_view name = FileNameOf(Hint);
    TDocumentFrame* frame = DocumentFrame();
    return frame ? frame->AutosavePathOf(*this, name) : ProgramFolder() + AutosaveFileName(name);
}

void TMDIChild::SetAutoSaveInterval(int milliseconds) {
    Timer1.setInterval(std::max(milliseconds, 0));
    if (TDocumentFrame* frame = DocumentFrame()) frame->NoteAutosaveChoice(Timer1.interval());
    // A changed interval starts afresh, not from the rest of the old one.
    autosaveLeft_ = -1;
    // A timer of interval 0 would fire at every idle moment: 0 means no autosave.
    if (milliseconds <= 0)
        StopAutosave();
    else if (inputConnected_)
        StartCountdown(Timer1.interval());
}

int TMDIChild::AutosaveTimeLeft() const {
    if (!Timer1.isActive() && !autosaveRest_.isActive()) return autosaveLeft_;
    const long long passed = AutosaveClock() - countdownStart_;
    return int(std::clamp<long long>(countdownLength_ - passed, 0, countdownLength_));
}

// A rest shorter than the interval runs once on its own timer; Timer1 then runs whole intervals.
void TMDIChild::StartCountdown(int milliseconds) {
    countdownStart_ = AutosaveClock();
    countdownLength_ = milliseconds;
    if (milliseconds < Timer1.interval()) {
        Timer1.stop();
        autosaveRest_.start(milliseconds);
    } else {
        autosaveRest_.stop();
        Timer1.start();
    }
}

// An autosave that comes while a loop that polls Esc walks a drawing (a redraw, a print) waits
// for the loop's end; one waiting autosave serves any number of ticks, and none is written once
// the timer has stopped meanwhile (the window deactivated or closed, autosave turned off).
void TMDIChild::CountdownEnded() {
    StartCountdown(Timer1.interval());
    if (std::exchange(autosaveWaiting_, true)) return;
    RunOutsideEscLoops(this, [this] {
        autosaveWaiting_ = false;
        if (Timer1.isActive()) Timer1Timer();
    });
}

void TMDIChild::StopAutosave() {
    Timer1.stop();
    autosaveRest_.stop();
}

void TMDIChild::Timer1Timer() {
    if (Commands) Commands->DrawRubberBand();
    TDocumentFrame* frame = DocumentFrame();
    const std::string path = AutoSavePath();
    const bool saved = frame && !path.empty() && frame->SaveActiveDrawing(path, false);
    if (Commands) Commands->DrawRubberBand();
    PresentIfDrawn();
    if (saved) ShowStatus("自動保存しました");
}

// --- Prompt, status, tools -------------------------------------------------------------------

QAction* TMDIChild::FrameAction(TControlName name) const {
    return FindFrameAction(name);
}

void TMDIChild::EnableFrameAction(TControlName name, bool enabled) {
    if (QAction* action = FindFrameAction(name)) action->setEnabled(enabled);
}

void TMDIChild::ShowPrompt(const QString& text) {
    if (TDocumentFrame* frame = DocumentFrame()) frame->SetPrompt(text);
}

void TMDIChild::PrependPrompt(const QString& text) {
    if (TDocumentFrame* frame = DocumentFrame()) frame->SetPrompt(text + frame->Prompt());
}

void TMDIChild::ShowStatus(const QString& text) {
    if (TDocumentFrame* frame = DocumentFrame()) frame->SetStatusText(0, text);
}

void TMDIChild::RefreshToolState() {
    int pen = 0;
    float width = 0, height = 0, spacing = 0;
    SC.GetTextKind(SC.TextStyle().TextNo, pen, width, height, spacing);
    if (QAction* tool = FindFrameAction(Control::ToolTemplateAction)) {
        const QString n = QString::number(SC.TextStyle().TextNo);
        tool->setText("文字-" + n);
        const QString hint = "文字設定 " + QString("文字(TextNo") + n + "-PEN" +
                             QString::number(pen) + "-W" + QString::number(width, 'f', 1) + "-H" +
                             QString::number(height, 'f', 1) + "-D" +
                             QString::number(spacing, 'f', 1) + ")" +
                             "|【道具】文字のサイズ、文字間隔等を設定します。";
        tool->setToolTip(hint.section('|', 0, 0));
        tool->setStatusTip(hint.section('|', 1));
    }
    if (TDocumentFrame* frame = DocumentFrame()) {
        TDocumentSettings& d = SC.DocumentSettings();
        frame->SetLineSample(SC.Palette[0],
                             SC.Palette[size_t(((d.CurrentColor % 230) + 230) % 230)],
                             d.CurrentLineType);
        frame->TakeBrushChoice(d.CurrentBrushColor, d.CurrentBrushStyle);
    }
}

float TMDIChild::GetMoveDistanceX() {
    MoveDistanceX = float(TIniFile(SettingsFilePath()).ReadFloat("App", "MX", 75.0));
    return MoveDistanceX;
}

float TMDIChild::GetMoveDistanceY() {
    MoveDistanceY = float(TIniFile(SettingsFilePath()).ReadFloat("App", "MY", 75.0));
    return MoveDistanceY;
}

void TMDIChild::SetMoveDistanceX(float value) {
    MoveDistanceX = value;
    TIniFile(SettingsFilePath()).WriteFloat("App", "MX", value);
}

void TMDIChild::SetMoveDistanceY(float value) {
    MoveDistanceY = value;
    TIniFile(SettingsFilePath()).WriteFloat("App", "MY", value);
}

// --- Comments --------------------------------------------------------------

void TMDIChild::SetDocumentComment(const std::string& text, int which) {
    if (text.empty() || (which != 1 && which != 2)) return;
    std::array<char, 32>& field =
        which == 1 ? SC.JwHeaderState().Comment1 : SC.JwHeaderState().Comment2;
    const size_t length = Cp932CutLength(text, kCommentBytes);
    field.fill('\0');
    std::copy_n(text.data(), length, field.data());
    SC.Modified = true;
    if (inputConnected_) ShowComments();
}

void TMDIChild::ShowComments() {
    if (TDocumentFrame* frame = DocumentFrame())
        frame->SetStatusText(1, CommentText(SC.JwHeaderState().Comment1) +
                                    CommentText(SC.JwHeaderState().Comment2));
}

// --- Painting ----------------------------------------------------------------------------------

void TMDIChild::SyncGridSwitch() {
    if (QAction* grid = FindFrameAction(Control::GetPointAction4))
        SC.View().Grid = grid->isChecked();
}

void TMDIChild::ShowPaint(int milliseconds) {
    if (TDocumentFrame* frame = DocumentFrame())
        frame->SetStatusText(3, QString::number(milliseconds) + " ms...");
    // Every change of the view (steps, the zoom box, the whole paper) ends in a paint; the
    // panel shows the active drawing's.
    if (inputConnected_) ShowZoomFactor();
}

void TMDIChild::ShowZoomFactor() {
    if (TDocumentFrame* frame = DocumentFrame())
        frame->SetStatusText(2, "×" + QString::number(-SC.View().Fact, 'g', 4));
}

void TMDIChild::SCPaint() {
    // A window that has closed draws nothing more: a paint queued before its close (by the
    // switch that brought it to the front, by the resize its neighbour's close gave it) would
    // run a long redraw on a window that only waits to be deleted.
    if (closing_) return;
    if (Drawing()) return AfterRedraw(paintWaiting_, [this] { InvalidateCanvas(); });
    TakeCanvasSize();
    TDocumentFrame* frame = DocumentFrame();
    if (RedrawPending && !(frame && frame->FrameResizing())) {
        RedrawPending = false;
        RedrawAll();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    SyncGridSwitch();
    if (SC.Redraw(false, true) == -1)
        ShowStatus("描画中断");
    else
        PaintOverlay();
    ShowPaint(int(clock.elapsed()));
    PresentControl();
}

void TMDIChild::RedrawAll() {
    if (closing_) return; // as SCPaint
    if (Drawing()) {
        RedrawPending = true;
        return AfterRedraw(paintWaiting_, [this] { InvalidateCanvas(); });
    }
    TakeCanvasSize();
    QElapsedTimer clock;
    clock.start();
    SyncGridSwitch();
    if (SC.Redraw(true, true) == -1) {
        ShowStatus("描画中断");
        // The view has changed already and clicks follow it: what was drawn of it goes on
        // screen with its rulers, never the previous picture under the new view.
        SC.Redraw(false, true);
        PaintRulers();
    } else {
        PaintOverlay();
    }
    ShowPaint(int(clock.elapsed()));
    PresentControl();
}

void TMDIChild::PaintOverlay() {
    TDrawCanvas& control = SC.ControlCanvas();
    const TColor savedColor = control.Pen.Color;
    const TPenStyle savedStyle = control.Pen.Style;
    const int mode = CommandMode(), step = CommandStep();
    if (const TOverlayRow* row = OverlayRowOf(mode); row) {
        if (row->Draw == TOverlay::HighlightSolid) control.Pen.Style = psSolid;
        if (step >= row->FirstStep && step <= row->LastStep) {
            switch (row->Draw) {
            case TOverlay::PrintFrame:
                // Lifted, the frame is the rubber band at the cursor, not where it stood.
                if (step != 1) DrawPrintFrame(pmCopy);
                break;
            case TOverlay::Highlight:
            case TOverlay::HighlightSolid:
                SC.HighlightSelected(pmCopy, 0, kMarkerColor);
                break;
            case TOverlay::StretchEnds:
                SC.HighlightSelectedWithEnds(pmCopy, 0, 0, 0);
                SC.HighlightSelectedWithEnds(pmCopy, 0, kMarkerColor, 9);
                break;
            case TOverlay::CutCopyEnds:
                SC.HighlightSelectedWithEnds(pmCopy, 0, 0, 0);
                SC.HighlightSelectedWithEnds(pmCopy, 2, kMarkerColor, 2);
                break;
            case TOverlay::BufferPreview:
                SC.PreviewBuffer(pmCopy, 0, kMarkerColor, 0, 0, 1, 1, 0);
                break;
            case TOverlay::BufferPreviewAndMarkers:
                SC.PreviewBuffer(pmCopy, 0, kMarkerColor, 0, 0, 1, 1, 0);
                SC.DrawMarkers(kMarkerColor);
                break;
            case TOverlay::Markers:
                SC.DrawMarkers(kMarkerColor);
                break;
            }
        }
    }
    PaintRulers();
    if (SC.DocumentSettings().PaperSize < 5)
        sheetSizeText_->setText("A-" + QString::number(SC.DocumentSettings().PaperSize));
    else if (SC.DocumentSettings().PaperSize == 8)
        sheetSizeText_->setText("2A");
    else if (SC.DocumentSettings().PaperSize == 9)
        sheetSizeText_->setText("3A");
    control.Pen.Color = savedColor;
    control.Pen.Style = savedStyle;
}

void TMDIChild::DrawPrintFrame(int penMode) {
    const TFloatPoint pos = SC.PrintSettings().PrintFramePos;
    const TFloatPoint corner = PrintFrame.SheetCorner(pos);
    PrintFrame.PaperCornerX = corner.X;
    PrintFrame.PaperCornerY = corner.Y;
    PaintPrintFrame(SC, PrintFrame, pos, kPrintFrameColor, penMode);
}

void TMDIChild::PaintRulers() {
    SC.DocumentSettings().LastView = {float(SC.View().Wx1), float(SC.View().Wy1),
                                      float(SC.View().Wx2), float(SC.View().Wy2)};
    // A window in the background paints too (a resize as another window opens): the panel
    // shows the active drawing's comments.
    if (inputConnected_) ShowComments();
    topRuler_.SetSize(topBox_->width(), topBox_->height());
    leftRuler_.SetSize(leftBox_->width(), leftBox_->height());
    PaintTopRuler(SC, topRuler_, RulerUnitCm);
    PaintLeftRuler(SC, leftRuler_, RulerUnitCm);
    topBox_->update();
    leftBox_->update();
}

QString TMDIChild::SheetSizeText() const {
    return sheetSizeText_->text();
}

void TMDIChild::CanvasResized(int width, int height) {
    pendingSize_ = QSize(width, height);
    RedrawPending = true;
    if (!Drawing()) TakeCanvasSize();
    InvalidateCanvas();
}

void TMDIChild::TakeCanvasSize() {
    if (!pendingSize_) return;
    const QSize size = *std::exchange(pendingSize_, std::nullopt);
    SC.View().Left = 0;
    SC.View().Top = 0;
    SC.SetControlSize(size.width(), size.height());
    SC.View().ResetView();
    const TFloatRect last = SC.DocumentSettings().LastView;
    if (std::fabs(last.Y2 - last.Y1) > 1e-6) {
        SC.View().SetViewWindow(last.X1, last.Y1, last.X2, last.Y2);
    } else {
        const TFloatRect paper = SC.DocumentSettings().PaperFrame;
        SC.View().SetViewWindow(paper.X1 - kPaperMargin, paper.Y1 - kPaperMargin,
                                paper.X2 + kPaperMargin, paper.Y2 + kPaperMargin);
    }
}

namespace {

// Runs the call from the event loop after the delay, once however often it is asked for before
// then: the flag says a run is waiting and is cleared just before the call.
template <class F> void RunOnceLater(QObject* owner, bool& waiting, int delayMs, F call) {
    if (waiting) return;
    waiting = true;
    QTimer::singleShot(delayMs, owner, [&waiting, call] {
        waiting = false;
        call();
    });
}

} // namespace

void TMDIChild::AfterRedraw(bool& waiting, std::function<void()> call) {
    if (waiting) return;
    waiting = true;
    afterRedraw_.push_back([&waiting, call = std::move(call)] {
        waiting = false;
        call();
    });
    if (!Drawing()) RedrawEnded();
}

void TMDIChild::RedrawEnded() {
    // Not within the redraw's caller: its own drawing after the redraw comes first.
    if (!afterRedraw_.empty())
        RunOnceLater(this, afterRedrawScheduled_, 0, [this] { RunAfterRedraw(); });
}

void TMDIChild::RunAfterRedraw() {
    if (Drawing()) return; // another redraw began meanwhile; its end runs them
    for (const std::function<void()>& call : std::exchange(afterRedraw_, {}))
        call();
}

void TMDIChild::PanelTLClick() {
    RulerUnitCm = !RulerUnitCm;
    panelTL_->setText(RulerUnitCm ? "cm" : "mm");
    PaintRulers();
}

void TMDIChild::PresentControl() {
    presentedRequests_ = SC.RepaintRequests;
    surface_->update();
}

void TMDIChild::PresentNow(const TRect& part) {
    // The control's pixels are the surface's logical units (see TCanvasSurface::paintEvent).
    surface_->repaint(part.Left, part.Top, part.Right - part.Left, part.Bottom - part.Top);
}

void TMDIChild::PresentIfDrawn() {
    if (SC.RepaintRequests != presentedRequests_) PresentControl();
}

void TMDIChild::InvalidateCanvas() {
    // The paint runs from the event loop, never inside a paint event: a full redraw polls the
    // Esc key, which pumps input.
    RunOnceLater(this, paintScheduled_, 0, [this] { SCPaint(); });
}

void TMDIChild::PictureNews() {
    RunOnceLater(this, pictureNewsScheduled_, 0, [this] { ShowPictureNews(); });
}

void TMDIChild::ShowPictureNews() {
    // A redraw's Esc poll lets this through (a nested redraw would be dropped, the picture with
    // it), and a message box must not open inside a redraw, a read or a run.
    const TDocumentFrame* frame = DocumentFrame();
    if (SC.Busy || QApplication::activeModalWidget() || (frame && frame->FrameBusy())) {
        constexpr int kRetryMs = 100;
        RunOnceLater(this, pictureNewsScheduled_, kRetryMs, [this] { ShowPictureNews(); });
        return;
    }
    RedrawAll();
    // The files of one open are told in one message: it waits for the decodes still under way,
    // whose arrivals bring the news back.
    SC.SettleEndedPictureDecodes();
    if (SC.PictureDecodesUnderWay()) return;
    const auto names = [](const std::vector<std::string>& paths) {
        QStringList names;
        for (const std::string& path : paths)
            names << QStringLiteral("「%1」").arg(PathToQString(path));
        return names.join(QStringLiteral("、"));
    };
    QString unshown;
    if (const std::vector<std::string> missing = SC.TakeMissingPictures(); !missing.empty())
        unshown = QStringLiteral("図のファイル%1は、見つからないため表示できません。")
                      .arg(names(missing));
    if (const std::vector<std::string> refused = SC.TakePictureRefusals(); !refused.empty())
        unshown += QStringLiteral(
                       "図のファイル%1は、壊れているか描画に手間がかかり過ぎるため表示できません。")
                       .arg(names(refused));
    if (!unshown.isEmpty())
        UserQuestions().ShowMessage(QString(), unshown + QStringLiteral("図の枠だけを表示します。"),
                                    TMessageKind::Warning);
    if (const std::string converter = SC.TakeMissingConverter(); !converter.empty())
        UserQuestions().ShowMessage(
            QStringLiteral("図の表示"),
            QString::fromUtf8("図を描くためのプログラム「%1」が見つからないか実行できないため、"
                              "メタファイルの図を表示できません。図の枠だけを表示します。")
                .arg(PathToQString(PathFromSystemBytes(converter))),
            TMessageKind::Warning);
}

// --- Input -------------------------------------------------------------------------------------

void TMDIChild::SCMouseDown(const TCanvasMouse& mouse) {
    if (!inputConnected_ || !Commands) return;
    Commands->MouseDown(mouse);
    PresentIfDrawn();
}

void TMDIChild::SCMouseMove(const TCanvasMouse& mouse) {
    if (!inputConnected_ || !Commands) return;
    Commands->MouseMove(mouse);
    PresentIfDrawn();
}

void TMDIChild::SCMouseUp(const TCanvasMouse& mouse) {
    if (!inputConnected_ || !Commands) return;
    Commands->MouseUp(mouse);
    PresentIfDrawn();
}

void TMDIChild::SCMouseWheel(const TCanvasWheel& wheel) {
    if (!inputConnected_ || !Commands) return;
    Commands->Wheel(wheel);
    PresentIfDrawn();
}

void TMDIChild::SCKeyDown(const TCanvasKey& key) {
    if (!inputConnected_ || !Commands) return;
    Commands->KeyDown(key);
    PresentIfDrawn();
}
