// The palette picker: the cells are painted into an off-screen image and copied to the box.
#include "dialogs/ColorSelectDlg.h"

#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows a palette as a grid of numbered cells to pick from or edit, and provides the cell drawing,
// colour chooser and palette storage that other code can share. The box forwards its mouse events
// to the dialog, which finds the cell, changes its state and asks for a repaint. Painting in turn
// stores the cell size and count in the dialog, so until the first paint CellAt finds nothing.
// Colors starts as all zeros and the constructor does not fill it, so LoadPalette or the caller
// must do so before the dialog is shown.
constexpr char kPaletteSection[] = "Pallete";

// Reading and writing both build their keys here, which keeps them matched.
std::string PenColorKey(int n) {
    return "PenColor" + std::to_string(n);
}

QColor ToQColor(TColor c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// The box is a child of the dialog it points to, so Qt destroys it no later than the dialog and
// the pointer stays valid.
class TPaletteBox : public QWidget {
  public:
    explicit TPaletteBox(TColorSelectDlg* dialog) : QWidget(dialog), dialog_(dialog) {
        setObjectName("PaintBox1");
        setFixedSize(320, 210);
        // Without tracking, Qt sends move events only while a button is held, and the frame would
        // not follow the mouse.
        setMouseTracking(true);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        TColorSelectDlg& d = *dialog_;
        d.CellWidth = width() / 16;
        // At 320 x 210 the cells are 20 x 14. The 232 cells take 15 rows, the last one half full,
        // and 15 * 14 fills the 210 exactly.
        d.CellHeight = (height() + 16) / 16;
        QImage image(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(CellNumberFont(painter.font()));
        int x = 0, y = 0;
        for (int k = 0; k < TColorSelectDlg::kCellsDrawn; ++k) {
            const QRect cell(x, y, d.CellWidth, d.CellHeight);
            const TColor colour = d.Colors[static_cast<size_t>(k)];
            painter.fillRect(cell, ToQColor(colour));
            painter.setPen(CellNumberColor(colour));
            painter.drawText(cell.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                             QString::number(k));
            // The sixteenth cell starts at x = 300, which is no longer below 15 * 20, so the next
            // cell opens a new row.
            if (x < 15 * d.CellWidth) {
                x += d.CellWidth;
            } else {
                x = 0;
                y += d.CellHeight;
            }
        }
        d.CellsDrawn = TColorSelectDlg::kCellsDrawn;
        if (d.HoverIndex >= 0) {
            // One pixel less each way keeps the frame inside its cell; it is drawn after all cells
            // so that none covers it.
            DrawCellFrame(painter, QRect((d.HoverIndex % 16) * d.CellWidth,
                                         (d.HoverIndex / 16) * d.CellHeight, d.CellWidth - 1,
                                         d.CellHeight - 1));
        }
        painter.end();
        QPainter(this).drawImage(0, 0, image);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        dialog_->MouseMoveAt(event->position().toPoint().x(), event->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        dialog_->MouseUpAt(event->button(), event->position().toPoint().x(),
                           event->position().toPoint().y());
    }

  private:
    TColorSelectDlg* dialog_;
};

} // namespace

TColorSelectDlg::TColorSelectDlg(QWidget* owner) : TModalDialog(owner) {
    setWindowTitle(QStringLiteral("色の選択 （左ボタンで選択／右ボタンで色変更）"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    PaintBox1 = new TPaletteBox(this);
    layout->addWidget(PaintBox1);
    auto* row = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    Button1 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
    Button1->setObjectName("Button1");
    row->addWidget(Edit1);
    row->addWidget(Button1);
    layout->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // A default that can be replaced; MouseUpAt ignores a right click when it is empty.
    ChooseColor = [this](TColor current) { return AskColor(current, this); };
}

void DrawCellFrame(QPainter& painter, const QRect& cell) {
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(cell.topLeft(), cell.topRight());
    painter.drawLine(cell.topLeft(), cell.bottomLeft());
    // White comes second, so the corners shared with the grey lines, top right and bottom left,
    // end up white.
    painter.setPen(Qt::white);
    painter.drawLine(cell.bottomLeft(), cell.bottomRight());
    painter.drawLine(cell.topRight(), cell.bottomRight());
}

QColor CellNumberColor(TColor cell) {
    // A tie goes to black.
    return ContrastRatio(cell, 0x000000) >= ContrastRatio(cell, 0xFFFFFF) ? QColor(Qt::black)
                                                                          : QColor(Qt::white);
}

QFont CellNumberFont(QFont font) {
    font.setPointSize(6);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

std::optional<TColor> AskColor(TColor current, QWidget* owner) {
    const QColor chosen = QColorDialog::getColor(ToQColor(current), owner);
    // The dialog returns an invalid colour when cancelled, which becomes an empty result.
    if (!chosen.isValid()) return std::nullopt;
    return RGBColor(chosen.red(), chosen.green(), chosen.blue());
}

void ReadSettingsPalette(std::array<TColor, 256>& colors) {
    const TIniFile ini(SettingsFilePath());
    for (int n = 0; n < 256; ++n) {
        // A reference, so the entry is both the default for a missing key and the place the value
        // read goes.
        TColor& entry = colors[static_cast<size_t>(n)];
        entry = static_cast<TColor>(
            ini.ReadInteger(kPaletteSection, PenColorKey(n), static_cast<int>(entry)));
    }
}

void WriteSettingsPalette(const std::array<TColor, 256>& colors) {
    // One rewrite of the settings file for the whole palette, not one per colour.
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(256);
    for (int n = 0; n < 256; ++n)
        entries.emplace_back(PenColorKey(n),
                             IntToStr(static_cast<int>(colors[static_cast<size_t>(n)])));
    TIniFile(SettingsFilePath()).WriteStrings(kPaletteSection, entries);
}

void TColorSelectDlg::SavePalette() {
    WriteSettingsPalette(Colors);
}

int TColorSelectDlg::CellAt(int x, int y) const {
    if (CellWidth <= 0 || CellHeight <= 0 || x < 0 || y < 0) return -1;
    const int column = x / CellWidth, row = y / CellHeight;
    // A position right of the last column must be refused here: x = 325 with cells 20 wide is
    // column 16, which would count as the first cell of the next row.
    if (column >= 16 || row >= 16) return -1;
    const int index = column + 16 * row;
    // The last row is drawn only up to column 7, as 14 * 16 + 8 = 232; positions further right
    // give -1.
    return index < CellsDrawn ? index : -1;
}

void TColorSelectDlg::MouseMoveAt(int x, int y) {
    const int index = CellAt(x, y);
    // Off the cells nothing changes, so the last frame and readout stay. Moves within one cell
    // cause no repaint.
    if (index < 0 || index == HoverIndex) return;
    HoverIndex = index;
    Edit1->setText(ColorReadout(Colors[static_cast<size_t>(index)]));
    PaintBox1->update();
}

void TColorSelectDlg::MouseUpAt(Qt::MouseButton button, int x, int y) {
    const int index = CellAt(x, y);
    if (index < 0) return;
    // A reference into Colors, so the assignment after a right click edits the palette itself.
    TColor& cell = Colors[static_cast<size_t>(index)];
    if (button == Qt::LeftButton) {
        SelectedColor = cell;
        SelectedIndex = index;
        SetModalResult(mrOk);
    } else if (button == Qt::RightButton && ChooseColor) {
        // A cancelled chooser leaves the cell alone and writes nothing.
        if (const std::optional<TColor> chosen = ChooseColor(cell)) {
            cell = *chosen;
            SavePalette();
            PaintBox1->update();
        }
    }
}

QString TColorSelectDlg::ColorReadout(TColor color) {
    // The mask drops any bits above the three colour bytes, and zeros pad to six digits: 0x80FF
    // reads "BGR=0080FF".
    return QStringLiteral("BGR=") +
           QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}
