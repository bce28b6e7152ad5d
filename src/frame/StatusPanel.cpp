#include "frame/StatusPanel.h"

#include <QResizeEvent>
#include <QStatusBar>
#include <algorithm>

namespace {

// Room beside the text, so that its last glyph does not touch the sunken frame.
constexpr int kTextPadding = 6;

} // namespace

TStatusPanel::TStatusPanel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setTextFormat(Qt::PlainText);
    // The bar gives the panel its width; a long text must not widen the bar, nor the frame.
    setMinimumWidth(80);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TStatusPanel::FollowText(int least, int most) {
    stretches_ = false;
    least_ = least;
    most_ = std::max(least, most);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    FitWidth();
}

QString TStatusPanel::OneLine(const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

int TStatusPanel::WidthFor(const QString& text) const {
    return fontMetrics().horizontalAdvance(OneLine(text)) + 2 * frameWidth() + 2 * margin() +
           kTextPadding;
}

void TStatusPanel::SetWholeText(const QString& text) {
    whole_ = text;
    FitWidth();
    ShowFitted();
}

void TStatusPanel::FitWidth() {
    if (stretches_) return;
    setFixedWidth(std::clamp(WidthFor(whole_), least_, most_));
    // While the bar shows a passing message (a button's status tip) it hides its panels and shows
    // again, once the message goes, those it did not find hidden on purpose: a panel that gets a
    // text meanwhile waits for that.
    const auto* bar = qobject_cast<QStatusBar*>(parentWidget());
    if (!whole_.isEmpty() && bar && !bar->currentMessage().isEmpty()) {
        setAttribute(Qt::WA_WState_ExplicitShowHide, false);
        return;
    }
    setVisible(!whole_.isEmpty());
}

void TStatusPanel::ShowFitted() {
    const QString line = OneLine(whole_);
    const int room = contentsRect().width() - 2 * margin() - kTextPadding;
    const QString shown = fontMetrics().elidedText(line, Qt::ElideRight, std::max(room, 0));
    setText(shown);
    setToolTip(shown == line ? QString() : whole_);
}

void TStatusPanel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    ShowFitted();
}
