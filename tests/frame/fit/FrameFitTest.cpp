// The frame on the screen of the X server the test runs on (1280 x 800 and 1920 x 1200), as the
// program starts it: filling the screen, every button of every tool bar on it without a bar's
// overflow; at the first start's size, every control of the drawing's group and layer band
// within reach of the band's arrows; resized by the user, its drawings showing their back
// buffers until the resize ends and then redrawn once; and a menu item clicked over a tool
// button, which stays unlit until the pointer moves. Pictures of the frame at its start go to
// the artifacts folder.
#include "commands/CommandList.h"
#include "commands/edit/PlacementCommand.h"
#include "document/ChildWin.h"
#include "document/InputDlg.h"
#include "document/InterruptTools.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "frame/Main.h"
#include "platform/Fonts.h"
#include "platform/IniFile.h"
#include "platform/Printer.h"
#include "platform/ProgramFolder.h"
#include "platform/QtTranslations.h"
#include "support/EventPump.h"
#include "support/FieldDialogCases.h"
#include "support/TypedText.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QString ScreenTag() {
    const QSize size = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

void SaveScreen(const QString& name) {
    const QString folder = QStringLiteral(KS_ARTIFACTS_DIR) + "/frame-" + ScreenTag();
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + ".png");
}

QString RectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect GlobalRect(const QWidget& widget) {
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

// Whether the screen shows the widget as it paints itself (a window mapped and painted, a label
// with its new text flushed).
bool ShownOnScreen(QWidget& widget) {
    const QRect at = GlobalRect(widget);
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    return shown == widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class FrameFitTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        InstallFontSubstitutions();
        japanese = InstallQtJapanese();
        // The commands and tools as the program installs them.
        InstallCommandList();
        InstallTypedDisplacement();
        RegisterInterruptTools();
    }
    static void TearDownTestSuite() { japanese.reset(); }
    static inline std::unique_ptr<QTranslator> japanese;

    void SetUp() override {
        QFile::remove(QString::fromStdString(ProgramFolder() + "BarPos.ini"));
        QFile::remove(QString::fromStdString(SettingsFilePath()));
    }

    // The frame as the program starts it with [Form] WindowState (none: no settings at all),
    // shown, its first drawing open and painted.
    std::unique_ptr<TKsMainForm> Start(int windowState = -1) {
        if (windowState >= 0)
            TIniFile(SettingsFilePath()).WriteInteger("Form", "WindowState", windowState);
        auto frame = std::make_unique<TKsMainForm>();
        if (frame->Bounds().WindowState > 0)
            frame->showMaximized();
        else
            frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->FirstIdle();
        EXPECT_TRUE(PumpUntil([&] {
            const TMDIChild* document = frame->ActiveDocument();
            return document && !document->RedrawPending && !frame->Resizing;
        }));
        Pump(100); // the bars laid out in their rows
        return frame;
    }
};

// What of the frame's bars is not on the screen: an overflow button shown, a button hidden in
// it or reaching past the screen's edge.
std::vector<std::string> BarFaults(const TKsMainForm& frame) {
    std::vector<std::string> faults;
    const QRect screen = frame.screen()->geometry();
    for (const QToolBar* bar : frame.findChildren<QToolBar*>()) {
        if (!bar->isVisible()) continue;
        const std::string barName = bar->objectName().toStdString();
        for (const QToolButton* extension : bar->findChildren<QToolButton*>())
            if (extension->objectName() == "qt_toolbar_ext_button" && extension->isVisible())
                faults.push_back(barName + ": its overflow button shows");
        for (QAction* action : bar->actions()) {
            if (!action->isVisible() || action->isSeparator()) continue;
            const QWidget* button = bar->widgetForAction(action);
            const std::string name =
                barName + " " +
                (action->text().isEmpty() ? button ? button->objectName() : QString()
                                          : action->text())
                    .toStdString();
            if (!button || !button->isVisible()) {
                faults.push_back(name + ": not shown");
                continue;
            }
            if (!screen.contains(GlobalRect(*button)) ||
                !GlobalRect(*bar).contains(GlobalRect(*button)))
                faults.push_back(name + ": at " + RectText(GlobalRect(*button)).toStdString() +
                                 ", off the screen or its bar");
        }
    }
    return faults;
}

// Started without settings, the frame has the size the settings give when they hold none;
// started maximised, it fills the screen's work area, and every button of every bar is on it.
TEST_F(FrameFitTest, TheMaximisedFrameShowsEveryButtonOfItsBars) {
    {
        const auto frame = Start();
        SaveScreen("start");
        EXPECT_TRUE(frame->screen()->availableGeometry().contains(frame->frameGeometry()))
            << RectText(frame->frameGeometry()).toStdString();
    }
    const auto frame = Start(2);
    SaveScreen("maximised");
    const QRect work = frame->screen()->availableGeometry();
    EXPECT_TRUE(work.contains(frame->frameGeometry()))
        << RectText(frame->frameGeometry()).toStdString();
    EXPECT_GE(frame->frameGeometry().width(), work.width() - 2);
    EXPECT_GE(frame->frameGeometry().height(), work.height() - 2);
    for (const std::string& fault : BarFaults(*frame))
        ADD_FAILURE() << fault;

    // A caption that grows (the range filter's) finds its bar's buttons still on the screen.
    frame->ActionNamed("ProcessKillAction")->trigger();
    qobject_cast<QAction*>(frame->FindControl("Area7"))->trigger();
    Pump(100);
    for (const std::string& fault : BarFaults(*frame))
        ADD_FAILURE() << "after the range filter: " << fault;
}

// The status texts at their widest, on panel 0 of the maximised frame with its new drawing:
// each reads whole on the bar's one line (its line breaks as blanks), and the frame's layout
// stays where it was. A text longer than the whole bar (a diagnostic of R面取り) shows its start
// and "…" where it has not the room, its whole text in the panel's tip. The print set-up's text
// comes from the print command itself, and the picture of the frame showing it is kept.
TEST_F(FrameFitTest, TheMaximisedFrameShowsEveryStatusTextWhole) {
    const auto frame = Start(2);
    TMDIChild& document = *frame->ActiveDocument();
    auto* panel = frame->findChild<QLabel*>("StatusPanel0");
    ASSERT_NE(panel, nullptr);
    const QRect area = GlobalRect(*frame->MDIClient), bar = GlobalRect(*frame->statusBar());
    const auto shownWhole = [&](QString text) {
        text.replace('\n', ' ');
        return panel->text() == text &&
               panel->fontMetrics().horizontalAdvance(text) <= panel->contentsRect().width();
    };
    const auto shownCutWithTip = [&](const QString& text) {
        return panel->text().endsWith(QChar(0x2026)) && panel->toolTip() == text &&
               panel->fontMetrics().horizontalAdvance(panel->text()) <=
                   panel->contentsRect().width();
    };
    const auto expectReadable = [&](const QString& text, bool onTheLine) {
        EXPECT_TRUE(PumpUntil([&] {
            return shownWhole(text) || (!onTheLine && shownCutWithTip(text));
        })) << text.toStdString()
            << ": \"" << panel->text().toStdString() << "\", "
            << panel->fontMetrics().horizontalAdvance(panel->text()) << " of "
            << panel->contentsRect().width() << " pixels";
        EXPECT_EQ(GlobalRect(*frame->MDIClient), area) << text.toStdString();
        EXPECT_EQ(GlobalRect(*frame->statusBar()), bar) << text.toStdString();
    };

    // 印刷: the printer dialog (scripted) and the set-up form answered with 12.345 %.
    const TPrintDialog previous = SetPrintDialog([](TPrinter&, const QString&) { return true; });
    const auto answered = AnswerNextFieldDialog({{"ZoomEdit", "12.345"}}, TDialogEnd::Ok);
    frame->ActionNamed("FilePrintAction")->trigger();
    SetPrintDialog(previous);
    ASSERT_TRUE(*answered);
    const QString setup = frame->StatusText(0);
    EXPECT_TRUE(setup.startsWith("印刷（編集用紙") && setup.contains("）、倍率0.12345"))
        << setup.toStdString();
    expectReadable(setup, true);
    EXPECT_TRUE(PumpUntil([&] { return ShownOnScreen(*panel); }));
    SaveScreen("status-print-setup");
    frame->ActionNamed("ESCAction")->trigger();

    // The other long texts, with numbers of the most digits their formats give.
    const struct {
        QString Text;
        bool OnTheLine;
    } widest[] = {
        // 貼付け, after the figure is read.
        {"【ワンポイントアドバイス】図形のスケールは、1 / 1500 で保存されています。ポリゴン等は"
         "縮尺が違いすぎるとメモリが足りなくなります。",
         true},
        // The print being sent.
        {"【印刷データ送信中】しばらくお待ちください...（転送中止は[ESC]）", true},
        // 範囲拡大's box and the grid's origin, in 15 digits.
        {"-12345.6789012345/12345.6789012345/-12345.6789012345/12345.6789012345", true},
        {"(x0,y0,dx,dy)-(-12345.6789012345 , -12345.6789012345 , 1234.56789012345 , "
         "1234.56789012345 )",
         true},
        // 点ハッチ's origin and range.
        {"原点(x,y)-12345.678,-12345.678) 範囲(X1:[-12345.678] Y1:[-12345.678] X2:[12345.678] "
         "Y2:[12345.678])",
         true},
        // The corners of a text and the record of an arc, as プロパティ tells them.
        {"-X1:-1234.56-Y1:-1234.56-X2:-1234.56-Y2:-1234.56-X3:-1234.56-Y3:-1234.56-X4:-1234.56-"
         "Y4:-1234.56",
         true},
        {"-X:-1234.56-Y:-1234.56-R:1234.56-SA:359.99-EA:359.99-ASP:1.00-TA:359.99-COLOR:255-"
         "STYLE:255-LAY:255",
         true},
        // 合計's number written into a text.
        {"数値 -1,234,567,890.12345 でデータを変更しました。", true},
        // R面取り's corner, stepped back: wider than a screen 1280 wide.
        {"C[12](X1,Y1)-(X2,Y2)=(-1234.5,-1234.5)-(-1234.5,-1234.5) (GX1,GY1)(GX2,GY2)(GX3,GY3)=("
         "-1234.5,-1234.5)(-1234.5,-1234.5)(-1234.5,-1234.5) (P[-2])(P[-1])(P[0])=(-1234.5,"
         "-1234.5)(-1234.5,-1234.5)(-1234.5,-1234.5)",
         false},
    };
    for (const auto& [text, onTheLine] : widest) {
        document.ShowStatus(text);
        expectReadable(text, onTheLine);
    }
}

// The window menu opened from the menu bar with three drawings: it lists them below its own
// items, on the screen. Its picture is kept.
TEST_F(FrameFitTest, TheWindowMenuListsThreeDrawings) {
    const auto frame = Start();
    frame->FileNew1Execute(); // in place of the untouched start-up drawing
    frame->FileNew1Execute();
    frame->FileNew1Execute();
    ASSERT_EQ(frame->Documents().size(), 3u);
    auto* menu = frame->menuBar()->findChild<QMenu*>("Window1");
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(frame->menuBar(), Qt::LeftButton, Qt::NoModifier,
                      frame->menuBar()->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(PumpUntil([&] { return menu->isVisible() && ShownOnScreen(*menu); }));
    const QList<QAction*> items = menu->actions().mid(menu->actions().size() - 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->text(),
                  QStringLiteral("&%1 ").arg(i + 1) + frame->Documents()[size_t(i)]->Caption());
        EXPECT_TRUE(frame->screen()->geometry().contains(
            QRect(menu->mapToGlobal(menu->actionGeometry(items[i]).topLeft()),
                  menu->actionGeometry(items[i]).size())))
            << i;
    }
    SaveScreen("window-menu");
    menu->close();
    for (TMDIChild* document : frame->Documents())
        document->SC.Modified = false;
}

// One document window's picture at a moment of a resize.
struct TPicture {
    QSize BackBuffer, Control;
    qint64 Key = 0;
    bool ControlShowsBackBuffer = false;
};

TPicture PictureOf(const TMDIChild& document) {
    const TScaleCanvas& sc = document.SC;
    TPicture picture;
    picture.BackBuffer = sc.BackBuffer.Image().size();
    picture.Control = sc.ControlSurface.Image().size();
    picture.Key = sc.BackBuffer.Image().cacheKey();
    const QRect shared =
        QRect(QPoint(0, 0), picture.BackBuffer).intersected(QRect(QPoint(0, 0), picture.Control));
    picture.ControlShowsBackBuffer =
        sc.ControlSurface.Image().copy(shared) == sc.BackBuffer.Image().copy(shared);
    return picture;
}

// Steps of a resize by the user, each waited for until the drawing has taken its new size: the
// drawing is not rebuilt meanwhile and shows its back buffer; it is rebuilt once at its final
// size when the resize has ended, and not again.
void ExpectOneRedrawAfter(TKsMainForm& frame, TMDIChild& document, const char* what,
                          const std::function<void(int step)>& step, int steps,
                          const std::function<void()>& end) {
    SCOPED_TRACE(what);
    const TPicture before = PictureOf(document);
    QSize size = document.Surface()->size();
    for (int i = 1; i <= steps; ++i) {
        step(i);
        const bool painted = PumpUntil([&] {
            const TPicture now = PictureOf(document);
            return document.Surface()->size() != size &&
                   now.Control == document.Surface()->size() && now.ControlShowsBackBuffer;
        });
        EXPECT_TRUE(painted) << "step " << i << ": not resized, or not the back buffer shown";
        size = document.Surface()->size();
        EXPECT_TRUE(frame.Resizing) << "step " << i;
        EXPECT_TRUE(document.RedrawPending) << "step " << i;
        const TPicture during = PictureOf(document);
        EXPECT_EQ(during.Key, before.Key) << "the back buffer was rebuilt at step " << i;
        EXPECT_EQ(during.BackBuffer, before.BackBuffer) << "step " << i;
    }
    end();
    ASSERT_TRUE(PumpUntil([&] { return !frame.Resizing && !document.RedrawPending; }));
    const TPicture after = PictureOf(document);
    EXPECT_NE(after.Key, before.Key) << "no redraw after the resize";
    EXPECT_EQ(after.BackBuffer, document.Surface()->size());
    EXPECT_TRUE(after.ControlShowsBackBuffer);
    Pump(frame.ResizeQuietMs + 200); // longer than a resize's quiet time
    EXPECT_EQ(PictureOf(document).Key, after.Key) << "redrawn a second time";
}

// The X server's pointer, moved and pressed as the user's hand does it.
void Pointer(const QStringList& arguments) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0)
        << arguments.join(' ').toStdString();
}

void PointerTo(const QPoint& at) {
    Pointer({"mousemove", QString::number(at.x()), QString::number(at.y())});
}

// The part of a widget on the screen: its rectangle clipped by every widget it lies in and by
// the screen, in global coordinates.
QRect SeenRect(const QWidget& widget) {
    if (!widget.isVisible()) return {};
    QRect seen = GlobalRect(widget);
    for (const QWidget* outer = widget.parentWidget(); outer; outer = outer->parentWidget())
        seen &= GlobalRect(*outer);
    return seen & widget.screen()->geometry();
}

bool ShowsWhole(const QWidget& widget) {
    return widget.isVisible() && SeenRect(widget) == GlobalRect(widget);
}

// A left click of the X server's pointer in the middle of a widget.
void ClickOn(const QWidget& widget) {
    PointerTo(GlobalRect(widget).center());
    Pointer({"click", "1"});
}

// Brings a control of the band into sight as the user does: a click on the arrow at the band's
// end on the control's side, again while the control is not whole. True when it shows whole.
bool BringIntoSight(const QWidget& scroller, const QWidget& control) {
    for (int click = 0; click < 40 && !ShowsWhole(control); ++click) {
        const bool right = GlobalRect(control).center().x() > SeenRect(scroller).center().x();
        const auto* arrow =
            scroller.findChild<QToolButton*>(right ? "PageScrollerForward" : "PageScrollerBack");
        if (!arrow || !ShowsWhole(*arrow) || !arrow->isEnabled()) {
            ADD_FAILURE() << "no arrow to click " << (right ? "right" : "left");
            return false;
        }
        const int before = GlobalRect(control).x();
        ClickOn(*arrow);
        if (!PumpUntil([&] { return GlobalRect(control).x() != before; }, 5000)) {
            ADD_FAILURE() << "the arrow did not move the band";
            return false;
        }
    }
    return ShowsWhole(control);
}

// Answers the input bar, once it has opened, with a text typed by keys and Enter.
void TypeIntoTheInputBar(QObject* owner, const QString& text, bool& typed) {
    auto* poll = new QTimer(owner);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, text, &typed] {
        auto* input = dynamic_cast<TInputDlg*>(QApplication::activeModalWidget());
        if (!input) return;
        poll->stop();
        poll->deleteLater();
        input->Edit1->selectAll();
        TypeText(input->Edit1, text);
        QTest::keyClick(input->Edit1, Qt::Key_Return);
        typed = true;
    });
    poll->start();
}

// The frame at its first start's size (no settings: 800 x 600). Every control of the drawing's
// group and layer band, below the drawing and in the status bar, is brought into sight by the
// arrows at the band's ends and works when clicked there; the page button before the band and
// the zoom and layer buttons after it show whole without any. Pictures of the frame at its start
// and with the band moved to its far end, in both places.
TEST_F(FrameFitTest, TheFirstStartsFrameReachesEveryControlOfTheBand) {
    const auto frame = Start();
    ASSERT_LE(frame->frameGeometry().width(), 800);
    TMDIChild& document = *frame->ActiveDocument();
    const QWidget* scroller = document.findChild<QWidget*>("PageScroller1");
    ASSERT_NE(scroller, nullptr);
    // A control of the window, or of the band wherever it is.
    const auto control = [&](const QString& name) {
        auto* widget = scroller->findChild<QWidget*>(name);
        if (!widget) widget = document.findChild<QWidget*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    };
    const auto saveFrame = [&](const QString& name) {
        // The frame active (again, after an input bar), its drawing drawn.
        EXPECT_TRUE(PumpUntil([&] { return frame->isActiveWindow() && !document.RedrawPending; }));
        QApplication::processEvents(); // the last paints on the screen
        const QString folder = QStringLiteral(KS_ARTIFACTS_DIR) + "/frame-" + ScreenTag();
        QDir().mkpath(folder);
        const QRect r = frame->frameGeometry();
        QGuiApplication::primaryScreen()
            ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
            .save(folder + "/" + name + ".png");
    };
    frame->activateWindow(); // as a window manager does at the start
    saveFrame("band-800x600-start");
    for (const char* name : {"PageChangeButton", "SpeedButton1", "SpeedButton2", "PanelRB"})
        EXPECT_TRUE(ShowsWhole(*control(name))) << name;

    QStringList names = {"MDIBandButton", "SheetSizeText", "ScaleText", "GroupText", "GAll"};
    for (int i = 0; i < 16; ++i)
        names << QStringLiteral("G%1").arg(i);
    names << "LayarText"
          << "LAll";
    for (int i = 0; i < 16; ++i)
        names << QStringLiteral("L%1").arg(i);
    // In its place below the drawing, then moved into the status bar by its own button.
    for (const char* place : {"window", "status-bar"}) {
        SCOPED_TRACE(place);
        for (const QString& name : names)
            EXPECT_TRUE(BringIntoSight(*scroller, *control(name))) << name.toStdString();
        saveFrame(QStringLiteral("band-800x600-%1-far-end").arg(place));
        ASSERT_TRUE(BringIntoSight(*scroller, *control("MDIBandButton")));
        const bool wasInStatusBar = document.BandInStatusBar();
        ClickOn(*control("MDIBandButton"));
        ASSERT_TRUE(PumpUntil([&] { return document.BandInStatusBar() != wasInStatusBar; }));
        if (!wasInStatusBar) saveFrame("band-800x600-status-bar-start");
    }
    ASSERT_FALSE(document.BandInStatusBar());

    // Clicked where they were brought: LF hides its layer, L cycles the others, the layer-name
    // field takes a typed name; at the other end the group-name field takes one of its sixteen
    // bytes, which shows whole.
    TScaleCanvas& sc = document.SC;
    ASSERT_TRUE(BringIntoSight(*scroller, *control("L15")));
    ClickOn(*control("L15"));
    EXPECT_TRUE(PumpUntil([&] { return sc.Layers().ShowLayer[15] == 0; }));
    ASSERT_TRUE(BringIntoSight(*scroller, *control("LAll")));
    ClickOn(*control("LAll"));
    EXPECT_TRUE(PumpUntil([&] { return sc.Layers().SearchLayer[1] == 0; }));
    const struct {
        const char* Field;
        const char* Name;
    } typedNames[] = {{"LayarText", "壁レイヤ"}, {"GroupText", "一階平面図ＷＷＷ"}};
    for (const auto& c : typedNames) {
        SCOPED_TRACE(c.Field);
        auto* field = qobject_cast<QToolButton*>(control(c.Field));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(BringIntoSight(*scroller, *field));
        bool typed = false;
        TypeIntoTheInputBar(frame.get(), QString::fromUtf8(c.Name), typed);
        ClickOn(*field);
        EXPECT_TRUE(PumpUntil([&] { return field->text() == QString::fromUtf8(c.Name); }));
        EXPECT_TRUE(typed);
        // The band laid out again for the name, the field brought whole into sight.
        EXPECT_TRUE(PumpUntil([&] { return field->width() >= field->sizeHint().width(); }));
        EXPECT_TRUE(BringIntoSight(*scroller, *field));
    }
    saveFrame("band-800x600-names");

    // The zoom buttons after the band: in, then out again; the current layer alone.
    const double fact = sc.View().Fact;
    ClickOn(*control("SpeedButton1"));
    EXPECT_TRUE(PumpUntil([&] { return sc.View().Fact > fact * 1.01; }));
    const double zoomedIn = sc.View().Fact;
    ClickOn(*control("SpeedButton2"));
    EXPECT_TRUE(PumpUntil([&] { return sc.View().Fact < zoomedIn * 0.99; }));
    ClickOn(*control("PanelRB"));
    EXPECT_TRUE(PumpUntil([&] { return !document.RedrawPending; }));
}

TEST_F(FrameFitTest, AResizeShowsTheBackBufferAndRedrawsOnceAtItsEnd) {
    TIniFile(SettingsFilePath()).WriteInteger("Child", "WindowState", 0);
    const auto frame = Start();
    TMDIChild& document = *frame->ActiveDocument();
    for (int i = 0; i < 200; ++i)
        document.SC.AddLine(1 + i % 8, 1, float(i), 0, 300, float(i), 0, 1, 1);
    document.RedrawAll();
    auto* window = qobject_cast<QMdiSubWindow*>(document.parentWidget());
    ASSERT_NE(window, nullptr);
    window->showNormal();
    window->setGeometry(10, 10, 500, 350);
    ASSERT_TRUE(PumpUntil([&] { return !document.RedrawPending; }));
    Pump(100);

    // The document window's edge dragged by its bottom right corner, in six steps.
    const QPoint corner = window->mapToGlobal(QPoint(window->width() - 2, window->height() - 2));
    ExpectOneRedrawAfter(
        *frame, document, "a document window's corner dragged",
        [&](int step) {
            if (step == 1) {
                // The window shows its resize cursor once the pointer rests over the corner
                // (the first motion into a window may come before the window looks for it).
                bool over = false;
                for (int i = 0; i < 5 && !over; ++i) {
                    PointerTo(corner - QPoint(i % 2, 0));
                    over = PumpUntil(
                        [&] { return window->cursor().shape() == Qt::SizeFDiagCursor; }, 1000);
                }
                EXPECT_TRUE(over) << "no resize cursor over the corner";
                Pointer({"mousedown", "1"});
            }
            PointerTo(corner + QPoint(12 * step, 9 * step));
        },
        6,
        [&] {
            Pointer({"mouseup", "1"});
        });

    // The frame's edge dragged: the window system resizes it step by step and says nothing at
    // the end. The drawing fills the frame's area.
    window->showMaximized();
    ASSERT_TRUE(PumpUntil([&] { return !frame->Resizing && !document.RedrawPending; }));
    Pump(100);
    const QSize start = frame->size();
    // The steps come through the X server: on a loaded machine one may take longer than a
    // hand's pause.
    frame->ResizeQuietMs = 1000;
    ExpectOneRedrawAfter(
        *frame, document, "the frame's edge dragged",
        [&](int step) { frame->windowHandle()->resize(start - QSize(15 * step, 10 * step)); }, 6,
        [] {});
}

// What the screen shows where the widget is.
QImage ScreenPicture(const QWidget& widget) {
    const QRect at = GlobalRect(widget);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// "閉じる" chosen from the file menu by two clicks, the second where the item lies over the
// "角度" button of the function bar: the menu goes and leaves the pointer over the button, which
// shows no hover frame and puts no status tip in the status bar while the pointer rests. Then the
// pointer goes its ways: over the button (a step within it) the button shows both, as on any
// entry; away from it neither, whether it was entered or not. With one drawing the close leaves
// none and the button disabled; with two it stays enabled. The button looks at the end as it did
// when the menu had gone, and the pictures of the frame then are kept.
TEST_F(FrameFitTest, AMenuClosedOverAButtonLeavesItWithoutHoverAndTip) {
    enum TStop { Within, Away };
    // clang-format off
    const struct {
        size_t Drawings;
        bool EnabledAfter;
        std::vector<TStop> Stops;
    } cases[] = {
        {1, false, {Within, Away}},
        {2, true, {Within, Away}},
        {2, true, {Away, Within, Away}},
    };
    // clang-format on
    int run = 0;
    for (const auto& c : cases) {
        ++run;
        SCOPED_TRACE("case " + std::to_string(run));
        const auto frame = Start();
        for (int i = 0; i < 3 && frame->Documents().size() < c.Drawings; ++i)
            frame->FileNew1Execute();
        ASSERT_EQ(frame->Documents().size(), c.Drawings);
        frame->activateWindow();
        ASSERT_TRUE(PumpUntil([&] { return frame->isActiveWindow(); }));
        auto* bar = frame->findChild<QToolBar*>("ToolBar1");
        ASSERT_NE(bar, nullptr);
        QWidget* button = bar->widgetForAction(frame->ActionNamed("ToolSetAngleAction"));
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->statusTip().isEmpty());
        auto* menu = frame->menuBar()->findChild<QMenu*>("File1");
        ASSERT_NE(menu, nullptr);
        QAction* close = frame->ActionNamed("FileClose1");
        const QPoint away = GlobalRect(*frame->MDIClient).center();
        PointerTo(away);

        PointerTo(frame->menuBar()->mapToGlobal(
            frame->menuBar()->actionGeometry(menu->menuAction()).center()));
        Pointer({"click", "1"});
        ASSERT_TRUE(PumpUntil([&] { return menu->isVisible() && ShownOnScreen(*menu); }));
        const QRect item(menu->mapToGlobal(menu->actionGeometry(close).topLeft()),
                         menu->actionGeometry(close).size());
        const QRect over = item & GlobalRect(*button);
        ASSERT_GE(std::min(over.width(), over.height()), 4)
            << "the item at " << RectText(item).toStdString() << ", the button at "
            << RectText(GlobalRect(*button)).toStdString();
        PointerTo(over.center());
        ASSERT_TRUE(PumpUntil([&] { return menu->activeAction() == close; }));
        Pointer({"click", "1"});
        // The bar is entered as the menu goes, with the button or without.
        ASSERT_TRUE(PumpUntil([&] {
            return !menu->isVisible() && frame->Documents().size() == c.Drawings - 1 &&
                   bar->underMouse();
        }));
        EXPECT_EQ(button->isEnabled(), c.EnabledAfter);
        EXPECT_FALSE(button->underMouse()) << "hovered as the menu went";
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "");
        EXPECT_TRUE(PumpUntil([&] { return ShownOnScreen(*bar); }));
        const QImage closed = ScreenPicture(*button);
        SaveScreen(QStringLiteral("menu-closed-over-button-%1").arg(run));

        QPoint within = over.center();
        for (const TStop stop : c.Stops) {
            SCOPED_TRACE(stop == Within ? "within" : "away");
            within += QPoint(stop == Within ? 1 : 0, 0);
            PointerTo(stop == Within ? within : away);
            const QString tip = stop == Within ? button->statusTip() : QString();
            const auto shown = [&] {
                return button->underMouse() == (stop == Within) &&
                       frame->statusBar()->currentMessage() == tip;
            };
            EXPECT_TRUE(PumpUntil(shown))
                << "hovered " << button->underMouse() << ", status tip \""
                << frame->statusBar()->currentMessage().toStdString() << "\"";
        }
        EXPECT_TRUE(PumpUntil([&] { return ShownOnScreen(*bar); }));
        EXPECT_TRUE(ScreenPicture(*button) == closed) << "not the button's look unhovered";
        for (TMDIChild* document : frame->Documents())
            document->SC.Modified = false;
    }
}

} // namespace
