// TStatusPanel: one panel of the frame's status bar. The bar is one line high, so a text shows on
// one line: its line breaks as blanks, and a text wider than the panel ends in "…" with the whole
// text as the panel's tool tip. The first panel takes the room the bar has left; each other panel
// is hidden while it has no text and otherwise as wide as its text needs, within its least and
// most widths.
#pragma once

#include <QLabel>

class TStatusPanel : public QLabel {
  public:
    // A panel that takes the room the bar gives it.
    explicit TStatusPanel(QWidget* parent);
    // From now on the panel's width follows its text, between least and most (frame included),
    // and the panel is hidden while it has none.
    void FollowText(int least, int most);

    void SetWholeText(const QString& text);
    const QString& WholeText() const { return whole_; }
    // The width, frame and margins included, that shows a text whole on one line.
    int WidthFor(const QString& text) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    static QString OneLine(const QString& text);
    void FitWidth();
    void ShowFitted();

    QString whole_;
    bool stretches_ = true;
    int least_ = 0, most_ = 0;
};
