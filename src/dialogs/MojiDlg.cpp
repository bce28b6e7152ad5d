// The text kinds: the model on the canvas's kind table, its grid of fields, the kind buttons,
// counts, font list and factor around them, and the re-layout of OK.
#include "dialogs/MojiDlg.h"

#include "dialogs/controls/RightEdit.h"

#include "engine/ScaleCanvas.h"
#include "engine/ShapeRecords.h"
#include "engine/TextState.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"
#include "platform/UserQuestions.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using M = TMojiDlg;
using K = TFieldKind;
using TSizeColumn = std::array<QString, 11> M::*;

// Kinds run from 1 to 10, so the arrays have 11 elements and index 0 stays unused. The same number
// is the grid row of a kind: row 0 holds the headings and row 11 the prompt and the scale button.
constexpr int kKinds = 10;
constexpr double kMissingSize = 3.0; // mm, for a size field that is no number

// The grid: the kind buttons, the five fields of a kind, the count.
enum TMojiColumn {
    kButtonColumn,
    kPenColumn,
    kWidthColumn,
    kHeightColumn,
    kSpaceColumn,
    kFontColumn,
    kCountColumn
};

struct TSizeField {
    TSizeColumn Member;
    int FirstEdit; // RightEdit<FirstEdit + kind>
    const char* Name;
    bool Signed; // spacing keeps its sign; width and height take the absolute value
};
// Validate walks this table in order within each kind, so a width that is too large is told before
// a height or spacing of that kind.
const TSizeField kSizes[] = {
    {&M::Width, 10, "幅", false},
    {&M::Height, 20, "高さ", false},
    {&M::Space, 30, "間隔", true},
};

// Numbers 1..10 are the pens, 11..20 the widths, 21..30 the heights, 31..40 the spacings and 41
// the factor; the height of kind 3 is RightEdit23.
QString EditName(int number) {
    return QStringLiteral("RightEdit%1").arg(number);
}

// The size in tenths of a mm as the table keeps it, before the 16-bit store: a field that is
// no number counts as 3 mm.
double TenthsOf(const QString& text, bool isSigned) {
    double mm = kMissingSize;
    // The fallback is set again after a failed parse, so the result does not depend on what the
    // failed call left in mm.
    if (!TryStrToFloat(text.trimmed().toStdString(), mm)) mm = kMissingSize;
    // Halves round upwards and the sign goes only afterwards: 0.25 mm gives 3 tenths, while -0.25
    // gives -2 and, for a width, 2.
    const double tenths = std::floor(mm * 10 + 0.5);
    return isSigned ? tenths : std::fabs(tenths);
}

// Tested on the double, because casting a value outside the 16-bit range is undefined. Validate
// must therefore have passed before Apply casts.
bool FitsTable(double tenths) {
    return tenths >= std::numeric_limits<std::int16_t>::min() &&
           tenths <= std::numeric_limits<std::int16_t>::max();
}

// A pen: the absolute value of the whole number typed, 1 when it is none.
int PenOf(const QString& text) {
    int pen = 1;
    if (!TryStrToInt(text.trimmed().toStdString(), pen)) pen = 1;
    // The remainder keeps the last three digits: -12 gives 12 and 1234 gives 234.
    return std::abs(pen) % 1000; // three characters at most
}

QString SizeText(double mm) {
    return QString::fromStdString(FloatToStr(mm));
}

// Builds the row of one array element: the getter and setter keep the member pointer and the kind
// by value, so they work on whichever TMojiDlg they are handed. The value written back must hold a
// T.
template <class T> TFieldRow<M> CellOf(TFieldSpec spec, std::array<T, 11> M::*member, int kind) {
    return {std::move(spec), [member, kind](const M& m) { return TFieldValue((m.*member)[kind]); },
            [member, kind](M& m, const TFieldValue& v) { (m.*member)[kind] = std::get<T>(v); }};
}

// The rows are built at the first call and shared by every later one: five for each kind, then the
// check box and the factor, 52 in all.
const std::vector<TFieldRow<M>>& MojiRows() {
    static std::vector<std::string> names;
    static std::vector<TFieldRow<M>> rows;
    if (!rows.empty()) return rows;
    // name() gives out c_str() pointers into these strings. Growing the vector would move the
    // strings and leave such pointers dangling, so room for all 50 is taken first; a further
    // name() per kind needs a larger reserve.
    names.reserve(5 * kKinds);
    const auto name = [](QString text) {
        names.push_back(text.toStdString());
        return names.back().c_str();
    };
    for (int k = 1; k <= kKinds; ++k) {
        rows.push_back(CellOf<QString>(
            {name(EditName(k)), "ペン", K::Text, 0, 3, {}, nullptr, kPenColumn, kFieldRight},
            &M::Pen, k));
        rows.push_back(CellOf<QString>({name(EditName(10 + k)),
                                        "幅mm",
                                        K::Text,
                                        0,
                                        32,
                                        {},
                                        nullptr,
                                        kWidthColumn,
                                        kFieldRight},
                                       &M::Width, k));
        rows.push_back(CellOf<QString>({name(EditName(20 + k)),
                                        "高さmm",
                                        K::Text,
                                        0,
                                        32,
                                        {},
                                        nullptr,
                                        kHeightColumn,
                                        kFieldRight},
                                       &M::Height, k));
        rows.push_back(CellOf<QString>({name(EditName(30 + k)),
                                        "間隔mm",
                                        K::Text,
                                        0,
                                        32,
                                        {},
                                        nullptr,
                                        kSpaceColumn,
                                        kFieldRight},
                                       &M::Space, k));
        rows.push_back(CellOf<QString>({name(QStringLiteral("Edit%1").arg(k)),
                                        "フォント",
                                        K::Text,
                                        0,
                                        0,
                                        {},
                                        nullptr,
                                        kFontColumn},
                                       &M::Font, k));
    }
    rows.push_back(FieldOf<M>({"CheckBox1", "フォントを一括で更新する", K::Check}, &M::CheckBox1));
    rows.push_back(
        FieldOf<M>({"RightEdit41", "(幅,高さ,間隔) ×", K::Text, 0, 32}, &M::RightEdit41));
    return rows;
}

// The list of installed fonts laid over the font field that has the focus; a choice goes into
// that field.
class TFontChooser : public QObject {
  public:
    TFontChooser(TFieldDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        list_ = new QComboBox(&dialog);
        list_->setObjectName("ComboBox1");
        QStringList families = QFontDatabase::families();
        families.sort();
        list_->addItems(families);
        list_->hide();
        // activated comes only from the user's choice, so the setCurrentIndex in eventFilter never
        // writes into a font field.
        QObject::connect(list_, &QComboBox::activated, this, [this] {
            if (QLineEdit* font = FontField()) {
                font->setText(list_->currentText());
                font->setFocus();
            }
            // Hidden last: giving the focus back to the field runs eventFilter, which shows the
            // list again.
            list_->hide();
        });
        for (int k = 1; k <= kKinds; ++k)
            if (QWidget* font = FontField(k)) font->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) return false;
        // The cast holds because the filter is installed only on what FontField gives, which is a
        // QLineEdit.
        auto* font = static_cast<QLineEdit*>(watched);
        // The digits after "Edit" are the kind: "Edit7" gives 7.
        row_ = font->objectName().mid(4).toInt();
        if (row_ < 1 || row_ > kKinds) row_ = 1;
        list_->setGeometry(font->geometry().adjusted(0, 0, 20, 0));
        // A font that is not installed gives index -1: the list shows no choice and the field
        // keeps its text.
        list_->setCurrentIndex(list_->findText(font->text()));
        list_->show();
        list_->raise();
        return false;
    }

  private:
    // Row 0 means the row last focused. The font fields are named Edit1..Edit10, without the
    // "Right" of the numeric ones, so EditName does not serve here.
    QLineEdit* FontField(int row = 0) const {
        const QByteArray name = QStringLiteral("Edit%1").arg(row ? row : row_).toLatin1();
        return qobject_cast<QLineEdit*>(dialog_.Field(name.constData()));
    }

    TFieldDialog& dialog_;
    QComboBox* list_;
    // Remembered because the field loses the focus once the list is used; the choice must still
    // find its way back to that field.
    int row_ = 1; // FontRow
};

// Selects a kind when its button is double clicked and then ends the form as OK does.
class TKindDoubleClick : public QObject {
  public:
    TKindDoubleClick(TFieldDialog& dialog, QAbstractButton& button)
        : QObject(&button), dialog_(dialog), button_(button) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) return false;
        // The kind must be chosen before OK ends the form, since ShowMojiDlg reads it right after
        // the run. Clicking a button that is already checked leaves it checked, as the group is
        // exclusive.
        button_.click();
        dialog_.OKBtn->click();
        return true;
    }

  private:
    TFieldDialog& dialog_;
    QAbstractButton& button_;
};

// The release of F1 .. F10 anywhere in the form presses the button of that kind.
class TKindKeys : public QObject {
  public:
    TKindKeys(TFieldDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        dialog.installEventFilter(this);
        // A key goes to the focused widget, so every descendant needs the filter, not only the
        // form. Widgets created after this loop are not covered.
        for (QWidget* child : dialog.findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyRelease) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key < Qt::Key_F1 || key >= Qt::Key_F1 + kKinds) return false;
        // The key codes are consecutive: F3 is Key_F1 + 2 and gives SpeedButton3.
        const QString name = QStringLiteral("SpeedButton%1").arg(key - Qt::Key_F1 + 1);
        if (auto* button = dialog_.findChild<QToolButton*>(name)) button->click();
        // The release is consumed; passed on, it could climb to a parent that carries the same
        // filter and press the button again.
        return true;
    }

  private:
    TFieldDialog& dialog_;
};

// The buttons write the choice straight into kind, so the variable must outlive their use;
// ShowMojiDlg holds it as a local across the whole run.
void AddKindButtons(TFieldDialog& dialog, int& kind) {
    auto* group = new QButtonGroup(&dialog);
    group->setExclusive(true);
    dialog.Grid->addWidget(new QLabel(QStringLiteral("選択"), &dialog), 0, kButtonColumn);
    for (int k = 1; k <= kKinds; ++k) {
        auto* button = new QToolButton(&dialog);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(k));
        button->setText(QString::number(k));
        button->setCheckable(true);
        // setChecked does not emit clicked, so showing the current kind does not write to it.
        button->setChecked(k == kind);
        group->addButton(button, k);
        dialog.Grid->addWidget(button, k, kButtonColumn);
        button->installEventFilter(new TKindDoubleClick(dialog, *button));
        QObject::connect(button, &QToolButton::clicked, &dialog, [&kind, k] { kind = k; });
    }
}

// Adds to the finished form what the rows cannot describe. The fields looked up here must be ones
// MojiRows made under the same names, and palette must last as long as the form, because the pen
// fields refer to it.
void Decorate(TFieldDialog& dialog, const M& values, const std::array<TColor, 256>& palette,
              int& kind) {
    AddKindButtons(dialog, kind);
    dialog.Grid->addWidget(new QLabel(QStringLiteral("要素数"), &dialog), 0, kCountColumn);
    for (int k = 1; k <= kKinds; ++k) {
        auto* count = new QLabel(QString::number(values.Counts[k]), &dialog);
        count->setObjectName(QStringLiteral("tcount%1").arg(k));
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dialog.Grid->addWidget(count, k, kCountColumn);
        auto* pen = qobject_cast<QLineEdit*>(dialog.Field(EditName(k).toLatin1().constData()));
        ShowPenColor(*pen, palette);
        // The colour follows when the edit ends, by Enter or loss of focus, and not at every key.
        QObject::connect(pen, &QLineEdit::editingFinished, pen,
                         [pen, &palette] { ShowPenColor(*pen, palette); });
    }
    for (int number = 1; number <= 40; ++number) {
        auto* edit =
            qobject_cast<QLineEdit*>(dialog.Field(EditName(number).toLatin1().constData()));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Numbers are typed directly, without the input method's conversion step. The font fields
        // and the factor lie outside this loop and keep theirs.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    auto* prompt = new QLabel(QStringLiteral("番号を選択してください。"), &dialog);
    prompt->setStyleSheet(QStringLiteral("color: blue;"));
    // kSpaceColumn serves as the span here: four columns, 0 to 3, which ends the prompt before the
    // spacing column.
    dialog.Grid->addWidget(prompt, kKinds + 1, 0, 1, kSpaceColumn);
    auto* scale = new QPushButton(QStringLiteral("数値変更"), &dialog);
    scale->setObjectName("Button1");
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // this one in place of OK.
    scale->setAutoDefault(false);
    dialog.Grid->addWidget(scale, kKinds + 1, kFontColumn);
    QObject::connect(scale, &QPushButton::clicked, &dialog,
                     [&dialog] { ScaleTextKindSizes(dialog); });
    new TFontChooser(dialog);
    // Comes last, so that the kind buttons, the scale button and the font list exist and get the
    // key filter too.
    new TKindKeys(dialog);
}

} // namespace

void TMojiDlg::Load(const TScaleCanvas& sc) {
    const TTextState& ts = sc.TextStyle();
    for (int k = 1; k <= kKinds; ++k) {
        Pen[k] = QString::number(ts.TextKindPen[k]);
        // The table holds tenths of a mm: 25 is shown as 2.5.
        Width[k] = SizeText(ts.TextKindWidth[k] / 10.0);
        Height[k] = SizeText(ts.TextKindHeight[k] / 10.0);
        Space[k] = SizeText(ts.TextKindSpace[k] / 10.0);
        Font[k] = Cp932ToQString(ts.TextKindFont[k]);
    }
    // Cleared first, so that loading again does not add to the earlier counts.
    Counts.fill(0);
    for (const auto& slot : sc.Texts)
        if (const TAText* t = slot.get(); t && t->NO >= 1 && t->NO <= kKinds) ++Counts[t->NO];
    TextKind = ts.TextNo >= 1 && ts.TextNo <= kKinds ? ts.TextNo : 1;
}

// Rounds with the same TenthsOf as Apply, so what is tested is what gets stored: 3276.74 becomes
// 32767 and passes, 3276.75 becomes 32768 and is refused. The first size that fails ends the
// check.
QString TMojiDlg::Validate() const {
    for (int k = 1; k <= kKinds; ++k)
        for (const TSizeField& size : kSizes)
            if (!FitsTable(TenthsOf((this->*size.Member)[k], size.Signed)))
                return QStringLiteral("文字種 %1 の%2が大きすぎます（%3 mm まで）。")
                    .arg(k)
                    .arg(QString::fromUtf8(size.Name))
                    .arg(size.Signed ? QStringLiteral("-3276.8 から 3276.7")
                                     : QStringLiteral("3276.7"));
    return {};
}

void TMojiDlg::Apply(TScaleCanvas& sc) const {
    TTextState& ts = sc.TextStyle();
    // A copy of the whole table, against which the new one is compared to tell whether OK changed
    // anything.
    const TTextState before = ts;
    for (int k = 1; k <= kKinds; ++k) {
        ts.TextKindPen[k] = static_cast<std::int16_t>(PenOf(Pen[k]));
        ts.TextKindWidth[k] = static_cast<std::int16_t>(TenthsOf(Width[k], false));
        ts.TextKindHeight[k] = static_cast<std::int16_t>(TenthsOf(Height[k], false));
        ts.TextKindSpace[k] = static_cast<std::int16_t>(TenthsOf(Space[k], true));
        ts.TextKindFont[k] = QStringToCp932(Font[k]);
    }
    bool changed =
        ts.TextKindPen != before.TextKindPen || ts.TextKindWidth != before.TextKindWidth ||
        ts.TextKindHeight != before.TextKindHeight || ts.TextKindSpace != before.TextKindSpace ||
        ts.TextKindFont != before.TextKindFont;
    // Every text of a kind takes its kind's sizes and grows or shrinks from its base corner.
    for (const auto& slot : sc.Texts) {
        TAText* t = slot.get();
        // Empty slots and texts of a kind outside 1..10 have no entry in the table and stay as
        // they are.
        if (!t || t->NO < 1 || t->NO > kKinds) continue;
        const TAText old = *t;
        t->DISTANCE = ts.TextKindSpace[t->NO] * 0.1f;
        t->HEIGHT = ts.TextKindHeight[t->NO] * 0.1f;
        t->WIDTH = ts.TextKindWidth[t->NO] * 0.1f;
        // The length depends on the sizes just set, and the box on the length, so these steps must
        // keep their order.
        const float length = sc.MeasureTextWidth(t->TEXT, t->WIDTH, t->HEIGHT, t->DISTANCE,
                                                 static_cast<float>(t->Angle));
        const TTextCorners box =
            sc.ComputeTextBox(2, t->X1, t->Y1, length, t->HEIGHT, static_cast<float>(t->Angle));
        t->X1 = box[0].X, t->Y1 = box[0].Y, t->X2 = box[1].X, t->Y2 = box[1].Y;
        t->X3 = box[2].X, t->Y3 = box[2].Y, t->X4 = box[3].X, t->Y4 = box[3].Y;
        // Without the check box a text keeps its own font, even when the font of its kind has
        // changed in the table.
        if (CheckBox1) t->Font = ts.TextKindFont[t->NO];
        // Compared text by text, because a text may differ from its kind although the table stayed
        // the same. An OK that alters nothing leaves Modified as it was.
        changed = changed || t->DISTANCE != old.DISTANCE || t->HEIGHT != old.HEIGHT ||
                  t->WIDTH != old.WIDTH || t->X2 != old.X2 || t->Y2 != old.Y2 || t->X3 != old.X3 ||
                  t->Y3 != old.Y3 || t->X4 != old.X4 || t->Y4 != old.Y4 || t->X1 != old.X1 ||
                  t->Y1 != old.Y1 || t->Font != old.Font;
    }
    if (changed) sc.Modified = true;
}

// Works on the fields of the open form and not on the model, so the scaled sizes can still be
// edited or cancelled.
QString ScaleTextKindSizes(TFieldDialog& dialog) {
    const auto edit = [&dialog](int number) {
        return qobject_cast<QLineEdit*>(dialog.Field(EditName(number).toLatin1().constData()));
    };
    const auto tell = [&dialog](const QString& message) {
        UserQuestions().ShowMessage(dialog.windowTitle(), message, TMessageKind::Warning);
        return message;
    };
    double factor = 1;
    // A factor that is no number ends the call before any size is touched.
    if (!TryStrToFloat(edit(41)->text().trimmed().toStdString(), factor))
        return tell(QStringLiteral("「%1」は数値ではありません。").arg(edit(41)->text()));
    QString message;
    if (factor < 0.001 || factor > 5) {
        message = tell(QStringLiteral("倍率は 0.001以上 5倍以下を指定してください。"));
        // The loop still runs with factor 1, so the sizes are rounded all the same: 2.54 becomes
        // 2.5.
        factor = 1;
    }
    for (int number = 11; number <= 40; ++number) {
        QLineEdit* size = edit(number);
        double mm = 0;
        // Unlike TenthsOf, no 3 mm is put in for a bad size. If field 25 stops the loop, fields 11
        // to 24 keep their scaled values.
        if (!TryStrToFloat(size->text().trimmed().toStdString(), mm))
            return tell(QStringLiteral("「%1」は数値ではありません。").arg(size->text()));
        // One decimal, rounded: a size times 1 stays what it was.
        size->setText(SizeText(std::floor(mm * factor * 10 + 0.5) / 10));
    }
    return message;
}

int ShowMojiDlg(TMojiDlg& values, const std::array<TColor, 256>& palette, QWidget* owner,
                const QPoint* at) {
    // The buttons change this copy, so a cancelled form leaves values.TextKind alone.
    int kind = values.TextKind >= 1 && values.TextKind <= kKinds ? values.TextKind : 1;
    TFieldForm form(QStringLiteral("文字列プロパティ"));
    form.Decorate = [&](TFieldDialog& dialog) {
        Decorate(dialog, values, palette, kind);
        if (at) dialog.move(*at);
    };
    const int result = RunFieldDialog(form, values, MojiRows(), owner);
    // The kind has no row in MojiRows, so it is carried over by hand, and only after OK.
    if (result == mrOk) values.TextKind = kind;
    return result;
}
