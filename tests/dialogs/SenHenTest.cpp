// The pattern picker over pattern files: slots, labels and line counts, the caption, the results
// of OK, a double click, Close, Esc and the close box, the file change, and files without a
// header.
#include "dialogs/SenHen.h"
#include "dialogs/PreviewGrid.h"
#include "dialogs/controls/CanvasView.h"
#include "engine/ScaleCanvas.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "support/CanvasFixtures.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The names, line counts and caption expected below are those of this file's four patterns, so a
// change to its data has to be carried into the tests.
const std::string kFixture = std::string(KS_TEST_SOURCE_DIR) + "/data/senhen/patterns.dat";

// Queues the action for the moment the modal loop starts, then blocks in ShowModal. The action
// must end the dialog, or the call never returns. With the dialog as the timer's context, the
// action is dropped if the dialog is destroyed first.
int RunModal(TSenHenDlg& dialog, const std::function<void()>& action) {
    QTimer::singleShot(0, &dialog, action);
    return dialog.ShowModal();
}

// Each test gets its own scripted answers, canvas and temporary folder. The dialogs hold a pointer
// to the canvas, so they are made inside the test bodies, where the fixture outlives them.
struct SenHenTest : ::testing::Test {
    TScriptedQuestions questions;
    TScriptedFileDialogs files;
    TScaleCanvas sc;
    QTemporaryDir dir;

    SenHenTest() { MakePixelCanvas(sc, 200, 200); }

    // A file of `count` patterns "p1".."p<count>" of one line each; line 2 says `said`.
    std::string Patterns(const char* name, int count, int said) {
        // The header's count is given apart from the real number of patterns, so a test can make
        // the two differ. Each pattern is a separator, a name row whose leading 1 is its line
        // count, and one line from (-5, 0) to (5, i % 5); pattern 12 ends at height 2.
        std::vector<std::string> lines = {"*" + std::string(name), std::to_string(said)};
        for (int i = 1; i <= count; ++i) {
            lines.push_back("990");
            lines.push_back("1 p" + std::to_string(i));
            lines.push_back("01,01,-5,0,5," + std::to_string(i % 5));
        }
        const std::string path = QStringToCp932(dir.filePath(name));
        EXPECT_TRUE(SaveTextFile(path, lines));
        return path;
    }
    static std::vector<QString> Names(const TSenHenDlg& d) {
        std::vector<QString> out;
        for (const QLabel* l : d.NameLabels)
            out.push_back(l->text());
        return out;
    }
    static std::vector<QString> Counts(const TSenHenDlg& d) {
        std::vector<QString> out;
        for (const QLabel* l : d.CountLabels)
            out.push_back(l->text());
        return out;
    }
    // Whether preview k shows anything but the background.
    static bool Drawn(TSenHenDlg& d, int k) {
        // The background colour is sampled near the top edge, and the scan keeps 4 pixels away
        // from the borders, so the frame around a chosen preview does not count as drawing.
        const QImage& image = d.Grid->Canvas(k).ControlSurface.Image();
        const QRgb ground = image.pixel(image.width() / 2, 2);
        for (int y = 4; y < image.height() - 4; ++y)
            for (int x = 4; x < image.width() - 4; ++x)
                if (image.pixel(x, y) != ground) return true;
        return false;
    }
};

// The results tell the ways out apart: 6 for OK, Enter and a double click, 1 for Close and Esc, 2
// for the close box. A 6 alone does not mean a pattern was chosen: without a click the index stays
// 0, and an empty slot gives its index with a line count of -1.
TEST_F(SenHenTest, FixtureSlotsAndResults) {
    struct Case {
        const char* name;
        std::function<void(TSenHenDlg&)> action;
        int result, index, lineCount;
    };
    // Views count from 0 and PatternIndex from 1, so click(2) chooses pattern 3. The number is
    // captured by value because the returned action runs after this call has ended.
    auto click = [](int k) {
        return [k](TSenHenDlg& d) { QTest::mouseClick(d.Grid->Views[size_t(k)], Qt::LeftButton); };
    };
    auto ok = [](TSenHenDlg& d) { d.Button1->click(); };
    const Case cases[] = {
        {"OK without a click", ok, 6, 0, 0},
        {"Enter", [](TSenHenDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }, 6, 0, 0},
        {"click 3, OK",
         [&](TSenHenDlg& d) {
             click(2)(d);
             ok(d);
         },
         6, 3, 2},
        {"click an empty slot, OK",
         [&](TSenHenDlg& d) {
             // The fixture fills four slots, so the tenth is blank, yet a click still selects it.
             click(9)(d);
             ok(d);
         },
         6, 10, -1},
        {"double click 2",
         [](TSenHenDlg& d) { QTest::mouseDClick(d.Grid->Views[1], Qt::LeftButton); }, 6, 2, 0},
        {"Close", [](TSenHenDlg& d) { d.Button2->click(); }, 1, 0, 0},
        {"Esc", [](TSenHenDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 1, 0, 0},
        {"close box", [](TSenHenDlg& d) { d.close(); }, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps one case's choice from reaching the next.
        TSenHenDlg dialog(&sc, kFixture);
        // Checked before the dialog runs, because showing it reads the header and replaces the
        // file path in the caption by the data name and count.
        EXPECT_EQ(dialog.windowTitle(), QString::fromStdString("線変形データ-[" + kFixture + "]"));
        const int result = RunModal(dialog, [&] { c.action(dialog); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dialog.PatternIndex, c.index);
        EXPECT_EQ(dialog.LineCount, c.lineCount);
        EXPECT_EQ(dialog.GetDataFile(), kFixture);
        // The name comes back in CP932 and is cut: these seven characters of two bytes each fill
        // the 14 bytes that remain after the leading star.
        EXPECT_EQ(dialog.GetDataName(), Utf8ToCp932("試験用線変形デ"));
        EXPECT_EQ(dialog.windowTitle(), QString("データ名は 試験用線変形デ、データ数は 4です"));
    }
    TSenHenDlg dialog(&sc, kFixture);
    RunModal(dialog, [&] {
        QTest::mouseClick(dialog.Grid->Views[2], Qt::LeftButton);
        // Saving an image does not create missing folders, so the folder is made first.
        QDir().mkpath(KS_ARTIFACTS_DIR);
        EXPECT_TRUE(dialog.grab().save(QString(KS_ARTIFACTS_DIR) + "/SenHenDlg.png"));
        dialog.Button2->click();
    });
    // The labels belong to the dialog object, so they can still be read after the modal run has
    // ended.
    const std::vector<QString> names = Names(dialog), counts = Counts(dialog);
    EXPECT_EQ(std::vector<QString>(names.begin(), names.begin() + 5),
              (std::vector<QString>{"置換", "合わせ", "角", "片側", ""}));
    EXPECT_EQ(std::vector<QString>(counts.begin(), counts.begin() + 5),
              (std::vector<QString>{"1", "0", "2", "2", ""}));
    // 0 and -1 differ: the second pattern exists and needs no line, while -1 marks a slot without
    // a pattern.
    EXPECT_EQ((std::array<int, 5>{dialog.LineCounts[0], dialog.LineCounts[1], dialog.LineCounts[2],
                                  dialog.LineCounts[3], dialog.LineCounts[15]}),
              (std::array<int, 5>{1, 0, 2, 2, -1}));
    EXPECT_TRUE(Drawn(dialog, 0));
    EXPECT_TRUE(Drawn(dialog, 1));
    EXPECT_FALSE(Drawn(dialog, 4));
    // The clicked preview is framed in palette entry 15, the others in the background.
    const QImage& framed = dialog.Grid->Canvas(2).ControlSurface.Image();
    // The pixel at x = 1 lies in the left border, where the frame is painted and which Drawn
    // leaves out.
    EXPECT_EQ(PixelToColor(framed.pixel(1, 10)), sc.Palette[15]);
    EXPECT_EQ(PixelToColor(dialog.Grid->Canvas(1).ControlSurface.Image().pixel(1, 10)),
              sc.Palette[0]);
}

// 20 patterns fill the 16 slots; the caption gives line 2's count. Switching to a file of 5
// leaves slots 6..16 blank; the choice made before the switch stays.
TEST_F(SenHenTest, ManyPatternsThenFewer) {
    const std::string many = Patterns("many.dat", 20, 25), few = Patterns("few.dat", 5, 5);
    TSenHenDlg dialog(&sc, many);
    RunModal(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), QString("データ名は many.dat、データ数は 25です"));
        // Index 15 is the last slot, so p17 to p20 of the first file have no label or preview.
        EXPECT_EQ(Names(dialog)[15], "p16");
        EXPECT_EQ(Counts(dialog)[15], "1");
        EXPECT_TRUE(Drawn(dialog, 15));
        QTest::mouseClick(dialog.Grid->Views[11], Qt::LeftButton);
        // The answer is queued before the button is clicked, because the file dialog is asked for
        // during that click.
        files.Choose({few});
        dialog.Button3->click();
        dialog.Button1->click();
    });
    ASSERT_EQ(files.Requests.size(), 1u);
    EXPECT_EQ(files.Requests[0].Filter, QString("データファイル　(*.dat)|*.dat"));
    // The file dialog is offered the folder of the file now open.
    EXPECT_EQ(files.Requests[0].Folder, QStringToCp932(dir.path()));
    EXPECT_EQ(dialog.GetDataFile(), few);
    EXPECT_EQ(dialog.windowTitle(), QString("データ名は few.dat、データ数は 5です"));
    EXPECT_EQ(Names(dialog)[4], "p5");
    // Everything the first file put into these slots has to go: names, counts, line counts and
    // drawings.
    for (int k = 5; k < 16; ++k) {
        EXPECT_EQ(Names(dialog)[size_t(k)], "") << k;
        EXPECT_EQ(Counts(dialog)[size_t(k)], "") << k;
        EXPECT_EQ(dialog.LineCounts[size_t(k)], -1) << k;
        EXPECT_FALSE(Drawn(dialog, k)) << k;
    }
    // Both values were taken at the click, so they describe p12 of the first file, although slot
    // 12 is blank by now and its LineCounts entry is -1.
    EXPECT_EQ(dialog.PatternIndex, 12);
    EXPECT_EQ(dialog.LineCount, 1);
}

// A pattern file an editor saved in UTF-8 names its data and its patterns as they were written.
TEST_F(SenHenTest, AFileSavedInUtf8ShowsItsNames) {
    std::string cp932;
    ASSERT_TRUE(LoadFileBytes(kFixture, cp932));
    const std::string path = QStringToCp932(dir.filePath("utf8.dat"));
    // Only the encoding changes: the fixture's bytes are converted whole and written under another
    // name.
    ASSERT_TRUE(SaveFileBytes(path, Cp932ToUtf8(cp932)));
    TSenHenDlg fromUtf8(&sc, path), fromCp932(&sc, kFixture);
    // Names and labels are filled when a dialog is shown, so both must run before they are
    // compared.
    RunModal(fromCp932, [&] { fromCp932.Button2->click(); });
    RunModal(fromUtf8, [&] { fromUtf8.Button2->click(); });
    EXPECT_EQ(fromUtf8.GetDataName(), fromCp932.GetDataName());
    EXPECT_EQ(Names(fromUtf8), Names(fromCp932));
    // Guards against both dialogs agreeing only because their labels are empty.
    EXPECT_EQ(Names(fromUtf8)[0], QString::fromUtf8("置換"));
}

// No header: a file of one line, of none, a count that is no number, a file that is not there,
// no file chosen. No previews, the caption keeps the file, nothing is read past the end.
TEST_F(SenHenTest, FilesWithoutPatterns) {
    const auto write = [&](const char* name, const std::vector<std::string>& lines) {
        const std::string path = QStringToCp932(dir.filePath(name));
        EXPECT_TRUE(SaveTextFile(path, lines));
        return path;
    };
    // The number of messages expected is 1 only for the file that is not there; an empty name and
    // a broken header pass silently.
    struct Case {
        const char* name;
        std::string file;
        size_t messages;
    } const cases[] = {
        {"one line", write("one.dat", {"*only"}), 0},
        {"empty", write("empty.dat", {}), 0},
        {"no number", write("nan.dat", {"*x", "x", "990", "1 a", "01,01,0,0,1,1"}), 0},
        {"missing", QStringToCp932(dir.filePath("gone.dat")), 1},
        {"none chosen", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the cases, so an earlier message would be counted again.
        questions.Shown.clear();
        TSenHenDlg dialog(&sc, c.file);
        const int result = RunModal(dialog, [&] { dialog.Button1->click(); });
        // OK still ends with 6 here, with index 0 and line count 0 as the sign that nothing was
        // chosen.
        EXPECT_EQ(result, 6);
        EXPECT_EQ(questions.Shown.size(), c.messages);
        EXPECT_EQ(dialog.windowTitle(), "線変形データ-[" + Cp932ToQString(c.file) + "]");
        EXPECT_EQ(dialog.PatternIndex, 0);
        EXPECT_EQ(dialog.LineCount, 0);
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(dialog.LineCounts[size_t(k)], -1);
            EXPECT_EQ(Names(dialog)[size_t(k)], "");
        }
        EXPECT_FALSE(Drawn(dialog, 0));
    }
}

TEST_F(SenHenTest, Header) {
    struct Case {
        std::vector<std::string> lines;
        const char* name;
        int count;
    } const cases[] = {
        {{"*abc", "3"}, "abc", 3},
        {{"*  spaced name  ", " 7 "}, "spaced name", 7},
        {{"x", "2"}, "", 2},
        {{"*あいうえおかきく", "1"}, "あいうえおかき", 1},
        // Byte 15 is the first half of "き": cut before it.
        {{"*aあいうえおかき", "1"}, "aあいうえおか", 1},
        {{"*a"}, "a", 0},
        {{}, "", 0},
    };
    // One dialog serves all the cases without being shown, so each call must also replace the name
    // left by the one before: "x" has to clear "spaced name".
    TSenHenDlg dialog(&sc, kFixture);
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // The cut is measured in CP932 bytes, where a kana takes two bytes instead of the three of
        // UTF-8, so the lines are converted first.
        for (const std::string& l : c.lines)
            lines.push_back(Utf8ToCp932(l));
        EXPECT_EQ(dialog.ReadHeader(lines), c.count) << c.name;
        EXPECT_EQ(dialog.GetDataName(), Utf8ToCp932(c.name));
    }
}

} // namespace
