// The save dialog as every save takes its name: a file that is there is written over only when the
// user says so, one that cannot be replaced is refused with its reason before any question, and a
// request whose writer asks for itself is answered as chosen.
#include "platform/FileDialogs.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(FileDialogs, TheSaveDialogAsksBeforeAFileIsWrittenOver) {
    QTemporaryDir folder;
    const std::string there = QStringToCp932(folder.filePath("there.txt"));
    const std::string absent = QStringToCp932(folder.filePath("absent.txt"));
    ASSERT_TRUE(SaveFileBytes(there, "kept"));
    const QString question =
        "同名ファイル\n" + Cp932ToQString(there) + "が存在します。\n上書きしてよいですか？";
    const QString refusal = SaveFailedText(there, ErrorText(EACCES));
    struct TCase {
        const char* Name;
        const std::string& File;
        mode_t Mode;
        bool WriterConfirms;
        std::vector<int> Answers;
        std::vector<QString> Shown;
        bool Accepted;
    } const cases[] = {
        {"a new file: nothing asked", absent, 0644, false, {}, {}, true},
        {"a file there, Yes", there, 0644, false, {mrYes}, {question}, true},
        {"a file there, No", there, 0644, false, {mrNo}, {question}, false},
        {"a read-only file: refused, not asked", there, 0444, false, {}, {refusal}, false},
        {"the writer asks for itself", there, 0444, true, {}, {}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(::chmod(there.c_str(), c.Mode), 0);
        TScriptedQuestions questions;
        questions.Answers.assign(c.Answers.begin(), c.Answers.end());
        TScriptedFileDialogs dialogs;
        dialogs.Choose({c.File});
        TFileDialogRequest request;
        request.WriterConfirms = c.WriterConfirms;
        const TFileDialogResult chosen = FileDialogs().Save(request);
        EXPECT_EQ(chosen.Accepted, c.Accepted);
        EXPECT_EQ(questions.Texts(), c.Shown);
        ::chmod(there.c_str(), 0644);
    }
    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(there, bytes));
    EXPECT_EQ(bytes, "kept") << "the dialog itself writes nothing";
}

} // namespace
