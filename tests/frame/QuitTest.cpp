// Quitting: the program ends as the user ends it (終了, いいえ to every changed drawing) with
// every kind of window, timer and worker the frame has alive, and the frame goes at once after,
// as the program's entry lets it go when the event loop returns; and right after a switch of
// drawings, whose redraw is still to come or under way; and only by the user's answer when the
// window system asks the frame to close while the quit asks. The sanitizer build catches a call on
// a part of the frame, a window or a worker that has gone.
#include "document/ChildWin.h"
#include "engine/BandedRedraw.h"
#include "engine/DocumentSettings.h"
#include "frame/Main.h"
#include "frame/UserFrame.h"
#include "platform/EscPoller.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFolder.h"
#include "support/DecodeGate.h"
#include "support/DrawingFiles.h"
#include "support/EventPump.h"
#include "support/ModeHandlersGuard.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The window system's close request to the frame, as a window manager's close box sends it.
void CloseRequest(TKsMainForm& frame) {
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(frame.windowHandle(), &close);
}

TEST(Quit, EndsWithEveryKindOfWindowAndWorkerAlive) {
    TModeHandlersGuard handlers;
    TScriptedQuestions questions;
    TPictureFolder folder;
    folder.Bmp("held.bmp", TBitmap(40, 30));
    TDecodeGate gate;
    const QWidgetList before = QApplication::topLevelWidgets();
    auto frame = StartUserFrame();
    for (int i = 0; i < 4; ++i)
        frame->FileNew1Execute(); // the first in place of the untouched start-up drawing
    const std::vector<TMDIChild*> documents = frame->Documents();
    ASSERT_EQ(documents.size(), 4u);

    // A drawing whose picture is being decoded on a worker, held there until after the exit.
    TMDIChild& picture = *documents[1];
    picture.SC.DocumentSettings().DocumentFolder = folder.Path();
    ASSERT_EQ(picture.SC.AddImage("./held.bmp", 0, 10, 10, 60, 50, 0, 1, 1), 0);
    // A drawing drawn in bands: its band threads wait for the next redraw.
    TMDIChild& banded = *documents[2];
    SetRedrawBands(banded.SC, 2);
    for (TMDIChild* document : {&picture, &banded}) {
        frame->ActivateDocumentWindow(document);
        document->RedrawAll();
    }
    ASSERT_TRUE(gate.WaitFor("held.bmp"));
    // The active drawing's layer band over the frame's status bar, its autosave counting down.
    frame->MDIBand = true;
    frame->ActivateDocumentWindow(documents[3]);
    ASSERT_EQ(frame->ActiveDocument(), documents[3]);
    Pump();
    for (size_t changed : {1u, 2u, 3u})
        documents[changed]->SC.Modified = true;
    // A drawing handed over by a later start, still to open.
    frame->ReceivePath(folder.Path() + "handed.kst");

    questions.Answers = {mrNo, mrNo, mrNo};
    frame->ActionNamed("FileExit1")->trigger();
    EXPECT_EQ(questions.Shown.size(), 3u) << "one question for each changed drawing";
    EXPECT_FALSE(frame->isVisible()) << "the frame has closed";
    std::vector<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* window : frame->MDIClient->findChildren<QMdiSubWindow*>())
        windows.emplace_back(window);
    EXPECT_GE(windows.size(), 4u) << "the closed windows wait for the event loop to delete them";

    frame.reset();
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_TRUE(before.contains(window))
            << "a window the frame made outlives it: " << window->metaObject()->className();
    for (const QPointer<QMdiSubWindow>& window : windows)
        EXPECT_TRUE(window.isNull()) << "every window went with the frame";
    // What was posted to the frame, its windows and their canvases finds them gone; the decode
    // ends and its news goes nowhere.
    gate.Open();
    const std::string held = folder.Path() + "held.bmp";
    EXPECT_TRUE(DecodePictureAside(held, FileStampOf(held)).get()->Readable);
    Pump();
}

// A close request from the window system (the close box pressed again, the desktop session
// ending) while 終了 asks about a changed drawing ends nothing: the question stands, and the
// user's answer decides: キャンセル keeps the program with its drawing, いいえ ends it. One request
// or two, a new unnamed drawing or one from a file.
TEST(Quit, ACloseRequestWhileTheQuitAsksWaitsForTheAnswer) {
    TModeHandlersGuard handlers;
    const std::string file = ProgramFolder() + "asked.KST";
    ASSERT_TRUE(WriteTestDrawing(file, {{0, 0, 10, 10}}));
    const struct {
        const char* Name;
        int Requests, Answer;
        bool FromFile;
    } cases[] = {
        {"one request, キャンセル", 1, mrCancel, false},
        {"two requests, キャンセル", 2, mrCancel, true},
        {"one request, いいえ", 1, mrNo, true},
        {"two requests, いいえ", 2, mrNo, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto frame = StartUserFrame();
        TMDIChild* document = c.FromFile ? frame->OpenDocumentFile(file) : frame->ActiveDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->SC.AddLine(0, 1, 5, 5, 50, 40, 0, 1, 0), 0);
        document->SC.Modified = true;
        TQuestionsWithAHook questions;
        questions.During = [&] {
            for (int i = 0; i < c.Requests; ++i)
                CloseRequest(*frame);
        };
        questions.Answers = {c.Answer};
        frame->ActionNamed("FileExit1")->trigger();
        Pump();
        EXPECT_EQ(questions.Shown.size(), 1u) << "the quit asked once, and nothing else asked";
        const bool stays = c.Answer == mrCancel;
        EXPECT_EQ(frame->isVisible(), stays);
        EXPECT_EQ(frame->windowHandle() && frame->windowHandle()->handle(), stays)
            << "the frame's window stays on the screen exactly when the program does";
        if (stays) {
            EXPECT_EQ(frame->Documents().size(), 1u);
            EXPECT_TRUE(document->SC.Modified) << "the drawing stays as it was";
        }
    }
}

// Three drawings, maximised as the program opens them, drawn in bands on threads of their own,
// with the program's Esc poller on a clock that moves a second at every reading, so that every
// poll of a redraw pumps the events.
class QuitAfterASwitchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frame = StartUserFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        for (int i = 0; i < 3; ++i) {
            TMDIChild* document = frame->FileNew1Execute();
            ASSERT_NE(document, nullptr);
            for (int k = 0; k < 3000; ++k) {
                const float x = 10 + float(k % 60) * 4, y = 10 + float(k / 60) * 3;
                ASSERT_EQ(document->SC.AddLine(0, 1, x, y, x + 3, y + 2, 0, 1, 0), 0);
            }
            SetRedrawBands(document->SC, 4);
            document->SC.Modified = false; // no question on closing
            windows.emplace_back(qobject_cast<QMdiSubWindow*>(document->parentWidget()));
            documents.emplace_back(document);
        }
        ASSERT_TRUE(PumpUntil([&] {
            for (TMDIChild* document : frame->Documents())
                if (document->Drawing() || document->RedrawPending) return false;
            return true;
        }));
    }
    void TearDown() override {
        frame.reset();
        windows.clear();
        documents.clear();
    }

    // ウィンドウ → n, as the user chooses it: the menu lists the drawings as it opens.
    void ChooseWindow(int number) {
        auto* menu = frame->findChild<QMenu*>("Window1");
        ASSERT_NE(menu, nullptr);
        QMetaObject::invokeMethod(menu, "aboutToShow");
        const QString prefix = QString("&%1 ").arg(number);
        for (QAction* item : menu->actions())
            if (item->text().startsWith(prefix)) return item->trigger();
        FAIL() << "no item " << number << " in the window menu";
    }
    TModeHandlersGuard handlers;
    std::unique_ptr<TKsMainForm> frame;
    std::vector<QPointer<QMdiSubWindow>> windows;
    std::vector<QPointer<TMDIChild>> documents;
    long long now = 0;
    TQtEscPoller poller{[this] { return now += 1'000'000'000; }};
    TEscPollerInstaller installer{poller};
};

// The switch queues a redraw of the drawing brought to the front (maximised, it takes the area's
// size), and the exit, or 閉じる of that drawing, closes windows before that redraw has run, or
// while it runs (chosen within its pump): each closed window goes with its canvas and its bands,
// no redraw runs on a window that has closed, and the others stay as they were.
TEST_F(QuitAfterASwitchTest, ClosingRightAfterASwitchEndsWithTheClosedWindowsGone) {
    const auto exit = [&] { frame->ActionNamed("FileExit1")->trigger(); };
    const auto closeFront = [&] { frame->ActionNamed("FileClose1")->trigger(); };
    const struct {
        const char* Name;
        std::function<void()> Switch, Close;
        bool WithinTheRedraw;
        size_t StayOpen; // the drawing brought to the front, 1, closes first
    } cases[] = {
        {"Ctrl+PgUp, 終了", [&] { frame->ActionNamed("ShowWindowNext")->trigger(); }, exit, false,
         0},
        {"ウィンドウ → 1, 終了", [&] { ChooseWindow(1); }, exit, false, 0},
        {"ウィンドウ → 1, the close box", [&] { ChooseWindow(1); }, [&] { CloseRequest(*frame); },
         false, 0},
        {"ウィンドウ → 1, 終了 within the redraw", [&] { ChooseWindow(1); }, exit, true, 0},
        {"ウィンドウ → 1, 閉じる", [&] { ChooseWindow(1); }, closeFront, false, 2},
        {"ウィンドウ → 1, 閉じる within the redraw", [&] { ChooseWindow(1); }, closeFront, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Name != cases[0].Name) {
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        c.Switch();
        // A redraw on a window that has closed: its canvas is busy after its close.
        bool redrawAfterClose = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (const QPointer<TMDIChild>& document : documents)
                if (document && document->isHidden() && document->Drawing())
                    redrawAfterClose = true;
        });
        watch.start(0);
        // A window freed by a pump of a loop that polls Esc: the loop (a redraw of that window,
        // with its canvas and bands) may still be working on it.
        bool freedWithinALoop = false;
        QObject freesWatched; // the windows left open are freed after this case
        for (const QPointer<TMDIChild>& document : documents)
            if (document)
                QObject::connect(document, &QObject::destroyed, &freesWatched,
                                 [&] { freedWithinALoop |= HoldingInput(); });
        if (c.WithinTheRedraw)
            QTimer::singleShot(0, frame.get(), c.Close);
        else
            c.Close();
        const auto closedGone = [&] {
            return std::all_of(windows.begin(), windows.end() - long(c.StayOpen),
                               [](const auto& window) { return window.isNull(); });
        };
        EXPECT_TRUE(PumpUntil(closedGone)) << "the closed windows went";
        EXPECT_EQ(frame->Documents().size(), c.StayOpen);
        for (size_t open = windows.size() - c.StayOpen; open < windows.size(); ++open)
            EXPECT_FALSE(windows[open].isNull()) << "window " << open + 1 << " stays";
        EXPECT_EQ(frame->isVisible(), c.StayOpen > 0);
        EXPECT_FALSE(redrawAfterClose) << "a redraw ran on a window that had closed";
        EXPECT_FALSE(freedWithinALoop) << "a window was freed within a loop's pump";
    }
}

} // namespace
