// A large drawing printed to PDF from a document window on the screen, with the program's own
// Esc poll: the countdown the window shows while the print runs, and Esc at any point of the
// output. The test looks at the screen at every presentation of the countdown, and presses the
// key before a poll of the print, at a point of the output it chooses.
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

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Dotted lines first, then circles of thousands of chords each at 600 dpi, within a region that
// a raster print at 200 dpi cuts into 2 x 3 tiles. Qt takes a good part of the time the circles
// take to draw to write their PDF out.
struct TDrawingSize {
    int Lines;
    int Circles;
    int Elements() const { return Lines + Circles; }
};
constexpr TDrawingSize kLarge{10000, 150};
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

// The program's poll, with a look at the print before each poll of it: the test's key comes at
// a point of the output, however often the poll pumps.
class TPollWatcher final : public TEscPoller {
  public:
    TPollWatcher(TEscPoller& poll, std::function<void()> look)
        : poll_(poll), look_(std::move(look)) {}
    bool EscPressed() override {
        look_();
        return poll_.EscPressed();
    }

  private:
    TEscPoller& poll_;
    std::function<void()> look_;
};

// What the screen showed of the window at a moment, and the count then.
struct TShot {
    QImage Window;
    int CountThen = 0;
};

// The countdown in the user's words: what is left to send, and the kind of the element just
// sent; a line carries its number in the list.
std::string CountdownInWords(int count, TDrawingSize size) {
    const bool line = count >= size.Circles;
    return Cp932Literal("残り：　") + std::to_string(count) + Cp932Literal(" [出力データ]") +
           (line ? Cp932Literal("線分") + std::to_string(size.Elements() - count)
                 : Cp932Literal("円弧"));
}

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
        Draw(kLarge);
        printer.Device().setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        printer.SetPdfFile(Pdf());
        request.DocumentName = "large.ktd";
        request.PaperWidth = 210;
        request.PaperHeight = 297;
        request.Region = {{}, 0, 0, 131, 262};
    }

    // The drawing of the size in place of the one before, shown in the window.
    void Draw(TDrawingSize size) {
        sc.ClearShapes();
        for (int i = 0; i < size.Lines; ++i) {
            const float x = float(i % 80), y = float((i * 7) % 250);
            sc.AddLine(1, 2, x, y, x + float(20 + i % 30), y + 10, 0, 1, 1);
        }
        for (int i = 0; i < size.Circles; ++i)
            sc.AddArc(1, 1, float(30 + (i * 37) % 70), float(30 + (i * 53) % 200),
                      float(5 + i % 20), 0, 0, 1, 0, 0, 1, 1);
        window->RedrawAll();
        EXPECT_TRUE(PumpUntil([this] { return !window->RedrawPending; }));
    }
    QString Pdf() const { return dir.path() + "/large.pdf"; }
    // Prints the request; before every poll of the print for Esc, `look` sees it.
    void PrintPolling(const std::function<void()>& look) {
        TPollWatcher watcher(qtPoller, look);
        TEscPollerInstaller watching(watcher);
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
    QPoint SurfaceAt() const { return window->Surface()->mapTo(window.get(), QPoint(0, 0)); }
    // The countdown's picture of the text: red writing in the framed box of the corner.
    TBitmap CountdownPicture(const std::string& text) const {
        TBitmap picture(kCountdownArea.Right, kCountdownArea.Bottom);
        TRasterCanvas canvas(picture);
        canvas.Font = window->SC.ControlCanvas().Font;
        PaintCountdown(canvas, window->SC.Color, text);
        return picture;
    }
    static int RedIn(const QImage& image, QPoint at, const TRect& box) {
        int red = 0;
        for (int y = box.Top; y < box.Bottom; ++y)
            for (int x = box.Left; x < box.Right; ++x)
                red += image.pixel(at.x() + x, at.y() + y) == qRgb(255, 0, 0);
        return red;
    }
    static bool SameInBox(const QImage& shot, QPoint at, const TBitmap& picture) {
        for (int y = kCountdownBox.Top; y < kCountdownBox.Bottom; ++y)
            for (int x = kCountdownBox.Left; x < kCountdownBox.Right; ++x)
                if (shot.pixel(at.x() + x, at.y() + y) != picture.Image().pixel(x, y)) return false;
        return true;
    }

    // The program's poll, where the test main scripts one. It reads a clock of the test that
    // moves on a pump's interval at each reading, so that it pumps at every poll: the first poll
    // after the key pumps, on any machine.
    long long pollClockNs = 0;
    TQtEscPoller qtPoller{[this] { return pollClockNs += 20'000'000; }};
    TEscPollerInstaller polling{qtPoller};
    QElapsedTimer clock;
    TTimedQuestions timed{clock};
    QTemporaryDir dir;
    TPrinter printer;
    TPrintRequest request;
    qint64 pressedAtNs = -1;
};

// The window shows the count falling while the print runs, lines first and then circles: at
// every presentation the screen shows the count of that moment and the kind just sent, in the
// user's words. The last element takes the count away and the PDF is written. The countdown
// shows at most ten pictures a second, so the drawing grows until each kind has been shown twice:
// on a fast machine the first drawings print too quickly for that. The sanitizer build here shows
// them twice at the second size; the last round's drawing is a thousand times as large.
TEST_F(LargePrint, TheWindowShowsTheCountFallAndTheKindChange) {
    std::vector<TShot> shots;
    std::optional<TShot> erased;
    const auto present = sc.PresentCountdown;
    sc.PresentCountdown = [&](const TRect& corner) {
        present(corner);
        if (sc.DataCount > 0)
            shots.push_back(Shot());
        else
            erased = Shot();
    };
    constexpr int kMostRounds = 11;
    TDrawingSize size{1000, 15};
    const auto shown = [&](bool lines) {
        return std::count_if(shots.begin(), shots.end(), [&](const TShot& shot) {
            return (shot.CountThen >= size.Circles) == lines;
        });
    };
    for (int round = 1;; ++round) {
        Draw(size);
        shots.clear();
        erased.reset();
        PrintRegion(sc, printer, request);
        ASSERT_TRUE(QFile::exists(Pdf()));
        ASSERT_TRUE(QFile::remove(Pdf()));
        if ((shown(true) >= 2 && shown(false) >= 2) || round == kMostRounds) break;
        size = {size.Lines * 2, size.Circles * 2};
    }
    EXPECT_TRUE(timed.Texts().empty());
    std::printf("[ %zu pictures of %d lines and %d circles ]\n", shots.size(), size.Lines,
                size.Circles);
    ASSERT_GE(shown(true), 2) << size.Lines << " lines";
    ASSERT_GE(shown(false), 2) << size.Circles << " circles";

    const QPoint at = SurfaceAt();
    for (size_t k = 0; k < shots.size(); ++k) {
        SCOPED_TRACE(k);
        const std::string words = CountdownInWords(shots[k].CountThen, size);
        const TBitmap expected = CountdownPicture(words);
        ASSERT_GT(RedIn(expected.Image(), {}, kCountdownBox), 0) << "the text is written in red";
        EXPECT_TRUE(SameInBox(shots[k].Window, at, expected))
            << "the screen shows 「" << Cp932ToQString(words).toStdString() << "」";
        if (k > 0) {
            EXPECT_LT(shots[k].CountThen, shots[k - 1].CountThen) << "the count falls";
        }
    }

    // Three frames: the first (lines), one of the middle and the last (circles).
    QDir().mkpath(KS_ARTIFACTS_DIR);
    const size_t frames[] = {0, shots.size() / 2, shots.size() - 1};
    for (int n = 1; n <= 3; ++n)
        shots[frames[n - 1]].Window.save(QString(KS_ARTIFACTS_DIR) + "/print-countdown-" +
                                         QString::number(n) + ".png");

    // The corner shows the drawing again.
    ASSERT_TRUE(erased) << "the last element takes the count away";
    EXPECT_EQ(RedIn(erased->Window, at, kCountdownArea), 0);
}

// Esc stops the print wherever the output is: late in the circles, while Qt writes the PDF out,
// and while the tiles of a raster print are sent. The poll that first pumps after the key sees
// it, and the print polls no more (how often the poll pumps is the poll's own test). The job is
// thrown away: the message, and no file at all in the PDF's folder. A print that is written out
// before the poll pumps again (a fast machine writes this drawing's PDF within a pump's
// interval) is printed again from a drawing twice as large.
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
    constexpr int kMostRounds = 5;
    int pumpsSinceKey = 0, pollsAfterPump = 0;
    QTimer pumps; // runs at every pump of the poll
    pumps.setInterval(0);
    QObject::connect(&pumps, &QTimer::timeout, [&] { pumpsSinceKey += pressedAtNs >= 0; });
    pumps.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        sc.PrintSettings().BMP_Print = c.Raster;
        TDrawingSize size = kLarge;
        for (int round = 1;; ++round) {
            timed.Shown.clear();
            timed.ShownAtNs.clear();
            pressedAtNs = -1;
            pumpsSinceKey = pollsAfterPump = 0;
            bool started = false;
            PrintPolling([&] {
                started = started || sc.DataCount > 0;
                if (started && pressedAtNs < 0 && c.PressAt(sc.DataCount)) PressEsc();
                pollsAfterPump += pumpsSinceKey > 0;
            });
            const bool printedOut = timed.Texts().empty() && QFile::exists(Pdf());
            if (!printedOut || pressedAtNs < 0 || round == kMostRounds) break;
            ASSERT_TRUE(QFile::remove(Pdf()));
            size = {size.Lines * 2, size.Circles * 2};
            Draw(size);
        }
        if (size.Lines != kLarge.Lines) Draw(kLarge);
        ASSERT_GE(pressedAtNs, 0) << "the key was pressed during the print";
        ASSERT_EQ(timed.Texts(), std::vector<QString>{kStopped});
        EXPECT_GT(pumpsSinceKey, 0);
        EXPECT_EQ(pollsAfterPump, 0) << "the print polls on after a pump has seen the key";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        std::printf("[ %s: %.0f ms from Esc to the message, %d lines ]\n", c.Name,
                    (timed.ShownAtNs[0] - pressedAtNs) / 1e6, size.Lines);
    }
}

} // namespace
