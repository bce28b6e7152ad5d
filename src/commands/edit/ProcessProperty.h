// The attribute editor (mode 38): a click picks one shape (left: a point, a line, an arc; right:
// a text, a picture, a polygon), the property dialog shows it, and after OK the values read back
// are written into the same record. Esc takes the last applied edit back through the window's
// single-level undo copy. The command never leaves step 0.
//
// EditShapeAttributes is the whole click, for any command that offers the editor on a shape (the
// picture placement's right click at its step 0): it returns at step 0 of the running command
// with that command's prompt.
#pragma once

#include "document/Command.h"

#include <QString>

class TProcessProperty : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;
};

// One click of the attribute editor in the running command: pick, dialog, apply. True when an
// edit was applied (the undo copy then holds the shape as it was). Buttons other than left and
// right only redraw.
bool EditShapeAttributes(TCommandKit& kit, const TClick& click);

// The read-back conversions of the dialog's texts.
int ColorIndexOf(const QString& text); // ParseHexDigit, remainder by 256, at least 1
int LineTypeOf(const QString& text);   // ParseHexDigit, remainder by 10, at least 1
int FillColorOf(const QString& text);  // ParseHexDigit, remainder by 256, at least 0
int FillStyleOf(const QString& text);  // ParseHexDigit, remainder by 8, at least 0
int LayerOf(const QString& group, const QString& layer); // two digits 0 .. F
int TextKindOf(const QString& text, int own); // remainder by 11; own when not a number or below 1
int FillAlphaOf(const QString& text);         // the integer, 255 when it is none
