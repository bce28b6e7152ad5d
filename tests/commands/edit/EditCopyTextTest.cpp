// Text copy and text paste through the system clipboard, driven by clicks on a document window:
// reading order and the join of the settings file, the right button at the closed range copying
// nothing, the paste's lines at the pitch with tabs as blanks, CP932 for the clipboard's Unicode,
// and the frame's Undo taking the pasted texts back.
#include "commands/edit/EditCopyText.h"
#include "RangeEditing.h"

#include "engine/TextState.h"
#include "platform/Clipboard.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

struct TextClipboard : TRangeEditing {
    explicit TextClipboard(int mode) : TRangeEditing(mode) {
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    }
    ~TextClipboard() {
        TIniFile ini(SettingsFilePath());
        ini.EraseSection("Edit");
    }
    void AddText(const char* body, float x, float y) {
        ASSERT_EQ(sc.AddText(body, 1, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 2, 3, 0, x, y), 0);
    }
    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }
};

struct CopyText : TextClipboard, ::testing::Test {
    CopyText() : TextClipboard(cmEditCopyText) {
        AddText("A", 0, 20);
        AddText("B", 0, 10);
        AddText("C", 30, 20);
    }
};

TEST_F(CopyText, CopiesInReadingOrderWithTheJoinOfTheSettings) {
    struct TCase {
        bool CopyStyle;
        const char* Join;
        const char* Copied;
    };
    const TCase cases[] = {{false, ",", "A\nC\nB"}, {true, ",", "A,C,B"}, {true, "", "ACB"}};
    for (const TCase& c : cases) {
        TIniFile ini(SettingsFilePath());
        ini.WriteBool("Edit", "CopyStyle", c.CopyStyle);
        ini.WriteString("Edit", "CopyJoinString", c.Join);
        Range(-10, 0, 50, 30);
        EXPECT_EQ(Clipboard(), c.Copied) << c.CopyStyle << c.Join;
        EXPECT_EQ(frame.status[0], "クリップボードへ文字をコピーしました。");
        EXPECT_EQ(Step(), 0);
    }
}

// Enter closes the range; at step 3 the right button gives up, the left button or Enter copies.
TEST_F(CopyText, TheClosedRangeCopiesOnTheLeftButtonOrEnterOnly) {
    Range(-10, 0, 50, 30, mbLeft);
    Right(30, 20); // C picked out again
    Enter();
    ASSERT_EQ(Step(), 3);
    Right(0, 0);
    EXPECT_EQ(Clipboard(), "untouched");
    EXPECT_EQ(Step(), 0);
    Range(-10, 0, 50, 30, mbLeft);
    Enter();
    Enter();
    EXPECT_EQ(Clipboard(), "A\nC\nB");
}

struct PasteText : TextClipboard, ::testing::Test {
    PasteText() : TextClipboard(cmEditPasteText) {}
    std::vector<std::pair<std::string, float>> Texts() const {
        std::vector<std::pair<std::string, float>> texts;
        for (int i = 0; i < sc.Texts.Count(); ++i)
            texts.emplace_back(sc.Texts[i]->TEXT, sc.Texts[i]->Y1);
        return texts;
    }
};

// Lines at the pitch below the click, tabs as TabSpace blanks, what CP932 lacks as '?'; the
// frame's Undo (the texts of the snapshot) takes them back and is then off.
TEST_F(PasteText, PastesLinesAtThePitchAndTheUndoTakesThemBack) {
    sc.TextStyle().TabSpace = 2;
    AddText("kept", 100, 100);
    QGuiApplication::clipboard()->setText(QStringLiteral("one\r\nt\two\n漢字\U0001F600"));
    Left(0, 100);
    const std::vector<std::pair<std::string, float>> pasted = {
        {"kept", 100}, {"one", 100}, {"t  wo", 95}, {Cp932Literal("漢字") + "?", 90}};
    ASSERT_EQ(Texts().size(), pasted.size());
    for (size_t i = 0; i < pasted.size(); ++i) {
        EXPECT_EQ(Texts()[i].first, pasted[i].first) << i;
        EXPECT_NEAR(Texts()[i].second, pasted[i].second, 0.01) << i;
    }
    EXPECT_TRUE(frame.Enabled("UndoAction"));

    // What the frame's Undo does.
    ASSERT_TRUE(doc->Snapshots.RestoreTexts(TSnapshotSlot::Undo));
    doc->Snapshots.DropUndo();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_FALSE(frame.Enabled("UndoAction"));
    EXPECT_EQ(Step(), 0);
}

TEST_F(PasteText, ThePitchComesFromTheSettings) {
    TIniFile(SettingsFilePath()).WriteFloat("Edit", "PasteCRLFValue", 2.5);
    QGuiApplication::clipboard()->setText(QStringLiteral("a\rb\n\nc"));
    Left(0, 0);
    ASSERT_EQ(sc.Texts.Count(), 3); // the empty line keeps its place
    EXPECT_NEAR(sc.Texts[2]->Y1, -7.5, 0.01);
}

TEST(TextLines, SplitsAtEveryKindOfLineBreak) {
    using L = std::vector<std::string>;
    EXPECT_EQ(TextLines("a\r\nb\rc\nd"), (L{"a", "b", "c", "d"}));
    EXPECT_EQ(TextLines("a\n\nb\n"), (L{"a", "", "b"}));
    EXPECT_EQ(TextLines(""), L{});
}

} // namespace
