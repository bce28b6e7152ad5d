// The line-kind picker: nine line samples drawn in their kind's dash pattern.
#include "dialogs/KindSelectDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// Dash patterns of the samples, in pen widths: kind 1 solid, 2 dotted, 3 and 4 dashed, 5 and 6
// dash-dot, 7 and 8 dash-dot-dot, 9 the auxiliary line.
QVector<qreal> DashesOf(int kind) {
    switch (kind) {
    case 2:
        return {1, 2};
    case 3:
        return {6, 3};
    case 4:
        return {10, 4};
    case 5:
        return {8, 2, 1, 2};
    case 6:
        return {14, 3, 2, 3};
    case 7:
        return {8, 2, 1, 2, 1, 2};
    case 8:
        return {14, 3, 2, 3, 2, 3};
    case 9:
        return {2, 2};
    default:
        return {};
    }
}

// One sample: a horizontal line in the kind's pattern; a click picks the kind.
class TLineSample : public QWidget {
  public:
    TLineSample(int kind, TKindSelectDlg* dialog) : QWidget(dialog), kind_(kind), dialog_(dialog) {
        setObjectName(QStringLiteral("FloatLabel%1").arg(kind));
        setProperty("Tag", kind);
        setProperty("LineStyle", kind);
        setFixedSize(120, 20);
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QPen pen(kind_ == 9 ? QColor(0, 128, 255) : QColor(Qt::black));
        const QVector<qreal> dashes = DashesOf(kind_);
        if (!dashes.isEmpty()) pen.setDashPattern(dashes);
        painter.setPen(pen);
        painter.drawLine(4, height() / 2, width() - 4, height() / 2);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            dialog_->PickKind(kind_);
    }

  private:
    int kind_;
    TKindSelectDlg* dialog_;
};

} // namespace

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
        auto* sample = new TLineSample(kind, this);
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
