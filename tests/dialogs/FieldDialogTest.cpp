// The value form on a model with one field of every kind: the widgets its rows build, the copies
// both ways, the range and model refusals, and the modal results of OK, Cancel, Esc and the close
// box.
#include "dialogs/FieldDialog.h"

#include "support/FieldDialogCases.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

// Drives the value form from a small model and a table of rows that ties each member to a widget.
// The modal test runs whole dialogs and compares the model afterwards, while the second test
// builds the form directly from the same rows and looks at its widgets without running it. Both
// depend on the defaults here, such as Corner 1 and the title "plan".
struct TSampleModel {
    int Copies = 2;
    QString Scale = "1.5";
    QString Title = "plan";
    bool Frame = true;
    int Corner = 1;
    int Paper = 0;
    TColor Color = RGBColor(255, 0, 0);

    // An empty string means the model is accepted; other text is the refusal the form has to show,
    // as the row with an empty title expects.
    QString Validate() const {
        return Title.isEmpty() ? QStringLiteral("表題を入力してください。") : QString();
    }
    // Compares every member, so a dropped edit that still leaked into one field makes its row
    // fail.
    bool operator==(const TSampleModel&) const = default;
};

// The two numbers after the kind are the accepted range for a number field, but for the text row
// the second is the longest text, 8 characters.
const TFieldRow<TSampleModel> kSampleRows[] = {
    FieldOf<TSampleModel>({"CopiesEdit", "部数(&N):", TFieldKind::Integer, 1, 99},
                          &TSampleModel::Copies),
    FieldOf<TSampleModel>({"ScaleEdit", "倍率:", TFieldKind::Float, 0.1, 10}, &TSampleModel::Scale),
    FieldOf<TSampleModel>({"TitleEdit", "表題:", TFieldKind::Text, 0, 8}, &TSampleModel::Title),
    FieldOf<TSampleModel>({"FrameCheck", "枠を付ける", TFieldKind::Check}, &TSampleModel::Frame),
    FieldOf<TSampleModel>(
        {"CornerGroup", "基点", TFieldKind::Radio, 0, 0, {"左下", "中央", "右上"}},
        &TSampleModel::Corner),
    FieldOf<TSampleModel>({"PaperList", "用紙:", TFieldKind::List, 0, 0, {"A4", "A3"}},
                          &TSampleModel::Paper),
    FieldOf<TSampleModel>({"ColorSample", "色:", TFieldKind::Color}, &TSampleModel::Color),
};

// Gives the case runner a plain function that takes only the model, with caption and rows fixed.
int RunSample(TSampleModel& model) {
    return RunFieldDialog(QStringLiteral("見本"), model, kSampleRows);
}

TEST(FieldDialog, ResultsEditsAndRefusals) {
    using C = TFieldDialogCase<TSampleModel>;
    using M = TSampleModel;
    // The message names the field by its label without the mnemonic and colon: "部数(&N):" becomes
    // 「部数」. Both 100, above the limit of 99, and 2.5, not a whole number, get this same text.
    const QString copiesRange = "「部数」には 1 から 99 までの数値を入力してください。";
    // clang-format off
    const std::vector<C> cases = {
        {"OK keeps the model", {}, TDialogEnd::Ok, 1},
        {"Cancel drops the edits", {{"CopiesEdit", "5"}}, TDialogEnd::Cancel, 2},
        {"Esc drops the edits", {{"TitleEdit", "x"}}, TDialogEnd::Esc, 2},
        {"close box drops the edits", {{"FrameCheck", "0"}}, TDialogEnd::CloseBox, 2},
        {"every kind edited",
         {{"CopiesEdit", " 12 "}, {"ScaleEdit", " 2.50"}, {"TitleEdit", "section"},
          {"FrameCheck", "0"}, {"CornerGroup", "2"}, {"PaperList", "1"},
          {"ColorSample", "0x00FF00"}},
         TDialogEnd::Ok, 1, {},
         [](M& m) { m = {12, "2.50", "section", false, 2, 1, 0x00FF00}; }},
        {"whole number out of range", {{"CopiesEdit", "100"}}, TDialogEnd::Ok, 2, copiesRange},
        {"no whole number", {{"CopiesEdit", "2.5"}}, TDialogEnd::Ok, 2, copiesRange},
        {"no number", {{"ScaleEdit", "abc"}}, TDialogEnd::Ok, 2,
         "「倍率」には 0.1 から 10 までの数値を入力してください。"},
        {"refused by the model", {{"TitleEdit", ""}}, TDialogEnd::Ok, 2, "表題を入力してください。"},
    };
    // clang-format on
    RunFieldDialogCases<TSampleModel>(TSampleModel{}, RunSample, cases);
}

TEST(FieldDialog, RowsBuildTheirWidgets) {
    std::vector<TFieldSpec> fields;
    // Specs and values are gathered from the same rows in the same order, because they are matched
    // by position and not by name.
    for (const auto& row : kSampleRows)
        fields.push_back(row.Spec);
    TFieldDialog dialog(nullptr, QStringLiteral("見本"), fields);
    TSampleModel model;
    std::vector<TFieldValue> values;
    for (const auto& row : kSampleRows)
        values.push_back(row.Get(model));
    dialog.SetValues(values);
    // Values set and read back unedited must be equal, which covers both copy directions for every
    // kind.
    EXPECT_EQ(dialog.Values(), values);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("TitleEdit")->maxLength(), 8);
    // Radio buttons are named after their group and an index from 0, so Corner 1 checks
    // CornerGroup_1, the middle choice.
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("CornerGroup_1")->isChecked());
    EXPECT_EQ(dialog.findChild<QGroupBox*>("CornerGroup")->title(), QStringLiteral("基点"));
    EXPECT_EQ(dialog.Field("NoSuchField"), nullptr);
    dialog.adjustSize();
    // Saving an image does not create folders, so the target folder has to exist first.
    QDir().mkpath(KS_ARTIFACTS_DIR);
    EXPECT_TRUE(dialog.grab().save(QString(KS_ARTIFACTS_DIR) + "/field-dialog.png"));
}

} // namespace
