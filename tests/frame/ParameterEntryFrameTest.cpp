// The entries by typing on the real frame (offscreen): the length action of the running line
// command opens the input bar beside the command label and shows the typed value on itself, and
// every new window carries the layer bar.
#include "frame/CommandBinding.h"

#include "dialogs/LayerBar.h"
#include "document/ChildWin.h"
#include "document/InputDlg.h"
#include "frame/Main.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

TEST(ParameterEntryFrame, LengthActionOpensTheBarAndShowsTheValue) {
    TIniFile(SettingsFilePath()).EraseSection("Child");
    TScriptedQuestions questions;
    TKsMainForm frame;
    frame.FirstIdle();
    ASSERT_TRUE(frame.ActiveDocument());
    EXPECT_TRUE(frame.ActiveDocument()->findChild<TLayerBar*>("LayerBar"));

    TInputBarRequest seen;
    TInputBarRunner previous = SetInputBarRunner([&](const TInputBarRequest& ask) {
        seen = ask;
        return TInputBarAnswer{1, "25,40", false};
    });
    QAction* length = frame.ActionNamed("ToolSetLengthAction");
    ASSERT_TRUE(length);
    ASSERT_TRUE(length->isEnabled());
    length->trigger();
    SetInputBarRunner(previous);

    EXPECT_EQ(seen.Prompt, "基準長さ[mm」又はXY方向の長さ(dx,dy)[mm]を指定して[Ent]/[Esc]");
    EXPECT_EQ(frame.Commands->Tools.FixedLength, 25);
    EXPECT_EQ(frame.Commands->Tools.FixedHeight, 40);
    EXPECT_TRUE(length->isChecked());
    EXPECT_EQ(length->text(), "長さ（25.000,40.000）");
    EXPECT_TRUE(InputBarOrigin());
}

} // namespace
