// The macro files of tests/data/macro (UTF-8 here, run as CP932), each against the log it must
// leave: what its print statements wrote and the report of the error or end that stopped it.
#include "MacroFixture.h"

#include "platform/TextFile.h"

#include <QDir>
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

} // namespace
