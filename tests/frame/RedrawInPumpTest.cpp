// What a redraw's Esc poll lets through while it pumps the events: resizes of the drawing's
// window or of the frame, scroll steps, further redraws and closes all wait for the running
// redraw's end, and then happen; the picture is the one of the final size and view. So do the
// user's clicks and keys (held in the poller's pump and delivered after the loop), a file handed
// over by a later start, and a resize during a print. The drawing is a DXF of a few hundred lines
// and texts drawn in bands on several threads, opened in the real frame.
#include "commands/CommandList.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "document/InputDlg.h"
#include "document/InterruptTools.h"
#include "document/Mode.h"
#include "document/MouseProtocol.h"
#include "engine/BandedRedraw.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ViewState.h"
#include "frame/ActionTable.h"
#include "frame/Main.h"
#include "frame/TextReplace.h"
#include "platform/Cp932.h"
#include "platform/EscPoller.h"
#include "platform/IniFile.h"
#include "platform/Printer.h"
#include "platform/ProgramFolder.h"
#include "print/PrintJobs.h"
#include "support/EventPump.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"
#include "support/WholePaperRequest.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kTexts = 300;
constexpr int kLines = 300;

// Pumps the events at every poll, as the program's poller does every few milliseconds, and runs
// the step given for a poll first, inside that pump.
class TPumpingEscPoller : public TEscPoller {
  public:
    explicit TPumpingEscPoller(std::map<int, std::function<void()>> steps)
        : steps_(std::move(steps)), installer_(*this) {}

    bool EscPressed() override {
        ++polls_;
        if (const auto step = steps_.find(polls_); step != steps_.end()) {
            const std::function<void()> run = step->second;
            steps_.erase(step);
            run();
        }
        QApplication::processEvents();
        return false;
    }
    bool Done() const { return steps_.empty(); }

  private:
    std::map<int, std::function<void()>> steps_;
    int polls_ = 0;
    TEscPollerInstaller installer_;
};

// Rows of short lines and of texts over the A4 sheet.
std::string TextsDxf() {
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < kLines; ++i) {
        const int x = 10 + (i % 15) * 18, y = 14 + (i / 15) * 9;
        dxf += "0\nLINE\n8\n0\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n11\n" +
               std::to_string(x + 12) + "\n21\n" + std::to_string(y) + "\n";
    }
    for (int i = 0; i < kTexts; ++i) {
        const int x = 10 + (i % 15) * 18, y = 10 + (i / 15) * 9;
        dxf += "0\nTEXT\n8\n0\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) +
               "\n40\n4\n1\nTEXT" + std::to_string(i) + "\n";
    }
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

class RedrawInPumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Drawings open in a normal window of their own size.
        TIniFile ini(SettingsFilePath());
        ini.EraseSection("Child");
        ini.WriteInteger("Child", "WindowState", 0);
        ini.WriteInteger("Child", "Width", 420);
        ini.WriteInteger("Child", "Height", 320);
        InstallCommandList();
        RegisterInterruptTools();
        frame = std::make_unique<TKsMainForm>();
        frame->resize(900, 700);
        frame->show();
        frame->FirstIdle();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));

        const QString path = folder.filePath("texts.dxf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(TextsDxf()));
        file.close();
        document = frame->OpenDocumentFile(QStringToCp932(path));
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->SC.GetTextCount(), kTexts);
        ASSERT_EQ(document->SC.GetLineCount(), kLines);
        window = qobject_cast<QMdiSubWindow*>(document->parentWidget());
        ASSERT_NE(window, nullptr);
        // The bands draw on threads of their own on any machine.
        SetRedrawBands(document->SC, 4);
        ASSERT_TRUE(Settled());
    }
    void TearDown() override {
        for (TMDIChild* open : frame->Documents())
            open->SC.Modified = false; // no question on closing
        frame.reset();
        ModeHandlers().Clear();
    }

    // No redraw runs or waits, and the back buffer has the drawing area's size.
    bool Settled() {
        return PumpUntil([&] {
            return !document->Drawing() && !document->RedrawPending &&
                   document->SC.BackBuffer.Width() == document->Surface()->width() &&
                   document->SC.BackBuffer.Height() == document->Surface()->height();
        });
    }

    // The picture is the drawing at the area's size and the final view: a redraw from scratch
    // draws the same, and texts are on it.
    void ExpectFinalPicture(const std::string& what) {
        ASSERT_TRUE(Settled()) << what;
        TScaleCanvas& sc = document->SC;
        const QImage shown = sc.BackBuffer.Image();
        ASSERT_EQ(sc.Redraw(true, false), 0) << what;
        EXPECT_TRUE(shown == sc.BackBuffer.Image())
            << what << ": a picture of another size or view";
        int drawn = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                drawn += shown.pixel(x, y) != shown.pixel(0, 0);
        EXPECT_GT(drawn, 1000) << what << ": the texts are shown";
        EXPECT_EQ(sc.ControlSurface.Width(), document->Surface()->width()) << what;
        EXPECT_EQ(sc.ControlSurface.Height(), document->Surface()->height()) << what;
    }

    QScrollBar* ScrollBar(Qt::Orientation orientation) {
        for (QScrollBar* bar : document->findChildren<QScrollBar*>())
            if (bar->orientation() == orientation) return bar;
        return nullptr;
    }

    QTemporaryDir folder;
    TScriptedQuestions questions;
    std::unique_ptr<TKsMainForm> frame;
    TMDIChild* document = nullptr;
    QMdiSubWindow* window = nullptr;
};

// Each change arrives inside the pump of the redraw, some in two steps as a drag of an edge, a
// maximise or a held scroll bar brings them: the first would be refused and leave the redraw
// unguarded, the second would then run a redraw inside the running one, on a back buffer its
// bands still fill. The running redraw keeps the canvas throughout.
TEST_F(RedrawInPumpTest, ChangesDuringARedrawWaitForItsEndAndThenShow) {
    const auto scroll = [&](Qt::Orientation orientation, QAbstractSlider::SliderAction action) {
        ScrollBar(orientation)->triggerAction(action);
    };
    const struct {
        const char* Name;
        std::function<void()> First, Second; // Second may be empty
    } cases[] = {
        {"the window resized", [&] { window->resize(600, 450); },
         [&] { window->resize(700, 520); }},
        {"the window maximised, then the frame resized", [&] { window->showMaximized(); },
         [&] { frame->resize(1000, 760); }},
        {"a scroll step", [&] { scroll(Qt::Horizontal, QAbstractSlider::SliderPageStepAdd); },
         nullptr},
        {"two scroll steps", [&] { scroll(Qt::Horizontal, QAbstractSlider::SliderPageStepAdd); },
         [&] { scroll(Qt::Vertical, QAbstractSlider::SliderPageStepSub); }},
        {"a redraw after a view change",
         [&] {
             document->SC.View().SetViewWindow(0, 0, 150, 100);
             document->RedrawAll();
         },
         nullptr},
        {"two more redraws", [&] { document->RedrawAll(); }, [&] { document->RedrawAll(); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Settled()) << c.Name;
        {
            std::map<int, std::function<void()>> steps;
            const auto inPump = [&](const std::function<void()>& step) {
                return [&, step] {
                    step();
                    EXPECT_TRUE(document->Drawing()) << c.Name << ": the redraw keeps the canvas";
                };
            };
            steps[5] = inPump(c.First);
            if (c.Second) steps[40] = inPump(c.Second);
            TPumpingEscPoller poller(std::move(steps));
            document->RedrawAll();
            ASSERT_TRUE(poller.Done()) << c.Name << ": the redraw polls before every text";
            ExpectFinalPicture(c.Name);
        }
        window->showNormal();
        frame->resize(900, 700);
    }
}

// A close that arrives inside the pump closes the window once the redraw has ended, and asks
// nothing meanwhile; the frame's close closes the frame then.
class RedrawInPumpCloseTest : public RedrawInPumpTest {
  protected:
    void CloseDuringRedraw(const std::function<void()>& close) {
        QPointer<TMDIChild> closing = document;
        document->SC.Modified = false;
        {
            TPumpingEscPoller poller({{5, close}});
            document->RedrawAll();
            ASSERT_TRUE(poller.Done());
            ASSERT_FALSE(closing.isNull()) << "the window stays while its redraw runs";
            EXPECT_EQ(frame->Documents().size(), 1u) << "the window stays while its redraw runs";
            EXPECT_TRUE(frame->isVisible());
        }
        EXPECT_TRUE(PumpUntil([&] { return closing.isNull(); }));
        EXPECT_TRUE(frame->Documents().empty());
        EXPECT_TRUE(questions.Shown.empty());
    }
};

TEST_F(RedrawInPumpCloseTest, TheWindowClosed) {
    CloseDuringRedraw([&] { window->close(); });
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(RedrawInPumpCloseTest, TheFrameClosed) {
    CloseDuringRedraw([&] { frame->close(); });
    EXPECT_FALSE(frame->isVisible());
}

// Each action reaches the frame inside the pump of a loop that walks the drawing's lists: a tool
// button or a menu's item pressed before the redraw and released during it, a file handed over by
// a later start, a resize of the window during a print. None runs within
// the loop, which keeps the canvas; each runs once the loop has ended, and the picture is then
// the final one. Run within the loop, 戻る frees the line list the redraw walks.
class RedrawInPumpActionTest : public RedrawInPumpTest {
  protected:
    void SetUp() override {
        RedrawInPumpTest::SetUp();
        if (HasFatalFailure()) return;
        QApplication::setActiveWindow(frame.get());
        engine = CommandEngineOf(document);
        ASSERT_NE(engine, nullptr);
    }

    QAction* Action(const char* name) {
        QAction* action = frame->ActionNamed(name);
        EXPECT_TRUE(action && action->isEnabled()) << name;
        return action;
    }
    QToolButton* ButtonOf(const char* name) {
        for (QToolBar* bar : frame->findChildren<QToolBar*>())
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(Action(name))))
                return button;
        ADD_FAILURE() << "no button of " << name;
        return nullptr;
    }
    void Click(QPoint at) { QTest::mouseClick(document->Surface(), Qt::LeftButton, {}, at); }
    std::string FirstText() const { return document->SC.GetText(1)->TEXT; }

    // The widgets a click reaches: the leaves of the tree, and buttons and sliders whole.
    std::vector<QPointer<QWidget>> Controls(QWidget& root) {
        std::vector<QPointer<QWidget>> controls;
        for (QWidget* widget : root.findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->width() < 2 || widget->height() < 2) continue;
            if (qobject_cast<QMenu*>(widget) || widget->isWindow()) continue;
            bool leaf = true;
            for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                leaf = leaf && !child->isVisible();
            if (leaf || qobject_cast<QAbstractButton*>(widget) ||
                qobject_cast<QAbstractSlider*>(widget))
                controls.emplace_back(widget);
        }
        return controls;
    }

    std::string NameOf(const QWidget& widget) {
        return std::string(widget.metaObject()->className()) + " '" +
               widget.objectName().toStdString() + "'" +
               (qobject_cast<const QAbstractButton*>(&widget)
                    ? " " + static_cast<const QAbstractButton&>(widget).text().toStdString()
                    : std::string());
    }

    // A print of the drawing's paper to a PDF file.
    void PrintDrawing() {
        TPrinter printer;
        printer.SetPdfFile(folder.filePath("print.pdf"));
        PrintRegion(document->SC, printer, WholePaperRequest(document->SC, "texts.dxf"));
    }

    TCommandEngine* engine = nullptr;
};

TEST_F(RedrawInPumpActionTest, ActionsDuringTheLoopRunAfterItsEnd) {
    const QSize area = document->Surface()->size();
    const QString handedOver = folder.filePath("handed-over.dxf");
    ASSERT_TRUE(QFile::copy(folder.filePath("texts.dxf"), handedOver));
    // Pressed before the loop, released within it: a tool button, or a menu's item.
    QWidget* pressed = nullptr;
    QPoint pressedAt;
    const auto press = [&](const char* action) {
        pressed = ButtonOf(action);
        ASSERT_NE(pressed, nullptr) << action;
        pressedAt = pressed->rect().center();
        QTest::mousePress(pressed, Qt::LeftButton, {}, pressedAt);
    };
    const auto pressMenuItem = [&](const char* action) {
        QAction* item = Action(action);
        QMenu* menu = nullptr;
        for (QMenu* each : frame->menuBar()->findChildren<QMenu*>())
            if (each->actions().contains(item)) menu = each;
        ASSERT_NE(menu, nullptr) << action;
        menu->popup(frame->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        pressed = menu;
        pressedAt = menu->actionGeometry(item).center();
        QTest::mousePress(pressed, Qt::LeftButton, {}, pressedAt);
    };
    const auto release = [&] { QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressedAt); };
    const struct {
        const char* Name;
        std::function<void()> Prepare, Act;
        std::function<bool()> Ran;
        bool DuringAPrint = false;
        // The command's marks (a copy's selection) are on the picture after the action.
        bool Marked = false;
    } cases[] = {
        {"戻る after a line drawn",
         [&] {
             Action("AddLineAction")->trigger();
             Click({40, 40});
             Click({area.width() - 40, 40});
             ASSERT_EQ(document->SC.GetLineCount(), kLines + 1);
             press("ESCAction");
         },
         [&] { QTest::mouseRelease(pressed, Qt::LeftButton); },
         [&] { return document->SC.GetLineCount() == kLines; }},
        {"元に戻る after a replacement",
         [&] {
             engine->Snapshots.DropUndo();
             ASSERT_TRUE(engine->Snapshots.Write(TSnapshotSlot::Undo));
             frame->ReplaceInTexts({"TEXT", "REPLACED"});
             engine->Snapshots.OfferUndo(QStringLiteral("元に戻る(&U)－文字置換"));
             ASSERT_EQ(FirstText(), "REPLACED0");
             press("UndoAction");
         },
         release, [&] { return FirstText() == "TEXT0"; }},
        {"確定 of a copy's range",
         [&] {
             Action("ProcessCopyAction")->trigger();
             Click({5, 5});
             Click({area.width() - 5, area.height() - 5});
             ASSERT_EQ(engine->CommandStep, 2);
             press("ENTAction");
         },
         release, [&] { return engine->CommandStep == 3; }, false, true},
        {"貼付け", [&] { pressMenuItem("EditPaste1"); }, release,
         [&] { return engine->CommandMode == cmEditPaste; }, false, true},
        {"a resize during a print", nullptr, [&] { window->resize(600, 450); },
         [&] { return document->SC.ControlSurface.Width() != area.width(); }, true},
        // The opened drawing becomes the active one: the last case.
        {"a second start's file", nullptr, [&] { frame->ReceivePath(QStringToCp932(handedOver)); },
         [&] { return frame->Documents().size() == 2; }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Settled()) << c.Name;
        if (c.Prepare) c.Prepare();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Settled()) << c.Name;
        ASSERT_FALSE(c.Ran()) << c.Name;
        {
            TPumpingEscPoller poller(
                {{5,
                  [&] {
                      c.Act();
                      QApplication::processEvents();
                      EXPECT_TRUE(document->Drawing()) << c.Name << ": the loop keeps the canvas";
                      EXPECT_FALSE(c.Ran()) << c.Name << ": within the loop";
                  }},
                 {60,
                  [&] { EXPECT_FALSE(c.Ran()) << c.Name << ": at a later pump of the loop"; }}});
            if (c.DuringAPrint)
                PrintDrawing();
            else
                document->RedrawAll();
            ASSERT_TRUE(poller.Done()) << c.Name << ": the loop polls before every shape";
        }
        EXPECT_TRUE(PumpUntil(c.Ran)) << c.Name << ": after the loop";
        if (c.Marked)
            EXPECT_TRUE(Settled()) << c.Name;
        else
            ExpectFinalPicture(c.Name);
    }
}

// Keys pressed during a redraw reach the program's own poller, as the X server brings them: a
// shortcut's action (元に戻る by Ctrl+Z) runs once the redraw has ended, not within it, and is not
// lost; the repeats of a held PgUp are dropped, or zoom steps would heap up behind the redraw.
TEST_F(RedrawInPumpActionTest, ShortcutKeysDuringTheLoopRunAfterItsEnd) {
    engine->Snapshots.DropUndo();
    ASSERT_TRUE(engine->Snapshots.Write(TSnapshotSlot::Undo));
    frame->ReplaceInTexts({"TEXT", "REPLACED"});
    engine->Snapshots.OfferUndo(QStringLiteral("元に戻る(&U)－文字置換"));
    ASSERT_EQ(FirstText(), "REPLACED0");
    ASSERT_TRUE(Settled());
    const double width = document->SC.View().Wx2 - document->SC.View().Wx1;
    if (!frame->isActiveWindow()) {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame.get();

    bool pressedInTheLoop = false, undoneInTheLoop = false;
    // Every reading of the clock is a pump's time, so the first pump comes at the first poll.
    long long now = 0;
    TQtEscPoller poller([&] { return now += 1'000'000'000; });
    {
        const TEscPollerInstaller installer(poller);
        QTimer::singleShot(0, frame.get(), [&] {
            pressedInTheLoop = document->Drawing();
            // A held PgUp's repeats, as the shortcut map sends them on; then Ctrl+Z, whose
            // action would run after any of theirs that waited.
            for (int repeat = 0; repeat < 3; ++repeat)
                qt_sendShortcutOverrideEvent(target, 0, Qt::Key_PageUp, Qt::NoModifier, QString(),
                                             /*autorep*/ true);
            QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
            undoneInTheLoop = FirstText() == "TEXT0";
        });
        document->RedrawAll();
    }
    EXPECT_TRUE(pressedInTheLoop) << "the keys came during the redraw";
    EXPECT_FALSE(undoneInTheLoop) << "元に戻る within the redraw";
    EXPECT_TRUE(PumpUntil([&] { return FirstText() == "TEXT0"; })) << "元に戻る after the redraw";
    ASSERT_TRUE(Settled());
    EXPECT_EQ(document->SC.View().Wx2 - document->SC.View().Wx1, width)
        << "a held key's repeats are dropped";
}

// What the user does during a loop is not lost: a second PgUp pressed during the first one's
// zoom zooms again once the first has ended (its action is disabled while a step runs, so it is
// looked up again then), and a held scroll arrow takes no step within the loop: its repeat waits,
// and its release ends it afterwards. The keys and the clicks go through the program's poller.
class HeldInputTest : public RedrawInPumpActionTest {
  protected:
    // The poller of the program on a clock that moves a second at every reading: every reading
    // pumps.
    struct TEveryReadingPumps {
        long long now = 0;
        TQtEscPoller poller{[this] { return now += 1'000'000'000; }};
        TEscPollerInstaller installer{poller};
    };
    double ViewWidth() const { return document->SC.View().Wx2 - document->SC.View().Wx1; }
    // A key as the window system brings it, to the window with the focus.
    static void Key(int code, const QString& text = QString()) {
        for (const QEvent::Type press : {QEvent::KeyPress, QEvent::KeyRelease})
            QWindowSystemInterface::handleKeyEvent(nullptr, press, code, Qt::NoModifier, text);
    }
    // Text typed so; \r is Return.
    static void Type(const char* text) {
        for (const char* key = text; *key; ++key)
            Key(*key == '\r' ? int(Qt::Key_Return) : QChar(*key).toUpper().unicode(),
                QString(QChar(*key)));
        QWindowSystemInterface::flushWindowSystemEvents();
    }
    QWidget* KeyTarget() {
        if (!frame->isActiveWindow()) {
            frame->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        }
        return QApplication::focusWidget() ? QApplication::focusWidget() : frame.get();
    }
};

TEST_F(HeldInputTest, ASecondPgUpDuringAZoomZoomsAfterIt) {
    QWidget* target = KeyTarget();
    const double before = ViewWidth();
    QTest::keyClick(target, Qt::Key_PageUp);
    ASSERT_TRUE(Settled());
    const double oneStep = ViewWidth();
    ASSERT_LT(oneStep, before) << "PgUp zooms in";

    bool secondInTheLoop = false;
    double widthAtTheLoopsEnd = 0;
    {
        TEveryReadingPumps pumps;
        QTimer::singleShot(0, frame.get(), [&] {
            secondInTheLoop = document->Drawing();
            QTest::keyClick(target, Qt::Key_PageUp);
        });
        QTest::keyClick(target, Qt::Key_PageUp);
        widthAtTheLoopsEnd = ViewWidth();
    }
    EXPECT_TRUE(secondInTheLoop) << "the second PgUp came during the first one's redraw";
    const double twoSteps = oneStep * (oneStep / before);
    EXPECT_NEAR(widthAtTheLoopsEnd, twoSteps, twoSteps * 1e-6) << "one step within the loop";
    const double threeSteps = twoSteps * (oneStep / before);
    EXPECT_TRUE(PumpUntil([&] { return std::fabs(ViewWidth() - threeSteps) < threeSteps * 1e-6; }))
        << "the second PgUp's step after the loop";
    EXPECT_TRUE(Settled());
}

TEST_F(HeldInputTest, AHeldScrollArrowStepsNotWithinTheLoop) {
    QScrollBar* bar = ScrollBar(Qt::Horizontal);
    ASSERT_NE(bar, nullptr);
    const QPoint arrow(bar->width() - 3, bar->height() / 2);
    const double start = document->SC.View().Wx1;
    QTest::mousePress(bar, Qt::LeftButton, {}, arrow);
    ASSERT_TRUE(Settled());
    const double left = document->SC.View().Wx1;
    const double step = left - start;
    ASSERT_NE(step, 0) << "the press takes a step";

    // Counts the ticks of the arrow's repeat that come to the bar; it sees them before the poller.
    struct TTicks : QObject {
        QScrollBar* Bar = nullptr;
        int Count = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == Bar && event->type() == QEvent::Timer) ++Count;
            return false;
        }
    } ticks;
    ticks.Bar = bar;
    bool heldThroughTicks = false;
    bool viewKept = true;
    {
        TEveryReadingPumps pumps;
        QTimer::singleShot(0, frame.get(), [&] {
            QApplication::instance()->installEventFilter(&ticks);
            // The arrow is held while its repeat ticks a few times, then released.
            heldThroughTicks = PumpUntil([&] {
                viewKept = viewKept && document->SC.View().Wx1 == left;
                return ticks.Count >= 3;
            });
            QTest::mouseRelease(bar, Qt::LeftButton, {}, arrow);
            viewKept = viewKept && document->SC.View().Wx1 == left;
        });
        document->RedrawAll();
        QApplication::instance()->removeEventFilter(&ticks);
    }
    EXPECT_TRUE(heldThroughTicks) << "the repeat ticked during the loop";
    EXPECT_TRUE(viewKept) << "no step within the loop";
    // The slider's repeat, read through its own member.
    struct TRepeat : QScrollBar {
        using QAbstractSlider::repeatAction;
    };
    const auto repeat = &TRepeat::repeatAction;
    EXPECT_TRUE(PumpUntil([&] { return (bar->*repeat)() == QAbstractSlider::SliderNoAction; }))
        << "the release ends the repeat after the loop";
    EXPECT_TRUE(Settled());
    EXPECT_LE(std::fabs(document->SC.View().Wx1 - left), std::fabs(step) * 1.001)
        << "the ticks held during the loop took no steps after it";
}

// Input the X server brings during a redraw is delivered after it as it would come then, each
// event to the window, box or menu that takes it at that moment: a layer band button pressed
// before the redraw and released during it opens the input bar, and the answer typed during the
// redraw goes into the bar, which acts on it, whole even when the autosave's countdown ends while
// it is typed (the autosave runs once the bar has gone); a menu title clicked during the redraw
// opens its menu, and the item clicked next runs; a drag on the canvas pans; a wheel notch on it
// zooms. The input goes through the window system's interface.
TEST_F(HeldInputTest, InputDuringARedrawActsAfterItAsTyped) {
    QWindow* window = frame->windowHandle();
    ASSERT_NE(window, nullptr);
    const auto at = [&](QWidget* widget, QPoint point) {
        return widget->mapTo(frame.get(), point);
    };
    const auto click = [&](QPoint point) { QTest::mouseClick(window, Qt::LeftButton, {}, point); };
    // A layer band button: pressed before the redraw, released during it.
    QPoint onButton;
    const auto pressButton = [&](const char* name) {
        QWidget* button = frame->findChild<QWidget*>(name);
        ASSERT_NE(button, nullptr) << name;
        onButton = at(button, button->rect().center());
        QTest::mousePress(window, Qt::LeftButton, {}, onButton);
    };
    const auto releaseButton = [&] { QTest::mouseRelease(window, Qt::LeftButton, {}, onButton); };
    // 表示 → 縮小: where the menu will show its item is measured on the menu opened once by its
    // title and closed again.
    auto* viewMenu = frame->findChild<QMenu*>("View1");
    ASSERT_NE(viewMenu, nullptr);
    QAction* zoomOut = frame->ActionNamed("ShowZoomOutAction");
    ASSERT_NE(zoomOut, nullptr);
    const QPoint onTitle =
        at(frame->menuBar(), frame->menuBar()->actionGeometry(viewMenu->menuAction()).center());
    QPoint onItem;
    const auto measureItem = [&] {
        click(onTitle);
        ASSERT_TRUE(PumpUntil([&] { return viewMenu->isVisible(); }));
        onItem =
            frame->mapFromGlobal(viewMenu->mapToGlobal(viewMenu->actionGeometry(zoomOut).center()));
        viewMenu->close();
        ASSERT_TRUE(PumpUntil([&] { return !QApplication::activePopupWidget(); }));
    };
    double width = 0, left = 0; // the view's before each case
    // A drag across the canvas, far enough to pan: pressed before the redraw or during it, moved
    // and released during it.
    const QPoint middle = at(document->Surface(), document->Surface()->rect().center());
    const int reach = int(kPanArmDistance) / 2 + 10;
    const auto pressCanvas = [&] {
        QTest::mousePress(window, Qt::LeftButton, {}, middle - QPoint(reach, 0));
    };
    const auto moveAndRelease = [&] {
        for (int x = -reach + 10; x <= reach; x += 10)
            QTest::mouseMove(window, middle + QPoint(x, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, middle + QPoint(reach, 0));
    };
    const auto panned = [&] { return document->SC.View().Wx1 < left - width * 0.01; };
    const auto groupNamed = [&](const std::string& name) {
        const auto& layers = document->SC.Layers();
        return std::string(layers.GroupNames[size_t(layers.CurrentGroup)].data()) == name;
    };
    // The autosave's countdown ends: its timer's tick, as its interval has passed.
    const QString autosave = Cp932ToQString(document->AutoSavePath());
    const auto countdownEnds = [&] {
        document->SetAutoSaveInterval(60 * 60 * 1000);
        QMetaObject::invokeMethod(&document->Timer1, "timeout");
    };
    const struct {
        const char* Name;
        std::function<void()> Before, During;
        std::function<bool()> Done;
    } cases[] = {
        {"縮尺 then 50 Return", [&] { pressButton("ScaleText"); },
         [&] {
             releaseButton();
             Type("50\r");
         },
         [&] { return document->SC.Layers().CurrentScale == 50; }},
        {"グループ名 then ab Return", [&] { pressButton("GroupText"); },
         [&] {
             releaseButton();
             Type("ab\r");
         },
         [&] { return groupNamed("ab"); }},
        {"グループ名 then an answer the autosave's countdown ends amid",
         [&] {
             QFile::remove(autosave);
             pressButton("GroupText");
         },
         [&] {
             releaseButton();
             Type("abcde");
             countdownEnds();
             Type("fghijkl\r");
         },
         [&] { return groupNamed("abcdefghijkl") && QFile::exists(autosave); }},
        {"表示 then 縮小", measureItem,
         [&] {
             click(onTitle);
             click(onItem);
         },
         [&] { return ViewWidth() > width * 1.01; }},
        {"a drag on the canvas", nullptr,
         [&] {
             pressCanvas();
             moveAndRelease();
         },
         panned},
        {"a drag on the canvas pressed before", pressCanvas, moveAndRelease, panned},
        {"a wheel notch on the canvas", nullptr,
         [&] {
             QWindowSystemInterface::handleWheelEvent(window, middle, frame->mapToGlobal(middle),
                                                      QPoint(), QPoint(0, 120));
             QWindowSystemInterface::flushWindowSystemEvents();
         },
         [&] { return std::fabs(ViewWidth() - width) > width * 0.01; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Settled());
        width = ViewWidth(), left = document->SC.View().Wx1;
        ASSERT_FALSE(c.Done());
        if (c.Before) c.Before();
        ASSERT_FALSE(HasFatalFailure());
        // A bar or menu the input never reaches stays open: the wait ends as PumpUntil's does,
        // and the test fails.
        bool deadlinePassed = false;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            deadlinePassed = true;
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (QWidget* bar = QApplication::activeModalWidget()) bar->close();
        });
        deadline.start(60000);
        bool duringTheRedraw = false;
        {
            TEveryReadingPumps pumps;
            QTimer::singleShot(0, frame.get(), [&] {
                duringTheRedraw = document->Drawing();
                c.During();
            });
            document->RedrawAll();
        }
        EXPECT_TRUE(duringTheRedraw);
        EXPECT_FALSE(c.Done()) << "within the redraw";
        EXPECT_TRUE(PumpUntil(c.Done)) << "after the redraw";
        EXPECT_TRUE(PumpUntil([] {
            return !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
        }));
        EXPECT_FALSE(deadlinePassed) << "a bar or menu waited for input that never came";
    }
}

// Every control of the frame and of its document window whose click opens a box (the input bar,
// a form, the print dialog) or a pop-up menu, found by clicking each once through the window in
// the states a few commands give the tools and the canvas, the box closed again. Each is then
// pressed before a redraw and released within its pump, and a short answer is typed there: after
// the loop the box has taken the keys in the order typed and holds them in its focused field, the
// layer band's boxes acting on an answer ended by Return; a pop-up's item chosen by Down and
// Return runs.
TEST_F(HeldInputTest, EveryBoxAClickOpensTakesWhatIsTypedDuringALoop) {
    QWindow* frameWindow = frame->windowHandle();
    ASSERT_NE(frameWindow, nullptr);
    QAction* escape = frame->ActionNamed("ESCAction");
    ASSERT_NE(escape, nullptr);
    const auto box = []() -> QWidget* {
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        return QApplication::activeModalWidget();
    };
    const auto closeBoxes = [&] {
        return PumpUntil([&] {
            if (QWidget* open = box()) open->close();
            return !box();
        });
    };
    // `command` has just begun (or none runs), in the drawing alone, active, its band in the
    // shared mode.
    const auto enter = [&](const char* command) {
        ASSERT_TRUE(closeBoxes());
        for (TMDIChild* open : frame->Documents()) {
            if (open == document) continue;
            open->SC.Modified = false;
            open->parentWidget()->close();
        }
        ASSERT_TRUE(PumpUntil([&] { return frame->Documents().size() == 1; }));
        // The tools are enabled while the frame is active, which a closed box gives back later.
        frame->activateWindow();
        ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == frame.get(); }));
        frame->ActivateDocumentWindow(document);
        ASSERT_TRUE(PumpUntil([&] { return frame->MDIClient->activeSubWindow() == window; }));
        if (document->Layers.ExclusiveLayerMode) {
            document->Layers.SetExclusiveLayerMode(false);
            document->Layers.RefreshAll();
        }
        for (int step = 0; step < 4 && escape->isEnabled(); ++step)
            escape->trigger();
        if (command) Action(command)->trigger();
        ASSERT_TRUE(Settled());
    };

    // Where a control is on the frame's window, once the bars (whose captions follow the running
    // command) have been laid out again.
    // A menu bar's point is on its n-th title, another control's its centre.
    const auto placeOf = [&](QWidget& control, int n) {
        QPoint place, last(-1, -1);
        PumpUntil([&] {
            const auto* bar = qobject_cast<QMenuBar*>(&control);
            const QPoint at = bar ? bar->actionGeometry(bar->actions().value(n)).center()
                                  : control.rect().center();
            last = std::exchange(place, control.mapTo(frame.get(), at));
            return place == last;
        });
        return place;
    };

    // The band's boxes, whose answer is seen in the drawing's tables.
    const auto& layers = document->SC.Layers();
    const struct {
        const char* Control;
        const char* Typed;
        std::function<bool()> Done;
    } answers[] = {
        {"ScaleText", "50\r", [&] { return layers.CurrentScale == 50; }},
        {"GroupText", "ab\r",
         [&] {
             return std::string(layers.GroupNames[size_t(layers.CurrentGroup)].data()) == "ab";
         }},
        {"LayarText", "cd\r",
         [&] {
             return std::string(layers.LayerNames[size_t(layers.CurrentLayer)].data()) == "cd";
         }},
    };
    // The keys the box's focused widget, or the pop-up, takes after the loop.
    struct TKeysInABox : QObject {
        std::function<QWidget*()> Box;
        std::vector<int> Keys;
        QPointer<QWidget> Took; // the last widget that took one
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() != QEvent::KeyPress || HoldingInput()) return false;
            if (QWidget* open = Box(); open && watched == Field(*open)) {
                Keys.push_back(static_cast<QKeyEvent*>(event)->key());
                Took = Field(*open);
            }
            return false;
        }
        static QWidget* Field(QWidget& open) {
            return open.focusWidget() ? open.focusWidget() : &open;
        }
    };
    const auto fieldText = [](QWidget* field) -> std::optional<QString> {
        if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) return spin->text();
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->isEditable())
            return combo->currentText();
        return std::nullopt;
    };

    // Pressed before a redraw (a button whose pop-up opens on the press runs the redraw in the
    // pop-up's loop), released within its pump, the answer typed there.
    const auto answerDuringARedraw = [&](QWidget& control, int n, QMenu* menu) {
        const QPoint at = placeOf(control, n);
        const auto answer = std::find_if(std::begin(answers), std::end(answers), [&](auto& a) {
            return control.objectName() == a.Control;
        });
        const bool acts = answer != std::end(answers);
        const char* typed = acts ? answer->Typed : "37";
        std::vector<int> expected;
        if (menu)
            expected = {Qt::Key_Down, Qt::Key_Return};
        else
            for (const char* key = typed; *key; ++key)
                expected.push_back(*key == '\r' ? int(Qt::Key_Return)
                                                : QChar(*key).toUpper().unicode());
        if (acts) {
            ASSERT_FALSE(answer->Done());
        }
        TKeysInABox keys;
        keys.Box = box;
        QApplication::instance()->installEventFilter(&keys);
        // An item of the pop-up runs (a box its command opens is closed); a box holds the answer
        // and is cancelled then, the band's takes its Return.
        bool chosen = false, held = false;
        std::string heldText;
        std::vector<QMetaObject::Connection> items;
        if (menu)
            for (QAction* item : menu->actions())
                items.push_back(
                    QObject::connect(item, &QAction::triggered, [&] { chosen = true; }));
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* open = box();
            if (!open || HoldingInput() || acts) return;
            if (menu) return void(open->close());
            if (keys.Keys != expected) return;
            const std::optional<QString> text = fieldText(keys.Took);
            held = !text || text->contains(QString::fromLatin1(typed));
            if (text) heldText = text->toStdString();
            open->close();
        });
        watch.start(5);
        // A box or pop-up the input never reaches stays open, its loop above the waits here: it
        // is closed when PumpUntil's wait would end, and the test fails.
        bool deadlinePassed = false;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            deadlinePassed = true;
            for (QWidget* open = box(); open;) {
                open->close();
                QWidget* next = box();
                open = next == open ? nullptr : next; // one that stays ends the closing
            }
        });
        deadline.start(60000);
        bool ended = false, duringTheRedraw = false;
        QTimer::singleShot(0, frame.get(), [&] {
            {
                TEveryReadingPumps pumps;
                QTimer::singleShot(0, frame.get(), [&] {
                    duringTheRedraw = document->Drawing();
                    QTest::mouseRelease(frameWindow, Qt::LeftButton, {}, at);
                    if (menu) {
                        Key(Qt::Key_Down);
                        Key(Qt::Key_Return, QStringLiteral("\r"));
                        QWindowSystemInterface::flushWindowSystemEvents();
                    } else {
                        Type(typed);
                    }
                });
                document->RedrawAll();
            }
            ended = true;
        });
        QTest::mousePress(frameWindow, Qt::LeftButton, {}, at);
        EXPECT_TRUE(PumpUntil([&] { return ended; }));
        EXPECT_TRUE(duringTheRedraw);
        if (menu)
            EXPECT_TRUE(PumpUntil([&] { return chosen; })) << "the item chosen runs";
        else if (acts)
            EXPECT_TRUE(PumpUntil(answer->Done)) << "the box acts on the answer";
        else
            EXPECT_TRUE(PumpUntil([&] { return held; }))
                << "the box holds the answer: " << heldText;
        EXPECT_EQ(keys.Keys, expected) << "the keys the box took, in order";
        EXPECT_FALSE(deadlinePassed) << "a box or pop-up waited for input that never came";
        watch.stop();
        for (const auto& item : items)
            QObject::disconnect(item);
        QApplication::instance()->removeEventFilter(&keys);
    };

    // The commands whose states enable the tools that ask for a value, and give a click on the
    // canvas a box of its own.
    const char* const states[] = {nullptr,         "AddLineAction",     "AddDoubleLineAction",
                                  "AddTextAction", "ProcessCopyAction", "AddImageAction"};
    std::vector<std::pair<QPointer<QWidget>, std::string>>
        found; // each control with the box it opens
    std::string opened;
    QPointer<QMenu> openedMenu;
    // The box a click opened is noted and closed: within its loop, or once the click is over (a
    // menu bar's pop-up runs no loop of its own).
    const auto noteAndClose = [&] {
        QWidget* open = box();
        if (!open) return;
        if (opened.empty()) {
            const QString title = open->windowTitle();
            opened = std::string(open->metaObject()->className()) + " '" +
                     (title.isEmpty() ? open->objectName() : title).toStdString() + "'";
            openedMenu = qobject_cast<QMenu*>(open);
        }
        open->close();
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, noteAndClose);
    for (const char* state : states) {
        enter(state);
        if (HasFatalFailure()) return;
        for (const QPointer<QWidget>& control : Controls(*frame)) {
            const auto* bar = qobject_cast<QMenuBar*>(control.data());
            for (int n = 0; n < (bar ? int(bar->actions().size()) : 1); ++n) {
                if (!control || !control->isVisible() || !control->isEnabled()) break;
                opened.clear();
                watch.start(5);
                QTest::mouseClick(frameWindow, Qt::LeftButton, {}, placeOf(*control, n));
                noteAndClose();
                ASSERT_TRUE(closeBoxes());
                watch.stop();
                if (!opened.empty() && control &&
                    std::find(found.begin(), found.end(), std::pair(control, opened)) ==
                        found.end()) {
                    found.emplace_back(control, opened);
                    SCOPED_TRACE(NameOf(*control) + " in the state of " +
                                 (state ? state : "no command") + ", opening " + opened);
                    enter(state);
                    if (HasFatalFailure()) return;
                    ASSERT_TRUE(control);
                    answerDuringARedraw(*control, n, openedMenu);
                    if (HasFatalFailure()) return;
                }
                enter(state);
                if (HasFatalFailure()) return;
            }
        }
    }
    std::string list;
    for (const auto& [control, opens] : found)
        list += "\n" + opens + (control ? " by " + NameOf(*control) : std::string());
    EXPECT_GE(found.size(), 20u) << "the controls that open a box or a pop-up:" << list;
}

// The frame's close chosen during a picture export (the window manager's close box) closes the
// frame once the export has ended, with the export's file written.
TEST_F(HeldInputTest, TheFramesCloseDuringAPictureExportClosesItAfterwards) {
    TScriptedFileDialogs dialogs;
    const QString picture = folder.filePath("paper.bmp");
    dialogs.Choose({QStringToCp932(picture)});
    for (TMDIChild* open : frame->Documents())
        open->SC.Modified = false; // no question on closing
    bool closedInTheLoop = false;
    {
        TEveryReadingPumps pumps;
        QTimer::singleShot(0, frame.get(), [&] {
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close); // as the window manager sends it
            QApplication::instance()->notify(frame->windowHandle(), &close);
            closedInTheLoop = !frame->isVisible();
        });
        Action("BMP1")->trigger();
    }
    EXPECT_FALSE(closedInTheLoop) << "within the export";
    EXPECT_TRUE(QFile::exists(picture)) << "the export was written";
    EXPECT_TRUE(PumpUntil([&] { return !frame->isVisible(); })) << "the frame closes afterwards";
}

// Every control a click reaches, in the frame and in its document window, found by walking the
// widget tree (tool buttons, the layer band's buttons, scroll bars and their arrows, panels, the
// canvas) and every item of the menu bar's menus: pressed before a redraw, released within the
// redraw's own pump. Nothing runs within the loop: no command, no box, no change of the drawing's
// lists or its view until the loop has ended; afterwards the click has been delivered and the
// program answers. The frame's commands are replaced by probes, so that the test sees when they
// run and runs none; the other controls run for real, and a box they open is closed.
class ControlsDuringALoopTest : public RedrawInPumpActionTest {
  protected:
    void SetUp() override {
        RedrawInPumpActionTest::SetUp();
        if (HasFatalFailure()) return;
        for (const TActionRow& row : FrameActionRows()) {
            const std::string name = row.Name;
            frame->SetActionHandler(name, [this, name] {
                ++commandRuns[name];
                if (InEscLoop()) Ran("the command " + name);
            });
        }
        previousInputBar = SetInputBarRunner([this](const TInputBarRequest& ask) {
            if (InEscLoop()) Ran("the input bar " + ask.Prompt.toStdString());
            return TInputBarAnswer{2, ask.Text, ask.Checked};
        });
        // A box or pop-up that opens within the loop is noted; any is closed, so that the
        // program goes on.
        QObject::connect(&boxWatch, &QTimer::timeout, [this] { CloseBoxes(); });
        boxWatch.start(5);
    }
    void TearDown() override {
        boxWatch.stop();
        SetInputBarRunner(previousInputBar);
        RedrawInPumpActionTest::TearDown();
    }

    void Ran(const std::string& what) { ranInLoop.push_back(current + ": " + what); }

    void CloseBoxes() {
        for (QWidget* box :
             {QApplication::activePopupWidget(), QApplication::activeModalWidget()}) {
            if (!box || box == pressedOpen) continue;
            if (InEscLoop()) Ran(std::string("a box ") + box->metaObject()->className());
            box->close();
        }
    }

    // What a command or a control could change under the loop.
    std::string Fingerprint() {
        TScaleCanvas& sc = document->SC;
        const auto& view = sc.View();
        std::string print =
            std::to_string(sc.GetLineCount()) + ' ' + std::to_string(sc.GetArcCount()) + ' ' +
            std::to_string(sc.GetTextCount()) + ' ' + std::to_string(sc.GetPointCount()) + ' ' +
            std::to_string(sc.GetPolygonCount()) + ' ' + std::to_string(sc.GetImageCount()) + ' ' +
            std::to_string(view.Wx1) + ' ' + std::to_string(view.Wy1) + ' ' +
            std::to_string(view.Wx2) + ' ' + std::to_string(view.Wy2) + ' ' +
            std::to_string(frame->Documents().size());
        for (int i = 1; i <= sc.GetTextCount(); ++i)
            if (const auto* text = sc.GetText(i)) print += text->Show ? '1' : '0';
        return print;
    }

    // Presses at `at` on the control, runs a redraw whose first pump brings the release, and
    // checks what ran within it.
    void ClickDuringARedraw(QWidget* control, QPoint at, const std::string& name) {
        current = name;
        ASSERT_TRUE(Settled()) << name;
        if (!control->isVisible() || !control->isEnabled()) return;
        QPointer<QWidget> target = control;
        QTest::mousePress(control, Qt::LeftButton, {}, at);
        // What the press itself did (a scroll bar's first step, a menu it opened) is done.
        ASSERT_TRUE(Settled()) << name;
        pressedOpen = QApplication::activePopupWidget();
        const std::string before = Fingerprint();
        bool releasedInTheLoop = false;
        long long now = 0;
        TQtEscPoller poller([&] { return now += 1'000'000'000; });
        {
            const TEscPollerInstaller installer(poller);
            QTimer::singleShot(0, frame.get(), [&] {
                releasedInTheLoop = document->Drawing();
                if (target) QTest::mouseRelease(target, Qt::LeftButton, {}, at);
            });
            document->RedrawAll();
        }
        EXPECT_TRUE(releasedInTheLoop) << name << ": released within the redraw";
        if (Fingerprint() != before) Ran("the drawing or its view changed");
        // The click is delivered after the loop, before what comes after it; a menu open then
        // is closed.
        pressedOpen = nullptr;
        bool delivered = false;
        RunOutsideEscLoops(frame.get(), [&] { delivered = true; });
        EXPECT_TRUE(PumpUntil([&] { return delivered; })) << name << ": the click delivered";
        CloseLeftBoxes();
        // The program answers: a command's button works, once the frame is active again after
        // a box the click opened (the focus it takes back would otherwise lift the button).
        EXPECT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == frame.get(); }))
            << name << ": the frame active again";
        const int escapes = commandRuns["ESCAction"];
        QAction* escapeAction = frame->ActionNamed("ESCAction");
        if (escapeAction && escapeAction->isEnabled()) {
            QToolButton* escape = ButtonOf("ESCAction");
            QTest::mousePress(escape, Qt::LeftButton);
            QTest::mouseRelease(escape, Qt::LeftButton);
            EXPECT_TRUE(PumpUntil([&] { return commandRuns["ESCAction"] > escapes; }))
                << name << ": the program answers after the loop" << BoxesShown();
        }
    }

    // For a failure's message: the boxes open, and whether input is held.
    std::string BoxesShown() {
        std::string shown = HoldingInput() ? " (input held)" : "";
        for (QWidget* box : {QApplication::activePopupWidget(), QApplication::activeModalWidget()})
            if (box) shown += std::string(" (") + box->metaObject()->className() + " open)";
        return shown;
    }

    void CloseLeftBoxes() {
        EXPECT_TRUE(PumpUntil([&] {
            CloseBoxes();
            return !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
        })) << current
            << ": a box left open";
    }

    std::map<std::string, int> commandRuns;
    std::vector<std::string> ranInLoop;
    std::string current;
    TInputBarRunner previousInputBar;
    QTimer boxWatch;
    QPointer<QWidget> pressedOpen;
};

TEST_F(ControlsDuringALoopTest, NoClickRunsWithinTheLoop) {
    int clicked = 0;
    for (const QPointer<QWidget>& control : Controls(*frame)) {
        CloseLeftBoxes();
        if (!control) continue;
        const QRect area = control->rect();
        std::vector<QPoint> points = {area.center()};
        // A scroll bar's arrows repeat their step while held.
        if (auto* bar = qobject_cast<QScrollBar*>(control.data())) {
            points.push_back(bar->orientation() == Qt::Horizontal ? QPoint(3, area.center().y())
                                                                  : QPoint(area.center().x(), 3));
            points.push_back(bar->orientation() == Qt::Horizontal
                                 ? QPoint(area.right() - 3, area.center().y())
                                 : QPoint(area.center().x(), area.bottom() - 3));
        }
        for (const QPoint at : points) {
            if (!control) break;
            ClickDuringARedraw(control, at, NameOf(*control));
            if (HasFatalFailure()) return;
            ++clicked;
        }
    }
    EXPECT_GT(clicked, 50) << "the frame's and the document window's controls";

    // Each item of each menu of the menu bar, its menu opened before the loop.
    int items = 0;
    for (QAction* title : frame->menuBar()->actions()) {
        QMenu* menu = title->menu();
        if (!menu) continue;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible() || item->menu()) continue;
            CloseLeftBoxes();
            menu->popup(frame->mapToGlobal(QPoint(20, 20)));
            pressedOpen = menu;
            if (!QTest::qWaitForWindowExposed(menu)) continue;
            const QRect place = menu->actionGeometry(item);
            if (!place.isValid() || !item->isEnabled()) {
                menu->close();
                continue;
            }
            ClickDuringARedraw(menu, place.center(), "the menu item " + item->text().toStdString());
            if (HasFatalFailure()) return;
            ++items;
        }
    }
    EXPECT_GT(items, 50) << "the menus' items";
    std::string ran;
    for (const std::string& what : ranInLoop)
        ran += what + '\n';
    EXPECT_TRUE(ranInLoop.empty()) << "ran within the loop:\n" << ran;
}

} // namespace
