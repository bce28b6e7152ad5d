// The line-kind picker: nine line samples drawn in their kind's dash pattern.
#include "dialogs/KindSelectDlg.h"

#include "dialogs/controls/FloatLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// Turns a click on one of nine line samples into a line kind for the caller. The constructor gives
// each kind a grid row with its sample and label, and a sample's handler passes its kind to
// PickKind, which stores it and ends the dialog with mrOk. The close button ends with mrCancel and
// leaves SelectedKind untouched, so 0 there means nothing was picked. A kind outside 1..9 gets an
// empty label.
QString LineKindLabel(int kind) {
    static const char* const kLabels[9] = {
        "実　　　線", "点　　　線", "破　線　１", "破　線　２", "一点鎖線１",
        "一点鎖線２", "二点鎖線１", "二点鎖線２", "補　助　線",
    };
    return kind >= 1 && kind <= 9 ? QString::fromUtf8(kLabels[kind - 1]) : QString();
}

TKindSelectDlg::TKindSelectDlg(QWidget* owner) : TModalDialog(owner) {
    setWindowTitle(QStringLiteral("種類の選択"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    auto* grid = new QGridLayout(this);
    for (int kind = 1; kind <= 9; ++kind) {
        auto* sample = new TFloatLabel(this);
        sample->setObjectName(QStringLiteral("FloatLabel%1").arg(kind));
        sample->Tag = kind;
        sample->SetLineStyle(kind);
        sample->SetShowTriangle(false);
        sample->setFixedSize(120, 20);
        sample->setCursor(Qt::PointingHandCursor);
        // kind is captured by value, since the loop variable is gone by the time of the click.
        sample->OnClick = [this, kind] { PickKind(kind); };
        auto* label = new QLabel(LineKindLabel(kind), this);
        label->setObjectName(QStringLiteral("Label%1").arg(kind));
        FloatLabels[static_cast<size_t>(kind - 1)] = sample;
        Labels[static_cast<size_t>(kind - 1)] = label;
        grid->addWidget(sample, kind - 1, 0);
        grid->addWidget(label, kind - 1, 1);
    }
    Button1 = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    Button1->setObjectName("Button1");
    grid->addWidget(Button1, 9, 0, 1, 2, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TKindSelectDlg::PickKind(int kind) {
    SelectedKind = kind;
    SetModalResult(mrOk);
}
