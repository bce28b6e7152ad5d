// The text kinds: the form by its table, the factor, the kind keys, and what OK stores and
// lays out again.
#include "dialogs/MojiDlg.h"

#include "engine/ScaleCanvas.h"
#include "engine/ShapeRecords.h"
#include "engine/TextState.h"
#include "support/FieldDialogCases.h"

#include <QLabel>
#include <QToolButton>

namespace {

using M = TMojiDlg;

// TextKindWidth counts tenths of a millimetre, so the 23 stored for kind 1 reaches the form as
// "2.3", the width the scaling test starts from.
M Loaded() {
    TScaleCanvas sc;
    sc.NewDocument();
    sc.TextStyle().TextKindWidth[1] = 23;
    M values;
    values.Load(sc);
    return values;
}

// Fixes the palette so that the table runner and the picture helper can call the form with the
// values alone. The result is 1 for an accepted form and 2 for a cancelled one.
int Show(M& values) {
    return ShowMojiDlg(values, kDefaultPalette);
}

// The field numbers run in blocks by kind: RightEdit2 is the pen of kind 2, RightEdit12 its width
// and RightEdit32 its spacing. The two refused sizes lie one tenth outside a signed 16-bit count
// of tenths: 3276.8 mm would be 32768 and -3276.9 mm would be -32769.
TEST(MojiDlg, FormByItsTable) {
    using C = TFieldDialogCase<M>;
    // clang-format off
    const std::vector<C> cases = {
        {"OK untouched", {}, TDialogEnd::Ok, 1},
        {"Cancel after edits", {{"RightEdit1", "9"}, {"RightEdit11", "4"}}, TDialogEnd::Cancel, 2},
        {"Esc", {{"Edit3", "x"}}, TDialogEnd::Esc, 2},
        {"fields of a row", {{"RightEdit2", "-7"}, {"RightEdit12", "2.25"}, {"RightEdit32", "-0.5"},
                             {"Edit2", "IPAGothic"}, {"CheckBox1", "1"}},
         TDialogEnd::Ok, 1, {},
         [](M& m) { m.Pen[2] = "-7"; m.Width[2] = "2.25"; m.Space[2] = "-0.5";
                    // The form hands back the text as typed; "-7" and "2.25" become numbers only
                    // in Apply.
                    m.Font[2] = "IPAGothic"; m.CheckBox1 = true; }},
        {"a width beyond the table", {{"RightEdit13", "3276.8"}}, TDialogEnd::Ok, 2,
         "文字種 3 の幅が大きすぎます（3276.7 mm まで）。"},
        {"a spacing below the table", {{"RightEdit40", "-3276.9"}}, TDialogEnd::Ok, 2,
         "文字種 10 の間隔が大きすぎます（-3276.8 から 3276.7 mm まで）。"},
    };
    // clang-format on
    RunFieldDialogCases<M>(Loaded(), Show, cases);
    SaveFieldDialogPicture<M>("moji", Show, Loaded());
}

// "数値変更": every size times the factor, rounded to one decimal; out of range: the message and 1.
TEST(MojiDlg, FactorScalesEverySize) {
    struct TCase {
        const char* Factor;
        QString Width1, Space1, Message;
    };
    // Width 2.3 times 0.5 is 1.15 and shows as 1.2, so a half rounds up. The factor 10 is refused
    // and leaves 2.3 and 1 standing.
    const TCase cases[] = {
        {"2", "4.6", "2", ""},
        {"1", "2.3", "1", ""},
        {"10", "2.3", "1", "倍率は 0.001以上 5倍以下を指定してください。"},
        {"0.5", "1.2", "0.5", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Factor);
        TScriptedQuestions questions;
        M values = Loaded();
        values.Space[1] = "1";
        const M before = values;
        // The zero timer fires only once the modal loop inside Show is running, so it has to be
        // queued before that call, which blocks until the dialog closes.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            field_dialog_cases::Enter(*dialog, "RightEdit41", c.Factor);
            dialog->findChild<QPushButton*>("Button1")->click();
            EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->Field("RightEdit11"))->text(), c.Width1);
            EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->Field("RightEdit31"))->text(), c.Space1);
            // Leaving by Cancel lets the comparison with the earlier copy prove that the button
            // scales the fields and not the caller's values.
            dialog->CancelBtn->click();
        });
        EXPECT_EQ(Show(values), 2);
        EXPECT_TRUE(values == before) << "Cancel after scaling changes nothing";
        const std::vector<QString> shown = questions.Texts();
        EXPECT_EQ(shown.empty() ? QString() : shown.front(), c.Message);
    }
}

// F7 presses kind 7; a double click on kind 4 makes it the kind and ends as OK.
TEST(MojiDlg, KindKeysAndDoubleClick) {
    M values = Loaded();
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The key goes to an edit field of row 5, so the dialog must catch F7 wherever the focus
        // is and take the kind from the key, not from the row.
        QTest::keyClick(dialog->Field("RightEdit5"), Qt::Key_F7);
        EXPECT_TRUE(dialog->findChild<QToolButton*>("SpeedButton7")->isChecked());
        dialog->OKBtn->click();
    });
    EXPECT_EQ(Show(values), 1);
    EXPECT_EQ(values.TextKind, 7);

    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // No OK click follows: the double click has to close the form itself, or Show would not
        // return. The form opened with kind 7 from the first round.
        QTest::mouseDClick(dialog->findChild<QToolButton*>("SpeedButton4"), Qt::LeftButton);
    });
    EXPECT_EQ(Show(values), 1);
    EXPECT_EQ(values.TextKind, 4);
}

TEST(MojiDlg, StoredFormsAndTheReLayout) {
    TScaleCanvas sc;
    sc.NewDocument();
    for (float x : {0.0f, 50.0f, 100.0f})
        ASSERT_EQ(sc.AddText("ABC", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 2, 1, 0, 3, 3, 0, x, 0), 0);
    ASSERT_EQ(sc.AddText("ABC", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 12, 1, 0, 3, 3, 0, 0, 50), 0);
    // Cleared after the texts are added, so that the flag found set below can only come from
    // Apply.
    sc.Modified = false;
    M values;
    values.Load(sc);
    EXPECT_EQ(values.Counts[2], 3);
    // A kind-12 text counted under one of these entries would leave nine zeros instead of ten.
    EXPECT_EQ(std::count(values.Counts.begin(), values.Counts.end(), 0), 10)
        << "the kind-12 text counts nowhere";

    values.Pen[2] = "-7";
    values.Pen[3] = "ab";
    values.Width[2] = "2.25";
    values.Width[3] = "-3";
    values.Height[2] = "4";
    values.Space[2] = "-0.5";
    values.Height[3] = "x";
    values.Font[2] = "IPAGothic";
    values.CheckBox1 = true;
    values.Apply(sc);
    const TTextState& ts = sc.TextStyle();
    // Pens and widths lose their sign ("-7" gives 7, "-3" gives 30 tenths), while a spacing keeps
    // it ("-0.5" gives -5). A pen that is no number becomes 1.
    EXPECT_EQ(ts.TextKindPen[2], 7);
    EXPECT_EQ(ts.TextKindPen[3], 1);
    EXPECT_EQ(ts.TextKindWidth[2], 23);
    EXPECT_EQ(ts.TextKindWidth[3], 30);
    EXPECT_EQ(ts.TextKindSpace[2], -5);
    EXPECT_EQ(ts.TextKindHeight[3], 30) << "no number counts as 3 mm";
    EXPECT_TRUE(sc.Modified);
    M again;
    again.Load(sc);
    // Storing in tenths costs the second decimal: "2.25" was kept as 23 and comes back as "2.3".
    EXPECT_EQ(again.Width[2], "2.3");

    // Counts the kind-2 texts met, since the checks inside the loop would also pass if there were
    // none.
    int relaid = 0;
    for (const auto& slot : sc.Texts) {
        const TAText& t = *slot;
        if (t.NO == 2) {
            ++relaid;
            EXPECT_FLOAT_EQ(t.HEIGHT, 4.0f);
            EXPECT_FLOAT_EQ(t.Y2 - t.Y1, 4.0f) << "grows from its base corner";
            EXPECT_EQ(t.Font, "IPAGothic");
        } else {
            EXPECT_FLOAT_EQ(t.HEIGHT, 3.0f) << "other kinds stay";
            EXPECT_NE(t.Font, "IPAGothic");
        }
    }
    EXPECT_EQ(relaid, 3);
}

} // namespace
