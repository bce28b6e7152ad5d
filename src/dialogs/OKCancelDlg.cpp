// The confirmation strip: the label shows the question padded by blanks, the buttons follow it
// 2 pixels apart.
#include "dialogs/OKCancelDlg.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

// Makes a frameless question strip and lays it out when it is shown. The constructor only builds
// the widgets and keeps the position; showEvent takes the window title as the question, measures
// the label and buttons, then sizes and moves the window. The title and Bounds must therefore be
// set before the strip is shown.
constexpr int kLeastQuestionWidth = 160; // a dozen characters a line

} // namespace

TOKCancelDlg* TOKCancelDlg::CreateAt(QWidget* owner, int x, int y) {
    return new TOKCancelDlg(owner, x, y);
}

TOKCancelDlg::TOKCancelDlg(QWidget* owner, int x, int y) : TModalDialog(owner), x_(x), y_(y) {
    setWindowTitle(QStringLiteral("ダイアログ"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName("CancelBtn");
    connect(OKBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TOKCancelDlg::showEvent(QShowEvent* event) {
    Label1->setWordWrap(false);
    Label1->setText(QStringLiteral("  ") + windowTitle() + QStringLiteral("   "));
    Label1->adjustSize();
    OKBtn->adjustSize();
    CancelBtn->adjustSize();
    int x = x_;
    if (!Bounds.isEmpty()) {
        const int buttons = 2 + OKBtn->width() + 2 + CancelBtn->width();
        // QRect::right() is the last column inside the rectangle, so 1 is added to get the width
        // left.
        const int room = Bounds.right() + 1 - x_;
        // With x_ 700, Bounds.right() 999 and buttons 75 and 80 wide, room is 300 and buttons 159.
        // A label wider than 141 wraps at 160, the least width, and x moves to 1000 - 160 - 159 =
        // 681.
        if (Label1->width() + buttons > room) {
            const int width = std::max(room - buttons, kLeastQuestionWidth);
            Label1->setWordWrap(true);
            Label1->resize(width, Label1->heightForWidth(width));
            x = std::max(Bounds.left(), std::min(x_, Bounds.right() + 1 - width - buttons));
        }
    }
    const int height = std::max({Label1->height(), OKBtn->height(), CancelBtn->height()});
    Label1->move(0, (height - Label1->height()) / 2);
    OKBtn->move(Label1->x() + Label1->width() + 2, 0);
    CancelBtn->move(OKBtn->x() + OKBtn->width() + 2, 0);
    resize(CancelBtn->x() + CancelBtn->width(), height);
    move(x, y_);
    TModalDialog::showEvent(event);
}
