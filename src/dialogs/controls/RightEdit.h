// TRightEdit: a one-line edit whose text stands flush with its right edge, for numbers.
#pragma once

#include <QLineEdit>

class TRightEdit : public QLineEdit {
  public:
    explicit TRightEdit(QWidget* parent = nullptr) : QLineEdit(parent) {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
};
