// The document window on a fake frame: the resize rule, painting with the overlay, settings,
// activation and input, autosave, the close question, comments and the JW_CAD save dialogue.
#include "document/ChildWin.h"
#include "document/DocumentFrame.h"
#include "document/Rulers.h"
#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "files/Dxfin.h"
#include "platform/Cp932.h"
#include "platform/EscPoller.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/EventPump.h"
#include "support/ScriptedEscPoller.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

// A frame that records what the window shows and asks of it.
class TFakeFrame : public TDocumentFrame {
  public:
    // The constructor puts this frame in the global place and keeps the one it replaces; the
    // destructor puts that one back, so no test leaves a dangling frame to the next.
    TFakeFrame() : previous_(SetDocumentFrame(this)) {
        for (const char* name :
             {"UndoAction", "ToolTemplateAction", "FastScreenAction", "GetPointAction4"}) {
            auto action = std::make_unique<QAction>(name);
            action->setCheckable(true);
            actions_[name] = std::move(action);
        }
    }
    ~TFakeFrame() override { SetDocumentFrame(previous_); }

    void SetPrompt(const QString& text) override { prompt = text; }
    QString Prompt() const override { return prompt; }
    void SetStatusText(int panel, const QString& text) override { status[size_t(panel)] = text; }
    QString StatusText(int panel) const override { return status[size_t(panel)]; }
    QAction* FindAction(TControlName name) const override { return ActionNamed(name); }
    // A name outside the four made in the constructor gives null, so the window has to cope with
    // actions that the frame does not have.
    QAction* ActionNamed(std::string_view name) const {
        const auto it = actions_.find(std::string(name));
        return it == actions_.end() ? nullptr : it->second.get();
    }
    void SetLineSample(TColor back, TColor line, int lineType) override {
        sampleBack = back;
        sampleLine = line;
        sampleType = lineType;
    }
    int LastCommandMode() const override { return nowMode; }
    bool FrameResizing() const override { return false; }
    // The path is recorded even when saveWrites makes the save fail, so a test can check where the
    // window tried to write. The userSave check holds because the tests reach this call through
    // the autosave.
    bool SaveActiveDrawing(const std::string& path, bool userSave) override {
        saves.push_back(path);
        EXPECT_FALSE(userSave);
        return saveWrites;
    }
    void SaveOnClose(TMDIChild& document) override {
        calls.push_back("Save");
        // The call returns nothing, so clearing Modified is how it reports success; with
        // saveWrites false the flag stays set, as after a cancelled save.
        if (saveWrites) document.SC.Modified = false;
    }
    void SetCurrentHistoryFile(const std::string& path) override { history.push_back(path); }
    void DocumentClosing(TMDIChild&) override { calls.push_back("Closing"); }

    QString prompt;
    std::array<QString, 5> status;
    TColor sampleBack = 1, sampleLine = 1;
    int sampleType = -1;
    int nowMode = 16;
    bool saveWrites = true;
    std::vector<std::string> saves, history, calls;

  private:
    std::map<std::string, std::unique_ptr<QAction>> actions_;
    TDocumentFrame* previous_;
};

// A command engine that records what reaches it.
class TFakeCommands : public TDocumentCommands {
  public:
    int Mode() const override { return mode; }
    int Step() const override { return step; }
    // Starting a command also puts step back to 0, so a test that needs a later step must set it
    // after activating the window.
    void StartCommand(int m) override {
        mode = m;
        step = 0;
        started.push_back(m);
    }
    void DrawRubberBand() override { ++bands; }
    void MouseDown(const TCanvasMouse& m) override { downs.push_back(m); }
    void MouseMove(const TCanvasMouse&) override {}
    void MouseUp(const TCanvasMouse& m) override { ups.push_back(m); }
    bool Wheel(const TCanvasWheel&) override { return false; }
    bool KeyDown(const TCanvasKey&) override { return false; }

    int mode = 0, step = 0, bands = 0;
    std::vector<int> started;
    std::vector<TCanvasMouse> downs, ups;
};

// The frame and the questions are declared before the window, so they are built first and
// destroyed last; the window finds them in place for its whole life.
class ChildWinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Settings written by one test would change the next one's defaults, so the file is
        // removed before the window is made.
        QFile::remove(QString::fromStdString(SettingsFilePath()));
        child = std::make_unique<TMDIChild>();
        auto commands = std::make_unique<TFakeCommands>();
        // The raw pointer must be taken before the move, which leaves commands null. The window
        // owns the engine, so the pointer is good only as long as the window and its Commands are.
        engine = commands.get();
        child->Commands = std::move(commands);
    }
    TFakeFrame frame;
    TScriptedQuestions questions;
    std::unique_ptr<TMDIChild> child;
    TFakeCommands* engine = nullptr;
};

TEST_F(ChildWinTest, ResizeWithoutALastViewShowsThePaperWithAMargin) {
    child->CanvasResized(600, 400);
    EXPECT_TRUE(child->RedrawPending);
    EXPECT_DOUBLE_EQ(child->SC.View().Wy1, 300);
    EXPECT_DOUBLE_EQ(child->SC.View().Wy2, -3);
    EXPECT_DOUBLE_EQ(child->SC.View().Wx1, -3);
    // The view is 303 units high (300 down to -3) on 400 pixels, about 1.32 pixels per unit. The
    // sign is negative because screen y grows downwards while drawing y grows upwards.
    EXPECT_NEAR(child->SC.View().Fact, -400.0 / 303.0, 1e-9);

    child->SCPaint(); // the paint after a resize rebuilds and records the view
    EXPECT_FALSE(child->RedrawPending);
    EXPECT_FLOAT_EQ(child->SC.DocumentSettings().LastView.Y1, 300);
    EXPECT_FLOAT_EQ(child->SC.DocumentSettings().LastView.Y2, -3);
    // Only the ending is compared, since the time in front of it differs from run to run.
    EXPECT_TRUE(frame.status[3].endsWith(" ms..."));
}

TEST_F(ChildWinTest, ResizeKeepsTheLastView) {
    // The order is X1, Y1, X2, Y2. The view is 150 by 100 units and the canvas 300 by 200 pixels,
    // the same 3:2 shape, so the view fits without being widened.
    child->SC.DocumentSettings().LastView = {10, 200, 160, 100};
    child->CanvasResized(300, 200);
    EXPECT_DOUBLE_EQ(child->SC.View().Wx1, 10);
    EXPECT_DOUBLE_EQ(child->SC.View().Wy1, 200);
    EXPECT_DOUBLE_EQ(child->SC.View().Wy2, 100);
}

TEST_F(ChildWinTest, PaintShowsThePaperFrameAndTheOverlay) {
    child->resize(500, 400);
    child->CanvasResized(400, 300);
    // A selected line shows highlighted while a selecting command waits at step 2.
    child->SC.AddLine(1, 1, 50, 50, 300, 200, 0, 1, 1);
    ASSERT_EQ(child->SC.Lines.Count(), 1);
    // Bit 0x02 of Flags marks a record as selected; setting it directly spares the test a real
    // selection command.
    child->SC.Lines[0]->Flags |= 0x02;
    engine->mode = 5;
    engine->step = 2;
    child->SCPaint();
    const TBitmap& surface = child->SC.ControlSurface;
    int highlighted = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            highlighted += surface.Pixel(x, y) == child->SC.Palette[15];
    // The line spans 250 units at nearly one pixel per unit, so it has well over 100 pixels; the
    // limit rules out a few stray ones.
    EXPECT_GT(highlighted, 100);

    engine->step = 1; // not yet: the line shows in its own colour
    child->RedrawAll();
    int ownColour = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            ownColour += surface.Pixel(x, y) == child->SC.Palette[1];
    EXPECT_GT(ownColour, 100);
}

// Esc during the redraw of a new view: the canvas shows what was drawn of the new view and the
// rulers are those of the new view, so that what is seen and where clicks land agree.
TEST_F(ChildWinTest, AnInterruptedRedrawShowsTheNewViewWithItsRulers) {
    child->resize(500, 400);
    child->CanvasResized(400, 300);
    // Forty upright lines stand 5 units apart, from x = 10 to x = 205, to give the redraw enough
    // work to be stopped part way.
    for (int i = 0; i < 40; ++i)
        child->SC.AddLine(1, 1, 10 + 5 * i, 20, 10 + 5 * i, 250, 0, 1, 1);
    child->RedrawAll();
    // The copies must hold pixels of their own, or the redraw below could change them and the
    // later comparisons would prove nothing.
    const QImage before = child->SC.ControlSurface.Image().copy();
    const QImage rulerBefore = child->TopRuler().Image().copy();

    // The new view is 100 by 75 units, the same 4:3 shape as the 400 by 300 canvas, so it is shown
    // at 4 pixels per unit.
    child->SC.View().SetViewWindow(60, 200, 160, 125); // a zoom step, as the wheel makes it
    TScriptedEscPoller esc(20);                        // some lines drawn, then Esc
    child->RedrawAll();
    EXPECT_EQ(frame.status[0], "描画中断");
    EXPECT_EQ(child->SC.ControlSurface.Image(), child->SC.BackBuffer.Image())
        << "the canvas shows what was drawn of the new view";
    EXPECT_NE(child->SC.ControlSurface.Image(), before);
    // The expected ruler is painted afresh from the current view at the same size. Equality shows
    // that the ruler follows the new view, and the check against the old picture shows that it
    // really changed.
    TBitmap ruler;
    ruler.SetSize(child->TopRuler().Width(), child->TopRuler().Height());
    PaintTopRuler(child->SC, ruler, child->RulerUnitCm);
    EXPECT_EQ(child->TopRuler().Image(), ruler.Image()) << "the rulers of the new view";
    EXPECT_NE(child->TopRuler().Image(), rulerBefore);
    // The new view is recorded as the last view even though its redraw was cut short.
    EXPECT_FLOAT_EQ(child->SC.DocumentSettings().LastView.X1, 60);
}

// A release on the canvas while a loop that polls Esc runs (a redraw's pump brings it) reaches
// the command once the loop has ended, not within it.
TEST_F(ChildWinTest, AReleaseDuringARedrawReachesTheCommandAfterIt) {
    // An inactive window takes no mouse input, so without this the release would be dropped rather
    // than held back.
    child->FormActivate();
    {
        // The scope marks a polling loop as running until the closing brace; the braces therefore
        // decide when the release may be delivered.
        const TEscLoopScope redraw;
        QTest::mouseRelease(child->Surface(), Qt::LeftButton, {}, QPoint(3, 4));
        // Running the event queue inside the scope gives a delivered release its chance to reach
        // the command, so an empty list means that it was held back.
        QApplication::processEvents();
        EXPECT_TRUE(engine->ups.empty());
    }
    EXPECT_TRUE(PumpUntil([&] { return !engine->ups.empty(); }));
    ASSERT_EQ(engine->ups.size(), 1u);
    EXPECT_EQ(engine->ups[0].X, 3);
}

TEST_F(ChildWinTest, SheetSizeCaption) {
    struct Case {
        int paper;
        QString caption;
    };
    // Sizes 0 and 3 are written as "A-" and the number, while 8 gives "2A"; 5 and 9 share the
    // caption "3A".
    const Case cases[] = {{3, "A-3"}, {0, "A-0"}, {8, "2A"}, {9, "3A"}, {5, "3A"}};
    for (const Case& c : cases) {
        child->SC.DocumentSettings().PaperSize = c.paper;
        // The caption is brought up to date by the overlay's paint, so setting the paper size
        // alone would leave the former text.
        child->PaintOverlay();
        EXPECT_EQ(child->SheetSizeText(), c.caption) << c.paper;
    }
}

TEST_F(ChildWinTest, RulerUnitToggles) {
    child->PanelTLClick();
    EXPECT_TRUE(child->RulerUnitCm);
    child->PanelTLClick();
    EXPECT_FALSE(child->RulerUnitCm);
}

TEST_F(ChildWinTest, SettingsDefaultsAndTheirWayBack) {
    const TChildSettings defaults = child->CreateParams();
    EXPECT_EQ(defaults.Width, 640);
    EXPECT_EQ(defaults.Height, 480);
    EXPECT_EQ(defaults.WindowState, 2);
    child->FormShow();
    // The interval is in milliseconds and the setting in minutes: the default 600000 is 10
    // minutes, and a setting of 1 below gives 60000.
    EXPECT_EQ(child->Timer1.interval(), 600000);
    EXPECT_EQ(child->SC.Color, child->SC.Palette[0]);

    TIniFile ini(SettingsFilePath());
    ini.WriteInteger("File", "Timer", 1);
    ini.WriteInteger("Pallete", "PenColor0", 0x123456);
    // Showing the window again reads the settings again, so values written after the first show
    // take effect, and the frame's line sample gets the new background too.
    child->FormShow();
    EXPECT_EQ(child->Timer1.interval(), 60000);
    EXPECT_EQ(child->SC.Palette[0], 0x123456u);
    EXPECT_EQ(frame.sampleBack, 0x123456u);

    ini.WriteInteger("File", "Timer", 0); // no autosave, as a timer of interval 0
    // A QTimer with interval 0 that is started fires on every pass of the event loop, so
    // activation must leave it stopped rather than start it.
    child->FormShow();
    child->FormActivate();
    EXPECT_FALSE(child->Timer1.isActive());
    child->FormClose();
    // The fallback -1 tells a stored 0 from a key that is not there; closing the window must keep
    // the 0.
    EXPECT_EQ(ini.ReadInteger("File", "Timer", -1), 0);
    EXPECT_TRUE(ini.ValueExists("Child", "WindowState"));
}

// A new window writes texts of kind 3, whose size is not 0: the MTEXT of a DXF file is read and
// a text the commands write (a measured value) shows.
TEST_F(ChildWinTest, ANewWindowWritesTextsOfKind3) {
    EXPECT_EQ(child->SC.TextStyle().TextNo, 3);
    int pen = 0;
    float width = 0, height = 0, spacing = 0;
    // The expected size is fetched from the text kind table, so the test keeps to the table if its
    // figures change.
    child->SC.GetTextKind(3, pen, width, height, spacing);
    EXPECT_FLOAT_EQ(child->SC.TextStyle().FontHeight, height);
    EXPECT_GT(height, 0);
    EXPECT_NE(child->SC.TextStyle().FontColor, 0);

    TDXFin reader(child->SC);
    reader.ShowMessages = false;
    // The text gives its place (groups 10 and 20) and its words (group 1) but no height (group
    // 40), so the size has to come from elsewhere, which is why the drawing's own text size must
    // not be 0.
    ASSERT_EQ(reader.ReadDxfBytes("0\nSECTION\n2\nENTITIES\n0\nMTEXT\n8\n0\n10\n5\n20\n5\n"
                                  "1\nAb\n0\nENDSEC\n0\nEOF\n",
                                  "note.dxf"),
              0);
    EXPECT_EQ(child->SC.GetTextCount(), 1) << reader.Message().toStdString();
}

TEST_F(ChildWinTest, MoveDistancesLiveInTheSettings) {
    EXPECT_FLOAT_EQ(child->GetMoveDistanceX(), 75.0f);
    child->SetMoveDistanceX(12.5f);
    child->SetMoveDistanceY(-3.0f);
    // A second window sees the distances set through the first, so they are held in the shared
    // settings and not in the window.
    auto other = std::make_unique<TMDIChild>();
    EXPECT_FLOAT_EQ(other->GetMoveDistanceX(), 12.5f);
    EXPECT_FLOAT_EQ(other->GetMoveDistanceY(), -3.0f);
}

TEST_F(ChildWinTest, ActivationHandsTheWindowTheFramesTools) {
    frame.nowMode = 6;
    // The undo action is set up as if another drawing had left an entry in it; activation must
    // disable it and put back the plain caption.
    frame.ActionNamed("UndoAction")->setEnabled(true);
    frame.ActionNamed("UndoAction")->setText("元に戻る(&U)－文字置換");
    child->FormShow();

    // The window has been shown but not activated, and that alone must not let a click through to
    // the command.
    QTest::mouseClick(child->Surface(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(engine->downs.empty()) << "inactive windows take no input";

    child->FormActivate();
    // The mode comes from the frame's LastCommandMode(), so the tool in use goes on in the newly
    // active window.
    EXPECT_EQ(engine->started.back(), 6);
    EXPECT_FALSE(frame.ActionNamed("UndoAction")->isEnabled());
    EXPECT_EQ(frame.ActionNamed("UndoAction")->text(), "元に戻る(&U)");
    EXPECT_TRUE(child->Timer1.isActive());
    EXPECT_EQ(frame.ActionNamed("ToolTemplateAction")->text(), "文字-3") << "a new drawing's kind";
    EXPECT_TRUE(
        frame.ActionNamed("ToolTemplateAction")->toolTip().startsWith("文字設定 文字(TextNo3-PEN"));
    EXPECT_TRUE(frame.ActionNamed("FastScreenAction")->isChecked());

    // mouseClick sends a press and a release, hence one entry in downs and one in ups. Shift is a
    // set of bits that holds the modifier key and the button together.
    QTest::mouseClick(child->Surface(), Qt::RightButton, Qt::ShiftModifier, QPoint(7, 9));
    ASSERT_EQ(engine->downs.size(), 1u);
    EXPECT_EQ(engine->downs[0].Button, mbRight);
    EXPECT_EQ(engine->downs[0].X, 7);
    EXPECT_EQ(engine->downs[0].Y, 9);
    EXPECT_TRUE(engine->downs[0].Shift & ssShift);
    EXPECT_TRUE(engine->downs[0].Shift & ssRight);
    ASSERT_EQ(engine->ups.size(), 1u);

    child->FormDeactivate();
    EXPECT_FALSE(child->Timer1.isActive());
    QTest::mouseClick(child->Surface(), Qt::LeftButton, {}, QPoint(5, 5));
    // The count is still 1 from the right click above, so the click after deactivation did not
    // arrive.
    EXPECT_EQ(engine->downs.size(), 1u);
}

TEST_F(ChildWinTest, AutosaveGoesToTheProgramFolderAndSaysSoOnlyWhenWritten) {
    child->SetDocumentPath("/home/u/plans/House.KST");
    // The folder and the extension are dropped: House.KST becomes AutoHouse.bak in the program
    // folder. A name without an extension, such as NONAME1 below, is used whole.
    EXPECT_EQ(child->AutoSavePath(), ProgramFolder() + "AutoHouse.bak");
    child->Timer1Timer();
    EXPECT_EQ(frame.saves, std::vector<std::string>{ProgramFolder() + "AutoHouse.bak"});
    EXPECT_EQ(frame.status[0], "自動保存しました");
    // The band is drawn by XOR, so a second drawing removes the first; an odd number of calls
    // would leave the screen with the band missing or doubled.
    EXPECT_EQ(engine->bands, 2) << "the band is erased and drawn again";

    // The message of the first save is cleared, or it would still stand there and hide that the
    // failed save says nothing.
    frame.status[0].clear();
    frame.saveWrites = false;
    child->SetDocumentPath("NONAME1");
    EXPECT_EQ(child->AutoSavePath(), ProgramFolder() + "AutoNONAME1.bak");
    child->Timer1Timer();
    EXPECT_EQ(frame.status[0], "");
}

TEST_F(ChildWinTest, CloseQuestion) {
    struct Case {
        const char* name;
        std::string path;
        bool modified, printing;
        std::vector<int> answers;
        bool saveWrites;
        bool closes;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"unmodified", "a.KST", false, false, {}, true, true, {}},
        {"printing", "a.KST", true, true, {}, true, false, {}},
        {"cancel", "a.KST", true, false, {mrCancel}, true, false, {}},
        {"no", "a.KST", true, false, {mrNo}, true, true, {}},
        {"yes, saved", "a.kst", true, false, {mrYes}, true, true, {"Save"}},
        {"yes, save failed or cancelled", "b.dxf", true, false, {mrYes}, false, false, {"Save"}},
    };
    for (const Case& c : cases) {
        child->SetDocumentPath(c.path);
        child->SC.Modified = c.modified;
        child->Printing = c.printing;
        // The script holds as many answers as questions are expected. Comparing that number with
        // Shown below proves that an unmodified or printing document closes or stays without being
        // asked about.
        questions.Answers.assign(c.answers.begin(), c.answers.end());
        questions.Shown.clear();
        // One window and one frame serve all the cases, so the records of the case before must be
        // emptied first.
        frame.calls.clear();
        frame.history.clear();
        frame.saveWrites = c.saveWrites;
        EXPECT_EQ(child->FormCloseQuery(), c.closes) << c.name;
        EXPECT_EQ(frame.calls, c.calls) << c.name;
        EXPECT_EQ(questions.Shown.size(), c.answers.size()) << c.name;
        // A window that stays open must keep its unsaved mark, or the next attempt to close it
        // would lose the changes without a question.
        if (!c.closes) {
            EXPECT_EQ(child->SC.Modified, c.modified) << c.name;
        }
        // After a successful save on closing, the frame is told exactly once, with an empty path,
        // that there is no current history file.
        if (c.closes && !c.calls.empty()) {
            EXPECT_EQ(frame.history, std::vector<std::string>{""}) << c.name;
        }
    }
}

TEST_F(ChildWinTest, DocumentComments) {
    const std::string forty(40, 'c');
    // The second argument picks the comment: 1 or 2. Filling comment 2 first shows that writing an
    // overlong comment 1 does not run into it.
    child->SetDocumentComment("keep", 2);
    child->SC.Modified = false;
    child->SetDocumentComment(forty, 1);
    // A comment that fills all 32 bytes need not end in a zero, so the length is given instead of
    // being searched for.
    EXPECT_EQ(std::string(child->SC.JwHeaderState().Comment1.data(), 32), forty.substr(0, 32));
    EXPECT_EQ(std::string(child->SC.JwHeaderState().Comment2.data()), "keep");
    EXPECT_TRUE(child->SC.Modified);

    child->SC.Modified = false;
    child->SetDocumentComment("", 1); // an empty text changes nothing
    EXPECT_EQ(std::string(child->SC.JwHeaderState().Comment1.data(), 32), forty.substr(0, 32));
    EXPECT_FALSE(child->SC.Modified);

    // A short text after a full one must be closed with a zero, or the rest of the 32 letters
    // would show behind it.
    child->SetDocumentComment("short", 1);
    EXPECT_EQ(std::string(child->SC.JwHeaderState().Comment1.data()), "short");

    // A double-byte character across the 32nd byte is left out whole.
    const std::string kanji = Cp932Literal("漢");
    // The text is 31 + 2 = 33 bytes long. Cutting at 32 would keep half of the last character, so
    // 31 bytes remain.
    const std::string text = std::string(31, 'a') + kanji;
    child->SetDocumentComment(text, 2);
    EXPECT_EQ(std::string(child->SC.JwHeaderState().Comment2.data()), std::string(31, 'a'));

    // The panel shows the active drawing's comments: a paint in the background leaves it.
    frame.status[1] = "another drawing's";
    child->PaintRulers();
    EXPECT_EQ(frame.status[1], "another drawing's");
    child->FormActivate();
    // Panel 1 shows comment 1 and comment 2 joined without a space. Once the window is active, a
    // changed comment shows there at once, with no repaint asked for.
    EXPECT_EQ(frame.status[1], "short" + QString(31, 'a'));
    child->SetDocumentComment("new", 1);
    EXPECT_EQ(frame.status[1], "new" + QString(31, 'a'));
}

// On a screen of two device pixels per pixel each pixel of the control surface becomes a 2 x 2
// block of its own colour, never a blend: the pixel rules and XOR drawing stay exact.
TEST_F(ChildWinTest, DenseScreensScaleTheSurfaceByNearestNeighbour) {
    child->resize(200, 160);
    child->show();
    QApplication::processEvents();
    child->SC.ControlSurface.Fill(0xFFFFFF);
    child->SC.ControlSurface.SetPixel(10, 10, 0x0000FF);

    QImage dense(200, 160, QImage::Format_RGB32);
    dense.setDevicePixelRatio(2);
    // The picture starts black, so the white found around the block must come from the surface.
    dense.fill(Qt::black);
    child->Surface()->render(&dense);
    // Pixel (10, 10) at ratio 2 covers columns and rows 20 and 21. The pixels at 22 and 19 just
    // outside must stay pure white; smooth scaling would tint them.
    for (int y = 20; y < 22; ++y)
        for (int x = 20; x < 22; ++x)
            EXPECT_EQ(PixelToColor(dense.pixel(x, y)), 0x0000FFu);
    EXPECT_EQ(PixelToColor(dense.pixel(22, 20)), 0xFFFFFFu);
    EXPECT_EQ(PixelToColor(dense.pixel(19, 21)), 0xFFFFFFu);
}

TEST_F(ChildWinTest, PictureOfAWindowWithAHighlightedLineAndCentimetreRulers) {
    child->resize(520, 400);
    child->show();
    QApplication::processEvents();
    child->SC.AddLine(1, 1, 40, 40, 380, 250, 0, 1, 1);
    child->SC.AddLine(4, 1, 40, 250, 380, 40, 0, 1, 1);
    ASSERT_EQ(child->SC.Lines.Count(), 2);
    child->SC.Lines[0]->Flags |= 0x02;
    // Mode 6 at step 2 also shows selected lines highlighted, as mode 5 does in the paint test
    // above.
    engine->mode = 6;
    engine->step = 2;
    child->PanelTLClick();
    child->RedrawAll();
    QApplication::processEvents();

    const QImage picture = child->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(KS_ARTIFACTS_DIR);
    ASSERT_TRUE(picture.save(QString(KS_ARTIFACTS_DIR) + "/document-window-cm.png"));

    // The middle of the selected line shows in the highlight colour, on the screen too.
    float x = 210, y = 145;
    // The call changes x and y in place, from drawing units to pixels of the canvas. The point
    // (210, 145) is the middle of both lines, so they cross here.
    child->SC.View().WorldToScreen(x, y);
    // The picture shows the whole window with its rulers, so the canvas's offset is added; the
    // ratio then turns window coordinates into the picture's device pixels.
    const QPoint origin = child->Surface()->mapTo(child.get(), QPoint(0, 0));
    const qreal ratio = picture.devicePixelRatio();
    int highlighted = 0;
    // A block of 3 x 3 is searched because rounding can shift the line by a pixel and the second
    // line may cover the crossing itself.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            highlighted += PixelToColor(picture.pixel(int((origin.x() + x + dx) * ratio),
                                                      int((origin.y() + y + dy) * ratio))) ==
                           child->SC.Palette[15];
    EXPECT_GT(highlighted, 0);
}

} // namespace
