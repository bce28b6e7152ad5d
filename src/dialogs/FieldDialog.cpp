// The value form: widgets built from the rows, the copies between rows and widgets, and the
// checks of OK.
#include "dialogs/FieldDialog.h"

#include "dialogs/ColorSelectDlg.h"
#include "dialogs/controls/RightEdit.h"
#include "platform/NumberText.h"
#include "platform/TextFields.h"
#include "platform/UserQuestions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <string_view>

namespace {

constexpr int kSampleWidth = 48;
constexpr int kSampleHeight = 20;

// The caption as a message names the field: without its accelerator and closing colon.
QString PlainCaption(const char* caption) {
    QString text = QString::fromUtf8(caption);
    // Cutting at "(&" drops what follows it too, so "幅(&W):" is already "幅" here. "&Width:" has no
    // bracket and becomes "Width" by losing its "&" and then its colon.
    const qsizetype accelerator = text.indexOf(QLatin1String("(&"));
    if (accelerator >= 0) text.truncate(accelerator);
    text.remove(QLatin1Char('&'));
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)))
        text.chop(1);
    return text.trimmed();
}

QString NumberText(double value) {
    return QString::fromStdString(FloatToStr(value));
}

// Builds the bare widget of a row without a value; placing it, and giving it a label where it has
// no caption of its own, is left to the caller.
QWidget* MakeField(QWidget* parent, const TFieldSpec& field) {
    const QString caption = QString::fromUtf8(field.Caption);
    QWidget* widget = nullptr;
    switch (field.Kind) {
    case TFieldKind::Integer:
    case TFieldKind::Float:
    case TFieldKind::Text: {
        const bool right = field.Kind != TFieldKind::Text || (field.Options & kFieldRight);
        QLineEdit* edit = right ? new TRightEdit(parent) : new QLineEdit(parent);
        // For a text, Max is a length and not a range: the edit enforces it during typing, and
        // RangeRefusal passes over this kind.
        if (field.Kind == TFieldKind::Text && field.Max > 0) edit->setMaxLength(int(field.Max));
        edit->setReadOnly(field.Options & kFieldReadOnly);
        edit->setEnabled(!(field.Options & kFieldDisabled));
        if (field.Options & kFieldPath) MarkPathField(edit);
        widget = edit;
        break;
    }
    case TFieldKind::Check:
        widget = new QCheckBox(caption, parent);
        break;
    case TFieldKind::Radio: {
        auto* box = new QGroupBox(caption, parent);
        QBoxLayout* choices = field.Options & kFieldChoicesInRow
                                  ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                                  : new QVBoxLayout(box);
        // The group is a child of the box so that RadioGroupOf can find it again. Its ids are the
        // choice indexes from 0, which lets SetValues and Values use the model's int directly.
        auto* group = new QButtonGroup(box);
        int index = 0;
        for (const char* choice : field.Choices) {
            auto* button = new QRadioButton(QString::fromUtf8(choice), box);
            button->setObjectName(QStringLiteral("%1_%2").arg(field.Name).arg(index));
            group->addButton(button, index++);
            choices->addWidget(button);
        }
        // Side by side, the choices stand at the left as they would one below the other.
        if (field.Options & kFieldChoicesInRow) choices->addStretch();
        widget = box;
        break;
    }
    case TFieldKind::List: {
        auto* list = new QComboBox(parent);
        for (const char* choice : field.Choices)
            list->addItem(QString::fromUtf8(choice));
        widget = list;
        break;
    }
    case TFieldKind::Color: {
        auto* sample = new QPushButton(parent);
        sample->setFixedSize(kSampleWidth, kSampleHeight);
        // An auto-default button takes Enter while it has the focus; with this off, the key still
        // goes to OK, the default button.
        sample->setAutoDefault(false);
        widget = sample;
        break;
    }
    }
    // RowOf finds a field by this object name, so names must be unique among the rows: with
    // duplicates the first row wins.
    widget->setObjectName(QString::fromLatin1(field.Name));
    return widget;
}

// The text of a number's line edit without the blanks around it.
std::string NumberTextOf(const QWidget* edit) {
    return static_cast<const QLineEdit*>(edit)->text().trimmed().toStdString();
}

bool IsLineEdit(TFieldKind kind) {
    return kind == TFieldKind::Integer || kind == TFieldKind::Float || kind == TFieldKind::Text;
}

QButtonGroup* RadioGroupOf(QWidget* widget) {
    return widget->findChild<QButtonGroup*>();
}

} // namespace

// Lays out the rows in order and fills widgets_ and lines_ in step with fields_, so that one row
// index serves all three vectors. Values come later, through SetValues.
TFieldDialog::TFieldDialog(QWidget* owner, const TFieldForm& form, std::vector<TFieldSpec> fields,
                           int closeResult)
    : TModalDialog(owner, closeResult), fields_(std::move(fields)) {
    setWindowTitle(form.Title);
    auto* layout = new QVBoxLayout(this);
    std::map<std::string_view, QFormLayout*> pages;
    QFormLayout* plain = nullptr;
    std::map<int, int> columnLines;
    QHBoxLayout* checkLine = nullptr; // the line of the last check box
    for (size_t row = 0; row < fields_.size(); ++row) {
        const TFieldSpec& field = fields_[row];
        if (field.Column >= 0) {
            widgets_.push_back(AddGridField(layout, field, ++columnLines[field.Column]));
            // An empty entry keeps lines_ aligned with the other vectors; without it LineOf and
            // UpDownOf would answer for the wrong row.
            lines_.emplace_back();
            continue;
        }
        // A reference, so the layout made on the next line is stored for later rows. The map
        // compares the page captions as text, so equal captions at different addresses share one
        // tab.
        QFormLayout*& rows = field.Page ? pages[field.Page] : plain;
        if (!rows) rows = AddFormArea(layout, field.Page);
        // The parent is the tab's sheet, or the dialog in the plain area. OkClick relies on this
        // to find the tab of a refused field.
        QWidget* widget = MakeField(rows->parentWidget(), field);
        widgets_.push_back(widget);
        // Check boxes and radio groups carry their caption themselves; a check box stands on a
        // line that the next ones may join (kFieldBesidePrevious). A line edit stands on a line
        // of its own, where its up-down and the form's buttons can stand beside it.
        TFieldLine line;
        // A field of another kind on a form line ends the run of check boxes, so a later box
        // starts a new line even with kFieldBesidePrevious.
        if (field.Kind != TFieldKind::Check) checkLine = nullptr;
        if (field.Kind == TFieldKind::Check && (field.Options & kFieldBesidePrevious) &&
            checkLine) {
            // One box and the stretch give a count of 2, so the next box goes in at index 1.
            checkLine->insertWidget(checkLine->count() - 1, widget); // before the stretch
        } else if (field.Kind == TFieldKind::Check) {
            checkLine = new QHBoxLayout;
            checkLine->addWidget(widget);
            checkLine->addStretch();
            rows->addRow(checkLine);
        } else if (field.Kind == TFieldKind::Radio) {
            rows->addRow(widget);
        } else if (IsLineEdit(field.Kind)) {
            line.Line = new QHBoxLayout;
            line.Line->addWidget(widget);
            if (field.UpDown.Max > field.UpDown.Min) {
                line.UpDown = new TUpDown(static_cast<QLineEdit*>(widget), field.UpDown,
                                          rows->parentWidget());
                line.Line->addWidget(line.UpDown);
            }
            rows->addRow(QString::fromUtf8(field.Caption), line.Line);
        } else {
            rows->addRow(QString::fromUtf8(field.Caption), widget);
        }
        lines_.push_back(line);
        // The handler captures the row index and looks up the widget on each click. ChooseColor is
        // also read at the click, so a chooser replaced after construction is the one used.
        if (field.Kind == TFieldKind::Color)
            connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this, [this, row] {
                if (!ChooseColor) return;
                const TColor current = widgets_[row]->property("Color").value<TColor>();
                if (const std::optional<TColor> chosen = ChooseColor(current))
                    SetColor(row, *chosen);
            });
    }
    if (Pages) Pages->setCurrentIndex(form.Page);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new QPushButton(form.OkCaption, this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(form.CancelCaption, this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setAutoDefault(false);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Set before Decorate runs, so that Decorate can put another chooser in its place.
    ChooseColor = [this](TColor current) { return AskColor(current, this); };
    // Runs last because Decorate may look up fields, lines, up-downs and both buttons. The widgets
    // do not hold the model's values yet: RunFieldDialog calls SetValues after the constructor.
    if (form.Decorate) form.Decorate(*this);
}

QWidget* TFieldDialog::AddGridField(QVBoxLayout* layout, const TFieldSpec& field, int line) {
    if (!Grid) {
        Grid = new QGridLayout;
        // Inserted at the top, so the grid stands above the plain area and the tabs even when its
        // first row comes after theirs in the table.
        layout->insertLayout(0, Grid);
    }
    // Only the first field of a column gives a heading. The captions of later number fields still
    // matter, since RangeRefusal names the field by them.
    if (line == 1)
        Grid->addWidget(new QLabel(QString::fromUtf8(field.Caption), this), 0, field.Column);
    QWidget* widget = MakeField(this, field);
    Grid->addWidget(widget, line, field.Column);
    return widget;
}

QFormLayout* TFieldDialog::AddFormArea(QVBoxLayout* layout, const char* page) {
    if (!page) {
        auto* rows = new QFormLayout;
        layout->addLayout(rows);
        return rows;
    }
    if (!Pages) {
        // Created with the first page, so the tabs stand below a plain area whose rows began
        // earlier and above one that begins later.
        Pages = new QTabWidget(this);
        Pages->setObjectName("Pages");
        layout->addWidget(Pages);
    }
    auto* sheet = new QWidget(Pages);
    Pages->addTab(sheet, QString::fromUtf8(page));
    // Constructing the layout on the sheet installs it there, which makes its parentWidget the
    // sheet.
    return new QFormLayout(sheet);
}

void TFieldDialog::SetColor(size_t row, TColor color) {
    QWidget* sample = widgets_[row];
    // The property is the stored value that Values and the click handler read back; the style
    // sheet only paints it, with red as "#ff0000".
    sample->setProperty("Color", QVariant::fromValue(color));
    sample->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                              .arg(QColor(RedOf(color), GreenOf(color), BlueOf(color)).name()));
}

// Each value must hold the variant type of its row's kind, or std::get throws. When the counts
// differ, the surplus rows or values are left alone.
void TFieldDialog::SetValues(const std::vector<TFieldValue>& values) {
    for (size_t row = 0; row < fields_.size() && row < values.size(); ++row) {
        QWidget* widget = widgets_[row];
        const TFieldValue& value = values[row];
        switch (fields_[row].Kind) {
        case TFieldKind::Integer:
            static_cast<QLineEdit*>(widget)->setText(QString::number(std::get<int>(value)));
            break;
        case TFieldKind::Float:
        case TFieldKind::Text:
            static_cast<QLineEdit*>(widget)->setText(std::get<QString>(value));
            break;
        case TFieldKind::Check:
            static_cast<QCheckBox*>(widget)->setChecked(std::get<bool>(value));
            break;
        case TFieldKind::Radio:
            // An index without a button gives null here and leaves the group's selection as it
            // was.
            if (QAbstractButton* button = RadioGroupOf(widget)->button(std::get<int>(value)))
                button->setChecked(true);
            break;
        case TFieldKind::List:
            static_cast<QComboBox*>(widget)->setCurrentIndex(std::get<int>(value));
            break;
        case TFieldKind::Color:
            SetColor(row, std::get<TColor>(value));
            break;
        }
    }
}

std::vector<TFieldValue> TFieldDialog::Values() const {
    std::vector<TFieldValue> values;
    values.reserve(fields_.size());
    for (size_t row = 0; row < fields_.size(); ++row) {
        QWidget* widget = widgets_[row];
        switch (fields_[row].Kind) {
        case TFieldKind::Integer:
            // Text that is no whole number falls back to 0. OkClick does not let that 0 reach
            // Validate, because RangeRefusal turns such text away first.
            values.emplace_back(StrToIntDef(NumberTextOf(widget), 0));
            break;
        case TFieldKind::Float: // blanks around a number mean nothing
            values.emplace_back(static_cast<QLineEdit*>(widget)->text().trimmed());
            break;
        case TFieldKind::Text:
            values.emplace_back(static_cast<QLineEdit*>(widget)->text());
            break;
        case TFieldKind::Check:
            values.emplace_back(static_cast<QCheckBox*>(widget)->isChecked());
            break;
        case TFieldKind::Radio:
            // With no button checked this is -1, so a model must be ready for that value.
            values.emplace_back(RadioGroupOf(widget)->checkedId());
            break;
        case TFieldKind::List:
            values.emplace_back(static_cast<QComboBox*>(widget)->currentIndex());
            break;
        case TFieldKind::Color:
            values.emplace_back(widget->property("Color").value<TColor>());
            break;
        }
    }
    return values;
}

QWidget* TFieldDialog::Field(const char* name) const {
    const size_t row = RowOf(name);
    return row < widgets_.size() ? widgets_[row] : nullptr;
}

// The size returned for an unknown name is one past the last row; callers must compare it with
// their vector's size before indexing.
size_t TFieldDialog::RowOf(const char* name) const {
    for (size_t row = 0; row < widgets_.size(); ++row)
        if (widgets_[row]->objectName() == QLatin1String(name)) return row;
    return fields_.size();
}

QHBoxLayout* TFieldDialog::LineOf(const char* name) const {
    const size_t row = RowOf(name);
    return row < lines_.size() ? lines_[row].Line : nullptr;
}

TUpDown* TFieldDialog::UpDownOf(const char* name) const {
    const size_t row = RowOf(name);
    return row < lines_.size() ? lines_[row].UpDown : nullptr;
}

// Options are not looked at, so read-only and disabled number fields must pass the check too.
QString TFieldDialog::RangeRefusal(size_t row) const {
    const TFieldSpec& field = fields_[row];
    if (field.Kind != TFieldKind::Integer && field.Kind != TFieldKind::Float) return {};
    const std::string text = NumberTextOf(widgets_[row]);
    double value = 0;
    bool read = false;
    if (field.Kind == TFieldKind::Integer) {
        int whole = 0;
        read = TryStrToInt(text, whole);
        // A double holds every int exactly, so both kinds can share the comparison with Min and
        // Max below.
        value = whole;
    } else {
        read = TryStrToFloat(text, value);
    }
    const QString name = PlainCaption(field.Caption);
    const bool ranged = field.Min != field.Max;
    // Both bounds are accepted: with Min 1 and Max 10, "10" passes and "11" is refused. With Min
    // equal to Max any readable number passes, and only unreadable text is refused.
    if (read && (!ranged || (value >= field.Min && value <= field.Max))) return {};
    if (!ranged) return QStringLiteral("「%1」には数値を入力してください。").arg(name);
    // The three texts are filled in by one arg call, so a "%2" inside a caption would stay as it
    // is.
    return QStringLiteral("「%1」には %2 から %3 までの数値を入力してください。")
        .arg(name, NumberText(field.Min), NumberText(field.Max));
}

void TFieldDialog::OkClick() {
    // A character CP932 lacks is told as such before a range or the model reads the texts, where
    // it would be '?'. The form's end asks the same again, and then finds every text written.
    if (!TextFieldsFitCp932(*this)) return;
    // Stops at the first refused row, so the user gets one message at a time, in table order.
    for (size_t row = 0; row < fields_.size(); ++row) {
        const QString refusal = RangeRefusal(row);
        if (refusal.isEmpty()) continue;
        UserQuestions().ShowMessage(windowTitle(), refusal, TMessageKind::Warning);
        // The tab is turned before the focus is set, since a field on a hidden tab would not be
        // seen.
        if (Pages) Pages->setCurrentWidget(widgets_[row]->parentWidget());
        widgets_[row]->setFocus();
        // The cast holds because RangeRefusal gives a message only for Integer and Float rows,
        // which are line edits.
        static_cast<QLineEdit*>(widgets_[row])->selectAll();
        return;
    }
    // This call does more than check: RunFieldDialog's Validate also fills the edited copy that it
    // moves into the model after OK. It must therefore run on each accepted OK, after the range
    // checks, and with the values as they finally stand.
    if (Validate) {
        const QString refusal = Validate(Values());
        if (!refusal.isEmpty()) {
            UserQuestions().ShowMessage(windowTitle(), refusal, TMessageKind::Warning);
            return;
        }
    }
    SetModalResult(mrOk);
}
