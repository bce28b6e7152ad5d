// Modal runs: a form its caller placed past an edge of the screen opens inside it, no larger than
// the screen; a form placed inside stays where it was put.
#include "platform/ModalOwner.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString RectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

TEST(ModalOwner, APlacedFormOpensInsideItsScreen) {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("owner"));
    owner.setGeometry(100, 100, 300, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QRect area = owner.screen()->availableGeometry();
    struct TCase {
        const char* Name;
        QRect Placed;
        // Where the form's outer frame stands once shown, given the inside's place (placed) and
        // the frame as shown.
        std::function<bool(const QRect& placed, const QRect& shown)> Holds;
    } cases[] = {
        {"inside stays", QRect(area.topLeft() + QPoint(20, 30), QSize(200, 100)),
         [](const QRect& placed, const QRect& shown) {
             return shown.topLeft() == placed.topLeft();
         }},
        {"past the right edge", QRect(area.right() - 100, area.top() + 40, 300, 100),
         [&](const QRect& placed, const QRect& shown) {
             return shown.right() == area.right() && shown.top() == placed.top();
         }},
        {"past the bottom edge", QRect(area.left() + 10, area.bottom() - 50, 300, 200),
         [&](const QRect& placed, const QRect& shown) {
             return shown.bottom() == area.bottom() && shown.left() == placed.left();
         }},
        {"before the left and top edges", QRect(area.left() - 80, area.top() - 60, 300, 200),
         [&](const QRect&, const QRect& shown) { return shown.topLeft() == area.topLeft(); }},
        {"larger than the screen",
         QRect(area.left() + 50, area.top() + 50, area.width() + 200, area.height() + 100),
         [](const QRect&, const QRect&) { return true; }},
    };
    for (const TCase& c : cases) {
        QDialog dialog(&owner);
        dialog.resize(c.Placed.size());
        dialog.move(c.Placed.topLeft());
        QRect shown;
        QTimer::singleShot(0, &dialog, [&] {
            shown = dialog.frameGeometry();
            dialog.reject();
        });
        ExecModal(dialog);
        EXPECT_TRUE(area.contains(shown)) << c.Name << ": " << RectText(shown).toStdString();
        EXPECT_TRUE(c.Holds(c.Placed, shown)) << c.Name << ": " << RectText(shown).toStdString();
    }
}
