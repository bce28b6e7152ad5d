// The options: the settings keys and the dimension style as a model, and its rows.
#include "dialogs/SetUp.h"

#include "engine/DocumentSettings.h"
#include "engine/ScaleCanvas.h"
#include "files/HeaderValues.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>

#include <array>
#include <utility>

namespace {

// Lets the user edit two stores at once: a few keys of the settings file and the dimension style
// held in the open drawing. Load copies both into one value object, the field table ties each
// dialog row to a member of that object, and Apply writes the members back to where they came
// from. RunSetUpDlg runs these steps in order and calls Apply only when the dialog returns mrOk,
// so any other result leaves file and drawing untouched. Lengths and angles travel as text between
// the two conversions and become numbers again only in Apply.
constexpr const char* kEditPage = "文字編集(&E)";
constexpr const char* kCalcPage = "計算(&C)";
constexpr const char* kMeasurePage = "寸法と数値型式(&S)";

using V = TSetUpValues;
using K = TFieldKind;

// Each row binds one control to a member through a member pointer, so a new option needs a row
// here plus its line in both Load and Apply. Typed limits and arrow limits are separate: the
// decimals row accepts 0 to 15 by typing, while its arrows cover 0 to 3.
const TFieldRow<V> kRows[] = {
    FieldOf<V>({"CBEdit1",
                "範囲内の文字列をコピーする時に文字を連結する。",
                K::Check,
                0,
                0,
                {},
                kEditPage},
               &V::CopyStyle),
    FieldOf<V>({"Edit1", "連結文字", K::Text, 0, 0, {}, kEditPage}, &V::CopyJoinString),
    FieldOf<V>({"Edit2", "文字の改行幅 (mm)", K::Float, 0, 0, {}, kEditPage}, &V::PasteCRLFValue),
    // Typed counts are taken as typed; the arrows stop at 5.
    FieldOf<V>({"ReCalcCount",
                "再計算の繰り返し回数",
                K::Integer,
                0,
                0,
                {},
                kCalcPage,
                -1,
                0,
                {1, 5, 1, false, "UpDown1"}},
               &V::ReCalcCount),
    // The four pairs of choices side by side: one below the other they would make the page
    // taller than a screen 600 high.
    FieldOf<V>({"MeasureEdge",
                "寸法線端部の形状",
                K::Radio,
                0,
                0,
                {"点", "矢印"},
                kMeasurePage,
                -1,
                kFieldChoicesInRow},
               &V::MeasureEdge),
    FieldOf<V>({"MeasureUnit",
                "長さ単位",
                K::Radio,
                0,
                0,
                {"mm", "ｍ"},
                kMeasurePage,
                -1,
                kFieldChoicesInRow},
               &V::MeasureUnit),
    FieldOf<V>({"AreaUnit",
                "面積単位",
                K::Radio,
                0,
                0,
                {"mm2", "ｍ2"},
                kMeasurePage,
                -1,
                kFieldChoicesInRow},
               &V::AreaUnit),
    FieldOf<V>({"MeasureKANMA",
                "カンマの有無",
                K::Radio,
                0,
                0,
                {"無", "有"},
                kMeasurePage,
                -1,
                kFieldChoicesInRow},
               &V::MeasureKANMA),
    FieldOf<V>({"sLenEdit", "矢印の長さ (mm)", K::Float, 0, 0, {}, kMeasurePage, -1, 0, {0, 10}},
               &V::sLenEdit),
    FieldOf<V>({"sAngEdit", "矢印の角度 (度)", K::Float, 0, 0, {}, kMeasurePage, -1, 0, {0, 90, 5}},
               &V::sAngEdit),
    FieldOf<V>(
        {"sAroEdit", "突き出し線の長さ (mm)", K::Float, 0, 0, {}, kMeasurePage, -1, 0, {0, 10}},
        &V::sAroEdit),
    FieldOf<V>(
        {"sIntEdit", "寸法線と文字の離隔 (mm)", K::Float, 0, 0, {}, kMeasurePage, -1, 0, {0, 10}},
        &V::sIntEdit),
    // The number formats take at most 15 decimals; a negative count means nothing.
    FieldOf<V>({"sFloatEdit", "少数点以下桁数", K::Integer, 0, 15, {}, kMeasurePage, -1, 0, {0, 3}},
               &V::sFloatEdit),
};

// Apply compares exact floats, so the value this text parses back to decides whether an untouched
// field counts as a change.
QString FloatText(float value) {
    return QString::fromStdString(ShortestFloatText(value));
}

// Narrows to float because the dimension style stores floats.
float FloatOf(const QString& text) {
    return static_cast<float>(StrToFloat(text.toStdString()));
}

} // namespace

void TSetUpValues::Load(const std::string& settingsPath, const TScaleCanvas& sc) {
    const TIniFile ini(settingsPath);
    // The last argument of each read is the value used when the key is absent: no joining, an
    // empty join string, a 5.0 mm line pitch and one recalculation.
    CopyStyle = ini.ReadBool("Edit", "CopyStyle", false);
    // The join string is CP932 bytes in the file and Unicode in the dialog; Apply converts it the
    // other way.
    CopyJoinString = Cp932ToQString(ini.ReadString("Edit", "CopyJoinString", ""));
    PasteCRLFValue =
        QString::fromStdString(FloatToStr(ini.ReadFloat("Edit", "PasteCRLFValue", 5.0)));
    ReCalcCount = ini.ReadInteger("Calc", "ReCalcCount", 1);

    // From here on the values belong to the drawing, not to the settings file, so they can differ
    // from one drawing to the next.
    const TDimensionSettings& dim = sc.DocumentSettings().DimensionSettings;
    MeasureEdge = dim.Ints[kDimArrowEnds];
    MeasureUnit = dim.Ints[kDimLengthUnit];
    AreaUnit = dim.Ints[kDimAreaUnit];
    MeasureKANMA = dim.Ints[kDimComma];
    sLenEdit = FloatText(dim.Floats[kDimArrowLength]);
    sAngEdit = FloatText(dim.Floats[kDimArrowAngle]);
    sAroEdit = FloatText(dim.Floats[kDimExtension]);
    sIntEdit = FloatText(dim.Floats[kDimTextGap]);
    sFloatEdit = dim.Ints[kDimDecimals];
}

// The result speaks only for the settings file; the dimension style is updated even when it is
// false.
bool TSetUpValues::Apply(const std::string& settingsPath, TScaleCanvas& sc) const {
    TIniFile ini(settingsPath);
    // The pitch goes through a number and back, so the file gets FloatToStr's form of it and not
    // the raw typed text.
    const std::pair<std::string, std::string> edit[] = {
        {"CopyStyle", CopyStyle ? "1" : "0"},
        {"CopyJoinString", QStringToCp932(CopyJoinString)},
        {"PasteCRLFValue", FloatToStr(StrToFloat(PasteCRLFValue.toStdString()))},
    };
    // The && stops at the first failure: if the Edit keys cannot be written, ReCalcCount is not
    // attempted.
    const bool written =
        ini.WriteStrings("Edit", edit) && ini.WriteInteger("Calc", "ReCalcCount", ReCalcCount);

    TDimensionSettings& dim = sc.DocumentSettings().DimensionSettings;
    // A copy, taken before the assignments below; dim is a reference into the drawing, so nothing
    // else would still hold the old values.
    const TDimensionSettings before = dim;
    dim.Ints[kDimArrowEnds] = MeasureEdge;
    dim.Ints[kDimLengthUnit] = MeasureUnit;
    dim.Ints[kDimAreaUnit] = AreaUnit;
    dim.Ints[kDimComma] = MeasureKANMA;
    dim.Ints[kDimDecimals] = sFloatEdit;
    dim.Floats[kDimArrowLength] = FloatOf(sLenEdit);
    dim.Floats[kDimArrowAngle] = FloatOf(sAngEdit);
    dim.Floats[kDimExtension] = FloatOf(sAroEdit);
    dim.Floats[kDimTextGap] = FloatOf(sIntEdit);
    // The flag is only ever raised here. Changing the decimals from 2 to 3 marks the drawing as
    // modified, while confirming with equal values keeps whatever state it had.
    if (dim.Ints != before.Ints || dim.Floats != before.Floats) sc.Modified = true;
    return written;
}

// The span points into the static table, so it stays valid for the whole run and callers need not
// copy it.
std::span<const TFieldRow<TSetUpValues>> SetUpRows() {
    return kRows;
}

int ShowSetUpDlg(TSetUpValues& values, int page, QWidget* owner) {
    TFieldForm form(QStringLiteral("オプション"), page);
    form.Decorate = [](TFieldDialog& dialog) {
        // The cast is unchecked: kSetUpMeasurePage must be the index of the dimension page and
        // that page must use a form layout. The note is appended, so it stands below the rows
        // already there.
        auto* rows = static_cast<QFormLayout*>(dialog.Pages->widget(kSetUpMeasurePage)->layout());
        rows->addRow(new QLabel(
            QStringLiteral("数値はすべて図寸法で入力してください。単位は mm です。"), &dialog));
    };
    // Edits go straight to the caller's values; nothing is saved at this level.
    return RunFieldDialog(form, values, SetUpRows(), owner);
}

int RunSetUpDlg(TScaleCanvas& sc, int page, QWidget* owner) {
    TSetUpValues values;
    values.Load(SettingsFilePath(), sc);
    const int result = ShowSetUpDlg(values, page, owner);
    // A settings file that cannot be written is told by the write itself.
    if (result == mrOk) values.Apply(SettingsFilePath(), sc);
    return result;
}
