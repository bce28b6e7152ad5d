// TColorSelectDlg: the palette picker. 232 cells (the 16 base colours and the colour cube) in
// rows of 16, each with its index; the cell under the mouse is framed and its colour shown as
// "BGR=..." in Edit1. A left click picks a colour (modal result 1); a right click edits the
// cell's colour in the colour chooser and saves the whole palette to the settings at once (the
// form stays open); "ｷｬﾝｾﾙ(&C)", Esc and the close box give 2.
#pragma once

#include "dialogs/ModalDialog.h"
#include "platform/Bitmap.h"

#include <array>
#include <functional>
#include <optional>

class QColor;
class QFont;
class QLineEdit;
class QPainter;
class QRect;
class QPushButton;
class QWidget;

// Entries of "Pallete"/"PenColor<n>" of the settings file into colors; a missing key keeps the
// entry.
void ReadSettingsPalette(std::array<TColor, 256>& colors);
// Every entry into "Pallete"/"PenColor<n>", in one rewrite of the settings file.
void WriteSettingsPalette(const std::array<TColor, 256>& colors);

class TColorSelectDlg : public TModalDialog {
  public:
    static constexpr int kCellsDrawn = 232;

    explicit TColorSelectDlg(QWidget* owner);

    std::array<TColor, 256> Colors{};
    TColor SelectedColor = 0xFFFFFF;
    int SelectedIndex = 0;

    void LoadPalette() { ReadSettingsPalette(Colors); }
    void SavePalette();

    // The colour chooser a right click opens: the new colour, or nothing when cancelled. The
    // program's is the toolkit's colour dialog; tests replace it.
    std::function<std::optional<TColor>(TColor)> ChooseColor;

    QWidget* PaintBox1; // 320 x 210
    QPushButton* Button1;
    QLineEdit* Edit1;

    // Cell geometry of the last paint (0 before the first) and the cells drawn.
    int CellWidth = 0, CellHeight = 0, CellsDrawn = 0;
    int HoverIndex = -1; // the framed cell, -1 for none

    // The cell index at a position of PaintBox1, or -1 where no drawn cell is.
    int CellAt(int x, int y) const;
    // What the mouse does over PaintBox1, callable without a real mouse.
    void MouseMoveAt(int x, int y);
    void MouseUpAt(Qt::MouseButton button, int x, int y);
    // "BGR=" and the six hexadecimal digits of a colour value, blue first.
    static QString ColorReadout(TColor color);
};

// The frame of a palette cell under the mouse: grey above and left, white below and right.
void DrawCellFrame(QPainter& painter, const QRect& cell);

// The colour of a palette cell's number: black or white, whichever stands out more from the
// cell's colour (by the contrast of their relative luminances), so that every number reads.
QColor CellNumberColor(TColor cell);
// The font of the cells' numbers: the given face at 6 points, drawn without smoothing, so that
// the small digits keep the full number colour instead of fading into the cell.
QFont CellNumberFont(QFont font);

// The toolkit's colour dialog on a colour: the chosen one, or nothing when cancelled.
std::optional<TColor> AskColor(TColor current, QWidget* owner);
