// TRightEdit: a one-line edit whose text stands flush with its right edge, for numbers.
#pragma once

#include "platform/Bitmap.h"

#include <QLineEdit>
#include <array>

class TRightEdit : public QLineEdit {
  public:
    explicit TRightEdit(QWidget* parent = nullptr) : QLineEdit(parent) {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
};

// A pen number's edit in the drawing's colours: its digits in the palette entry of the number
// typed (|n| mod 230, 1 when it is no number) on the palette's first entry, the paper.
void ShowPenColor(QLineEdit& pen, const std::array<TColor, 256>& palette);
