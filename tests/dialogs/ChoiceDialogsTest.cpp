// The attribute choice and the text replace form, each by its table.
#include "dialogs/DataSelectDlg.h"
#include "dialogs/MojiRepDlg.h"

#include "support/FieldDialogCases.h"

namespace {

// Runs the two choice forms through tables of cases, each row giving the edits typed, the way the
// form ends, the result expected and, where the model changes, a function that makes the expected
// model. A row without that function expects the starting model back, so the cancel and close box
// rows prove that their edits are dropped.
TEST(DataSelectDlg, FlagsOnlyAfterOk) {
    using C = TFieldDialogCase<TDataSelectDlg>;
    using D = TDataSelectDlg;
    // clang-format off
    const std::vector<C> cases = {
        {"untouched: the line colour only", {}, TDialogEnd::Ok, 1, {},
         [](D& d) { d.ChangeColor = true; }},
        {"cancelled: none", {{"CheckBox2", "1"}}, TDialogEnd::Cancel, 2},
        {"close box: none", {{"CheckBox3", "1"}}, TDialogEnd::CloseBox, 2},
        {"every other one",
         {{"CheckBox1", "0"}, {"CheckBox2", "1"}, {"CheckBox3", "1"}, {"CheckBox4", "1"},
          {"CheckBox5", "1"}},
         TDialogEnd::Ok, 1, {},
         [](D& d) { d = {false, true, true, true, true}; }},
    };
    // clang-format on
    RunFieldDialogCases<D>(
        D{}, [](D& d) { return ShowDataSelectDlg(d); }, cases);
    // The picture starts from a default model of its own, so no case above can alter what it
    // shows.
    SaveFieldDialogPicture<D>(
        "data-select", [](D& d) { return ShowDataSelectDlg(d); }, D{});
}

TEST(MojiRepDlg, TextsAndOptions) {
    using C = TFieldDialogCase<TMojiRepDlg>;
    using M = TMojiRepDlg;
    // The two options start different, and the edited row flips both, so a form that swapped or
    // ignored them would fail. That row also shows that an empty replacement text is accepted.
    const M last{"旧", "新", false, true};
    // clang-format off
    const std::vector<C> cases = {
        {"the last texts come back", {}, TDialogEnd::Ok, 1},
        {"closed", {{"Edit1", "x"}}, TDialogEnd::Cancel, 2},
        {"Esc", {{"Edit2", "x"}}, TDialogEnd::Esc, 2},
        {"edited", {{"Edit1", "壁"}, {"Edit2", ""}, {"CheckBox1", "1"}, {"CheckBox2", "0"}},
         TDialogEnd::Ok, 1, {}, [](M& m) { m = {"壁", "", true, false}; }},
    };
    // clang-format on
    const auto run = [](M& m) { return ShowMojiRepDlg(m); };
    RunFieldDialogCases<M>(last, run, cases);
    SaveFieldDialogPicture<M>("moji-rep", run, M{});
}

} // namespace
