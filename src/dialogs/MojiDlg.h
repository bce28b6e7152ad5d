// TMojiDlg, the text kinds of one drawing: for kinds 1..10 the pen, the character width, height
// and spacing in mm and the font, the number of texts of each kind, a factor for all sizes and
// the kind made current. OK stores the table and lays every text of those kinds out again at
// its kind's sizes.
#pragma once

#include "dialogs/FieldDialog.h"

#include <array>

class TScaleCanvas;

struct TMojiDlg {
    // Index 1..10 is the kind; the texts as the fields show them.
    std::array<QString, 11> Pen, Width, Height, Space, Font;
    std::array<int, 11> Counts{};                // texts of each kind (shown, not edited)
    bool CheckBox1 = false;                      // OK also gives every text its kind's font
    QString RightEdit41 = QStringLiteral("1.0"); // the factor of "数値変更"
    int TextKind = 1;

    // The canvas's table, the counts and its current kind (1 when outside 1..10).
    void Load(const TScaleCanvas& sc);
    // Refuses sizes the 16-bit table cannot hold.
    QString Validate() const;
    // Stores the table and re-lays the texts of kinds 1..10; a change marks the drawing
    // modified. TextKind is the caller's to make current.
    void Apply(TScaleCanvas& sc) const;
    bool operator==(const TMojiDlg&) const = default;
};

// Every width, then height, then spacing field times the factor, rounded to one decimal. A
// factor outside 0.001 .. 5 is told and taken as 1; a size that is no number is told and ends
// the scaling there. Gives the message shown, empty when none.
QString ScaleTextKindSizes(TFieldDialog& dialog);

// Shows the table of values; 1 after OK (a double click on a kind button is OK too). palette
// colours the pen fields: the background its entry 0, the text its entry (|pen| mod 230).
// at: the screen position of the form's top-left corner; null: centred on its owner.
int ShowMojiDlg(TMojiDlg& values, const std::array<TColor, 256>& palette,
                QWidget* owner = ModalOwner(), const QPoint* at = nullptr);
