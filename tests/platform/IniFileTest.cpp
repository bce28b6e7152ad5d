// Settings files: lookup rules, value forms, writes that reach the file, CP932 and CRLF.
#include "platform/IniFile.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "support/ScriptedQuestions.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives each test a temporary folder of its own, so no test sees another's settings. Tests plant
// exact bytes with WriteRaw, work through TIniFile, and compare the result with RawBytes.
class IniFileTest : public ::testing::Test {
  protected:
    // TIniFile takes its path in CP932, hence the conversion. Only the name is put together here;
    // the file need not exist.
    std::string Path(const char* name = "test.ini") const {
        return QStringToCp932(dir.filePath(QString::fromLatin1(name)));
    }
    // Returns void because ASSERT_TRUE can only be used in a function that does.
    void WriteRaw(const std::string& bytes) { ASSERT_TRUE(SaveFileBytes(Path(), bytes)); }
    // Goes round TIniFile, so that line ends, blank lines, order and spelling are compared as they
    // stand in the file.
    std::string RawBytes() const {
        std::string bytes;
        LoadFileBytes(Path(), bytes);
        return bytes;
    }
    // Deletes the folder with everything in it when the fixture is destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(IniFileTest, ReadStringLookupAndValueForms) {
    // Left stands in both [Form] and [form], and the lookup ignores case; the expected 10 shows
    // that the first section wins, as the first of two equal keys does. Top ends in a bare LF
    // among CRLF lines.
    WriteRaw("; comment\r\n"
             "[Form]\r\n"
             "Left=10\r\n"
             "  Width  =  800  \r\n"
             "Empty=\r\n"
             "Quoted=\" padded \"\r\n"
             "Single='x'\r\n"
             "Half=\"open\r\n"
             "Twice=first\r\n"
             "twice=second\r\n"
             "[ToolBar\\Main]\r\n"
             "Top=3\n"
             "[form]\r\n"
             "Left=99\r\n" +
             Cp932Literal("[図面]\r\n名前=ＭＳ ゴシック\r\n"));
    TIniFile ini(Path());
    struct Case {
        const char* name;
        std::string section, key;
        std::string expected;
    } cases[] = {
        {"plain", "Form", "Left", "10"},
        {"names ignore case", "FORM", "left", "10"},
        {"blanks trimmed", "Form", "Width", "800"},
        {"empty value stays empty", "Form", "Empty", ""},
        {"missing key gives the default", "Form", "Nothing", "<default>"},
        {"missing section gives the default", "Nope", "Left", "<default>"},
        {"double quotes stripped", "Form", "Quoted", " padded "},
        {"single quotes stripped", "Form", "Single", "x"},
        {"unmatched quote kept", "Form", "Half", "\"open"},
        {"first of duplicate keys", "Form", "TWICE", "first"},
        {"backslash in section, LF line", "toolbar\\main", "Top", "3"},
        {"CP932 section, key and value", Cp932Literal("図面"), Cp932Literal("名前"),
         Cp932Literal("ＭＳ ゴシック")},
        {"comment is no key", "Form", "; comment", "<default>"},
    };
    // The default is a text no entry holds, so an empty value ("") can be told from a missing key.
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.name;
}

TEST_F(IniFileTest, TypedReads) {
    WriteRaw("[N]\r\nDec=-12\r\nHex=$1F\r\nHex0x=0x10\r\nBad=12abc\r\nEmpty=\r\n"
             "True=1\r\nTwo=2\r\nFalse=0\r\nWord=yes\r\n"
             "F=75.5\r\nFExp=1.5E-5\r\nFComma=1,5\r\n");
    TIniFile ini(Path());
    // clang-format off
    struct IntCase {
        const char* key;
        // 7 is the default passed in. "12abc" gives 7 and not 12: a number is taken whole or not
        // at all. $1F is 1 * 16 + 15 = 31.
        int expected;
    } ints[] = {
        {"Dec", -12},
        {"Hex", 31},
        {"Hex0x", 16},
        {"Bad", 7},
        {"Empty", 7},
        {"None", 7},
    };
    // clang-format on
    for (const IntCase& c : ints)
        EXPECT_EQ(ini.ReadInteger("N", c.key, 7), c.expected) << c.key;
    // clang-format off
    struct BoolCase {
        const char* key;
        // For True, Two and False the fallback is the opposite of the expected value, so the
        // answer must come from the file. "yes" is no number, so Word follows its fallback both
        // ways.
        bool fallback, expected;
    } bools[] = {
        {"True", false, true},
        {"Two", false, true},
        {"False", true, false},
        {"Word", true, true},
        {"Word", false, false},
        {"None", true, true},
    };
    // clang-format on
    for (const BoolCase& c : bools)
        EXPECT_EQ(ini.ReadBool("N", c.key, c.fallback), c.expected) << c.key;
    // clang-format off
    struct FloatCase {
        const char* key;
        // 5.0 is the default. "1,5" yields it because the decimal sign is a point whatever the
        // locale.
        double expected;
    } floats[] = {
        {"F", 75.5},
        {"FExp", 1.5e-5},
        {"FComma", 5.0},
        {"Empty", 5.0},
        {"None", 5.0},
    };
    // clang-format on
    for (const FloatCase& c : floats)
        EXPECT_DOUBLE_EQ(ini.ReadFloat("N", c.key, 5.0), c.expected) << c.key;
}

TEST_F(IniFileTest, WritesReachTheFileAtOnce) {
    TIniFile writer(Path());
    TIniFile reader(Path()); // a second object on the same file sees every write
    ASSERT_TRUE(writer.WriteInteger("Form", "Width", 800));
    ASSERT_TRUE(writer.WriteBool("Edit", "CopyStyle", true));
    ASSERT_TRUE(writer.WriteBool("Edit", "MDIBand", false));
    ASSERT_TRUE(writer.WriteFloat("App", "MX", 75.0));
    // 2^-16 is 1.52587890625E-5, twelve digits, so it fits in the 15 that are written and can be
    // compared exactly below.
    ASSERT_TRUE(writer.WriteFloat("App", "Tiny", std::ldexp(1.0, -16)));
    ASSERT_TRUE(writer.WriteString("File", "WorkDataIn", Cp932Literal("/home/u/図面\\")));
    ASSERT_TRUE(writer.WriteString("FORM", "HEIGHT", "600")); // joins the existing section
    ASSERT_TRUE(writer.WriteInteger("form", "width", 1024));  // replaces, keeps the spelling
    EXPECT_EQ(reader.ReadInteger("Form", "Width", 0), 1024);
    EXPECT_TRUE(reader.ReadBool("Edit", "CopyStyle", false));
    EXPECT_EQ(reader.ReadFloat("App", "Tiny", 0), std::ldexp(1.0, -16));
    // A new section is set off by one blank line, with none before the first or after the last.
    // HEIGHT goes under Width, ahead of that blank line, although it was written after the other
    // sections were made.
    EXPECT_EQ(RawBytes(), "[Form]\r\nWidth=1024\r\nHEIGHT=600\r\n\r\n"
                          "[Edit]\r\nCopyStyle=1\r\nMDIBand=0\r\n\r\n"
                          "[App]\r\nMX=75\r\nTiny=1.52587890625E-5\r\n\r\n"
                          "[File]\r\nWorkDataIn=" +
                              Cp932Literal("/home/u/図面\\") + "\r\n");
}

// Reading trims blanks and strips a matching pair of quotes, so writing such values bare would
// lose part of them. Only the value read back is checked, not the form it takes in the file.
TEST_F(IniFileTest, ValuesThatReadingWouldAlterSurviveARoundTrip) {
    TIniFile ini(Path());
    const std::string values[] = {"", " lead", "trail\t", "\"quoted\"", "'x'", "a\"b", "=x="};
    for (const std::string& value : values) {
        // The same key is overwritten each time, so each value also has to replace the one before
        // it completely.
        ASSERT_TRUE(ini.WriteString("S", "K", value)) << value;
        EXPECT_EQ(ini.ReadString("S", "K", "<default>"), value) << value;
    }
}

TEST_F(IniFileTest, WritesThatTheFormatCannotHoldAreRefused) {
    WriteRaw("[S]\r\nK=1\r\n");
    TIniFile ini(Path());
    struct Case {
        const char* name;
        // Each case spoils one part and keeps the others valid, so a refusal can only come from
        // that part. In the case with a pair, the bytes 95 5C 95 must be walked from the start: 95
        // 5C is one character, which leaves the last 95 alone.
        std::string section, key, value;
    } cases[] = {
        {"line break in value", "S", "K", "a\r\n[Evil]\r\nX=1"},
        {"line break in key", "S", "K\nX", "1"},
        {"'=' in key", "S", "a=b", "1"},
        {"empty key", "S", "", "1"},
        {"']' in section", "a]b", "K", "1"},
        {"comment key", "S", ";K", "1"},
        // A lone lead byte would swallow the '=' or ']' after it: the name could not be read.
        {"key ending with a lone lead byte", "S", "K\x81", "1"},
        {"key ending with a lone lead byte after a pair", "S", Cp932Literal("表") + "\x95", "1"},
        {"section ending with a lone lead byte", "S\xE0", "K", "1"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.name;
    // Compared once after all the refusals: none of them may have changed a byte.
    EXPECT_EQ(RawBytes(), "[S]\r\nK=1\r\n");
    // A pair whose trail byte is ']' or '=' ends the name whole and is fine.
    const std::string pairs[] = {Cp932Literal("表"), "\x81]", "\x81="};
    // The name serves as section and key at once, so both the ']' and the '=' that follow it are
    // tried.
    for (const std::string& name : pairs) {
        ASSERT_TRUE(ini.WriteString(name, name, "v"));
        EXPECT_EQ(ini.ReadString(name, name, "<default>"), "v");
    }
}

TEST_F(IniFileTest, EveryFloatWrittenReadsBack) {
    TIniFile ini(Path());
    const double values[] = {DBL_MAX,  -DBL_MAX,     1.5e308, -1.5e308, DBL_MIN,
                             -DBL_MIN, DBL_TRUE_MIN, 0.1,     -0.0,     1e-300};
    for (const double value : values) {
        ASSERT_TRUE(ini.WriteFloat("F", "V", value)) << value;
        // The default is far from all the values, so a text that could not be read back fails the
        // comparison.
        const double read = ini.ReadFloat("F", "V", 12345.0);
        // 15 digits are written; near the largest double the rounding may pass it.
        EXPECT_NEAR(read, value, std::fabs(value) * 1e-14) << FloatToStr(value);
        EXPECT_TRUE(std::isfinite(read)) << FloatToStr(value);
    }
    // One digit turns -1.5e308 into -2E+0308, which is past the largest double; reading has to
    // bring it back to -DBL_MAX and not to the default 0.
    ASSERT_TRUE(ini.WriteString("F", "V", FloatToStrF(-1.5e308, ffExponent, 1, 4)));
    EXPECT_EQ(ini.ReadFloat("F", "V", 0), -DBL_MAX) << RawBytes();
}

TEST_F(IniFileTest, KeepsOtherLinesAndInsertsBeforeTheGap) {
    WriteRaw("; settings\r\n[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n");
    TIniFile ini(Path());
    // The new key belongs after the last line of [A], not after the blank line, where it would
    // seem to be part of the gap before [B].
    ASSERT_TRUE(ini.WriteString("A", "Z", "3"));
    EXPECT_EQ(RawBytes(), "; settings\r\n[A]\r\nX=1\r\nZ=3\r\n\r\n[B]\r\nY=2\r\n");
}

TEST_F(IniFileTest, SectionsAndKeysAreListedAndRemoved) {
    // X is doubled in another case, and section A comes twice, the second time as [a] with a key
    // of its own.
    WriteRaw("[A]\r\nX=1\r\nY=\r\nx=dup\r\n[Empty]\r\n[B]\r\nZ=3\r\n[a]\r\nW=4\r\n");
    TIniFile ini(Path());
    // x is not listed again beside X, and W is missing because only the first section of that name
    // is listed.
    EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"X", "Y"}));
    EXPECT_TRUE(ini.SectionExists("A"));
    EXPECT_FALSE(ini.SectionExists("Empty")); // a section without keys does not count
    EXPECT_FALSE(ini.SectionExists("None"));
    EXPECT_TRUE(ini.ValueExists("A", "y")); // an empty value still exists
    EXPECT_FALSE(ini.ValueExists("A", "Q"));

    // Both X=1 and x=dup have to go: if only the first went, the second would come to light and X
    // would still exist.
    ASSERT_TRUE(ini.DeleteKey("A", "x"));
    EXPECT_FALSE(ini.ValueExists("A", "X"));
    ASSERT_TRUE(ini.EraseSection("A")); // both sections named A go
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_EQ(ini.ReadString("A", "W", "gone"), "gone");
    // EraseSection takes the headers along with the keys, while the empty section between them
    // stays.
    EXPECT_EQ(RawBytes(), "[Empty]\r\n[B]\r\nZ=3\r\n");
    EXPECT_TRUE(ini.DeleteKey("B", "None")); // nothing to delete is no failure
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndFailedWritesReport) {
    TIniFile missing(Path("none.ini"));
    // A file that is not there reads like an empty one.
    EXPECT_EQ(missing.ReadInteger("Child", "Width", 640), 640);
    EXPECT_TRUE(missing.ReadSection("Child").empty());
    // The folders on the way are missing and writing does not create them, so the write fails and
    // says so through its result.
    TIniFile unwritable(QStringToCp932(dir.filePath("no/such/folder/x.ini")));
    EXPECT_FALSE(unwritable.WriteInteger("Child", "Width", 1));
}

// A file that cannot be written is told to the user (the program's settings: nobody else would
// hear of it) once for a string of failures of that file, with the file and the system's reason;
// a write that reaches that file ends the string, while another file's does not. A caller who
// tells itself hears of it through the result and WriteError alone.
TEST_F(IniFileTest, FailedWritesAreToldOnceAStringUnlessTheCallerTells) {
    const QString missingFolder = dir.filePath("no/such/folder");
    const QString folderInItsPlace = dir.filePath("folder.ini");
    struct TCase {
        const char* Name;
        std::string Path;
        // Break makes the path unwritable and Mend makes it writable again. Both run more than
        // once for a case, so Break must also cope with the file a successful write has left: it
        // is removed before a folder can take its name.
        std::function<void()> Break, Mend;
        int Reason;
        const char* After; // what the message adds
    } const cases[] = {
        {"a missing folder", QStringToCp932(missingFolder + "/x.ini"),
         [&] { QDir(dir.filePath("no")).removeRecursively(); },
         [&] { QDir().mkpath(missingFolder); }, ENOENT, ""},
        {"a folder in the file's place", QStringToCp932(folderInItsPlace),
         [&] { QFile::remove(folderInItsPlace), QDir().mkdir(folderInItsPlace); },
         [&] { QDir().rmdir(folderInItsPlace); }, EISDIR, "\n元のファイルは変更されていません。"},
    };
    TIniFile good(Path());
    for (const TCase& c : cases) {
        // Collects the messages that would be shown. A new one for each case keeps the texts
        // apart.
        TScriptedQuestions questions;
        c.Break();
        // This failure comes first and on the same path. It must not use up the one message that
        // the next object still owes the user.
        TIniFile quiet(c.Path, TIniFile::TFailures::CallerTells);
        EXPECT_FALSE(quiet.WriteInteger("Child", "Width", 1)) << c.Name;
        EXPECT_EQ(quiet.WriteError(), ErrorText(c.Reason)) << c.Name;
        EXPECT_TRUE(questions.Texts().empty()) << c.Name;

        TIniFile told(c.Path);
        EXPECT_FALSE(told.WriteInteger("Child", "Width", 1)) << c.Name;
        EXPECT_FALSE(told.WriteStrings(
            "Child", std::vector<std::pair<std::string, std::string>>{{"Height", "2"}}))
            << c.Name;
        ASSERT_TRUE(good.WriteInteger("A", "X", 2)) << c.Name; // another file's string
        // The third failure of this path through told, with a successful write to the other file
        // in between; still only one message is expected below.
        EXPECT_FALSE(told.WriteBool("Child", "Shown", true)) << c.Name;
        const QString text = "設定を " + Cp932ToQString(c.Path) + " に保存できませんでした。\n" +
                             Cp932ToQString(ErrorText(c.Reason)) + QString::fromUtf8(c.After);
        EXPECT_EQ(questions.Texts(), std::vector<QString>{text}) << c.Name;

        c.Mend();
        ASSERT_TRUE(told.WriteBool("Child", "Shown", true)) << c.Name; // ends the string
        // Failing again after a success starts a new string, so the same text is expected a second
        // time.
        c.Break();
        EXPECT_FALSE(told.WriteBool("Child", "Shown", false)) << c.Name;
        EXPECT_EQ(questions.Texts(), (std::vector<QString>{text, text})) << c.Name;
        c.Mend();
    }
}

TEST_F(IniFileTest, SettingsFileLivesInTheProgramFolder) {
    std::string path = SettingsFilePath();
    EXPECT_EQ(path, ProgramFolder() + "Korvshap.ini");
    TIniFile ini(path);
    // This is the real settings file and not one in the temporary folder, so the section is erased
    // again at the end.
    ASSERT_TRUE(ini.WriteInteger("Pallete", "PenColor0", 0xFFFFFF));
    // A new object on a path asked for anew shows that the value came from the file. The default 0
    // differs from it.
    EXPECT_EQ(TIniFile(SettingsFilePath()).ReadInteger("Pallete", "PenColor0", 0), 0xFFFFFF);
    ASSERT_TRUE(ini.EraseSection("Pallete"));
}

TEST_F(IniFileTest, SeveralKeysGoInOneRewriteOrNotAtAll) {
    WriteRaw("[Pallete]\r\nPenColor1=5\r\n\r\n[Other]\r\nA=1\r\n");
    TIniFile ini(Path());
    const std::vector<std::pair<std::string, std::string>> entries{
        {"PenColor0", "7"}, {"pencolor1", "8"}, {"PenColor2", "9"}};
    ASSERT_TRUE(ini.WriteStrings("Pallete", entries));
    // pencolor1 changes the value where it stands and keeps the old spelling; the two new keys
    // follow in the order given, before the blank line.
    EXPECT_EQ(RawBytes(), "[Pallete]\r\nPenColor1=8\r\nPenColor0=7\r\nPenColor2=9\r\n\r\n"
                          "[Other]\r\nA=1\r\n");
    // One name the format cannot hold refuses the whole write.
    const std::string before = RawBytes();
    // The valid entry comes first, so a write that went entry by entry would have stored PenColor3
    // before meeting the bad name.
    const std::vector<std::pair<std::string, std::string>> bad{{"PenColor3", "1"},
                                                               {"Bad=Key", "2"}};
    EXPECT_FALSE(ini.WriteStrings("Pallete", bad));
    EXPECT_EQ(RawBytes(), before);
}
