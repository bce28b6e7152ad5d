// The file commands of the frame: opening on every road, the reader by extension, damaged files,
// the start-up drawing, new drawings, save and save as by extension, the autosave files.
#include "frame/FileCommands.h"
#include "CommentsAnswer.h"
#include "dialogs/ProgBarDlg.h"
#include "dialogs/Viewer.h"
#include "document/AutosaveRescue.h"
#include "document/ChildWin.h"
#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/LineStyleState.h"
#include "frame/FileHistory.h"
#include "frame/Main.h"
#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacingFile.h"
#include "platform/UserQuestions.h"
#include "support/DrawingFiles.h"
#include "support/EventPump.h"
#include "support/FileModes.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SetFileTime(const QString& path, const QDateTime& time) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Opens the test's folder and the program folder to other users (a temporary folder is its
// maker's alone), as a colleague's save and another user's open need; true when done.
bool LetOtherUsersIn(const QTemporaryDir& folder) {
    bool done = true;
    for (const QString& open : {folder.path(), ProgramFolderPath()})
        done = ::chmod(QFile::encodeName(open).constData(), 0755) == 0 && done;
    return done;
}

std::vector<QString> Captions(const TKsMainForm& frame) {
    std::vector<QString> captions;
    for (TMDIChild* document : frame.Documents())
        captions.push_back(document->Caption());
    return captions;
}

// The frame takes input again: its menus, drawing area and bars are enabled, no hourglass.
void ExpectUsable(TKsMainForm& frame, const std::string& what) {
    EXPECT_TRUE(frame.menuBar()->isEnabled()) << what;
    EXPECT_TRUE(frame.ToolBar("ToolBar0")->isEnabled()) << what;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << what;
    EXPECT_TRUE(frame.ActionNamed("FileNew1")->isEnabled()) << what;
    EXPECT_TRUE(frame.ActionNamed("FileOpen1")->isEnabled()) << what;
}

class FileCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TIniFile(SettingsFilePath()).EraseSection("Child");
        QFile::remove(ProgramFolderPath() + "/History.ini");
    }
    std::string PathOf(const QString& name) const { return QStringToCp932(folder.filePath(name)); }

    QTemporaryDir folder;
    TScriptedQuestions questions;
    TScriptedFileDialogs dialogs;
    TCommentsAnswer comments;
};

TEST_F(FileCommandsTest, OpenEditSaveAndReopenANativeDrawing) {
    const std::string path = PathOf("house.KST");
    ASSERT_TRUE(WriteTestDrawing(path, {{10, 20, 110, 20}}));
    TKsMainForm frame;
    frame.FirstIdle();
    dialogs.Choose({path});
    frame.ActionNamed("FileOpen1")->trigger();
    // The opened drawing took the untouched start-up drawing's place.
    ASSERT_EQ(Captions(frame), std::vector<QString>{"house.KST"});
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_EQ(document->SC.GetLineCount(), 1);
    EXPECT_FALSE(document->SC.Modified);
    EXPECT_EQ(frame.History->CurrentFile(), path);
    EXPECT_EQ(frame.Files.WorkFolder, QStringToCp932(folder.path()));

    ASSERT_EQ(document->SC.AddLine(0, 1, 5, 5, 50, 60, 0, 1, 0), 0);
    EXPECT_TRUE(document->SC.Modified);
    questions.Answers = {mrYes}; // overwrite
    frame.ActionNamed("FileSaveAction")->trigger();
    EXPECT_FALSE(document->SC.Modified);
    ASSERT_EQ(questions.Shown.size(), 1u) << "no pictures or polygons: no copy question";
    EXPECT_EQ(questions.Shown[0].text,
              "同名ファイル\n" + Cp932ToQString(path) + "が存在します。\n上書きしてよいですか？");

    frame.ActionNamed("FileAllClose1")->trigger();
    EXPECT_TRUE(frame.Documents().empty());
    EXPECT_EQ(frame.MessageLabel->text(), "メニューを選択してください。");
    TMDIChild* again = frame.OpenDocumentFile(path);
    ASSERT_NE(again, nullptr);
    std::vector<TTestLine> lines;
    ASSERT_TRUE(ReadTestDrawing(path, lines));
    ASSERT_EQ(again->SC.GetLineCount(), 2);
    EXPECT_EQ(again->SC.GetLine(2)->X2, 50.0f);
    EXPECT_EQ(again->SC.GetLine(2)->Y2, 60.0f);
    EXPECT_FALSE(again->SC.Modified);
}

// A drawing opened, zoomed and painted shows its zoom factor and paint time in the status bar;
// once it is closed, by either close command or by its window's own close button, and no
// drawing is left, the bar shows neither.
TEST_F(FileCommandsTest, TheLastDrawingClosedLeavesNoViewValuesInTheStatusBar) {
    const std::string path = PathOf("house.KST");
    ASSERT_TRUE(WriteTestDrawing(path, {{10, 20, 110, 20}}));
    const struct {
        const char* Road;
        std::function<void(TKsMainForm&)> Close;
    } roads[] = {
        {"閉じる", [](TKsMainForm& frame) { frame.ActionNamed("FileClose1")->trigger(); }},
        {"すべて閉じる", [](TKsMainForm& frame) { frame.ActionNamed("FileAllClose1")->trigger(); }},
        {"the window's close button",
         [](TKsMainForm& frame) { frame.MDIClient->currentSubWindow()->close(); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Road);
        TKsMainForm frame;
        frame.resize(900, 700);
        frame.show();
        frame.FirstIdle();
        dialogs.Choose({path});
        frame.ActionNamed("FileOpen1")->trigger();
        ASSERT_EQ(Captions(frame), std::vector<QString>{"house.KST"});
        frame.ActionNamed("ShowZoomInAction")->trigger();
        const auto panel = [&frame](int i) {
            return frame.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
        };
        ASSERT_TRUE(PumpUntil([&] {
            return frame.StatusText(2).startsWith("×") && frame.StatusText(3).endsWith(" ms...");
        }));
        EXPECT_TRUE(panel(2)->isVisible() && panel(3)->isVisible());

        road.Close(frame);
        ASSERT_TRUE(PumpUntil([&] { return frame.Documents().empty(); }));
        Pump();
        for (int i : {2, 3}) {
            EXPECT_EQ(frame.StatusText(i).toStdString(), "") << "panel " << i;
            EXPECT_FALSE(panel(i)->isVisible()) << "panel " << i;
        }
        EXPECT_EQ(frame.MessageLabel->text(), "メニューを選択してください。");
    }
}

// A DXF opens on the smallest sheet that holds its frame, as the reader chose it: the open
// command keeps it, whatever the frame's top edge, even one beyond any whole number.
TEST_F(FileCommandsTest, OpenedDxfKeepsTheSheetTheReaderChose) {
    auto dxf = [](const std::string& extMax) {
        return "0\nSECTION\n2\nHEADER\n9\n$EXTMIN\n10\n0\n20\n0\n9\n$EXTMAX\n" + extMax +
               "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n"
               "0\nENDSEC\n0\nEOF\n";
    };
    const std::string samples = std::string(KS_SHARED_DATA_DIR) + "/dxf/";
    const struct {
        std::string Path;
        std::string Bytes; // written to Path when given
        int Paper;
    } cases[] = {
        {PathOf("a4.dxf"), dxf("10\n200\n20\n150\n"), 4},
        {PathOf("a0.dxf"), dxf("10\n1100\n20\n800\n"), 0},
        {PathOf("tall.dxf"), dxf("10\n10\n20\n3e9\n"), 9},
        {samples + "ezdxf__AC1003_LINE_Example.dxf", "", 4},
        {samples + "jscad__bjnortier_ellipticalarcs_R2007.dxf", "", 1},
    };
    TKsMainForm frame;
    frame.FirstIdle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        if (!c.Bytes.empty()) {
            QFile file(Cp932ToQString(c.Path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.Bytes.data(), static_cast<qint64>(c.Bytes.size()));
        } else if (!QFile::exists(Cp932ToQString(c.Path))) {
            continue; // a checkout without the samples
        }
        TMDIChild* document = frame.OpenDocumentFile(c.Path);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->SC.DocumentSettings().PaperSize, c.Paper);
    }
}

// Every road into a document, each given a good drawing, a damaged one and one of a type that
// cannot be read yet: the good one opens with its line; the others give their message, leave
// no window and a usable frame.
TEST_F(FileCommandsTest, EveryRoadOpensGoodFilesAndRefusesDamagedOnes) {
    struct TRoad {
        const char* Name;
        std::function<void(TKsMainForm&, const std::string&)> Open;
    };
    const TRoad roads[] = {
        {"command line",
         [](TKsMainForm& frame, const std::string& path) {
             frame.CommandLine = {path};
             frame.FirstIdle();
         }},
        {"later start",
         [](TKsMainForm& frame, const std::string& path) {
             frame.ReceivePath(path);
             Pump(); // hand-overs open from the event loop
         }},
        {"dropped",
         [](TKsMainForm& frame, const std::string& path) { frame.OpenDroppedFiles({path}); }},
        {"open dialog",
         [this](TKsMainForm& frame, const std::string& path) {
             dialogs.Choose({path});
             frame.ActionNamed("FileOpen1")->trigger();
         }},
        {"recent list",
         [](TKsMainForm& frame, const std::string& path) {
             frame.History->SetCurrentFile(path);
             frame.History->SetCurrentFile({});
             ASSERT_FALSE(frame.History->Items().empty());
             frame.History->Items().front()->trigger();
         }},
    };
    const std::string good = PathOf("good.KST"), damaged = PathOf("damaged.KST");
    const std::string cut = PathOf("garbage.KST"), jw = PathOf("plan.jwc"),
                      dxf = PathOf("plan.dxf");
    ASSERT_TRUE(WriteTestDrawing(good, {{0, 0, 100, 50}}));
    ASSERT_TRUE(WriteDamagedDrawing(damaged));
    {
        QFile file(Cp932ToQString(cut));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 18));
    }
    for (const std::string& path : {jw, dxf}) {
        QFile file(Cp932ToQString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 18));
    }
    const struct {
        const std::string& Path;
        const char* Message; // a part of the message
    } refused[] = {
        {damaged, "damaged.KST"},
        {cut, "garbage.KST"},
        {jw, ""},
        {dxf, ""},
    };
    for (const TRoad& road : roads) {
        for (const auto& bad : refused) {
            const std::string what = std::string(road.Name) + ", " + bad.Path;
            TScriptedQuestions asked;
            TKsMainForm frame;
            if (std::string_view(road.Name) != "command line") frame.FirstIdle();
            road.Open(frame, bad.Path);
            ASSERT_EQ(asked.Shown.size(), 1u) << what;
            EXPECT_TRUE(asked.Shown[0].text.contains(QString::fromUtf8(bad.Message)))
                << what << ": " << asked.Shown[0].text.toStdString();
            EXPECT_EQ(asked.Shown[0].kind, TMessageKind::Error) << what;
            for (TMDIChild* document : frame.Documents())
                EXPECT_NE(document->Hint, bad.Path) << what;
            // Nothing was opened: the start-up drawing is there.
            EXPECT_EQ(Captions(frame), std::vector<QString>{"NONAME1"}) << what;
            EXPECT_EQ(frame.StatusText(0), "") << what;
            ExpectUsable(frame, what);
            frame.History->SetCurrentFile({});
        }
        TKsMainForm frame;
        if (std::string_view(road.Name) != "command line") frame.FirstIdle();
        road.Open(frame, good);
        ASSERT_EQ(Captions(frame), std::vector<QString>{"good.KST"}) << road.Name;
        EXPECT_EQ(frame.ActiveDocument()->SC.GetLineCount(), 1) << road.Name;
        EXPECT_TRUE(frame.ActionNamed("FileSaveAction")->isEnabled()) << road.Name;
        ExpectUsable(frame, road.Name);
    }
}

// The current folder, put back at the end of a test that moves it.
class TCurrentFolderKept {
  public:
    TCurrentFolderKept() : folder_(QDir::currentPath()) {}
    ~TCurrentFolderKept() { QDir::setCurrent(folder_); }
    TCurrentFolderKept(const TCurrentFolderKept&) = delete;
    TCurrentFolderKept& operator=(const TCurrentFolderKept&) = delete;

  private:
    QString folder_;
};

// A drawing opened by a name relative to the current folder, on every road, is saved into the
// folder it was opened from, though a save moves the current folder to the program folder before
// it writes; the names keep their bytes (a backslash, Shift-JIS bytes that are no UTF-8).
TEST_F(FileCommandsTest, ADrawingOpenedByARelativeNameIsSavedWhereItWasOpened) {
    struct TRoad {
        const char* Name;
        std::function<void(TKsMainForm&, const std::string&)> Open;
    };
    TFileBrowserResult browsed;
    const TFileBrowserRunner previousBrowser =
        SetFileBrowserRunner([&browsed](const TFileBrowserRequest&) { return browsed; });
    const TRoad roads[] = {
        {"command line",
         [](TKsMainForm& frame, const std::string& name) {
             frame.CommandLine = {name};
             frame.FirstIdle();
         }},
        // The first drawing's activation moves the current folder to its own.
        {"command line, after a drawing of another folder",
         [](TKsMainForm& frame, const std::string& name) {
             frame.CommandLine = {"sub/first.KST", name};
             frame.FirstIdle();
         }},
        {"later start",
         [](TKsMainForm& frame, const std::string& name) {
             frame.ReceivePath(name);
             for (int i = 0; i < 100 && frame.PendingHandOvers() > 0; ++i)
                 Pump();
         }},
        {"dropped",
         [](TKsMainForm& frame, const std::string& name) { frame.OpenDroppedFiles({name}); }},
        {"open dialog",
         [this](TKsMainForm& frame, const std::string& name) {
             dialogs.Choose({name});
             frame.ActionNamed("FileOpen1")->trigger();
         }},
        {"file browser",
         [&browsed](TKsMainForm& frame, const std::string& name) {
             browsed = {true, name, "./"};
             frame.ActionNamed("FileOpenAction")->trigger();
         }},
        {"recent list of an earlier run",
         [](TKsMainForm& frame, const std::string& name) {
             frame.History->SetCurrentFile(name);
             frame.History->SetCurrentFile({});
             ASSERT_FALSE(frame.History->Items().empty());
             frame.History->Items().front()->trigger();
         }},
    };
    const struct {
        const char* Bytes; // the file's name as the system holds it
        QString Shown;
    } names[] = {
        {"plan.KST", "plan.KST"},
        {"dwg\\plan.KST", "dwg\\plan.KST"},
        {"\x8c\x76\x89\xe6.KST", QStringLiteral("計画.KST")}, // Shift-JIS, no UTF-8
    };
    const TCurrentFolderKept kept;
    const std::string userFolder = PathFromQString(folder.path());
    ASSERT_TRUE(MakeFolders(userFolder + "/sub"));
    for (const TRoad& road : roads) {
        for (const auto& name : names) {
            const std::string what = std::string(road.Name) + ", " + name.Shown.toStdString();
            const std::string relative = PathFromSystemBytes(name.Bytes);
            const std::string absolute = userFolder + "/" + relative;
            ASSERT_TRUE(WriteTestDrawing(absolute, {{10, 20, 110, 20}})) << what;
            ASSERT_TRUE(SetCurrentFolder(userFolder));
            TKsMainForm frame;
            if (!std::string_view(road.Name).starts_with("command line")) frame.FirstIdle();
            road.Open(frame, relative);
            TMDIChild* document = frame.ActiveDocument();
            ASSERT_NE(document, nullptr) << what;
            ASSERT_EQ(document->Caption(), name.Shown) << what;
            EXPECT_EQ(document->Hint, absolute) << what;

            // A save moves the current folder where pictures are looked for: the program folder
            // for a drawing whose name has no folder.
            ASSERT_TRUE(SetCurrentFolder(ProgramFolder()));
            ASSERT_EQ(document->SC.AddLine(0, 1, 5, 5, 50, 60, 0, 1, 0), 0);
            questions.Shown.clear();
            questions.Answers = {mrYes};
            frame.ActionNamed("FileSaveAction")->trigger();
            ASSERT_EQ(questions.Shown.size(), 1u) << what;
            EXPECT_EQ(questions.Shown[0].text, "同名ファイル\n" + PathToQString(absolute) +
                                                   "が存在します。\n上書きしてよいですか？")
                << what;
            EXPECT_FALSE(document->SC.Modified) << what;
            std::vector<TTestLine> lines;
            ASSERT_TRUE(ReadTestDrawing(absolute, lines)) << what;
            EXPECT_EQ(lines.size(), 2u) << what << ": the opened file holds the new line";
            EXPECT_FALSE(FileExists(ProgramFolder() + relative))
                << what << ": nothing was written into the program folder";
            EXPECT_FALSE(FolderExists(ProgramFolder() + "dwg")) << what;
            frame.ActionNamed("FileAllClose1")->trigger();
        }
    }
    SetFileBrowserRunner(previousBrowser);
}

TEST_F(FileCommandsTest, NewDrawingRoadAndItsNumbers) {
    TKsMainForm frame;
    frame.FirstIdle();
    const std::string usedLast = frame.Files.WorkFolder;
    frame.ActiveDocument()->SC.Modified = true; // an edited start-up drawing stays
    frame.ActionNamed("FileNew1")->trigger();
    EXPECT_EQ(Captions(frame), (std::vector<QString>{"NONAME1", "NONAME2"}));
    // NONAME1 closed beside NONAME2: the count would name NONAME2 again; the next free is 3.
    frame.Documents().front()->SC.Modified = false;
    frame.MDIClient->subWindowList().front()->close();
    ASSERT_EQ(Captions(frame), std::vector<QString>{"NONAME2"});
    frame.ActionNamed("FileNew1")->trigger();
    EXPECT_EQ(Captions(frame), (std::vector<QString>{"NONAME2", "NONAME3"}));
    EXPECT_TRUE(questions.Shown.empty());
    EXPECT_EQ(frame.Files.WorkFolder, usedLast) << "a new drawing has no folder to remember";
    TMDIChild* document = frame.ActiveDocument();
    EXPECT_EQ(document->SC.GetLineCount(), 0);
    EXPECT_EQ(document->SC.LinePattern().LineStyle, 1);
}

// The save dialog of a drawing without a folder, and the open dialog, start where the user
// works: the folder used last (a drawing opened or saved there, or kept in the settings from an
// earlier run), else the home folder; never the program folder, which holds the settings.
TEST_F(FileCommandsTest, TheDialogsOfADrawingWithoutAFolderStartWhereTheUserWorks) {
    const QByteArray home = qgetenv("HOME");
    QTemporaryDir homeFolder;
    ASSERT_TRUE(qputenv("HOME", homeFolder.path().toUtf8()));
    const std::string user = PathFromQString(folder.path());
    ASSERT_TRUE(QDir(folder.path()).mkdir("saved"));
    const std::string plan = user + "/plan.KST";
    ASSERT_TRUE(WriteTestDrawing(plan, {}));
    const struct {
        const char* Name;
        std::string Setting; // [File] WorkDataIn of an earlier run; empty for none
        std::function<void(TKsMainForm&)> Before;
        std::string Expected;
    } cases[] = {
        {"first run", "", [](TKsMainForm&) {}, PathFromQString(homeFolder.path())},
        {"the program folder kept by an earlier run", ProgramFolder(), [](TKsMainForm&) {},
         PathFromQString(homeFolder.path())},
        {"a folder since removed", user + "/gone", [](TKsMainForm&) {},
         PathFromQString(homeFolder.path())},
        {"the user's folder kept by an earlier run", user, [](TKsMainForm&) {}, user},
        {"a drawing opened, then a new one", "",
         [this, &plan](TKsMainForm& frame) {
             dialogs.Choose({plan});
             frame.ActionNamed("FileOpen1")->trigger();
             frame.ActionNamed("FileNew1")->trigger();
         },
         user},
        {"a drawing saved, then a new one", "",
         [this, &user](TKsMainForm& frame) {
             dialogs.Choose({user + "/saved/first.KST"}, 2);
             frame.ActionNamed("FileSaveAsAction")->trigger();
             frame.ActionNamed("FileNew1")->trigger();
         },
         user + "/saved"},
    };
    for (const auto& c : cases) {
        TIniFile settings(SettingsFilePath());
        if (c.Setting.empty())
            settings.DeleteKey("File", "WorkDataIn");
        else
            ASSERT_TRUE(settings.WriteString("File", "WorkDataIn", c.Setting));
        TKsMainForm frame;
        frame.FirstIdle();
        c.Before(frame);
        ASSERT_NE(frame.ActiveDocument(), nullptr) << c.Name;
        ASSERT_EQ(FolderOf(frame.ActiveDocument()->Hint), "") << c.Name;
        dialogs.Requests.clear();
        frame.ActionNamed("FileSaveAction")->trigger();
        frame.ActionNamed("FileOpen1")->trigger();
        ASSERT_EQ(dialogs.Requests.size(), 2u) << c.Name;
        EXPECT_EQ(dialogs.Requests[0].Title, "名前をつけて保存") << c.Name;
        EXPECT_EQ(dialogs.Requests[0].Folder, c.Expected) << c.Name;
        EXPECT_EQ(dialogs.Requests[1].Folder, c.Expected) << c.Name << ", the open dialog";
        frame.ActiveDocument()->SC.Modified = false;
    }
    qputenv("HOME", home);
}

TEST_F(FileCommandsTest, StartDrawingIsReplacedOnceAndOpenFilesAreNotOpenedTwice) {
    const std::string plan = PathOf("Plan.KST"), other = PathOf("other.KST");
    ASSERT_TRUE(WriteTestDrawing(plan, {}));
    ASSERT_TRUE(WriteTestDrawing(other, {}));
    TKsMainForm frame;
    frame.FirstIdle();
    frame.ActiveDocument()->SC.Modified = true;
    frame.OpenDocumentFile(plan);
    EXPECT_EQ(Captions(frame), (std::vector<QString>{"NONAME1", "Plan.KST"}))
        << "an edited start-up drawing is kept";

    const std::string otherCase = QStringToCp932(folder.filePath("PLAN.kst"));
    EXPECT_EQ(frame.OpenDocumentFile(otherCase), nullptr);
    EXPECT_EQ(frame.OpenDocumentFile(""), nullptr);
    ASSERT_EQ(questions.Shown.size(), 2u);
    EXPECT_EQ(questions.Shown[0].text,
              "すでに開いているファイル\n[ " + Cp932ToQString(otherCase) +
                  " ]\nが存在します。同名ファイルを読み込むことはできません。");
    EXPECT_EQ(Captions(frame), (std::vector<QString>{"NONAME1", "Plan.KST"}));

    // A missing file and an unknown type are new drawings under their names.
    frame.OpenDocumentFile(PathOf("missing.KST"));
    frame.OpenDocumentFile(PathOf("notes.txt"));
    EXPECT_EQ(Captions(frame),
              (std::vector<QString>{"NONAME1", "Plan.KST", "missing.KST", "notes.txt"}));

    // A folder named like a drawing is neither read nor a new drawing: it is refused.
    const std::string folderPath = PathOf("sub.dxf");
    ASSERT_TRUE(QDir().mkpath(Cp932ToQString(folderPath)));
    EXPECT_EQ(frame.OpenDocumentFile(folderPath), nullptr);
    ASSERT_EQ(questions.Shown.size(), 3u);
    EXPECT_EQ(questions.Shown[2].text,
              "ファイル\n" + Cp932ToQString(folderPath) + "\nを読み込めませんでした。");
    EXPECT_EQ(Captions(frame).size(), 4u);
}

TEST_F(FileCommandsTest, SavesChooseTheWriterByExtension) {
    TKsMainForm frame;
    // Shown and active, so that it is active again when the comments dialog closes.
    frame.show();
    frame.activateWindow();
    frame.FirstIdle();
    Pump();
    TMDIChild* document = frame.ActiveDocument();
    document->SC.AddLine(1, 1, 0, 0, 30, 40, 0, 1, 0); // a colour JW_CAD holds as it is

    // Save on NONAME1 is save as, filter "all files", no folder.
    const std::string typed = PathOf("typed.kst");
    dialogs.Choose({typed}, 1);
    frame.ActionNamed("FileSaveAction")->trigger();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].FilterIndex, 1);
    EXPECT_EQ(dialogs.Requests[0].FileName, "NONAME1");
    EXPECT_EQ(dialogs.Requests[0].DefaultExt, "Kst");
    EXPECT_EQ(document->Caption(), "typed.kst");
    EXPECT_EQ(document->Hint, typed);
    EXPECT_FALSE(document->SC.Modified);
    EXPECT_EQ(frame.Files.SaveDefaultExt, "Kst") << "the default stays native after all files";
    std::vector<TTestLine> lines;
    ASSERT_TRUE(ReadTestDrawing(typed, lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].X2, 30.0f);

    // Save as proposes the document's name in its folder with its type.
    frame.ActionNamed("FileSaveAsAction")->trigger();
    ASSERT_EQ(dialogs.Requests.size(), 2u);
    EXPECT_EQ(dialogs.Requests[1].FilterIndex, 2);
    EXPECT_EQ(dialogs.Requests[1].Folder, QStringToCp932(folder.path()));
    EXPECT_EQ(dialogs.Requests[1].FileName, "typed.kst");

    struct TCase {
        const char* Name;
        const char* File;
        int FilterIndex;
        const char* Message; // empty: written
        const char* DefaultExt;
    } cases[] = {
        {"unknown extension", "notes.txt", 1, "この拡張子では保存できません。", "Kst"},
        {"JW_CAD", "plan.jwc", 3, "", "jwc"},
        {"DXF", "plan.dxf", 4, "", "dxf"},
        {"folder missing", "no/such/folder.KST", 2, "を保存できませんでした。", "Kst"},
        {"alternative native", "copy.ABL", 1, "", "Kst"},
    };
    for (const TCase& c : cases) {
        TScriptedQuestions asked;
        const std::string before = document->Hint;
        document->SC.Modified = true;
        dialogs.Choose({PathOf(c.File)}, c.FilterIndex);
        frame.ActionNamed("FileSaveAsAction")->trigger();
        EXPECT_EQ(frame.Files.SaveDefaultExt, c.DefaultExt) << c.Name;
        if (*c.Message) {
            ASSERT_EQ(asked.Shown.size(), 1u) << c.Name;
            EXPECT_TRUE(asked.Shown[0].text.contains(QString::fromUtf8(c.Message)))
                << c.Name << ": " << asked.Shown[0].text.toStdString();
            EXPECT_TRUE(document->SC.Modified) << c.Name;
            EXPECT_EQ(document->Hint, before) << c.Name;
            EXPECT_FALSE(QFile::exists(folder.filePath(c.File))) << c.Name;
        } else {
            EXPECT_TRUE(asked.Shown.empty())
                << c.Name << ": " << asked.Shown.front().text.toStdString();
            EXPECT_FALSE(document->SC.Modified) << c.Name;
            EXPECT_EQ(document->Caption(), QString(c.File)) << c.Name;
            EXPECT_TRUE(QFile::exists(folder.filePath(c.File))) << c.Name;
        }
        Pump(); // the activation given back when the comments dialog closed
        ExpectUsable(frame, c.Name);
    }
}

// What the user sees of a save from the save dialog: the progress window as it shows, each value
// its bar is painted at, and the frame's first paint after the dialog closed, with the bar's
// value then (-1: no progress window was up).
class TSavingWatch : public QObject {
  public:
    // folder: where the saved file's temporary is written.
    TSavingWatch(TKsMainForm& frame, const QString& folder) : frame_(frame), folder_(folder) {
        qApp->installEventFilter(this);
    }
    ~TSavingWatch() override { qApp->removeEventFilter(this); }
    QString Caption;
    std::vector<int> BarPainted;
    // For each value of BarPainted, the bytes the temporaries in the folder held as it was
    // painted.
    std::vector<qint64> WrittenAtBar;
    int FramePaintedAt = -2; // -2: not painted
    bool DialogClosed = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = dynamic_cast<QWidget*>(watched);
        if (!widget) return false;
        if (event->type() == QEvent::Show && dynamic_cast<TProgBarDlg*>(widget)) {
            progress_ = dynamic_cast<TProgBarDlg*>(widget);
            Caption = widget->windowTitle();
        }
        if (event->type() != QEvent::Paint) return false;
        auto* bar = dynamic_cast<QProgressBar*>(widget);
        if (bar && widget->window() == progress_ &&
            (BarPainted.empty() || BarPainted.back() != bar->value())) {
            BarPainted.push_back(bar->value());
            WrittenAtBar.push_back(TemporaryBytes());
        }
        const bool progressUp = progress_ && progress_->isVisible();
        if (DialogClosed && FramePaintedAt == -2 && widget->window() == &frame_)
            FramePaintedAt = progressUp ? progress_->ProgressBar1->value() : -1;
        return false;
    }

  private:
    // The writers' temporaries are the hidden ".ks" files beside the file.
    qint64 TemporaryBytes() const {
        qint64 bytes = 0;
        for (const QFileInfo& file :
             QDir(folder_).entryInfoList({".ks*"}, QDir::Files | QDir::Hidden))
            bytes += file.size();
        return bytes;
    }

    TKsMainForm& frame_;
    QString folder_;
    QPointer<TProgBarDlg> progress_; // the window goes with the save
};

// A save dialog that leaves the frame to be repainted where it was, as a real one does.
class TDamagingSaveDialog : public TScriptedFileDialogs {
  public:
    TDamagingSaveDialog(QWidget& under, TSavingWatch& watch) : under_(under), watch_(watch) {}

  protected:
    TFileDialogResult ChooseSaveName(const TFileDialogRequest& request) override {
        under_.update();
        watch_.DialogClosed = true;
        return TScriptedFileDialogs::ChooseSaveName(request);
    }

  private:
    QWidget& under_;
    TSavingWatch& watch_;
};

// A user's save shows the progress window with the file's name, over a frame repainted
// before the write, and steps its bar through the write to its end: the bar steps while the
// bytes go to the file, and stands at its end once they are all in, before the save returns;
// the window is gone when it ends.
TEST_F(FileCommandsTest, EveryUserSaveShowsItsProgressOverARepaintedFrame) {
    struct TCase {
        const char* File;
        int FilterIndex;
        std::vector<int> Bar;
    } cases[] = {
        {"plan.KST", 2, {0, 10, 20, 30, 40, 50, 60, 70, 80}},
        {"plan.dxf", 4, {0, 10, 20, 30, 40, 50, 60, 70, 80}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TKsMainForm frame;
        frame.show();
        frame.FirstIdle();
        Pump();
        TMDIChild* document = frame.ActiveDocument();
        document->SC.AddLine(1, 1, 0, 0, 30, 40, 0, 1, 0);
        TSavingWatch watch(frame, folder.path());
        TDamagingSaveDialog saveDialog(frame, watch);
        saveDialog.Choose({PathOf(c.File)}, c.FilterIndex);
        frame.ActionNamed("FileSaveAsAction")->trigger();
        EXPECT_TRUE(QFile::exists(folder.filePath(c.File)));
        EXPECT_EQ(watch.Caption, QString(c.File) + QStringLiteral("の保存中"));
        EXPECT_EQ(watch.BarPainted, c.Bar);
        const qint64 size = QFileInfo(folder.filePath(c.File)).size();
        ASSERT_FALSE(watch.WrittenAtBar.empty());
        EXPECT_EQ(watch.WrittenAtBar.back(), size) << "the bar ends as the last bytes are in";
        EXPECT_TRUE(std::any_of(watch.WrittenAtBar.begin(), watch.WrittenAtBar.end(),
                                [&](qint64 bytes) { return bytes > 0 && bytes < size; }))
            << "the bar steps while the bytes are written";
        EXPECT_TRUE(PumpUntil([&] { return watch.FramePaintedAt != -2; }));
        EXPECT_EQ(watch.FramePaintedAt, 0) << "the frame is repainted before the write";
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(dynamic_cast<TProgBarDlg*>(widget) && widget->isVisible());
    }
}

// A drawing its user made read-only is refused by 上書き保存 and by 名前を付けて保存 in every
// format, before any question: one message names the file and the system's reason, the status
// bar says the save failed, and the file keeps its bytes and its mode. The drawing stays
// modified under its own name.
TEST_F(FileCommandsTest, AReadOnlyDrawingIsRefusedByEverySave) {
    const std::string plan = PathOf("plan.KST");
    ASSERT_TRUE(WriteTestDrawing(plan, {{10, 20, 110, 20}}));
    for (const char* other : {"plan.jwc", "plan.dxf", "copy.ABL"}) {
        QFile file(folder.filePath(other));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("finished");
    }
    for (const char* name : {"plan.KST", "plan.jwc", "plan.dxf", "copy.ABL"})
        ASSERT_EQ(::chmod(folder.filePath(name).toLocal8Bit().constData(), 0444), 0);
    TKsMainForm frame;
    // Shown and active, so that it is active again when the comments dialog closes.
    frame.show();
    frame.activateWindow();
    frame.FirstIdle();
    TMDIChild* document = frame.OpenDocumentFile(plan);
    ASSERT_NE(document, nullptr);
    document->SC.AddLine(0, 1, 5, 5, 50, 60, 0, 1, 0);
    const struct {
        const char* Name;
        const char* File;
        int FilterIndex; // 0: 上書き保存
    } cases[] = {
        {"上書き保存", "plan.KST", 0},
        {"名前を付けて保存, native", "copy.ABL", 1},
        {"名前を付けて保存, JW_CAD", "plan.jwc", 3},
        {"名前を付けて保存, DXF", "plan.dxf", 4},
    };
    for (const auto& c : cases) {
        const QString path = folder.filePath(c.File);
        const QByteArray before = FileBytes(path);
        questions.Shown.clear();
        if (c.FilterIndex == 0) {
            frame.ActionNamed("FileSaveAction")->trigger();
        } else {
            dialogs.Choose({PathOf(c.File)}, c.FilterIndex);
            frame.ActionNamed("FileSaveAsAction")->trigger();
        }
        ASSERT_EQ(questions.Shown.size(), 1u) << c.Name << ": one message, no question";
        EXPECT_EQ(questions.Shown[0].text, path + " を保存できませんでした。\n" +
                                               Cp932ToQString(ErrorText(EACCES)) +
                                               "\n元のファイルは変更されていません。")
            << c.Name;
        EXPECT_EQ(frame.StatusText(0), "【ファイルを保存できませんでした】") << c.Name;
        EXPECT_EQ(FileBytes(path), before) << c.Name;
        EXPECT_EQ(FileModeOf(QStringToCp932(path)), 0444) << c.Name;
        EXPECT_TRUE(document->SC.Modified) << c.Name;
        EXPECT_EQ(document->Hint, plan) << c.Name;
        // The activation given back when the comments dialog closed.
        PumpUntil([&] { return frame.ToolBar("ToolBar0")->isEnabled(); });
        ExpectUsable(frame, c.Name);
    }

    // The box the user sees, as a picture.
    QString shown;
    WithProgramBox(
        "read-only-save-box.png", [&] { frame.ActionNamed("FileSaveAction")->trigger(); },
        [&](QMessageBox& box) {
            shown = box.text();
            box.accept();
        });
    EXPECT_TRUE(shown.contains(Cp932ToQString(plan))) << shown.toStdString();
    for (const char* name : {"plan.KST", "plan.jwc", "plan.dxf", "copy.ABL"})
        ::chmod(folder.filePath(name).toLocal8Bit().constData(), 0644);
}

// 上書き保存 of a colleague's drawing by a member of its group keeps it theirs: owner, group,
// mode and the file itself (its inode), with the new drawing in it.
TEST_F(FileCommandsTest, SavingAColleaguesDrawingKeepsItTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a colleague's drawing";
    const std::string plan = PathOf("plan.KST");
    ASSERT_TRUE(WriteTestDrawing(plan, {{10, 20, 110, 20}}));
    constexpr uid_t kColleague = 1234, kSaver = 65534;
    constexpr gid_t kUsers = 100;
    ASSERT_EQ(::chown(plan.c_str(), kColleague, kUsers), 0);
    ASSERT_EQ(::chmod(plan.c_str(), 0664), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    const TFileIdentity before = FileIdentityOf(plan);
    TKsMainForm frame;
    frame.FirstIdle();
    TMDIChild* document = frame.OpenDocumentFile(plan);
    ASSERT_NE(document, nullptr);
    document->SC.AddLine(0, 1, 5, 5, 50, 60, 0, 1, 0);
    questions.Answers = {mrYes}; // overwrite
    // The program's own files (the history) are the saver's, as a user's own are.
    const auto programFilesOwnedBy = [](uid_t owner) {
        QDirIterator files(ProgramFolderPath(), QDir::AllEntries | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            ::lchown(QFile::encodeName(files.next()).constData(), owner, owner);
        ::chown(QFile::encodeName(ProgramFolderPath()).constData(), owner, owner);
    };
    programFilesOwnedBy(kSaver);
    {
        const TAsUser member(kSaver, kSaver, {kUsers});
        ASSERT_TRUE(member.Active());
        frame.ActionNamed("FileSaveAction")->trigger();
    }
    programFilesOwnedBy(0);
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_EQ(questions.Shown[0].text,
              "同名ファイル\n" + Cp932ToQString(plan) + "が存在します。\n上書きしてよいですか？");
    EXPECT_FALSE(document->SC.Modified);
    EXPECT_EQ(FileIdentityOf(plan), before);
    std::vector<TTestLine> lines;
    ASSERT_TRUE(ReadTestDrawing(plan, lines));
    EXPECT_EQ(lines.size(), 2u);
}

// Runs a save of the bytes of the file `bytes` into the drawing plan, in place, in a process of
// its own, and kills it where stopAt says ("N" bytes into the drawing, "copy:N" into the copy of
// its old bytes, "flushed"); ids, when given, are those of the saver.
::testing::AssertionResult KillSaveInPlace(const std::string& plan, const std::string& bytes,
                                           const QString& stopAt, const QStringList& ids = {}) {
    QProcess save;
    save.start(KS_SAVE_IN_PLACE_PROGRAM, QStringList{ProgramFolderPath(), Cp932ToQString(plan),
                                                     Cp932ToQString(bytes), stopAt} +
                                             ids);
    QByteArray said;
    while (!said.contains("stopped") && save.waitForReadyRead(60000))
        said += save.readAllStandardOutput();
    if (!said.contains("stopped"))
        return ::testing::AssertionFailure() << save.readAllStandardError().toStdString();
    save.kill();
    if (!save.waitForFinished(60000)) return ::testing::AssertionFailure() << "not ended";
    return ::testing::AssertionSuccess();
}

// A save that writes a drawing in place (one with a second name; a colleague's drawing in a
// folder the saver may not write), killed part way through the file, leaves it a mix of old and
// new bytes. The next open names the copies of both with the drawing's time and theirs; the
// first answer opens it as it is, the second puts back the one the user then chooses and opens
// it, the third does not open it. The copies go only when the user agrees. They are read as the
// drawing is.
TEST_F(FileCommandsTest, ASaveKilledWhileWritingTheDrawingIsPutBackAtTheNextOpen) {
    enum class TBack { Old, New, Neither };
    struct TCase {
        const char* name;
        bool byColleague; // else by a user who may write the folder
        // Which to put back (Cancel: neither), then whether to remove the copies.
        std::deque<int> answers;
        TBack back;
        bool copiesGo;
    } const cases[] = {
        {"the old drawing put back, the copies removed", false, {mrYes, mrYes}, TBack::Old, true},
        {"the new drawing put back, the copies kept", false, {mrNo, mrNo}, TBack::New, false},
        {"opened as it is", false, {mrCancel}, TBack::Neither, false},
        {"a colleague's drawing in a folder the colleague may not write",
         true,
         {mrNo, mrYes},
         TBack::New,
         true},
    };
    constexpr uid_t kColleague = 1234, kSaver = 65534;
    constexpr gid_t kUsers = 100;
    const TUmaskGuard umask(022);
    const QString copiesFolder = ProgramFolderPath() + "/SaveCopies";
    std::vector<TTestLine> oldLines, newLines;
    for (int i = 0; i < 2000; ++i) {
        oldLines.push_back({float(i), 0, float(i), 10});
        newLines.push_back({0, float(i), 10, float(i)});
    }
    newLines.resize(2500, {1, 2, 3, 4});
    const std::string oldSource = PathOf("old.KST"), newSource = PathOf("new.KST");
    ASSERT_TRUE(WriteTestDrawing(oldSource, oldLines));
    ASSERT_TRUE(WriteTestDrawing(newSource, newLines));
    const QByteArray oldBytes = FileBytes(Cp932ToQString(oldSource));
    const QByteArray newBytes = FileBytes(Cp932ToQString(newSource));
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        if (c.byColleague && ::geteuid() != 0) continue; // a colleague's drawing is made as root
        const QString caseFolder = folder.filePath(QString::number(++number));
        ASSERT_TRUE(QDir().mkpath(caseFolder)) << c.name;
        const std::string plan = QStringToCp932(caseFolder + "/plan.KST");
        ASSERT_TRUE(QFile::copy(Cp932ToQString(oldSource), Cp932ToQString(plan))) << c.name;
        // Written long ago: the copy of the old drawing shows that time, not the copy's own.
        const QDateTime written = QDateTime::fromString("2020-05-06T07:08:09", Qt::ISODate);
        ASSERT_TRUE(SetFileTime(Cp932ToQString(plan), written)) << c.name;
        QStringList ids;
        int copyMode = 0640;
        gid_t copyGroup = ::getegid();
        if (c.byColleague) {
            ASSERT_EQ(::chown(plan.c_str(), kColleague, kUsers), 0) << c.name;
            ASSERT_EQ(::chmod(plan.c_str(), 0660), 0) << c.name;
            ASSERT_TRUE(LetOtherUsersIn(folder)) << c.name;
            ASSERT_TRUE(QDir().mkpath(copiesFolder)) << c.name;
            ASSERT_EQ(::chown(QFile::encodeName(copiesFolder).constData(), kSaver, kSaver), 0);
            ids << QString::number(kSaver) << QString::number(kSaver) << QString::number(kUsers);
            copyMode = 0660;
            copyGroup = kUsers;
        } else {
            // A second name makes the save go into the drawing itself.
            ASSERT_EQ(::chmod(plan.c_str(), 0640), 0) << c.name;
            ASSERT_EQ(::link(plan.c_str(), (caseFolder + "/second.KST").toLocal8Bit()), 0);
        }
        const TFileIdentity before = FileIdentityOf(plan);
        const QStringList names = QDir(caseFolder).entryList(QDir::Files | QDir::Hidden);
        const QStringList copies =
            QDir(copiesFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        ASSERT_TRUE(KillSaveInPlace(plan, newSource, QString::number(newBytes.size() / 2), ids))
            << c.name;
        const QByteArray mixed = FileBytes(Cp932ToQString(plan));
        ASSERT_NE(mixed, oldBytes) << c.name;
        ASSERT_NE(mixed, newBytes) << c.name;

        // What the save left: a copy of the old bytes and one of the new, told by their bytes.
        const QString left = c.byColleague ? copiesFolder : caseFolder;
        QStringList added = QDir(left).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : c.byColleague ? copies : names)
            added.removeAll(name);
        QString oldCopy, newCopy;
        for (const QString& name : added) {
            const QByteArray bytes = FileBytes(left + "/" + name);
            if (bytes == oldBytes) oldCopy = left + "/" + name;
            if (bytes == newBytes) newCopy = left + "/" + name;
        }
        ASSERT_FALSE(oldCopy.isEmpty()) << c.name << ": " << added.join(' ').toStdString();
        ASSERT_FALSE(newCopy.isEmpty()) << c.name << ": " << added.join(' ').toStdString();
        for (const QString& copy : {oldCopy, newCopy}) {
            const TFileIdentity kept = FileIdentityOf(QStringToCp932(copy));
            EXPECT_EQ(kept.Mode, copyMode) << c.name << ": " << copy.toStdString();
            EXPECT_EQ(kept.Group, copyGroup) << c.name << ": " << copy.toStdString();
        }

        const auto timeOf = [](const QString& copy) {
            return QFileInfo(copy).lastModified().toString("yyyy/MM/dd H:mm:ss");
        };
        const QString oldTime = timeOf(oldCopy), newTime = timeOf(newCopy);
        EXPECT_EQ(oldTime, written.toString("yyyy/MM/dd H:mm:ss")) << c.name;
        const QString fileTime = timeOf(Cp932ToQString(plan));
        questions.Shown.clear();
        questions.Answers = c.answers;
        TMDIChild* opened = frame.OpenDocumentFile(plan);
        ASSERT_FALSE(questions.Shown.empty()) << c.name;
        EXPECT_EQ(questions.Shown[0].type, TQuestionType::YesNoCancel) << c.name;
        EXPECT_EQ(questions.Shown[0].text,
                  Cp932ToQString(plan) +
                      " の上書き保存が途中で終わっています。\n図面は保存前の図面とも保存しようと"
                      "した図面とも違っていて（途中まで書かれたままなど）、壊れているおそれがあり"
                      "ます。\n\n図面（" +
                      fileTime + "）\n[ " + Cp932ToQString(plan) + " ]\n保存前の図面（" + oldTime +
                      "）\n[ " + oldCopy + " ]\n保存しようとした図面（" + newTime + "）\n[ " +
                      newCopy +
                      " ]\n\n「はい」で保存前の図面を、「いいえ」で保存しようとした図面を書き戻して"
                      "から開きます。\n「キャンセル」では何もせずに開きます。")
            << c.name;
        // Return writes nothing over the drawing.
        EXPECT_EQ(questions.Shown[0].defaultAnswer, mrCancel) << c.name;
        EXPECT_NE(opened, nullptr) << c.name;
        const QByteArray expected = c.back == TBack::Old   ? oldBytes
                                    : c.back == TBack::New ? newBytes
                                                           : mixed;
        EXPECT_EQ(FileBytes(Cp932ToQString(plan)), expected) << c.name;
        // Root, who opens it here, puts a drawing back by a rename that keeps all but the inode.
        TFileIdentity identity = FileIdentityOf(plan);
        if (c.byColleague) identity.Inode = before.Inode;
        EXPECT_EQ(identity, before) << c.name << ": the drawing stays what it was";
        if (c.back != TBack::Neither) {
            ASSERT_NE(opened, nullptr) << c.name;
            EXPECT_EQ(opened->SC.GetLineCount(),
                      int(c.back == TBack::Old ? oldLines.size() : newLines.size()))
                << c.name;
            ASSERT_EQ(questions.Shown.size(), 2u) << c.name;
            EXPECT_EQ(questions.Shown[1].text,
                      "図面を書き戻しました。\n残っている次のファイルを削除しますか？\n[ " +
                          oldCopy + " ]\n[ " + newCopy + " ]")
                << c.name;
            // A removal cannot be undone: Return keeps them.
            EXPECT_EQ(questions.Shown[1].defaultAnswer, mrNo) << c.name;
            frame.CloseDocument(*opened);
        }
        for (const QString& copy : {oldCopy, newCopy})
            EXPECT_EQ(QFile::exists(copy), !c.copiesGo) << c.name << ": " << copy.toStdString();
        const QStringList after = QDir(left).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::NoDotAndDotDot | QDir::System);
        // Kept, the copies stay with the record of the drawing they belong to.
        EXPECT_EQ(after.size(), (c.byColleague ? copies : names).size() + (c.copiesGo ? 0 : 3))
            << c.name << ": nothing else left";
    }
    QDir(copiesFolder).removeRecursively();
}

// The drawings of the tests of a save killed on its way into a drawing with a second name: the
// old and the new, of different sizes, and a third that a later save writes.
struct TKilledSaveDrawings {
    explicit TKilledSaveDrawings(const QTemporaryDir& folder) : Folder(folder) {
        std::vector<TTestLine> oldLines, newLines, laterLines;
        for (int i = 0; i < 2000; ++i) {
            oldLines.push_back({float(i), 0, float(i), 10});
            newLines.push_back({0, float(i), 10, float(i)});
        }
        newLines.resize(2500, {1, 2, 3, 4});
        laterLines.resize(10, {5, 6, 7, 8});
        Ok = WriteTestDrawing(Old, oldLines) && WriteTestDrawing(New, newLines) &&
             WriteTestDrawing(Later, laterLines);
    }
    // A drawing of the old bytes under plan.KST in a folder of its own, with a second name there
    // and one in a folder beside it, which makes every save go into the file itself; or without
    // them (secondNames false).
    std::string Plan(int number, bool secondNames = true) const {
        const QString plan = Folder.filePath(QString::number(number) + "/plan.KST");
        QDir().mkpath(Folder.filePath(QString::number(number) + "/other"));
        QFile::copy(Cp932ToQString(Old), plan);
        if (!secondNames) return QStringToCp932(plan);
        ::link(QFile::encodeName(plan).constData(),
               QFile::encodeName(Folder.filePath(QString::number(number) + "/second.KST")));
        ::link(QFile::encodeName(plan).constData(),
               QFile::encodeName(Folder.filePath(QString::number(number) + "/other/third.KST")));
        return QStringToCp932(plan);
    }
    QByteArray Bytes(const std::string& drawing) const {
        return FileBytes(Cp932ToQString(drawing));
    }
    const QTemporaryDir& Folder;
    const std::string Old = QStringToCp932(Folder.filePath("old.KST"));
    const std::string New = QStringToCp932(Folder.filePath("new.KST"));
    const std::string Later = QStringToCp932(Folder.filePath("later.KST"));
    bool Ok = false;
};

// Every file in the drawing's folders and the program's folder of copies.
QStringList FilesAround(const std::string& plan) {
    QStringList names;
    const QString folder = QFileInfo(Cp932ToQString(plan)).path();
    for (const QString& at : {folder, folder + "/other", ProgramFolderPath() + "/SaveCopies"})
        for (const QString& name : QDir(at).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot))
            names << at + "/" + name;
    return names;
}

// What a killed in-place save left is news only while its save is not done. Once the drawing
// holds the new bytes whole, the copies go without a question; a copy of the old bytes the kill
// cut short (the drawing still whole) goes with the next save of the drawing.
TEST_F(FileCommandsTest, CopiesTheDrawingHasOutgrownGoWithoutAQuestion) {
    struct TCase {
        const char* name;
        QString stopAt;
        bool savedAgain;
        const char* holds; // the drawing whose bytes the file holds in the end
    } const cases[] = {
        {"killed once the drawing was flushed whole", "flushed", false, "new"},
        {"killed while copying the old bytes, then saved again", "copy:20000", true, "old"},
    };
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        const std::string plan = drawings.Plan(++number);
        const QStringList before = FilesAround(plan);
        ASSERT_TRUE(KillSaveInPlace(plan, drawings.New, c.stopAt)) << c.name;
        questions.Shown.clear();
        TMDIChild* opened = frame.OpenDocumentFile(plan);
        ASSERT_NE(opened, nullptr) << c.name;
        if (c.savedAgain) {
            questions.Answers = {mrYes}; // overwrite
            frame.ActionNamed("FileSaveAction")->trigger();
        }
        frame.CloseDocument(*opened);
        for (const auto& shown : questions.Shown)
            EXPECT_FALSE(shown.text.contains("途中で終わっています")) << c.name;
        const std::string holds = std::string(c.holds) == "new" ? drawings.New : drawings.Old;
        EXPECT_EQ(drawings.Bytes(plan), drawings.Bytes(holds)) << c.name;
        EXPECT_EQ(FilesAround(plan), before) << c.name << ": nothing left";
    }
}

// The copies a save of the new drawing into plan, killed where stopAt says (as KillSaveInPlace
// takes it, with the saver's ids), left around plan, told by their bytes and names: the old
// drawing, the new one, and their record. Ok says whether the save was killed and left them.
struct TLeftCopies {
    TLeftCopies(const std::string& plan, const TKilledSaveDrawings& drawings,
                const QString& stopAt = "20000", const QStringList& ids = {})
        : Before(FilesAround(plan)), Ok(KillSaveInPlace(plan, drawings.New, stopAt, ids)) {
        if (!Ok) return;
        for (const QString& name : FilesAround(plan)) {
            if (Before.contains(name)) continue;
            const QByteArray bytes = FileBytes(name);
            if (name.endsWith(".old") && bytes == drawings.Bytes(drawings.Old)) Old = name;
            if (name.endsWith(".file")) Record = name;
        }
        New = Record.chopped(5);
        if (Old.isEmpty() || Record.isEmpty() || FileBytes(New) != drawings.Bytes(drawings.New))
            Ok = ::testing::AssertionFailure() << "the copies of the old and the new drawing and "
                                                  "their record are not all left";
    }
    // Both copies there with their bytes.
    bool Kept(const TKilledSaveDrawings& drawings) const {
        return FileBytes(Old) == drawings.Bytes(drawings.Old) &&
               FileBytes(New) == drawings.Bytes(drawings.New) && QFileInfo::exists(Record);
    }
    bool Gone() const {
        return !QFileInfo::exists(Old) && !QFileInfo::exists(New) &&
               !QFileInfo(Record).isSymLink() && !QFileInfo::exists(Record);
    }
    QStringList Before; // every file around plan before the save
    QString Old, New, Record;
    ::testing::AssertionResult Ok;
};

// Makes plan a colleague's drawing, open to all, in a folder the saver may not write: a save of
// it goes into the file itself, its copies into the program's folder of copies, and root's
// later saves replace it by a rename that gives it its owner. Gives the saver's ids for
// KillSaveInPlace. As root only.
QStringList MakeColleaguesDrawing(const QTemporaryDir& folder, const std::string& plan) {
    constexpr uid_t kColleague = 1234, kSaver = 65534;
    constexpr gid_t kUsers = 100;
    const QString copiesFolder = ProgramFolderPath() + "/SaveCopies";
    EXPECT_EQ(::chown(plan.c_str(), kColleague, kUsers), 0);
    EXPECT_EQ(::chmod(plan.c_str(), 0666), 0);
    EXPECT_TRUE(LetOtherUsersIn(folder));
    EXPECT_TRUE(QDir().mkpath(copiesFolder));
    EXPECT_EQ(::chown(QFile::encodeName(copiesFolder).constData(), kSaver, kSaver), 0);
    return {QString::number(kSaver), QString::number(kSaver), QString::number(kUsers)};
}

bool OffersTheCopies(const TScriptedQuestions& questions, const QString& path) {
    return !questions.Shown.empty() &&
           questions.Shown[0].text.startsWith(path + " の上書き保存が途中で終わっています。");
}

// The copies of a save killed in the middle of the drawing stay, and are offered at every open,
// until the user answers for them, whatever was written into the drawing meanwhile: Return at
// the box (which opens it as it is) and a save after it, another drawing saved over it, a page
// of it zeroed (what a crash of the machine can leave), an older backup copied into it. Neither
// whole drawing is lost. A save that replaces the drawing by a rename (root's of a colleague's
// drawing) keeps them the drawing's.
TEST_F(FileCommandsTest, CopiesStayUntilTheUserAnswersForThem) {
    enum class TRoad { ReturnThenSaved, AnotherSavedOverIt, PageZeroed, BackupCopiedIn };
    struct TCase {
        const char* name;
        TRoad road;
        bool colleagues = false; // a colleague's drawing, which root saves by a rename
    } const cases[] = {
        {"Return at the box, then the drawing saved", TRoad::ReturnThenSaved},
        {"another drawing saved over it", TRoad::AnotherSavedOverIt},
        {"a page of it zeroed", TRoad::PageZeroed},
        {"an older backup copied into it", TRoad::BackupCopiedIn},
        {"a colleague's drawing: Return, then saved by a rename", TRoad::ReturnThenSaved, true},
    };
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        if (c.colleagues && ::geteuid() != 0) continue; // a colleague's drawing is made as root
        const std::string plan = drawings.Plan(++number, !c.colleagues);
        const QString path = Cp932ToQString(plan);
        const QStringList ids = c.colleagues ? MakeColleaguesDrawing(folder, plan) : QStringList();
        const ino_t inode = FileIdentityOf(plan).Inode;
        const TLeftCopies left(plan, drawings, "20000", ids);
        ASSERT_TRUE(left.Ok) << c.name;
        questions.Shown.clear();
        if (c.road == TRoad::ReturnThenSaved) {
            questions.Answers = {mrCancel}; // Return: opened as it is
            TMDIChild* opened = frame.OpenDocumentFile(plan);
            ASSERT_TRUE(OffersTheCopies(questions, path)) << c.name;
            ASSERT_EQ(questions.Shown[0].defaultAnswer, mrCancel) << c.name;
            ASSERT_NE(opened, nullptr) << c.name << ": the mix still reads as a drawing";
            questions.Answers = {mrYes}; // overwrite
            frame.ActionNamed("FileSaveAction")->trigger();
            frame.CloseDocument(*opened);
            EXPECT_EQ(FileIdentityOf(plan).Inode != inode, c.colleagues) << c.name;
        } else if (c.road == TRoad::AnotherSavedOverIt) {
            TMDIChild* later = frame.OpenDocumentFile(drawings.Later);
            ASSERT_NE(later, nullptr) << c.name;
            questions.Answers = {mrYes}; // overwrite
            ASSERT_TRUE(frame.Files.SaveAs(*later, plan)) << c.name;
            frame.CloseDocument(*later);
        } else {
            QFile file(path); // written into, as the same file
            ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << c.name;
            if (c.road == TRoad::PageZeroed) {
                ASSERT_TRUE(file.seek(8192)) << c.name;
                ASSERT_EQ(file.write(QByteArray(4096, '\0')), 4096) << c.name;
            } else {
                ASSERT_TRUE(file.resize(0)) << c.name;
                ASSERT_EQ(file.write(drawings.Bytes(drawings.Later)),
                          drawings.Bytes(drawings.Later).size())
                    << c.name;
            }
        }
        const QByteArray holds = drawings.Bytes(plan);
        questions.Shown.clear();
        questions.Answers = {mrCancel};
        TMDIChild* opened = frame.OpenDocumentFile(plan);
        EXPECT_TRUE(OffersTheCopies(questions, path)) << c.name;
        if (opened) frame.CloseDocument(*opened);
        EXPECT_TRUE(left.Kept(drawings)) << c.name;
        EXPECT_EQ(drawings.Bytes(plan), holds) << c.name << ": opened as it is";
    }
    QDir(ProgramFolderPath() + "/SaveCopies").removeRecursively();
}

// The copies kept after one was put back (いいえ to their removal) are asked of no more, and
// stay, whatever the drawing holds; the next save of the drawing removes them. So also where
// the drawing put back is a new file of the same name: a colleague's drawing, which root puts
// back by a rename that gives it its owner.
TEST_F(FileCommandsTest, KeptCopiesAreAskedOfNoMoreAndGoWithTheNextSave) {
    struct TCase {
        const char* name;
        int putBack;     // mrYes: the old drawing, mrNo: the new one
        bool colleagues; // a colleague's drawing, saved by a saver who may not write its folder
    } const cases[] = {
        {"the old drawing put back", mrYes, false},
        {"the new drawing put back", mrNo, false},
        {"the new drawing of a colleague's drawing put back by a rename", mrNo, true},
    };
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        if (c.colleagues && ::geteuid() != 0) continue; // a colleague's drawing is made as root
        const std::string plan = drawings.Plan(++number, !c.colleagues);
        const QString path = Cp932ToQString(plan);
        const QStringList ids = c.colleagues ? MakeColleaguesDrawing(folder, plan) : QStringList();
        const TLeftCopies left(plan, drawings, "20000", ids);
        ASSERT_TRUE(left.Ok) << c.name;
        questions.Shown.clear();
        questions.Answers = {c.putBack, mrNo};
        TMDIChild* opened = frame.OpenDocumentFile(plan);
        ASSERT_TRUE(OffersTheCopies(questions, path)) << c.name;
        ASSERT_EQ(questions.Shown.size(), 2u) << c.name;
        ASSERT_NE(opened, nullptr) << c.name;
        frame.CloseDocument(*opened);
        const QByteArray putBack = drawings.Bytes(c.putBack == mrYes ? drawings.Old : drawings.New);
        ASSERT_EQ(drawings.Bytes(plan), putBack) << c.name;
        for (int open = 0; open < 2; ++open) {
            questions.Shown.clear();
            opened = frame.OpenDocumentFile(plan);
            EXPECT_TRUE(questions.Shown.empty()) << c.name << ": asked again";
            EXPECT_TRUE(left.Kept(drawings)) << c.name << ": open " << open;
            ASSERT_NE(opened, nullptr) << c.name;
            frame.CloseDocument(*opened);
        }
        opened = frame.OpenDocumentFile(plan);
        ASSERT_NE(opened, nullptr) << c.name;
        questions.Answers = {mrYes}; // overwrite
        frame.ActionNamed("FileSaveAction")->trigger();
        frame.CloseDocument(*opened);
        EXPECT_TRUE(left.Gone()) << c.name << ": the save removes them";
        EXPECT_EQ(FilesAround(plan), left.Before) << c.name << ": nothing left";
        EXPECT_EQ(drawings.Bytes(plan), putBack) << c.name;
    }
    QDir(ProgramFolderPath() + "/SaveCopies").removeRecursively();
}

// The record of copies that cannot be written (its rename refused, as a disk gone read-only
// refuses it), for the rename hook below.
std::string unwritableRecord;
int RecordCannotBeWritten(const char* from, const char* to) {
    if (to == unwritableRecord) return errno = EROFS, -1;
    return ::rename(from, to);
}

// Sets the file calls of the saves for its lifetime; back to the real ones at its end.
class TReplaceFileCallsGuard {
  public:
    explicit TReplaceFileCallsGuard(const TReplaceFileCalls& calls) { SetReplaceFileCalls(calls); }
    ~TReplaceFileCallsGuard() { SetReplaceFileCalls({}); }
    TReplaceFileCallsGuard(const TReplaceFileCallsGuard&) = delete;
    TReplaceFileCallsGuard& operator=(const TReplaceFileCallsGuard&) = delete;
};

// The record whose folder's flush fails once it holds the mark that the user keeps the copies
// (the mark renamed into place, as a disk failing under it leaves it), for the flush hook below.
std::string markedRecord;
int FolderFlushFailsOnceMarked(int fd) {
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) &&
        FileBytes(QFile::decodeName(markedRecord.c_str())).contains("\nanswered\n"))
        return errno = EIO, -1;
    return ::fsync(fd);
}

// いいえ to the removal, when the mark that the user keeps the copies cannot be written, is told;
// the copies stay, and the next open asks of them again. A mark that went in, though the flush of
// its folder failed after it, is made: nothing is told, and the next open asks nothing (a crash
// that lost the mark would only have them asked of again).
TEST_F(FileCommandsTest, KeptCopiesThatCannotBeMarkedAreToldAndAskedAgain) {
    struct TCase {
        const char* name;
        TReplaceFileCalls calls;
        bool marked;
    } const cases[] = {
        {"the mark's rename refused", {.Rename = RecordCannotBeWritten}, false},
        {"the mark renamed in, its folder's flush failed",
         {.Fsync = FolderFlushFailsOnceMarked},
         true},
    };
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        const std::string plan = drawings.Plan(++number);
        const QString path = Cp932ToQString(plan);
        const TLeftCopies left(plan, drawings);
        ASSERT_TRUE(left.Ok) << c.name;
        questions.Shown.clear();
        questions.Answers = {mrYes, mrNo}; // the old drawing back, the copies kept
        TMDIChild* opened = nullptr;
        {
            unwritableRecord = markedRecord = QFile::encodeName(left.Record).toStdString();
            const TReplaceFileCallsGuard failing(c.calls);
            opened = frame.OpenDocumentFile(plan);
        }
        ASSERT_TRUE(OffersTheCopies(questions, path)) << c.name;
        ASSERT_EQ(questions.Shown.size(), c.marked ? 2u : 3u)
            << c.name << ": " << questions.Shown.back().text.toStdString();
        if (!c.marked) {
            EXPECT_EQ(questions.Shown[2].text,
                      "残っている次のファイルを残したことを記録できませんでした。\n[ " + left.Old +
                          " ]\n[ " + left.New + " ]\n" + Cp932ToQString(ErrorText(EROFS)))
                << c.name;
        }
        ASSERT_NE(opened, nullptr) << c.name;
        frame.CloseDocument(*opened);
        EXPECT_TRUE(left.Kept(drawings)) << c.name;
        questions.Shown.clear();
        questions.Answers = {mrCancel};
        opened = frame.OpenDocumentFile(plan);
        EXPECT_EQ(OffersTheCopies(questions, path), !c.marked) << c.name << ": asked again";
        if (opened) frame.CloseDocument(*opened);
        EXPECT_TRUE(left.Kept(drawings)) << c.name;
    }
}

// The copies belong to the drawing, not to its name: renamed or moved aside after the kill, it
// is offered them under its new name and its other names; a new drawing saved under the old name
// leaves them, and is offered none.
TEST_F(FileCommandsTest, TheCopiesOfAKilledSaveFollowTheDrawingNotItsName) {
    struct TCase {
        const char* name;
        QString movedTo;   // relative to the drawing's folder
        bool newAtOldName; // a new drawing saved under the old name, and opened
        QString opened;    // the name the drawing is opened by
    } const cases[] = {
        {"renamed, opened by its new name", "renamed.KST", false, "renamed.KST"},
        {"moved aside as broken, opened there", "other/broken.KST", false, "other/broken.KST"},
        {"renamed, opened by its second name", "renamed.KST", false, "second.KST"},
        {"renamed, a new drawing saved under its old name", "renamed.KST", true, "renamed.KST"},
    };
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        const std::string plan = drawings.Plan(++number);
        const QString planFolder = QFileInfo(Cp932ToQString(plan)).path();
        const TLeftCopies left(plan, drawings);
        ASSERT_TRUE(left.Ok) << c.name;
        const QByteArray mixed = drawings.Bytes(plan);
        const QString moved = planFolder + "/" + c.movedTo;
        ASSERT_TRUE(QFile::rename(Cp932ToQString(plan), moved)) << c.name;
        if (c.newAtOldName) {
            TMDIChild* later = frame.OpenDocumentFile(drawings.Later);
            ASSERT_NE(later, nullptr) << c.name;
            questions.Shown.clear();
            ASSERT_TRUE(frame.Files.SaveAs(*later, plan)) << c.name;
            frame.CloseDocument(*later);
            EXPECT_TRUE(left.Kept(drawings)) << c.name << ": the new drawing's save";
            TMDIChild* opened = frame.OpenDocumentFile(plan);
            EXPECT_TRUE(questions.Shown.empty()) << c.name << ": the new drawing is offered none";
            if (opened) frame.CloseDocument(*opened);
        }
        const QString path = planFolder + "/" + c.opened;
        questions.Shown.clear();
        questions.Answers = {mrCancel}; // opened as it is
        TMDIChild* opened = frame.OpenDocumentFile(QStringToCp932(path));
        EXPECT_TRUE(OffersTheCopies(questions, path))
            << c.name << ": "
            << (questions.Shown.empty() ? "" : questions.Shown[0].text.toStdString());
        if (opened) frame.CloseDocument(*opened);
        EXPECT_TRUE(left.Kept(drawings)) << c.name;
        EXPECT_EQ(FileBytes(moved), mixed) << c.name;
    }
}

// The copies a killed save left are found by the drawing itself, whichever of its names the
// open goes through: its other names, here or in another folder, or a link to its folder.
TEST_F(FileCommandsTest, TheCopiesOfAKilledSaveAreOfferedOnEveryRoadToTheDrawing) {
    struct TCase {
        const char* name;
        QString opened; // relative to the drawing's folder
    } const cases[] = {
        {"the name the save wrote", "plan.KST"},
        {"its second name", "second.KST"},
        {"its name in another folder", "other/third.KST"},
        {"its folder through a link", "../linked/plan.KST"},
    };
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    const std::string plan = drawings.Plan(1);
    const QString planFolder = QFileInfo(Cp932ToQString(plan)).path();
    ASSERT_TRUE(QFile::link(planFolder, folder.filePath("linked")));
    ASSERT_TRUE(KillSaveInPlace(plan, drawings.New, "20000"));
    const QByteArray mixed = drawings.Bytes(plan);
    TKsMainForm frame;
    frame.FirstIdle();
    for (const TCase& c : cases) {
        const QString path = QDir::cleanPath(planFolder + "/" + c.opened);
        questions.Shown.clear();
        questions.Answers = {mrCancel}; // opened as it is
        TMDIChild* opened = frame.OpenDocumentFile(QStringToCp932(path));
        ASSERT_EQ(questions.Shown.size(), 1u) << c.name;
        EXPECT_TRUE(
            questions.Shown[0].text.startsWith(path + " の上書き保存が途中で終わっています。"))
            << c.name << ": " << questions.Shown[0].text.toStdString();
        EXPECT_EQ(drawings.Bytes(plan), mixed) << c.name;
        if (opened) frame.CloseDocument(*opened);
    }
}

// Writes line (a record's "KEY value") over the record's line of that key, as a saver elsewhere
// would have written it.
void SetRecordLine(const QString& record, const QByteArray& line) {
    const QByteArray key = line.left(line.indexOf(' ') + 1);
    QList<QByteArray> lines = FileBytes(record).split('\n');
    for (QByteArray& at : lines)
        if (at.startsWith(key)) at = line;
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
}

// Gives the copies left the names the save of process pid would have given them.
void RenameToSaver(TLeftCopies& left, qint64 pid) {
    const qsizetype mark = left.New.lastIndexOf(".~") + 2;
    const QString renamed =
        left.New.left(mark) + QString::number(pid) + left.New.mid(left.New.indexOf('_', mark));
    for (const auto& [from, suffix] :
         {std::pair{&left.New, ""}, {&left.Old, ".old"}, {&left.Record, ".file"}}) {
        ASSERT_TRUE(QFile::rename(*from, renamed + suffix)) << from->toStdString();
        *from = renamed + suffix;
    }
}

// A record an earlier version wrote names the drawing's file system by its device alone, without
// its volume: its copies are still the drawing's.
TEST_F(FileCommandsTest, CopiesRecordedByTheDeviceAloneAreOffered) {
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    const std::string plan = drawings.Plan(1);
    const QString path = Cp932ToQString(plan);
    const TLeftCopies left(plan, drawings);
    ASSERT_TRUE(left.Ok);
    QList<QByteArray> lines = FileBytes(left.Record).split('\n');
    lines.removeIf([](const QByteArray& line) { return line.startsWith("volume "); });
    QFile record(left.Record);
    ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    record.write(lines.join('\n'));
    record.close();
    TKsMainForm frame;
    frame.FirstIdle();
    questions.Answers = {mrCancel}; // opened as it is
    TMDIChild* opened = frame.OpenDocumentFile(plan);
    EXPECT_TRUE(OffersTheCopies(questions, path));
    if (opened) frame.CloseDocument(*opened);
    EXPECT_TRUE(left.Kept(drawings));
}

// Whether the saver of copies still runs is told by its host, its boot and its start, not by its
// number alone: the copies are offered when a live, unrelated process holds the number now, or
// when their record is of an earlier boot; those of a saver on another host are never taken for
// ended, neither offered nor removed.
TEST_F(FileCommandsTest, TheSaverOfCopiesIsToldByMoreThanItsNumber) {
    struct TCase {
        const char* name;
        bool liveNumber;   // the copies named for a live, unrelated process
        QByteArray record; // a line of the record as another saver wrote it
        bool offered;
    } const cases[] = {
        {"a live process on the saver's number", true, {}, true},
        {"the number live, the record of an earlier boot", true,
         "boot 00000000-0000-0000-0000-000000000000", true},
        {"a saver on another host", false, "host elsewhere.example.org", false},
    };
    QProcess unrelated;
    unrelated.start("/bin/sleep", {"600"});
    ASSERT_TRUE(unrelated.waitForStarted(10000));
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        const std::string plan = drawings.Plan(++number);
        const QString path = Cp932ToQString(plan);
        TLeftCopies left(plan, drawings);
        ASSERT_TRUE(left.Ok) << c.name;
        if (c.liveNumber) RenameToSaver(left, unrelated.processId());
        if (!c.record.isEmpty()) SetRecordLine(left.Record, c.record);
        questions.Shown.clear();
        questions.Answers = {mrCancel}; // opened as it is
        TMDIChild* opened = frame.OpenDocumentFile(plan);
        EXPECT_EQ(OffersTheCopies(questions, path), c.offered) << c.name;
        ASSERT_NE(opened, nullptr) << c.name;
        questions.Answers = {mrYes}; // overwrite
        frame.ActionNamed("FileSaveAction")->trigger();
        frame.CloseDocument(*opened);
        EXPECT_TRUE(left.Kept(drawings)) << c.name;
    }
    unrelated.kill();
    unrelated.waitForFinished(10000);
}

// A drawing that later takes up the inode number of the killed save's file (once that file is
// removed) is offered nothing: the record knows when its file was made.
TEST_F(FileCommandsTest, ANewDrawingOnTheNumberOfTheKilledSavesFileIsOfferedNothing) {
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    const std::string plan = drawings.Plan(1);
    const TLeftCopies left(plan, drawings);
    ASSERT_TRUE(left.Ok);
    if (FileBytes(left.Record).contains("\nborn \n"))
        GTEST_SKIP() << "this file system does not tell when a file was made";
    const std::string other = drawings.Plan(2, false);
    struct stat taken;
    ASSERT_EQ(::stat(other.c_str(), &taken), 0);
    // The number the killed save's file had, as a new file gets it once the old one is gone.
    SetRecordLine(left.Record, "file " + QByteArray::number(qulonglong(taken.st_dev)) + " " +
                                   QByteArray::number(qulonglong(taken.st_ino)));
    TKsMainForm frame;
    frame.FirstIdle();
    TMDIChild* opened = frame.OpenDocumentFile(other);
    EXPECT_TRUE(questions.Shown.empty()) << questions.Shown[0].text.toStdString();
    if (opened) frame.CloseDocument(*opened);
    EXPECT_TRUE(left.Kept(drawings));
}

// Sets the file-system user and group of this thread, the ids its file accesses are checked
// with, for its lifetime; back to root's at its end.
class TFileUserGuard {
  public:
    TFileUserGuard(uid_t user, gid_t group) {
        ::setfsgid(group);
        ::setfsuid(user);
    }
    ~TFileUserGuard() {
        ::setfsuid(0);
        ::setfsgid(0);
    }
    TFileUserGuard(const TFileUserGuard&) = delete;
    TFileUserGuard& operator=(const TFileUserGuard&) = delete;
};

// An ext4 file system made with makeOptions in an image, loop-mounted on a folder of the test's
// for its lifetime, as a disk or a share is mounted. Taken off, its folder shows the empty one
// under it; mounted again, it is on the same device, or on another one (as a share or a USB disk
// after a restart). Why says why it is not mounted, where the system does not let it be made or
// mounted (not root, no loop devices). However the test ends, nothing stays mounted or attached:
// the destructor takes it off, and where the test process ends without it (a crash, a kill), a
// process of its own does, once the test's end of a pipe to it closes.
class TLoopMountedDisk {
  public:
    TLoopMountedDisk(const QTemporaryDir& folder, const QStringList& makeOptions)
        : image_(folder.filePath("ext4.img")), mount_(folder.filePath("ext4")) {
        if (::geteuid() != 0) {
            Why = "needs root to mount a file system";
            return;
        }
        QFile image(image_);
        if (!QDir().mkpath(mount_) || !image.open(QIODevice::WriteOnly) ||
            !image.resize(16 << 20)) {
            Why = "no room for the file system's image";
            return;
        }
        image.close();
        if (QProcess::execute("mkfs.ext4",
                              QStringList{"-q", "-F"} + makeOptions + QStringList{image_}) != 0) {
            Why = "mkfs.ext4 cannot make the file system";
            return;
        }
        if (!StartCleaner()) {
            Why = "no process to take the file system off after a crash";
            return;
        }
        device_ = Attach();
        if (device_.isEmpty() || !Mount()) Why = "the file system cannot be loop-mounted here";
    }
    ~TLoopMountedDisk() {
        if (mounted_) QProcess::execute("umount", {"-l", mount_});
        if (!device_.isEmpty()) QProcess::execute("losetup", {"-d", device_});
        if (cleaner_ >= 0) ::close(cleaner_); // the cleaner finds nothing left
    }
    TLoopMountedDisk(const TLoopMountedDisk&) = delete;
    TLoopMountedDisk& operator=(const TLoopMountedDisk&) = delete;
    bool Unmount() {
        if (mounted_ && QProcess::execute("umount", {mount_}) == 0) mounted_ = false;
        return !mounted_;
    }
    bool Mount() {
        if (!mounted_) mounted_ = QProcess::execute("mount", {device_, mount_}) == 0;
        return mounted_;
    }
    // Takes it off and mounts it again through another loop device: attached while the first is
    // still, the image gets another number.
    bool MountThroughAnotherDevice() {
        if (!Unmount()) return false;
        const QString other = Attach();
        if (other.isEmpty()) return false;
        QProcess::execute("losetup", {"-d", device_});
        device_ = other;
        return Mount();
    }
    QString FilePath(const QString& name) const { return mount_ + "/" + name; }
    // The drawing at `drawing` copied onto the disk as "plan.KST", also named "other/third.KST"
    // through a hard link (so that its saves write in place); false when it could not be.
    bool PlaceWithTwoNames(const std::string& drawing) const {
        const QString plan = FilePath("plan.KST");
        return QFile::copy(Cp932ToQString(drawing), plan) && QDir().mkpath(FilePath("other")) &&
               ::link(QFile::encodeName(plan), QFile::encodeName(FilePath("other/third.KST"))) == 0;
    }
    std::string Why;

  private:
    // A free loop device attached to the image, or empty.
    QString Attach() const {
        QProcess attach;
        attach.start("losetup", {"-f", "--show", image_});
        if (!attach.waitForFinished(60000) || attach.exitCode() != 0) return {};
        return QString::fromLocal8Bit(attach.readAllStandardOutput()).trimmed();
    }
    // Starts the process that takes the file system off and detaches every loop device of the
    // image once the pipe cleaner_ writes into closes, which it does when this process ends,
    // however. It runs in a session of its own, its parent gone, so that what ends the test's
    // process and those it started does not end it too.
    bool StartCleaner() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return false;
        const QByteArray mount = QFile::encodeName(mount_), image = QFile::encodeName(image_);
        const char* const argv[] = {
            "sh",
            "-c",
            "while read -r line; do :; done; umount -l \"$0\"; "
            "losetup -j \"$1\" | cut -d: -f1 | while read -r d; do losetup -d \"$d\"; done",
            mount.constData(),
            image.constData(),
            nullptr};
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setsid() < 0 || ::fork() != 0) ::_exit(0);
            // Nothing of the test's own output held open: its reader waits for the end of it.
            const int none = ::open("/dev/null", O_RDWR);
            ::dup2(ends[0], 0);
            ::dup2(none, 1);
            ::dup2(none, 2);
            ::execv("/bin/sh", const_cast<char* const*>(argv));
            ::_exit(127);
        }
        ::close(ends[0]);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child) {
            ::close(ends[1]);
            return false;
        }
        cleaner_ = ends[1];
        return true;
    }

    QString image_, mount_, device_;
    bool mounted_ = false;
    int cleaner_ = -1; // the end of the pipe to the cleaner
};

// On a file system that tells no birth time (an ext4 of small inodes), the copies a killed save
// left of a drawing since deleted are not offered on a new drawing that received its inode
// number: the inode's generation tells the two apart.
TEST_F(FileCommandsTest, CopiesOfADeletedDrawingAreNotOfferedOnANewOneOnItsNumber) {
    const TLoopMountedDisk disk(folder, {"-I", "128"}); // inodes of 128 bytes keep no birth time
    if (!disk.Why.empty()) GTEST_SKIP() << disk.Why;
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    const QString oldPlan = disk.FilePath("plan.KST"), second = disk.FilePath("second.KST");
    ASSERT_TRUE(QFile::copy(Cp932ToQString(drawings.Old), oldPlan));
    ASSERT_EQ(::link(QFile::encodeName(oldPlan), QFile::encodeName(second)), 0);
    const TLeftCopies left(QStringToCp932(oldPlan), drawings);
    ASSERT_TRUE(left.Ok);
    ASSERT_TRUE(FileBytes(left.Record).contains("\nborn \n"))
        << "the file system tells birth times";
    const ino_t number = FileIdentityOf(QStringToCp932(oldPlan)).Inode;
    ASSERT_TRUE(QFile::remove(oldPlan) && QFile::remove(second));
    const std::string newPlan = QStringToCp932(disk.FilePath("newplan.KST"));
    ASSERT_TRUE(QFile::copy(Cp932ToQString(drawings.Later), Cp932ToQString(newPlan)));
    ASSERT_EQ(FileIdentityOf(newPlan).Inode, number) << "the new drawing took another number";
    TKsMainForm frame;
    frame.FirstIdle();
    questions.Answers = {mrYes, mrYes}; // as the user who met the fault answered
    TMDIChild* opened = frame.OpenDocumentFile(newPlan);
    EXPECT_TRUE(questions.Shown.empty()) << questions.Shown[0].text.toStdString();
    ASSERT_NE(opened, nullptr);
    frame.CloseDocument(*opened);
    EXPECT_EQ(drawings.Bytes(newPlan), drawings.Bytes(drawings.Later));
    EXPECT_TRUE(left.Kept(drawings));
}

// A record tells its drawing by birth time, else by the inode's generation; a file system that
// keeps neither (a share) leaves a drawing on the record's number that cannot be told from the
// record's own, which may have been deleted: its copies are then not offered, but named, so that
// the user can find them, and they stay, whatever is saved.
TEST_F(FileCommandsTest, CopiesThatCannotBeToldToBeTheDrawingsAreOnlyNamed) {
    struct TCase {
        const char* name;
        bool generation;      // the record names a generation
        bool otherGeneration; // another than the drawing's
        bool offered;
    } const cases[] = {
        {"no birth time, the drawing's generation", true, false, true},
        {"no birth time, another generation", true, true, false},
        {"neither birth time nor generation", false, false, false},
    };
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        const std::string plan = drawings.Plan(++number);
        const QString path = Cp932ToQString(plan);
        const TLeftCopies left(plan, drawings);
        ASSERT_TRUE(left.Ok) << c.name;
        const QByteArray record = FileBytes(left.Record);
        const qsizetype at = record.indexOf("\ngeneration ") + 12;
        const QByteArray generation = record.mid(at, record.indexOf('\n', at) - at);
        if (generation.isEmpty()) GTEST_SKIP() << "this file system gives no inode generation";
        SetRecordLine(left.Record, "born ");
        SetRecordLine(left.Record, "generation " + (!c.generation       ? QByteArray()
                                                    : c.otherGeneration ? generation + "1"
                                                                        : generation));
        const QByteArray holds = drawings.Bytes(plan);
        questions.Shown.clear();
        questions.Answers = {mrYes};                           // saved over
        if (c.offered) questions.Answers.push_front(mrCancel); // opened as it is
        TMDIChild* opened = frame.OpenDocumentFile(plan);
        EXPECT_EQ(OffersTheCopies(questions, path), c.offered) << c.name;
        const bool named = !c.generation;
        ASSERT_EQ(questions.Shown.size(), named || c.offered ? 1u : 0u) << c.name;
        if (named) {
            const auto timeOf = [](const QString& copy) {
                return QFileInfo(copy).lastModified().toString("yyyy/MM/dd H:mm:ss");
            };
            EXPECT_EQ(questions.Shown[0].text,
                      path +
                          " について、上書き保存が途中で終わったときの図面が残っています。\n"
                          "このファイルシステムでは、それがこの図面のものか、削除された別の図面の"
                          "ものかを確かめられないため、書き戻しには使いません。\n\n保存前の図面（" +
                          timeOf(left.Old) + "）\n[ " + left.Old + " ]\n保存しようとした図面（" +
                          timeOf(left.New) + "）\n[ " + left.New +
                          " ]\n\n中身を確かめるには、図面と同じ拡張子の名前でコピーしてから開いて"
                          "ください。不要なら削除してください。")
                << c.name;
        }
        ASSERT_NE(opened, nullptr) << c.name;
        EXPECT_EQ(drawings.Bytes(plan), holds) << c.name;
        frame.ActionNamed("FileSaveAction")->trigger();
        frame.CloseDocument(*opened);
        EXPECT_TRUE(left.Kept(drawings)) << c.name << ": the save leaves them";
        if (!named) continue;
        questions.Shown.clear();
        opened = frame.OpenDocumentFile(plan);
        EXPECT_FALSE(OffersTheCopies(questions, path)) << c.name << ": after the save";
        if (opened) frame.CloseDocument(*opened);
    }
}

// In a folder whose sticky bit keeps each file its maker's, the owner of a drawing cannot rewrite
// the record of the copies a colleague's killed save left: the owner's put-back goes into the
// drawing itself, which stays the file the record names. The mark that the owner keeps the
// copies, or their removal, cannot be done, which is told, and the next open asks of them again.
TEST_F(FileCommandsTest, CopiesAnsweredForInAStickyFolderWhereTheMarkFailsAreAskedAgain) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a colleague's save, made as root";
    constexpr uid_t kOwner = 1234, kColleague = 65534;
    constexpr gid_t kUsers = 100;
    struct TCase {
        const char* name;
        int removal; // the answer to the removal of the copies
        QString told;
    } const cases[] = {
        {"kept", mrNo, "残っている次のファイルを残したことを記録できませんでした。"},
        {"removed", mrYes, "残っているファイルを削除できませんでした。"},
    };
    const TUmaskGuard umask(022);
    ASSERT_TRUE(LetOtherUsersIn(folder));
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        const std::string plan = drawings.Plan(++number, false);
        const QString path = Cp932ToQString(plan);
        ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 01777), 0);
        ASSERT_EQ(::chown(plan.c_str(), kOwner, kUsers), 0) << c.name;
        ASSERT_EQ(::chmod(plan.c_str(), 0664), 0) << c.name;
        const QString colleague = QString::number(kColleague);
        const TLeftCopies left(plan, drawings, "20000",
                               {colleague, colleague, QString::number(kUsers)});
        ASSERT_TRUE(left.Ok) << c.name;
        const ino_t inode = FileIdentityOf(plan).Inode;
        questions.Shown.clear();
        questions.Answers = {mrYes, c.removal}; // the old drawing back
        TMDIChild* opened = nullptr;
        {
            const TFileUserGuard owner(kOwner, kUsers);
            opened = frame.OpenDocumentFile(plan);
        }
        ASSERT_TRUE(OffersTheCopies(questions, path)) << c.name;
        // (Then the settings the owner may not write into root's program folder are told.)
        ASSERT_GE(questions.Shown.size(), 3u) << c.name;
        EXPECT_EQ(questions.Shown[2].text, c.told + "\n[ " + left.Old + " ]\n[ " + left.New +
                                               " ]\n" + Cp932ToQString(ErrorText(EPERM)))
            << c.name;
        EXPECT_EQ(drawings.Bytes(plan), drawings.Bytes(drawings.Old)) << c.name;
        EXPECT_EQ(FileIdentityOf(plan).Inode, inode) << c.name << ": put back into the drawing";
        ASSERT_NE(opened, nullptr) << c.name;
        frame.CloseDocument(*opened);
        questions.Shown.clear();
        questions.Answers = {mrCancel};
        {
            const TFileUserGuard owner(kOwner, kUsers);
            opened = frame.OpenDocumentFile(plan);
        }
        EXPECT_TRUE(OffersTheCopies(questions, path)) << c.name << ": asked again";
        if (opened) frame.CloseDocument(*opened);
        EXPECT_TRUE(left.Kept(drawings)) << c.name;
    }
}

// The index in the program's folder by which an open through a name in another folder finds the
// copies beside the drawing goes only when their record is gone: not while the record cannot be
// looked at, its folder moved away (as a share not mounted) or unreadable for a moment.
TEST_F(FileCommandsTest, TheIndexOfCopiesGoesOnlyWithTheirRecord) {
    enum class TRoad { FolderAway, FolderUnreadable, RecordRemoved };
    struct TCase {
        const char* name;
        TRoad road;
        bool indexStays;
    } const cases[] = {
        {"the copies' folder moved away, as a share not mounted", TRoad::FolderAway, true},
        {"the copies' folder unreadable for a moment", TRoad::FolderUnreadable, true},
        {"the record removed", TRoad::RecordRemoved, false},
    };
    constexpr uid_t kSomeone = 65534;
    const TUmaskGuard umask(022);
    ASSERT_TRUE(LetOtherUsersIn(folder));
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        const std::string plan = drawings.Plan(++number);
        const QString planFolder = QFileInfo(Cp932ToQString(plan)).path();
        ASSERT_TRUE(QDir().mkpath(planFolder + "-elsewhere")) << c.name;
        const QString elsewhere = planFolder + "-elsewhere/fourth.KST";
        ASSERT_EQ(::link(plan.c_str(), QFile::encodeName(elsewhere)), 0) << c.name;
        ASSERT_EQ(::chmod(plan.c_str(), 0644), 0) << c.name;
        const TLeftCopies left(plan, drawings);
        ASSERT_TRUE(left.Ok) << c.name;
        QString index;
        for (const QString& name : FilesAround(plan))
            if (name.endsWith(".at") && !left.Before.contains(name)) index = name;
        ASSERT_FALSE(index.isEmpty()) << c.name;
        const auto open = [&] {
            questions.Shown.clear();
            questions.Answers = {mrCancel}; // opened as it is
            TMDIChild* opened = frame.OpenDocumentFile(QStringToCp932(elsewhere));
            if (opened) frame.CloseDocument(*opened);
            return OffersTheCopies(questions, elsewhere);
        };
        if (c.road == TRoad::FolderAway) {
            ASSERT_TRUE(QDir().rename(planFolder, planFolder + "-away")) << c.name;
            EXPECT_FALSE(open()) << c.name;
            ASSERT_TRUE(QDir().rename(planFolder + "-away", planFolder)) << c.name;
        } else if (c.road == TRoad::FolderUnreadable) {
            // Shut to the user the open runs as, whose own the program's folder of copies is.
            const QByteArray shut = QFile::encodeName(planFolder);
            const QByteArray copies = QFile::encodeName(QFileInfo(index).path());
            ASSERT_EQ(::chmod(shut.constData(), 0), 0) << c.name;
            ASSERT_EQ(::chmod(copies.constData(), 0777), 0) << c.name;
            {
                const TFileUserGuard someone(kSomeone, kSomeone);
                EXPECT_FALSE(open()) << c.name;
            }
            ASSERT_EQ(::chmod(shut.constData(), 0755), 0) << c.name;
            ASSERT_EQ(::chmod(copies.constData(), 0755), 0) << c.name;
        } else {
            ASSERT_TRUE(QFile::remove(left.Record)) << c.name;
            EXPECT_FALSE(open()) << c.name;
        }
        EXPECT_EQ(QFileInfo(index).isSymLink(), c.indexStays) << c.name;
        EXPECT_EQ(open(), c.indexStays) << c.name << ": offered again";
    }
}

// A folder where copies may be that cannot be read is named when the drawing is opened, with the
// reason: copies unseen there may hold the only whole drawing, which the open may find broken.
// Readable again, the copies are offered.
TEST_F(FileCommandsTest, AFolderOfCopiesThatCannotBeReadIsNamedAtTheOpen) {
    struct TCase {
        const char* name;
        bool programs; // the program's folder of copies, else the drawing's own
    } const cases[] = {
        {"the program's folder of copies, the drawing opened by a name in another folder", true},
        {"the drawing's folder, which lets its files be opened by their names", false},
    };
    constexpr uid_t kSomeone = 65534;
    const TUmaskGuard umask(022);
    ASSERT_TRUE(LetOtherUsersIn(folder));
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        const std::string plan = drawings.Plan(++number);
        ASSERT_EQ(::chmod(plan.c_str(), 0644), 0) << c.name;
        const TLeftCopies left(plan, drawings);
        ASSERT_TRUE(left.Ok) << c.name;
        const QString planFolder = QFileInfo(Cp932ToQString(plan)).path();
        const QString path = c.programs ? planFolder + "/other/third.KST" : Cp932ToQString(plan);
        const QString shut = c.programs ? ProgramFolderPath() + "/SaveCopies" : planFolder;
        const auto open = [&] {
            questions.Shown.clear();
            questions.Answers = {mrCancel}; // opened as it is
            // As a user the folder is shut to (root reads every folder).
            const TFileUserGuard someone(kSomeone, kSomeone);
            TMDIChild* opened = frame.OpenDocumentFile(QStringToCp932(path));
            if (opened) frame.CloseDocument(*opened);
        };
        ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), c.programs ? 0 : 0311), 0);
        open();
        ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0755), 0);
        ASSERT_FALSE(questions.Shown.empty()) << c.name;
        EXPECT_EQ(questions.Shown[0].text.toStdString(),
                  (path +
                   " について、上書き保存が途中で終わったときの図面が残っているかを確かめられ"
                   "ませんでした。次のフォルダを読み込めません。\n[ " +
                   shut + " ]\n" + Cp932ToQString(ErrorText(EACCES)) +
                   "\n\nフォルダを読めるようにしてから開き直すと、残っている図面があれば書き戻"
                   "せます。")
                      .toStdString())
            << c.name;
        open();
        EXPECT_TRUE(OffersTheCopies(questions, path)) << c.name << ": readable again";
        EXPECT_TRUE(left.Kept(drawings)) << c.name;
    }
}

// Indexes of copies on a disk not mounted now stay, to lead to them when it comes back; those of
// disks never seen again do not pile up: past kAwayIndexesKept the oldest go. An index of copies
// at hand is no such index, and stays.
TEST_F(FileCommandsTest, IndexesOfCopiesOnDisksAwayDoNotPileUp) {
    const QString copiesFolder = ProgramFolderPath() + "/SaveCopies";
    for (const QString& earlier :
         QDir(copiesFolder).entryList({"*.at"}, QDir::Files | QDir::System | QDir::Hidden))
        QFile::remove(copiesFolder + "/" + earlier); // of the drawings of tests done
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    const std::string plan = drawings.Plan(1);
    const TLeftCopies left(plan, drawings);
    ASSERT_TRUE(left.Ok);
    // As saves on disks mounted where only empty folders are now left them, a day apart.
    constexpr int kDropped = 20;
    const qint64 firstDay = QDateTime::currentSecsSinceEpoch() - 400 * 86400;
    QStringList away;
    for (int made = 0; made < int(kAwayIndexesKept) + kDropped; ++made) {
        const QString mountPoint = folder.filePath("disk" + QString::number(made));
        ASSERT_TRUE(QDir().mkpath(mountPoint));
        const QByteArray record =
            QFile::encodeName(mountPoint + "/.ks0badf00d.~4242_0.0123abcd.file");
        const QByteArray index = QFile::encodeName(
            copiesFolder + QString("/.ks%1.801-2.at").arg(made, 8, 16, QChar('0')));
        ASSERT_EQ(::symlink(record.constData(), index.constData()), 0);
        const timespec day = {time_t(firstDay + made * 86400), 0}, times[2] = {day, day};
        ASSERT_EQ(::utimensat(AT_FDCWD, index.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
        away << QFile::decodeName(index);
    }
    const QString third = QFileInfo(Cp932ToQString(plan)).path() + "/other/third.KST";
    TKsMainForm frame;
    frame.FirstIdle();
    questions.Answers = {mrCancel}; // opened as it is
    TMDIChild* opened = frame.OpenDocumentFile(QStringToCp932(third));
    EXPECT_TRUE(OffersTheCopies(questions, third)) << "found through their index";
    if (opened) frame.CloseDocument(*opened);
    for (int made = 0; made < away.size(); ++made)
        EXPECT_EQ(QFileInfo(away[made]).isSymLink(), made >= kDropped) << made;
    for (const QString& index : away)
        QFile::remove(index);
    EXPECT_TRUE(left.Kept(drawings));
}

// A share not mounted leaves its empty mount point on the name of the folder the share's root
// was: the index of copies kept in the share's root stays, its record not to be told gone there.
// Mounted again, the drawing opened by its name in another folder of the share is offered them.
TEST_F(FileCommandsTest, TheIndexOfCopiesInAShareStaysWhileTheShareIsNotMounted) {
    TLoopMountedDisk share(folder, {});
    if (!share.Why.empty()) GTEST_SKIP() << share.Why;
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    const QString plan = share.FilePath("plan.KST"), other = share.FilePath("other/third.KST");
    ASSERT_TRUE(share.PlaceWithTwoNames(drawings.Old));
    const TLeftCopies left(QStringToCp932(plan), drawings);
    ASSERT_TRUE(left.Ok);
    ASSERT_TRUE(share.Unmount());
    ASSERT_TRUE(QDir(share.FilePath("")).isEmpty()) << "the mount point is not empty";
    TKsMainForm frame;
    frame.FirstIdle();
    // Every open looks through the program's folder of copies, and sweeps it.
    TMDIChild* another = frame.OpenDocumentFile(drawings.Later);
    ASSERT_NE(another, nullptr);
    frame.CloseDocument(*another);
    ASSERT_TRUE(share.Mount());
    questions.Shown.clear();
    questions.Answers = {mrCancel}; // opened as it is
    TMDIChild* opened = frame.OpenDocumentFile(QStringToCp932(other));
    EXPECT_TRUE(OffersTheCopies(questions, other));
    if (opened) frame.CloseDocument(*opened);
    EXPECT_TRUE(left.Kept(drawings));
}

// A disk or a share may come back after a restart mounted through another device: the copies a
// killed save left of a drawing on it are offered all the same, by whichever name it is opened
// (the copies found beside it, or through their index from another folder), and put back.
TEST_F(FileCommandsTest, CopiesOnADiskMountedAgainThroughAnotherDeviceAreOffered) {
    TLoopMountedDisk disk(folder, {});
    if (!disk.Why.empty()) GTEST_SKIP() << disk.Why;
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    const QString plan = disk.FilePath("plan.KST"), other = disk.FilePath("other/third.KST");
    ASSERT_TRUE(disk.PlaceWithTwoNames(drawings.Old));
    const TLeftCopies left(QStringToCp932(plan), drawings);
    ASSERT_TRUE(left.Ok);
    const QByteArray mixed = FileBytes(plan);
    const auto device = [&plan] {
        struct stat status = {};
        ::stat(QFile::encodeName(plan).constData(), &status);
        return status.st_dev;
    };
    const dev_t before = device();
    ASSERT_TRUE(disk.MountThroughAnotherDevice());
    ASSERT_NE(device(), before) << "mounted again through the same device";
    TKsMainForm frame;
    frame.FirstIdle();
    questions.Answers = {mrCancel}; // opened as it is
    TMDIChild* opened = frame.OpenDocumentFile(QStringToCp932(plan));
    EXPECT_TRUE(OffersTheCopies(questions, plan));
    if (opened) frame.CloseDocument(*opened);
    EXPECT_EQ(FileBytes(plan), mixed);
    questions.Shown.clear();
    questions.Answers = {mrYes, mrNo}; // the old drawing back, the copies kept
    opened = frame.OpenDocumentFile(QStringToCp932(other));
    EXPECT_TRUE(OffersTheCopies(questions, other));
    if (opened) frame.CloseDocument(*opened);
    EXPECT_EQ(FileBytes(plan), drawings.Bytes(drawings.Old));
    EXPECT_TRUE(left.Kept(drawings));
}

// What an open shows, in order: each progress window by its caption as it is shown and painted,
// and each question, with the progress window still up over it, if any.
class TProgressAndQuestions : public QObject, public TScriptedQuestions {
  public:
    TProgressAndQuestions() { qApp->installEventFilter(this); }
    ~TProgressAndQuestions() override { qApp->removeEventFilter(this); }
    std::vector<QString> Seen;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* progress = dynamic_cast<TProgBarDlg*>(watched);
        if (progress && event->type() == QEvent::Show)
            Note("shown " + progress->windowTitle());
        else if (progress && event->type() == QEvent::Paint)
            Note("painted " + progress->windowTitle());
        return false;
    }
    int AskWithDefault(const QString& caption, const QString& text, TMessageKind kind, bool cancel,
                       int defaultAnswer) override {
        Seen.push_back("asked");
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (dynamic_cast<TProgBarDlg*>(widget) && widget->isVisible())
                Seen.push_back("asked over " + widget->windowTitle());
        return TScriptedQuestions::AskWithDefault(caption, text, kind, cancel, defaultAnswer);
    }

  private:
    void Note(const QString& what) {
        if (std::find(Seen.begin(), Seen.end(), what) == Seen.end()) Seen.push_back(what);
    }
};

// Before the box asks of the copies a killed save left, the drawing and the copies are read whole
// to tell them apart, which takes as long as a read of the drawing: the progress window shows and
// is painted meanwhile, for a drawing of the size a read shows it for, and is gone before the box.
TEST_F(FileCommandsTest, TheDrawingIsComparedWithItsCopiesUnderTheProgressWindow) {
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    const std::string plan = drawings.Plan(1);
    const TLeftCopies left(plan, drawings);
    ASSERT_TRUE(left.Ok);
    TProgressAndQuestions shown;
    shown.Answers = {mrCancel}; // opened as it is
    TKsMainForm frame;
    frame.FirstIdle();
    frame.ReadProgressBytes = 1;
    TMDIChild* opened = frame.OpenDocumentFile(plan);
    ASSERT_NE(opened, nullptr);
    frame.CloseDocument(*opened);
    const std::vector<QString> before(shown.Seen.begin(),
                                      std::find(shown.Seen.begin(), shown.Seen.end(), "asked"));
    EXPECT_EQ(before, (std::vector<QString>{"shown plan.KSTの照合中", "painted plan.KSTの照合中"}));
    EXPECT_TRUE(OffersTheCopies(shown, Cp932ToQString(plan)));
    EXPECT_TRUE(left.Kept(drawings));
}

// Reads the lines a writer says until one that starts with word: that line, or empty when the
// writer ended or fell silent first.
QByteArray Await(QProcess& writer, const QByteArray& word) {
    for (;;) {
        while (writer.canReadLine()) {
            const QByteArray line = writer.readLine().trimmed();
            if (line.startsWith(word)) return line;
        }
        if (!writer.waitForReadyRead(60000)) return {};
    }
}

// Two program instances write the record of one drawing's copies at once, each through a draft
// of its own: both mark the copies as kept, or both save the drawing, which writes into the
// record what the save left. Each is stopped with its draft written, and sweeps the drawing's
// folder of what ended writers left, as the end of a save does: neither takes the other's draft,
// both records go in whole, and no draft is left.
TEST_F(FileCommandsTest, TwoInstancesWriteTheRecordOfOneDrawingsCopiesAtOnce) {
    struct TCase {
        const char* name;
        QString writing;
    } const cases[] = {
        {"both mark the copies kept", "mark"},
        {"both save the drawing", "save"},
    };
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    int number = 0;
    for (const TCase& c : cases) {
        const std::string plan = drawings.Plan(++number);
        const TLeftCopies left(plan, drawings);
        ASSERT_TRUE(left.Ok) << c.name;
        const QDir planFolder = QFileInfo(Cp932ToQString(plan)).dir();
        const auto drafts = [&planFolder] {
            return planFolder.entryList({"*.file~*"}, QDir::Files | QDir::Hidden).size();
        };
        QProcess writers[2];
        for (QProcess& writer : writers) {
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(KS_WRITE_RECORD_TOGETHER_PROGRAM,
                         {ProgramFolderPath(), Cp932ToQString(plan), left.Record, c.writing,
                          Cp932ToQString(drawings.Later)});
            ASSERT_EQ(Await(writer, "drafted"), "drafted") << c.name;
        }
        EXPECT_EQ(drafts(), 2) << c.name;
        for (QProcess& writer : writers) {
            writer.write("sweep\n");
            ASSERT_EQ(Await(writer, "swept"), "swept") << c.name;
        }
        EXPECT_EQ(drafts(), 2) << c.name << ": a draft taken by a sweep";
        for (QProcess& writer : writers) {
            writer.write("go\n");
            EXPECT_EQ(Await(writer, "done"), "done 0") << c.name;
            EXPECT_TRUE(writer.waitForFinished(60000)) << c.name;
        }
        EXPECT_EQ(drafts(), 0) << c.name;
        const std::vector<TInPlaceCopies> found = LeftInPlaceCopies(plan);
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(Cp932ToQString(found[0].Record), left.Record) << c.name;
        if (c.writing == "mark") {
            EXPECT_TRUE(found[0].Answered) << c.name;
        } else {
            EXPECT_TRUE(found[0].FileSavedLater) << c.name << ": the record holds the save";
        }
        EXPECT_TRUE(left.Kept(drawings)) << c.name;
    }
}

// A save in place holds the drawing from its start to its end, as one over a slow share does for
// long, held here while it writes its new bytes aside or into the drawing: a save of it by
// another program meanwhile, in place through another of its names or by a rename (root's of a
// colleague's drawing), is told and keeps its drawing modified; the drawing ends whole, the held
// save's, which succeeds. Once that save is over, the told one saves.
TEST_F(FileCommandsTest, ASaveInPlaceHoldsTheDrawingAgainstAnotherSaveMeanwhile) {
    struct TCase {
        const char* name;
        bool colleagues; // else a drawing with a second name through a hard link
        const char* holdAt; // where the held save stops: see ks_save_in_place
    } const cases[] = {
        {"through a second name, in place", false, "hold"},
        {"a colleague's drawing, by a rename", true, "hold"},
        {"through a second name, the held save writing aside", false, "hold-new"},
        {"a colleague's drawing, the held save writing aside", true, "hold-new"},
    };
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        ++number;
        if (c.colleagues && ::geteuid() != 0) continue; // a colleague's drawing is made as root
        const std::string plan = PathOf(QStringLiteral("plan%1.KST").arg(number));
        const std::string other = PathOf(QStringLiteral("other%1.KST").arg(number));
        const std::string held = PathOf(QStringLiteral("held%1.KST").arg(number));
        ASSERT_TRUE(WriteTestDrawing(plan, {{10, 20, 110, 20}})) << c.name;
        std::vector<TTestLine> heldLines;
        for (int i = 0; i < 40; ++i)
            heldLines.push_back({float(i), 0, float(i), 100});
        ASSERT_TRUE(WriteTestDrawing(held, heldLines)) << c.name;
        const QByteArray heldBytes = FileBytes(Cp932ToQString(held));
        QStringList ids;
        if (c.colleagues) {
            ids = MakeColleaguesDrawing(folder, plan);
        } else {
            ASSERT_EQ(::link(plan.c_str(), other.c_str()), 0) << c.name;
        }
        const std::string opened = c.colleagues ? plan : other;
        TMDIChild* document = frame.OpenDocumentFile(opened);
        ASSERT_NE(document, nullptr) << c.name;
        ASSERT_EQ(document->SC.AddLine(0, 1, 5, 5, 50, 60, 0, 1, 0), 0) << c.name;

        QProcess save;
        save.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        save.start(KS_SAVE_IN_PLACE_PROGRAM,
                   QStringList{ProgramFolderPath(), Cp932ToQString(plan), Cp932ToQString(held),
                               QStringLiteral("%1:%2").arg(c.holdAt).arg(heldBytes.size() / 2)} +
                       ids);
        ASSERT_EQ(Await(save, "stopped"), "stopped") << c.name;
        questions.Shown.clear();
        questions.Answers = {mrYes}; // overwrite
        frame.ActionNamed("FileSaveAction")->trigger();
        ASSERT_FALSE(questions.Shown.empty()) << c.name;
        EXPECT_EQ(questions.Shown.size(), 2u) << c.name << ": the save not told";
        EXPECT_EQ(questions.Shown.back().text, Cp932ToQString(opened) +
                                                   " を保存できませんでした。\n" +
                                                   Cp932ToQString(ErrorText(kFileBeingSaved)) +
                                                   "\n元のファイルは変更されていません。")
            << c.name;
        EXPECT_EQ(frame.StatusText(0), "【ファイルを保存できませんでした】") << c.name;
        EXPECT_TRUE(document->SC.Modified) << c.name;

        save.write("go\n");
        EXPECT_EQ(Await(save, "saved"), "saved") << c.name;
        EXPECT_TRUE(save.waitForFinished(60000)) << c.name;
        EXPECT_EQ(FileBytes(Cp932ToQString(plan)), heldBytes) << c.name << ": the drawing mixed";
        EXPECT_TRUE(LeftInPlaceCopies(plan).empty()) << c.name;

        questions.Shown.clear();
        questions.Answers = {mrYes};
        frame.ActionNamed("FileSaveAction")->trigger();
        EXPECT_EQ(questions.Shown.size(), 1u) << c.name << ": only the overwrite question";
        EXPECT_FALSE(document->SC.Modified) << c.name;
        std::vector<TTestLine> lines;
        ASSERT_TRUE(ReadTestDrawing(plan, lines)) << c.name;
        EXPECT_EQ(lines.size(), 2u) << c.name;
        frame.CloseDocument(*document);
    }
}

// The box says what the drawing holds now beside what the copies hold: killed before its save
// wrote into it, the drawing is whole, and the copy holds the save that was cut short; killed in
// the middle, it is neither copy; saved whole after Return at the box, it is that later save,
// whole. Where only the old drawing's copy is left, the box has no キャンセル, and Return gives
// いいえ, which writes nothing.
TEST_F(FileCommandsTest, TheBoxOfTheCopiesSaysWhatTheDrawingHolds) {
    struct TCase {
        const char* name;
        QString stopAt;
        bool newGone;        // the copy of the new drawing removed after the kill
        bool savedAfterward; // Return at the box, then the drawing saved
        QString state;       // what the box says of the drawing, after its first line
        TQuestionType type;
        int defaultAnswer;
    } const cases[] = {
        {"killed before it wrote into the drawing", "0", false, false,
         "図面は保存前のままで、壊れていません。\n"
         "途中で終わった保存の図面は「保存しようとした図面」に残っています。",
         TQuestionType::YesNoCancel, mrCancel},
        {"killed in the middle", "20000", false, false,
         "図面は保存前の図面とも保存しようとした図面とも違っていて（途中まで書かれたままなど）、"
         "壊れているおそれがあります。",
         TQuestionType::YesNoCancel, mrCancel},
        {"killed in the middle, the new drawing's copy gone", "20000", true, false,
         "図面は保存前の図面と違っていて（途中まで書かれたままなど）、壊れているおそれがあります。",
         TQuestionType::YesNo, mrNo},
        {"killed in the middle, then Return and a save", "20000", false, true,
         "図面は、途中で終わった保存の後に最後まで保存されたもので、壊れていません。"
         "残っている図面は、どちらもそれより前のものです。",
         TQuestionType::YesNoCancel, mrCancel},
    };
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        const std::string plan = drawings.Plan(++number);
        const QString path = Cp932ToQString(plan);
        const TLeftCopies left(plan, drawings, c.stopAt);
        ASSERT_TRUE(left.Ok) << c.name;
        if (c.newGone) {
            ASSERT_TRUE(QFile::remove(left.New)) << c.name;
        }
        if (c.savedAfterward) {
            questions.Answers = {mrCancel, mrYes}; // Return, then overwrite
            TMDIChild* opened = frame.OpenDocumentFile(plan);
            ASSERT_NE(opened, nullptr) << c.name;
            frame.ActionNamed("FileSaveAction")->trigger();
            frame.CloseDocument(*opened);
        }
        const QByteArray holds = drawings.Bytes(plan);
        questions.Shown.clear();
        questions.Answers = {c.defaultAnswer}; // Return
        TMDIChild* opened = frame.OpenDocumentFile(plan);
        ASSERT_TRUE(OffersTheCopies(questions, path)) << c.name;
        const QString text = questions.Shown[0].text;
        EXPECT_EQ(text.section('\n', 1, int(c.state.count('\n')) + 1).toStdString(),
                  c.state.toStdString())
            << c.name;
        EXPECT_EQ(questions.Shown[0].type, c.type) << c.name;
        EXPECT_EQ(questions.Shown[0].defaultAnswer, c.defaultAnswer) << c.name;
        EXPECT_EQ(questions.Shown.size(), 1u) << c.name;
        if (opened) frame.CloseDocument(*opened);
        EXPECT_EQ(drawings.Bytes(plan), holds) << c.name << ": Return writes nothing";
        EXPECT_EQ(FileBytes(left.Old), drawings.Bytes(drawings.Old)) << c.name;
    }
}

// Two saves killed one after the other, the first in the middle of the drawing, the second before
// it wrote into it: the second's copy of the old drawing is the first's mix. Both boxes say the
// same of the same bytes: the second's, that the drawing is its old drawing, which may be broken;
// the first's, once the second's copies are answered for, that the drawing may be broken.
TEST_F(FileCommandsTest, TwoKilledSavesSayTheSameOfTheSameDrawing) {
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    const std::string plan = drawings.Plan(1);
    const QString path = Cp932ToQString(plan);
    const TLeftCopies first(plan, drawings, "20000");
    ASSERT_TRUE(first.Ok);
    const QByteArray mixed = drawings.Bytes(plan);
    ASSERT_TRUE(KillSaveInPlace(plan, drawings.New, "0"));
    TKsMainForm frame;
    frame.FirstIdle();
    // What the box says of the drawing: its lines after the first, up to the list of files.
    const auto stateShown = [&] {
        const QString text = questions.Shown.empty() ? QString() : questions.Shown[0].text;
        const qsizetype start = text.indexOf('\n') + 1;
        return text.mid(start, text.indexOf("\n\n") - start).toStdString();
    };
    questions.Answers = {mrYes, mrYes}; // the second's old drawing back, its copies removed
    TMDIChild* opened = frame.OpenDocumentFile(plan);
    ASSERT_TRUE(OffersTheCopies(questions, path));
    EXPECT_EQ(stateShown(), "図面は保存前の図面のままです。\n"
                            "保存前の図面は、その前の上書き保存も途中で終わっていたため、壊れている"
                            "おそれがあります。\n"
                            "途中で終わった保存の図面は「保存しようとした図面」に残っています。");
    if (opened) frame.CloseDocument(*opened);
    ASSERT_EQ(drawings.Bytes(plan), mixed);
    questions.Shown.clear();
    questions.Answers = {mrCancel};
    opened = frame.OpenDocumentFile(plan);
    ASSERT_TRUE(OffersTheCopies(questions, path));
    EXPECT_TRUE(questions.Shown[0].text.contains("[ " + first.Old + " ]"));
    EXPECT_EQ(stateShown(), "図面は保存前の図面とも保存しようとした図面とも違っていて（途中まで"
                            "書かれたままなど）、壊れているおそれがあります。");
    if (opened) frame.CloseDocument(*opened);
    EXPECT_TRUE(first.Kept(drawings));
    EXPECT_EQ(drawings.Bytes(plan), mixed);
}

// A colleague's save killed in the middle of the owner's drawing (0600, with an access list that
// lets the colleague write it) leaves copies the owner reads, as the owner reads the drawing:
// the owner's はい puts the old drawing back, いいえ the new one. A copy the owner may not read
// (as one an earlier run left) is named with the reason, and the drawing is left as it is.
TEST_F(FileCommandsTest, TheOwnerPutsBackAColleaguesKilledSave) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a colleague's save, made as root";
    constexpr uid_t kOwner = 1234, kColleague = 65534;
    constexpr gid_t kUsers = 100;
    struct TCase {
        const char* name;
        int putBack;   // mrYes: the old drawing, mrNo: the new one
        bool copyShut; // the old drawing's copy without the owner's entry
    } const cases[] = {
        {"the old drawing of the colleague's save put back", mrYes, false},
        {"the new drawing of the colleague's save put back", mrNo, false},
        {"a copy the owner may not read", mrYes, true},
    };
    const TUmaskGuard umask(022);
    ASSERT_TRUE(LetOtherUsersIn(folder));
    const TKilledSaveDrawings drawings(folder);
    ASSERT_TRUE(drawings.Ok);
    TKsMainForm frame;
    frame.FirstIdle();
    int number = 0;
    for (const TCase& c : cases) {
        const std::string plan = drawings.Plan(++number);
        const QString path = Cp932ToQString(plan);
        const QString planFolder = QFileInfo(path).path();
        ASSERT_EQ(::chmod(QFile::encodeName(planFolder).constData(), 0777), 0) << c.name;
        ASSERT_EQ(::chown(plan.c_str(), kOwner, kUsers), 0) << c.name;
        ASSERT_EQ(::chmod(plan.c_str(), 0600), 0) << c.name;
        if (QProcess::execute("setfacl",
                              {"-m", "u:" + QString::number(kColleague) + ":rw", path}) != 0)
            GTEST_SKIP() << "setfacl cannot give this file system's files access lists";
        const QString colleague = QString::number(kColleague);
        const TLeftCopies left(plan, drawings, "20000",
                               {colleague, colleague, QString::number(kUsers)});
        ASSERT_TRUE(left.Ok) << c.name;
        if (c.copyShut) {
            ASSERT_EQ(QProcess::execute("setfacl", {"-b", left.Old}), 0) << c.name;
            ASSERT_EQ(::chmod(QFile::encodeName(left.Old).constData(), 0600), 0) << c.name;
        }
        const QByteArray mixed = drawings.Bytes(plan);
        questions.Shown.clear();
        questions.Answers = {c.putBack, mrYes}; // a drawing back, the copies removed
        TMDIChild* opened = nullptr;
        {
            const TFileUserGuard owner(kOwner, kUsers);
            opened = frame.OpenDocumentFile(plan);
        }
        ASSERT_TRUE(OffersTheCopies(questions, path)) << c.name;
        ASSERT_GE(questions.Shown.size(), 2u) << c.name;
        if (c.copyShut) {
            EXPECT_EQ(questions.Shown[1].text,
                      left.Old + " を読み込めないため、図面を書き戻せませんでした。\n" +
                          Cp932ToQString(ErrorText(EACCES)) + "\n" + path +
                          " は変更されていません。")
                << c.name;
            EXPECT_EQ(drawings.Bytes(plan), mixed) << c.name;
            EXPECT_TRUE(left.Kept(drawings)) << c.name;
        } else {
            EXPECT_EQ(questions.Shown[1].text.section('\n', 0, 0), "図面を書き戻しました。")
                << c.name << ": " << questions.Shown[1].text.toStdString();
            EXPECT_EQ(drawings.Bytes(plan),
                      drawings.Bytes(c.putBack == mrYes ? drawings.Old : drawings.New))
                << c.name;
            EXPECT_TRUE(left.Gone()) << c.name;
        }
        if (opened) frame.CloseDocument(*opened);
    }
}

// A drawing with a text of each kind 1..10 in the kind's sizes and polygons of 0, 1, 2 and 3
// vertices, written natively; the data line of its text-kind widths is `widths` when given.
void WriteKindsAndPolygons(const std::string& path, const std::string& widths = {}) {
    TScaleCanvas sc(200, 150);
    sc.NewDocument();
    for (int kind = 1; kind <= 10; ++kind) {
        int color = 0;
        float width = 0, height = 0, spacing = 0;
        ASSERT_TRUE(sc.GetTextKind(kind, color, width, height, spacing));
        ASSERT_EQ(sc.AddText("kind " + std::to_string(kind), 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0,
                             kind, color, 0, width, height, spacing, 10, 10.0f * float(kind)),
                  0);
    }
    const std::vector<PolyPoint> corners = {{0, 0, 0}, {50, 0, 0}, {50, 40, 0}};
    for (int n = 0; n <= 3; ++n)
        ASSERT_EQ(sc.AddPolygon(corners, n, 1 + n, 1, 2, 1, 0, 1, 1, "", 0, 0, 0), 0);
    TScaleCanvasIO writer(sc);
    writer.ShowMessages = false;
    std::string bytes = writer.DrawingBytes();
    if (!widths.empty()) {
        const std::string tag = "<FONTWIDTH>\r\n";
        const size_t at = bytes.find(tag) + tag.size();
        bytes.replace(at, bytes.find("\r\n", at) - at, widths);
    }
    QFile file(Cp932ToQString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

std::vector<std::string> TextsOf(const TScaleCanvas& sc) {
    std::vector<std::string> texts;
    for (const auto& text : sc.Texts)
        if (text) texts.push_back(text->TEXT + " of kind " + std::to_string(text->NO));
    return texts;
}

std::vector<int> PolygonSizesOf(const TScaleCanvas& sc) {
    std::vector<int> sizes;
    for (const auto& polygon : sc.Polygons)
        if (polygon) sizes.push_back(polygon->Count());
    return sizes;
}

// A drawing that opens saves and opens again with the same shapes, natively and through DXF. A
// text-kind width its 16-bit table cannot hold refuses the drawing as damaged, where it used
// to wrap round to a negative width that made the texts of that kind vanish at the next save;
// the widest the table holds opens and keeps its texts, and a text its kind's sizes cannot
// measure is passed over at once instead of vanishing at the next save. Polygons of fewer than
// three vertices,
// none included, are kept as polygons by the native reader and come back from a DXF as the
// same polygons, not as lines or nothing.
TEST_F(FileCommandsTest, OpenedDrawingsSaveAndReopenWithTheirShapes) {
    const std::string wrapped = PathOf("wrapped.KST"), widest = PathOf("widest.KST");
    const std::string negative = PathOf("negative.KST"), none = PathOf("none.KST");
    const std::string drawing = PathOf("kinds.KST"), dxf = PathOf("kinds.dxf");
    ASSERT_NO_FATAL_FAILURE(WriteKindsAndPolygons(wrapped, "0,20,25,43600,40,50,60,70,80,90,100"));
    ASSERT_NO_FATAL_FAILURE(WriteKindsAndPolygons(widest, "0,20,25,32767,40,50,60,70,80,90,100"));
    ASSERT_NO_FATAL_FAILURE(WriteKindsAndPolygons(negative, "0,20,25,-21936,40,50,60,70,80,90"));
    ASSERT_NO_FATAL_FAILURE(WriteKindsAndPolygons(none, "0,0,25,30,40,50,60,70,80,90,100"));
    ASSERT_NO_FATAL_FAILURE(WriteKindsAndPolygons(drawing));
    TKsMainForm frame;
    frame.FirstIdle();

    EXPECT_EQ(frame.OpenDocumentFile(wrapped), nullptr);
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_TRUE(questions.Shown[0].text.startsWith(
        Cp932ToQString(wrapped) + QStringLiteral(" は壊れているため読み込めません。")))
        << questions.Shown[0].text.toStdString();
    EXPECT_TRUE(questions.Shown[0].text.endsWith(
        QStringLiteral("（<FONTWIDTH>）: '43600' は扱える範囲を超えています")))
        << questions.Shown[0].text.toStdString();
    EXPECT_EQ(Captions(frame), std::vector<QString>{"NONAME1"});

    // A text of a kind whose width measures it as nothing (negative, or 0 with no spacing)
    // would be refused when read again after a save: it is passed over at once, like a text of
    // no width, and what opened comes back.
    auto textsBut = [](int left) {
        std::vector<std::string> texts;
        for (int kind = 1; kind <= 10; ++kind)
            if (kind != left)
                texts.push_back("kind " + std::to_string(kind) + " of kind " +
                                std::to_string(kind));
        return texts;
    };
    const std::vector<int> polygons = {0, 1, 2, 3};
    const struct {
        const std::string& Path;
        std::vector<std::string> Texts;
    } opens[] = {{widest, textsBut(0)},
                 {negative, textsBut(3)},
                 {none, textsBut(1)},
                 {drawing, textsBut(0)}};
    for (const auto& [path, texts] : opens) {
        SCOPED_TRACE(path);
        TMDIChild* opened = frame.OpenDocumentFile(path);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(TextsOf(opened->SC), texts);
        EXPECT_EQ(PolygonSizesOf(opened->SC), polygons);
        opened->SC.Modified = true;
        questions.Answers = {mrYes}; // overwrite
        frame.ActionNamed("FileSaveAction")->trigger();
        EXPECT_FALSE(opened->SC.Modified);
        frame.ActionNamed("FileAllClose1")->trigger();
        TMDIChild* again = frame.OpenDocumentFile(path);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(TextsOf(again->SC), texts);
        EXPECT_EQ(PolygonSizesOf(again->SC), polygons);
    }

    // Through DXF: the polygons come back as they were written.
    dialogs.Choose({dxf}, 4);
    frame.ActionNamed("FileSaveAsAction")->trigger();
    ASSERT_TRUE(QFile::exists(Cp932ToQString(dxf)));
    frame.ActionNamed("FileAllClose1")->trigger();
    TMDIChild* fromDxf = frame.OpenDocumentFile(dxf);
    ASSERT_NE(fromDxf, nullptr);
    EXPECT_EQ(PolygonSizesOf(fromDxf->SC), polygons);
    EXPECT_EQ(fromDxf->SC.GetLineCount(), 0);
    EXPECT_EQ(fromDxf->SC.GetTextCount(), 10);
}

// A save under a new name asks for the document's comments first: OK stores them and the save
// dialog follows, Cancel ends the save before the save dialog with nothing written.
TEST_F(FileCommandsTest, SaveAsAsksForTheCommentsFirst) {
    TKsMainForm frame;
    frame.FirstIdle();
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    struct TCase {
        const char* Name;
        const char* Action;
        bool Accept;
        const char* File;
        bool Saved;
    } cases[] = {
        {"save of an unnamed drawing, cancelled", "FileSaveAction", false, "first.KST", false},
        {"save as, cancelled", "FileSaveAsAction", false, "second.KST", false},
        {"save as, accepted", "FileSaveAsAction", true, "third.KST", true},
        {"save of a named drawing asks nothing", "FileSaveAction", true, "", true},
    };
    for (const TCase& c : cases) {
        comments.Answered = 0;
        comments.Accept = c.Accept;
        comments.Comment1 = QString::fromUtf8(c.Name).left(8);
        document->SC.Modified = true;
        const size_t requests = dialogs.Requests.size();
        if (*c.File) dialogs.Choose({PathOf(c.File)}, 2);
        frame.ActionNamed(c.Action)->trigger();
        EXPECT_EQ(comments.Answered, *c.File ? 1 : 0) << c.Name;
        EXPECT_EQ(dialogs.Requests.size(), requests + (c.Accept && *c.File ? 1 : 0)) << c.Name;
        EXPECT_EQ(!document->SC.Modified, c.Saved) << c.Name;
        if (*c.File) {
            EXPECT_EQ(QFile::exists(folder.filePath(c.File)), c.Saved) << c.Name;
            EXPECT_EQ(Cp932ToQString(document->SC.JwHeaderState().Comment1.data()) ==
                          comments.Comment1,
                      c.Accept)
                << c.Name;
        }
        dialogs.Answers.clear();
    }
}

// A DXF whose read left entities out is not written over without a word: the question names them
// by kind and count, and No (the default) leaves the file as it was. Once written, it holds all
// the drawing holds and a later save asks the plain question.
TEST_F(FileCommandsTest, SavingOverADxfNamesWhatItsReadLeftOut) {
    const std::string path = PathOf("site.dxf");
    const QByteArray original = "0\nSECTION\n2\nENTITIES\n"
                                "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n10\n"
                                "0\nHATCH\n8\n0\n0\nHATCH\n8\n0\n0\nSPLINE\n8\n0\n"
                                "0\nLINE\n67\n1\n8\n0\n10\n0\n20\n0\n11\n5\n21\n5\n"
                                "0\nENDSEC\n0\nEOF\n";
    const auto contents = [&path] {
        QFile file(Cp932ToQString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    {
        QFile file(Cp932ToQString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    TKsMainForm frame;
    frame.FirstIdle();
    TMDIChild* document = frame.OpenDocumentFile(path);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->SC.GetLineCount(), 1);
    document->SC.AddLine(1, 1, 0, 0, 30, 40, 0, 1, 0);
    questions.Shown.clear();

    questions.Answers = {mrNo};
    EXPECT_FALSE(frame.Files.SaveAs(*document, path));
    ASSERT_EQ(questions.Shown.size(), 1u);
    const QString asked = questions.Shown[0].text;
    for (const char* part : {"HATCH 2 個", "SPLINE 1 個", "LINE 1 個", "上書きすると失われます"})
        EXPECT_TRUE(asked.contains(QString::fromUtf8(part))) << part << ": " << asked.toStdString();
    EXPECT_EQ(questions.Shown[0].type, TQuestionType::YesNo);
    EXPECT_EQ(contents(), original);
    EXPECT_TRUE(document->SC.Modified);

    questions.Answers = {mrYes};
    EXPECT_TRUE(frame.Files.SaveAs(*document, path));
    EXPECT_FALSE(contents().contains("HATCH"));
    questions.Answers = {mrYes};
    EXPECT_TRUE(frame.Files.SaveAs(*document, path));
    ASSERT_EQ(questions.Shown.size(), 3u);
    EXPECT_FALSE(questions.Shown[2].text.contains("HATCH")) << "the plain overwrite question";
}

TEST_F(FileCommandsTest, TheCloseQuestionSavesThroughTheSaveDialog) {
    TKsMainForm frame;
    frame.FirstIdle();
    frame.ActiveDocument()->SC.AddLine(0, 1, 0, 0, 1, 1, 0, 1, 0);
    // Yes to saving, then the dialog is cancelled: the window stays with its changes.
    questions.Answers = {mrYes};
    frame.MDIClient->subWindowList().front()->close();
    ASSERT_EQ(Captions(frame), std::vector<QString>{"NONAME1"});
    EXPECT_TRUE(frame.ActiveDocument()->SC.Modified);
    // Yes again, and a name: written, and the window goes.
    questions.Answers = {mrYes};
    const std::string path = PathOf("closing.KST");
    dialogs.Choose({path}, 2);
    frame.MDIClient->subWindowList().front()->close();
    EXPECT_TRUE(frame.Documents().empty());
    std::vector<TTestLine> lines;
    ASSERT_TRUE(ReadTestDrawing(path, lines));
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(FileCommandsTest, AutosavesOfEarlierRunsStayAndOwnOnesGoWithTheirDocument) {
    const QString earlier = ProgramFolderPath() + "/AutoCrashed.bak";
    // The temporary of an autosave whose process was killed goes at the start; that of a
    // process still running stays.
    QProcess ended, running;
    ended.start("/bin/true");
    running.start("/bin/sleep", {"60"});
    ASSERT_TRUE(ended.waitForStarted(10000) && running.waitForStarted(10000));
    const QString stale = earlier + ".~" + QString::number(ended.processId()) + "_0";
    const QString busy = earlier + ".~" + QString::number(running.processId()) + "_0";
    ASSERT_TRUE(ended.waitForFinished(10000));
    for (const QString& name : {earlier, stale, busy}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    TKsMainForm frame;
    frame.FirstIdle();
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(busy));
    // The crash's autosave went aside, whole, before this run could write one of its name.
    const QString rescued = Cp932ToQString(RescueFolderOf(ProgramFolder())) + "AutoCrashed.KST";
    EXPECT_FALSE(QFile::exists(earlier));
    EXPECT_EQ(FileBytes(rescued), "kept");
    running.kill();
    running.waitForFinished(10000);
    QFile::remove(busy);
    TMDIChild* document = frame.ActiveDocument();
    document->SC.AddLine(0, 1, 0, 0, 7, 8, 0, 1, 0);
    document->Timer1Timer();
    const std::string autosave = document->AutoSavePath();
    std::vector<TTestLine> lines;
    ASSERT_TRUE(ReadTestDrawing(autosave, lines)) << "the autosave is a native drawing";
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(document->SC.Modified) << "an autosave is no save of the user";
    EXPECT_EQ(frame.StatusText(0), "自動保存しました");

    questions.Answers = {mrNo};
    frame.MDIClient->subWindowList().front()->close();
    EXPECT_TRUE(frame.Documents().empty());
    EXPECT_FALSE(QFile::exists(Cp932ToQString(autosave)));
    EXPECT_EQ(FileBytes(rescued), "kept") << "a crash's autosave is never deleted";
    QFile::remove(rescued);
}

// A run killed with unsaved drawings left its autosaves in the program folder. The next start
// moves them aside before its own autosaves can take their names, says where once, and 開く
// opens them as drawings; an earlier rescued copy of the same name stays as it was. The next
// start after a normal end finds nothing and says nothing.
TEST_F(FileCommandsTest, AutosavesOfAKilledRunSurviveTheNextStartAndOpen) {
    const std::string program = ProgramFolder();
    const std::string rescued = RescueFolderOf(program);
    const auto bytesOf = [](const std::string& path) { return FileBytes(Cp932ToQString(path)); };
    ASSERT_TRUE(WriteTestDrawing(program + "AutoNONAME1.bak", {{1, 2, 3, 4}}));
    ASSERT_TRUE(WriteTestDrawing(program + "Autoplan.bak", {{5, 6, 7, 8}, {9, 10, 11, 12}}));
    ASSERT_TRUE(MakeFolders(rescued));
    ASSERT_TRUE(WriteTestDrawing(rescued + "AutoNONAME1.KST", {{20, 20, 30, 30}}));
    const QByteArray killedNoname = bytesOf(program + "AutoNONAME1.bak");
    const QByteArray killedPlan = bytesOf(program + "Autoplan.bak");
    const QByteArray earlierRescue = bytesOf(rescued + "AutoNONAME1.KST");
    // Names no autosave writes stay where they are.
    const char* others[] = {"plan.bak", "Autoplan.bak.txt", "autoplan.bak"};
    for (const char* other : others) {
        QFile file(Cp932ToQString(program + other));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("other");
    }

    // The start without a file, its drawing edited, plan.KST opened beside it and edited: each
    // autosaves under the name the killed run used.
    const std::string plan = PathOf("plan.KST");
    ASSERT_TRUE(WriteTestDrawing(plan, {{0, 0, 1, 1}}));
    auto frame = std::make_unique<TKsMainForm>();
    frame->FirstIdle();
    const QString told =
        "前回正常に終了しなかった図面の自動保存ファイルを、\n次のフォルダに移しました。\n[ " +
        Cp932ToQString(rescued) +
        " ]\n    AutoNONAME1(2).KST\n    Autoplan.KST\n「開く」で図面として開くことができます。";
    EXPECT_EQ(questions.Texts(), std::vector<QString>{told});
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    for (const std::string& path : {std::string(), plan}) {
        TMDIChild* document =
            path.empty() ? frame->ActiveDocument() : frame->OpenDocumentFile(path);
        ASSERT_NE(document, nullptr);
        document->SC.AddLine(0, 1, 40, 40, 50, 50, 0, 1, 0);
        document->Timer1Timer();
        EXPECT_EQ(frame->StatusText(0), "自動保存しました");
    }
    EXPECT_EQ(bytesOf(rescued + "AutoNONAME1(2).KST"), killedNoname);
    EXPECT_EQ(bytesOf(rescued + "Autoplan.KST"), killedPlan);
    EXPECT_EQ(bytesOf(rescued + "AutoNONAME1.KST"), earlierRescue);
    for (const char* other : others)
        EXPECT_EQ(bytesOf(program + other), "other") << other;
    std::vector<TTestLine> lines;
    ASSERT_TRUE(ReadTestDrawing(program + "Autoplan.bak", lines));
    EXPECT_EQ(lines.size(), 2u) << "this run's own autosave of plan.KST";

    // 開く takes a rescued copy as a native drawing.
    dialogs.Choose({rescued + "Autoplan.KST"});
    frame->ActionNamed("FileOpen1")->trigger();
    TMDIChild* opened = frame->ActiveDocument();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Caption(), "Autoplan.KST");
    ASSERT_EQ(opened->SC.GetLineCount(), 2);
    EXPECT_EQ(opened->SC.GetLine(2)->X2, 11.0f);
    EXPECT_EQ(questions.Texts().size(), 1u) << "told once";

    // A normal end takes this run's autosaves; the next start has nothing to tell.
    questions.DefaultAnswer = mrNo;
    frame->ActionNamed("FileAllClose1")->trigger();
    ASSERT_TRUE(frame->Documents().empty());
    EXPECT_FALSE(QFile::exists(Cp932ToQString(program + "AutoNONAME1.bak")));
    EXPECT_FALSE(QFile::exists(Cp932ToQString(program + "Autoplan.bak")));
    frame.reset();
    questions.Shown.clear();
    TKsMainForm next;
    next.FirstIdle();
    EXPECT_TRUE(questions.Shown.empty());
    EXPECT_EQ(bytesOf(rescued + "Autoplan.KST"), killedPlan);
    QDir(Cp932ToQString(rescued)).removeRecursively();
    for (const char* other : others)
        QFile::remove(Cp932ToQString(program + other));
}

// An autosave that cannot be moved aside (a file stands where the rescue folder would be) stays,
// and the user is warned to copy it. This run's drawing of that name autosaves elsewhere: the
// file stays as the killed run left it however long the warning stays on screen.
TEST_F(FileCommandsTest, AnAutosaveThatCannotBeMovedAsideIsNamedInAWarningAndKept) {
    const std::string program = ProgramFolder();
    const QString blocker = Cp932ToQString(RescueFolderOf(program)).chopped(1);
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const std::string left = program + "AutoNONAME1.bak";
    ASSERT_TRUE(WriteTestDrawing(left, {{1, 2, 3, 4}}));
    const QByteArray killed = FileBytes(Cp932ToQString(left));
    std::string ownAutosave;
    {
        TKsMainForm frame;
        frame.FirstIdle();
        TMDIChild* document = frame.ActiveDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->Caption(), "NONAME1");
        for (const float x : {10.0f, 20.0f}) {
            document->SC.AddLine(0, 1, 0, 0, x, x, 0, 1, 0);
            document->Timer1Timer();
            EXPECT_EQ(frame.StatusText(0), "自動保存しました");
            EXPECT_EQ(FileBytes(Cp932ToQString(left)), killed) << "never written over";
        }
        ownAutosave = document->AutoSavePath();
        EXPECT_NE(ownAutosave, left);
        std::vector<TTestLine> lines;
        ASSERT_TRUE(ReadTestDrawing(ownAutosave, lines));
        EXPECT_EQ(lines.size(), 2u);
        // Closed normally, the drawing takes its own autosave with it, never the one it found.
        questions.DefaultAnswer = mrNo;
        frame.ActionNamed("FileAllClose1")->trigger();
        ASSERT_TRUE(frame.Documents().empty());
    }
    ASSERT_FALSE(questions.Shown.empty());
    EXPECT_EQ(questions.Shown[0].caption, "警告");
    EXPECT_EQ(questions.Shown[0].text,
              "次の自動保存ファイルは移せませんでした。\n上書きせずに残してありますので、"
              "別の場所にコピーしてください。\n    " +
                  Cp932ToQString(left));
    EXPECT_FALSE(QFile::exists(Cp932ToQString(ownAutosave)));
    EXPECT_EQ(FileBytes(Cp932ToQString(left)), killed);
    QFile::remove(blocker);
    QFile::remove(Cp932ToQString(left));
}

// Two drawings of one name from two folders each autosave a file of their own: after a crash
// both are rescued, each with its own work.
TEST_F(FileCommandsTest, TwoDrawingsOfOneNameAreBothRescuedAfterACrash) {
    const std::string program = ProgramFolder();
    const std::string rescued = RescueFolderOf(program);
    ASSERT_TRUE(QDir(folder.path()).mkpath("d1") && QDir(folder.path()).mkpath("d2"));
    const std::string plans[] = {PathOf("d1/plan.KST"), PathOf("d2/plan.KST")};
    std::vector<std::string> autosaves;
    {
        TKsMainForm frame;
        frame.FirstIdle();
        for (const std::string& plan : plans) {
            ASSERT_TRUE(WriteTestDrawing(plan, {{0, 0, 1, 1}}));
            TMDIChild* document = frame.OpenDocumentFile(plan);
            ASSERT_NE(document, nullptr);
            // The drawing's own line tells the two apart.
            const float x = plan == plans[0] ? 111.0f : 222.0f;
            document->SC.AddLine(0, 1, 0, 0, x, x, 0, 1, 0);
            document->Timer1Timer();
            EXPECT_EQ(frame.StatusText(0), "自動保存しました");
            autosaves.push_back(document->AutoSavePath());
        }
        EXPECT_EQ(autosaves[0], program + "Autoplan.bak") << "the first keeps the usual name";
        EXPECT_NE(autosaves[1], autosaves[0]);
        // The frame goes without closing its drawings, as a crash leaves them.
    }
    questions.Shown.clear();
    TKsMainForm next;
    next.FirstIdle();
    ASSERT_EQ(questions.Shown.size(), 1u);
    std::vector<float> rescuedEnds;
    for (const QString& name : QDir(Cp932ToQString(rescued)).entryList(QDir::Files)) {
        std::vector<TTestLine> lines;
        ASSERT_TRUE(ReadTestDrawing(rescued + QStringToCp932(name), lines));
        ASSERT_EQ(lines.size(), 2u) << name.toStdString();
        rescuedEnds.push_back(lines[1].X2);
        EXPECT_TRUE(questions.Shown[0].text.contains(name)) << name.toStdString();
    }
    std::sort(rescuedEnds.begin(), rescuedEnds.end());
    EXPECT_EQ(rescuedEnds, (std::vector<float>{111.0f, 222.0f}));
    QDir(Cp932ToQString(rescued)).removeRecursively();
}

TEST_F(FileCommandsTest, SaveDialogRenamesByFileType) {
    const QString picture = QString::fromUtf8(kPictureSaveTitle);
    struct TCase {
        QString Title;
        int Index;
        QString Name, Expected;
    } cases[] = {
        {"名前をつけて保存", 3, "plan.Kst", "plan.jwc"},
        {"名前をつけて保存", 2, "/home/u/plan.jwc", "plan.Kst"},
        {"名前をつけて保存", 4, "plan", "plan.dxf"},
        {"名前をつけて保存", 1, "plan.Kst", ""},
        {"名前をつけて保存", 5, "plan.Kst", ""},
        {picture, 1, "view.jpg", "view.bmp"},
        {picture, 2, "view.bmp", "view.jpg"},
        {picture, 3, "view.bmp", ""},
        {"名前をつけて保存", 3, "", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SaveDialogTypeChangeName(c.Title, c.Index, c.Name), c.Expected)
            << c.Title.toStdString() << " " << c.Index << " " << c.Name.toStdString();
    EXPECT_EQ(SaveFilterIndexOf("a/b.JWC"), 3);
    EXPECT_EQ(SaveFilterIndexOf("a/b.abl"), 2);
    EXPECT_EQ(SaveFilterIndexOf("a/b.Dxf"), 4);
    EXPECT_EQ(SaveFilterIndexOf("NONAME1"), 1);
}

// A user at Qt's own save dialog: once it shows, chooses a file type in its type box (opening
// the list with Alt+Down, moving in it by arrow keys, Enter), types a name into its name box
// before or after that when given one, notes what the name box then shows, and presses Enter,
// which saves.
class TSaveDialogUser {
  public:
    TSaveDialogUser() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }
    QString Type;           // the caption to choose; empty keeps the type proposed
    QString Name;           // typed into the name box; empty keeps the name proposed
    bool NameFirst = false; // the name typed before the type is chosen
    QStringList Types;      // what the type box offered
    QString Shown;          // the name box once typed and chosen
    int Answered = 0;

  private:
    static void ChooseType(QComboBox& box, const QString& caption) {
        const int target = box.findText(caption);
        ASSERT_GE(target, 0) << caption.toStdString();
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* list = box.view();
        ASSERT_TRUE(PumpUntil([list] { return list->isVisible(); }, 5000));
        while (list->currentIndex().row() < target)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex().row() > target)
            QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(box.currentIndex(), target);
    }
    static void TypeName(QLineEdit& box, const QString& name) {
        QTest::mouseClick(&box, Qt::LeftButton);
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, name);
    }
    void Answer() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || busy_) return;
        busy_ = true;
        ++Answered;
        // The dialog is the active window, as it is for a user who types into it.
        dialog->activateWindow();
        EXPECT_TRUE(PumpUntil([dialog] { return dialog->isActiveWindow(); }, 5000));
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (types && name) {
            Types.clear();
            for (int i = 0; i < types->count(); ++i)
                Types << types->itemText(i);
            if (NameFirst && !Name.isEmpty()) TypeName(*name, Name);
            if (!Type.isEmpty()) ChooseType(*types, Type);
            if (!NameFirst && !Name.isEmpty()) TypeName(*name, Name);
            Shown = name->text();
            QTest::keyClick(name, Qt::Key_Return);
        }
        // A dialog that did not close on Enter is left by Esc, so that the test goes on.
        if (QApplication::activeModalWidget() == dialog) dialog->reject();
        busy_ = false;
    }
    QTimer timer_;
    bool busy_ = false;
};

// Qt's own save dialog, not the scripted one, for the lifetime of the object.
struct TRealFileDialogs {
    TQtFileDialogs real;
    TFileDialogs* previous = SetFileDialogs(&real);
    ~TRealFileDialogs() { SetFileDialogs(previous); }
};

// Save As and the picture save through the real dialog: the type chosen in its type box gives
// the name in its name box that type's extension ("all files" leaves it), a name typed without
// extension takes the extension of the type chosen, and the file of that name is written.
TEST_F(FileCommandsTest, TheSaveDialogsTypeBoxNamesTheFileSaved) {
    const std::string plan = PathOf("plan.Kst");
    ASSERT_TRUE(WriteTestDrawing(plan, {}));
    TKsMainForm frame;
    frame.show();
    frame.activateWindow();
    frame.FirstIdle();
    Pump();
    dialogs.Choose({plan});
    frame.ActionNamed("FileOpen1")->trigger();
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->Caption(), "plan.Kst");
    document->SC.AddLine(1, 1, 10, 10, 400, 280, 0, 1, 1); // a colour JW_CAD holds as it is
    TRealFileDialogs real;

    struct TCase {
        const char* Name;
        const char* Type; // empty: the type proposed (that of the drawing's extension)
        const char* Typed;
        bool TypedFirst;
        const char* Shown; // the name box before Save
        const char* Saved; // the file written and the drawing's new name
        const char* DefaultExt;
    } const cases[] = {
        {"JW_CAD chosen", "JW_CADファイル形式(*.jwc)", "", false, "plan.jwc", "plan.jwc", "jwc"},
        {"DXF chosen", "DXFファイル形式(*.dxf)", "", false, "plan.dxf", "plan.dxf", "dxf"},
        {"native chosen", "Ksファイル形式(*.Kst)", "", false, "plan.Kst", "plan.Kst", "Kst"},
        {"all files keep the name", "すべてのファイル(*.*)", "", false, "plan.Kst", "plan.Kst",
         "Kst"},
        {"a name typed after JW_CAD", "JW_CADファイル形式(*.jwc)", "sketch", false, "sketch",
         "sketch.jwc", "jwc"},
        {"a name typed before DXF", "DXFファイル形式(*.dxf)", "site", true, "site.dxf", "site.dxf",
         "dxf"},
        {"a name typed under the type proposed", "", "copy", false, "copy", "copy.Kst", "Kst"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each save starts from the native drawing; the file is written anew.
        document->SetDocumentPath(plan);
        QFile::remove(folder.filePath(c.Saved));
        document->SC.Modified = true;
        TSaveDialogUser user;
        user.Type = QString::fromUtf8(c.Type);
        user.Name = QString::fromUtf8(c.Typed);
        user.NameFirst = c.TypedFirst;
        TScriptedQuestions asked;
        frame.ActionNamed("FileSaveAsAction")->trigger();
        ASSERT_EQ(user.Answered, 1);
        EXPECT_EQ(user.Types, QStringList({"すべてのファイル(*.*)", "Ksファイル形式(*.Kst)",
                                           "JW_CADファイル形式(*.jwc)", "DXFファイル形式(*.dxf)"}));
        EXPECT_EQ(user.Shown, QString::fromUtf8(c.Shown));
        EXPECT_TRUE(asked.Shown.empty()) << asked.Shown.front().text.toStdString();
        EXPECT_TRUE(QFile::exists(folder.filePath(c.Saved)));
        EXPECT_EQ(document->Caption(), QString::fromUtf8(c.Saved));
        EXPECT_FALSE(document->SC.Modified);
        EXPECT_EQ(frame.Files.SaveDefaultExt, c.DefaultExt);
        Pump();
    }

    // The picture save opens in the drawing's folder, the current one since it became active.
    struct TPictureCase {
        const char* Name;
        const char* Type;
        const char* Typed;
        bool TypedFirst;
        const char* Shown;
        const char* Saved;
    } const pictures[] = {
        {"JPEG chosen, then a name", "JPEGファイル形式(*.jpg)", "view", false, "view", "view.jpg"},
        {"a bitmap's name, then JPEG", "JPEGファイル形式(*.jpg)", "front.bmp", true, "front.jpg",
         "front.jpg"},
        {"a name under the type proposed", "", "sheet", false, "sheet", "sheet.bmp"},
    };
    for (const TPictureCase& c : pictures) {
        SCOPED_TRACE(c.Name);
        TSaveDialogUser user;
        user.Type = QString::fromUtf8(c.Type);
        user.Name = QString::fromUtf8(c.Typed);
        user.NameFirst = c.TypedFirst;
        TScriptedQuestions asked;
        frame.ActionNamed("BMP1")->trigger();
        ASSERT_EQ(user.Answered, 1);
        EXPECT_EQ(user.Types, QStringList({"BMPファイル形式(*.bmp)", "JPEGファイル形式(*.jpg)"}));
        EXPECT_EQ(user.Shown, QString::fromUtf8(c.Shown));
        EXPECT_TRUE(asked.Shown.empty()) << asked.Shown.front().text.toStdString();
        const TBitmap picture = ReadPictureFile(PathOf(c.Saved));
        EXPECT_EQ(picture.Width(), 1587);
        EXPECT_EQ(picture.Height(), 1123);
        Pump();
    }
}

TEST_F(FileCommandsTest, TheRecentListKeepsItsOrderAcrossStarts) {
    std::vector<std::string> paths;
    for (const char* name : {"a.KST", "b.KST", "c.KST"}) {
        paths.push_back(PathOf(name));
        ASSERT_TRUE(WriteTestDrawing(paths.back(), {}));
    }
    {
        TKsMainForm frame;
        frame.FirstIdle();
        dialogs.Choose(paths);
        frame.ActionNamed("FileOpen1")->trigger();
        EXPECT_EQ(Captions(frame), (std::vector<QString>{"a.KST", "b.KST", "c.KST"}));
        EXPECT_EQ(frame.History->Files(), (std::vector<std::string>{paths[1], paths[0]}));
        ASSERT_EQ(frame.History->Items().size(), 2u);
        EXPECT_EQ(frame.History->Items()[0]->text(), "&1 " + Cp932ToQString(paths[1]));
    }
    // The file in use when the frame closed heads the list of the next start.
    TKsMainForm frame;
    EXPECT_EQ(frame.History->Files(), (std::vector<std::string>{paths[2], paths[1], paths[0]}));
    frame.History->Items()[1]->trigger();
    EXPECT_EQ(Captions(frame), std::vector<QString>{"b.KST"});
    EXPECT_EQ(frame.History->Files(), (std::vector<std::string>{paths[2], paths[1], paths[0]}))
        << "opening from the list leaves its order";
}

} // namespace

TEST_F(FileCommandsTest, TheFileBrowserOpensTheDrawingChosenThere) {
    const std::string path = PathOf("house.KST");
    ASSERT_TRUE(WriteTestDrawing(path, {{10, 20, 110, 20}}));
    std::vector<TFileBrowserRequest> requests;
    TFileBrowserResult answer;
    const TFileBrowserRunner previous =
        SetFileBrowserRunner([&](const TFileBrowserRequest& request) {
            requests.push_back(request);
            return answer;
        });
    // The folder used last; the browser starts there.
    const std::string start = QStringToCp932(folder.path()) + "/start";
    ASSERT_TRUE(QDir(folder.path()).mkdir("start"));
    ASSERT_TRUE(TIniFile(SettingsFilePath()).WriteString("File", "WorkDataIn", start));
    TKsMainForm frame;
    frame.FirstIdle();
    QAction* action = frame.ActionNamed("FileOpenAction");
    ASSERT_TRUE(action->isEnabled());
    EXPECT_EQ(action->text(), QStringLiteral("もうひとつの開く(&F)..."));

    // Cancelled: nothing opens, the folder stays.
    action->trigger();
    ASSERT_EQ(requests.size(), 1u);
    const TFileBrowserRequest& asked = requests[0];
    EXPECT_TRUE(asked.Jwc && asked.Kst && asked.Detail);
    EXPECT_FALSE(asked.Bmp || asked.Jpg || asked.Jwk || asked.Abl);
    EXPECT_EQ(asked.Folder, start);
    EXPECT_EQ(Captions(frame), std::vector<QString>{"NONAME1"});

    answer = {true, PathOf("notes.txt"), QStringToCp932(folder.path()) + "/"};
    action->trigger();
    ASSERT_EQ(questions.Texts(), std::vector<QString>{"開けるファイルではありません"});
    EXPECT_EQ(frame.Files.WorkFolder, start);

    answer = {true, path, QStringToCp932(folder.path()) + "/"};
    action->trigger();
    ASSERT_EQ(Captions(frame), std::vector<QString>{"house.KST"});
    EXPECT_EQ(frame.ActiveDocument()->SC.GetLineCount(), 1);
    EXPECT_EQ(frame.History->CurrentFile(), path);
    EXPECT_EQ(frame.Files.WorkFolder, QStringToCp932(folder.path()));
    ExpectUsable(frame, "after the browser");
    SetFileBrowserRunner(previous);
}
