// A form that a click held during a redraw opens takes the keys typed after the click: a right
// click on the layer band's current layer or group button during a redraw, then a name and
// Return, all brought by the window system while the redraw runs. After the loop the list form
// opens, the keys reach its first field before the window manager activates the form, and the
// name is stored by Return.
#include "engine/BandedRedraw.h"
#include "engine/LayerTables.h"
#include "frame/UserFrame.h"
#include "platform/EscPoller.h"
#include "support/EventPump.h"

#include <QDialog>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <cstring>
#include <functional>

namespace {

constexpr int kLines = 600;

template <size_t N> std::string SlotText(const std::array<char, N>& slot) {
    return std::string(slot.data(), strnlen(slot.data(), N));
}

class HeldKeysForAFormTest : public TUserFrameTest {
  protected:
    void SetUp() override {
        TUserFrameTest::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 0; i < kLines; ++i)
            window->SC.AddLine(1, 1, float(10 + i % 30 * 9), float(10 + i / 30 * 9),
                               float(16 + i % 30 * 9), float(10 + i / 30 * 9), 0, 1, 1);
        // The bands draw on threads of their own on any machine.
        SetRedrawBands(window->SC, 4);
        QApplication::setActiveWindow(frame.get());
        ASSERT_TRUE(Settled());
    }
    void TearDown() override {
        if (window) window->SC.Modified = false; // no question on closing
        TUserFrameTest::TearDown();
    }

    bool Settled() {
        return PumpUntil([&] { return !window->Drawing() && !window->RedrawPending; });
    }

    // Text typed as the window system brings it, to the window with the focus; \r is Return.
    static void Type(const char* text) {
        for (const char* key = text; *key; ++key)
            for (const QEvent::Type press : {QEvent::KeyPress, QEvent::KeyRelease})
                QWindowSystemInterface::handleKeyEvent(
                    nullptr, press,
                    *key == '\r' ? int(Qt::Key_Return) : QChar(*key).toUpper().unicode(),
                    Qt::NoModifier, QString(QChar(*key)));
        QWindowSystemInterface::flushWindowSystemEvents();
    }
};

// Notes a dialog that shows.
struct TDialogShown : QObject {
    bool Shown = false;
    TDialogShown() { qApp->installEventFilter(this); }
    ~TDialogShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched)) Shown = true;
        return false;
    }
};

TEST_F(HeldKeysForAFormTest, TheListFormOpenedByARightClickDuringARedrawTakesTheNameTyped) {
    QWindow* frameWindow = frame->windowHandle();
    ASSERT_NE(frameWindow, nullptr);
    auto& layers = window->SC.Layers();
    const struct {
        const char* Name;
        const char* Button;                     // the band's button of the current layer or group
        std::function<std::string()> FirstName; // the name the form's first field edits
    } cases[] = {
        {"the layer form", "L0",
         [&] { return SlotText(layers.LayerNames[size_t(layers.CurrentGroup * 16)]); }},
        {"the group form", "G0", [&] { return SlotText(layers.GroupNames[0]); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Settled());
        ASSERT_EQ(layers.CurrentLayer, layers.CurrentGroup * 16); // layer 0 of its group
        auto* button = window->findChild<QWidget*>(c.Button);
        ASSERT_NE(button, nullptr);
        const QPoint at = button->mapTo(frame.get(), button->rect().center());
        const std::string before = c.FirstName();
        TDialogShown form;
        // A form the keys never reach stays open: it is closed when the wait would end.
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] {
            while (QWidget* open = QApplication::activeModalWidget())
                open->close();
        });
        deadline.start(60000);
        bool duringTheRedraw = false;
        {
            // The program's poller on a clock that moves a second at every reading: every
            // reading pumps.
            TQtEscPoller poller([now = 0LL]() mutable { return now += 1'000'000'000; });
            TEscPollerInstaller installer(poller);
            QTimer::singleShot(0, frame.get(), [&] {
                duringTheRedraw = window->Drawing();
                QTest::mousePress(frameWindow, Qt::RightButton, {}, at);
                QTest::mouseRelease(frameWindow, Qt::RightButton, {}, at);
                Type("cd\r");
            });
            window->RedrawAll();
        }
        EXPECT_TRUE(duringTheRedraw);
        EXPECT_EQ(c.FirstName(), before) << "within the redraw";
        EXPECT_TRUE(PumpUntil([&] {
            return form.Shown && !QApplication::activeModalWidget() && !HoldingInput();
        })) << "the form opened and closed";
        EXPECT_EQ(c.FirstName(), before + "cd");
    }
}

} // namespace
