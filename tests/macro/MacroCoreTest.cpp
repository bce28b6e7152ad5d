// The interpreter's core: the tokenizer, the grammar, the statements, labels, the limits of a
// run, the error exit with its report, and runs of files with and without a log.
#include "MacroFixture.h"

#include "platform/FileSystem.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Runs short macro programs through a TMacroFixture and compares what they leave behind: the log,
// variables, the step count, questions and message boxes. The table-driven tests build a fresh
// fixture for each case, so no variable or label of one program reaches the next, and they name
// the failing case in the message. Where a program ends in an error, ErrorOf picks the message out
// of the log. The program folder and BeepSink outlive a fixture, so the tests that change them put
// them back.
struct TLogCase {
    const char* name;
    const char* program;
    const char* log; // the print output; a failing case is checked by its error below
};

// clang-format off
const TLogCase kPrograms[] = {
    {"precedence", "print 1+2*3", "7\n"},
    {"parentheses", "print (1+2)*3", "9\n"},
    {"leading minus", "print -2+5", "3\n"},
    {"remainder and remainder by zero", "print 7%3\nprint 7%0", "1\n0\n"},
    {"comparisons give 1 or 0", "print 2<=2\nprint 1<>1\nprint 2>=3\nprint 2<3", "1\n0\n0\n1\n"},
    {"comparisons chain left to right", "print 3>2>0", "1\n"},
    {"print keeps six digits", "print 1/3", "0.333333\n"},
    {"keywords ignore case, names do not", "abc=1\nABC=2\nPRINT abc\nPrint ABC", "1\n2\n"},
    {"a text counts as 0 in a condition", "if \"x\" then print 1\nprint 2", "2\n"},
    {"a true condition runs the rest of the line", "if 1 = 1 then print 1 print 2\nprint 3", "1\n2\n3\n"},
    {"a false condition skips to the line end", "if 0 then print 1 print 2\nprint 3", "3\n"},
    {"goto a label further down", "goto b\nprint 1\nlabel b\nprint 2", "2\n"},
    {"a label in mid-line goes on after its name", "goto x\nprint 1 label x print 3", "3\n"},
    {"a label on a line never run still counts", "goto a\nif 0 then label a\nprint 5", "5\n"},
    {"a label defined twice keeps the later place", "goto a\nlabel a print 1\nlabel a print 2", "2\n"},
    {"statements need no separator", "a=1 b=2 print a+b", "3\n"},
    {"separators and comments", ": print 1 : # note\nprint 2 # note", "1\n2\n"},
    {"a comment closed by # opens the next", "print 1 #c# print 2", "1\n"},
    {"a backslash continues a comment", "print 1 # a\\\nprint 2\nprint 3", "1\n3\n"},
    {"a number stops at its second point", "print 1.2.3", "1.2\n"},
    {"an unknown name is 0", "print nothing+1", "1\n"},
    {"carriage returns and tabs are blanks", "a\t=\t4\r\nprint a\r\n", "4\n"},
    {"text ends at the end of the text", "if 0 then print 1", ""},
    {"a comment ends at the end of the text", "print 1 # c", "1\n"},
    {"a label at the very end", "goto z\nprint 1\nlabel z", ""},
    {"a loop reads alike on every pass", "i = 0 s = 0\nlabel a\ni = i + 1 s = s + i * 2 % 7\nif i < 50 then goto a\nprint s print i", "149\n50\n"},
    {"a raw member is read raw on every pass", "label a n = n + 1 s = join(s, LINE(1).ab)\nif n < 3 then goto a\nprint len(s)", "6\n"},
};
// clang-format on

TEST(MacroCore, ProgramsPrintTheirValues) {
    for (const TLogCase& c : kPrograms) {
        TMacroFixture f;
        // The whole log is compared, so an unexpected error report fails the case too. The first
        // loop case also pins left-to-right * and %: i*2%7 gives 2 4 6 1 3 5 0 over seven passes,
        // 21 in sum, so 49 passes give 147, and the 50th adds 100%7 = 2, making 149.
        EXPECT_EQ(f.Run(c.program), c.log) << c.name;
    }
}

struct TErrorCase {
    const char* name;
    // A std::string, since the programs at the limits are put together at run time.
    std::string program;
    const char* error;
};

TEST(MacroCore, ErrorsEndTheRunWithTheirMessage) {
    std::string manyNames;
    // v0 to v199 are 200 different names, one assignment a line, so the table of names must be
    // full by the last one.
    for (int i = 0; i < 200; ++i)
        manyNames += "v" + std::to_string(i) + "=1\n";
    // clang-format off
    const TErrorCase cases[] = {
        {"division by zero", "a=1\nb=a/0\nprint 9", "０除算エラー"},
        {"unclosed parenthesis", "print (1+2", "missing ')'"},
        {"no factor", "print *", "Expression syntax error"},
        {"a command is no factor", "a = add_line", "Expression syntax error"},
        {"two signs", "print --1", "Expression syntax error"},
        {"goto to nowhere", "goto nowhere", "ラベルが未定義"},
        {"goto without a name", "goto 5", "構文エラー'goto'"},
        {"if without then", "if 1 print 1", "構文エラー'then'"},
        {"a name without =", "a 1", "構文エラー '='"},
        {"an exponent is a name", "print 2e3", "構文エラー '='"},
        {"a stray parenthesis", ")", "未定義構文エラー 'other'"},
        {"a stray double-byte character", "あ", "未定義構文エラー 'other'"},
        {"text of 256 bytes", "a=\"" + std::string(256, 'x') + "\"", "TEXT must be less than 256"},
        {"comment of 257 characters", "#" + std::string(257, 'x'), "TEXT must be less than 256"},
        {"number of 33 characters", "print " + std::string(33, '1'), "NUMBER must be less than double"},
        {"a 200th name", manyNames, "変数またはラベルの最大数エラー"},
        {"endless loop", "label a\ngoto a", "ループの最大回数は320000に制限しています"},
        {"end", "end", "正常終了\n"},
        {"nesting beyond 1000", "print " + std::string(1000, '(') + "1" + std::string(1000, ')'),
         "式の入れ子が深すぎます（1000段まで）"},
        {"nested calls beyond 1000", "print " + [] {
             // As many closing parentheses as calls keep the text balanced, so its depth is the
             // only thing left to report.
             std::string s;
             for (int i = 0; i < 1001; ++i) s += "abs(";
             return s + "1" + std::string(1001, ')');
         }(), "式の入れ子が深すぎます（1000段まで）"},
        {"a command is no factor", "a = add_line(0, 0, 1, 1)", "Expression syntax error"},
    };
    // clang-format on
    for (const TErrorCase& c : cases) {
        TMacroFixture f;
        // Only the message is compared; the position and the keyword of the report have their own
        // test below.
        EXPECT_EQ(TMacroFixture::ErrorOf(f.Run(c.program)), c.error) << c.name;
    }
}

TEST(MacroCore, ValuesCarryANumberAndATextIntoVariables) {
    TMacroFixture f;
    f.Run("a=1+\"x\"\nb=\"x\"+1\nc=\"abc\"\nd=\"q\\\"uote\\tt\"\ne=\"ab");
    // A text counts as 0 in the sum, so both orders give 1, but the text left in the variable is
    // that of the right operand: "x" for 1+"x", none for "x"+1.
    EXPECT_EQ(f.Number("a"), 1);
    EXPECT_EQ(f.Text("a"), "x");
    EXPECT_EQ(f.Number("b"), 1);
    EXPECT_EQ(f.Text("b"), "");
    EXPECT_EQ(f.Number("c"), 0);
    EXPECT_EQ(f.Text("c"), "abc");
    // The macro itself reads \" and \t here, after C++ has taken off its own level of backslashes;
    // the last t is an ordinary letter after the tab.
    EXPECT_EQ(f.Text("d"), "q\"uote\tt");
    EXPECT_EQ(f.Text("e"), "ab"); // a text cut off by the end of the program
}

TEST(MacroCore, StatementsBeforeAnErrorKeepTheirEffect) {
    TMacroFixture f;
    f.Run("a=7\nprint a\nb=a/0\nc=1");
    EXPECT_EQ(f.Number("a"), 7);
    // c=1 stands behind the failing division, so it must not have been assigned.
    EXPECT_EQ(f.Number("c"), -12345) << "no statement after the error ran";
    // Only the start is compared, because the error report follows the printed 7 in the same log.
    EXPECT_EQ(f.macro.LogText().substr(0, 2), "7\n");
}

TEST(MacroCore, TheReportShowsTheTextUpToTheErrorItsPositionAndKeyword) {
    TMacroFixture f;
    // The leading 1 is the print output; the source echoed by the report comes after it. That
    // source is 11 characters long up to the end of "end", and the position is one more, 12.
    EXPECT_EQ(f.Run("print 1\nend"),
              "1\nprint 1\nend\nエラー:正常終了\n, ポジション:12\nエラーキーワード:end\n");
    TMacroFixture g;
    // The division is reported only after the next token, c, has been read, so c is the keyword
    // and the echo includes it but not "=1". The echo is again 11 characters, which gives position
    // 12.
    EXPECT_EQ(g.Run("a=1\nb=a/0 c=1"),
              "a=1\nb=a/0 c\nエラー:０除算エラー, ポジション:12\nエラーキーワード:c\n");
}

TEST(MacroCore, ALabelErrorEndsOnlyTheLabelPass) {
    TMacroFixture f;
    const std::string log = f.Run("print 1\nlabel 5\nprint 2");
    EXPECT_EQ(TMacroFixture::ErrorOf(log), "構文エラー'label'");
    // The two values stand directly behind one another, so running over the bad label line neither
    // stops the statements nor logs anything between them.
    EXPECT_NE(log.find("1\n2\n"), std::string::npos) << log;
}

TEST(MacroCore, TheStatementCapCountsEveryIteration) {
    TMacroFixture f;
    f.Run("label a\ngoto a");
    // The step that breaks the cap is itself counted, hence one more than the maximum.
    EXPECT_EQ(f.macro.StepCount, kMacroMaxSteps + 1);
    // A later run on the same interpreter starts counting afresh.
    f.macro.RunMacroSource("print 1");
    EXPECT_EQ(f.macro.StepCount, 1);
}

TEST(MacroCore, InputTakesANumberAndEndsTheRunOnAnyOtherAnswer) {
    struct TInputCase {
        const char* name;
        // nullopt is a cancelled question; its error message quotes an empty answer.
        std::optional<QString> answer;
        const char* log;
        const char* error;
    };
    const TInputCase cases[] = {
        {"a number", QString("12.5"), "12.5\n", ""},
        {"a word", QString("abc"), "", "'abc' is not a valid floating point value"},
        {"cancel", std::nullopt, "", "'' is not a valid floating point value"},
    };
    for (const TInputCase& c : cases) {
        TMacroFixture f;
        // The answer has to be queued before the run, which asks for it while running.
        f.questions.Inputs.push_back(c.answer);
        const std::string log = f.Run("input a\nprint a");
        EXPECT_EQ(TMacroFixture::ErrorOf(log), c.error) << c.name;
        // A failing case has its report in the log, so the exact log is compared only where no
        // error is expected.
        if (!*c.error) {
            EXPECT_EQ(log, c.log) << c.name;
        }
        // One question even after a bad answer: the user is not asked again. The assertion also
        // guards the index below.
        ASSERT_EQ(f.questions.Shown.size(), 1u) << c.name;
        EXPECT_EQ(f.questions.Shown[0].caption, QString::fromUtf8("入力してください")) << c.name;
    }
}

TEST(MacroCore, AFileRunsWholeAndAMissingOneBeeps) {
    TMacroFixture f;
    // Static, so that the lambda can count without a capture.
    static int beeps = 0;
    TMacro::BeepSink = [] { ++beeps; };
    EXPECT_EQ(f.macro.RunMacroFile(ProgramFolder() + "no such macro.txt"), -1);
    EXPECT_EQ(beeps, 1);
    // The sink is static and would otherwise go on counting beeps in later tests.
    TMacro::BeepSink = nullptr;

    // Far beyond the old 9999-byte buffer: the last line still runs.
    std::string program;
    // A padding line has 34 bytes, so 883 of them make 30022. They are comments, so the only
    // output can come from the last line.
    while (program.size() < 30000)
        program += "# padding padding padding padding\n";
    program += "print 42\n";
    const std::string path = ProgramFolder() + "long.txt";
    ASSERT_TRUE(SaveFileBytes(path, program));
    EXPECT_EQ(f.macro.RunMacroFile(path), 0);
    EXPECT_EQ(f.macro.MacroPath, path);
    EXPECT_EQ(f.macro.LogText(), "42\n");
    std::string logged;
    // Read while the fixture still lives: the output must be on disk when the run returns, not
    // only once the interpreter is destroyed.
    ASSERT_TRUE(LoadFileBytes(ProgramFolder() + kMacroLogName, logged));
    EXPECT_EQ(logged, "42\n");
}

// Editors on Linux save UTF-8: such a file's Japanese runs as the same text, with the mark or
// without; a CP932 file runs as before.
TEST(MacroCore, AFileInUtf8RunsAsItsText) {
    struct Case {
        const char* name;
        std::string bytes;
    } const cases[] = {
        {"UTF-8", "t=\"日本語UTF8\"\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFt=\"日本語UTF8\"\n"},
        {"CP932", Cp932Literal("t=\"日本語UTF8\"\r\n")},
    };
    for (const Case& c : cases) {
        TMacroFixture f;
        const std::string path = ProgramFolder() + "utf8.txt";
        ASSERT_TRUE(SaveFileBytes(path, c.bytes)) << c.name;
        EXPECT_EQ(f.macro.RunMacroFile(path), 0) << c.name;
        // One expected text for all three files, whatever encoding the bytes came in.
        EXPECT_EQ(f.Text("t"), "日本語UTF8") << c.name;
    }
}

TEST(MacroCore, AProgramBeyondTheLimitIsReportedAndNotRun) {
    TMacroFixture f;
    std::string program = "print 1\n";
    // Blanks fill the program to one byte over the limit, so its size is the only thing wrong with
    // it.
    program.resize(kMacroMaxSource + 1, ' ');
    f.macro.RunMacroSource(std::move(program));
    EXPECT_EQ(TMacroFixture::ErrorOf(Cp932ToUtf8(f.macro.LogText())),
              "プログラムが大きすぎます（16MBまで）");
    // Rules out the output of print 1, and also an echo of the source, whose first line ends in
    // the same two characters.
    EXPECT_EQ(f.macro.LogText().find("1\n"), std::string::npos);
}

// Without a log file the run goes on unlogged, and the user, who would look there for the run's
// errors, is told once, with the file and the system's reason.
TEST(MacroCore, WithoutALogFileTheRunGoesOnUnloggedAndTheUserIsTold) {
    // Kept to be restored at the end, since the program folder is shared by the whole test
    // program.
    const QString folder = ProgramFolderPath();
    { TMacroFixture logged; } // a log written ends any earlier string of failures
    // A program folder that is a file: nothing can be created in it.
    const std::string blocker = ProgramFolder() + "blocker";
    ASSERT_TRUE(SaveFileBytes(blocker, "x"));
    // Must come before the fixture is built, as logging is already off right after construction.
    // The blocker itself was written while the folder was still a real one.
    SetProgramFolder(QString::fromLocal8Bit(blocker.c_str()));
    {
        TMacroFixture f;
        EXPECT_FALSE(f.macro.Logging());
        EXPECT_EQ(f.Run("a=2\nprint a*3"), "6\n");
        EXPECT_EQ(f.Number("a"), 2);
        // Exactly one message, although the fixture was built and a program run and printed.
        ASSERT_EQ(f.questions.Texts().size(), 1u);
        const QString told = f.questions.Texts().front();
        EXPECT_TRUE(told.startsWith("マクロのログを " + Cp932ToQString(blocker + "/" + kMacroLogName) +
                                    " に保存できませんでした。\n"))
            << told.toStdString();
        // The reason is ENOTDIR because the log's path leads through an ordinary file.
        EXPECT_TRUE(told.contains(Cp932ToQString(ErrorText(ENOTDIR)))) << told.toStdString();
    }
    // Only after the block above has destroyed the unlogged interpreter, so it never sees the
    // folder change back.
    SetProgramFolder(folder);
}

} // namespace
