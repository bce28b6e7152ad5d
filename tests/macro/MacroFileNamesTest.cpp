// The file names a macro file spells reach their files, as every other file name of the program
// does: a Shift-JIS macro's names, and a UTF-8 macro's names with characters CP932 lacks. Each
// command that takes a file name runs from a macro file on real files in a temporary folder.
#include "MacroFixture.h"

#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "files/Jwcfile.h"
#include "platform/PathForm.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "support/EventPump.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

// How the macro file is stored: as the user's editor saved it.
enum class TMacroEncoding { ShiftJis, Utf8 };

struct TNameCase {
    TMacroEncoding encoding;
    const char* name; // UTF-8, the stem of every file of the case
};
const TNameCase kNames[] = {
    {TMacroEncoding::ShiftJis, "実行"},
    {TMacroEncoding::ShiftJis, "計画"},
    {TMacroEncoding::Utf8, "café"},
    {TMacroEncoding::Utf8, "한글"},
};

// A temporary folder holding the files a macro names, and the macro file that names them.
struct TMacroFolder {
    QTemporaryDir dir;
    QString Path(const QString& fileName) const { return dir.filePath(fileName); }
    // The macro's text (UTF-8 here) written as a macro file of that encoding; its model path.
    std::string WriteMacro(const std::string& utf8Program, TMacroEncoding encoding) const {
        const QString path = Path(QStringLiteral("macro.txt"));
        const std::string bytes =
            encoding == TMacroEncoding::Utf8 ? utf8Program : Utf8ToCp932(utf8Program);
        EXPECT_TRUE(SaveFileBytes(PathFromQString(path), bytes));
        return PathFromQString(path);
    }
};

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}
// The current layer's name.
std::string LayerName(TScaleCanvas& sc) {
    const auto& slot = sc.Layers().LayerNames[size_t(sc.Layers().CurrentLayer)];
    return std::string(slot.data(), strnlen(slot.data(), slot.size()));
}

struct TMacroFileFixture : TMacroFixture {
    // Runs the macro file; its log as UTF-8, as the run left it in "macroerr.txt".
    std::string RunFile(const std::string& path) {
        EXPECT_EQ(macro.RunMacroFile(path), 0);
        std::string log;
        EXPECT_TRUE(LoadFileBytes(ProgramFolder() + kMacroLogName, log));
        return Cp932ToUtf8(log);
    }
};

// One command taking a file name: the file it needs, the statement naming it, what it does.
struct TCommandCase {
    const char* command;
    const char* ending;
    std::function<void(const QString& path)> makeFile;
    std::function<std::string(const std::string& utf8Path)> statement;
    std::function<void(TMacroFileFixture& f, const QString& path)> check;
};

constexpr char kMarkerEnding[] = ".ran";

const TCommandCase kCommands[] = {
    {"execute", ".sh",
     [](const QString& path) {
         // The script leaves a marker beside itself.
         QFile script(path);
         ASSERT_TRUE(script.open(QIODevice::WriteOnly));
         script.write(QByteArray("#!/bin/sh\n: > \"$0") + kMarkerEnding + "\"\n");
         script.close();
         ASSERT_TRUE(script.setPermissions(script.permissions() | QFile::ExeOwner));
     },
     [](const std::string& p) { return "execute(\"" + p + "\")"; },
     [](TMacroFileFixture&, const QString& path) {
         EXPECT_TRUE(PumpUntil([&] { return QFile::exists(path + QLatin1String(kMarkerEnding)); }));
     }},
    {"add_image", ".bmp",
     [](const QString& path) {
         QImage picture(8, 8, QImage::Format_RGB32);
         picture.fill(Qt::red);
         ASSERT_TRUE(picture.save(path, "BMP"));
     },
     [](const std::string& p) { return "add_image(10, 10, 50, 50, \"" + p + "\", 0)"; },
     [](TMacroFileFixture& f, const QString& path) {
         ASSERT_EQ(f.sc.GetImageCount(), 1);
         const std::string name = f.sc.GetImage(1)->FileName;
         EXPECT_EQ(name, PathFromQString(path));
         EXPECT_TRUE(FileExists(f.sc.PictureFilePath(name)));
     }},
    {"add_text_from_file", ".txt",
     [](const QString& path) {
         ASSERT_TRUE(SaveFileBytes(PathFromQString(path), Utf8ToCp932("壁\r\n")));
     },
     [](const std::string& p) { return "add_text_from_file(10, 100, 10, \"" + p + "\")"; },
     [](TMacroFileFixture& f, const QString&) {
         ASSERT_EQ(f.sc.GetTextCount(), 1);
         EXPECT_EQ(f.sc.GetText(1)->TEXT, Utf8ToCp932("壁"));
     }},
    {"load_layar_name_all", ".jwc",
     [](const QString& path) {
         TA3Canvas source;
         const std::string north = "north";
         std::copy(north.begin(), north.end(), source.sc.Layers().LayerNames[0].begin());
         source.sc.AddLineAndDraw(1, 1, 0, 0, 10, 10, 0, 1, 1); // a drawing holds a shape
         const TJwResult written = WriteJwDrawing(source.sc, PathFromQString(path));
         ASSERT_EQ(written.Code, 0) << written.Message.toStdString();
     },
     [](const std::string& p) { return "load_layar_name_all(\"" + p + "\")"; },
     [](TMacroFileFixture& f, const QString&) { EXPECT_EQ(LayerName(f.sc), "north"); }},
};

TEST(MacroFileNames, EveryCommandReachesTheFileItsMacroNames) {
    for (const TNameCase& n : kNames) {
        for (const TCommandCase& c : kCommands) {
            const QString name = QString::fromUtf8(n.name) + QString::fromUtf8(c.ending);
            SCOPED_TRACE(std::string(c.command) + " " + Utf8(name));
            TMacroFolder folder;
            const QString path = folder.Path(name);
            c.makeFile(path);
            TMacroFileFixture f;
            const std::string log =
                f.RunFile(folder.WriteMacro(c.statement(Utf8(path)), n.encoding));
            EXPECT_EQ(TMacroFixture::ErrorOf(log), "");
            c.check(f, path);
        }
    }
}

// A text that is no file name keeps what CP932 makes of it: a character it lacks is '?'.
TEST(MacroFileNames, TextsForTheDrawingKeepNoEscapes) {
    for (const TNameCase& n : kNames) {
        SCOPED_TRACE(n.name);
        TMacroFolder folder;
        TMacroFileFixture f;
        const std::string text = n.name;
        f.RunFile(folder.WriteMacro(
            "add_text(10, 10, \"" + text + "\")\nset_layar_name(\"" + text + "\")", n.encoding));
        ASSERT_EQ(f.sc.GetTextCount(), 1);
        EXPECT_EQ(f.sc.GetText(1)->TEXT, Utf8ToCp932(text));
        EXPECT_EQ(LayerName(f.sc), Utf8ToCp932(text));
    }
}

} // namespace
