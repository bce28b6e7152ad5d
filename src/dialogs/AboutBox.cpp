// The about box: a panel with four lines of text and an OK button.
#include "dialogs/AboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a framed panel of four labels above a centred OK button. Every widget has the dialog or
// the panel as its Qt parent and is destroyed with it, so nothing is deleted by hand.
TAboutBox::TAboutBox(QWidget* owner) : TModalDialog(owner) {
    setWindowTitle(QStringLiteral("バージョン情報"));
    auto* layout = new QVBoxLayout(this);
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(Panel1);
    ProductName = new QLabel(QStringLiteral("Korvel Shaper"), Panel1);
    Version = new QLabel(QStringLiteral("バージョン 1.0"), Panel1);
    Copyright = new QLabel(QStringLiteral("二次元作図プログラム"), Panel1);
    Comments = new QLabel(QStringLiteral("Linux 版"), Panel1);
    for (QLabel* label : {ProductName, Version, Copyright, Comments})
        panel->addWidget(label);
    layout->addWidget(Panel1);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName("OKButton");
    // As the default button it also answers the Enter key, which then closes the box just as a
    // click does.
    OKButton->setDefault(true);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    connect(OKButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}
