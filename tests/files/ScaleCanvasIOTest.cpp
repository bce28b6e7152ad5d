// The native drawing file: the round trip of a drawing with every kind of shape, the reader's
// tolerance rules, damaged files that must leave the canvas untouched, the staged write through
// the file-replace routine, progress and the section reads of the undo snapshots.
#include "files/Scalecanvasio.h"
#include "files/CommaText.h"
#include "files/NativeHeader.h"
#include "files/NativeRecords.h"
#include "files/NativeSections.h"
#include "files/PaperCodes.h"

#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"
#include "platform/ReplacingFile.h"
#include "platform/TextFile.h"
#include "support/ScriptedQuestions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>

namespace {

// The canvas and the file hold Japanese text as code page 932 bytes, while the literals of this
// source are UTF-8. An expected name must pass through here before it is compared with a record or
// with file bytes. Message texts are QStrings and are compared without it.
std::string J(const char* utf8) {
    return Cp932Literal(utf8);
}

// The fill clears what a longer earlier text left behind the new one. At most N bytes are copied,
// so a text of N bytes or more leaves no zero at the end, and such an array must be read with its
// length and not as a C string.
template <size_t N> void SetChars(std::array<char, N>& chars, const std::string& text) {
    chars.fill(0);
    std::memcpy(chars.data(), text.data(), std::min(text.size(), N));
}

// A drawing with every shape kind, names with quotes, commas and blanks, a hatch line, both
// polygon kinds, and the floats 0.1, 1e-5 and 1e15.
void BuildFixture(TScaleCanvas& sc) {
    // The ASSERT_ macros need a function that returns void, and a failing one leaves only this
    // function: the calling test then goes on with a partly built drawing. The first failure
    // reported is therefore the one to look at.
    sc.NewDocument();
    // Each add returns 0 on success and makes the new record the current one, which is why the
    // fields the add takes no argument for are set through the Current pointers right after it.
    // Another add in between would send them to the wrong record.
    ASSERT_EQ(sc.AddLine(3, 2, 0.1f, 1e-5f, 1e15f, -42.5f, 17, 1, 0), 0);
    sc.CurrentLine->Name = J("名前,\"引用\" 付き");
    // Records are counted from 1 when they are fetched, so this hatch line is the GetLine(2) of
    // the round trip. The tests also rely on the order of the texts and polygons below, so new
    // records belong after the existing ones of their kind.
    ASSERT_EQ(sc.AddLine(5, 1, 10, 10, 20, 30, 0, 1, 1), 0);
    sc.CurrentLine->Flags |= kHatchFlag;
    ASSERT_EQ(sc.AddArc(5, 1, 100, 100, 25, 30, 120, 0.5f, 15, 3, 1, 1), 0);
    sc.CurrentArc->Name = "\"arc\"";
    ASSERT_EQ(sc.AddArc(6, 3, -5, 7.25f, 1e-5f, 0, 360, 1, 0, 255, 0, 1), 0);
    // Texts take their kind's sizes, as the text command gives them.
    ASSERT_EQ(sc.AddText(J("寸法 \"A\",B"), 2, J("文字,名"), 0, J("ＭＳ 明朝"), 1, 1, 4, 1, 0, 1, 0,
                         3, 7, 30, 3, 3, 0, 10, 20),
              0);
    // The comma in the formula and the quotes and commas in the names would split a record into
    // the wrong fields if the writer did not quote them.
    sc.CurrentText->Formula = "1+2,3";
    sc.CurrentText->IsFormula = 1;
    ASSERT_EQ(sc.AddText(J("縦書き"), 2, "", 1, "", 1, 0, 5, 0, 1, 0, 1, 2, 4, -90, 2.5f, 2.5f, 0,
                         0.1f, 1e15f),
              0);
    // The point has the same distance from 0 on both axes, once positive and once negative, so a
    // lost sign shows up in the bytes.
    ASSERT_EQ(sc.AddPoint(9, 12, 0.1f, -0.1f, 1, 1), 0);
    sc.CurrentPoint->Name = ",";
    ASSERT_EQ(sc.AddImage("./plan.files\\brick.jpg", 1, 0, 0, 50, 40, 2, 1, 0), 0);
    sc.CurrentImage->Name = J("写真");
    const PolyPoint square[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    ASSERT_EQ(sc.AddPolygon(square, 4, 2, 1, 8, 2, 6, 1, 1, "", 0, 0, 0), 0);
    // The texture fields are set on the record because the add above was given an empty file name
    // and zero sizes. The backslash and the two-byte characters in the path have to come back
    // unchanged too.
    sc.CurrentPolygon->Name = "pattern";
    sc.CurrentPolygon->TextureFile = J("./図面.files\\煉瓦.bmp");
    sc.CurrentPolygon->TextureWidth = 0.1f;
    sc.CurrentPolygon->TextureHeight = 128;
    sc.CurrentPolygon->TextureAngle = 1e-5f;
    sc.CurrentPolygon->BAlpha = 128;
    const PolyPoint triangle[] = {{1e15f, 0, 0}, {0.1f, 1e-5f, 0}, {-3, 4, 0}};
    ASSERT_EQ(sc.AddPolygon(triangle, 3, 4, 2, 9, 1, 7, 0, 1, "", 0, 0, 0), 0);
    // Part flags tell the polygon kinds apart: the first polygon keeps what the add gave it, the
    // second becomes a part polygon, the third one of the second kind. The round trip asks
    // polygons 2 and 3 for exactly these flags.
    sc.CurrentPolygon->PartFlags = kPartPolygonFlag;
    ASSERT_EQ(sc.AddPolygon(square, 4, 1, 1, 1, 1, 0, 1, 1, "", 0, 0, 0), 0);
    sc.CurrentPolygon->PartFlags = kSecondKindFlag;

    SetChars(sc.JwHeaderState().Comment1, J("図面, \"注記\""));
    SetChars(sc.JwHeaderState().Comment2, "second");
    SetChars(sc.Layers().GroupNames[0], J("一階,平面"));
    SetChars(sc.Layers().GroupNames[1], "\"quoted");
    SetChars(sc.Layers().LayerNames[0], "a b");
    SetChars(sc.Layers().LayerNames[255], J("最後"));
    // Two scales away from 1 stand side by side, so the text of the GROUPSCALE section shows both
    // the number form and the position: three ones, then 0.5, then 100.
    sc.Layers().GroupScales[3] = 0.5f;
    sc.Layers().GroupScales[4] = 100;
    sc.Palette[17] = 0x123456;
    sc.TextStyle().TextKindFont[2] = "Font \"X\"";
    // An empty font name does not come back empty: the copy reads the default font name here.
    // Since both saves are byte-identical all the same, the writer has to give an empty name and
    // the default name the same text.
    sc.TextStyle().TextKindFont[3] = "";
    sc.Layers().CurrentScale = 0.1f;
    sc.JwHeaderState().JwValues.Head4Kept[1] = -23.45f;
    // This entry is looked up after the read in SavedLayerStates, and not in the live table,
    // because the exclusive mode entered below keeps the earlier layer states there. The
    // WriteLayer entry is looked up in the live table.
    sc.Layers().SearchLayer[7] = 0;
    sc.Layers().WriteLayer[2] = 40;
    sc.Layers().EnterExclusiveMode(); // over the tables set above, as the band enters it
}

// Gives the drawing as the bytes a save would put on disk, without touching a file. Comparing two
// results of this is how the tests ask whether two canvases hold the same drawing, or whether one
// canvas changed.
std::string WriteBytes(TScaleCanvas& sc) {
    TScaleCanvasIO io(sc);
    return io.DrawingBytes();
}

// Reads bytes into the canvas; the result of the read.
int ReadInto(TScaleCanvas& sc, const std::string& bytes) {
    // A new reader for each call means that nothing it gathers, such as the extents, carries over
    // from an earlier read. The canvas does carry over: the tests call NewDocument first when they
    // need a known start.
    TScaleCanvasIO io(sc);
    return io.ReadDrawingBytes(bytes, "test.KST");
}

// Writes the fixture, reads it into an empty canvas and writes that again. Equal bytes alone would
// not notice a value dropped by the writer and so missing from both saves, which is why single
// values are checked on the copy afterwards.
TEST(NativeFile, RoundTripIsByteIdentical) {
    TScaleCanvas original;
    BuildFixture(original);
    const std::string first = WriteBytes(original);

    TScaleCanvas copy;
    copy.NewDocument();
    ASSERT_EQ(ReadInto(copy, first), 0);
    const std::string second = WriteBytes(copy);
    EXPECT_EQ(first, second);

    // The values that used to be lost come back.
    EXPECT_EQ(copy.GetLine(1)->Name, J("名前,\"引用\" 付き"));
    EXPECT_NE(copy.GetLine(2)->Flags & kHatchFlag, 0);
    // Floats are compared exactly, not nearly: the decimal text has enough digits to give back the
    // same 32-bit value.
    EXPECT_EQ(copy.GetLine(1)->X1, 0.1f);
    EXPECT_EQ(copy.GetLine(1)->Y1, 1e-5f);
    EXPECT_EQ(copy.GetLine(1)->X2, 1e15f);
    EXPECT_EQ(copy.GetText(1)->Formula, "1+2,3");
    EXPECT_NE(copy.GetText(2)->Flags & kVerticalFlag, 0);
    EXPECT_EQ(copy.GetPolygon(2)->PartFlags, kPartPolygonFlag);
    EXPECT_EQ(copy.GetPolygon(3)->PartFlags, kSecondKindFlag);
    EXPECT_EQ(copy.GetPolygon(1)->BAlpha, 128);
    EXPECT_EQ(copy.GetPolygon(1)->ImageIndex, -1);
    EXPECT_EQ(copy.Layers().GroupScales[3], 0.5f);
    EXPECT_EQ(copy.Layers().GroupScaleKind, 2);
    EXPECT_EQ(std::string(copy.JwHeaderState().Comment1.data()), J("図面, \"注記\""));
    EXPECT_EQ(std::string(copy.Layers().GroupNames[0].data()), J("一階,平面"));
    EXPECT_EQ(std::string(copy.Layers().GroupNames[1].data()), "\"quoted");
    EXPECT_EQ(std::string(copy.Layers().LayerNames[0].data()), "a b");
    EXPECT_EQ(copy.TextStyle().TextKindFont[2], "Font \"X\"");
    EXPECT_EQ(copy.TextStyle().TextKindFont[3], J("ＭＳ ゴシック"));
    EXPECT_EQ(copy.Palette[17], 0x123456u);
    // The file was saved in exclusive mode, so the search table set in the fixture comes back
    // among the saved states.
    EXPECT_EQ(copy.Layers().SavedLayerStates.SearchLayer[7], 0);
    EXPECT_EQ(copy.Layers().WriteLayer[2], 40);

    // The forms in the file.
    EXPECT_EQ(first.rfind("Korvel Shaper \r\n<EDIT>\r\n1\r\n</EDIT>\r\n", 0), 0u);
    // Floats are written with up to 15 significant digits: 0.1f is 0.100000001490116, 1e-5f is
    // 9.99999974737875E-6 and 1e15f is the whole number 999999986991104. Colour, style, layer,
    // show and search follow, then the quoted name with its inner quotes doubled, then the line
    // kind.
    EXPECT_NE(first.find("0.100000001490116,9.99999974737875E-6,999999986991104,-42.5,3,2,17,1,0,"
                         "\"" +
                         J("名前,\"\"引用\"\" 付き") + "\",0\r\n"),
              std::string::npos);
    EXPECT_NE(first.find("<GROUPSCALE>\r\n1,1,1,0.5,100,1,"), std::string::npos);
    // With the 15 digits used for coordinates, -23.45f would read -23.4500007629395, so this field
    // needs its own format of two decimals.
    EXPECT_NE(first.find(",36,-23.45,0,"), std::string::npos) << "HEAD4 field 19 in two decimals";
}

// A damaged drawing the reader accepts: a garbled start tag leaves the text-kind widths as they
// were, and a control byte before a number leaves the number after it, so a text's record gives
// sizes other than its kind's. The text keeps its kind's, and its box is theirs from the first
// read on: what one save writes, the next save of its reading writes again.
TEST(NativeFile, ASecondSaveOfADamagedDrawingWritesTheFirst) {
    QFile damaged(
        QStringLiteral(KS_TEST_SOURCE_DIR "/fuzz/seeds/native/text-sizes-unlike-its-kind.KST"));
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    const QByteArray bytes = damaged.readAll();
    TScaleCanvas first;
    first.NewDocument();
    // The damage is of the kind the reader tolerates, so the read has to succeed here. If it were
    // refused, nothing after this line would test what the kind's sizes do to the text box.
    ASSERT_EQ(ReadInto(first, bytes.toStdString()), 0);
    ASSERT_EQ(first.Texts.Count(), 2);
    const std::string written = WriteBytes(first);

    TScaleCanvas second;
    second.NewDocument();
    ASSERT_EQ(ReadInto(second, written), 0);
    EXPECT_EQ(WriteBytes(second), written);
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(second.GetText(i)->X4, first.GetText(i)->X4) << "text " << i << "'s end";
}

TEST(NativeFile, EmptyDrawingHasTheHeaderOnly) {
    TScaleCanvas sc;
    sc.NewDocument();
    // Sections of shapes are left out when their list is empty, so what remains here are the
    // header's. Each has one end tag on a line of its own, and counting "\r\n</" counts them.
    // Adding or dropping a header section changes the 21.
    const std::string bytes = WriteBytes(sc);
    int sections = 0;
    for (size_t p = bytes.find("\r\n</"); p != std::string::npos; p = bytes.find("\r\n</", p + 1))
        ++sections;
    EXPECT_EQ(sections, 21);
    EXPECT_EQ(bytes.find("<LINE>"), std::string::npos);
    TScaleCanvas copy;
    copy.NewDocument();
    ASSERT_EQ(ReadInto(copy, bytes), 0);
    EXPECT_EQ(WriteBytes(copy), bytes);
}

// --- Reader tolerance ----------------------------------------------------------------------------

const char* kId = "Korvel Shaper \r\n";

// The data has to bring its own line ends: without a final "\r\n" the end tag would be joined to
// the last record instead of standing on its own line.
std::string Section(const std::string& tag, const std::string& data) {
    return "<" + tag + ">\r\n" + data + "</" + tag + ">\r\n";
}

// The area unit travels in a section of its own; a drawing without it measures in m2.
TEST(NativeFile, AreaUnitSection) {
    TScaleCanvas sc;
    sc.NewDocument();
    // The value 0 is chosen because a drawing without the section reads as 1; with 1 here, a
    // reader that ignored the section would pass unnoticed.
    sc.DocumentSettings().DimensionSettings.Ints[kDimAreaUnit] = 0;
    const std::string bytes = WriteBytes(sc);
    EXPECT_NE(bytes.find("</PALETTE>\r\n<AREAUNIT>\r\n0\r\n</AREAUNIT>\r\n"), std::string::npos);
    TScaleCanvas copy;
    copy.NewDocument();
    ASSERT_EQ(ReadInto(copy, bytes), 0);
    EXPECT_EQ(copy.DocumentSettings().DimensionSettings.Ints[kDimAreaUnit], 0);

    // The section is cut out, tags and all, to give a file without an area unit. The copy still
    // holds 0 from the read above, so the 1 expected below shows that the reader puts the default
    // in and does not leave the old value.
    std::string older = bytes;
    older.erase(older.find("<AREAUNIT>"), std::string("<AREAUNIT>\r\n0\r\n</AREAUNIT>\r\n").size());
    ASSERT_EQ(ReadInto(copy, older), 0);
    EXPECT_EQ(copy.DocumentSettings().DimensionSettings.Ints[kDimAreaUnit], 1);
}

TEST(NativeFile, ReaderTolerance) {
    // One file the reader accepts despite its oddity, and the check of what became of it. The
    // checks run on a canvas that was a new document before the read, so a value the file does not
    // give is expected to be a new document's or the record's default.
    struct TCase {
        const char* name;
        std::string file;
        std::function<void(TScaleCanvas&)> check;
    };
    // A full line record: four coordinates, colour 5, style 2, layer 0, show, search, the name and
    // line kind 0. It ends its own line, so that line + line makes two records.
    const std::string line = "1,2,3,4,5,2,0,1,1,\"L\",0\r\n";
    const TCase cases[] = {
        {"sections in another order, no identification line",
         Section("ARC", "1,2,3\r\n") + Section("LINE", line),
         [](TScaleCanvas& sc) {
             EXPECT_EQ(sc.GetLineCount(), 1);
             EXPECT_EQ(sc.GetArcCount(), 1);
         }},
        {"only the first occurrence of a section counts",
         kId + Section("LINE", line) + Section("LINE", line + line),
         [](TScaleCanvas& sc) { EXPECT_EQ(sc.GetLineCount(), 1); }},
        {"tags in lower case", Section("line", line),
         [](TScaleCanvas& sc) { EXPECT_EQ(sc.GetLineCount(), 1); }},
        {"end tag before the start tag: nothing", "</LINE>\r\n" + Section("LINE", line),
         [](TScaleCanvas& sc) { EXPECT_EQ(sc.GetLineCount(), 0); }},
        {"short line record keeps the defaults", Section("LINE", "1,2,3,4\r\n"),
         [](TScaleCanvas& sc) {
             // Four fields give only the coordinates. Colour and style then default to 1 and not
             // to 0, and the line is visible and searchable on layer 0.
             const TALine* l = sc.GetLine(1);
             ASSERT_NE(l, nullptr);
             EXPECT_EQ(l->COLOR, 1);
             EXPECT_EQ(l->STYLE, 1);
             EXPECT_EQ(l->LAYAR, 0);
             EXPECT_EQ(l->Show, 1);
             EXPECT_EQ(l->Search, 1);
             EXPECT_EQ(l->Flags & kHatchFlag, 0);
         }},
        {"line kind 5 is an ordinary line, 6 a hatch line",
         Section("LINE", "0,0,1,1,1,1,0,1,1,\"\",5\r\n0,0,1,1,1,1,0,1,1,\"\",6\r\n"),
         [](TScaleCanvas& sc) {
             // Both records differ in the last field alone, so the flag can come from nothing
             // else.
             EXPECT_EQ(sc.GetLine(1)->Flags & kHatchFlag, 0);
             EXPECT_NE(sc.GetLine(2)->Flags & kHatchFlag, 0);
         }},
        {"arc with three fields is a full flat circle", Section("ARC", "1,2,3\r\n"),
         [](TScaleCanvas& sc) {
             // An end angle equal to the start angle stands for the whole circle, not for an arc
             // of no length. Code that works out an arc's sweep has to treat equality this way.
             const TAArc* a = sc.GetArc(1);
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->SA, 0);
             EXPECT_EQ(a->EA, a->SA) << "a full turn";
             EXPECT_EQ(a->Flatness, 0);
         }},
        {"extra fields are ignored", Section("POINT", "1,2,3,4,1,1,\"p\",9,9,9\r\n"),
         [](TScaleCanvas& sc) { EXPECT_EQ(sc.GetPoint(1)->Name, "p"); }},
        {"image mode and layer of bad text take their defaults",
         Section("IMAGE", "0,0,10,10,x,y,z,w,\"a.jpg\",\"n\"\r\n"),
         [](TScaleCanvas& sc) {
             // The letters x, y, z and w stand where mode, layer, show and search are expected.
             // They are replaced by 0, 0, 1 and 1 here, whereas a letter in a line's coordinates
             // refuses the whole file.
             const TAGazou* g = sc.GetImage(1);
             ASSERT_NE(g, nullptr);
             EXPECT_EQ(g->Mode, 0);
             EXPECT_EQ(g->LAYAR, 0);
             EXPECT_EQ(g->Show, 1);
             EXPECT_EQ(g->Search, 1);
         }},
        {"polygon colour of bad text reads as 1, texture width as an expression",
         Section("POLYGON", "3,x,1,1,1,0,1,1,\"\",\"\",100+28,,0,128,0,0,0,0,0,1,0,1,1,15\r\n"),
         [](TScaleCanvas& sc) {
             // The record claims 3 vertices and carries them as six numbers after its first 17
             // fields; the last field, 15, has to come out as the part polygon flag. The width
             // 100+28 is evaluated to 128, and the empty field after it gives a height of 0.
             const TAPolygon* p = sc.GetPolygon(1);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->LColor, 1);
             EXPECT_EQ(p->TextureWidth, 128);
             EXPECT_EQ(p->TextureHeight, 0);
             EXPECT_EQ(p->BAlpha, 128);
             EXPECT_EQ(p->Count(), 3);
             EXPECT_EQ(p->PartFlags, kPartPolygonFlag);
         }},
        {"polygon of 17 fields adds nothing, an empty line is passed over, 0 vertices is one",
         Section("POLYGON",
                 "0,1,1,1,1,0,1,1,\"\",\"\",0,0,0,256,0,0,0\r\n\r\n0,1,1,1,1,0,1,1,\"\",\"\",0,0,"
                 "0,256,0,0,0,0\r\n"),
         [](TScaleCanvas& sc) {
             // A record has 17 fields before its vertices and one after them, so 18 is the least,
             // reached with 0 vertices. The first record has 17 and is dropped, the blank line is
             // passed over, and the third has 18 and is kept as a polygon without vertices.
             ASSERT_EQ(sc.GetPolygonCount(), 1);
             EXPECT_EQ(sc.GetPolygon(1)->Count(), 0);
         }},
        {"text anchored at 5 is stored by its base point",
         Section("TEXT", "100,50,0,0,0,1,0,0,0,0,0,5,4,4,0,0,0,1,1,\"AB\",\"\",\"\",\"\",0\r\n"),
         [](TScaleCanvas& sc) {
             // The file gives the position of anchor 5, while the record keeps the first corner of
             // the text's box. The expected corner is worked out with the canvas's own measuring,
             // so the test does not depend on the numbers of a certain font.
             const TAText* t = sc.GetText(1);
             ASSERT_NE(t, nullptr);
             const float w = sc.MeasureTextWidth("AB", 4, 4, 0, 0);
             const TTextCorners box = sc.ComputeTextBox(5, 100, 50, w, 4, 0);
             EXPECT_FLOAT_EQ(t->X1, box[0].X);
             EXPECT_FLOAT_EQ(t->Y1, box[0].Y);
         }},
        {"text of no width is skipped whole",
         Section("TEXT", "1,1,0,0,0,1,1,0,0,0,0,2,3,3,0,0,0,1,1,\"\",\"\",\"skip\",\"\",0\r\n"),
         [](TScaleCanvas& sc) { EXPECT_EQ(sc.GetTextCount(), 0); }},
        {"head2 clamps colour and line type and sets the paper",
         Section("HEAD2", "0,0,0,0,0,3,3,1,1,1,0,8,0,-2\r\n"),
         [](TScaleCanvas& sc) {
             // Zero is below the lowest colour and line type and is raised to 1. The paper frame
             // is not in the file: it follows from paper size 8.
             EXPECT_EQ(sc.DocumentSettings().CurrentColor, 1);
             EXPECT_EQ(sc.DocumentSettings().CurrentLineType, 1);
             EXPECT_EQ(sc.DocumentSettings().PaperSize, 8);
             EXPECT_EQ(sc.DocumentSettings().PaperFrame.X2, 1682);
             EXPECT_EQ(sc.DocumentSettings().PaperFrame.Y2, 1188);
         }},
        {"group scales read as floats, kind 2 also from a short line",
         Section("GROUPSCALE", "2.5,3\r\n"),
         [](TScaleCanvas& sc) {
             // The line ends after two scales. The groups after it stay at 1, and the scale kind
             // becomes 2 however few scales there were.
             EXPECT_EQ(sc.Layers().GroupScales[0], 2.5f);
             EXPECT_EQ(sc.Layers().GroupScales[1], 3.0f);
             EXPECT_EQ(sc.Layers().GroupScales[2], 1.0f);
             EXPECT_EQ(sc.Layers().GroupScaleKind, 2);
         }},
        {"comment of 40 bytes keeps 30, an empty comment line changes nothing",
         Section("COMMENT1", "0123456789012345678901234567890123456789\r\n") +
             Section("COMMENT2", "\r\n"),
         [](TScaleCanvas& sc) {
             // The 40 digits are cut after the thirtieth. The second comment was set to "keep"
             // before the read, so a blank line that cleared it would be noticed.
             EXPECT_EQ(std::string(sc.JwHeaderState().Comment1.data()),
                       "012345678901234567890123456789");
             EXPECT_EQ(std::string(sc.JwHeaderState().Comment2.data()), "keep");
         }},
        {"palette with fewer fields changes only those, font entry 0 is never read",
         Section("PALETTE", "1,clRed,$FF\r\n") + Section("FONTNO", "99,5\r\n"),
         [](TScaleCanvas& sc) {
             // A palette entry may be a plain number, a colour name or a hexadecimal number after
             // a dollar sign. clRed gives 0xFF, since red is the lowest byte. Entry 3 lies beyond
             // the three fields and keeps its default.
             EXPECT_EQ(sc.Palette[0], 1u);
             EXPECT_EQ(sc.Palette[1], 0xFFu);
             EXPECT_EQ(sc.Palette[3], kDefaultPalette[3]);
             EXPECT_EQ(sc.TextStyle().TextKindPen[0], 1) << "a new document's entry 0";
             EXPECT_EQ(sc.TextStyle().TextKindPen[1], 5);
         }},
        {"palette numbers keep their 24 colour bits, so they are written back readable",
         Section("PALETTE", "-1,$FFFFFFFF,$1123456,-16777216\r\n"),
         [](TScaleCanvas& sc) {
             // Only the low 24 bits stay: -1 and $FFFFFFFF become 0xFFFFFF, $1123456 loses its
             // leading 1, and -16777216, which is minus 2 to the 24th, becomes 0.
             EXPECT_EQ(sc.Palette[0], 0xFFFFFFu);
             EXPECT_EQ(sc.Palette[1], 0xFFFFFFu);
             EXPECT_EQ(sc.Palette[2], 0x123456u);
             EXPECT_EQ(sc.Palette[3], 0u);
         }},
        {"several header lines apply in turn", Section("EDIT", "3\r\n4\r\n"),
         [](TScaleCanvas& sc) { EXPECT_EQ(sc.Layers().ExclusiveMode, 4); }},
        {"layer names: empty clears, long ones are cut whole characters",
         Section("LAYARNAME", ",\x8a\xbf\x8e\x9a\x8a\xbf\x8e\x9a\x8a\xbf\r\n"),
         [](TScaleCanvas& sc) {
             // The second name is six characters of two bytes, 12 bytes in all, and 8 bytes are
             // kept, which is four whole characters. The length is given when it is read, because
             // a name that fills its 8 bytes need not have a zero after it.
             EXPECT_EQ(sc.Layers().LayerNames[0][0], 0);
             EXPECT_EQ(std::string(sc.Layers().LayerNames[1].data(), 8),
                       "\x8a\xbf\x8e\x9a\x8a\xbf\x8e\x9a");
         }},
        {"text-kind tables hold the whole 16-bit range",
         Section("FONTWIDTH", "0,32767,-32768\r\n") + Section("FONTSPACE", "0,-32768,32767\r\n"),
         [](TScaleCanvas& sc) {
             // The limits themselves are accepted in both directions; one step beyond them refuses
             // the file, as the cases of the damaged files show.
             EXPECT_EQ(sc.TextStyle().TextKindWidth[1], 32767);
             EXPECT_EQ(sc.TextStyle().TextKindWidth[2], -32768);
             EXPECT_EQ(sc.TextStyle().TextKindSpace[1], -32768);
             EXPECT_EQ(sc.TextStyle().TextKindSpace[2], 32767);
         }},
        {"layer-state tables keep the low 8 bits",
         Section("SHOWLAYAR", "257,256,-1\r\n") + Section("WRITELAYAR", "300\r\n"),
         [](TScaleCanvas& sc) {
             // Values wrap and are not clamped or refused: 257 becomes 1, 256 becomes 0, -1
             // becomes 255 and 300 becomes 300 - 256 = 44.
             EXPECT_EQ(sc.Layers().ShowLayer[0], 1);
             EXPECT_EQ(sc.Layers().ShowLayer[1], 0);
             EXPECT_EQ(sc.Layers().ShowLayer[2], 255);
             EXPECT_EQ(sc.Layers().WriteLayer[0], 44);
         }},
        {"a huge element count in the header allocates nothing",
         Section("HEAD2", "2000000000,2000000000,0,0\r\n"),
         [](TScaleCanvas& sc) { EXPECT_EQ(sc.JwHeaderState().ElementCounts.Lines, 2000000000); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedQuestions questions;
        TScaleCanvas sc;
        sc.NewDocument();
        // Needed by the case with an empty COMMENT2 section, which has to leave this text alone;
        // the other cases do not look at it.
        SetChars(sc.JwHeaderState().Comment2, "keep");
        ASSERT_EQ(ReadInto(sc, c.file), 0);
        // Accepted oddities are passed over in silence: a message for one of them fails the case
        // even when the values are right.
        EXPECT_TRUE(questions.Shown.empty());
        c.check(sc);
    }
}

// --- Damaged files -------------------------------------------------------------------------------

TEST(NativeFile, DamagedFilesLeaveTheCanvasAsItWas) {
    TScaleCanvas source;
    BuildFixture(source);
    const std::string good = WriteBytes(source);
    // The generator has a fixed seed, so the garbage is the same in each run and a failure can be
    // repeated.
    std::string garbage(4096, '\0');
    std::mt19937 random(3);
    for (char& c : garbage)
        c = static_cast<char>(random());
    // The position of the first character after the LINE tag, that is, of the first field of the
    // first record. Text inserted there falls inside the section and in front of a valid number.
    const std::string lineTag = "<LINE>\r\n";
    const size_t lines = good.find(lineTag) + lineTag.size();

    struct TCase {
        const char* name;
        std::string file;
        const char* expected; // a piece of the message
    };
    // The numbers sit just past a limit where there is one: 32768 and -32769 for 16 bits, and 1e39
    // for a float, whose largest value is about 3.4e38. The vertex counts are claims that the few
    // fields of their records cannot meet.
    const TCase cases[] = {
        {"truncated in the middle", good.substr(0, good.size() / 2), "途中で切れています"},
        {"truncated in the header", good.substr(0, 200), "途中で切れています"},
        {"bad number", good.substr(0, lines) + "1.2.3," + good.substr(lines), "'1.2.3'"},
        {"binary garbage", garbage, "図面ファイルではありません"},
        {"garbage inside a section", good.substr(0, lines) + garbage + "\r\n" + good.substr(lines),
         "行目"},
        {"empty line in a line section", Section("LINE", "\r\n"), "は数値ではありません"},
        {"huge vertex count",
         Section("POLYGON", "2000000000,1,1,1,1,0,1,1,\"\",\"\",0,0,0,256,0,0,0,1,2,0\r\n"),
         "頂点数 2000000000"},
        {"a million vertices claimed in a short file",
         "Korvel Shaper \r\n<POLYGON>\r\n1000000,1,1,1,1,0,1,1,\"\",\"\",0,0,0,256,0,0,0,1,2,0\r\n"
         "</POLYGON>\r\n",
         "頂点数 1000000"},
        {"negative vertex count",
         Section("POLYGON", "-3,1,1,1,1,0,1,1,\"\",\"\",0,0,0,256,0,0,0,1,2,0\r\n"), "頂点数 -3"},
        {"float beyond a 32-bit float", Section("POINT", "1e39,0\r\n"), "範囲"},
        {"text-kind width beyond 16 bits", Section("FONTWIDTH", "0,20,25,43600\r\n"),
         "（<FONTWIDTH>）: '43600' は扱える範囲を超えています"},
        {"text-kind pen beyond 16 bits", Section("FONTNO", "0,1,32768\r\n"), "'32768' は扱える"},
        {"text-kind height below 16 bits", Section("FONTHEIGHT", "0,-32769\r\n"), "'-32769'"},
        {"text-kind spacing beyond 16 bits", Section("FONTSPACE", "0,0,0,0,0,0,0,0,0,0,65536\r\n"),
         "'65536' は扱える"},
        {"palette entry no colour", Section("PALETTE", "1,reddish\r\n"), "色ではありません"},
        {"empty file", "", "図面ファイルではありません"},
    };
    // The canvas is filled before each read, since an empty one could not show that old content
    // survives. Its bytes before and after must match, so the reader may change the canvas only
    // once the whole file has proved good.
    for (const TCase& c : cases) {
        TScriptedQuestions questions;
        TScaleCanvas sc;
        BuildFixture(sc);
        const std::string before = WriteBytes(sc);
        TScaleCanvasIO io(sc);
        EXPECT_EQ(io.ReadDrawingBytes(c.file, "broken.KST"), TScaleCanvasIO::kDamaged) << c.name;
        EXPECT_EQ(WriteBytes(sc), before) << c.name << ": the canvas changed";
        // One refusal gives one message, even when the file has many bad places, and Message()
        // keeps the same text for callers that show it themselves.
        ASSERT_EQ(questions.Shown.size(), 1u) << c.name;
        EXPECT_TRUE(questions.Shown[0].text.contains(QString::fromUtf8(c.expected)))
            << c.name << ": " << questions.Shown[0].text.toStdString();
        EXPECT_TRUE(questions.Shown[0].text.contains(QStringLiteral("broken.KST"))) << c.name;
        EXPECT_EQ(io.Message(), questions.Shown[0].text);
        float x1, y1, x2, y2;
        io.GetReadExtents(x1, y1, x2, y2);
        // The extents start as 0, 0, 1, 1. The fixture's shapes reach 1e15, so an x2 still at 1
        // shows that shapes read before the error were not counted in.
        EXPECT_EQ(x2, 1) << c.name << ": extents widened by a failed read";
    }
}

TEST(NativeFile, BadNumberMessageNamesLineAndSection) {
    TScriptedQuestions questions;
    TScaleCanvas sc;
    sc.NewDocument();
    TScaleCanvasIO io(sc);
    // Lines are counted from 1 over the whole file: the identification line is 1, the tag 2, the
    // good record 3 and the record with the x 4. The good record is dropped with the rest.
    const std::string file = kId + Section("LINE", "1,2,3,4\r\n1,2,x,4\r\n");
    EXPECT_EQ(io.ReadDrawingBytes(file, "plan.KST"), TScaleCanvasIO::kDamaged);
    EXPECT_EQ(io.Message(),
              QStringLiteral("plan.KST は壊れているため読み込めません。\n4 行目（<LINE>）: "
                             "'x' は数値ではありません"));
    EXPECT_EQ(sc.GetLineCount(), 0);
}

// --- Files on disk -------------------------------------------------------------------------------

struct TFileProgressCounter : TFileProgress {
    // Records the calls a read or write makes on its progress display. Begins tells whether a
    // display was opened at all, which the step count alone would not show for a run that made no
    // steps.
    QString Caption;
    int Begins = 0, Steps = 0;
    void Begin(const QString& caption) override {
        Caption = caption;
        ++Begins;
    }
    void Step() override { ++Steps; }
};

TEST(NativeFile, WritesAndReadsFilesWithProgress) {
    QTemporaryDir dir;
    // Paths are handed to the reader and writer in code page 932, like the texts of a drawing. The
    // Japanese file name makes a wrong conversion show, both on disk and in the caption, which
    // gives the name without its folder.
    const std::string path = QStringToCp932(dir.filePath(QStringLiteral("図面.KST")));
    TScaleCanvas sc;
    BuildFixture(sc);
    TFileProgressCounter writeProgress;
    TScaleCanvasIO writer(sc);
    writer.Progress = &writeProgress;
    // The write is compared with DrawingBytes below, which ties the two ways of producing a file
    // together: tests that use only the bytes in memory thereby speak for the file on disk too.
    ASSERT_EQ(writer.WriteDrawing(path), 0);
    EXPECT_EQ(writeProgress.Caption, QStringLiteral("図面.KSTの保存中"));
    EXPECT_EQ(writeProgress.Steps, 8);
    EXPECT_EQ(sc.CurrentLine, sc.GetLine(sc.GetLineCount())) << "the last line is current";

    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(path, bytes));
    EXPECT_EQ(bytes, WriteBytes(sc));

    TScaleCanvas copy;
    copy.NewDocument();
    TFileProgressCounter readProgress;
    TScaleCanvasIO reader(copy);
    reader.Progress = &readProgress;
    ASSERT_EQ(reader.ReadDrawing(path), 0);
    EXPECT_EQ(readProgress.Caption, QStringLiteral("図面.KSTの読込中"));
    EXPECT_EQ(readProgress.Steps, 7);
    EXPECT_EQ(WriteBytes(copy), bytes);

    // Read twice with one object: the extents widen over both, from 0, 0, 1, 1.
    float x1, y1, x2, y2;
    reader.GetReadExtents(x1, y1, x2, y2);
    // The left edge comes from the small arc, centred at -5 with a radius of 1e-5, so the radius
    // has to be counted in and not only the centre. The right edge is the far end of the first
    // line.
    EXPECT_EQ(x1, -5 - 1e-5f);
    EXPECT_EQ(x2, 1e15f);
    EXPECT_EQ(y2, 1e15f + 2) << "the vertical text's box";

    TScaleCanvasIO quiet(copy);
    // The switch outranks the pointer: with a progress object set but ShowProgress off, not even
    // Begin is called.
    quiet.ShowProgress = false;
    TFileProgressCounter unused;
    quiet.Progress = &unused;
    ASSERT_EQ(quiet.WriteDrawing(path), 0);
    EXPECT_EQ(unused.Begins, 0);
}

TEST(NativeFile, ExtentsStartAtTheOriginAndOnlyWiden) {
    TScaleCanvas sc;
    sc.NewDocument();
    TScaleCanvasIO io(sc);
    // The point at 5, 6 moves the far corner of the starting box 0, 0, 1, 1 and leaves the near
    // one at the origin.
    ASSERT_EQ(io.ReadDrawingBytes(Section("POINT", "5,6\r\n"), "a"), 0);
    float x1, y1, x2, y2;
    io.GetReadExtents(x1, y1, x2, y2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(x2, 5);
    EXPECT_EQ(y2, 6);
    // The same reader object goes on from the box it has: -1 widens it on the left, while the far
    // edge stays at 5 although the new point lies well inside it.
    ASSERT_EQ(io.ReadDrawingBytes(Section("POINT", "-1,2\r\n"), "b"), 0);
    io.GetReadExtents(x1, y1, x2, y2);
    EXPECT_EQ(x1, -1);
    EXPECT_EQ(x2, 5);
}

TEST(NativeFile, FailedSavesAndMissingFilesAreReported) {
    TScriptedQuestions questions;
    QTemporaryDir dir;
    TScaleCanvas sc;
    BuildFixture(sc);
    TScaleCanvasIO io(sc);
    const std::string missingFolder = QStringToCp932(dir.filePath("no/such/plan.KST"));
    // A save that cannot create its file gives the same result code as a read that finds none;
    // callers tell the two apart by what they asked for, and users by the message.
    EXPECT_EQ(io.WriteDrawing(missingFolder), TScaleCanvasIO::kNotFound);
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_TRUE(questions.Shown[0].text.contains(QStringLiteral("保存できませんでした")));

    // A save over an existing file replaces it whole.
    const std::string path = QStringToCp932(dir.filePath("plan.KST"));
    // The old contents are shorter than the drawing, and the comparison below is of the whole
    // file, so a leftover of either would show.
    ASSERT_TRUE(SaveFileBytes(path, "old contents"));
    ASSERT_EQ(io.WriteDrawing(path), 0);
    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(path, bytes));
    EXPECT_EQ(bytes, WriteBytes(sc));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";

    TScaleCanvas other;
    other.NewDocument();
    TScaleCanvasIO reader(other);
    EXPECT_EQ(reader.ReadDrawing(QStringToCp932(dir.filePath("absent.KST"))),
              TScaleCanvasIO::kNotFound);
    EXPECT_TRUE(reader.Message().contains(QStringLiteral("見つかりません")));
    // The read of a single section reports a missing file in the same way as the read of a whole
    // drawing.
    EXPECT_EQ(reader.ReadDrawingSection(QStringToCp932(dir.filePath("absent.KST")), dsTexts),
              TScaleCanvasIO::kNotFound);
    // Turning messages off silences the window and nothing else: the result code is the same. The
    // count is remembered first because the earlier failures in this test have already shown
    // messages.
    reader.ShowMessages = false;
    const size_t shown = questions.Shown.size();
    EXPECT_EQ(reader.ReadDrawing(QStringToCp932(dir.filePath("absent.KST"))),
              TScaleCanvasIO::kNotFound);
    EXPECT_EQ(questions.Shown.size(), shown);
}

TEST(NativeFile, SectionReadsOfTheUndoSnapshots) {
    QTemporaryDir dir;
    const std::string path = QStringToCp932(dir.filePath("lastundo.Ktd"));
    TScaleCanvas sc;
    BuildFixture(sc);
    ASSERT_EQ(TScaleCanvasIO(sc).WriteDrawing(path), 0);

    TScaleCanvas copy;
    copy.NewDocument();
    TScaleCanvasIO io(copy);
    // Section numbers that name no section are accepted with result 0 and add nothing; the sum of
    // the counts below would be above 0 otherwise.
    EXPECT_EQ(io.ReadDrawingSection(path, 8), 0);
    EXPECT_EQ(io.ReadDrawingSection(path, 0), 0);
    EXPECT_EQ(copy.GetLineCount() + copy.GetTextCount() + copy.GetPolygonCount(), 0);
    // Only the list asked for is filled. The fixture has two texts and two lines, so a read that
    // took in the whole file would show up in the line count.
    ASSERT_EQ(io.ReadDrawingSection(path, dsTexts), 0);
    EXPECT_EQ(copy.GetTextCount(), 2);
    EXPECT_EQ(copy.GetLineCount(), 0);
    ASSERT_EQ(io.ReadDrawingSection(path, dsHeader), 0);
    EXPECT_EQ(copy.Layers().GroupScales[3], 0.5f);
    // The remaining kinds complete the drawing. Reading a drawing section by section, here with
    // the texts even before the header, has to end in the same bytes as the original.
    for (int kind : {dsLines, dsArcs, dsPoints, dsImages, dsPolygons})
        ASSERT_EQ(io.ReadDrawingSection(path, kind), 0) << kind;
    EXPECT_EQ(WriteBytes(copy), WriteBytes(sc));
}

TEST(NativeFile, WorkBufferRecordsForTheShapesFile) {
    // The shapes file writes the work buffers with real-world lengths and reads them back into
    // the buffers; the records are those of the drawing.
    TScaleCanvas sc;
    sc.NewDocument();
    ASSERT_EQ(sc.AddLineToBuffer(1, 1, 1, 2, 3, 4, 0, 1, 1), 0);
    const PolyPoint v[] = {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}};
    ASSERT_EQ(sc.AddPolygonToBuffer(v, 3, 1, 1, 1, 1, 0, 1, 1, "./a.bmp", 10, 20, 5), 0);
    TRecordWriteOptions options;
    // Lengths are multiplied by 100, texture sizes included, but the angle is not: 10, 20, 5 is
    // written as 1000, 2000, 5. The folder takes the place of the "./" in front of the texture's
    // name.
    options.Scale = 100;
    options.TextureFolder = "C:\\tmp\\";
    std::string out;
    WriteSection(out, sc.LineBuffer, options);
    WriteSection(out, sc.PolygonBuffer, options);
    // The arc buffer is empty here, and an empty list must write neither a start nor an end tag,
    // as checked below.
    WriteSection(out, sc.ArcBuffer, options);
    EXPECT_EQ(out.rfind("<LINE>\r\n100,200,300,400,1,1,0,1,1,\"\",0\r\n</LINE>\r\n", 0), 0u);
    EXPECT_NE(out.find("\"C:\\tmp\\a.bmp\",1000,2000,5,0,0,0,0,100,100,200,100,200,200,0"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("<ARC>"), std::string::npos);

    // From here on the text just written is read back. Parsing fills a plain list of converted
    // records first and touches no canvas; AddParsedShapes then turns them into shapes.
    TNativeFile file;
    file.SetBytes(out);
    TParsedShapes parsed;
    int line = -1;
    ParseElementSection(file, TElementKind::Line, parsed, {true}, line);
    ParseElementSection(file, TElementKind::Polygon, parsed, {true}, line);
    TScaleCanvas target;
    target.NewDocument();
    // The target decides where the shapes go: here the work buffers, so the drawing's own lines
    // stay at 0. No box is passed, since nobody asks for the extents.
    AddParsedShapes(target, parsed, TShapeTarget::Buffer, nullptr);
    EXPECT_EQ(target.GetLineCount(), 0);
    ASSERT_EQ(target.LineBuffer.Count(), 1);
    // The factor of 100 is not taken back on reading: an X2 written from 3 arrives as 300. Buffer
    // records also come in selected, which those of a drawing read need not be.
    EXPECT_EQ(target.GetBufferLine(1)->X2, 300);
    EXPECT_NE(target.GetBufferLine(1)->Flags & kSelectedFlag, 0);
    ASSERT_EQ(target.PolygonBuffer.Count(), 1);
    EXPECT_EQ(target.GetBufferPolygon(1)->TextureFile, "C:\\tmp\\a.bmp");

    // Strict image fields in the shapes file.
    file.SetBytes(Section("IMAGE", "0,0,1,1,x\r\n"));
    // The fifth field is the image mode. The true in the options makes bad text there an error, as
    // for the shapes file; with false it falls back to its default, as in the reading of a
    // drawing.
    EXPECT_THROW(ParseElementSection(file, TElementKind::Image, parsed, {true}, line),
                 EConvertError);
    EXPECT_NO_THROW(ParseElementSection(file, TElementKind::Image, parsed, {false}, line));
}

} // namespace

namespace {

// Sections of many records are formatted and converted in chunks on several threads: the file
// and the error reports must be those of a reading in file order.
TEST(NativeFile, LargeSectionsKeepTheirOrderAndTheirFirstError) {
    TScaleCanvas sc;
    sc.NewDocument();
    constexpr int kLines = 40000;
    // The values change with the index, so a line out of place or written twice makes the bytes
    // differ. Y2 is the index itself, which makes the last line easy to check.
    for (int i = 0; i < kLines; ++i)
        ASSERT_EQ(sc.AddLine(1 + i % 7, 1, float(i) * 0.1f, 0, 1, float(i), i % 256, 1, 1), 0);
    const std::string bytes = WriteBytes(sc);
    std::string sequential = std::string(kId);
    // The same section written record by record.
    WriteSection(sequential, sc.Lines);
    // The sizeof counts the literal's closing zero, and taking 1 off gives the 16 characters of
    // the identification line. What is left is the LINE section, which must occur in the file
    // exactly as it was written in one go.
    EXPECT_NE(bytes.find(sequential.substr(sizeof("Korvel Shaper \r\n") - 1)), std::string::npos);

    TScaleCanvas copy;
    copy.NewDocument();
    ASSERT_EQ(ReadInto(copy, bytes), 0);
    ASSERT_EQ(copy.GetLineCount(), kLines);
    EXPECT_EQ(copy.GetLine(kLines)->Y2, float(kLines - 1));
    EXPECT_EQ(WriteBytes(copy), bytes);

    // Bad numbers in two chunks: the first in the file is reported.
    std::string damaged = bytes;
    const size_t lineSection = damaged.find("<LINE>\r\n");
    // The first step passes the tag's own line and lands on record 1, so after 30000 steps this is
    // the start of record 30000. The x goes in front of its first number, and the line number is
    // the count of line ends before it plus 1.
    size_t at = lineSection;
    for (int i = 0; i < 30000; ++i)
        at = damaged.find("\r\n", at) + 2;
    const int lineNumber =
        static_cast<int>(std::count(damaged.begin(), damaged.begin() + at, '\n')) + 1;
    damaged.insert(at, "x");
    // The search starts from the position already found and after the x was inserted, so both
    // positions stay right. Another 5000 steps lead to record 35000.
    size_t later = at;
    for (int i = 0; i < 5000; ++i)
        later = damaged.find("\r\n", later) + 2;
    damaged.insert(later, "y");
    TScriptedQuestions questions;
    TScaleCanvasIO io(copy);
    // The thread working on the later chunk may meet its y first, so the errors must be put in
    // file order before one is reported. The 40000 lines of the earlier read have to survive.
    EXPECT_EQ(io.ReadDrawingBytes(damaged, "big.KST"), TScaleCanvasIO::kDamaged);
    EXPECT_TRUE(io.Message().contains(QStringLiteral("%1 行目").arg(lineNumber)))
        << io.Message().toStdString() << " expected line " << lineNumber;
    EXPECT_EQ(copy.GetLineCount(), kLines);
}

// Kept outside the function because FillingDisk stands in for the system's write call and has its
// signature, with no place for a setting. It has to be set before the function is put in.
size_t diskRoom = 0;
// A disk that fills up after diskRoom bytes.
ssize_t FillingDisk(int fd, const void* data, size_t size) {
    // Once no room is left, the error is set first and -1 returned, as write does. Until then a
    // call may write less than asked: with 100 bytes of room and 300 to write it returns 100, and
    // the failure comes with the next call.
    if (diskRoom == 0) return errno = ENOSPC, -1;
    const ssize_t written = ::write(fd, data, std::min(size, diskRoom));
    // A failed write returns -1, which would turn into a huge number as size_t, so only a positive
    // result is taken off.
    if (written > 0) diskRoom -= static_cast<size_t>(written);
    return written;
}

// A large drawing is formatted on several threads and written chunk by chunk as the chunks end:
// the file is the sections written one record after the other, the progress keeps its steps
// (also for the kinds with no section), and a disk that fills up halfway fails the save with the
// old file kept.
TEST(NativeFile, LargeDrawingsAreWrittenInFileOrderOrNotAtAll) {
    TScaleCanvas sc;
    sc.NewDocument();
    const PolyPoint triangle[] = {{0, 0, 0}, {10, 0, 0}, {5, 7.5f, 0}};
    for (int i = 0; i < 60000; ++i) {
        // The results of up to three adds are joined with |=, so one check below catches a failure
        // of any of them. The loop leaves 60000 lines, 20000 points and 30000 polygons before the
        // one deletion.
        int added = sc.AddLine(1 + i % 7, 1, float(i) * 0.1f, 0, 1, float(i) / 3, i % 256, 1, 1);
        if (i % 3 == 0) added |= sc.AddPoint(2, 0, float(i) * 1e-3f, -float(i), 1, 1);
        if (i % 2 == 0)
            added |= sc.AddPolygon(triangle, 3, 1, 1, 1 + i % 7, 0, i % 256, 1, 1, "", 0, 0, 0);
        ASSERT_EQ(added, 0);
    }
    sc.DeleteLine(sc.GetLine(20000)); // a line deleted within a chunk
    // The expected file is built record after record with the same section writer, in the order of
    // the sections in a file. Arcs, texts and images have no records and therefore no part in it.
    std::string expected = kId;
    WriteDrawingHeader(expected, sc);
    WriteSection(expected, sc.Lines);
    WriteSection(expected, sc.Points);
    WriteSection(expected, sc.Polygons);

    QTemporaryDir dir;
    const std::string path = QStringToCp932(dir.filePath(QStringLiteral("plan.KST")));
    TFileProgressCounter progress;
    TScaleCanvasIO writer(sc);
    writer.Progress = &progress;
    ASSERT_EQ(writer.WriteDrawing(path), 0);
    EXPECT_EQ(progress.Steps, 8);
    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(path, bytes));
    // The strings are compared inside EXPECT_TRUE because EXPECT_EQ would print both files,
    // megabytes each, when they differ. The sizes give a first hint instead.
    EXPECT_TRUE(bytes == expected) << "sizes " << bytes.size() << " and " << expected.size();
    EXPECT_TRUE(WriteBytes(sc) == expected);

    TScriptedQuestions questions;
    // One more line makes the new drawing differ from the file on disk. Without it, a file written
    // anew could not be told from the old one kept.
    sc.AddLine(1, 1, 0, 0, 5, 5, 0, 1, 1);
    diskRoom = bytes.size() / 2;
    // Only the write call is replaced; it is put back right after the save and before the checks,
    // since a failing ASSERT_ would leave the test with the full disk still in force for the tests
    // after it.
    SetReplaceFileCalls({.Write = FillingDisk});
    const int result = TScaleCanvasIO(sc).WriteDrawing(path);
    SetReplaceFileCalls({});
    EXPECT_EQ(result, TScaleCanvasIO::kNotFound);
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_TRUE(
        questions.Shown[0].text.contains(QStringLiteral("元のファイルは変更されていません")));
    std::string kept;
    ASSERT_TRUE(LoadFileBytes(path, kept));
    EXPECT_TRUE(kept == bytes) << "the old file is kept whole";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";
}

} // namespace

namespace {

// Every member of a record, for comparing records whole.
auto Members(const TALine& r) {
    // std::tie makes a tuple of references, so comparing two records copies nothing. A field added
    // to a record has to be added to its list here as well, or the comparison of whole records
    // silently passes it over.
    return std::tie(r.Name, r.X1, r.Y1, r.X2, r.Y2, r.COLOR, r.STYLE, r.LAYAR, r.Show, r.Search,
                    r.Flags, r.Ends);
}
auto Members(const TAArc& r) {
    return std::tie(r.Name, r.X, r.Y, r.R, r.Flatness, r.SA, r.EA, r.TA, r.SX, r.SY, r.EX, r.EY,
                    r.COLOR, r.STYLE, r.LAYAR, r.Show, r.Search, r.Flags);
}
auto Members(const TAText& r) {
    // Two ties are joined into one tuple, which still holds references to the record. Strings,
    // flags and the box corners are compared alike, and the floats exactly.
    return std::tuple_cat(std::tie(r.X1, r.Y1, r.X2, r.Y2, r.X3, r.Y3, r.X4, r.Y4, r.COLOR, r.NO,
                                   r.Bold, r.Italic, r.Underline, r.StrikeOut, r.Anchor, r.WIDTH),
                          std::tie(r.HEIGHT, r.DISTANCE, r.Angle, r.LAYAR, r.Show, r.Search, r.TEXT,
                                   r.Font, r.Flags, r.Flags2, r.Name, r.Formula, r.IsFormula,
                                   r.RGBColor));
}
auto Members(const TAPoint& r) {
    return std::tie(r.Name, r.X, r.Y, r.COLOR, r.LAYAR, r.Show, r.Search, r.Flags);
}
auto Members(const TAGazou& r) {
    return std::tie(r.Name, r.X1, r.Y1, r.X2, r.Y2, r.FileName, r.Mode, r.LAYAR, r.Show, r.Search,
                    r.Flags, r.ImageIndex);
}
auto Members(const TAPolygon& r) {
    // The vertices are copied into tuples of x, y and tag so that they can be compared with ==. As
    // this list is local, the result must be built by make_tuple, which copies; a tie would refer
    // to a vector that is gone after the return.
    std::vector<std::tuple<float, float, std::int32_t>> vertices;
    for (const PolyPoint& v : r.Vertices)
        vertices.emplace_back(v.x, v.y, v.tag);
    return std::make_tuple(vertices, r.CurrentVertex, r.LColor, r.LStyle, r.BColor, r.BStyle,
                           r.LAYAR, r.Show, r.Search, r.Flags, r.PartFlags, r.TextureWidth,
                           r.TextureHeight, r.TextureAngle, r.ImageIndex, r.ExtraColor1,
                           r.ExtraColor2, r.ExtraValue, r.BAlpha, r.Name, r.TextureFile);
}

template <class T>
void ExpectSameList(const TShapeList<T>& got, T* gotCurrent, const TShapeList<T>& want,
                    T* wantCurrent, const char* kind) {
    // The count has to match before the loop may use one index for both lists. A failure here
    // leaves this helper only, and the test goes on to the next kind.
    ASSERT_EQ(got.Count(), want.Count()) << kind;
    for (int i = 0; i < want.Count(); ++i) {
        ASSERT_TRUE(got[i] && want[i]) << kind << " " << i;
        EXPECT_TRUE(Members(*got[i]) == Members(*want[i])) << kind << " record " << i;
    }
    // The current records of two canvases are different objects, so their positions in their lists
    // are compared and not the pointers.
    EXPECT_EQ(got.IndexOf(gotCurrent), want.IndexOf(wantCurrent)) << kind;
}

// The drawing reader makes its records on several threads and hands them to the lists; they
// must be exactly what adding the converted records one by one through the canvas's adds gives:
// same records, order, flags, text boxes and kind sizes from the file's header, refused texts
// passed over, same extents, current records and text count, whether new shapes are selected
// or not. The texts fill more than one chunk of the reader.
TEST(NativeFile, DrawingReadMakesTheRecordsTheAddsMake) {
    TScaleCanvas source;
    BuildFixture(source);
    // Values that differ from a new document's and come from the header. The text kind's width
    // matters most: if texts were made before the header took effect, their sizes and boxes would
    // differ from the reference.
    source.Palette[3] = 0x0A0B0C;
    source.TextStyle().TextKindWidth[4] = 35;
    std::mt19937 random(29);
    // Angles reach two full turns either way, so records made on the threads have to bring them
    // into range just as the adds do.
    std::uniform_real_distribution<float> at(-500, 500), turn(-720, 720);
    // The remainders mix vertical and plain texts, empty and given fonts, several kinds and
    // anchors. Each fiftieth pass adds an arc, a line and a point as well, 340 of each.
    for (int i = 0; i < 17000; ++i) {
        ASSERT_EQ(source.AddText(i % 3 == 0 ? J("部屋 12.5㎡") : "Room^u2", 2, "", i % 5 == 0,
                                 i % 2 ? "" : J("ＭＳ 明朝"), 1, i % 4 != 0, i % 256, i % 2, 0, 0,
                                 0, i % 12, 1 + i % 9, std::round(turn(random)), 2 + i % 3, 3, 0.5f,
                                 at(random), at(random)),
                  0);
        if (i % 50 == 0) {
            ASSERT_EQ(source.AddArc(2, 1, at(random), at(random), 5, turn(random), turn(random),
                                    0.5f, turn(random), 1, 1, 1),
                      0);
            ASSERT_EQ(source.AddLine(3, 2, at(random), at(random), at(random), at(random), 4, 1, 1),
                      0);
            ASSERT_EQ(source.AddPoint(5, 6, at(random), at(random), 1, 1), 0);
        }
    }
    std::string bytes = WriteBytes(source);
    // Texts placed by other anchor points, one of no width (refused) and a full-turn arc.
    const std::string texts = "<TEXT>\r\n";
    // The records go in right behind the start tag and so become the first of their section. That
    // puts the refused text, the third, in front of thousands of good ones, where a gap would
    // shift the positions of those that follow.
    bytes.insert(bytes.find(texts) + texts.size(),
                 "10,20,0,0,0,3,2,0,0,0,0,5,3,3,0.5,30,4,1,1,\"mid\",\"\",\"n\",\"\",0\r\n"
                 "-4,7,0,0,1,3,4,1,0,1,0,8,2,4,0,-90,9,1,0,\"top\",\"\",\"\",\"1+1\",1\r\n"
                 "1,1,0,0,0,3,2,0,0,0,0,2,3,3,0,0,4,1,1,\"\",\"\",\"\",\"\",0\r\n");
    const std::string arcs = "<ARC>\r\n";
    bytes.insert(bytes.find(arcs) + arcs.size(), "100,100,25,1,45,45,0,1,1,0,1,1,\"\"\r\n");

    for (const bool pickUp : {false, true}) {
        SCOPED_TRACE(pickUp ? "new shapes selected" : "new shapes not selected");
        // The reference: header applied, then every record added in file order.
        TScaleCanvas want;
        want.NewDocument();
        // Set before anything is read on both canvases, because it decides whether new shapes come
        // in selected, and the flags are part of the comparison.
        want.PickUpFlg = pickUp;
        TNativeFile file;
        file.SetBytes(bytes);
        THeaderChanges header;
        int line = -1;
        // The header is collected first and applied in one go. It must be applied before the
        // shapes are added, since the texts take the sizes of their kinds from the canvas.
        ReadHeaderSections(file, want, header, line);
        header.Apply(want);
        TParsedShapes parsed;
        for (int kind = 0; kind < static_cast<int>(kElementTags.size()); ++kind)
            ParseElementSection(file, static_cast<TElementKind>(kind), parsed, {}, line);
        // The same starting box as the reader's own, so that both can be compared at the end.
        TFloatRect wantBox{0, 0, 1, 1};
        AddParsedShapes(want, parsed, TShapeTarget::Drawing, &wantBox);
        want.SetUseImageList(want.UseImageList);

        TScaleCanvas got;
        got.NewDocument();
        got.PickUpFlg = pickUp;
        TScaleCanvasIO io(got);
        ASSERT_EQ(io.ReadDrawingBytes(bytes, "mixed.KST"), 0);
        // Guards the size of the test itself: with fewer texts they could fit into one chunk, and
        // the joining of chunks would not be tried.
        ASSERT_GT(want.Texts.Count(), 15000); // more than one chunk of the reader
        ExpectSameList(got.Lines, got.CurrentLine, want.Lines, want.CurrentLine, "line");
        ExpectSameList(got.Arcs, got.CurrentArc, want.Arcs, want.CurrentArc, "arc");
        ExpectSameList(got.Texts, got.CurrentText, want.Texts, want.CurrentText, "text");
        ExpectSameList(got.Points, got.CurrentPoint, want.Points, want.CurrentPoint, "point");
        ExpectSameList(got.Images, got.CurrentImage, want.Images, want.CurrentImage, "image");
        ExpectSameList(got.Polygons, got.CurrentPolygon, want.Polygons, want.CurrentPolygon,
                       "polygon");
        // Beyond the lists, an add also moves the canvas's text count and its modified mark. A
        // reader that fills the lists directly has to bring these up to date on its own.
        EXPECT_EQ(got.TextStyle().TextIndex, want.TextStyle().TextIndex);
        EXPECT_EQ(got.Modified, want.Modified);
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        io.GetReadExtents(x1, y1, x2, y2);
        EXPECT_EQ(std::tie(x1, y1, x2, y2),
                  std::tie(wantBox.X1, wantBox.Y1, wantBox.X2, wantBox.Y2));
    }
}

// A large file is split into lines and indexed in parts on several threads; the parts must give
// the lines and sections of one scan, whatever line end falls on a part's border.
TEST(NativeFile, LargeFilesSplitIntoTheLinesOfOneScan) {
    // The plain rule, byte by byte.
    auto linesOf = [](std::string_view bytes) {
        std::vector<std::string_view> lines;
        size_t start = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Anything but an end character belongs to the line. On an end, the line is what lies
            // since the last one, which may be empty; a "\r\n" is passed as a single end; and
            // bytes left after the last end form one more line.
            if (bytes[i] != '\r' && bytes[i] != '\n') continue;
            lines.push_back(bytes.substr(start, i - start));
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            start = i + 1;
        }
        if (start < bytes.size()) lines.push_back(bytes.substr(start));
        return lines;
    };
    // The last two are two line ends each: "\r\r\n" is a "\r" followed by a "\r\n", with an empty
    // line between them.
    const std::vector<std::string> ends = {"\r\n", "\n", "\r", "\r\r\n", "\n\n"};
    for (size_t e = 0; e < ends.size(); ++e) {
        SCOPED_TRACE("line end " + std::to_string(e));
        std::string bytes = "Korvel Shaper " + ends[e] + "<LINE>" + ends[e];
        // About 10 MB of lines of varying length: the parts' borders fall on every kind of end.
        for (int i = 0; bytes.size() < (size_t{10} << 20); ++i) {
            bytes += std::string(static_cast<size_t>(i % 97), 'a' + static_cast<char>(i % 26));
            bytes += ends[(e + static_cast<size_t>(i % 3 == 0)) % ends.size()];
        }
        bytes += "</LINE>\r\n<ARC>\r\n1,2\r\n</ARC>";
        TNativeFile file;
        file.SetBytes(bytes);
        const std::vector<std::string_view> want = linesOf(bytes);
        ASSERT_EQ(file.LineCount(), static_cast<int>(want.size()));
        for (int i = 0; i < file.LineCount(); ++i)
            ASSERT_EQ(file.Line(i), want[static_cast<size_t>(i)]) << "line " << i;
        // The last three lines are the ARC tag, its one record and its end tag, which counts
        // although no line end follows it. The LINE end tag stands just before them, so its data
        // runs from lineStart + 1 to arcStart - 2, counted from 0.
        const int arcStart = file.LineCount() - 3;
        EXPECT_EQ(file.DataLines("ARC"), std::vector<int>{arcStart + 1});
        const auto lineStart = std::find(want.begin(), want.end(), "<LINE>") - want.begin();
        EXPECT_EQ(file.DataLines("LINE").size(), static_cast<size_t>(arcStart - 2 - lineStart));
    }
}

TEST(NativeFile, LinesEndAtCrLfCrOrLf) {
    TNativeFile file;
    // The "\r\r\n" after e ends e and then an empty line, which gives the second empty string
    // expected below. The last "\r" ends f and does not open a ninth line.
    file.SetBytes("a\r\nb\nc\rd\r\n\r\ne\r\r\nf\r");
    std::vector<std::string> lines;
    for (int i = 0; i < file.LineCount(); ++i)
        lines.emplace_back(file.Line(i));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e", "", "f"}));
    file.SetBytes("x\n");
    EXPECT_EQ(file.LineCount(), 1);
    file.SetBytes("");
    EXPECT_EQ(file.LineCount(), 0);
}

} // namespace

namespace {

// Cuts the file short at the given progress step of a read, as another program might.
struct TCuttingProgress : TFileProgress {
    std::string Path;
    int CutAtStep = 0;
    int Steps = 0;
    void Begin(const QString&) override {}
    void Step() override {
        // The count is compared for equality, so the file is cut once. What remains is 1 MiB, far
        // below the 8 MiB the test asks of its file, so most of the mapped pages lose their bytes.
        if (++Steps == CutAtStep) QFile::resize(Cp932ToQString(Path), 1 << 20);
    }
};

// Another program cutting the file to nothing at the n-th line split of a read, between the
// line's cut at its first zero byte and its scan, so that the line's own page goes away under
// the scan. The probe is a plain function: its settings are here.
struct TCutAtSplit {
    std::string FileName; // as the file system names it
    // Counted from 1 over the whole read, whichever thread makes the split. The counter is atomic
    // because the sections are split on several threads at once.
    long At = 0;
    bool ThenNoMemory = false; // the split then runs out of memory
    std::atomic<long> Splits{0};
};
TCutAtSplit cutAtSplit;

void CutAtSplit(std::string_view) {
    // fetch_add returns the count before this call, so adding 1 gives this call's own number. No
    // two threads get the same one, and the file is cut by a single call.
    if (cutAtSplit.Splits.fetch_add(1) + 1 != cutAtSplit.At) return;
    // Touching a mapped page that lies beyond the end of its file raises SIGBUS. The scan that
    // follows this probe does just that, and the reader has to turn it into an ordinary refusal.
    ASSERT_EQ(truncate(cutAtSplit.FileName.c_str(), 0), 0) << std::strerror(errno);
    // Thrown after the cut, so two failures meet in one split. The change of the file has to win
    // as the reported reason.
    if (cutAtSplit.ThenNoMemory) throw std::bad_alloc();
}

// On Linux ru_maxrss is in kilobytes and is the highest value the process has reached; it never
// falls. A limit on memory is therefore checked against a reading taken earlier.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A large drawing file is mapped rather than read: it reads as the same drawing, written back
// byte for byte. Cut short by another program after the header was read, or in the middle of
// any line of any part while the parts are converted on several threads, the read ends at once
// with the refusal that names the change (also where the cut made it run out of memory), the
// canvas untouched and no more memory than a whole read took; cut after its last split, it
// reads whole.
TEST(NativeFile, LargeFilesReadWholeOrNotAtAllWhenCutShortUnderTheReader) {
    TScaleCanvas sc;
    sc.NewDocument();
    std::vector<PolyPoint> box(4);
    // The four cases take turns, which gives 40000 records of each kind, laid out on a grid 400
    // wide. The sections are large enough to be converted in several parts.
    for (int i = 0; i < 160000; ++i) {
        const float x = float(i % 400), y = float(i / 400);
        switch (i % 4) {
        case 0:
            ASSERT_EQ(sc.AddLine(1 + i % 8, 1, x, y, x + 1.5f, y - 2.25f, i % 256, 1, 1), 0);
            break;
        case 1:
            ASSERT_EQ(sc.AddArc(1, 1, x, y, 3, float(i % 360), 90, 1, 0, i % 256, 1, 1), 0);
            break;
        case 2:
            ASSERT_EQ(sc.AddText("KorvelShaper 123", 2, "", 0, "", 1, 1, i % 256, 0, 0, 0, 0, 3, 7,
                                 float(i % 360), 3, 3, 0, x, y),
                      0);
            break;
        default:
            for (size_t k = 0; k < box.size(); ++k)
                box[k] = PolyPoint{x + float((k + 1) / 2 % 2), y + float(k / 2), 0};
            ASSERT_EQ(sc.AddPolygon(box, 4, 1, 1, 1 + i % 7, 0, i % 256, 1, 1, "", 10, 10, 0), 0);
            break;
        }
    }
    QTemporaryDir dir;
    const std::string path = QStringToCp932(dir.filePath(QStringLiteral("large.KST")));
    TScaleCanvasIO writer(sc);
    ASSERT_EQ(writer.WriteDrawing(path), 0);
    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(path, bytes));
    // Smaller files are not sure to be mapped, and the cuts below would then miss what they are
    // meant to try. If the records become shorter, their number has to grow.
    ASSERT_GE(bytes.size(), size_t{8} << 20) << "large enough to be mapped";

    TScaleCanvas copy;
    copy.NewDocument();
    TScaleCanvasIO reader(copy);
    ASSERT_EQ(reader.ReadDrawing(path), 0);
    EXPECT_EQ(WriteBytes(copy), bytes);

    TScaleCanvas untouched;
    untouched.NewDocument();
    TCuttingProgress cutting;
    cutting.Path = path;
    cutting.CutAtStep = 2; // the header is read, the shapes not yet
    TScaleCanvasIO cut(untouched);
    cut.Progress = &cutting;
    cut.ShowMessages = false;
    EXPECT_EQ(cut.ReadDrawing(path), TScaleCanvasIO::kNotFound);
    // Only the end is compared, as the message starts with the path, whose temporary folder
    // changes from run to run.
    EXPECT_TRUE(cut.Message().endsWith(
        QStringLiteral("large.KST は読み込み中に他のプログラムに変更されたため読み込めません。")))
        << cut.Message().toStdString();
    EXPECT_EQ(untouched.GetLineCount() + untouched.GetArcCount() + untouched.GetTextCount() +
                  untouched.GetPolygonCount(),
              0);

    // The splits of the header's lines come first, on the calling thread, then the 40000 lines
    // of each kind's section on several. The last case never cuts: the file reads whole.
    constexpr long kNeverCut = 1L << 40;
    // The pairs with true let the split run out of memory after the cut, once among the header's
    // lines and once among the shapes.
    const struct {
        long At;
        bool ThenNoMemory;
    } cuts[] = {{3, false},    {5, true},       {100, false},    {16500, false},    {61000, false},
                {99999, true}, {130000, false}, {159990, false}, {kNeverCut, false}};
    // Taken after a whole read and a whole write, so the memory those need is already in it, and
    // what the loop adds on top comes from the cut reads.
    const long peak = PeakKilobytes();
    // The probe calls the system's truncate directly and needs the name in the file system's
    // encoding, not in code page 932.
    cutAtSplit.FileName = QFile::encodeName(Cp932ToQString(path)).toStdString();
    SetSplitProbe(CutAtSplit);
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.At);
        // The case before left the file empty, so it is written anew each time. The counter must
        // go back to 0 before the read as well, or the cut would come at the wrong split.
        ASSERT_TRUE(SaveFileBytes(path, bytes));
        cutAtSplit.At = c.At;
        cutAtSplit.ThenNoMemory = c.ThenNoMemory;
        cutAtSplit.Splits = 0;
        TScaleCanvas target;
        target.NewDocument();
        TScaleCanvasIO read(target);
        read.ShowMessages = false;
        const int result = read.ReadDrawing(path);
        if (c.At == kNeverCut) {
            // Shows that the read made fewer splits than the number standing for never, so this
            // case did run to its end with the probe in place.
            EXPECT_LT(cutAtSplit.Splits, c.At);
            EXPECT_EQ(result, 0);
            EXPECT_EQ(WriteBytes(target), bytes);
            continue;
        }
        // A probe that never ran would leave every case reading whole.
        ASSERT_GE(cutAtSplit.Splits, c.At) << "the file was cut at its split";
        EXPECT_EQ(result, TScaleCanvasIO::kNotFound);
        EXPECT_EQ(read.Message().toStdString(),
                  QStringLiteral("%1 は読み込み中に他のプログラムに変更されたため読み込めません。")
                      .arg(Cp932ToQString(path))
                      .toStdString());
        EXPECT_EQ(target.GetLineCount() + target.GetArcCount() + target.GetTextCount() +
                      target.GetPolygonCount(),
                  0);
        // The parts not yet begun when the file went were left: far fewer splits than lines.
        EXPECT_LT(cutAtSplit.Splits, c.At + 9 * 16384);
    }
    // The probe holds for the whole program, so it is taken out again before other tests read
    // files.
    SetSplitProbe(nullptr);
    // Room for what the sanitizer keeps of freed memory; a read that pushed fields without end
    // took gigabytes.
    EXPECT_LT(PeakKilobytes(), peak + 512 * 1024) << "kilobytes at most";
}

} // namespace
