// The command logic on the real frame and document window (offscreen): every window runs a
// command engine whose prompts reach the frame's prompt line, the engine's back-step flag drives
// the Esc action, the tool toggles show on their actions, and commands not built keep their
// actions disabled.
#include "frame/CommandBinding.h"

#include "commands/CommandList.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "document/Mode.h"
#include "frame/Main.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/ModeHandlersGuard.h"
#include "support/QtPrinters.h"
#include "support/ScriptedQuestions.h"
#include "support/UnbuiltCommand.h"

#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The frame as the program builds it: the command list installed first (when WithList), then one
// command made unbuilt, so that the frame sees it unbuilt from the start.
template <bool WithList> class TBindingTest : public ::testing::Test {
  protected:
    TModeHandlersGuard handlers;
    bool listInstalled = WithList && (InstallCommandList(), true);
    TUnbuiltCommand unbuilt;
    void SetUp() override {
        TIniFile(SettingsFilePath()).EraseSection("Child");
        frame.FirstIdle();
        ASSERT_EQ(frame.Documents().size(), 1u);
        engine = CommandEngineOf(frame.ActiveDocument());
        ASSERT_TRUE(engine);
    }
    TScriptedQuestions questions;
    TKsMainForm frame;
    TCommandEngine* engine = nullptr;
};
using CommandBindingTest = TBindingTest<true>;
// No command list: none of its commands is built.
using CommandBindingWithoutListTest = TBindingTest<false>;

TEST_F(CommandBindingTest, NewWindowRunsTheLineCommandWithItsPrompt) {
    EXPECT_EQ(engine->CommandMode, cmAddLine);
    EXPECT_EQ(frame.Prompt(), TMode(cmAddLine, 0).Prompt);
    EXPECT_EQ(TMode(cmAddLine, 0).PromptNumber, 27) << "the line's own prompt, not the resting one";
    EXPECT_EQ(frame.LastCommandMode(), cmAddLine);
}

TEST_F(CommandBindingTest, EscActionFollowsTheBackStepFlag) {
    QAction* esc = frame.ActionNamed("ESCAction");
    ASSERT_TRUE(esc);
    engine->SetEscEnabled(true);
    EXPECT_TRUE(esc->isEnabled());
    engine->StartCommand(cmAddPoint);
    EXPECT_FALSE(esc->isEnabled());
    // Other actions the commands switch, such as Quit (here shown by the polyline, at its step
    // where it finishes), go through the host by name.
    frame.ActionNamed("AddPolyLineAction")->trigger();
    engine->CommandStep = 1;
    engine->Host.EnableFrameAction(Control::ProcessQuitAction, false);
    EXPECT_FALSE(frame.ActionNamed("ProcessQuitAction")->isEnabled());
    engine->Host.EnableFrameAction(Control::ProcessQuitAction, true);
    EXPECT_TRUE(frame.ActionNamed("ProcessQuitAction")->isEnabled());
}

TEST_F(CommandBindingTest, ResumeShowsTheCaptionAndPromptOnTheFrame) {
    frame.Commands->Tools.NowCommandCaption = QStringLiteral("線分／");
    engine->CommandStep = 1;
    engine->SuspendCommand();
    engine->StartCommand(cmShowZoom);
    EXPECT_EQ(frame.Prompt(), TMode(cmShowZoom, 0).Prompt);
    engine->ResumeCommand();
    EXPECT_EQ(frame.Prompt(), TMode(cmAddLine, 1).Prompt);
    EXPECT_EQ(frame.NowCommandText->text(), QStringLiteral("線分／"));
}

TEST_F(CommandBindingTest, ToolTogglesShowOnTheirActions) {
    QAction* x = frame.ActionNamed("ToolSetXButtonAction");
    ASSERT_TRUE(x);
    ASSERT_TRUE(x->isEnabled());
    x->trigger();
    EXPECT_TRUE(frame.Commands->Tools.XButton.Checked);
    EXPECT_TRUE(x->isChecked());
    x->trigger();
    EXPECT_FALSE(frame.Commands->Tools.XButton.Checked);
    EXPECT_FALSE(x->isChecked());

    QAction* midpoint = frame.ActionNamed("GetPointAction3");
    midpoint->trigger();
    EXPECT_EQ(frame.Commands->Tools.SnapKind, skMidPoint);
    EXPECT_TRUE(midpoint->isChecked());
    EXPECT_FALSE(frame.ActionNamed("GetPointAction1")->isChecked());
}

TEST_F(CommandBindingWithoutListTest, CommandsNotBuiltStayDisabled) {
    for (const char* name :
         {TUnbuiltCommand::Action, "ProcessCopyAction", "GetLengthAction", "ShowZoomAction"}) {
        QAction* action = frame.ActionNamed(name);
        ASSERT_TRUE(action) << name;
        EXPECT_FALSE(action->isEnabled()) << name;
    }
}

// With the list, the one command taken out of it stays off beside the built ones.
TEST_F(CommandBindingTest, TheUnbuiltCommandStaysDisabledBesideTheBuiltOnes) {
    EXPECT_FALSE(frame.ActionNamed(TUnbuiltCommand::Action)->isEnabled());
    EXPECT_TRUE(frame.ActionNamed("ProcessCopyAction")->isEnabled());
    EXPECT_TRUE(frame.ActionNamed("AddArrowAction")->isEnabled());
}

} // namespace

namespace {

int pointClicks = 0;
TClick lastClick;

// A command whose click handler is registered before the frame is made gets its action bound:
// the action starts its mode in the active window, the label shows its caption, and a press and
// release at one pixel of the canvas reaches the handler with the press point.
TEST(CommandBinding, BuiltCommandRunsFromItsActionAndTakesClicks) {
    TScriptedQuestions questions;
    TIniFile(SettingsFilePath()).EraseSection("Child");
    TModeHandlersGuard handlers;
    ModeHandlers().SetClick(cmAddPoint, [](TCommandEngine&, const TClick& click) {
        ++pointClicks;
        lastClick = click;
    });
    {
        TKsMainForm frame;
        frame.FirstIdle();
        QAction* action = frame.ActionNamed("AddPointAction");
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        TMDIChild* window = frame.ActiveDocument();
        TCommandEngine* engine = CommandEngineOf(window);
        ASSERT_TRUE(engine);
        EXPECT_EQ(engine->CommandMode, cmAddPoint);
        EXPECT_EQ(frame.LastCommandMode(), cmAddPoint);
        EXPECT_EQ(frame.NowCommandText->text(), action->text());
        EXPECT_EQ(frame.Prompt(), TMode(cmAddPoint, 0).Prompt);

        pointClicks = 0;
        window->Commands->MouseDown({1, 0, 30, 40});
        window->Commands->MouseUp({1, 0, 30, 40});
        window->Commands->MouseDown({0, 0, 30, 40});
        window->Commands->MouseMove({0, ssLeft, 190, 40});
        window->Commands->MouseUp({0, 0, 190, 40}); // a pan, not a click
        EXPECT_EQ(pointClicks, 1);
        EXPECT_EQ(lastClick.Button, 1);
        EXPECT_EQ(lastClick.X, 30);
        EXPECT_EQ(lastClick.Y, 40);
    }
}

} // namespace
