// The arrow pair: reading, clamping and stepping the buddy edit's number.
#include "dialogs/controls/UpDown.h"

#include "platform/NumberText.h"

#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QToolButton* ArrowButton(QWidget* parent, Qt::ArrowType arrow, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setObjectName(name);
    // Holding the button down repeats its clicked signal, so the number keeps stepping until
    // release.
    button->setAutoRepeat(true);
    button->setFixedSize(16, 11);
    // A click leaves the keyboard focus where it was, normally in the edit being typed in.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TUpDown::TUpDown(QLineEdit* buddy, const TUpDownRange& range, QWidget* parent)
    : QWidget(parent), buddy_(buddy), range_(range) {
    // The fallback name is read once, here, so the buddy needs its object name before this
    // constructor runs.
    setObjectName(range.Name ? QString::fromLatin1(range.Name)
                             : buddy->objectName() + QStringLiteral("UpDown"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QToolButton* up = ArrowButton(this, Qt::UpArrow, objectName() + QStringLiteral("_Up"));
    QToolButton* down = ArrowButton(this, Qt::DownArrow, objectName() + QStringLiteral("_Down"));
    column->addWidget(up);
    column->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

// Text that cannot be read counts as Min, so an up click on it gives Min + Step.
int TUpDown::ValueOfBuddy() const {
    const QString text = buddy_->text().trimmed();
    if (range_.Hex) {
        bool ok = false;
        const int value = text.toInt(&ok, 16);
        return ok ? value : range_.Min;
    }
    double value = 0;
    // Infinity and NaN are turned away first, as NaN would pass through the clamp and has no int
    // value. Clamping before the cast keeps huge numbers from overflowing; 3.7 becomes 3.
    if (!TryStrToFloat(text.toStdString(), value) || !std::isfinite(value)) return range_.Min;
    // A typed number the range cannot hold stands at the range's end.
    return static_cast<int>(std::trunc(std::clamp<double>(value, range_.Min, range_.Max)));
}

void TUpDown::Step(int direction) {
    // The hexadecimal reading comes back unclamped, so the range is applied here.
    const int current = std::clamp(ValueOfBuddy(), range_.Min, range_.Max);
    // With Max 10 and Step 3, going up from 9 stops at 10; OnStep is still called at the limit.
    const int next = std::clamp(current + direction * range_.Step, range_.Min, range_.Max);
    buddy_->setText(range_.Hex ? QString::number(next, 16).toUpper() : QString::number(next));
    if (OnStep) OnStep();
}
