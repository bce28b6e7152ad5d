// The polygon join question.
#include "dialogs/OrAndCancelDlg.h"

#include <QHBoxLayout>
#include <QPushButton>

// Lays three buttons in a row, each ending the dialog with its own constant through
// SetModalResult. The kCancel given to the base class is the result for a close without a button.
// Auto-default is off, so Qt makes none of them the button Enter presses.
TOrAndCancelDlg::TOrAndCancelDlg(QWidget* owner) : TModalDialog(owner, kCancel) {
    setWindowTitle(QStringLiteral("結合方法の選択"));
    auto* layout = new QHBoxLayout(this);
    ORBtn = new QPushButton(QStringLiteral("&OR"), this);
    AndBtn = new QPushButton(QStringLiteral("&AND"), this);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    ORBtn->setObjectName("ORBtn");
    AndBtn->setObjectName("AndBtn");
    CancelBtn->setObjectName("CancelBtn");
    for (QPushButton* button : {ORBtn, AndBtn, CancelBtn}) {
        button->setAutoDefault(false);
        layout->addWidget(button);
    }
    connect(ORBtn, &QPushButton::clicked, this, [this] { SetModalResult(kOr); });
    connect(AndBtn, &QPushButton::clicked, this, [this] { SetModalResult(kAnd); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(kCancel); });
}
