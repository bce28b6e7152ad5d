// The pen number's colours.
#include "dialogs/controls/RightEdit.h"

#include "platform/NumberText.h"

#include <cstdlib>

namespace {

QColor QtColor(TColor c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

} // namespace

void ShowPenColor(QLineEdit& pen, const std::array<TColor, 256>& palette) {
    int n = 1;
    if (!TryStrToInt(pen.text().trimmed().toStdString(), n)) n = 1;
    // Only Base and Text change on this copy, so the edit's other palette roles keep their
    // colours.
    QPalette colours = pen.palette();
    colours.setColor(QPalette::Base, QtColor(palette[0]));
    // For example, -235 gives 235 % 230 = 5, palette entry 5.
    colours.setColor(QPalette::Text, QtColor(palette[std::abs(n) % 230]));
    pen.setPalette(colours);
}
