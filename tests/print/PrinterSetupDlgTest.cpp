// The page setup: its fields by table (magnification, origin, quality, options, lengths, the
// presets and the 90-degree turn), the pen grid, and the widths and options kept in the settings
// file.
#include "print/PrinterSetupDlg.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include "support/FieldDialogCases.h"
#include "support/QtPrinters.h"

#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using M = TPrinterSetupDlg;

// Every case starts without a settings file, so each pen is 1 mm and the options are off.
int ShowFresh(M& values) {
    RemoveFile(SettingsFilePath());
    return ShowPrinterSetupDlg(values);
}

M Start() {
    M m;
    m.PenWidth.fill(1.0f);
    return m;
}

TEST(PrinterSetupDlg, FieldsPresetsAndTurns) {
    using C = TFieldDialogCase<M>;
    // clang-format off
    const std::vector<C> cases = {
        {"OK as filled", {}, TDialogEnd::Ok, mrOk},
        {"empty zoom is 100 %", {{"ZoomEdit", ""}}, TDialogEnd::Ok, mrOk, {},
         [](M& m) { m.ZoomEdit = ""; }},
        {"zoom 0 is 100 %", {{"ZoomEdit", "0"}}, TDialogEnd::Ok, mrOk, {},
         [](M& m) { m.ZoomEdit = "0"; }},
        {"0.5 %", {{"ZoomEdit", "0.5"}}, TDialogEnd::Ok, mrOk, {},
         [](M& m) { m.ZoomEdit = "0.5", m.Zoom = 0.005f; }},
        {"250 % refused", {{"ZoomEdit", "250"}}, TDialogEnd::Ok, mrCancel,
         QStringLiteral("縮尺は、1％から２００％までの間で設定してください。")},
        // Cancel closes whatever the zoom holds, and applies nothing of what was typed.
        {"Cancel with 250 %", {{"ZoomEdit", "250"}, {"PaperX0Edit", "7"}}, TDialogEnd::Cancel,
         mrCancel},
        {"Esc", {{"ZoomEdit", "50"}}, TDialogEnd::Esc, mrCancel},
        {"origin expressions", {{"PaperX0Edit", "10+5"}, {"PaperY0Edit", "2*3"}}, TDialogEnd::Ok,
         mrOk, {}, [](M& m) { m.PaperX0Edit = "10+5", m.PaperY0Edit = "2*3", m.OriginX = 15,
                             m.OriginY = 6; }},
        // A length that is no number is named and nothing is applied, the zoom typed before
        // it included.
        {"dot length not a number", {{"ZoomEdit", "50"}, {"DotLengthEdit", "abc"}},
         TDialogEnd::Ok, mrCancel, QStringLiteral("「点線の長さ」には数値を入力してください。")},
        {"dash length not a number", {{"DashLengthEdit", "5mm"}}, TDialogEnd::Ok, mrCancel,
         QStringLiteral("「破線の長さ」には数値を入力してください。")},
        {"lengths", {{"DotLengthEdit", "0.8"}, {"DashLengthEdit", "4"}}, TDialogEnd::Ok, mrOk, {},
         [](M& m) { m.DotLengthEdit = "0.8", m.DashLengthEdit = "4"; }},
        {"length buttons", {{"DotLengthEdit", "9"}, {"Button6", ""}, {"DashLengthEdit", "9"},
                            {"Button7", ""}}, TDialogEnd::Ok, mrOk},
        {"origin buttons", {{"PaperX0Edit", "12"}, {"Button4", ""}, {"PaperY0Edit", "3"},
                            {"Button5", ""}}, TDialogEnd::Ok, mrOk},
        {"preset 70.7 %", {{"ZoomPreset1", ""}}, TDialogEnd::Ok, mrOk, {},
         [](M& m) { m.ZoomEdit = "70.7", m.Zoom = m.ZoomOfEdit(); }},
        {"preset 30.6 %", {{"ZoomPreset5", ""}}, TDialogEnd::Ok, mrOk, {},
         [](M& m) { m.ZoomEdit = "30.6", m.Zoom = m.ZoomOfEdit(); }},
        {"turned once", {{"Orient90CBox", "1"}}, TDialogEnd::Ok, mrOk, {},
         [](M& m) { m.Orient90CBox = true, m.ZoomEdit = "141.43", m.Zoom = m.ZoomOfEdit(),
                    m.PaperWidth = 210, m.PaperHeight = 297; }},
        {"turned twice", {{"Orient90CBox", "1"}, {"Orient90CBox", "0"}}, TDialogEnd::Ok, mrOk, {},
         [](M& m) { m.ZoomEdit = "70.707", m.Zoom = m.ZoomOfEdit(); }},
        {"quality and options", {{"ColorButton", "2"}, {"CheckBox1", "1"}, {"CheckBox2", "1"},
                                 {"CheckBox3", "1"}, {"CheckBox4", "1"}, {"OriginCBox", "0"}},
         TDialogEnd::Ok, mrOk, {}, [](M& m) { m.Quality = 2, m.TextAngle = m.CheckBox2 = true,
                                              m.TextBackground = m.CheckBox4 = true,
                                              m.OriginCBox = false; }},
    };
    // clang-format on
    RunFieldDialogCases<M>(Start(), ShowFresh, cases);
}

// The grid shows every pen of a fresh installation as 1.00 over its colour; a typed width is
// stored for the colour of its cell, text that is no number is told and the width stays. OK
// keeps the widths and options in the settings file, where the next showing finds them.
TEST(PrinterSetupDlg, PenGridAndSettings) {
    RemoveFile(SettingsFilePath());
    TScriptedQuestions questions;
    M m = Start();
    m.PenWidth.fill(0.3f); // the caller's widths give way to the settings file's
    m.Palette[16] = 0x0000FF;
    m.CheckBox4 = true;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* grid = dialog->findChild<QTableWidget*>("Grid1");
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->rowCount() * grid->columnCount(), 256);
        int ones = 0;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                ones += grid->item(r, c)->text() == "1.00";
        EXPECT_EQ(ones, 256);
        EXPECT_EQ(grid->item(1, 0)->background().color(), QColor(255, 0, 0));
        for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"})
            EXPECT_FALSE(static_cast<QCheckBox*>(dialog->Field(box))->isChecked()) << box;
        grid->item(1, 0)->setText("2.5");
        EXPECT_EQ(grid->item(1, 0)->text(), "2.50");
        grid->item(0, 3)->setText("thick");
        EXPECT_EQ(grid->item(0, 3)->text(), "1.00");
        field_dialog_cases::Enter(*dialog, "CheckBox2", "1");
        dialog->OKBtn->click();
    });
    ASSERT_EQ(ShowPrinterSetupDlg(m), mrOk);
    EXPECT_EQ(questions.Texts(), std::vector<QString>{"「thick」は数値ではありません。"});
    EXPECT_FLOAT_EQ(m.PenWidth[16], 2.5f);
    EXPECT_FLOAT_EQ(m.PenWidth[3], 1.0f);
    EXPECT_FALSE(m.CheckBox4);

    const TIniFile ini(SettingsFilePath());
    EXPECT_EQ(PenWidthKey(255), "PenColor255.00");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("PenWidth", "PenColor16.00", 0), 2.5);
    EXPECT_TRUE(ini.ReadBool("Option", "PagePrint", false));
    M again;
    again.LoadSettings();
    EXPECT_FLOAT_EQ(again.PenWidth[16], 2.5f);
    EXPECT_FLOAT_EQ(again.PenWidth[17], 1.0f);
    EXPECT_TRUE(again.CheckBox2);
    EXPECT_FALSE(again.TextAngle);
    RemoveFile(SettingsFilePath());
}

TEST(PrinterSetupDlg, Picture) {
    M m = Start();
    for (size_t k = 0; k < 256; ++k)
        m.Palette[k] = TColor(k * 0x010305);
    m.Caption = QStringLiteral("印刷設定（編集用紙420×297）");
    SaveFieldDialogPicture<M>("page-setup", ShowFresh, m);
    SaveFieldDialogPicture<M>("page-setup-pens", ShowFresh, m,
                              [](TFieldDialog& dialog) { dialog.Pages->setCurrentIndex(1); });
}

} // namespace
