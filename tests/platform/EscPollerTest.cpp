// Esc polling: the scripted double counts polls; the Qt poller notes a pending Esc press and
// keeps other input from running in the middle of a loop.
#include "platform/EscPoller.h"
#include "support/ScriptedEscPoller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

TEST(EscPoller, ScriptedEscAfterKPolls) {
    struct Case {
        const char* name;
        int escAfter, polls, firstTrue;
    } cases[] = {
        {"at once", 0, 3, 1},
        {"after two polls", 2, 5, 3},
        {"never", -1, 5, 0},
    };
    for (const Case& c : cases) {
        TScriptedEscPoller poller(c.escAfter);
        int firstTrue = 0;
        for (int i = 1; i <= c.polls; ++i)
            if (EscPressed() && firstTrue == 0) firstTrue = i;
        EXPECT_EQ(firstTrue, c.firstTrue) << c.name;
        EXPECT_EQ(poller.Polls(), c.polls) << c.name;
    }
}

namespace {

class TInputCounter : public QWidget {
  public:
    int keys = 0, clicks = 0;

  protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

} // namespace

TEST(EscPoller, QtPollerNotesEscAndHoldsBackOtherInput) {
    TQtEscPoller poller;
    TInputCounter widget;
    EXPECT_FALSE(poller.EscPressed());

    QThread::msleep(25); // past the pump interval
    QApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    QApplication::postEvent(&widget,
                            new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QApplication::postEvent(&widget,
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(poller.EscPressed());
    EXPECT_FALSE(poller.EscPressed()); // one press is reported once
    EXPECT_EQ(widget.keys, 0);
    EXPECT_EQ(widget.clicks, 0);

    // Outside a poll, input reaches the widgets as usual.
    QApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    QApplication::processEvents();
    EXPECT_EQ(widget.keys, 1);
}
