// A large drawing printed to PDF from a document window on the screen, with the program's own
// Esc poll: the countdown the window shows while the print runs, and Esc at any point of the
// output. A timer runs at every pump of the poll: it looks at the screen and presses the key.
#include "engine/DocumentSettings.h"
#include "engine/PrintCountdown.h"
#include "engine/PrintSettings.h"
#include "platform/Cp932.h"
#include "platform/EscPoller.h"
#include "print/PrintJobs.h"

#include "support/DocumentWindowFixture.h"
#include "support/EventPump.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Dotted lines first, then circles of thousands of chords each at 600 dpi, within a region that
// a raster print at 200 dpi cuts into 2 x 3 tiles. Qt takes a good part of the time the circles
// take to draw to write their PDF out.
constexpr int kLines = 10000;
constexpr int kCircles = 150;
constexpr int kElements = kLines + kCircles;
const QString kStopped = "データ転送処理は中止されました";

// The messages the user is shown, each with the moment on the test's clock.
class TTimedQuestions : public TScriptedQuestions {
  public:
    explicit TTimedQuestions(const QElapsedTimer& clock) : clock_(clock) {}
    void ShowMessage(const QString& caption, const QString& text, TMessageKind kind) override {
        TScriptedQuestions::ShowMessage(caption, text, kind);
        ShownAtNs.push_back(clock_.nsecsElapsed());
    }
    std::vector<qint64> ShownAtNs;

  private:
    const QElapsedTimer& clock_;
};

// What the screen showed of the window at a moment, and the count then.
struct TShot {
    QImage Window;
    int CountThen = 0;
};

class LargePrint : public TDocumentWindowFixture, public ::testing::Test {
  protected:
    LargePrint() {
        clock.start();
        window->resize(640, 420);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->Surface()->setFocus();
        sc.PenWidths.fill(0.15f);
        sc.DocumentSettings().DocumentDot = 1; // the lines are dotted: a mark every 2 mm
        sc.DocumentSettings().DocumentDash = 3;
        for (int i = 0; i < kLines; ++i) {
            const float x = float(i % 80), y = float((i * 7) % 250);
            sc.AddLine(1, 2, x, y, x + float(20 + i % 30), y + 10, 0, 1, 1);
        }
        for (int i = 0; i < kCircles; ++i)
            sc.AddArc(1, 1, float(30 + (i * 37) % 70), float(30 + (i * 53) % 200),
                      float(5 + i % 20), 0, 0, 1, 0, 0, 1, 1);
        window->RedrawAll();
        EXPECT_TRUE(PumpUntil([this] { return !window->RedrawPending; }));
        printer.Device().setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        printer.SetPdfFile(Pdf());
        request.DocumentName = "large.ktd";
        request.PaperWidth = 210;
        request.PaperHeight = 297;
        request.Region = {{}, 0, 0, 131, 262};
    }

    QString Pdf() const { return dir.path() + "/large.pdf"; }
    // Prints the request; at every pump of the Esc poll the moment is handed to `during`.
    void PrintWhile(const std::function<void()>& during) {
        QTimer pumps;
        pumps.setInterval(0);
        QObject::connect(&pumps, &QTimer::timeout, during);
        pumps.start();
        PrintRegion(sc, printer, request);
    }
    // Esc as the keyboard gives it to the window that has the focus.
    void PressEsc() {
        pressedAtNs = clock.nsecsElapsed();
        QWidget* focus = QApplication::focusWidget();
        QApplication::postEvent(focus ? focus : window->Surface(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
    TShot Shot() {
        return {window->screen()
                    ->grabWindow(window->winId())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32),
                sc.DataCount};
    }
    // The count the countdown shows in a shot: the count it had then or one it passed before,
    // whose picture matches the shot's box pixel for pixel; -1 for none. Every element is
    // counted, so a line's label carries the number of lines counted.
    int CountShown(const TShot& shot, int mostLater) const {
        const QPoint at = window->Surface()->mapTo(window.get(), QPoint(0, 0));
        for (int count = std::max(shot.CountThen, 1);
             count < kElements && count <= shot.CountThen + mostLater; ++count) {
            TBitmap picture(kCountdownArea.Right, kCountdownArea.Bottom);
            TRasterCanvas canvas(picture);
            canvas.Font = window->SC.ControlCanvas().Font;
            const bool line = count >= kCircles;
            PaintCountdown(canvas, window->SC.Color,
                           CountdownText(count, Cp932Literal(line ? "線分" : "円弧"),
                                         line ? kElements - count : 0));
            if (SameInBox(shot.Window, at, picture)) return count;
        }
        return -1;
    }
    static bool SameInBox(const QImage& shot, QPoint at, const TBitmap& picture) {
        for (int y = kCountdownBox.Top; y < kCountdownBox.Bottom; ++y)
            for (int x = kCountdownBox.Left; x < kCountdownBox.Right; ++x)
                if (shot.pixel(at.x() + x, at.y() + y) != picture.Image().pixel(x, y)) return false;
        return true;
    }

    TQtEscPoller qtPoller; // the program's poll, where the test main scripts one
    TEscPollerInstaller polling{qtPoller};
    QElapsedTimer clock;
    TTimedQuestions timed{clock};
    QTemporaryDir dir;
    TPrinter printer;
    TPrintRequest request;
    qint64 pressedAtNs = -1;
};

// The window shows the count falling while the print runs, lines first and then circles, a new
// picture between any two looks 0.15 s apart; the last element takes the count away and the
// PDF is written.
TEST_F(LargePrint, TheWindowShowsTheCountFallAndTheKindChange) {
    std::vector<TShot> shots;
    qint64 lastShotNs = 0;
    PrintWhile([&] {
        if (sc.DataCount <= 0 || sc.DataCount >= kElements ||
            clock.nsecsElapsed() - lastShotNs < 150'000'000)
            return;
        lastShotNs = clock.nsecsElapsed();
        shots.push_back(Shot());
    });
    EXPECT_TRUE(QFile::exists(Pdf()));
    EXPECT_TRUE(timed.Texts().empty());
    ASSERT_GE(shots.size(), 4u);

    // A picture is at most one presentation interval and a pump old: a few thousand lines at
    // most.
    std::vector<int> counts;
    for (const TShot& shot : shots)
        counts.push_back(CountShown(shot, 3000));
    int lines = 0, circles = 0;
    for (size_t k = 0; k < counts.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_GT(counts[k], 0) << "the screen shows the count of that moment";
        if (k > 0) {
            EXPECT_LT(counts[k], counts[k - 1]) << "the count falls from picture to picture";
        }
        (counts[k] >= kCircles ? lines : circles) += 1;
    }
    EXPECT_GE(lines, 1);
    EXPECT_GE(circles, 1);

    // Three frames: the first (lines), one of the middle and the last (circles).
    QDir().mkpath(KS_ARTIFACTS_DIR);
    const size_t frames[] = {0, shots.size() / 2, shots.size() - 1};
    for (int n = 1; n <= 3; ++n)
        shots[frames[n - 1]].Window.save(QString(KS_ARTIFACTS_DIR) + "/print-countdown-" +
                                         QString::number(n) + ".png");

    // The corner shows the drawing again.
    const TShot after = Shot();
    const QPoint at = window->Surface()->mapTo(window.get(), QPoint(0, 0));
    int red = 0;
    for (int y = 0; y < kCountdownArea.Bottom; ++y)
        for (int x = 0; x < kCountdownArea.Right; ++x)
            red += after.Window.pixel(at.x() + x, at.y() + y) == qRgb(255, 0, 0);
    EXPECT_EQ(red, 0);
}

// Esc stops the print within half a second of the key wherever the output is: late in the
// circles, while Qt writes the PDF out, and while the tiles of a raster print are sent. The job
// is thrown away: the message, and no file at all in the PDF's folder.
TEST_F(LargePrint, EscStopsAtAnyPointOfTheOutput) {
    struct Case {
        const char* Name;
        bool Raster;
        std::function<bool(int count)> PressAt;
    };
    const std::vector<Case> cases = {
        {"late in the circles", false, [](int count) { return count > 0 && count < 50; }},
        {"while the PDF is written out", false, [](int count) { return count == 0; }},
        {"while the tiles are sent", true, [](int count) { return count == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        sc.PrintSettings().BMP_Print = c.Raster;
        timed.Shown.clear();
        timed.ShownAtNs.clear();
        pressedAtNs = -1;
        bool started = false;
        PrintWhile([&] {
            started = started || sc.DataCount > 0;
            if (started && pressedAtNs < 0 && c.PressAt(sc.DataCount)) PressEsc();
        });
        ASSERT_GE(pressedAtNs, 0) << "the key was pressed during the print";
        ASSERT_EQ(timed.Texts(), std::vector<QString>{kStopped});
        const double ms = (timed.ShownAtNs[0] - pressedAtNs) / 1e6;
        EXPECT_LT(ms, 500) << "milliseconds from the key to the message";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        std::printf("[ %s: %.0f ms from Esc to the message ]\n", c.Name, ms);
    }
}

} // namespace
