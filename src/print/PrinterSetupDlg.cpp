// The page setup form: its field rows, the pen grid and the buttons beside the fields.
#include "print/PrinterSetupDlg.h"

#include "engine/Expression.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

using M = TPrinterSetupDlg;

// The grid side squared, 256, must stay equal to the length of the palette and width arrays:
// AddPenGrid indexes both with cell numbers up to side x side - 1.
constexpr int kGridSide = 16;
constexpr int kCellWidth = 24, kCellHeight = 16;
// The pen tab goes in directly after tab 0, so the paper page keeps the index by which
// AddZoomPresets finds it.
constexpr int kPenGridPage = 1;

const char* const kPaperPage = "印刷用紙";
const char* const kOptionPage = "オプション";
const char* const kLinePage = "印刷線の設定";

// clang-format off
const TFieldRow<M> kRows[] = {
    FieldOf<M>({"ZoomEdit", "印刷倍率", TFieldKind::Text, 0, 8, {}, kPaperPage, -1, kFieldRight}, &M::ZoomEdit),
    FieldOf<M>({"PaperX0Edit", "PaperX0=", TFieldKind::Text, 0, 8, {}, kPaperPage, -1, kFieldRight}, &M::PaperX0Edit),
    FieldOf<M>({"PaperY0Edit", "PaperY0=", TFieldKind::Text, 0, 8, {}, kPaperPage, -1, kFieldRight}, &M::PaperY0Edit),
    FieldOf<M>({"OriginCBox", "ﾌﾟﾘﾝﾀ固有の印刷可能範囲に合わせる。", TFieldKind::Check, 0, 0, {}, kPaperPage}, &M::OriginCBox),
    FieldOf<M>({"ColorButton", "品質", TFieldKind::Radio, 0, 0, {"白黒", "カラー", "画像だけカラー"}, kPaperPage}, &M::Quality),
    FieldOf<M>({"Orient90CBox", "90度回転", TFieldKind::Check, 0, 0, {}, kPaperPage}, &M::Orient90CBox),
    FieldOf<M>({"CheckBox1", "角度のついた文字の向きが逆にならないようにする（デフォルトチェック）", TFieldKind::Check, 0, 0, {}, kOptionPage}, &M::TextAngle),
    FieldOf<M>({"CheckBox2", "グループ単位にページ印刷をする。", TFieldKind::Check, 0, 0, {}, kOptionPage}, &M::CheckBox2),
    FieldOf<M>({"CheckBox3", "文字の背景を塗りつぶして印刷する。", TFieldKind::Check, 0, 0, {}, kOptionPage}, &M::TextBackground),
    FieldOf<M>({"CheckBox4", "図形をラスタデータとして書き出す。", TFieldKind::Check, 0, 0, {}, kOptionPage}, &M::CheckBox4),
    FieldOf<M>({"DotLengthEdit", "点線の長さ", TFieldKind::Float, 0, 0, {}, kLinePage}, &M::DotLengthEdit),
    FieldOf<M>({"DashLengthEdit", "破線の長さ", TFieldKind::Float, 0, 0, {}, kLinePage}, &M::DashLengthEdit),
};
// clang-format on

// The zoom presets: caption and the percentage they put into ZoomEdit.
const std::pair<const char*, const char*> kZoomPresets[] = {
    {"100％", "100"},   {"70.7％", "70.7"}, {"50％", "50"},
    {"35.4％", "35.4"}, {"43.3％", "43.3"}, {"30.6％", "30.6"},
};

// The percentages are ratios of sheet sides, with the B sizes of the JIS series: A1 to A2 is 420 /
// 594 = 70.7 %, A1 to B4 is 257 / 594 = 43.3 %.
const char* const kHint = "ヒント\n"
                          "A1→A2、A2→A3、A3→A4 [ 70.7％ ]\n"
                          "A1→A3、A2→A4、A3→A5 [ 50.0％ ]\n"
                          "A1→A4、A2→A5、A3→A6 [ 35.4％ ]\n"
                          "A1→B4、A2→B5、A3→B6 [ 43.3％ ]\n"
                          "A1→B5、A2→B6、           [ 30.6％ ]";

const char* const kGridNote =
    "各パレットについてペンの太さを整数で指定してください。これらの指定値は環境ファイル"
    "「Korvshap.ini」に保存されます。尚、線の太さは出力デバイスにより変化します。";

// The text is evaluated as an expression, so the zoom and origin fields take more than plain
// numbers; the pen grid, by contrast, parses with TryStrToFloat.
float EvaluateText(const QString& text) {
    return float(EvaluateExpression(QStringToCp932(text), kExpressionKey));
}

// Two decimals, so 1 reads "1.00". The grid's change handler compares a cell with this text, so
// whatever fills a cell has to format through here as well.
QString WidthText(float width) {
    return QString::fromStdString(FloatToStrF(width, ffFixed, 3, 2));
}

// What the form changes besides its fields: the pen widths and the sheet's sides.
struct TFormState {
    // A working copy: the grid edits these widths rather than the model's, and ShowPrinterSetupDlg
    // copies them back on mrOk.
    std::array<float, 256> PenWidth{};
    float PaperWidth = 0, PaperHeight = 0;
};

// The cast is unchecked, so name has to be that of a row shown as a line edit, not a check box or
// radio row.
QLineEdit* EditOf(TFieldDialog& dialog, const char* name) {
    return static_cast<QLineEdit*>(dialog.Field(name));
}

QPushButton* AddButton(QHBoxLayout* line, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit could
    // then press a preset instead of the form's OK.
    button->setAutoDefault(false);
    line->addWidget(button);
    return button;
}

// A button beside an edit that puts a fixed text into it, with the unit before it.
void AddSetButton(TFieldDialog& dialog, const char* edit, const char* name, const QString& caption,
                  const QString& text) {
    QHBoxLayout* line = dialog.LineOf(edit);
    line->addWidget(new QLabel(QStringLiteral("mm")));
    QLineEdit* field = EditOf(dialog, edit);
    QObject::connect(AddButton(line, name, caption), &QPushButton::clicked,
                     [field, text] { field->setText(text); });
}

void AddZoomPresets(TFieldDialog& dialog) {
    QHBoxLayout* line = dialog.LineOf("ZoomEdit");
    line->addWidget(new QLabel(QStringLiteral("％")));
    auto* presets = new QHBoxLayout;
    QLineEdit* zoom = EditOf(dialog, "ZoomEdit");
    int k = 0;
    for (const auto& [caption, percent] : kZoomPresets) {
        // The object names follow the table's order, ZoomPreset0 to ZoomPreset5, so a preset
        // inserted in the middle renames those after it.
        const QString name = QStringLiteral("ZoomPreset%1").arg(k++);
        QObject::connect(AddButton(presets, name.toUtf8().constData(), QString::fromUtf8(caption)),
                         &QPushButton::clicked,
                         [zoom, text = QString::fromUtf8(percent)] { zoom->setText(text); });
    }
    // Relies on tab 0 being the paper page with a form layout. Row 1 lies just below ZoomEdit, the
    // first row of kRows; the presets' layout has no parent until insertRow hands it to the page.
    auto* rows = static_cast<QFormLayout*>(dialog.Pages->widget(0)->layout());
    rows->insertRow(1, presets);
    auto* hint = new QPlainTextEdit(QString::fromUtf8(kHint));
    hint->setReadOnly(true);
    rows->addRow(hint);
}

// Every click on "90度回転" proposes the magnification that fits the sheet turned, and turns it.
void ConnectTurn(TFieldDialog& dialog, TFormState& state) {
    QLineEdit* zoom = EditOf(dialog, "ZoomEdit");
    auto* turn = static_cast<QCheckBox*>(dialog.Field("Orient90CBox"));
    // Bound to clicked, which a setChecked from code does not emit: a form opened with the box
    // already ticked swaps nothing, so the caller's sides must already match the box.
    QObject::connect(turn, &QCheckBox::clicked, [zoom, &state] {
        // The ratio is taken before the swap. A sheet of 297 x 210 gives 1.41429, shown as
        // "141.43", and becomes 210 x 297; the next click gives "70.707" and restores the sides.
        // The result replaces whatever zoom was typed.
        const float z = state.PaperWidth / state.PaperHeight;
        std::swap(state.PaperWidth, state.PaperHeight);
        zoom->setText(QString::fromStdString(FloatToStrF(z * 100, ffGeneral, 5, 0)));
    });
}

// The 16 x 16 pen grid: cell (c, r) is colour index r x 16 + c, filled with its colour and
// showing its width; an edit stores the width when it reads as a number, else it is told and
// the cell shows the width kept.
void AddPenGrid(TFieldDialog& dialog, const std::array<TColor, 256>& palette, TFormState& state) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QTableWidget(kGridSide, kGridSide, page);
    grid->setObjectName("Grid1");
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // Cells of 24 x 16 pixels at the least, wide enough for "10.00" in the form's font.
    const int cellWidth = std::max(kCellWidth, grid->fontMetrics().horizontalAdvance("10.00") + 6);
    const int cellHeight = std::max(kCellHeight, grid->fontMetrics().height() + 2);
    // The style's own minimum section size can be larger than these small cells and would keep the
    // sections from shrinking to them.
    grid->horizontalHeader()->setMinimumSectionSize(kCellWidth);
    grid->horizontalHeader()->setDefaultSectionSize(cellWidth);
    grid->verticalHeader()->setMinimumSectionSize(kCellHeight);
    grid->verticalHeader()->setDefaultSectionSize(cellHeight);
    grid->setTextElideMode(Qt::ElideNone);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * grid->frameWidth();
    // Exactly sixteen cells plus the frame on both sides, since the scroll bars are off and a cell
    // outside could not be reached. Cells of 40 x 18 with a 1-pixel frame give 642 x 290.
    grid->setFixedSize(kGridSide * cellWidth + frame, kGridSide * cellHeight + frame);
    for (int k = 0; k < kGridSide * kGridSide; ++k) {
        auto* cell = new QTableWidgetItem(WidthText(state.PenWidth[size_t(k)]));
        const TColor c = palette[size_t(k)];
        const QColor colour(RedOf(c), GreenOf(c), BlueOf(c));
        cell->setBackground(colour);
        // Dark colours get white digits, light ones black, to keep the width legible on its own
        // colour.
        cell->setForeground(colour.lightness() < 128 ? Qt::white : Qt::black);
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(k / kGridSide, k % kGridSide, cell);
    }
    // Connected after the cells are filled, so the filling does not run the handler. It holds
    // state by reference, which must therefore outlive the dialog.
    QObject::connect(grid, &QTableWidget::itemChanged, [&state, grid](QTableWidgetItem* cell) {
        // Inverse of the placement above: row 2, column 3 is index 35.
        const size_t k = size_t(cell->row() * kGridSide + cell->column());
        const QString shown = WidthText(state.PenWidth[k]);
        // A change that leaves the text alone must not store it: the kept width may have more
        // decimals than the two shown, as after typing 0.125.
        if (cell->text() == shown) return;
        double width = 0;
        if (TryStrToFloat(cell->text().trimmed().toStdString(), width)) {
            state.PenWidth[k] = float(width);
        } else {
            // Shown before the cell is reset below, while its text is still the rejected entry.
            UserQuestions().ShowMessage(
                QStringLiteral("印刷設定"),
                QStringLiteral("「%1」は数値ではありません。").arg(cell->text()),
                TMessageKind::Warning);
        }
        // Setting the text would emit itemChanged again and re-enter this handler. The rewrite
        // turns an accepted "2" into "2.00" and a refused entry back into the kept width.
        const QSignalBlocker quiet(grid);
        cell->setText(WidthText(state.PenWidth[k]));
    });
    layout->addWidget(grid);
    auto* note = new QLabel(QString::fromUtf8(kGridNote));
    note->setWordWrap(true);
    layout->addWidget(note);
    dialog.Pages->insertTab(kPenGridPage, page, QStringLiteral("ペン番号"));
}

} // namespace

// The decimals are part of the stored key, index 5 being "PenColor5.00". With another format
// LoadSettings would miss the saved widths and fall back to 1.0.
std::string PenWidthKey(int index) {
    return "PenColor" + FloatToStrF(index, ffFixed, 3, 2);
}

void TPrinterSetupDlg::LoadSettings() {
    const TIniFile ini(SettingsFilePath());
    for (int i = 0; i < 256; ++i)
        PenWidth[size_t(i)] = float(ini.ReadFloat("PenWidth", PenWidthKey(i), 1.0));
    SetTextAngle(ini.ReadBool("Option", "TextAngle", false));
    // CheckBox2 and CheckBox4 are stored under the names PagePrint and BMPPrint. TextBackground,
    // on the same tab, has no key and stays as the caller set it.
    CheckBox2 = ini.ReadBool("Option", "PagePrint", false);
    CheckBox4 = ini.ReadBool("Option", "BMPPrint", false);
}

void TPrinterSetupDlg::SaveSettings() const {
    std::vector<std::pair<std::string, std::string>> widths;
    widths.reserve(256);
    // Widths are written with FloatToStr, not the grid's two-decimal text, so the file is not
    // limited to what the cells show.
    for (int i = 0; i < 256; ++i)
        widths.emplace_back(PenWidthKey(i), FloatToStr(PenWidth[size_t(i)]));
    // A settings file that cannot be written is told by the write itself.
    TIniFile ini(SettingsFilePath());
    ini.WriteStrings("PenWidth", widths);
    ini.WriteStrings("Option", std::vector<std::pair<std::string, std::string>>{
                                   {"TextAngle", TextAngle ? "1" : "0"},
                                   {"PagePrint", CheckBox2 ? "1" : "0"},
                                   {"BMPPrint", CheckBox4 ? "1" : "0"}});
}

float TPrinterSetupDlg::ZoomOfEdit() const {
    const float z = EvaluateText(ZoomEdit);
    // Zero turns into 100 before the scaling, so Validate sees 1.0 for it; a negative value passes
    // through and is refused there. "70.7" gives 0.707.
    return (z == 0 ? 100 : z) * 0.01f;
}

QString TPrinterSetupDlg::Validate() const {
    const float zoom = ZoomOfEdit();
    // Stated as the accepted range, so a NaN, which fails both comparisons, is refused too. 250
    // gives 2.5 and is refused; an empty string means accepted.
    if (zoom > 0 && zoom <= 2) return {};
    return QStringLiteral("縮尺は、1％から２００％までの間で設定してください。");
}

int ShowPrinterSetupDlg(TPrinterSetupDlg& values, QWidget* owner) {
    values.LoadSettings();
    // Taken after LoadSettings, so the grid starts from the file's widths and not the caller's.
    TFormState state{values.PenWidth, values.PaperWidth, values.PaperHeight};
    TFieldForm form(values.Caption);
    form.OkCaption = QStringLiteral("次へ");
    // Captures state and values by reference; both live in this function until RunFieldDialog has
    // returned.
    form.Decorate = [&](TFieldDialog& dialog) {
        AddZoomPresets(dialog);
        AddSetButton(dialog, "PaperX0Edit", "Button4", QStringLiteral("0 mm"), "0");
        AddSetButton(dialog, "PaperY0Edit", "Button5", QStringLiteral("0 mm"), "0");
        AddSetButton(dialog, "DotLengthEdit", "Button6", QStringLiteral("1.5mm"), "1.5");
        AddSetButton(dialog, "DashLengthEdit", "Button7", QStringLiteral("5 mm"), "5");
        ConnectTurn(dialog, state);
        AddPenGrid(dialog, values.Palette, state);
    };
    const int result = RunFieldDialog(form, values, kRows, owner);
    // Leaving here drops state, and with it the edited widths and the turned sides.
    if (result != mrOk) return result;
    values.PenWidth = state.PenWidth;
    values.PaperWidth = state.PaperWidth;
    values.PaperHeight = state.PaperHeight;
    // Zoom and the origin are derived from the accepted texts, so this has to follow
    // RunFieldDialog.
    values.Zoom = values.ZoomOfEdit();
    values.OriginX = EvaluateText(values.PaperX0Edit);
    values.OriginY = EvaluateText(values.PaperY0Edit);
    // Comes last because SaveSettings writes from the model, which has the edited widths only
    // after the copy above.
    values.SaveSettings();
    return result;
}
