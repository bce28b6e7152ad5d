// What a redraw's Esc poll lets through while it pumps the events: resizes of the drawing's
// window or of the frame, scroll steps, further redraws and closes all wait for the running
// redraw's end, and then happen; the picture is the one of the final size and view. The
// drawing is a DXF of a few hundred texts drawn in bands on several threads, opened in the real
// frame.
#include "commands/CommandList.h"
#include "document/ChildWin.h"
#include "document/InterruptTools.h"
#include "engine/BandedRedraw.h"
#include "engine/ViewState.h"
#include "frame/Main.h"
#include "platform/Cp932.h"
#include "platform/EscPoller.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/EventPump.h"
#include "support/ScriptedQuestions.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

constexpr int kTexts = 300;

// Pumps the events at every poll, as the program's poller does every few milliseconds, and runs
// the step given for a poll first, inside that pump.
class TPumpingEscPoller : public TEscPoller {
  public:
    explicit TPumpingEscPoller(std::map<int, std::function<void()>> steps)
        : steps_(std::move(steps)), installer_(*this) {}

    bool EscPressed() override {
        ++polls_;
        if (const auto step = steps_.find(polls_); step != steps_.end()) {
            const std::function<void()> run = step->second;
            steps_.erase(step);
            run();
        }
        QApplication::processEvents();
        return false;
    }
    bool Done() const { return steps_.empty(); }

  private:
    std::map<int, std::function<void()>> steps_;
    int polls_ = 0;
    TEscPollerInstaller installer_;
};

// Rows of texts over the A4 sheet.
std::string TextsDxf() {
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < kTexts; ++i) {
        const int x = 10 + (i % 15) * 18, y = 10 + (i / 15) * 9;
        dxf += "0\nTEXT\n8\n0\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) +
               "\n40\n4\n1\nTEXT" + std::to_string(i) + "\n";
    }
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

class RedrawInPumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Drawings open in a normal window of their own size.
        TIniFile ini(SettingsFilePath());
        ini.EraseSection("Child");
        ini.WriteInteger("Child", "WindowState", 0);
        ini.WriteInteger("Child", "Width", 420);
        ini.WriteInteger("Child", "Height", 320);
        InstallCommandList();
        RegisterInterruptTools();
        frame = std::make_unique<TKsMainForm>();
        frame->resize(900, 700);
        frame->show();
        frame->FirstIdle();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));

        const QString path = folder.filePath("texts.dxf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(TextsDxf()));
        file.close();
        document = frame->OpenDocumentFile(QStringToCp932(path));
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->SC.GetTextCount(), kTexts);
        window = qobject_cast<QMdiSubWindow*>(document->parentWidget());
        ASSERT_NE(window, nullptr);
        // The bands draw on threads of their own on any machine.
        SetRedrawBands(document->SC, 4);
        ASSERT_TRUE(Settled());
    }
    void TearDown() override {
        for (TMDIChild* open : frame->Documents())
            open->SC.Modified = false; // no question on closing
        frame.reset();
        ModeHandlers().Clear();
    }

    // No redraw runs or waits, and the back buffer has the drawing area's size.
    bool Settled() {
        return PumpUntil([&] {
            return !document->Drawing() && !document->RedrawPending &&
                   document->SC.BackBuffer.Width() == document->Surface()->width() &&
                   document->SC.BackBuffer.Height() == document->Surface()->height();
        });
    }

    // The picture is the drawing at the area's size and the final view: a redraw from scratch
    // draws the same, and texts are on it.
    void ExpectFinalPicture(const std::string& what) {
        ASSERT_TRUE(Settled()) << what;
        TScaleCanvas& sc = document->SC;
        const QImage shown = sc.BackBuffer.Image();
        ASSERT_EQ(sc.Redraw(true, false), 0) << what;
        EXPECT_TRUE(shown == sc.BackBuffer.Image())
            << what << ": a picture of another size or view";
        int drawn = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                drawn += shown.pixel(x, y) != shown.pixel(0, 0);
        EXPECT_GT(drawn, 1000) << what << ": the texts are shown";
        EXPECT_EQ(sc.ControlSurface.Width(), document->Surface()->width()) << what;
        EXPECT_EQ(sc.ControlSurface.Height(), document->Surface()->height()) << what;
    }

    QScrollBar* ScrollBar(Qt::Orientation orientation) {
        for (QScrollBar* bar : document->findChildren<QScrollBar*>())
            if (bar->orientation() == orientation) return bar;
        return nullptr;
    }

    QTemporaryDir folder;
    TScriptedQuestions questions;
    std::unique_ptr<TKsMainForm> frame;
    TMDIChild* document = nullptr;
    QMdiSubWindow* window = nullptr;
};

// Each change arrives inside the pump of the redraw, some in two steps as a drag of an edge, a
// maximise or a held scroll bar brings them: the first would be refused and leave the redraw
// unguarded, the second would then run a redraw inside the running one, on a back buffer its
// bands still fill. The running redraw keeps the canvas throughout.
TEST_F(RedrawInPumpTest, ChangesDuringARedrawWaitForItsEndAndThenShow) {
    const auto scroll = [&](Qt::Orientation orientation, QAbstractSlider::SliderAction action) {
        ScrollBar(orientation)->triggerAction(action);
    };
    const struct {
        const char* Name;
        std::function<void()> First, Second; // Second may be empty
    } cases[] = {
        {"the window resized", [&] { window->resize(600, 450); },
         [&] { window->resize(700, 520); }},
        {"the window maximised, then the frame resized", [&] { window->showMaximized(); },
         [&] { frame->resize(1000, 760); }},
        {"a scroll step", [&] { scroll(Qt::Horizontal, QAbstractSlider::SliderPageStepAdd); },
         nullptr},
        {"two scroll steps", [&] { scroll(Qt::Horizontal, QAbstractSlider::SliderPageStepAdd); },
         [&] { scroll(Qt::Vertical, QAbstractSlider::SliderPageStepSub); }},
        {"a redraw after a view change",
         [&] {
             document->SC.View().SetViewWindow(0, 0, 150, 100);
             document->RedrawAll();
         },
         nullptr},
        {"two more redraws", [&] { document->RedrawAll(); }, [&] { document->RedrawAll(); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Settled()) << c.Name;
        {
            std::map<int, std::function<void()>> steps;
            const auto inPump = [&](const std::function<void()>& step) {
                return [&, step] {
                    step();
                    EXPECT_TRUE(document->Drawing()) << c.Name << ": the redraw keeps the canvas";
                };
            };
            steps[5] = inPump(c.First);
            if (c.Second) steps[40] = inPump(c.Second);
            TPumpingEscPoller poller(std::move(steps));
            document->RedrawAll();
            ASSERT_TRUE(poller.Done()) << c.Name << ": the redraw polls before every text";
            ExpectFinalPicture(c.Name);
        }
        window->showNormal();
        frame->resize(900, 700);
    }
}

// A close that arrives inside the pump closes the window once the redraw has ended, and asks
// nothing meanwhile; the frame's close closes the frame then.
class RedrawInPumpCloseTest : public RedrawInPumpTest {
  protected:
    void CloseDuringRedraw(const std::function<void()>& close) {
        QPointer<TMDIChild> closing = document;
        document->SC.Modified = false;
        {
            TPumpingEscPoller poller({{5, close}});
            document->RedrawAll();
            ASSERT_TRUE(poller.Done());
            ASSERT_FALSE(closing.isNull()) << "the window stays while its redraw runs";
            EXPECT_EQ(frame->Documents().size(), 1u) << "the window stays while its redraw runs";
            EXPECT_TRUE(frame->isVisible());
        }
        EXPECT_TRUE(PumpUntil([&] { return closing.isNull(); }));
        EXPECT_TRUE(frame->Documents().empty());
        EXPECT_TRUE(questions.Shown.empty());
    }
};

TEST_F(RedrawInPumpCloseTest, TheWindowClosed) {
    CloseDuringRedraw([&] { window->close(); });
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(RedrawInPumpCloseTest, TheFrameClosed) {
    CloseDuringRedraw([&] { frame->close(); });
    EXPECT_FALSE(frame->isVisible());
}

} // namespace
