// The DXF writer: a drawing written and read back keeps its colours, layers, line types and
// shapes; the file names its version and code page and carries the subclass markers common
// readers need; ezdxf opens it without audit errors and finds the same entities; a save that
// cannot be written is reported.
#include "files/Dxfout.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "files/Dxfin.h"
#include "files/EzdxfAudit.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "support/ScriptedQuestions.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// A drawing with every kind the writer knows, on many layers and in every colour.
void FillDrawing(TScaleCanvas& sc) {
    sc.NewDocument();
    std::string name = "Base"; // no layer is called "0"
    std::copy(name.begin(), name.end(), sc.Layers().LayerNames[0].begin());
    name = "Wall";
    std::copy(name.begin(), name.end(), sc.Layers().LayerNames[1].begin());
    name = Cp932Literal("寸法線");
    std::copy(name.begin(), name.end(), sc.Layers().LayerNames[2].begin());
    name = "wall"; // the same name in other letters: must stay a layer of its own
    std::copy(name.begin(), name.end(), sc.Layers().LayerNames[3].begin());
    for (int color = 1; color <= 255; ++color) {
        const auto f = static_cast<float>(color);
        sc.AddLine(color, color % 11, f, 0, f, 10, color, 1, 1);
    }
    const PolyPoint square[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    sc.AddPolygon(square, 4, 5, 3, 0, 3, 7, 1, 1, "", 0, 0, 0);
    sc.AddPoint(9, 4, 1.5f, 2.5f, 1, 1);
    sc.AddArc(12, 2, 50, 50, 10, 0, 360, 1, 0, 2, 1, 1);       // circle
    sc.AddArc(13, 4, 80, 50, 10, 30, 120, 1, 0, 3, 1, 1);      // arc
    sc.AddArc(14, 6, 110, 50, 20, 10, 200, 0.5f, 30, 1, 1, 1); // elliptic, tilted
    sc.AddText(Cp932Literal("平面図 A-1"), 2, "", 0, sc.TextStyle().FontName, 1, 1, 5, 0, 0, 0, 0,
               3, 2, 15, 3, 3, 0, 20, 30);
}

TEST(DxfOut, WrittenAndReadBackKeepsColoursLayersLineTypesAndShapes) {
    TScriptedQuestions questions;
    TScaleCanvas written;
    FillDrawing(written);
    const std::string bytes = TDXFout(written).DxfBytes();

    TScaleCanvas read;
    read.NewDocument();
    TDXFin reader(read);
    ASSERT_EQ(reader.ReadDxfBytes(bytes, "roundtrip.dxf"), 0) << reader.Message().toStdString();
    ASSERT_EQ(read.GetLineCount(), 255);
    for (int i = 1; i <= 255; ++i) {
        SCOPED_TRACE(i);
        const TALine* line = read.GetLine(i);
        EXPECT_EQ(line->COLOR, i);
        EXPECT_EQ(line->LAYAR, i);
        // Line type 0 is solid like 1 and shares its name in the file.
        EXPECT_EQ(line->STYLE, i % 11 == 0 ? 1 : i % 11);
        EXPECT_EQ(line->X1, static_cast<float>(i));
        EXPECT_EQ(line->Y2, 10.0f);
    }
    EXPECT_EQ(std::string(read.Layers().LayerNames[1].data(), 4), "Wall");
    EXPECT_EQ(std::string(read.Layers().LayerNames[2].data()), Cp932Literal("寸法線"));
    EXPECT_EQ(std::string(read.Layers().LayerNames[3].data(), 4), "wall");

    ASSERT_EQ(read.GetPolygonCount(), 1);
    const TAPolygon* polygon = read.GetPolygon(1);
    EXPECT_EQ(polygon->Count(), 4);
    EXPECT_EQ(polygon->LColor, 5);
    EXPECT_EQ(polygon->LStyle, 3);
    EXPECT_EQ(polygon->LAYAR, 7);

    ASSERT_EQ(read.GetPointCount(), 1);
    EXPECT_EQ(read.GetPoint(1)->COLOR, 9);
    EXPECT_EQ(read.GetPoint(1)->LAYAR, 4);

    ASSERT_EQ(read.GetArcCount(), 3);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const TAArc* a = read.GetArc(i);
        const TAArc* w = written.GetArc(i);
        EXPECT_EQ(a->COLOR, w->COLOR);
        EXPECT_EQ(a->STYLE, w->STYLE);
        EXPECT_EQ(a->LAYAR, w->LAYAR);
        EXPECT_NEAR(a->SX, w->SX, 1e-3);
        EXPECT_NEAR(a->SY, w->SY, 1e-3);
        EXPECT_NEAR(a->EX, w->EX, 1e-3);
        EXPECT_NEAR(a->EY, w->EY, 1e-3);
        EXPECT_NEAR(a->R * a->Flatness, w->R * w->Flatness, 1e-4);
    }

    ASSERT_EQ(read.GetTextCount(), 1);
    EXPECT_EQ(read.GetText(1)->TEXT, Cp932Literal("平面図 A-1"));
    EXPECT_EQ(read.GetText(1)->Angle, 15);
    EXPECT_NEAR(read.GetText(1)->X1, 20, 1e-4);
    EXPECT_NEAR(read.GetText(1)->Y1, 30, 1e-4);
    EXPECT_TRUE(questions.Shown.empty());

    // The paper frame travels as the extents, and its sheet comes back with it.
    EXPECT_EQ(read.DocumentSettings().PaperFrame.X2, written.DocumentSettings().PaperFrame.X2);
    EXPECT_EQ(read.DocumentSettings().PaperFrame.Y2, written.DocumentSettings().PaperFrame.Y2);
    EXPECT_EQ(read.DocumentSettings().PaperSize, written.DocumentSettings().PaperSize);
}

TEST(DxfOut, LayerNamesAreWrittenValidAndUnique) {
    struct TCase {
        const char* Name;    // the canvas's layer name
        const char* Written; // as read back
    };
    const TCase cases[] = {
        {"", "1"},                // no name: the layer number
        {"ABCDEFGH", "ABCDEFGH"}, // all 8 bytes
        {"a<b>c", "a_b_c"},       // characters no DXF name may hold
        {"Plan", "Plan"},
        {"PLAN", "PLAN_5"}, // the same name but for case
        {"1", "1_6"},       // the number another layer was written under
        // Carets are written in the caret form, so that names the reader would read as one
        // come back as the layers they are.
        {"(^ ^)", "(^ ^)"},
        {"(^^)", "(^^)"},
        {"A^JB", "A^JB"},
        {"a b", "a b"},
        {"^", "^"},
        {"x^", "x^"},
        // The reader takes a name without its leading blanks: so does the writer.
        {" Sec", "Sec"},
        {"  sec", "sec_14"},
    };
    TScaleCanvas sc;
    sc.NewDocument();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = cases[i].Name;
        std::copy(name.begin(), name.end(), sc.Layers().LayerNames[i + 1].begin());
        sc.AddLine(2, 1, 0, 0, 1, 1, static_cast<int>(i + 1), 1, 1);
    }
    TScaleCanvas read;
    read.NewDocument();
    TDXFin reader(read);
    ASSERT_EQ(reader.ReadDxfBytes(TDXFout(sc).DxfBytes(), "names.dxf"), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name);
        const auto& slot = read.Layers().LayerNames[i + 1];
        EXPECT_EQ(std::string(slot.data(), strnlen(slot.data(), slot.size())), cases[i].Written);
        EXPECT_EQ(read.GetLine(static_cast<int>(i + 1))->LAYAR, static_cast<int>(i + 1));
    }
}

TEST(DxfOut, FileNamesVersionAndCodePageAndMarksItsPolylines) {
    TScaleCanvas sc;
    FillDrawing(sc);
    const std::string bytes = TDXFout(sc).DxfBytes();
    EXPECT_NE(bytes.find("$ACADVER\r\n  1\r\nAC1015\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("$DWGCODEPAGE\r\n  3\r\nANSI_932\r\n"), std::string::npos);
    const size_t polyline = bytes.find("LWPOLYLINE\r\n");
    ASSERT_NE(polyline, std::string::npos);
    const std::string entity =
        bytes.substr(polyline, bytes.find("\r\n  0\r\n", polyline) - polyline);
    EXPECT_NE(entity.find("100\r\nAcDbEntity\r\n"), std::string::npos);
    EXPECT_NE(entity.find("100\r\nAcDbPolyline\r\n"), std::string::npos);
    EXPECT_NE(entity.find(" 90\r\n     4\r\n"), std::string::npos);
    // Every line ends in CR LF and the file ends with EOF.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "EOF\r\n");
    EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1);
}

// A text's carets and tabs are written in the caret form ("^ ", "^I"), its other control
// bytes, which a value line cannot hold, as escapes ("\U+0001"), and so is a backslash before
// "U+"; the bytes that end a line of a drawing file are written as the blanks a drawing file
// carries. Read back, each text is what the drawing file carries; a double-byte character whose
// second byte is a caret's or a backslash's stays as it is.
TEST(DxfOut, ControlCharactersAndCaretsOfTextsReadBackTheSame) {
    const std::string slash = Cp932Literal("／"), table = Cp932Literal("表");
    const struct {
        std::string Text;
        std::string Written;
        std::string Read;
    } cases[] = {
        {"\"\x01", "\"\\U+0001", "\"\x01"},
        {"\x01\x02\x1F", "\\U+0001\\U+0002\\U+001F", "\x01\x02\x1F"},
        {"a^b\tc", "a^ b^Ic", "a^b\tc"},
        {"(^^)", "(^ ^ )", "(^^)"},
        {"2^N^J", "2^ N^ J", "2^N^J"},
        {"a\rb\nc", "a b c", "a b c"},
        {std::string("a\0b", 3), "a b", "a b"},
        {"C:\\U+0041", "C:\\U+005CU+0041", "C:\\U+0041"},
        {"C:\\x", "C:\\x", "C:\\x"},
        {slash + "^", slash + "^ ", slash + "^"},
        {table + "U+0041", table + "U+0041", table + "U+0041"},
    };
    TScaleCanvas sc;
    sc.NewDocument();
    for (const auto& c : cases)
        ASSERT_EQ(sc.AddText(c.Text, 2, "", 0, sc.TextStyle().FontName, 1, 1, 0, 0, 0, 0, 0, 3, 2,
                             0, 3, 3, 0, 10, 10),
                  0)
            << c.Written;
    QTemporaryDir dir;
    const std::string path = QStringToCp932(dir.filePath("controls.dxf"));
    ASSERT_EQ(TDXFout(sc).WriteDxf(path), 0);
    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(path, bytes));
    for (const auto& c : cases)
        EXPECT_NE(bytes.find("\r\n  1\r\n" + c.Written + "\r\n"), std::string::npos) << c.Written;

    TScaleCanvas read;
    read.NewDocument();
    ASSERT_EQ(TDXFin(read).ReadDxf(path), 0);
    ASSERT_EQ(read.GetTextCount(), static_cast<int>(std::size(cases)));
    for (int i = 1; i <= read.GetTextCount(); ++i)
        EXPECT_EQ(read.GetText(i)->TEXT, cases[i - 1].Read) << cases[i - 1].Written;
}

// A text's percent signs are written so that the reader, which reads DXF's "%%" codes, gives
// each back: whatever the drawing holds that looks like a code ("%%c", "%%u", "%%065", ...)
// comes back as it was, alone, at either end, beside carets and control bytes.
TEST(DxfOut, PercentSignsOfTextsReadBackTheSame) {
    const std::string table = Cp932Literal("表");
    const std::string texts[] = {
        "%%u",     "a%%ub",     "100%%%", "%%c50",       "%%C50",     "%%d",
        "%%p",     "%%o%%O",    "%%k",    "%%U",         "%%065",     "%%007",
        "%%1",     "%%12345",   "50%",    "%",           "%%",        "%%%",
        "%%%%",    "%a%",       "%%x",    "^%%c^",       "%%^J%%d",   "%\\%%p",
        "\t%%c\t", "%%\x01%%d", "a%^b%",  table + "%%c", "%" + table, "C:\\U+0041%%c",
    };
    TScaleCanvas sc;
    sc.NewDocument();
    for (const std::string& text : texts)
        ASSERT_EQ(sc.AddText(text, 2, "", 0, sc.TextStyle().FontName, 1, 1, 0, 0, 0, 0, 0, 3, 2, 0,
                             3, 3, 0, 10, 10),
                  0)
            << text;
    QTemporaryDir dir;
    const std::string path = QStringToCp932(dir.filePath("percents.dxf"));
    ASSERT_EQ(TDXFout(sc).WriteDxf(path), 0);

    TScaleCanvas read;
    read.NewDocument();
    ASSERT_EQ(TDXFin(read).ReadDxf(path), 0);
    ASSERT_EQ(read.GetTextCount(), static_cast<int>(std::size(texts)));
    for (int i = 1; i <= read.GetTextCount(); ++i)
        EXPECT_EQ(read.GetText(i)->TEXT, texts[i - 1]);
}

TEST(DxfOut, SaveThatCannotBeWrittenIsReportedAndKeepsTheOldFile) {
    QTemporaryDir dir;
    TScriptedQuestions questions;
    TScaleCanvas sc;
    FillDrawing(sc);
    TDXFout writer(sc);
    // A folder of that name stands where the file should go: nothing can replace it.
    const std::string blocked = dir.path().toStdString() + "/blocked.dxf";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/blocked.dxf/inner"));
    EXPECT_EQ(writer.WriteDxf(blocked), -1);
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_EQ(questions.Shown[0].caption, DxfWriteCaption());
    EXPECT_TRUE(questions.Shown[0].text.contains(QStringLiteral("保存できませんでした")));
    EXPECT_TRUE(QDir(dir.path() + "/blocked.dxf/inner").exists());

    const std::string path = dir.path().toStdString() + "/plan.dxf";
    EXPECT_EQ(writer.WriteDxf(path), 0);
    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(path, bytes));
    EXPECT_EQ(bytes, writer.DxfBytes());
}

TEST(DxfOut, EzdxfOpensTheFileWithoutAuditErrorsAndFindsTheSameEntities) {
    const QString python = PythonWithEzdxf();
    if (python.isEmpty()) GTEST_SKIP() << "python3 with ezdxf (Debian python3-ezdxf) is missing";
    QTemporaryDir dir;
    TScaleCanvas sc;
    FillDrawing(sc);
    const QString path = dir.path() + QStringLiteral("/drawing.dxf");
    ASSERT_EQ(TDXFout(sc).WriteDxf(path.toStdString()), 0);

    ExpectCleanAuditWithCounts(python, path, sc);

    // Polygons of fewer than three vertices, none included, are written as what they are.
    TScaleCanvas few;
    few.NewDocument();
    const PolyPoint corners[] = {{0, 0, 0}, {10, 0, 0}};
    for (int n = 0; n <= 2; ++n)
        ASSERT_EQ(few.AddPolygon(corners, n, 1, 1, 0, 1, 0, 1, 1, "", 0, 0, 0), 0);
    const QString fewPath = dir.path() + QStringLiteral("/few.dxf");
    ASSERT_EQ(TDXFout(few).WriteDxf(fewPath.toStdString()), 0);
    ExpectCleanAuditWithCounts(python, fewPath, few);
}

} // namespace
