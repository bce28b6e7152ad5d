// What the tests of narrow windows ask of a label: that it shows its whole text, on one line as
// wide as the text or broken into lines with the height they take.
#pragma once

#include <QLabel>

inline bool ShowsWhole(const QLabel& label) {
    if (label.wordWrap()) return label.heightForWidth(label.width()) <= label.height();
    return label.sizeHint().width() <= label.width() && label.sizeHint().height() <= label.height();
}
