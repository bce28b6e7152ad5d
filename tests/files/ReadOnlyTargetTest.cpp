// Every writer of a drawing or figure file, over a file its user made read-only: the save is
// refused with one message naming the file and the system's reason, and the file keeps its bytes
// and its mode. Over no file at all, a failed save does not speak of an original.
#include "JwFixtures.h"
#include "files/Dxfout.h"
#include "files/Jwcfile.h"
#include "files/Scalecanvasio.h"
#include "files/Shapesfile.h"
#include "platform/FileSystem.h"
#include "support/FileModes.h"
#include "support/ScriptedQuestions.h"

#include <QFile>
#include <cerrno>
#include <functional>
#include <sys/stat.h>

namespace {

struct TWriterCase {
    const char* Name;
    const char* File;
    std::function<bool(TScaleCanvas&, const std::string&)> Write; // true when written
};

const TWriterCase kWriters[] = {
    {"native", "plan.KST",
     [](TScaleCanvas& sc, const std::string& path) {
         return TScaleCanvasIO(sc).WriteDrawing(path) == 0;
     }},
    {"JW_CAD drawing", "plan.jwc",
     [](TScaleCanvas& sc, const std::string& path) { return WriteJwDrawing(sc, path).Ok(); }},
    {"JW_CAD figure", "part.jwk",
     [](TScaleCanvas& sc, const std::string& path) {
         return WriteJwFigure(sc, path, 0, 0, 1, 1).Ok();
     }},
    {"DXF", "plan.dxf",
     [](TScaleCanvas& sc, const std::string& path) { return TDXFout(sc).WriteDxf(path) == 0; }},
    {"shapes", "shapes.Kst",
     [](TScaleCanvas& sc, const std::string& path) {
         return WriteShapes(sc, path, {0, 0, 1, 1, 1}) == 0;
     }},
};

void FillDrawing(TScaleCanvas& sc) {
    sc.NewDocument();
    sc.AddLine(1, 1, 0, 0, 30, 40, 0, 1, 0);
    sc.AddLineToBuffer(3, 2, 1, 2, 3, 4, 5, 1, 1); // a figure writes the work buffer
}

TEST(ReadOnlyTarget, EveryWriterRefusesAReadOnlyFileAndKeepsIt) {
    const QString reason = Cp932ToQString(ErrorText(EACCES));
    for (const TWriterCase& c : kWriters) {
        TScriptedQuestions questions;
        TJwFolder folder;
        TScaleCanvas sc;
        FillDrawing(sc);
        const std::string path = folder.Path(c.File);
        PutFileBytes(path, "finished drawing");
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        EXPECT_FALSE(c.Write(sc, path)) << c.Name;
        ASSERT_EQ(questions.Shown.size(), 1u) << c.Name << ": one message";
        const QString told = questions.Shown[0].text;
        EXPECT_TRUE(told.contains(Cp932ToQString(path))) << c.Name << ": " << told.toStdString();
        EXPECT_TRUE(told.contains(reason)) << c.Name << ": " << told.toStdString();
        EXPECT_TRUE(told.contains("元のファイルは変更されていません。")) << c.Name;
        EXPECT_EQ(FileModeOf(path), 0444) << c.Name;
        EXPECT_EQ(FileBytes(path), "finished drawing") << c.Name;
    }
}

TEST(ReadOnlyTarget, AFailedSaveWhereNoFileWasSpeaksOfNoOriginal) {
    for (const TWriterCase& c : kWriters) {
        TScriptedQuestions questions;
        TJwFolder folder;
        TScaleCanvas sc;
        FillDrawing(sc);
        const std::string path = folder.Path("missing/") + c.File;
        EXPECT_FALSE(c.Write(sc, path)) << c.Name;
        ASSERT_EQ(questions.Shown.size(), 1u) << c.Name;
        const QString told = questions.Shown[0].text;
        EXPECT_TRUE(told.contains(Cp932ToQString(path))) << c.Name;
        EXPECT_TRUE(told.contains(Cp932ToQString(ErrorText(ENOENT))))
            << c.Name << ": " << told.toStdString();
        EXPECT_FALSE(told.contains("元のファイル")) << c.Name << ": " << told.toStdString();
    }
}

} // namespace
