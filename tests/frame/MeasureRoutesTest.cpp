// The measuring commands and the interrupting tools through the frame: the dispatch starts
// them, the frame's Esc, Enter and Quit reach their handlers through the routes.
#include "commands/CommandList.h"
#include "commands/edit/MeasureCommands.h"
#include "document/DocumentCommands.h"
#include "document/InterruptTools.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "frame/CommandDispatch.h"
#include "frame/StepRouting.h"
#include "platform/NumberText.h"
#include "support/DocumentWindowFixture.h"
#include "support/FrameFixture.h"
#include "support/ScriptedQuestions.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct MeasureFrame : TFrameFixture {
    TScriptedQuestions questions;

    MeasureFrame() : TFrameFixture(false) {
        RegisterInterruptTools();
        InstallCommandList();
        sc.Layers().CurrentScale = 1;
        sc.DocumentSettings().DimensionSettings.Ints[kDimAreaUnit] = 0; // areas in mm2
    }
    void Click(int button, float x, float y) {
        const TPoint p = sc.WorldToPixel(x, y);
        doc.Click({button, 0, p.X, p.Y});
    }
};

TEST(MeasureRoutes, AToolDuringTheAreaCommandGivesItBackAndQuitFinishes) {
    MeasureFrame t;
    t.sc.AddLine(7, 1, 200, 100, 250, 100, 0, 1, 1);
    CommandActionExecute(t.frame, "GetAreaAction");
    t.Click(mbLeft, 100, 100);
    t.Click(mbLeft, 110, 100);
    const QString prompt = t.host.LastPrompt();
    CommandActionExecute(t.frame, "GetLengthAction");
    EXPECT_EQ(t.doc.CommandMode, cmGetLength);
    t.Click(mbLeft, 225, 100);
    EXPECT_EQ(t.doc.CommandMode, cmGetArea);
    EXPECT_EQ(t.doc.CommandStep, 1);
    EXPECT_EQ(t.doc.PointCount, 2);
    EXPECT_EQ(t.host.LastPrompt(), prompt);
    EXPECT_NEAR(t.tools.FixedLength, 50, 1e-3);

    t.tools.SetLengthButton.Down = false;
    t.Click(mbLeft, 110, 120);
    t.Click(mbLeft, 100, 120);
    ASSERT_EQ(t.doc.PointCount, 4);
    // The clicks land on whole pixels of this small view: the area is that of those points.
    const double area = RingArea(t.doc.Points.data(), 4);
    EXPECT_NEAR(area, 200, 60);
    t.questions.Answers = {mrNo};
    ProcessQuitActionExecute(t.frame);
    ASSERT_EQ(t.questions.Shown.size(), 1u);
    EXPECT_EQ(t.questions.Shown[0].text,
              QStringLiteral("面積は、") +
                  QString::fromStdString(FloatToStrF(area, ffFixed, 15, 0)) +
                  QStringLiteral(" mm2 です。\nクリップボードにコピーしますか？"));
    EXPECT_EQ(t.doc.CommandStep, 0);
}

TEST(MeasureRoutes, TextSumRangeClosedByEnterAndEscSteps) {
    MeasureFrame t;
    CommandActionExecute(t.frame, "GetSumTextAction");
    t.Click(mbLeft, 50, 50);
    t.Click(mbLeft, 150, 150);
    EXPECT_EQ(t.doc.CommandStep, 2);
    ENTActionExecute(t.frame);
    EXPECT_EQ(t.doc.CommandStep, 3);
    EXPECT_EQ(t.host.LastPrompt(), TMode(cmGetSumText, 3).Prompt);
    EXPECT_TRUE(t.host.TransformActions) << "the closed range enables them";
    ESCActionExecute(t.frame);
    EXPECT_EQ(t.doc.CommandStep, 2);
    ESCActionExecute(t.frame);
    EXPECT_EQ(t.doc.CommandStep, 0);
    EXPECT_FALSE(t.doc.EscEnabled);
}

// A ruler started while the line command waits for its second point gives the command back at
// that step with its prompt, and the line it then draws has the measured length.
TEST(MeasureRoutes, RulerDuringTheLineCommandHandsItTheLength) {
    TDocumentWindowFixture t;
    TModeHandlersGuard handlers;
    InstallCommandList();
    RegisterInterruptTools();
    t.sc.Layers().CurrentScale = 1;
    t.sc.AddLine(7, 1, -100, -50, -60, -50, 0, 1, 1); // 40 long
    t.Start(cmAddLine);
    t.Left(0, 0);
    ASSERT_EQ(t.doc->CommandStep, 1);
    const QString prompt = t.frame.Prompt();
    t.StartTool(cmGetLength);
    EXPECT_EQ(t.frame.Prompt(), TMode(cmGetLength, 0).Prompt);
    t.Left(-80, -50);
    EXPECT_EQ(t.doc->CommandMode, cmAddLine);
    EXPECT_EQ(t.doc->CommandStep, 1);
    EXPECT_EQ(t.frame.Prompt(), prompt);
    EXPECT_TRUE(t.tools.SetLengthButton.Down);
    t.Left(90, 0);
    ASSERT_EQ(t.sc.Lines.Count(), 2);
    const TALine& drawn = *t.sc.Lines[1];
    EXPECT_NEAR(std::hypot(drawn.X2 - drawn.X1, drawn.Y2 - drawn.Y1), 40, 1e-3);
}

} // namespace
