// The macro editor, run modally offscreen with scripted file dialogs and questions: what show
// loads, what each close leaves in "MacroCom.txt", a failed save, Open and Save, Enter, and a
// character CP932 cannot hold.
#include "dialogs/MacroDlg.h"

#include "platform/Cp932.h"
#include "platform/ReplacingFile.h"
#include "platform/TextFile.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// Runs the macro editor through its modal loop and compares three things afterwards: the memo's
// text, the bytes in the scratch file, and the questions and file dialogs that were raised.
// Answers are queued before the editor runs and used up in the order its actions ask for them. The
// scratch file is shared state: it is read when the editor shows and written when it closes with
// the box checked, so tests prepare it before the run and read it after. FileText gives
// "(missing)" for a file that cannot be loaded, which keeps that apart from an empty one.
std::string FileText(const std::string& path) {
    std::string bytes;
    return LoadFileBytes(path, bytes) ? bytes : std::string("(missing)");
}

class MacroDlgTest : public ::testing::Test {
  protected:
    // A scratch file left by an earlier run would be loaded into the memo on show, so it is
    // removed before as well as after each test.
    void SetUp() override { QFile::remove(QString::fromStdString(MacroScratchPath())); }
    void TearDown() override { QFile::remove(QString::fromStdString(MacroScratchPath())); }

    // Shows the editor modally and runs the action once its modal loop runs; a dialog the
    // action leaves open is cancelled (with the box cleared, so nothing more is written).
    int RunEditor(const std::function<void(TMacroDlg&)>& action) {
        // The timer is queued before ShowModal blocks and fires inside its loop. The result
        // returned is that of whichever close came first, the action's or the fallback cancel.
        QTimer::singleShot(0, &dialog, [this, action] {
            action(dialog);
            if (dialog.isVisible()) {
                dialog.CheckBox1->setChecked(false);
                dialog.CancelBtn->click();
            }
        });
        return dialog.ShowModal();
    }

    // The scripted questions and file dialogs are declared before the dialog, so they are in place
    // before it is built and are destroyed after it.
    TScriptedQuestions questions;
    TScriptedFileDialogs files;
    TMacroDlg dialog{nullptr};
};

TEST_F(MacroDlgTest, ShowLoadsMacroComOnlyWhenItExists) {
    for (bool exists : {false, true}) {
        TMacroDlg editor(nullptr);
        if (exists) {
            ASSERT_TRUE(SaveFileBytes(MacroScratchPath(), "a=1\r\nadd_line(0,0,1,1)\r\n"));
        }
        QTimer::singleShot(0, &editor, [&] {
            EXPECT_TRUE(editor.CheckBox1->isChecked());
            // The file's CRLF breaks become single line feeds in the memo, and the break that ends
            // the last line adds no empty line.
            EXPECT_EQ(editor.Memo1->toPlainText(),
                      exists ? QString("a=1\nadd_line(0,0,1,1)") : QString());
            if (exists) {
                QDir().mkpath(KS_ARTIFACTS_DIR);
                EXPECT_TRUE(editor.grab().save(QString(KS_ARTIFACTS_DIR) + "/MacroDlg.png"));
            }
            // Unchecked before cancelling, so that this close does not write the scratch file.
            editor.CheckBox1->setChecked(false);
            editor.CancelBtn->click();
        });
        EXPECT_EQ(editor.ShowModal(), mrCancel) << exists;
        EXPECT_EQ(editor.windowTitle(), "コマンド入力");
        EXPECT_EQ(editor.size(), QSize(652, 367));
        EXPECT_TRUE(editor.OKBtn->isDefault());
    }
}

TEST_F(MacroDlgTest, EveryCloseSavesTheMemoOnlyWhileTheBoxIsChecked) {
    // One way of closing the editor and the modal result it must give. The window's close box
    // counts as a cancel.
    struct TCase {
        const char* close;
        std::function<void(TMacroDlg&)> end;
        int result;
    };
    const TCase closes[] = {
        {"run", [](TMacroDlg& d) { d.OKBtn->click(); }, mrOk},
        {"cancel", [](TMacroDlg& d) { d.CancelBtn->click(); }, mrCancel},
        {"close box", [](TMacroDlg& d) { d.close(); }, mrCancel},
    };
    for (const TCase& c : closes)
        for (bool checked : {true, false}) {
            // Known old content is put back for each of the six combinations, so a file left alone
            // can be told from one written by the previous pass.
            ASSERT_TRUE(SaveFileBytes(MacroScratchPath(), "old=1\r\n"));
            TMacroDlg editor(nullptr);
            QTimer::singleShot(0, &editor, [&] {
                editor.Memo1->setPlainText("new=2\nnew=3");
                editor.CheckBox1->setChecked(checked);
                c.end(editor);
            });
            EXPECT_EQ(editor.ShowModal(), c.result) << c.close;
            // Saving ends every line with CRLF, the last one too: the memo's "new=2\nnew=3"
            // becomes "new=2\r\nnew=3\r\n".
            EXPECT_EQ(FileText(MacroScratchPath()), checked ? "new=2\r\nnew=3\r\n" : "old=1\r\n")
                << c.close << " checked " << checked;
            EXPECT_EQ(editor.ScratchSaved(), checked) << c.close;
            // The text can be had after any of the closes, whether or not the box let it be saved.
            EXPECT_EQ(editor.MacroText(), "new=2\r\nnew=3\r\n");
        }
    EXPECT_TRUE(questions.Shown.empty());
}

TEST_F(MacroDlgTest, FailedSaveIsReportedAndTheEditorStillCloses) {
    ASSERT_TRUE(SaveFileBytes(MacroScratchPath(), "old=1\r\n"));
    // The replacement is refused as in a read-only folder (also for a user that may write
    // anywhere).
    TReplaceFileCalls refused;
    // Stands in for the rename call and fails the same way, with -1 and errno set, so the new
    // content never takes the old file's place.
    refused.Rename = [](const char*, const char*) {
        errno = EACCES;
        return -1;
    };
    SetReplaceFileCalls(refused);
    const int result = RunEditor([](TMacroDlg& d) {
        d.Memo1->setPlainText("new=2");
        d.OKBtn->click();
    });
    // The replacement calls outlast the dialog, so they are reset before the first assertion; a
    // failing ASSERT returns at once and would leave the refusal on for later tests.
    SetReplaceFileCalls({});
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(questions.Texts(), std::vector<QString>{"保存できませんでした"});
    // The run still gets the new macro text although the scratch file keeps the old one;
    // ScratchSaved is what tells the two apart.
    EXPECT_FALSE(dialog.ScratchSaved());
    EXPECT_EQ(dialog.MacroText(), "new=2\r\n");
    EXPECT_EQ(FileText(MacroScratchPath()), "old=1\r\n");
}

TEST_F(MacroDlgTest, OpenReplacesTheMemoSaveWritesItAndFailuresNameTheFile) {
    QTemporaryDir folder;
    const std::string source = QStringToCp932(folder.filePath("src.txt"));
    const std::string copy = QStringToCp932(folder.filePath("copy.txt"));
    const std::string missing = QStringToCp932(folder.filePath("none.txt"));
    ASSERT_TRUE(SaveFileBytes(source, Cp932Literal("x=1\r\n' 円\r\n")));
    // Four choices for the four triggers below, in the same order: open the missing file, open the
    // source, save the copy, save into a folder that does not exist. The copy does not exist yet,
    // so no overwrite question joins the two failure messages.
    files.Choose({missing});
    files.Choose({source});
    files.Choose({copy});
    files.Choose({QStringToCp932(folder.filePath("no/such/dir.txt"))});
    RunEditor([&](TMacroDlg& d) {
        d.Memo1->setPlainText("kept");
        d.Open1->trigger(); // the missing file
        // A failed open must leave the memo as it was.
        EXPECT_EQ(d.Memo1->toPlainText(), "kept");
        d.Open1->trigger();
        EXPECT_EQ(d.Memo1->toPlainText(), "x=1\n' 円");
        EXPECT_EQ(FileText(MacroScratchPath()), "(missing)"); // saved only at close
        d.Save1->trigger();
        d.Save1->trigger(); // a folder that does not exist
        EXPECT_EQ(d.Memo1->toPlainText(), "x=1\n' 円");
        d.OKBtn->click();
    });
    EXPECT_EQ(FileText(copy), Cp932Literal("x=1\r\n' 円\r\n"));
    EXPECT_EQ(FileText(MacroScratchPath()), Cp932Literal("x=1\r\n' 円\r\n"));
    // Open and Save both go through the file dialog with the same filter and extension, including
    // the two attempts that fail afterwards.
    ASSERT_EQ(files.Requests.size(), 4u);
    for (const TFileDialogRequest& request : files.Requests) {
        EXPECT_EQ(request.Filter, "コマンドファイル(*.txt)|*.txt");
        EXPECT_EQ(request.DefaultExt, "txt");
    }
    const std::vector<QString> texts = questions.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].contains("none.txt")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains("dir.txt")) << texts[1].toStdString();
}

// Saving over a command file that is there asks first, as every save does: No keeps the file,
// Yes writes the memo over it.
TEST_F(MacroDlgTest, SaveOverAFileAsksFirst) {
    QTemporaryDir folder;
    const std::string file = QStringToCp932(folder.filePath("there.txt"));
    const QString question =
        "同名ファイル\n" + Cp932ToQString(file) + "が存在します。\n上書きしてよいですか？";
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
        ASSERT_TRUE(SaveFileBytes(file, "old=1\r\n"));
        // Both passes share the fixture's questions, so the first pass's entry is cleared to leave
        // exactly one to compare.
        questions.Shown.clear();
        questions.Answers = {answer};
        files.Choose({file});
        RunEditor([](TMacroDlg& d) {
            d.Memo1->setPlainText("new=2");
            d.Save1->trigger();
        });
        // No is a plain refusal: the overwrite question is the only message, with no failure
        // report after it.
        EXPECT_EQ(questions.Texts(), std::vector<QString>{question});
        EXPECT_EQ(FileText(file), answer == mrYes ? "new=2\r\n" : "old=1\r\n");
    }
}

// A command file an editor saved in UTF-8 opens as its text, not as CP932 read from UTF-8.
TEST_F(MacroDlgTest, OpenReadsAFileSavedInUtf8) {
    QTemporaryDir folder;
    const std::string source = QStringToCp932(folder.filePath("utf8.txt"));
    // The literal's UTF-8 bytes are written as they are, with bare line feeds, unlike the CP932
    // files of the other tests.
    ASSERT_TRUE(SaveFileBytes(source, "' 日本語UTF8\nx=1\n"));
    files.Choose({source});
    RunEditor([&](TMacroDlg& d) {
        d.Open1->trigger();
        EXPECT_EQ(d.Memo1->toPlainText(), QString::fromUtf8("' 日本語UTF8\nx=1"));
    });
}

TEST_F(MacroDlgTest, EnterRepeatsEveryBlankAndTabOfTheCaretsLine) {
    struct TCase {
        const char* memo;
        int caret;
        const char* after;
    };
    // The new line receives every blank and tab of the caret's line in order, wherever they stand.
    // In "  a= b" that is 2 + 1 = 3 blanks; in "  ab" with the caret at 3, the two leading blanks
    // go in front of the "b" that moves down.
    const TCase cases[] = {
        {"  a= b", 6, "  a= b\n   "},       // two leading blanks and one inside give three
        {"a=1", 3, "a=1\n"},                // none: a plain break
        {"\t x\t=1", 6, "\t x\t=1\n\t \t"}, // tabs and blanks in their order
        {"  ab", 3, "  a\n  b"},            // the whole line counts, not only before the caret
        {"x\n  y", 1, "x\n\n  y"},          // the caret's own line only
    };
    RunEditor([&](TMacroDlg& d) {
        for (const TCase& c : cases) {
            d.Memo1->setPlainText(QString::fromUtf8(c.memo));
            // textCursor() returns a copy, so the moved cursor has to be set back before the key
            // press.
            QTextCursor cursor = d.Memo1->textCursor();
            cursor.setPosition(c.caret);
            d.Memo1->setTextCursor(cursor);
            QTest::keyClick(d.Memo1, Qt::Key_Return);
            EXPECT_EQ(d.Memo1->toPlainText(), QString::fromUtf8(c.after)) << c.memo;
            EXPECT_TRUE(d.isVisible()) << "Enter in the memo is no run";
        }
    });
}

TEST_F(MacroDlgTest, ACharacterOutsideCp932IsPointedOutNeverWritten) {
    ASSERT_TRUE(SaveFileBytes(MacroScratchPath(), "old=1\r\n"));
    const QString memo = QString::fromUtf8("a=1\n' 円 ㄅ");
    RunEditor([&](TMacroDlg& d) {
        d.Memo1->setPlainText(memo);
        // The text is checked before a file is asked for, which is why no file dialog request is
        // expected at the end.
        d.Save1->trigger();
        d.OKBtn->click();
        EXPECT_TRUE(d.isVisible()) << "the run waits for a text that can be written";
        // The offending character is left selected, so the user sees which one to change.
        EXPECT_EQ(d.Memo1->textCursor().selectedText(), QString::fromUtf8("ㄅ"));
        d.CancelBtn->click(); // box checked: pointed out again, nothing written
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(files.Requests.empty());
    EXPECT_EQ(FileText(MacroScratchPath()), "old=1\r\n");
    const std::vector<QString> texts = questions.Texts();
    ASSERT_EQ(texts.size(), 3u);
    for (const QString& text : texts)
        EXPECT_TRUE(text.contains("2 行目") && text.contains(QString::fromUtf8("ㄅ")))
            << text.toStdString();
    // The result is the index of the first character CP932 cannot hold, or -1 if there is none. A
    // real question mark must pass, though it is a common substitute for unmappable characters; in
    // "a😀" the index is 1, just after the "a".
    EXPECT_EQ(FirstNonCp932(QString::fromUtf8("?円①")), -1);
    EXPECT_EQ(FirstNonCp932(QString::fromUtf8("a😀")), 1);
}

} // namespace
