// The confirmation strip: the label shows the question padded by blanks, the buttons follow it
// 2 pixels apart.
#include "dialogs/OKCancelDlg.h"

#include <QLabel>
#include <QPushButton>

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
    Label1->setText(QStringLiteral("  ") + windowTitle() + QStringLiteral("   "));
    Label1->adjustSize();
    OKBtn->adjustSize();
    CancelBtn->adjustSize();
    const int height = std::max({Label1->height(), OKBtn->height(), CancelBtn->height()});
    Label1->move(0, (height - Label1->height()) / 2);
    OKBtn->move(Label1->x() + Label1->width() + 2, 0);
    CancelBtn->move(OKBtn->x() + OKBtn->width() + 2, 0);
    resize(CancelBtn->x() + CancelBtn->width(), height);
    move(x_, y_);
    TModalDialog::showEvent(event);
}
