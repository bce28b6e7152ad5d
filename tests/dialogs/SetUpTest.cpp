// The options: the form by its table, the values it starts from, and what an accepted OK writes
// into the settings file and the drawing.
#include "dialogs/SetUp.h"

#include "commands/edit/MeasureCommands.h"
#include "engine/DocumentSettings.h"
#include "engine/ScaleCanvas.h"
#include "files/Scalecanvasio.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "support/FieldDialogCases.h"

#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

using V = TSetUpValues;

// Gives the dialog the one-argument shape that the case runner calls. Each case therefore opens on
// the measure page, while rows such as "every page" also fill fields that belong to the other
// pages.
int ShowOnMeasurePage(V& values) {
    return ShowSetUpDlg(values, kSetUpMeasurePage);
}

// A row holds its name, the entries typed by field name, how the dialog is ended, the expected
// result, the expected message and the change expected in the values. A refused OK is listed with
// 2, like Cancel, because nothing was accepted. In the arrow row, 83 goes to 88 on the first step,
// and the second stops at 90 instead of reaching 93.
TEST(SetUpDlg, FormChecksEveryFieldBeforeAnythingIsTaken) {
    using C = TFieldDialogCase<V>;
    // clang-format off
    const std::vector<C> cases = {
        {"OK untouched", {}, TDialogEnd::Ok, 1},
        {"Cancel drops the edits", {{"ReCalcCount", "3"}, {"sLenEdit", "4"}}, TDialogEnd::Cancel, 2},
        {"Esc", {{"CBEdit1", "1"}}, TDialogEnd::Esc, 2},
        {"a count above the arrows' 5 is taken as typed", {{"ReCalcCount", "7"}}, TDialogEnd::Ok, 1,
         {}, [](V& v) { v.ReCalcCount = 7; }},
        {"the arrows step by 5 and stop at 90", {{"sAngEdit", "83"}, {"sAngEditUpDown", "2"}},
         TDialogEnd::Ok, 1, {}, [](V& v) { v.sAngEdit = "90"; }},
        {"every page",
         {{"CBEdit1", "1"}, {"Edit1", "、"}, {"Edit2", "7.5"}, {"MeasureEdge", "1"},
          {"MeasureUnit", "1"}, {"AreaUnit", "0"}, {"MeasureKANMA", "1"}, {"sLenEdit", "3"},
          {"sAngEdit", "30"}, {"sAroEdit", "1.5"}, {"sIntEdit", "0.5"}, {"sFloatEdit", "2"}},
         TDialogEnd::Ok, 1, {},
         [](V& v) {
             // The entries differ from the starting values, so a field that was not carried over
             // would show: AreaUnit goes to 0 because it starts at square metres, and sAngEdit
             // goes from 15 to 30.
             v.CopyStyle = true; v.CopyJoinString = "、"; v.PasteCRLFValue = "7.5";
             v.MeasureEdge = 1; v.MeasureUnit = 1; v.AreaUnit = 0; v.MeasureKANMA = 1;
             v.sLenEdit = "3"; v.sAngEdit = "30"; v.sAroEdit = "1.5"; v.sIntEdit = "0.5";
             v.sFloatEdit = 2;
         }},
        // A bad field after good ones: the message, and nothing of the good ones is taken.
        {"letters in the arrow angle", {{"sLenEdit", "4"}, {"sAngEdit", "abc"}}, TDialogEnd::Ok, 2,
         "「矢印の角度 (度)」には数値を入力してください。"},
        {"letters in the line pitch", {{"ReCalcCount", "3"}, {"Edit2", "x"}}, TDialogEnd::Ok, 2,
         "「文字の改行幅 (mm)」には数値を入力してください。"},
        {"negative decimals", {{"sFloatEdit", "-1"}}, TDialogEnd::Ok, 2,
         "「少数点以下桁数」には 0 から 15 までの数値を入力してください。"},
    };
    // clang-format on
    RunFieldDialogCases<V>(V{}, ShowOnMeasurePage, cases);
}

// The page asked for is shown; a refusal turns to the page of the field it names.
TEST(SetUpDlg, OpensAtItsPageAndTurnsToARefusedField) {
    for (int page : {kSetUpEditPage, kSetUpCalcPage, kSetUpMeasurePage}) {
        SCOPED_TRACE(page);
        TScriptedQuestions questions;
        V values;
        // Queued before the dialog opens, because ShowSetUpDlg blocks in its modal loop and the
        // lambda can only run inside it.
        QTimer::singleShot(0, [page] {
            auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_NE(dialog->Pages, nullptr);
            EXPECT_EQ(dialog->Pages->count(), 3);
            EXPECT_EQ(dialog->Pages->currentIndex(), page);
            const char* names[] = {"edit", "calc", "measure"};
            dialog->adjustSize();
            QDir().mkpath(KS_ARTIFACTS_DIR);
            EXPECT_TRUE(
                dialog->grab().save(QString(KS_ARTIFACTS_DIR) + "/setup-" + names[page] + ".png"));
            field_dialog_cases::Enter(*dialog, "sAngEdit", "x");
            // Leaves the measure page before pressing OK. Otherwise the pass that opened on that
            // page would find it current even if the refusal turned no page.
            dialog->Pages->setCurrentIndex(kSetUpEditPage);
            dialog->OKBtn->click();
            EXPECT_EQ(dialog->Pages->currentIndex(), kSetUpMeasurePage);
            // The refused OK left the dialog open, so Cancel is what ends the modal loop and gives
            // the 2 expected below.
            dialog->CancelBtn->click();
        });
        EXPECT_EQ(ShowSetUpDlg(values, page), 2);
    }
}

TEST(SetUpDlg, LoadsDefaultsAndAppliesToFileAndDrawing) {
    QTemporaryDir folder;
    // The file does not exist yet in the fresh folder, so the first Load has only defaults to
    // give.
    const std::string ini = QStringToCp932(folder.filePath("Korvshap.ini"));
    TScaleCanvas sc;
    sc.NewDocument();
    V values;
    values.Load(ini, sc);
    // No settings file, a new drawing: clear, empty, 5, 1; dot, 2, 15, 0, 0, mm, m2, none, 0.
    EXPECT_TRUE(values == V{});

    // An unchanged style leaves the drawing as it was.
    ASSERT_TRUE(values.Apply(ini, sc));
    // Checked before any value is changed, since the next Apply is expected to set the flag.
    EXPECT_FALSE(sc.Modified);

    // The first four values are looked up in the settings file below, the measuring ones in the
    // drawing. sAngEdit, sAroEdit and sIntEdit keep their defaults.
    values.CopyStyle = true;
    values.CopyJoinString = "・";
    values.PasteCRLFValue = "7.5";
    values.ReCalcCount = 3;
    values.MeasureKANMA = 1;
    values.MeasureUnit = 1;
    values.sFloatEdit = 2;
    values.AreaUnit = 0;
    values.sLenEdit = "3";
    ASSERT_TRUE(values.Apply(ini, sc));
    EXPECT_TRUE(sc.Modified);
    const TIniFile file(ini);
    // Each read passes a fallback other than the expected value, so a missing key fails here
    // instead of passing by its default.
    EXPECT_TRUE(file.ReadBool("Edit", "CopyStyle", false));
    EXPECT_EQ(file.ReadString("Edit", "CopyJoinString", ""), QStringToCp932("・"));
    EXPECT_EQ(file.ReadFloat("Edit", "PasteCRLFValue", 0), 7.5);
    EXPECT_EQ(file.ReadInteger("Calc", "ReCalcCount", 0), 3);

    // Saved with the drawing, read back, and what the measuring commands use.
    TScaleCanvas copy;
    copy.NewDocument();
    {
        // The drawing goes from one canvas to the other as bytes in memory; 0 is the success
        // result.
        TScaleCanvasIO writer(sc);
        TScaleCanvasIO reader(copy);
        ASSERT_EQ(reader.ReadDrawingBytes(writer.DrawingBytes(), "test.KST"), 0);
    }
    V reread;
    // Takes the settings file together with the copied drawing, so equality needs both stores to
    // have kept their share of the values.
    reread.Load(ini, copy);
    EXPECT_TRUE(reread == values);
    const TMeasureStyle style = MeasureStyleOf(copy);
    EXPECT_TRUE(style.ThousandsComma);
    EXPECT_TRUE(style.LengthInMetres);
    EXPECT_FALSE(style.AreaInSquareMetres);
    EXPECT_EQ(style.Decimals, 2);
    // The text "3" of sLenEdit arrives in the drawing as a number, in slot 2 of the dimension
    // floats.
    EXPECT_EQ(copy.DocumentSettings().DimensionSettings.Floats[2], 3.0f);
}

} // namespace
