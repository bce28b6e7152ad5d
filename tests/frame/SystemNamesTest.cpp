// Drawings whose names hold characters Shift-JIS lacks, on the roads a user takes: dropped on
// the frame, saved over their file, kept in the recent list across starts and opened from it,
// their pictures in folders of such names saved and read again; and names near the system's
// limit of 255 bytes, saved in place and autosaved.
#include "document/AutosaveRescue.h"
#include "document/ChildWin.h"
#include "engine/ScaleCanvas.h"
#include "frame/FileHistory.h"
#include "frame/Main.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "support/DrawingFiles.h"
#include "support/EventPump.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

namespace {

class SystemNamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TIniFile(SettingsFilePath()).EraseSection("Child");
        QFile::remove(ProgramFolderPath() + "/History.ini");
    }

    // A drawing of one line under the name, made under a plain name and renamed by the system,
    // so that no conversion of ours names it.
    QString PutDrawing(const QString& name) {
        const QString file = folder.filePath(name);
        const QString seed = folder.filePath("seed.KST");
        EXPECT_TRUE(WriteTestDrawing(seed.toStdString(), {{10, 20, 110, 20}}));
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        EXPECT_TRUE(QFile::rename(seed, file)) << file.toStdString();
        return file;
    }

    // Every file under the temporary folder that is not one of ours.
    QStringList Strays(const QStringList& expected) const {
        QStringList strays;
        QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            if (!expected.contains(name)) strays << name;
        }
        return strays;
    }

    QTemporaryDir folder;
    TScriptedQuestions questions;
    TScriptedFileDialogs dialogs;
};

// Drops the file on the frame as a file manager does: its URL in the drop's data.
void Drop(TKsMainForm& frame, const QUrl& url) {
    QMimeData data;
    data.setUrls({url});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    ASSERT_TRUE(enter.isAccepted()) << "the frame takes files";
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

void Drop(TKsMainForm& frame, const QString& file) {
    Drop(frame, QUrl::fromLocalFile(file));
}

int LinesIn(const QString& file) {
    std::vector<TTestLine> lines;
    return ReadTestDrawing(PathFromQString(file), lines) ? int(lines.size()) : -1;
}

const QString kNames[] = {
    QStringLiteral("café.KST"),          QStringLiteral("한글.KST"),
    QStringLiteral("Entwürfe/plan.KST"), QStringLiteral("plain.KST"),
    QStringLiteral("図面.KST"),          QString(QChar(0xE001)) + QStringLiteral("印.KST"),
};

TEST_F(SystemNamesTest, ADrawingOpensSavesAndReopensUnderItsOwnName) {
    for (const QString& name : kNames) {
        SCOPED_TRACE(name.toStdString());
        const QString file = PutDrawing(name);
        const QString shown = QFileInfo(file).fileName();
        {
            TKsMainForm frame;
            frame.FirstIdle();
            Drop(frame, file);
            TMDIChild* document = frame.ActiveDocument();
            ASSERT_NE(document, nullptr);
            EXPECT_EQ(document->Caption(), shown);
            EXPECT_EQ(document->windowTitle(), shown);
            ASSERT_EQ(document->SC.GetLineCount(), 1) << "the file's own line";

            // 上書き保存 writes that same file, after asking about it by its name.
            ASSERT_EQ(document->SC.AddLine(0, 1, 5, 5, 50, 60, 0, 1, 0), 0);
            questions.Answers = {mrYes};
            frame.ActionNamed("FileSaveAction")->trigger();
            ASSERT_EQ(questions.Shown.size(), 1u);
            EXPECT_EQ(questions.Shown[0].text,
                      "同名ファイル\n" + file + "が存在します。\n上書きしてよいですか？");
            questions.Shown.clear();
            EXPECT_FALSE(document->SC.Modified);
            EXPECT_EQ(LinesIn(file), 2);
            EXPECT_EQ(Strays({file}), QStringList{}) << "no file of another name";
        }
        // The recent list keeps the name across starts and opens that file.
        TKsMainForm frame;
        frame.FirstIdle();
        ASSERT_FALSE(frame.History->Files().empty());
        EXPECT_EQ(PathToQString(frame.History->Files().front()), file);
        EXPECT_EQ(frame.History->Items().front()->text(), "&1 " + QString(file).replace('&', "&&"));
        frame.History->Items().front()->trigger();
        TMDIChild* document = frame.ActiveDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->Caption(), shown);
        EXPECT_EQ(document->SC.GetLineCount(), 2);
        frame.ActionNamed("FileAllClose1")->trigger();
        ASSERT_TRUE(QFile::remove(file));
    }
}

// A picture in a folder of such a name, placed in such a drawing: saved with the copy into the
// drawing's picture folder, the drawing read again finds its picture.
TEST_F(SystemNamesTest, APictureInAFolderOfSuchANameIsFoundAgain) {
    const QString picture = folder.filePath(QStringLiteral("Bilder-ä/Größe.bmp"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(picture).absolutePath()));
    ASSERT_TRUE(TwoColourBitmap(8, 4, 0x0000FF, 0xFF0000).Image().save(picture, "BMP"));
    const QString file = PutDrawing(QStringLiteral("Entwürfe/café.KST"));
    std::string placed;
    {
        TKsMainForm frame;
        frame.FirstIdle();
        Drop(frame, file);
        TMDIChild* document = frame.ActiveDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_GE(document->SC.AddImage(PathFromQString(picture), 0, 0, 0, 80, 40, 0, true, true),
                  0);
        ASSERT_TRUE(FileExists(document->SC.Images[0]->FileName));
        questions.Answers = {mrYes, mrYes}; // overwrite, copy the pictures
        frame.ActionNamed("FileSaveAction")->trigger();
        ASSERT_EQ(questions.Shown.size(), 2u);
        EXPECT_FALSE(document->SC.Modified);
        frame.ActionNamed("FileAllClose1")->trigger();
    }
    TKsMainForm frame;
    frame.FirstIdle();
    Drop(frame, file);
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->SC.GetImageCount(), 1);
    const std::string name = document->SC.Images[0]->FileName;
    EXPECT_TRUE(FileExists(name)) << "the picture the drawing names is there";
    EXPECT_EQ(QFileInfo(PathToQString(ResolveFilePath(name))).fileName(),
              QStringLiteral("Größe.bmp"));
    QDirIterator it(folder.path(), QDir::AllEntries | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_FALSE(it.next().contains(u'?')) << "no file or folder of a changed name";
}

// Names of 250 and 255 bytes, and of 255 bytes in two-byte characters: the save in place and the
// autosave both write, the temporary file beside them having a short name of its own, and the
// autosave a name the system takes.
TEST_F(SystemNamesTest, ADrawingOfANameNearTheLimitIsSavedInPlaceAndAutosaved) {
    const QString names[] = {QString(246, u'n') + ".KST", QString(251, u'n') + ".KST",
                             QString(125, u'\u00E9') + "n.KST"};
    std::set<std::string> autosaves;
    for (const QString& name : names) {
        SCOPED_TRACE(name.size());
        const QString file = PutDrawing(name);
        TKsMainForm frame;
        frame.FirstIdle();
        Drop(frame, file);
        TMDIChild* document = frame.ActiveDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->SC.AddLine(0, 1, 5, 5, 50, 60, 0, 1, 0), 0);

        document->Timer1Timer();
        EXPECT_EQ(frame.StatusText(0), "自動保存しました");
        std::vector<TTestLine> lines;
        EXPECT_TRUE(ReadTestDrawing(document->AutoSavePath(), lines));
        EXPECT_EQ(lines.size(), 2u);
        const std::string autosave = document->AutoSavePath();
        autosaves.insert(autosave);

        questions.Answers = {mrYes};
        frame.ActionNamed("FileSaveAction")->trigger();
        ASSERT_EQ(questions.Shown.size(), 1u) << "the overwrite question, no failure";
        questions.Shown.clear();
        EXPECT_FALSE(document->SC.Modified);
        EXPECT_EQ(LinesIn(file), 2);
        EXPECT_EQ(Strays({file}), QStringList{});
        frame.ActionNamed("FileAllClose1")->trigger();
        EXPECT_FALSE(FileExists(autosave)) << "a normal close takes the autosave away";
        ASSERT_TRUE(QFile::remove(file));
    }
    EXPECT_EQ(autosaves.size(), std::size(names)) << "each drawing its own autosave";
}

// The autosave of a drawing of a 255-byte name, left by a killed run beside an earlier rescued
// copy of it: the next start moves it aside as well, under a numbered name the system takes.
TEST_F(SystemNamesTest, AKilledRunsAutosaveOfALongNameIsRescuedBesideAnEarlierCopy) {
    const std::string program = ProgramFolder();
    const std::string autosave = AutosaveFileName(PathFromQString(QString(251, u'n') + ".KST"));
    const std::string rescued = RescueFolderOf(program);
    const std::string earlier = autosave.substr(0, autosave.size() - 4) + ".KST";
    ASSERT_TRUE(WriteTestDrawing(program + autosave, {{1, 2, 3, 4}, {5, 6, 7, 8}}));
    ASSERT_TRUE(MakeFolders(rescued));
    ASSERT_TRUE(WriteTestDrawing(rescued + earlier, {{9, 9, 9, 9}}));

    TKsMainForm frame;
    frame.FirstIdle();
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_EQ(questions.Shown[0].kind, TMessageKind::Information) << "moved, not left";
    EXPECT_FALSE(FileExists(program + autosave));
    // Only this drawing's copies: other tests of the process may have rescued autosaves of their
    // own into the program's folder.
    const QString ours = PathToQString(earlier.substr(0, earlier.rfind('~'))) + "~*";
    QStringList names = QDir(PathToQString(rescued)).entryList({ours}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 2) << names.join(", ").toStdString();
    names.removeAll(PathToQString(earlier));
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names[0].endsWith("(2).KST")) << names[0].toStdString();
    EXPECT_LE(QFile::encodeName(names[0]).size(), 255);
    EXPECT_EQ(LinesIn(PathToQString(rescued) + names[0]), 2);
    EXPECT_EQ(LinesIn(PathToQString(rescued + earlier)), 1);
}

// A drawing of a long Shift-JIS name (bytes that are no UTF-8) autosaves under a name that begins
// with its own bytes, cut after a whole character before the "~" and hash.
TEST_F(SystemNamesTest, ALongShiftJisNameAutosavesUnderAStartOfItsOwnBytes) {
    std::string stem = "a";
    for (int i = 0; i < 62; ++i)
        stem += "\x8C\x76\x89\xE6"; // 計画
    const std::string base = QFile::encodeName(folder.path()).toStdString() + "/";
    const std::string drawing = base + stem + ".KST";
    ASSERT_TRUE(WriteTestDrawing(base + "seed.KST", {{10, 20, 110, 20}}));
    std::filesystem::rename(base + "seed.KST", drawing);
    {
        TKsMainForm frame;
        frame.CommandLine = {PathFromSystemBytes(drawing)};
        frame.FirstIdle();
        TMDIChild* document = frame.ActiveDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->SC.AddLine(0, 1, 5, 5, 50, 60, 0, 1, 0), 0);
        document->Timer1Timer();
        std::vector<TTestLine> lines;
        EXPECT_TRUE(ReadTestDrawing(document->AutoSavePath(), lines));
        EXPECT_EQ(lines.size(), 2u) << "autosaved";
        const std::string name(FileNameOf(SystemPathBytes(document->AutoSavePath())));
        EXPECT_LE(name.size(), kMaxFileNameBytes);
        const size_t hash = name.rfind('~');
        ASSERT_NE(hash, std::string::npos) << name;
        EXPECT_TRUE(("Auto" + stem).starts_with(name.substr(0, hash))) << "its own bytes";
        const QString shown = PathToQString(FileNameOf(document->AutoSavePath()));
        const QString whole = QStringLiteral("Autoa") + QStringLiteral("計画").repeated(62);
        EXPECT_TRUE(whole.startsWith(shown.left(shown.lastIndexOf(u'~'))))
            << "whole characters: " << shown.toStdString();
        questions.DefaultAnswer = mrNo;
        frame.ActionNamed("FileAllClose1")->trigger();
    }
    std::filesystem::remove(drawing); // which QTemporaryDir cannot reach
}

// Names that archives of other systems leave, by their bytes: a backslash that system took for a
// separator, and a Shift-JIS name. Beside each lies the file that a name changed on the way would
// reach: the drawing in the folder "dwg", and the name Qt makes of bytes that are no UTF-8.
struct TArchiveName {
    const char* what;
    std::string name;  // the bytes of the drawing's name
    std::string other; // the bytes of the name beside it that a changed name would reach
    QString shown;     // the drawing's caption
};

const TArchiveName kArchiveNames[] = {
    {"backslash", "dwg\\plan.KST", "dwg/plan.KST", QStringLiteral("dwg\\plan.KST")},
    {"Shift-JIS bytes", "\x8C\x76\x89\xE6.KST", "\xEF\xBF\xBDv\xEF\xBF\xBD\xEF\xBF\xBD.KST",
     QStringLiteral("計画.KST")},
    {"in a Shift-JIS folder", "\x90\x7D\x96\xCA/plan.KST", "\xEF\xBF\xBD}\xEF\xBF\xBD/plan.KST",
     QStringLiteral("plan.KST")},
};

std::string FileBytes(const std::string& systemName) {
    std::ifstream in(systemName, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("(missing)");
}

// Every file under the folder, by the bytes of its name.
std::set<std::string> FilesUnder(const std::string& folder) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.insert(entry.path().native());
    return files;
}

// A drawing under such a name opens on every road under its own name with its own line, is
// autosaved, and 上書き保存 writes that file, after the question that names it, and no other.
TEST_F(SystemNamesTest, ADrawingOfAnArchivesNameOpensAndSavesOverItself) {
    struct TRoad {
        const char* what;
        std::function<void(TKsMainForm&, const std::string& systemName)> open;
    };
    const TRoad roads[] = {
        {"command line",
         [](TKsMainForm& frame, const std::string& systemName) {
             frame.CommandLine = {PathFromSystemBytes(systemName)};
             frame.FirstIdle();
         }},
        {"later start",
         [](TKsMainForm& frame, const std::string& systemName) {
             frame.FirstIdle();
             frame.ReceivePath(PathFromSystemBytes(systemName));
             PumpUntil([&frame] {
                 return frame.ActiveDocument() && frame.ActiveDocument()->Caption() != "NONAME1";
             });
         }},
        {"dropped",
         [](TKsMainForm& frame, const std::string& systemName) {
             frame.FirstIdle();
             // A file manager's URL: the bytes that are no UTF-8 percent-encoded.
             Drop(frame,
                  QUrl::fromEncoded("file://" +
                                    QByteArray::fromStdString(systemName).toPercentEncoding("/")));
         }},
        {"recent list",
         [](TKsMainForm& frame, const std::string& systemName) {
             frame.FirstIdle();
             frame.History->SetCurrentFile(PathFromSystemBytes(systemName));
             frame.History->SetCurrentFile({});
             frame.History->Items().front()->trigger();
         }},
    };
    for (const TArchiveName& n : kArchiveNames) {
        for (const TRoad& road : roads) {
            SCOPED_TRACE(std::string(n.what) + ", " + road.what);
            QTemporaryDir archive;
            const std::string base = archive.path().toStdString() + "/";
            const std::string drawing = base + n.name, other = base + n.other;
            std::filesystem::create_directories(std::filesystem::path(drawing).parent_path());
            std::filesystem::create_directories(std::filesystem::path(other).parent_path());
            ASSERT_TRUE(WriteTestDrawing(base + "seed.KST", {{10, 20, 110, 20}}));
            std::filesystem::rename(base + "seed.KST", drawing);
            ASSERT_TRUE(WriteTestDrawing(base + "seed.KST", {{1, 1, 2, 2}, {3, 3, 4, 4}}));
            std::filesystem::rename(base + "seed.KST", other);
            const std::string otherBytes = FileBytes(other);

            TKsMainForm frame;
            road.open(frame, drawing);
            TMDIChild* document = frame.ActiveDocument();
            ASSERT_NE(document, nullptr);
            EXPECT_EQ(document->Caption(), n.shown);
            ASSERT_EQ(document->SC.GetLineCount(), 1) << "the file's own line";
            EXPECT_EQ(SystemPathBytes(document->Hint), drawing);

            ASSERT_EQ(document->SC.AddLine(0, 1, 5, 5, 50, 60, 0, 1, 0), 0);
            document->Timer1Timer();
            std::vector<TTestLine> autosaved;
            EXPECT_TRUE(ReadTestDrawing(document->AutoSavePath(), autosaved));
            EXPECT_EQ(autosaved.size(), 2u) << "autosaved";
            questions.Answers = {mrYes};
            frame.ActionNamed("FileSaveAction")->trigger();
            ASSERT_EQ(questions.Shown.size(), 1u) << "the overwrite question";
            EXPECT_TRUE(questions.Shown[0].text.contains(PathToQString(document->Hint)));
            questions.Shown.clear();
            EXPECT_FALSE(document->SC.Modified);
            std::vector<TTestLine> lines;
            ASSERT_TRUE(ReadTestDrawing(PathFromSystemBytes(drawing), lines));
            EXPECT_EQ(lines.size(), 2u) << "saved over its own file";
            EXPECT_EQ(FileBytes(other), otherBytes) << "the file beside it untouched";
            EXPECT_EQ(FilesUnder(archive.path().toStdString()),
                      (std::set<std::string>{drawing, other}))
                << "no file of another name";
            frame.ActionNamed("FileAllClose1")->trigger();
            // Names Qt cannot reach, which QTemporaryDir could not remove.
            for (const auto& entry : std::filesystem::directory_iterator(base))
                std::filesystem::remove_all(entry.path());
        }
    }
}

} // namespace
