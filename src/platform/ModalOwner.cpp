// The owner of modal boxes and dialogs, and the activation given back to it.
#include "platform/ModalOwner.h"

#include "platform/EscPoller.h"
#include "platform/TextFields.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <optional>

QWidget* ModalOwner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && qobject_cast<QMainWindow*>(widget)) return widget;
    return nullptr;
}

TModalActivation::~TModalActivation() {
    if (!owner_) return;
    QWidget* window = owner_->window();
    // A box opened from another modal dialog gives the activation back to that dialog.
    if (window->isVisible() && QApplication::activeWindow() != window) window->activateWindow();
}

namespace {

// What a title bar takes beside its caption: the window icon and the buttons a window manager
// draws there.
constexpr int kTitleBarExtras = 120;

// A title bar cuts a caption wider than its window ("Korv… aper" over a short message): a
// window that may grow opens wide enough for its caption, within the screen. A message box
// sizes itself to its text and takes a spacer of that width. Other windows are widened, not
// given a minimum width: a minimum set from outside stands in place of the layout's, which then
// no longer widens the window when what it shows grows (the print dialog's options, shown, would
// cut their labels).
void KeepCaptionWhole(QDialog& dialog) {
    if (dialog.minimumWidth() == dialog.maximumWidth()) return; // a form of a fixed size
    if (dialog.windowFlags() & Qt::FramelessWindowHint) return; // no title bar
    const QString caption = dialog.windowTitle().isEmpty()
                                ? QGuiApplication::applicationDisplayName()
                                : dialog.windowTitle();
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget() : &dialog;
    const int width = std::min(QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleBarExtras,
                               owner->screen()->availableGeometry().width());
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
            grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        return;
    }
    dialog.ensurePolished();
    if (QLayout* layout = dialog.layout()) layout->activate();
    // The size it would open at: its own when its caller gave one, else what its layout asks.
    const QSize opening = dialog.testAttribute(Qt::WA_Resized) || !dialog.sizeHint().isValid()
                              ? dialog.size()
                              : dialog.sizeHint();
    if (opening.width() < width) dialog.resize(width, opening.height());
}

// A form its caller placed (below a button, beside a bar) may reach past the edge of the screen
// it opens on: it is moved back inside the screen's work area, and made no larger than that. A
// form left unplaced is centred on its owner by the toolkit, which keeps it inside already.
void KeepOnScreen(QDialog& dialog) {
    if (!dialog.testAttribute(Qt::WA_Moved)) return;
    dialog.ensurePolished();
    if (!dialog.testAttribute(Qt::WA_Resized)) dialog.adjustSize();
    const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : ModalOwner();
    const QScreen* at = QGuiApplication::screenAt(dialog.pos());
    const QScreen* screen = at ? at : owner ? owner->screen() : dialog.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The title bar and borders the window manager adds, as it added them to the owner.
    const QSize decoration =
        owner && owner->isVisible() ? owner->frameGeometry().size() - owner->size() : QSize();
    const QSize inside = dialog.size().boundedTo(area.size() - decoration);
    if (inside != dialog.size()) dialog.resize(inside.expandedTo(dialog.minimumSize()));
    const QSize outside = dialog.size() + decoration;
    const int left =
        std::max(area.left(), std::min(dialog.x(), area.right() + 1 - outside.width()));
    const int top =
        std::max(area.top(), std::min(dialog.y(), area.bottom() + 1 - outside.height()));
    if (QPoint(left, top) != dialog.pos()) dialog.move(left, top);
}

} // namespace

int ExecModal(QDialog& dialog) {
    KeepCaptionWhole(dialog);
    KeepOnScreen(dialog);
    TModalActivation activation(dialog.parentWidget() ? dialog.parentWidget() : ModalOwner());
    // What the user typed for a form while it was built, before it showed, is its first text. A
    // form without a field to type into asks a question (a message box, a confirmation strip
    // whose default is OK): keys typed for something else must never answer it.
    std::optional<TKeysForAForm> keysTyped;
    if (TakesTypedText(dialog)) keysTyped.emplace(dialog);
    return dialog.exec();
}
