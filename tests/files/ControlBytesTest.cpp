// Texts and names with control bytes through the readers and the native file:
// a byte that ends a line of the native file (zero, line feed, carriage return) never reaches a
// drawing and is never written, so a drawing read from any format, saved as .KST and opened
// again is the same, and the carets of ordinary texts stay as written.
#include "files/CommaText.h"
#include "files/Dxfin.h"
#include "files/JwFixtures.h"
#include "files/Jwcfile.h"
#include "files/Scalecanvasio.h"

#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "platform/Cp932.h"
#include "support/ScriptedQuestions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string J(const char* utf8) {
    return Cp932Literal(utf8);
}

template <size_t N> std::string Chars(const std::array<char, N>& chars) {
    return std::string(chars.data(), std::find(chars.begin(), chars.end(), '\0') - chars.begin());
}

template <size_t N> void SetChars(std::array<char, N>& chars, std::string_view text) {
    chars.fill(0);
    std::copy_n(text.begin(), std::min(text.size(), N), chars.begin());
}

// An older DXF (CP932, no version) of one TEXT per value on the layer named, and an MTEXT.
std::string DxfOfTexts(const std::vector<std::string>& values, std::string_view layer,
                       std::string_view mtext) {
    std::string out = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    auto group = [&out](std::string_view code, std::string_view value) {
        out.append(code).append("\r\n").append(value).append("\r\n");
    };
    for (const std::string& value : values) {
        group("  0", "TEXT");
        group("  8", layer);
        group(" 10", "0");
        group(" 20", "0");
        group(" 40", "3");
        group("  1", value);
    }
    group("  0", "MTEXT");
    group("  8", layer);
    group(" 10", "0");
    group(" 20", "0");
    group("  1", mtext);
    group("  0", "ENDSEC");
    group("  0", "EOF");
    return out;
}

// The drawing saved as a native file and opened again into `reopened`, with no message shown.
void SaveAndReopen(TScaleCanvas& sc, const TJwFolder& folder, TScaleCanvas& reopened) {
    TScriptedQuestions questions;
    const std::string path = folder.Path("saved.KST");
    ASSERT_EQ(TScaleCanvasIO(sc).WriteDrawing(path), 0);
    reopened.NewDocument();
    ASSERT_EQ(TScaleCanvasIO(reopened).ReadDrawing(path), 0);
    for (const QString& text : questions.Texts())
        ADD_FAILURE() << text.toStdString();
}

std::vector<std::string> TextsOf(TScaleCanvas& sc) {
    std::vector<std::string> texts;
    for (int i = 1; i <= sc.GetTextCount(); ++i)
        texts.push_back(sc.GetText(i)->TEXT);
    return texts;
}

// Each DXF text value, read from a file on disk, gives the text that is saved as .KST and
// opened again: what DXF's escapes and the caret forms of line breaks, tabs and carets stand
// for, blanks where a byte that ends a line stood, and every other caret as written (faces and
// powers are common in Japanese drawings). A double-byte character whose trail byte is a
// caret's or a backslash's begins no caret form and no escape.
TEST(ControlBytes, DxfTextsSavedAsNativeOpenAgainAsRead) {
    const std::string slash = J("／"); // its trail byte is a caret's
    const std::string table = J("表"); // its trail byte is a backslash's
    const struct {
        const char* Name;
        std::string Value;
        std::string Text;
    } cases[] = {
        {"an escaped carriage return", "a\\U+000Db", "a b"},
        {"an escaped line feed", "a\\U+000Ab", "a b"},
        {"an escaped zero byte", "a\\U+0000b", "a b"},
        {"another escaped control byte", "a\\U+0001b",
         "a\x01"
         "b"},
        {"a caret and an at sign", "ab^@cd", "ab^@cd"},
        {"a caret and an at sign alone", "^@", "^@"},
        {"a face", "(^^)", "(^^)"},
        {"a face of underscores", "^_^", "^_^"},
        {"a greeting with a face", J("よろしく") + "(^^)/", J("よろしく") + "(^^)/"},
        {"a face with a semicolon", "(^^;", "(^^;"},
        {"a power", "2^N", "2^N"},
        {"a caret at the end", "x^", "x^"},
        {"a line feed", "x^Jy", "x y"},
        {"a carriage return", "x^My", "x y"},
        {"a tab", "x^Iy", "x\ty"},
        {"a caret", "x^ y", "x^y"},
        {"a trail byte like a caret", slash + "J", slash + "J"},
        {"a trail byte like a backslash", table + "U+0041", table + "U+0041"},
        {"an escape after a double-byte character", table + "\\U+0041", table + "A"},
    };
    std::vector<std::string> values, expected;
    for (const auto& c : cases) {
        values.push_back(c.Value);
        expected.push_back(c.Text);
    }
    expected.push_back("p q r s");

    TJwFolder folder;
    const std::string dxf = folder.Path("controls.dxf");
    PutFileBytes(dxf, DxfOfTexts(values, "L\\U+000Dx", "p^Jq\\U+000Dr\\Ps"));
    TScaleCanvas sc;
    sc.NewDocument();
    TScriptedQuestions questions;
    ASSERT_EQ(TDXFin(sc).ReadDxf(dxf), 0);
    const std::vector<std::string> read = TextsOf(sc);
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], expected[i]) << (i < std::size(cases) ? cases[i].Name : "MTEXT");
    const auto layer = static_cast<size_t>(sc.GetText(1)->LAYAR);
    EXPECT_EQ(Chars(sc.Layers().LayerNames[layer]), "L x");

    TScaleCanvas reopened;
    SaveAndReopen(sc, folder, reopened);
    EXPECT_EQ(TextsOf(reopened), expected);
    EXPECT_EQ(Chars(reopened.Layers().LayerNames[layer]), "L x");
}

// A JW_CAD drawing whose text, layer and group names and comment hold a carriage return
// (the format's strings end only at a zero byte or a line feed) opens with blanks in their
// place and is saved as .KST and opened again the same.
TEST(ControlBytes, JwCadCarriageReturnsSavedAsNativeOpenAgainAsRead) {
    TJwFolder folder;
    TScaleCanvas source;
    MakeSmallDrawing(source);
    AddKindText(source, "p\rq", 4, 0, 0, 2, 10, 10);
    SetChars(source.Layers().LayerNames[3], "L\rx");
    SetChars(source.Layers().GroupNames[2], "G\ry");
    SetChars(source.JwHeaderState().Comment2, "c\rd");
    const std::string jw = folder.Path("cr.jwc");
    ASSERT_TRUE(WriteJwDrawing(source, jw).Ok());

    TScaleCanvas sc;
    sc.NewDocument();
    ASSERT_TRUE(ReadJwFile(sc, jw).Ok());
    const TAText* text = sc.GetText(sc.GetTextCount());
    EXPECT_EQ(text->TEXT, "p q");
    EXPECT_EQ(Chars(sc.Layers().LayerNames[3]), "L x");
    EXPECT_EQ(Chars(sc.Layers().GroupNames[2]), "G y");
    EXPECT_EQ(Chars(sc.JwHeaderState().Comment2), "c d");

    TScaleCanvas reopened;
    SaveAndReopen(sc, folder, reopened);
    EXPECT_EQ(TextsOf(reopened), TextsOf(sc));
    EXPECT_EQ(Chars(reopened.Layers().LayerNames[3]), "L x");
    EXPECT_EQ(Chars(reopened.Layers().GroupNames[2]), "G y");
    EXPECT_EQ(Chars(reopened.JwHeaderState().Comment2), "c d");
}

// Whatever a drawing holds (a macro or the property dialog may put any byte into a text or
// name), the native file written opens again, each text and name in the form the file carries:
// blanks for zero bytes, line feeds and carriage returns, '?' for a lead byte without its trail
// byte, every other byte (tabs and other control bytes) as it was. Saved and opened once more,
// the drawing opened gives the same file.
TEST(ControlBytes, NativeFileOfAnyBytesOpensAgain) {
    const std::string lone = "\x82"; // a lead byte
    const std::string values[] = {
        std::string("a\0b", 3), "a\rb",     "a\nb",      "a\r\n",   std::string("\0", 1),
        "a\tb\x01\x1f",         "a" + lone, lone + "\"", "\"q\"\r", J("日本") + "\n" + J("語"),
    };
    TScaleCanvas sc;
    sc.NewDocument();
    float y = 0;
    for (const std::string& value : values) {
        // '!' is no trail byte, so a lone lead byte before it stays lone.
        AddKindText(sc, value + "!", 3, 0, 0, 1, 0, y += 10);
        TAText& text = *sc.CurrentText;
        text.Name = value;
        text.Font = J("ＭＳ 明朝") + value;
        text.Formula = value;
        ASSERT_EQ(sc.AddLine(1, 1, 0, y, 10, y, 0, 1, 1), 0);
        sc.CurrentLine->Name = value;
        ASSERT_EQ(sc.AddImage("./p" + value + ".bmp", 1, 0, y, 5, y + 5, 0, 1, 1), 0);
    }
    SetChars(sc.Layers().LayerNames[1], "L\r\nx");
    SetChars(sc.Layers().LayerNames[2], std::string("L\0x", 3));
    SetChars(sc.Layers().GroupNames[1], "G\ny\t\x01");
    SetChars(sc.Layers().GroupNames[2], "G" + lone);
    SetChars(sc.JwHeaderState().Comment1, "one\rtwo\nthree");
    SetChars(sc.JwHeaderState().Comment2, "a\tb");

    TJwFolder folder;
    TScaleCanvas reopened;
    SaveAndReopen(sc, folder, reopened);
    ASSERT_EQ(reopened.GetTextCount(), sc.GetTextCount());
    ASSERT_EQ(reopened.GetLineCount(), sc.GetLineCount());
    ASSERT_EQ(reopened.GetImageCount(), sc.GetImageCount());
    for (int i = 1; i <= sc.GetTextCount(); ++i) {
        SCOPED_TRACE(i);
        const TAText& was = *sc.GetText(i);
        const TAText& is = *reopened.GetText(i);
        EXPECT_EQ(is.TEXT, CarriedText(was.TEXT));
        EXPECT_EQ(is.Name, CarriedText(was.Name));
        EXPECT_EQ(is.Font, CarriedText(was.Font));
        EXPECT_EQ(is.Formula, CarriedText(was.Formula));
        EXPECT_EQ(reopened.GetLine(i)->Name, CarriedText(sc.GetLine(i)->Name));
        EXPECT_EQ(reopened.GetImage(i)->FileName, CarriedText(sc.GetImage(i)->FileName));
    }
    EXPECT_EQ(reopened.GetText(1)->TEXT, "a b!");
    EXPECT_EQ(reopened.GetText(6)->TEXT, "a\tb\x01\x1f!");
    EXPECT_EQ(reopened.GetText(7)->TEXT, "a?!");
    EXPECT_EQ(Chars(reopened.Layers().LayerNames[1]), "L  x");
    EXPECT_EQ(Chars(reopened.Layers().LayerNames[2]), "L");
    EXPECT_EQ(Chars(reopened.Layers().GroupNames[1]), "G y\t\x01");
    EXPECT_EQ(Chars(reopened.Layers().GroupNames[2]), "G?");
    EXPECT_EQ(Chars(reopened.JwHeaderState().Comment1), "one two three");
    EXPECT_EQ(Chars(reopened.JwHeaderState().Comment2), "a\tb");

    TScaleCanvas again;
    SaveAndReopen(reopened, folder, again);
    EXPECT_EQ(TScaleCanvasIO(again).DrawingBytes(), TScaleCanvasIO(reopened).DrawingBytes());
}

// The form a drawing file carries: only the bytes that end a line change, and lone lead bytes.
TEST(ControlBytes, CarriedTextTakesOnlyWhatEndsALineAndLoneLeadBytes) {
    const struct {
        std::string Text;
        std::string Carried;
    } cases[] = {
        {"plain", "plain"},
        {std::string("\0\r\n", 3), "   "},
        {"\t\x01\x1f\x7f", "\t\x01\x1f\x7f"},
        {"\x82", "?"},
        {"\x82\r", "? "},
        {"\x82\xa0\x82", "\x82\xa0?"},
        {"\x95\x5c\x81\x5e", "\x95\x5c\x81\x5e"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CarriedText(c.Text), c.Carried);
        EXPECT_EQ(IsCarriedText(c.Text), c.Text == c.Carried);
    }
}

} // namespace
