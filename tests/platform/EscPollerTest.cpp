// Esc polling: the scripted double counts polls; the Qt poller notes a pending Esc press and
// keeps other input from running in the middle of a loop.
#include "platform/EscPoller.h"
#include "support/EventPump.h"
#include "support/ScriptedEscPoller.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <qpa/qwindowsysteminterface.h>
#include <string>
#include <vector>

TEST(EscPoller, ScriptedEscAfterKPolls) {
    struct Case {
        const char* name;
        int escAfter, polls, firstTrue;
    } cases[] = {
        {"at once", 0, 3, 1},
        {"after two polls", 2, 5, 3},
        {"never", -1, 5, 0},
    };
    for (const Case& c : cases) {
        TScriptedEscPoller poller(c.escAfter);
        int firstTrue = 0;
        for (int i = 1; i <= c.polls; ++i)
            if (EscPressed() && firstTrue == 0) firstTrue = i;
        EXPECT_EQ(firstTrue, c.firstTrue) << c.name;
        EXPECT_EQ(poller.Polls(), c.polls) << c.name;
    }
}

namespace {

class TInputCounter : public QWidget {
  public:
    int keys = 0, clicks = 0, releases = 0;
    std::vector<std::string> seen; // in the order they came

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++keys;
        seen.push_back("key " + QKeySequence(event->key()).toString().toStdString());
    }
    void mousePressEvent(QMouseEvent* event) override {
        ++clicks;
        seen.push_back(event->button() == Qt::LeftButton ? "press left" : "press right");
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        ++releases;
        seen.push_back(event->button() == Qt::LeftButton ? "release left" : "release right");
    }
};

QMouseEvent* Mouse(QEvent::Type type, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    return new QMouseEvent(type, QPointF(1, 1), QPointF(1, 1), button, held, Qt::NoModifier);
}

// The Qt poller on the test's clock, which moves only when the test moves it: the first poll
// pumps, and the next pump comes when the test has moved the clock past the pump interval.
struct TClockedPoller {
    long long now = 0;
    int reads = 0;
    TQtEscPoller poller{[this] {
        ++reads;
        return now;
    }};

    // Moves the clock past the pump interval and polls until the poller has read it (and
    // pumped): whether that poll saw Esc.
    bool EscSeenAtTheNextPump() {
        now += 25'000'000;
        for (const int before = reads; reads == before;)
            if (poller.EscPressed()) return true;
        return false;
    }
};

} // namespace

TEST(EscPoller, QtPollerNotesEscAndHoldsBackOtherInput) {
    auto clocked = std::make_unique<TClockedPoller>();
    TInputCounter widget;
    EXPECT_FALSE(clocked->poller.EscPressed());

    QApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    QApplication::postEvent(&widget,
                            new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QApplication::postEvent(&widget,
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(clocked->EscSeenAtTheNextPump());
    EXPECT_FALSE(clocked->EscSeenAtTheNextPump()); // one press is reported once
    EXPECT_EQ(widget.keys, 0);
    EXPECT_EQ(widget.clicks, 0);

    // Once the poller no longer pumps, what it held reaches the widget, in the order it came,
    // before later input; Esc went to the poll.
    clocked.reset();
    QApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier));
    EXPECT_TRUE(PumpUntil([&] { return widget.keys == 2; }));
    EXPECT_EQ(widget.seen, (std::vector<std::string>{"key A", "press left", "key B"}));
}

// A widget pressed before a long loop (a scroll bar's arrow, whose step redraws) gets its release
// after the loop, with the clicks made meanwhile, in order: no click acts within the loop.
TEST(EscPoller, QtPollerDeliversHeldInputAfterItsPumpsInOrder) {
    TInputCounter widget;
    std::unique_ptr<QMouseEvent> press(Mouse(QEvent::MouseButtonPress, Qt::LeftButton));
    QApplication::sendEvent(&widget, press.get());
    ASSERT_EQ(widget.clicks, 1);
    {
        TClockedPoller clocked;
        QApplication::postEvent(&widget, Mouse(QEvent::MouseButtonRelease, Qt::LeftButton));
        QApplication::postEvent(&widget, Mouse(QEvent::MouseButtonPress, Qt::RightButton));
        QApplication::postEvent(&widget, Mouse(QEvent::MouseButtonRelease, Qt::RightButton));
        QApplication::postEvent(&widget,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        auto* repeat = new QKeyEvent(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier, QString(),
                                     /*autorep*/ true);
        QApplication::postEvent(&widget, repeat);
        EXPECT_TRUE(clocked.EscSeenAtTheNextPump());
        EXPECT_EQ(widget.releases, 0) << "not within the pumps";
        EXPECT_EQ(widget.clicks, 1) << "not within the pumps";
    }
    EXPECT_TRUE(PumpUntil([&] { return widget.releases == 2; }));
    EXPECT_EQ(widget.seen, (std::vector<std::string>{"press left", "release left", "press right",
                                                     "release right"}))
        << "a held key's repeat and Esc are not delivered";
}

// Esc bound to a shortcut reaches a window first as its shortcut override: the poller notes it
// there and takes the override, so that no shortcut fires in the middle of the loop.
TEST(EscPoller, QtPollerNotesEscBeforeItsShortcutFires) {
    TClockedPoller clocked;
    TInputCounter widget;
    EXPECT_FALSE(clocked.poller.EscPressed());
    auto* over = new QKeyEvent(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    over->ignore(); // as the shortcut map sends it
    QApplication::postEvent(&widget, over);
    EXPECT_TRUE(clocked.EscSeenAtTheNextPump());
    EXPECT_FALSE(clocked.EscSeenAtTheNextPump()); // one press is reported once
}

namespace {

// Counts the pumps of the event queue: an event posted to it comes back at the next pump, and
// it posts itself again (an event posted while the queue is sent waits for the next pump).
class TPumpCounter : public QObject {
  public:
    int pumps = 0;
    TPumpCounter() { Post(); }
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++pumps;
        Post();
        return true;
    }

  private:
    void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
};

} // namespace

TEST(EscPoller, PollsBetweenPumpsAreCheap) {
    // A redraw polls before every shape: a million polls of a microsecond each, a second in all,
    // must pump the event queue at its pace (every 20 ms), not at every poll nor at every reading
    // of the clock. The poller reads the test's clock, so the count is the same on any machine.
    long long now = 0;
    TQtEscPoller poller([&] { return now; });
    TEscPollerInstaller installer(poller);
    TPumpCounter counter;
    int pressed = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        now += 1'000;
        pressed += EscPressed() ? 1 : 0;
    }
    EXPECT_EQ(pressed, 0);
    EXPECT_GE(counter.pumps, 40) << "pumps in a second of polls";
    EXPECT_LE(counter.pumps, 51) << "pumps in a second of polls";
}

// A print polls before every circle of thousands of chords and every tile it sends: such slow
// polls still pump at the pump's pace (every 20 ms), also right after a run of quick polls, while
// quick polls read the clock only now and then. The poller reads a clock the test moves on by
// each poll's cost, so the pace is the same on any machine. The Esc is pressed just after a
// reading of the clock; the count is of the polls until the poller sees it.
TEST(EscPoller, SlowPollsKeepThePumpsPace) {
    constexpr long long kMs = 1'000'000, kUs = 1'000;
    struct Case {
        const char* Name;
        long long EarlierPollNs; // the cost of each poll before the key
        long long PollNs;        // and after it
        int MostPolls;           // until the key is seen
        double MostReadsPerPoll; // of the clock, after the key
    } cases[] = {
        {"slow polls", 10 * kMs, 10 * kMs, 2, 1.0},
        {"slow polls after quick ones", 10 * kUs, 10 * kMs, 4, 1.0},
        {"quick polls", 1 * kUs, 1 * kUs, 20'000 + 4, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        long long now = 0;
        int reads = 0;
        TQtEscPoller poller([&] {
            ++reads;
            return now;
        });
        QWidget widget;
        const auto poll = [&](long long cost) {
            now += cost;
            return poller.EscPressed();
        };
        for (int i = 0; i < 20; ++i)
            poll(c.EarlierPollNs);
        for (const int before = reads; reads == before;)
            poll(c.EarlierPollNs);

        QApplication::postEvent(&widget,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        reads = 0;
        int polls = 1;
        while (!poll(c.PollNs) && polls < 100'000)
            ++polls;
        EXPECT_LE(polls, c.MostPolls) << "polls until the key is seen";
        EXPECT_LE(reads, int(polls * c.MostReadsPerPoll) + 1) << "readings of the clock";
    }
}

// A loop may start within the pump of another (a paint of a second drawing redraws it inside the
// first one's redraw): once the inner loop's pump has ended, the outer pump still holds input
// back.
TEST(EscPoller, QtPollerHoldsInputBackAfterAPumpWithinItsPump) {
    TClockedPoller clocked;
    TInputCounter widget;
    EXPECT_FALSE(clocked.poller.EscPressed());
    bool innerPumped = false;
    QTimer::singleShot(0, [&] {
        innerPumped = !clocked.EscSeenAtTheNextPump();
        std::unique_ptr<QKeyEvent> key(new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
        QApplication::sendEvent(&widget, key.get());
        std::unique_ptr<QMouseEvent> press(Mouse(QEvent::MouseButtonPress, Qt::LeftButton));
        QApplication::sendEvent(&widget, press.get());
    });
    clocked.EscSeenAtTheNextPump();
    ASSERT_TRUE(innerPumped);
    EXPECT_EQ(widget.keys, 0) << "a key within the outer pump";
    EXPECT_EQ(widget.clicks, 0) << "a click within the outer pump";
}

// An event's handler that throws out of a pump (an allocation that fails) ends the pump: input is
// held no more, and the input that comes after it reaches its widget.
TEST(EscPoller, AHandlerThrowingOutOfAPumpLeavesNoInputHeld) {
    struct TFailing : QObject {
        bool event(QEvent* event) override {
            if (event->type() == QEvent::User) throw std::bad_alloc();
            return QObject::event(event);
        }
    } failing;
    TInputCounter widget;
    {
        TClockedPoller clocked;
        QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
        EXPECT_THROW(clocked.EscSeenAtTheNextPump(), std::bad_alloc);
        EXPECT_FALSE(HoldingInput()) << "after the pump that threw";
    }
    QApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    EXPECT_TRUE(PumpUntil([&] { return widget.keys == 1; }));
}

// Actions asked for while a loop that polls Esc runs wait for the end of the outermost loop and
// then run from the event loop in the order they came; outside a loop an action runs at once,
// and one that a waiting action asks for runs within it. An action whose context has gone is
// dropped.
TEST(EscPoller, ActionsWaitForTheOutermostLoopThatPollsEsc) {
    std::vector<std::string> ran;
    QObject context;
    const auto action = [&](std::string name) { return [&ran, name] { ran.push_back(name); }; };
    RunOutsideEscLoops(&context, action("outside"));
    EXPECT_EQ(ran, std::vector<std::string>{"outside"});
    ran.clear();

    auto gone = std::make_unique<QObject>();
    {
        const TEscLoopScope outer;
        RunOutsideEscLoops(&context, action("first"));
        {
            const TEscLoopScope inner;
            RunOutsideEscLoops(gone.get(), action("of a context that went"));
            RunOutsideEscLoops(&context, [&] {
                ran.push_back("second");
                RunOutsideEscLoops(&context, action("asked for by the second"));
            });
        }
        EXPECT_TRUE(InEscLoop());
        QApplication::processEvents();
        EXPECT_TRUE(ran.empty()) << "the outer loop still runs";
        gone.reset();
    }
    EXPECT_FALSE(InEscLoop());
    EXPECT_TRUE(ran.empty()) << "from the event loop, not within the loop's caller";
    RunOutsideEscLoops(&context, action("third"));
    EXPECT_TRUE(ran.empty()) << "after those before it";
    const std::vector<std::string> inOrder = {"first", "second", "asked for by the second",
                                              "third"};
    EXPECT_TRUE(PumpUntil([&] { return ran.size() >= inOrder.size(); }));
    EXPECT_EQ(ran, inOrder);
}

// A box that opens within a loop (a message of the loop's own code) gets its input, or it could
// never be answered.
TEST(EscPoller, ABoxOpenedWithinALoopGetsItsInput) {
    const TEscLoopScope loop;
    QDialog box;
    auto* ok = new QPushButton("OK", &box);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    QTimer::singleShot(0, &box, [&] {
        QTest::mouseClick(ok, Qt::LeftButton);
        if (box.isVisible()) box.reject(); // the click was held: end the box, and fail
    });
    EXPECT_EQ(box.exec(), QDialog::Accepted);
}

// Keys the window system brings during a loop, typed for a box, reach the box after the loop in
// the order typed, before keys typed later: whether the box was open before the loop (its own
// code ran the loop) or the release of a button pressed before the loop opens it, after which the
// window manager gives it the focus only later; until then the keys typed after the loop come to
// the window the box blocks. The box takes Return and keeps the answer.
TEST(EscPoller, KeysTypedForABoxDuringALoopReachItInOrder) {
    const struct Case {
        const char* Name;
        bool OpenedByAHeldRelease;
        bool LastKeysAfterTheLoop; // c and Return
        bool ActionAmidTheKeys;    // asked for (an autosave's tick) after a and b
    } cases[] = {
        {"a box open before the loop", false, true, false},
        {"a box a held release opens", true, false, false},
        {"a box a held release opens, the last keys typed after the loop", true, true, false},
        {"a box a held release opens, an action asked for amid the keys", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget frame;
        frame.resize(240, 120);
        auto* button = new QPushButton("...", &frame);
        button->setGeometry(10, 10, 80, 30);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QDialog box(&frame);
        box.setWindowModality(Qt::ApplicationModal);
        auto* line = new QLineEdit(&box);
        line->setFocus();
        QObject::connect(line, &QLineEdit::returnPressed, &box, &QDialog::accept);
        QString answer;
        QObject::connect(&box, &QDialog::accepted, [&] { answer = line->text(); });
        QObject::connect(button, &QPushButton::clicked, [&] { box.exec(); });
        // Keys that never reach the box leave it open: the wait ends as PumpUntil's does, and
        // the test fails.
        bool deadlinePassed = false;
        QTimer::singleShot(60000, &box, [&] {
            deadlinePassed = true;
            box.reject();
        });
        // The action waits for the box to go; the keys behind it do not wait for the action.
        bool actionRan = false, actionWithTheBoxOpen = false;
        QWindow* typedTo = frame.windowHandle();
        const QPoint onButton = button->geometry().center();
        if (c.OpenedByAHeldRelease) {
            QTest::mousePress(typedTo, Qt::LeftButton, {}, onButton);
        } else {
            box.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            typedTo = box.windowHandle();
        }
        // The keys of the answer, queued as the window system queues what it brings: within the
        // loop, and the last ones after it, before the event loop runs.
        const auto type = [&](Qt::Key key, const char* text) {
            for (const QEvent::Type press : {QEvent::KeyPress, QEvent::KeyRelease})
                QWindowSystemInterface::handleKeyEvent(typedTo, press, key, Qt::NoModifier, text);
        };
        {
            const TEscLoopScope loop;
            if (c.OpenedByAHeldRelease) QTest::mouseRelease(typedTo, Qt::LeftButton, {}, onButton);
            type(Qt::Key_A, "a");
            type(Qt::Key_B, "b");
            QWindowSystemInterface::flushWindowSystemEvents();
            if (c.ActionAmidTheKeys)
                RunOutsideEscLoops(&frame, [&] {
                    actionRan = true;
                    actionWithTheBoxOpen = box.isVisible();
                });
            if (!c.LastKeysAfterTheLoop) {
                type(Qt::Key_C, "c");
                type(Qt::Key_Return, "\r");
                QWindowSystemInterface::flushWindowSystemEvents();
            }
        }
        if (c.LastKeysAfterTheLoop) {
            type(Qt::Key_C, "c");
            type(Qt::Key_Return, "\r");
        }
        PumpUntil([&] { return !answer.isEmpty() || deadlinePassed; });
        EXPECT_EQ(answer.toStdString(), "abc");
        EXPECT_FALSE(deadlinePassed) << "the box waited for keys that never came";
        if (c.ActionAmidTheKeys) {
            EXPECT_TRUE(PumpUntil([&] { return actionRan; })) << "the action runs";
            EXPECT_FALSE(actionWithTheBoxOpen) << "the action ran under the box";
        }
    }
}

namespace {

// A window that counts the closes it takes.
class TClosable : public QWidget {
  public:
    int closes = 0;

  protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        QWidget::closeEvent(event);
    }
};

// Runs the event loop until what waits for the end of the loops (held input, actions) has run.
bool AllHeldDelivered() {
    QObject context;
    bool ran = false;
    RunOutsideEscLoops(&context, [&] { ran = true; });
    return PumpUntil([&] { return ran; });
}

} // namespace

// A window the program closes itself within a loop goes at once, also when its code closes it
// until it has gone (Qt brings the program's own close of a window back through the window
// system); the window manager's closes of one window during a loop close it once, after the loop.
TEST(EscPoller, AWindowClosedDuringALoop) {
    const struct Case {
        const char* Name;
        bool ByTheWindowManager;
    } cases[] = {
        {"closed by the program until it has gone", false},
        {"closed twice by the window manager", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TClosable window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        int closesAsked = 0;
        bool goneInTheLoop = false;
        {
            const TEscLoopScope loop;
            if (c.ByTheWindowManager) {
                for (closesAsked = 0; closesAsked < 2; ++closesAsked)
                    QWindowSystemInterface::handleCloseEvent(window.windowHandle());
                QWindowSystemInterface::flushWindowSystemEvents();
            } else {
                // A close held back would never end this; the bound ends it for the test.
                for (; window.isVisible() && closesAsked < 100; ++closesAsked)
                    window.close();
            }
            goneInTheLoop = !window.isVisible();
        }
        EXPECT_EQ(goneInTheLoop, !c.ByTheWindowManager);
        if (!c.ByTheWindowManager) {
            EXPECT_EQ(closesAsked, 1) << "one close closes it";
        }
        EXPECT_TRUE(AllHeldDelivered());
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.closes, 1) << "a window closes once";
    }
}

// A window closed with Qt's delete on close is deleted later, once the event loop has left the
// handler that closed it. Closed deep within a handler (a shortcut's action, sent on by the key's
// own handler) and a loop started in a later, shallower one, a pump of the loop would delete it:
// the loop may be working on that window (a redraw of its drawing). It goes after the loop.
TEST(EscPoller, AWindowDeletedOnCloseGoesAfterTheLoopThatPumps) {
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    const QPointer<QWidget> kept(window);
    // Closes the window when sent an event: a handler one level down.
    struct TCloser : QObject {
        QWidget* Window = nullptr;
        bool event(QEvent* event) override {
            if (event->type() != QEvent::User) return QObject::event(event);
            Window->close();
            return true;
        }
    } closer;
    closer.Window = window;
    long long now = 0;
    TQtEscPoller poller([&] { return now += 1'000'000'000; }); // every poll pumps
    const TEscPollerInstaller installer(poller);
    bool closed = false, goneInTheLoop = false, loopEnded = false;
    QTimer::singleShot(0, [&] {
        QEvent close(QEvent::User);
        QCoreApplication::sendEvent(&closer, &close);
        closed = !kept.isNull() && !kept->isVisible();
    });
    QTimer::singleShot(0, [&] {
        {
            const TEscLoopScope loop;
            for (int poll = 0; poll < 3; ++poll)
                EscPressed();
            goneInTheLoop = kept.isNull();
        }
        loopEnded = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return loopEnded; }));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(goneInTheLoop) << "deleted by a pump of the loop";
    EXPECT_TRUE(PumpUntil([&] { return kept.isNull(); })) << "deleted after the loop";
}

namespace {

// A widget with the focus that notes the keys pressed on it: their text and native codes.
class TTypedKeys : public QWidget {
  public:
    std::string text;
    std::vector<std::vector<quint32>> natives; // scan code, native key, native modifiers

    TTypedKeys() {
        setFocusPolicy(Qt::StrongFocus);
        show();
        activateWindow();
        setFocus();
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        text += event->text().toStdString();
        natives.push_back(
            {event->nativeScanCode(), event->nativeVirtualKey(), event->nativeModifiers()});
    }
};

// A key as the X server brings it: its time in milliseconds, and whether Qt marks it a repeat.
struct TStroke {
    char Letter;
    QEvent::Type Type;
    ulong Time;
    bool Repeat = false;
};

void Bring(QWindow* window, const TStroke& stroke) {
    const QChar letter(stroke.Letter);
    QWindowSystemInterface::handleExtendedKeyEvent(
        window, stroke.Time, stroke.Type, letter.toUpper().unicode(), Qt::NoModifier,
        quint32(stroke.Letter), quint32(stroke.Letter), 0, QString(letter), stroke.Repeat);
}

} // namespace

// A key held during a loop reaches the widget with the focus afterwards with the native codes the
// window system gave it: the shortcut map matches shifted symbols and other layouts by them.
TEST(EscPoller, AHeldKeyKeepsItsNativeCodes) {
    TTypedKeys widget;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    {
        const TEscLoopScope loop;
        QWindowSystemInterface::handleExtendedKeyEvent(widget.windowHandle(), QEvent::KeyPress,
                                                       Qt::Key_Exclam, Qt::ShiftModifier, 10, 0x21,
                                                       0x11, QStringLiteral("!"));
        QWindowSystemInterface::flushWindowSystemEvents();
        EXPECT_TRUE(widget.natives.empty()) << "within the loop";
    }
    EXPECT_TRUE(PumpUntil([&] { return !widget.natives.empty(); }));
    EXPECT_EQ(widget.natives, (std::vector<std::vector<quint32>>{{10, 0x21, 0x11}}));
}

// Qt marks a release and a press of one key that come within a few milliseconds as a repeat. A
// letter typed twice quickly during a loop is two keys; a key held down has its repeats (whose
// release and press the X server makes at one moment) dropped.
TEST(EscPoller, ALetterTypedTwiceQuicklyDuringALoopIsTwoKeys) {
    constexpr QEvent::Type P = QEvent::KeyPress, R = QEvent::KeyRelease;
    const struct Case {
        const char* Name;
        std::vector<TStroke> Strokes;
        std::string Typed;
    } cases[] = {
        {"a letter typed twice quickly",
         {{'y', P, 1},
          {'y', R, 6},
          {'a', P, 10},
          {'a', R, 14, true},
          {'a', P, 17, true},
          {'a', R, 21},
          {'y', P, 25},
          {'y', R, 29}},
         "yaay"},
        {"a key held down",
         {{'y', P, 1},
          {'y', R, 6},
          {'x', P, 10},
          {'x', R, 700, true},
          {'x', P, 700, true},
          {'x', R, 740, true},
          {'x', P, 740, true},
          {'x', R, 760},
          {'y', P, 800},
          {'y', R, 805}},
         "yxy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTypedKeys widget;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
        {
            const TEscLoopScope loop;
            for (const TStroke& stroke : c.Strokes)
                Bring(widget.windowHandle(), stroke);
            QWindowSystemInterface::flushWindowSystemEvents();
        }
        EXPECT_TRUE(AllHeldDelivered());
        EXPECT_EQ(widget.text, c.Typed);
    }
}
