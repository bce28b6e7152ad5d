// The macro files of tests/data/macro (UTF-8 here, run as CP932), each against the log it must
// leave: what its print statements wrote and the report of the error or end that stopped it.
#include "MacroFixture.h"

#include "files/Scalecanvasio.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(MacroCorpus, EveryFileLeavesItsExpectedLog) {
    const QDir folder(QString(KS_TEST_DATA_DIR) + "/macro");
    const QStringList programs = folder.entryList({"*.txt"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(programs.isEmpty());
    for (const QString& name : programs) {
        const std::string program = folder.filePath(name).toStdString();
        std::string source, expected;
        ASSERT_TRUE(LoadFileBytes(program, source)) << program;
        const std::string logPath = program.substr(0, program.size() - 4) + ".log";
        ASSERT_TRUE(LoadFileBytes(logPath, expected)) << logPath;
        TMacroFixture f;
        EXPECT_EQ(f.Run(source), expected) << program;
    }
}

// The drawing as the native writer puts it, one line a string, so that a difference shows the
// shape it is in.
std::vector<std::string> NativeLines(TScaleCanvas& sc) {
    TScaleCanvasIO writer(sc);
    writer.ShowMessages = false;
    return SplitLines(writer.DrawingBytes());
}

// The drawing macros of tests/data/macro/drawing, each run on an empty drawing (twice when its
// first line says "# runs: 2", with the value file kept between the runs) against the native
// drawing beside it. A drawing that differs is left in the artifacts, to compare or to take.
TEST(MacroCorpus, DrawingMacrosGiveTheirExpectedDrawings) {
    const QDir folder(QString(KS_TEST_DATA_DIR) + "/macro/drawing");
    const QStringList programs = folder.entryList({"*.txt"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(programs.isEmpty());
    QDir().mkpath(KS_ARTIFACTS_DIR);
    for (const QString& name : programs) {
        SCOPED_TRACE(name.toStdString());
        const std::string program = folder.filePath(name).toStdString();
        std::string source;
        ASSERT_TRUE(LoadFileBytes(program, source));
        QFile::remove(ProgramFolderPath() + "/" + kMacroValueFileName);
        TMacroFixture f;
        const int runs = source.starts_with("# runs: 2") ? 2 : 1;
        for (int run = 0; run < runs; ++run)
            EXPECT_EQ(TMacroFixture::ErrorOf(f.Run(source)), "");
        const std::string stem = name.chopped(4).toStdString();
        TScaleCanvas expected(200, 150);
        expected.NewDocument();
        TScaleCanvasIO reader(expected);
        reader.ShowMessages = false;
        const std::vector<std::string> actual = NativeLines(f.sc);
        const bool read =
            reader.ReadDrawing(folder.filePath(name.chopped(4) + ".KST").toStdString()) == 0;
        if (!read || NativeLines(expected) != actual) {
            TScaleCanvasIO writer(f.sc);
            writer.ShowMessages = false;
            writer.WriteDrawing(std::string(KS_ARTIFACTS_DIR) + "/macro-" + stem + ".KST");
        }
        if (!read) {
            ADD_FAILURE() << "no expected drawing " << stem << ".KST";
            continue;
        }
        EXPECT_EQ(NativeLines(expected), actual);
        if (stem == "transforms") {
            f.sc.Redraw(true, false);
            EXPECT_TRUE(
                f.sc.BackBuffer.Image().save(QString(KS_ARTIFACTS_DIR) + "/macro-transforms.png"));
        }
    }
}

} // namespace
