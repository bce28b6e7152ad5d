// TUpDown: the pair of small arrow buttons beside a number's edit. A click reads the edit's
// number (a typed one as well, cut to a whole number; hexadecimal digits when Hex), keeps it
// within [Min, Max], moves it by Step and writes it back; OnStep then tells the owner.
#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

struct TUpDownRange {
    int Min = 0, Max = 0; // Min == Max: the edit has no up-down
    int Step = 1;
    bool Hex = false;           // the edit shows one hexadecimal digit
    const char* Name = nullptr; // the object name; null: the edit's name and "UpDown"
};

class TUpDown : public QWidget {
    Q_OBJECT

  public:
    TUpDown(QLineEdit* buddy, const TUpDownRange& range, QWidget* parent);

    // direction +1 up, -1 down.
    void Step(int direction);
    std::function<void()> OnStep;

  private:
    int ValueOfBuddy() const;

    QLineEdit* buddy_;
    TUpDownRange range_;
};
