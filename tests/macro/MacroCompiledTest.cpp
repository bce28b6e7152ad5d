// Compiled expressions: a looping program reads its expressions through the grammar on the first
// pass and runs them compiled on the passes after, so each program here loops and prints or keeps
// what every pass computes. Run once with compiling and once without, it must leave the same log
// (reports with their positions and keywords included) and the same variables.
#include "MacroFixture.h"

#include "support/ScriptedEscPoller.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

struct TCompiledCase {
    const char* name;
    std::string program; // UTF-8
    int escAfter = -1;   // Esc pressed after this many polls, never when negative
};

// join(x, x) nested `depth` times: a text 2^depth times as long as x, built in one expression.
std::string Doubled(const std::string& x, int depth) {
    return depth == 0 ? x : "join(" + Doubled(x, depth - 1) + ", " + Doubled(x, depth - 1) + ")";
}

std::string Parenthesised(const std::string& x, int depth) {
    return std::string(size_t(depth), '(') + x + std::string(size_t(depth), ')');
}

// Each program loops through `label top` four times (i = 1..4) unless it fails first.
std::string Loop(const std::string& body) {
    return "i = 0\nlabel top\ni = i + 1\n" + body + "\nif i < 4 then goto top\n";
}

const TCompiledCase kCases[] = {
    {"precedence, signs and every operator",
     Loop("x = -i * 2 + 7 % (i + 1) - i / 4\nprint x\nprint -x - (-1) * 0 + (2 - i) * (i - 5) / "
          "-2")},
    {"comparisons of every kind, chained",
     Loop("print i = 2\nprint i <> 2\nprint i < 2\nprint i <= 2\nprint i > 2\nprint i >= 2\n"
          "print 1 < i < 3\nprint i > 1 = 1")},
    {"remainders: negative, fractional, beyond 53 bits, of -0 and by 0",
     Loop("print (0 - i * 7) % 3\nprint (i + 0.5) % 2\nprint (i * 100000000000000000 + 3) % 7\n"
          "print i % 0\nprint (-0) % 5\nprint (i - 2) % 4\nprint 9007199254740993 % i")},
    {"texts through variables, kept by the last factor",
     Loop("t = \"ab\"\nu = t\nv = t + 1\nw = 1 + t\nacc = join(acc, join(u, join(v, w)))\n"
          "print t = u\nprint \"a\" < \"b\"")},
    {"str, len and join nested", Loop("s = join(join(\"k\", str(i)), join(str(i * 2.5), \"z\"))\n"
                                      "n = len(s)\nm = len(join(\"日本\", str(i / 3)))\n"
                                      "big = str(i * 1000000000000000)\nprint n + m + len(big)")},
    {"len leaves its argument's text, str its argument's number",
     Loop("a = len(\"あいう\")\nb = str(i) + 1\nc = 1 + str(i)\nprint a + b + c")},
    {"a joined text held at its limit",
     Loop("s = \"あいうえおかきくけこ\"\nn = len(" + Doubled("join(s, s)", 11) + ")\nprint n")},
    {"variables made on the first pass, keywords as names",
     Loop("if i = 2 then q = 5\nr = q + end * 2\nprint r")},
    {"deep parentheses, beyond what is compiled",
     Loop("d = " + Parenthesised("i + 1", 70) + " * " + Parenthesised("2", 900) + "\nprint d")},
    {"nesting refused on every pass", Loop("d = " + Parenthesised("i", 1000) + "\nprint d")},
    {"a division by zero on a later pass is reported where it stands",
     Loop("d = 12 / (3 - i) + 1\nprint d")},
    {"a division by a variable that turns 0", Loop("z = 3 - i\nprint 6 / z")},
    {"a comment where a value stands", Loop("a = 1 + # one\nprint a")},
    {"a number right after an expression is read as its value", Loop("print i 2 + 1")},
    {"an expression error on a later pass",
     Loop("if i = 3 then goto bad\nlabel back") + "goto out\nlabel bad\nx = (i + 1\nlabel out\n"},
    {"the statement cap stops a compiled loop alike", "label a\nn = n + 1 * 2\ngoto a\n"},
    {"several statements a pass, separators of every kind",
     Loop("a = i * 2 : b = a + 1 # a note\n\nc = join(str(a), str(b)) : print c\nlabel mid\n"
          "d = len(c) + d\nprint d")},
    // The numbers and texts on a line an if skips are read: the last one is the value left.
    {"ifs taken and skipped, values on a skipped line, a goto out of the middle",
     "i = 0\nlabel top\ni = i + 1\nif i = 2 then x = 5 + \"t\"\n"
     "if i <> 3 then y = y + i : print y\nif i > 2 then goto far\nz = z + 1\nlabel far\n"
     "if i < 4 then goto top : w = \"w\" + 7\n"},
    {"a false if on the last line, no line end after it",
     "i = 0\nlabel top\ni = i + 1\nv = str(i * 2)\nif i < 4 then goto top : w = \"w\" + 7"},
    {"a fault in the middle of a line of statements on a later pass",
     Loop("a = i : b = 6 / (3 - i) : c = a + b\nprint c")},
    {"a fault in a condition on a later pass", Loop("if 6 / (3 - i) > 1 then x = 1\nprint x")},
    {"statements left to the grammar between the others",
     Loop("add_line(i, 0, i, 10) : r = sqrt(i) + i\nprint r\ns = left(\"abc\", i) : print len(s)")},
    {"the statement cap landing on an assignment in a line of them",
     "n = 0\nlabel a\nn = n + 1 : m = n * 2 : k = m - n\ngoto a\n"},
    {"the value of a skipped line kept up to the step cap",
     "label a\nn = n + 1\nif n < 0 then w = \"w\" 7\ngoto a\n"},
    {"Esc in the middle of a line of statements",
     Loop("a = i * 2 : b = a + 1 : c = b * b\nprint c"), 23},
};

TEST(MacroCompiled, ProgramsLeaveTheSameLogAndVariablesAsTheGrammar) {
    for (const TCompiledCase& c : kCases) {
        TMacroFixture read, compiled;
        read.macro.CompileExpressions = false;
        std::string readLog;
        int readPolls = 0;
        {
            TScriptedEscPoller esc(c.escAfter);
            readLog = read.Run(c.program);
            readPolls = esc.Polls();
        }
        TScriptedEscPoller esc(c.escAfter);
        EXPECT_EQ(compiled.Run(c.program), readLog) << c.name;
        EXPECT_EQ(esc.Polls(), readPolls) << c.name;
        // What the last statement left, read by nothing after the run but kept all the same.
        EXPECT_EQ(std::memcmp(&compiled.macro.Value, &read.macro.Value, sizeof(double)), 0)
            << c.name << ": " << read.macro.Value << " " << compiled.macro.Value;
        EXPECT_EQ(compiled.macro.ValueText, read.macro.ValueText) << c.name;
        ASSERT_EQ(compiled.macro.Vars.size(), read.macro.Vars.size()) << c.name;
        for (size_t v = 0; v < read.macro.Vars.size(); ++v) {
            const TMacro::varrec &a = read.macro.Vars[v], &b = compiled.macro.Vars[v];
            EXPECT_EQ(b.Name, a.Name) << c.name;
            // The same bits: -0 and 0 differ in what print shows.
            EXPECT_EQ(std::memcmp(&b.Number, &a.Number, sizeof a.Number), 0)
                << c.name << ": " << a.Name << " " << a.Number << " " << b.Number;
            EXPECT_EQ(b.Text, a.Text) << c.name << ": " << a.Name;
        }
        EXPECT_EQ(compiled.macro.StepCount, read.macro.StepCount) << c.name;
    }
}

// The values the loops above rely on, as the grammar gives them: the compiled run is compared
// with these too, so a fault shared by both would show.
TEST(MacroCompiled, LoopsPrintWhatEachPassComputes) {
    TMacroFixture f;
    EXPECT_EQ(f.Run(Loop("s = join(\"k\", str(i))\nprint len(s) + (i * 3) % 4\nprint (-0) % 5")),
              "5\n-0\n4\n-0\n3\n-0\n2\n-0\n");
    EXPECT_EQ(f.Text("s"), "k4");
    EXPECT_EQ(TMacroFixture::ErrorOf(f.Run(Loop("d = 12 / (3 - i)"))), "０除算エラー");
    EXPECT_EQ(f.Number("d"), 12);
}

} // namespace
