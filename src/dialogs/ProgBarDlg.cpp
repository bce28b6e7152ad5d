// The file progress window: on top, without border icons, at the screen centre.
#include "dialogs/ProgBarDlg.h"
#include "dialogs/WindowUtilities.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TProgBarDlg::TProgBarDlg(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("ファイルの読み込み"));
    // It takes no keys: what the user types during the read or write stays the frame's, held
    // until the work has ended (a window that had the focus would take the keys with it).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 80);
    ProgressBar1->setValue(0);
    ProgressBar1->setMinimumWidth(300);
    layout->addWidget(ProgressBar1);
}

void TProgBarDlg::StepIt() {
    ProgressBar1->setValue(std::min(ProgressBar1->value() + BarStep, ProgressBar1->maximum()));
    ProgressBar1->repaint();
}

void TProgBarDlg::Begin(const QString& caption) {
    setWindowTitle(caption);
    if (!isVisible()) {
        adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
        show();
        // The work that follows keeps the event loop from showing it.
        PaintNow(*this);
    }
}
