// The frame: the first drawing, the action registry and its enabling, handed-over and dropped
// files, help, window arrangement, the close question through the frame, and a picture of the
// frame with one document window.
#include "CommentsAnswer.h"
#include "commands/CommandList.h"
#include "dialogs/ProgBarDlg.h"
#include "dialogs/controls/FloatLabel.h"
#include "document/ChildWin.h"
#include "document/CommandEngine.h"
#include "document/DocumentEngine.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/ViewState.h"
#include "files/Dxfin.h"
#include "files/Dxfout.h"
#include "files/JwFixtures.h"
#include "files/Jwcfile.h"
#include "files/NativeRecords.h"
#include "frame/ActionTable.h"
#include "frame/Main.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/Printer.h"
#include "platform/ProgramFolder.h"
#include "support/DrawingFiles.h"
#include "support/EventPump.h"
#include "support/ModeHandlersGuard.h"
#include "support/ScriptedQuestions.h"
#include "support/UnbuiltCommand.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <utility>

namespace {

std::vector<QString> Captions(const TKsMainForm& frame) {
    std::vector<QString> captions;
    for (TMDIChild* document : frame.Documents())
        captions.push_back(document->Caption());
    return captions;
}

std::string MakeFile(const QTemporaryDir& folder, const QString& name) {
    QFile file(folder.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.close();
    return QStringToCp932(folder.filePath(name));
}

bool HasPrefix(std::string_view name, std::initializer_list<std::string_view> prefixes) {
    for (std::string_view prefix : prefixes)
        if (name.starts_with(prefix)) return true;
    return false;
}

class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override { TIniFile(SettingsFilePath()).EraseSection("Child"); }
    TScriptedQuestions questions;
};

TEST_F(FrameTest, StartedWithoutArgumentsShowsExactlyOneNoname1) {
    TKsMainForm frame;
    frame.FirstIdle();
    Pump(); // the scheduled first idle pass runs once only
    EXPECT_EQ(Captions(frame), std::vector<QString>{"NONAME1"});
    EXPECT_EQ(frame.ActiveDocument(), frame.Documents().front());
    EXPECT_TRUE(frame.windowTitle().startsWith("Korvel Shaper"));
    EXPECT_TRUE(frame.windowTitle().contains("NONAME1"));
    EXPECT_FALSE(frame.StartupPending);
    EXPECT_FALSE(frame.Files.KeepStartDrawing);
}

TEST_F(FrameTest, MissingFileOpensANewDrawingUnderItsName) {
    QTemporaryDir folder;
    const std::string base = QStringToCp932(folder.path());
    TKsMainForm frame({base + "/new", "plan.KST"});
    frame.FirstIdle();
    ASSERT_EQ(Captions(frame), std::vector<QString>{"new plan.KST"});
    EXPECT_EQ(frame.Documents().front()->Hint, base + "/new plan.KST");
    EXPECT_TRUE(frame.Files.KeepStartDrawing);
}

// What the user sees while the first drawing is read, in the order it happens: the frame's
// first paint, the progress window shown and painted, the document window shown.
class TOpeningWatch : public QObject {
  public:
    explicit TOpeningWatch(TKsMainForm& frame) : frame_(frame) { qApp->installEventFilter(this); }
    ~TOpeningWatch() override { qApp->removeEventFilter(this); }
    std::vector<std::string> Seen;
    std::string HandOver; // a later start hands this over as the progress window shows
    QImage Picture;       // the frame with the progress window over it, as the read ends
    int Reached = -1;     // where the progress bar was last painted

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = dynamic_cast<QWidget*>(watched);
        if (!widget) return false;
        const auto note = [this](const std::string& what) {
            if (std::find(Seen.begin(), Seen.end(), what) == Seen.end()) Seen.push_back(what);
        };
        auto* progress = dynamic_cast<TProgBarDlg*>(widget);
        if (event->type() == QEvent::Paint && progress)
            note("progress painted");
        else if (event->type() == QEvent::Paint && widget->window() == &frame_)
            note("frame painted");
        else if (event->type() == QEvent::Show && progress) {
            note("progress shown");
            progress_ = progress;
            if (!HandOver.empty()) frame_.ReceivePath(std::exchange(HandOver, {}));
        } else if (event->type() == QEvent::Hide && widget == progress_ && Picture.isNull())
            Picture = FrameWithProgress(*widget); // its dialog's end hides it, it is no more ours
        else if (event->type() == QEvent::Show && dynamic_cast<TMDIChild*>(widget))
            note("document shown");
        auto* bar = dynamic_cast<QProgressBar*>(widget);
        if (event->type() == QEvent::Paint && bar && dynamic_cast<TProgBarDlg*>(bar->window()))
            Reached = bar->value();
        return false;
    }

  private:
    QImage FrameWithProgress(QWidget& progress) {
        QImage picture = frame_.grab().toImage();
        QPainter painter(&picture);
        const QImage window = progress.grab().toImage();
        painter.drawImage(picture.rect().center() - window.rect().center(), window);
        return picture;
    }
    TKsMainForm& frame_;
    QWidget* progress_ = nullptr;
};

// The shapes of a canvas as the native writer puts them: two reads of one file compared.
std::string ShapesOf(TScaleCanvas& canvas) {
    TScaleCanvasIO writer(canvas);
    const std::string bytes = writer.DrawingBytes();
    return bytes.substr(bytes.find(std::string("<") + ElementTag(TElementKind::Line) + ">"));
}

// A drawing file of every reader the open command has, written by the system's own writers,
// and the same file read without a window.
struct TFormatCase {
    const char* Name;
    bool (*Write)(TScaleCanvas& canvas, const std::string& path);
    bool (*ReadSilently)(TScaleCanvas& canvas, const std::string& path);
};

const TFormatCase kFormatCases[] = {
    {"plan.KST",
     [](TScaleCanvas& c, const std::string& path) {
         TScaleCanvasIO writer(c);
         writer.ShowMessages = false;
         return writer.WriteDrawing(path) == 0;
     },
     [](TScaleCanvas& c, const std::string& path) {
         TScaleCanvasIO reader(c);
         reader.ShowMessages = false;
         return reader.ReadDrawing(path) == 0;
     }},
    {"plan.dxf",
     [](TScaleCanvas& c, const std::string& path) {
         TDXFout writer(c);
         writer.ShowMessages = false;
         return writer.WriteDxf(path) == 0;
     },
     [](TScaleCanvas& c, const std::string& path) {
         TDXFin reader(c);
         reader.ShowMessages = false;
         return reader.ReadDxf(path) == 0;
     }},
    {"plan.jwc",
     [](TScaleCanvas& c, const std::string& path) { return WriteJwDrawing(c, path).Ok(); },
     [](TScaleCanvas& c, const std::string& path) { return ReadJwDrawing(c, path).Ok(); }},
};

TEST_F(FrameTest, FirstDrawingIsReadUnderAPaintedFrameWithItsProgressWhenLarge) {
    QTemporaryDir folder;
    const std::string other = QStringToCp932(folder.filePath("other.KST"));
    ASSERT_TRUE(WriteTestDrawing(other, {{1, 2, 3, 4}}));
    TScaleCanvas drawing(200, 150);
    MakeSmallDrawing(drawing);
    struct TCase {
        long long progressBytes;
        std::vector<std::string> seen;
        bool handOver; // a second one is handed over while the first reads, and waits
    };
    const TCase cases[] = {
        {1, {"frame painted", "progress shown", "progress painted", "document shown"}, true},
        {1 << 30, {"frame painted", "document shown"}, false}, // a small file: no window
    };
    for (const TFormatCase& format : kFormatCases) {
        const std::string path = QStringToCp932(folder.filePath(format.Name));
        ASSERT_TRUE(format.Write(drawing, path)) << format.Name;
        TScaleCanvas silent(200, 150);
        silent.NewDocument();
        ASSERT_TRUE(format.ReadSilently(silent, path)) << format.Name;
        ASSERT_GT(silent.GetLineCount(), 0) << format.Name;
        questions.Shown.clear();
        for (const TCase& c : cases) {
            const std::string what =
                std::string(format.Name) + ", " + std::to_string(c.progressBytes);
            TKsMainForm frame({path});
            frame.ReadProgressBytes = c.progressBytes;
            TOpeningWatch watch(frame);
            if (c.handOver) watch.HandOver = other;
            frame.show();
            frame.FirstIdle();
            EXPECT_EQ(watch.Seen, c.seen) << what;
            // Every reader steps the bar as far: shown, loaded, then its stages.
            EXPECT_EQ(watch.Reached, c.handOver ? 70 : -1) << what;
            for (int i = 0; i < 100 && frame.PendingHandOvers() > 0; ++i)
                Pump();
            std::vector<QString> captions{QString::fromUtf8(format.Name)};
            if (c.handOver) captions.push_back("other.KST");
            ASSERT_EQ(Captions(frame), captions) << what << ": the hand-over waits for the read";
            EXPECT_EQ(ShapesOf(frame.Documents().front()->SC), ShapesOf(silent)) << what;
            EXPECT_TRUE(frame.isEnabled()) << what;
            for (const QString& text : questions.Texts())
                ADD_FAILURE() << what << ": " << text.toStdString();
            if (watch.Picture.isNull()) continue;
            QDir().mkpath(KS_ARTIFACTS_DIR);
            const QString name = QString::fromUtf8(format.Name).replace('.', '-');
            EXPECT_TRUE(watch.Picture.save(QString(KS_ARTIFACTS_DIR) + "/frame-reading-large-" +
                                           name + ".png"));
        }
    }
}

// A damaged file under the progress window: the window goes before the message, the drawing
// already open is as it was and no window of the file is left.
TEST_F(FrameTest, ADamagedLargeDxfClosesItsProgressBeforeTheMessage) {
    QTemporaryDir folder;
    const std::string path = QStringToCp932(folder.filePath("cut.dxf"));
    {
        QFile file(Cp932ToQString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1.5\n20\nwall\n");
    }
    class TQuestionsSeeingProgress : public TScriptedQuestions {
      public:
        void ShowMessage(const QString& caption, const QString& text, TMessageKind kind) override {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (dynamic_cast<TProgBarDlg*>(widget) && widget->isVisible())
                    progressVisible = true;
            TScriptedQuestions::ShowMessage(caption, text, kind);
        }
        bool progressVisible = false;
    } asked;
    TKsMainForm frame;
    frame.show();
    frame.FirstIdle();
    TScaleCanvas& open = frame.ActiveDocument()->SC;
    open.AddLine(1, 1, 0, 0, 10, 10, 0, 1, 1);
    open.Modified = true;
    frame.ReadProgressBytes = 1;
    TOpeningWatch watch(frame);
    frame.OpenDocumentFile(path);
    for (const char* seen : {"progress shown", "progress painted"})
        EXPECT_NE(std::find(watch.Seen.begin(), watch.Seen.end(), seen), watch.Seen.end()) << seen;
    ASSERT_EQ(asked.Texts().size(), 1u);
    EXPECT_TRUE(asked.Texts()[0].contains("cut.dxf")) << asked.Texts()[0].toStdString();
    EXPECT_EQ(asked.Shown[0].kind, TMessageKind::Error);
    EXPECT_FALSE(asked.progressVisible) << "the message came over the progress window";
    EXPECT_EQ(Captions(frame), std::vector<QString>{"NONAME1"});
    EXPECT_EQ(open.GetLineCount(), 1);
    EXPECT_TRUE(open.Modified);
    EXPECT_TRUE(frame.isEnabled());
    EXPECT_TRUE(frame.menuBar()->isEnabled());
}

TEST_F(FrameTest, ArgumentsWithoutADrawingStillGiveNoname1) {
    TKsMainForm frame({"notes.txt"});
    frame.FirstIdle();
    EXPECT_EQ(Captions(frame), std::vector<QString>{"NONAME1"});
}

TEST_F(FrameTest, EveryActionOfTheTableIsFoundByItsName) {
    TKsMainForm frame;
    std::set<std::string> names;
    for (const TActionRow& row : FrameActionRows()) {
        EXPECT_TRUE(names.insert(row.Name).second) << "twice: " << row.Name;
        QAction* action = frame.ActionNamed(row.Name);
        ASSERT_NE(action, nullptr) << row.Name;
        EXPECT_EQ(action->objectName().toStdString(), row.Name);
        EXPECT_EQ(action->text(), QString::fromUtf8(row.Caption)) << row.Name;
    }
    EXPECT_EQ(frame.ActionNamed("NoSuchAction"), nullptr);
    EXPECT_EQ(frame.ActionNamed("AddLineAction")->text(), "線分／");
    EXPECT_EQ(frame.ActionNamed("FileNew1")->shortcut(), QKeySequence("Ctrl+N"));
}

TEST_F(FrameTest, DocumentCommandsNeedADocumentAndABuiltCommand) {
    TUnbuiltCommand unbuilt;
    TKsMainForm frame;
    auto expectNoDocument = [&](const char* when) {
        for (const TActionRow& row : FrameActionRows()) {
            if (HasPrefix(row.Name, {"Add", "Process", "Tool", "Show", "Get"})) {
                EXPECT_FALSE(frame.ActionNamed(row.Name)->isEnabled()) << row.Name << " " << when;
            }
        }
        for (const char* name : {"FileNew1", "FileOpen1", "FileExit1", "Help1Action"})
            EXPECT_TRUE(frame.ActionNamed(name)->isEnabled()) << name << " " << when;
    };
    expectNoDocument("before the first idle pass");

    frame.SetActionHandler("AddLineAction", [] {});
    frame.FirstIdle();
    ASSERT_EQ(frame.Documents().size(), 1u);
    EXPECT_TRUE(frame.ActionNamed("AddLineAction")->isEnabled());
    EXPECT_FALSE(frame.ActionNamed(TUnbuiltCommand::Action)->isEnabled())
        << "its command is not built";
    EXPECT_TRUE(frame.ActionNamed("FileNew1")->isEnabled());

    frame.MDIClient->currentSubWindow()->close();
    Pump();
    EXPECT_TRUE(frame.Documents().empty());
    EXPECT_EQ(frame.ActiveDocument(), nullptr);
    expectNoDocument("after the last window closed");
}

TEST_F(FrameTest, NewDrawingsCountTheOpenDocuments) {
    TKsMainForm frame;
    frame.FirstIdle();
    // The first new drawing takes the place of the untouched start-up drawing.
    frame.ActionNamed("FileNew1")->trigger();
    frame.ActionNamed("FileNew1")->trigger();
    frame.ActionNamed("FileNew1")->trigger();
    EXPECT_EQ(Captions(frame), (std::vector<QString>{"NONAME1", "NONAME2", "NONAME3"}));
    EXPECT_EQ(frame.ActiveDocument()->Caption(), "NONAME3");
}

TEST_F(FrameTest, HandedOverAndDroppedFilesOpenOnlyDrawings) {
    QTemporaryDir folder;
    const std::string plan = QStringToCp932(folder.filePath("Plan.KST"));
    const std::string other = QStringToCp932(folder.filePath("Other.kst"));
    ASSERT_TRUE(WriteTestDrawing(plan, {{0, 0, 10, 10}}));
    ASSERT_TRUE(WriteTestDrawing(other, {{0, 0, 10, 10}}));
    const std::string old = MakeFile(folder, "old.ABL");
    const std::string text = MakeFile(folder, "notes.txt");
    const std::string base = QStringToCp932(folder.path());
    TKsMainForm frame;
    frame.StartupPending = false;

    frame.ReceivePath(base + "/plan.kst"); // found whatever its case
    frame.ReceivePath(old);
    frame.ReceivePath(base + "/missing.KST"); // no such file yet: a new drawing of that name
    EXPECT_TRUE(Captions(frame).empty()) << "opened from the event loop, not inside the read";
    // Each opens from the event loop after the one before it, however long that one's read took.
    PumpUntil([&frame] { return Captions(frame).size() >= 2; });
    EXPECT_EQ(Captions(frame), (std::vector<QString>{"Plan.KST", "missing.KST"}));
    EXPECT_EQ(frame.Documents().front()->Hint, plan);

    // A drawing already open is refused with the message; the others open.
    frame.OpenDroppedFiles({text, plan, old, other});
    EXPECT_EQ(Captions(frame), (std::vector<QString>{"Plan.KST", "missing.KST", "Other.kst"}));
    EXPECT_EQ(questions.Texts(),
              std::vector<QString>{"すでに開いているファイル\n[ " + Cp932ToQString(plan) +
                                   " ]\nが存在します。同名ファイルを読み込むことはできません。"});
    EXPECT_TRUE(frame.ActionNamed("FileNew1")->isEnabled());
}

// Messages that run their own event loop, as a real box does, recording how deep they nest.
class TNestingQuestions : public TScriptedQuestions {
  public:
    int Depth = 0, DeepestNesting = 0;
    void ShowMessage(const QString& caption, const QString& text, TMessageKind kind) override {
        TScriptedQuestions::ShowMessage(caption, text, kind);
        DeepestNesting = std::max(DeepestNesting, ++Depth);
        Pump(150);
        --Depth;
    }
};

// Hand-overs wait for every modal box, their own messages included: files refused one after the
// other show their messages one at a time, and a good file after them still opens.
TEST_F(FrameTest, HandedOverFilesOpenOneAtATimeOutsideModalBoxes) {
    TNestingQuestions nesting;
    QTemporaryDir folder;
    const std::string plan = QStringToCp932(folder.filePath("Plan.KST"));
    ASSERT_TRUE(WriteTestDrawing(plan, {{0, 0, 10, 10}}));
    TKsMainForm frame;
    frame.FirstIdle();

    QDialog box(&frame);
    box.setModal(true);
    box.show();
    for (const char* name : {"a.dxf", "b.dxf", "c.dxf"})
        frame.ReceivePath(MakeFile(folder, name)); // empty: the reader refuses it
    frame.ReceivePath(plan);
    Pump(300);
    EXPECT_EQ(Captions(frame), std::vector<QString>{"NONAME1"}) << "nothing opens under a box";
    EXPECT_TRUE(nesting.Shown.empty());

    box.close();
    for (int i = 0; i < 100 && frame.PendingHandOvers() > 0; ++i)
        Pump();
    EXPECT_EQ(frame.PendingHandOvers(), 0u);
    EXPECT_EQ(nesting.Shown.size(), 3u);
    EXPECT_EQ(nesting.DeepestNesting, 1) << "a message opened under another";
    // The drawing took the place of the untouched start-up drawing.
    EXPECT_EQ(Captions(frame), std::vector<QString>{"Plan.KST"});
}

TEST_F(FrameTest, HelpWithoutAHelpFileSaysSo) {
    TKsMainForm frame;
    frame.show();
    frame.ActionNamed("Help1Action")->trigger();
    QTest::keyClick(frame.windowHandle(), Qt::Key_F1);
    EXPECT_EQ(questions.Texts(), (std::vector<QString>{"ヘルプファイルが見付かりません。",
                                                       "ヘルプファイルが見付かりません。"}));
}

// "プリンタの設定" opens the printer dialog alone, with or without a drawing; the print command
// opens it first, and its Cancel ends the command with no set-up done.
TEST_F(FrameTest, PrinterDialogOfThePrintCommands) {
    TModeHandlersGuard handlers;
    InstallCommandList();
    std::vector<QString> proposals;
    const TPrintDialog previous = SetPrintDialog([&](TPrinter&, const QString& pdf) {
        proposals.push_back(pdf);
        return false;
    });
    {
        TKsMainForm frame;
        EXPECT_TRUE(frame.ActionNamed("FilePrinterSetUpAction")->isEnabled());
        frame.ActionNamed("FilePrinterSetUpAction")->trigger();
        frame.FirstIdle();
        ASSERT_TRUE(frame.ActionNamed("FilePrintAction")->isEnabled());
        frame.ActionNamed("FilePrintAction")->trigger();
        const QString noname = QDir::home().filePath("NONAME1.pdf");
        EXPECT_EQ(proposals, (std::vector<QString>{QDir::home().filePath("NONAME.pdf"), noname}));
        EXPECT_FALSE(ToolState().PrintSetupDone);
        EXPECT_EQ(CommandEngineOf(frame.ActiveDocument())->CommandMode, cmIdle);
    }
    SetPrintDialog(previous);
}

TEST_F(FrameTest, TilingPutsTheWindowsSideBySide) {
    TIniFile(SettingsFilePath()).WriteInteger("Child", "WindowState", 0);
    TKsMainForm frame;
    frame.resize(900, 700);
    frame.show();
    frame.FirstIdle();
    frame.FileNew1Execute(); // in place of the untouched start-up drawing
    frame.FileNew1Execute();
    frame.FileNew1Execute();
    Pump();
    const QSize area = frame.MDIClient->viewport()->size();

    frame.WindowTileHorizontal1Execute();
    std::set<int> tops;
    for (QMdiSubWindow* window : frame.MDIClient->subWindowList()) {
        EXPECT_EQ(window->width(), area.width());
        tops.insert(window->y());
    }
    EXPECT_EQ(tops.size(), 3u) << "one above the other";

    frame.WindowTileVertical1Execute();
    std::set<int> lefts;
    for (QMdiSubWindow* window : frame.MDIClient->subWindowList()) {
        EXPECT_EQ(window->height(), area.height());
        lefts.insert(window->x());
    }
    EXPECT_EQ(lefts.size(), 3u) << "side by side";

    // Cascaded windows step down and right and keep a usable size.
    frame.WindowCascade1Execute();
    std::set<int> corners;
    for (QMdiSubWindow* window : frame.MDIClient->subWindowList()) {
        EXPECT_GE(window->width(), area.width() * 3 / 4);
        EXPECT_GE(window->height(), area.height() * 3 / 4);
        EXPECT_LE(window->geometry().right(), area.width());
        EXPECT_LE(window->geometry().bottom(), area.height());
        EXPECT_EQ(window->x(), window->y());
        corners.insert(window->x());
    }
    EXPECT_EQ(corners.size(), 3u) << "each a step from the one before";
}

// The window menu lists the open drawings below its own items, numbered in the order they
// opened and captioned with their names (an "&" shows as itself), the active one checked;
// choosing one there activates its window.
TEST_F(FrameTest, TheWindowMenuListsTheDrawingsAndActivatesTheOneChosen) {
    QTemporaryDir folder;
    TKsMainForm frame;
    frame.resize(900, 700);
    frame.show();
    frame.activateWindow();
    frame.FirstIdle();
    frame.FileNew1Execute(); // in place of the untouched start-up drawing
    frame.FileNew1Execute();
    frame.OpenDocumentFile(QStringToCp932(folder.filePath("R&D.KST")));
    const std::vector<TMDIChild*> documents = frame.Documents();
    ASSERT_EQ(documents.size(), 3u);
    ASSERT_TRUE(PumpUntil([&] { return frame.ActiveDocument() == documents[2]; }));
    ASSERT_EQ(documents[2]->Caption(), "R&D.KST");

    auto* menu = frame.menuBar()->findChild<QMenu*>("Window1");
    ASSERT_NE(menu, nullptr);
    const auto open = [&] {
        QTest::mouseClick(frame.menuBar(), Qt::LeftButton, Qt::NoModifier,
                          frame.menuBar()->actionGeometry(menu->menuAction()).center());
        return PumpUntil([&] { return QApplication::activePopupWidget() == menu; });
    };
    // The items after the menu's last separator: their captions, and which is checked.
    const auto listed = [&] {
        std::vector<std::pair<QString, bool>> items;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                items.clear();
            else
                items.emplace_back(action->text(), action->isChecked());
        }
        return items;
    };
    const auto item = [&](int number) {
        return menu->actions()[menu->actions().size() - 3 + number - 1];
    };
    const QString first = documents[0]->Caption(), second = documents[1]->Caption();

    ASSERT_TRUE(open());
    EXPECT_EQ(listed(),
              (std::vector<std::pair<QString, bool>>{
                  {"&1 " + first, false}, {"&2 " + second, false}, {"&3 R&&D.KST", true}}));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item(2)).center());
    EXPECT_TRUE(PumpUntil([&] { return frame.ActiveDocument() == documents[1]; }));
    EXPECT_TRUE(PumpUntil([&] { return !menu->isVisible(); }));

    ASSERT_TRUE(open());
    EXPECT_EQ(listed(),
              (std::vector<std::pair<QString, bool>>{
                  {"&1 " + first, false}, {"&2 " + second, true}, {"&3 R&&D.KST", false}}));
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(PumpUntil([&] { return !menu->isVisible(); }));
    for (TMDIChild* document : documents)
        document->SC.Modified = false; // no question on closing
}

// The close question keeps a drawing that was not written: Cancel, and Yes while the save does
// not write, leave the window open and the drawing modified; No closes it.
TEST_F(FrameTest, CloseQuestionClosesOnlyWhatIsSavedOrGivenUp) {
    TCommentsAnswer comments; // the save of the unnamed drawing asks for them first
    TKsMainForm frame;
    frame.FirstIdle();
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    document->SC.Modified = true;

    questions.Answers = {mrCancel, mrYes};
    EXPECT_FALSE(frame.close());
    EXPECT_FALSE(frame.close());
    ASSERT_EQ(frame.Documents().size(), 1u);
    EXPECT_TRUE(document->SC.Modified);
    ASSERT_EQ(questions.Shown.size(), 2u);
    EXPECT_EQ(questions.Shown[0].text, "NONAME1\nデータは変更されています。保存しますか？");
    EXPECT_EQ(questions.Shown[0].type, TQuestionType::YesNoCancel);

    questions.Answers = {mrNo};
    EXPECT_TRUE(frame.close());
    Pump();
    EXPECT_TRUE(frame.Documents().empty());
}

// Quitting asks each modified drawing in turn; Cancel at the first question ends the exit there:
// no further question, and every window, modified or not, stays open.
TEST_F(FrameTest, CancelAtTheFirstCloseQuestionStopsTheExit) {
    TKsMainForm frame;
    frame.FirstIdle();
    for (int i = 0; i < 5; ++i)
        frame.FileNew1Execute(); // the first in place of the untouched start-up drawing
    ASSERT_EQ(frame.Documents().size(), 5u);
    for (size_t i : {1u, 2u, 4u})
        frame.Documents()[i]->SC.Modified = true;

    questions.Answers = {mrCancel};
    EXPECT_FALSE(frame.close());
    Pump();
    EXPECT_EQ(questions.Shown.size(), 1u) << "no question after the Cancel";
    EXPECT_EQ(frame.Documents().size(), 5u) << "no window closed";
    EXPECT_EQ(frame.MDIClient->subWindowList().size(), 5);

    // Every question answered: the drawings given up close with the frame.
    questions.Shown.clear();
    questions.Answers = {mrNo, mrNo, mrNo};
    EXPECT_TRUE(frame.close());
    Pump();
    EXPECT_EQ(questions.Shown.size(), 3u);
    EXPECT_TRUE(frame.Documents().empty());
}

TEST_F(FrameTest, PictureOfTheFrameWithOneDocument) {
    TKsMainForm frame;
    frame.resize(1000, 720);
    frame.show();
    frame.FirstIdle();
    Pump(300);
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    const QImage picture = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(KS_ARTIFACTS_DIR);
    ASSERT_TRUE(picture.save(QString(KS_ARTIFACTS_DIR) + "/frame-noname1.png"));

    const TScaleCanvas& sc = document->SC;
    const QPoint origin = document->Surface()->mapTo(&frame, QPoint(0, 0));
    const qreal ratio = picture.devicePixelRatio();
    auto at = [&](int x, int y) {
        return PixelToColor(picture.pixel(int(x * ratio), int(y * ratio)));
    };

    // The paper frame: its left edge, a vertical run of frame-coloured pixels.
    float x = sc.DocumentSettings().PaperFrame.X1, y1 = sc.DocumentSettings().PaperFrame.Y1,
          x2 = sc.DocumentSettings().PaperFrame.X1, y2 = sc.DocumentSettings().PaperFrame.Y2;
    sc.View().WorldToScreen(x, y1);
    sc.View().WorldToScreen(x2, y2);
    const int column = origin.x() + int(std::floor(x + 0.5));
    int frameColoured = 0;
    for (int py = int(std::min(y1, y2)) + 2; py < int(std::max(y1, y2)) - 2; ++py)
        frameColoured += at(column, origin.y() + py) == sc.Palette[15];
    EXPECT_GT(frameColoured, 20) << "paper frame along x = " << column;
    EXPECT_EQ(at(origin.x() + 2, origin.y() + 2), sc.Palette[0]) << "margin outside the paper";

    // The top ruler, on the drawing's background: mostly ground, some ticks in its ink.
    const int rulerRow = origin.y() - 6;
    int ground = 0, ink = 0;
    const int width = document->Surface()->width();
    for (int px = 2; px < width - 2; ++px) {
        const TColor c = at(origin.x() + px, rulerRow);
        ground += c == sc.Palette[0];
        ink += c == (0xFFFFFF - sc.Palette[0]);
    }
    EXPECT_GT(ground, width * 3 / 4);
    EXPECT_GT(ink, 2);
    EXPECT_EQ(frame.StatusText(3).endsWith(" ms..."), true);
    EXPECT_EQ(document->SheetSizeText(), "A-3");
}

TEST_F(FrameTest, MaximisedBoundsCoverTheWorkAreaLessOnePixel) {
    TIniFile ini(SettingsFilePath());
    ini.WriteInteger("Form", "Left", 50);
    ini.WriteInteger("Form", "Width", 700);
    ini.WriteInteger("Form", "WindowState", 0);
    EXPECT_EQ(TKsMainForm::ReadBounds().Left, 50);
    EXPECT_EQ(TKsMainForm::ReadBounds().Width, 700);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    for (int state : {1, 2}) {
        ini.WriteInteger("Form", "WindowState", state);
        const TFrameBounds bounds = TKsMainForm::ReadBounds();
        EXPECT_EQ(bounds.Left, 1);
        EXPECT_EQ(bounds.Top, 1);
        EXPECT_EQ(bounds.Width, work.right() - 1);
        EXPECT_EQ(bounds.Height, work.bottom() - 1);
    }
    ini.EraseSection("Form");
}

// The stored Left and Top are the window's outer corner and the size its inside's: the frame
// comes back where it was closed, and the screen-half commands, used twice, do not creep.
TEST_F(FrameTest, TheFrameComesBackWhereItWasAndHalvesDoNotCreep) {
    TIniFile ini(SettingsFilePath());
    ini.WriteInteger("Form", "Left", 40);
    ini.WriteInteger("Form", "Top", 30);
    ini.WriteInteger("Form", "Width", 700);
    ini.WriteInteger("Form", "Height", 500);
    ini.WriteInteger("Form", "WindowState", 0);
    {
        TKsMainForm frame;
        frame.show();
        Pump();
        EXPECT_EQ(frame.frameGeometry().topLeft(), QPoint(40, 30));
        EXPECT_EQ(frame.size(), QSize(700, 500));
        frame.L2Click();
        Pump();
        const QRect once = frame.frameGeometry();
        for (void (TKsMainForm::*half)() : {&TKsMainForm::L2Click, &TKsMainForm::U2Click,
                                            &TKsMainForm::U3Click, &TKsMainForm::gR1Click}) {
            (frame.*half)();
            (frame.*half)();
            Pump();
            const QRect again = frame.frameGeometry();
            (frame.*half)();
            Pump();
            EXPECT_EQ(frame.frameGeometry(), again) << "a half used again moves the frame";
        }
        EXPECT_NE(frame.frameGeometry(), once);
        frame.move(60, 50);
        frame.resize(640, 480);
        Pump();
        EXPECT_TRUE(frame.close());
    }
    EXPECT_EQ(ini.ReadInteger("Form", "Left", 0), 60);
    EXPECT_EQ(ini.ReadInteger("Form", "Top", 0), 50);
    EXPECT_EQ(ini.ReadInteger("Form", "Width", 0), 640);
    EXPECT_EQ(ini.ReadInteger("Form", "Height", 0), 480);
    ini.EraseSection("Form");
}

TEST_F(FrameTest, AnotherActiveWindowDisablesTheToolBarsAndDropsTheUndo) {
    TKsMainForm frame;
    frame.show();
    frame.FirstIdle();
    QAction* undo = frame.ActionNamed("UndoAction");
    undo->setEnabled(true);
    undo->setText("元に戻る(&U)－文字置換");

    frame.ApplicationDeactivate();
    EXPECT_FALSE(frame.ToolBar("CommandToolBar1")->isEnabled());
    EXPECT_FALSE(frame.ToolBar("ToolBar0")->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "元に戻る(&U)");

    frame.ApplicationActivate();
    EXPECT_TRUE(frame.ToolBar("CommandToolBar1")->isEnabled());
    EXPECT_TRUE(frame.ToolBar("SubCommandToolBar")->isEnabled());
}

} // namespace

TEST_F(FrameTest, LineStyleButtonShowsTheCurrentColourAndLineType) {
    TKsMainForm frame;
    frame.show();
    frame.FirstIdle();
    frame.SetLineSample(0xFFFFFF, RGBColor(255, 0, 0), 5);
    Pump(100);
    TFloatLabel& sample = *frame.LineStyleButton;
    EXPECT_EQ(sample.LineStyle(), 5);
    const QImage picture = sample.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(KS_ARTIFACTS_DIR);
    ASSERT_TRUE(picture.save(QString(KS_ARTIFACTS_DIR) + "/line-style-button.png"));
    const qreal ratio = picture.devicePixelRatio();
    auto at = [&](int x) { return PixelToColor(picture.pixel(int(x * ratio), int(10 * ratio))); };
    // Line type 5 from its segment table: a dash from 4 to 14, a gap, a dot at 17.
    EXPECT_EQ(at(8), RGBColor(255, 0, 0));
    EXPECT_EQ(at(15), 0xFFFFFFu);
    EXPECT_EQ(at(17), RGBColor(255, 0, 0));
}
