// TFieldDialog: the one modal form behind the dialogs that edit values. A dialog is a plain
// model (a copyable struct with its own Load and Apply, and Validate giving the message the user
// sees, empty when the values are accepted) and a table of rows, one per field: the widget's
// object name, its caption, its kind, the model member it shows and the accepted range.
// RunFieldDialog builds the widgets from the rows, copies the model into them, and on OK copies
// them back into a copy of the model, checks that CP932 holds the texts (platform/TextFields),
// each row's range and then the model's Validate; a refusal shows its message and keeps the form
// open. Only an accepted OK changes the model.
#pragma once

#include "dialogs/ModalDialog.h"
#include "dialogs/controls/UpDown.h"
#include "platform/Bitmap.h"

#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

class QFormLayout;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QTabWidget;

enum class TFieldKind {
    Integer, // a line edit holding a whole number within [Min, Max]
    Float,   // a line edit; the model keeps the text as typed (blanks around it dropped), which
             // must read as a number in range
    Text,    // a line edit; Max > 0 limits its length in characters
    Check,   // a check box carrying the caption
    Radio,   // a group box of radio buttons, one per choice; the value is the choice's index
    List,    // a drop-down list of the choices; the value is the choice's index
    Color,   // a colour sample; a click opens the colour chooser
};

// How a field differs from a plain one of its kind (bits).
enum TFieldOption : unsigned {
    kFieldRight = 1,    // the text stands right, as numbers do (Integer and Float always)
    kFieldReadOnly = 2, // shown, not typed into (its up-down still steps it)
    kFieldDisabled = 4, // shown greyed: a value derived from the others
    // A radio group's choices side by side on one line, not one below the other: for short
    // choices on a page that must stay low enough for the smallest screen.
    kFieldChoicesInRow = 8,
    // A check box on the line of the check box before it, for the same reason.
    kFieldBesidePrevious = 16,
    // A line edit holding a file or folder name: a path keeps any character (its path form), so
    // the field is no CP932 text and OK takes whatever it holds (MarkPathField).
    kFieldPath = 32,
};

// Integer and Radio/List hold int, Float and Text QString, Check bool, Color TColor.
using TFieldValue = std::variant<int, bool, QString, TColor>;

struct TFieldSpec {
    const char* Name;    // the widget's object name
    const char* Caption; // UTF-8; "(&X)" gives the accelerator
    TFieldKind Kind;
    double Min = 0, Max = 0; // Integer, Float: the accepted range (Min == Max: any number)
    std::vector<const char*> Choices = {}; // Radio, List (UTF-8)
    // The caption of the tab the field stands on (UTF-8); a form whose rows name pages shows one
    // tab per page in the order they first appear. Null: the form has no tabs.
    const char* Page = nullptr;
    // The column of the grid the field stands in (>= 0), below the earlier fields of that
    // column; the caption of a column's first field is its heading. -1: a line of its own.
    int Column = -1;
    unsigned Options = 0;     // TFieldOption bits
    TUpDownRange UpDown = {}; // an up-down beside the edit when its Max > Min
};

// How the form looks besides its fields: the title, the tab shown first and the captions of
// its two buttons.
class TFieldDialog;
struct TFieldForm {
    TFieldForm(QString title, int page = 0) : Title(std::move(title)), Page(page) {}
    QString Title;
    int Page;
    QString OkCaption = QStringLiteral("OK");
    QString CancelCaption = QStringLiteral("キャンセル");
    // Runs once the fields stand, for what a form has besides its fields (buttons that act on
    // the fields, labels); it may add widgets to the grid.
    std::function<void(TFieldDialog&)> Decorate;
};

// A row of a model's table: the field and how it reads and writes the model.
template <class Model> struct TFieldRow {
    TFieldSpec Spec;
    std::function<TFieldValue(const Model&)> Get;
    std::function<void(Model&, const TFieldValue&)> Set;
};

// A row on a member of the model (int for Integer, Radio and List; QString for Float and Text;
// bool for Check; TColor for Color). A row on anything else (an array entry, a converted value)
// is written as a TFieldRow with its own Get and Set.
template <class Model, class T> TFieldRow<Model> FieldOf(TFieldSpec spec, T Model::*member) {
    return {std::move(spec), [member](const Model& m) { return TFieldValue(m.*member); },
            [member](Model& m, const TFieldValue& v) { m.*member = std::get<T>(v); }};
}

class TFieldDialog : public TModalDialog {
  public:
    // The fields in the order of the rows (on the tabs "Pages" when they name pages), then OK
    // ("OKBtn") and Cancel ("CancelBtn").
    TFieldDialog(QWidget* owner, const TFieldForm& form, std::vector<TFieldSpec> fields,
                 int closeResult = mrCancel);

    void SetValues(const std::vector<TFieldValue>& values);
    std::vector<TFieldValue> Values() const;
    // The widget of a field by its object name; null for none.
    QWidget* Field(const char* name) const;
    // The line of a line edit's field on its page, for buttons that stand beside it; null for
    // other kinds and fields of the grid.
    QHBoxLayout* LineOf(const char* name) const;
    // The up-down of a field; null when it has none.
    TUpDown* UpDownOf(const char* name) const;

    // What OK asks once every row's range is kept: the message of a refusal, empty to accept.
    std::function<QString(const std::vector<TFieldValue>&)> Validate;
    // The colour chooser a colour sample opens: the new colour, or nothing when cancelled. The
    // program's is the toolkit's colour dialog; tests replace it.
    std::function<std::optional<TColor>(TColor)> ChooseColor;

    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QTabWidget* Pages = nullptr; // null when no row names a page
    // The grid of the fields with a column; line 0 holds the headings. Null when none has one.
    QGridLayout* Grid = nullptr;

  private:
    // The form layout of the plain area (page null) or of a new tab.
    QFormLayout* AddFormArea(QVBoxLayout* layout, const char* page);
    // A field of the grid at its line (1 the first) of its column.
    QWidget* AddGridField(QVBoxLayout* layout, const TFieldSpec& field, int line);
    void OkClick();
    // The message when a row's widget holds a value outside its row; empty when it is kept.
    QString RangeRefusal(size_t row) const;
    void SetColor(size_t row, TColor color);

    std::vector<TFieldSpec> fields_;
    std::vector<QWidget*> widgets_;
    // Per row: the line of a line edit on its page and its up-down; null where there is none.
    struct TFieldLine {
        QHBoxLayout* Line = nullptr;
        TUpDown* UpDown = nullptr;
    };
    std::vector<TFieldLine> lines_;
    size_t RowOf(const char* name) const; // fields_.size() when no field has that name
};

// Runs the form of a model's rows: OK with accepted values writes them into model. Gives the
// modal result (1 OK, 2 Cancel, Esc and the close box).
template <class Model>
int RunFieldDialog(const TFieldForm& form, Model& model,
                   std::span<const TFieldRow<std::type_identity_t<Model>>> rows,
                   QWidget* owner = ModalOwner()) {
    std::vector<TFieldSpec> fields;
    std::vector<TFieldValue> values;
    for (const TFieldRow<Model>& row : rows) {
        fields.push_back(row.Spec);
        values.push_back(row.Get(model));
    }
    TFieldDialog dialog(owner, form, std::move(fields));
    dialog.SetValues(values);
    Model edited = model;
    dialog.Validate = [&](const std::vector<TFieldValue>& typed) {
        edited = model;
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].Set(edited, typed[i]);
        return edited.Validate();
    };
    const int result = dialog.ShowModal();
    if (result == mrOk) model = std::move(edited);
    return result;
}
