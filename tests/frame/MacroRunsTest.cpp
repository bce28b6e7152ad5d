// The frame's macro runs: "実行..." with several files (".txt" only) and the recent-macro list,
// a click on that list, and what a run leaves on the frame and the drawing.
#include "dialogs/controls/FloatLabel.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "frame/FileHistory.h"
#include "frame/Main.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacingFile.h"
#include "platform/TextFile.h"
#include "support/EventPump.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"
#include "support/SmallDisk.h"

#include "macro/Macro.h"
#include "platform/EscPoller.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace {

class MacroRunsTest : public ::testing::Test {
  protected:
    void SetUp() override { QFile::remove(ProgramFolderPath() + "/Macro.ini"); }
    std::string Write(const char* name, const std::string& program) {
        const std::string path = QStringToCp932(folder.filePath(name));
        EXPECT_TRUE(SaveFileBytes(path, program));
        return path;
    }
    QTemporaryDir folder;
    TScriptedQuestions questions;
    TScriptedFileDialogs dialogs;
};

TEST_F(MacroRunsTest, ChosenTextFilesRunInOrderAndJoinTheRecentList) {
    const std::string a = Write("a.txt", "add_line(0, 0, 10, 0)\nset_pen_color_no(4)");
    const std::string b = Write("b.TXT", "add_line(0, 0, 20, 0)\nset_level(5)");
    const std::string c = Write("c.dat", "add_line(0, 0, 30, 0)");
    TKsMainForm frame;
    frame.FirstIdle();
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    TCommandEngine* engine = CommandEngineOf(document);
    engine->CommandStep = 3;
    dialogs.Choose({a, c, b});
    frame.ActionNamed("ToolOpenMacroFileAction")->trigger();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].Filter, QString::fromUtf8("コマンドファイル(*.txt)|*.txt"));
    EXPECT_EQ(dialogs.Requests[0].Folder, ProgramFolder());
    EXPECT_TRUE(dialogs.Requests[0].Multiple);
    // a and b ran, c was skipped and is not listed; the last one run heads the list.
    ASSERT_EQ(document->SC.GetLineCount(), 2);
    EXPECT_EQ(document->SC.GetLine(2)->X2, 20);
    EXPECT_EQ(document->SC.DocumentSettings().CurrentColor, 4);
    EXPECT_EQ(engine->CommandStep, 5);
    EXPECT_TRUE(document->SC.Modified);
    EXPECT_EQ(frame.MacroHistory->Files(), (std::vector<std::string>{b, a}));
    EXPECT_TRUE(frame.MacroHistory->CurrentFile().empty());

    // A click on the list runs that file from step 0 and keeps the list's order.
    const std::string stepper = Write("step.txt", "s = get_level()\nadd_line(0, 0, 40 + s, 0)");
    dialogs.Choose({stepper});
    frame.ActionNamed("ToolOpenMacroFileAction")->trigger();
    engine->CommandStep = 7;
    ASSERT_FALSE(frame.MacroHistory->Items().empty());
    frame.MacroHistory->Items().front()->trigger();
    EXPECT_EQ(document->SC.GetLine(document->SC.GetLineCount())->X2, 40);
    EXPECT_EQ(frame.MacroHistory->Files().front(), stepper);

    // A file that cannot be read still marks the drawing modified.
    document->SC.Modified = false;
    frame.ExecuteMacroFile(QStringToCp932(folder.filePath("missing.txt")));
    EXPECT_TRUE(document->SC.Modified);
}

TEST_F(MacroRunsTest, ARunReachesTheWindowAndTheOtherDrawings) {
    TKsMainForm frame;
    frame.FirstIdle();
    TMDIChild* first = frame.ActiveDocument();
    first->SC.AddText("old", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 2, 0, 3, 3, 0, 10, 10);
    frame.FileNew1Execute();
    TMDIChild* second = frame.ActiveDocument();
    ASSERT_NE(first, second);
    second->SC.AddText("old", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 2, 0, 3, 3, 0, 10, 10);
    second->Timer1.start(1000);
    frame.ExecuteMacroFile(Write("all.txt", "rep_text_text_all_files(\"old\", \"new\", 1)\n"
                                            "set_group(4)\nset_save_timer(2)"));
    EXPECT_EQ(first->SC.GetText(1)->TEXT, "new");
    EXPECT_EQ(second->SC.GetText(1)->TEXT, "new");
    EXPECT_EQ(second->SC.Layers().CurrentGroup, 4);
    EXPECT_EQ(second->Timer1.interval(), 120000);
    frame.ExecuteMacroFile(Write("stop.txt", "set_save_timer(0)"));
    EXPECT_FALSE(second->Timer1.isActive());
}

// The line-style button shows the pen a run leaves: the palette entry of the colour index mod
// 230, as everywhere; an index beyond the palette changes nothing, so nothing is read past it.
TEST_F(MacroRunsTest, TheLineStyleButtonShowsThePenARunLeaves) {
    TKsMainForm frame;
    frame.FirstIdle();
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    const auto& palette = document->SC.Palette;
    frame.ExecuteMacroFile(Write("pen.txt", "set_pen_color_no(240)\nset_pen_kind_no(4)"));
    EXPECT_EQ(frame.LineStyleButton->LineColor(), palette[10]);
    EXPECT_EQ(frame.LineStyleButton->LineStyle(), 4);
    frame.ExecuteMacroFile(Write("wild.txt", "set_pen_color_no(300)\nset_pen_kind_no(99)"));
    EXPECT_EQ(document->SC.DocumentSettings().CurrentColor, 240);
    EXPECT_EQ(frame.LineStyleButton->LineColor(), palette[10]);
    EXPECT_EQ(frame.LineStyleButton->LineStyle(), 4);
}

// Every shape a run's add_ commands make is on the screen when the run returns: the canvas
// widget paints again after the run, and what it paints is the picture a full redraw gives.
TEST_F(MacroRunsTest, WhatARunAddsIsOnTheScreenWhenItReturns) {
    TKsMainForm frame;
    frame.resize(900, 700);
    frame.show();
    frame.FirstIdle();
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    Pump(200);
    // What the widget shows: the surface it paints, taken at each of its paints.
    struct TPaintWatch : QObject {
        TMDIChild& Document;
        QImage Shown;
        int Paints = 0;
        explicit TPaintWatch(TMDIChild& document) : Document(document) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                Shown = Document.SC.ControlSurface.Image().copy();
                ++Paints;
            }
            return false;
        }
    } watch(*document);
    document->Surface()->installEventFilter(&watch);
    const int before = watch.Paints;
    // Apart from each other and from the paper's frame, so that the order of drawing does not
    // matter: a full redraw draws kind by kind, a run in the order of its commands.
    const std::string utf8 = "add_line(50, 50, 100, 80)\nadd_box(120, 50, 150, 70, 0)\n"
                             "add_frame(170, 50, 220, 90, 0, 1)\nadd_circle(260, 70, 8)\n"
                             "add_arc(300, 70, 8, 0, 90, 1, 0)\nadd_point(340, 60)\n"
                             "add_polygon(3, 50, 150, 70, 150, 60, 165)\n"
                             "add_text(120, 150, \"Edited\")\n"
                             "add_text_pos(200, 150, \"AB\", 2, 0, 0)\n";
    frame.ExecuteMacroFile(Write("adds.txt", Utf8ToCp932(utf8)));
    Pump(200);
    document->Surface()->removeEventFilter(&watch);
    ASSERT_GT(document->SC.GetLineCount(), 4);
    ASSERT_GT(watch.Paints, before) << "the widget paints again after the run";
    const QImage shown = watch.Shown;
    document->RedrawAll();
    const QImage redrawn = document->SC.ControlSurface.Image();
    ASSERT_EQ(shown.size(), redrawn.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != redrawn.pixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels the screen lacks or keeps";
    QDir().mkpath(KS_ARTIFACTS_DIR);
    shown.save(QString(KS_ARTIFACTS_DIR) + "/macro-adds-shown.png");
    if (differing != 0) redrawn.save(QString(KS_ARTIFACTS_DIR) + "/macro-adds-redrawn.png");
}

// Three lines that grow every text of every drawing to the value limit and go on for ever: Esc
// (the key as the application receives it) stops the run within a second with its message in
// the log, and every drawing stays with its texts. While the run goes on the frame's timers fire
// and a request to close the frame is refused. The program's own poller reads a clock of the
// test that moves on a millisecond at each reading: its pumps, the request and the key come at
// the same points of the run on any machine, and the second is one of that clock.
TEST_F(MacroRunsTest, EscStopsARunawayRunAndEveryDrawingStays) {
    TKsMainForm frame;
    frame.FirstIdle();
    std::vector<TMDIChild*> documents{frame.ActiveDocument()};
    frame.FileNew1Execute();
    documents.push_back(frame.ActiveDocument());
    ASSERT_NE(documents[0], documents[1]);
    const size_t open = frame.Documents().size();
    for (TMDIChild* document : documents)
        for (int i = 0; i < 10; ++i)
            document->SC.AddText("a", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 2, 0, 3, 3, 0, 10, 10);
    constexpr long long kMs = 1'000'000;
    constexpr long long kCloseAtMs = 300, kKeyAtMs = 3000, kSecondMs = 1000;
    long long nowMs = 0;
    TQtEscPoller qtPoller([&] {
        ++nowMs;
        if (nowMs == kCloseAtMs) QTimer::singleShot(0, &frame, [&] { frame.close(); });
        if (nowMs == kKeyAtMs)
            QCoreApplication::postEvent(
                frame.ActiveDocument(),
                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        return nowMs * kMs;
    });
    // The poll of the run: the program's, until it has seen the key. A run that went on ten
    // seconds after the key sees it all the same, so that the test fails instead of running on.
    struct TKeyWatch final : TEscPoller {
        TEscPoller& Poll;
        const long long& NowMs;
        long long SeenAtMs = -1;
        explicit TKeyWatch(TEscPoller& poll, const long long& nowMs) : Poll(poll), NowMs(nowMs) {}
        bool EscPressed() override {
            if (SeenAtMs >= 0) return Poll.EscPressed();
            const bool seen = Poll.EscPressed() || NowMs >= kKeyAtMs + 10 * kSecondMs;
            if (seen) SeenAtMs = NowMs;
            return seen;
        }
    } watch(qtPoller, nowMs);
    TEscPollerInstaller polling(watch);
    int pumps = 0;
    QTimer everyPump;
    everyPump.setInterval(0);
    QObject::connect(&everyPump, &QTimer::timeout, [&] { ++pumps; });
    everyPump.start();
    frame.ExecuteMacroFile(
        Write("runaway.txt", "label a\nrep_text_text_all_files(\"a\",\"aaaaaaaa\",0)\ngoto a\n"));
    everyPump.stop();
    ASSERT_GE(watch.SeenAtMs, kKeyAtMs) << "the run went on until the key";
    EXPECT_LT(watch.SeenAtMs - kKeyAtMs, kSecondMs) << "ms from the key to its stop";
    EXPECT_GT(pumps, 5) << "events went on during the run";
    std::string log;
    ASSERT_TRUE(LoadFileBytes(ProgramFolder() + kMacroLogName, log));
    EXPECT_NE(Cp932ToUtf8(log).find("エラー:Escキーでマクロの実行を中断しました"),
              std::string::npos);
    ASSERT_EQ(frame.Documents().size(), open);
    for (TMDIChild* document : documents)
        ASSERT_EQ(document->SC.GetTextCount(), 10);
    // The drawings the run reached grew to the limit.
    for (TMDIChild* document : frame.Documents())
        EXPECT_EQ(document->SC.GetText(10)->TEXT.size(), kMacroValueBytes);
}

} // namespace

namespace {

// How many times the user was told that the log at path could not be saved.
long ToldOfTheLog(const TScriptedQuestions& questions, const std::string& log) {
    const QString head = "マクロのログを " + Cp932ToQString(log) + " に保存できませんでした。";
    const std::vector<QString> texts = questions.Texts();
    return std::count_if(texts.begin(), texts.end(),
                         [&](const QString& text) { return text.startsWith(head); });
}

// A disk with no room left, for every save through the file-replace routine while it lives.
struct TFullDisk {
    TFullDisk() {
        SetReplaceFileCalls(
            {.Write = [](int, const void*, size_t) -> ssize_t { return errno = ENOSPC, -1; }});
    }
    ~TFullDisk() { SetReplaceFileCalls({}); }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;
};

} // namespace

// On a full disk a run's log cannot be written, and neither can the settings the closing frame
// writes: each file's failure is its own, so the user hears of both, the log first.
TEST_F(MacroRunsTest, ALogNotWrittenLeavesTheSettingsFailureToldAtTheClose) {
    const std::string program = Write("line.txt", "print 1\nadd_line(0, 0, 10, 0)");
    const std::string settings = SettingsFilePath();
    const std::string log = ProgramFolder() + kMacroLogName;
    const auto toldOf = [this](const std::string& what, const std::string& path) {
        const QString head = QString::fromStdString(what) + "を " + Cp932ToQString(path) +
                             " に保存できませんでした。\n" + Cp932ToQString(ErrorText(ENOSPC));
        const std::vector<QString> texts = questions.Texts();
        return std::count_if(texts.begin(), texts.end(),
                             [&](const QString& text) { return text.startsWith(head); });
    };
    {
        TKsMainForm frame;
        frame.FirstIdle();
        const TFullDisk full;
        frame.ExecuteMacroFile(program);
        EXPECT_EQ(toldOf("マクロのログ", log), 1);
        questions.DefaultAnswer = mrNo; // the drawing the run changed is not kept
        EXPECT_TRUE(frame.close());
    }
    EXPECT_EQ(toldOf("マクロのログ", log), 1);
    EXPECT_EQ(toldOf("設定", settings), 1);
}

// On a full disk the log's failure is told once, however many runs meet it, also runs that log
// nothing (a click of the macro mode), whose empty log file the disk still takes: only a log
// that reaches its file ends the string, and the next failure is told again.
TEST_F(MacroRunsTest, ALogNotWrittenIsToldOncePerStringOfFailures) {
    const std::string logging = Write("logging.txt", "print 1\nadd_line(0, 0, 10, 0)");
    const std::string silent = Write("silent.txt", "add_line(0, 0, 20, 0)");
    const std::string log = ProgramFolder() + kMacroLogName;
    const auto told = [&] { return ToldOfTheLog(questions, log); };
    TKsMainForm frame;
    frame.FirstIdle();
    // A string an earlier test left ends.
    frame.ExecuteMacroFile(logging);
    ASSERT_EQ(told(), 0);
    {
        const TFullDisk full;
        for (const std::string* program : {&logging, &silent, &logging, &logging})
            frame.ExecuteMacroFile(*program);
        EXPECT_EQ(told(), 1) << "one string of failures";
    }
    frame.ExecuteMacroFile(logging);
    EXPECT_EQ(told(), 1) << "the log reached its file";
    {
        const TFullDisk full;
        frame.ExecuteMacroFile(logging);
        frame.ExecuteMacroFile(logging);
    }
    EXPECT_EQ(told(), 2) << "a new string of failures";
    for (TMDIChild* document : frame.Documents())
        document->SC.Modified = false;
}

// A real disk that fills, empties and fills again: each run empties the log's file at its start
// and writes it whole at its end, so on a full disk a log no larger than the last one still finds
// its room, and the user hears nothing; a log that does not fit is told once for its string of
// failures however often it is run, and again once the disk had room between.
TEST_F(MacroRunsTest, ALogOnADiskFilledTwiceIsToldOncePerStringOfFailures) {
    TSmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << "a file system of the test's own needs root to mount";
    const auto printing = [&](const char* name, int lines) {
        return Write(name, "i = 0\nlabel top\ni = i + 1\nprint 123456789012 + i\nif i < " +
                               std::to_string(lines) + " then goto top\n");
    };
    const std::string small = printing("small.txt", 10), large = printing("large.txt", 3000);
    const QString programFolder = ProgramFolderPath();
    SetProgramFolder(disk.Path());
    const std::string log = ProgramFolder() + kMacroLogName;
    const auto told = [&] { return ToldOfTheLog(questions, log); };
    const auto logBytes = [&] { return QFileInfo(Cp932ToQString(log)).size(); };
    {
        TKsMainForm frame;
        frame.FirstIdle();
        frame.ExecuteMacroFile(small);
        const qint64 smallLog = logBytes();
        ASSERT_GT(smallLog, 0);
        {
            const TSmallDisk::TFilled full(disk, 0);
            for (int run = 0; run < 3; ++run)
                frame.ExecuteMacroFile(large);
            EXPECT_EQ(told(), 1) << "the large log does not fit: one string of failures";
        }
        frame.ExecuteMacroFile(large);
        frame.ExecuteMacroFile(large);
        const qint64 largeLog = logBytes();
        EXPECT_GT(largeLog, smallLog) << "with room the log is written";
        {
            const TSmallDisk::TFilled full(disk, 0);
            for (int run = 0; run < 5; ++run)
                frame.ExecuteMacroFile(large);
            EXPECT_EQ(told(), 1) << "the log took the room of the one it replaced";
            EXPECT_EQ(logBytes(), largeLog);
        }
        for (TMDIChild* document : frame.Documents())
            document->SC.Modified = false;
    }
    SetProgramFolder(programFolder);
}
