// Editing steps as a user meets them, headless: the frame starts with the commands registered as
// the program registers them, commands are picked from their actions, the mouse presses and
// releases on the document window's canvas, and Esc and Enter are keys pressed in it. Copy and
// move after their placements are taken back, the interrupting tools left by Esc, a cancelled
// choice of documents to print, and a figure that a figure file cannot hold.
#include "commands/CommandList.h"
#include "dialogs/ListSortDlg.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "document/InterruptTools.h"
#include "document/Mode.h"
#include "document/ToolState.h"
#include "engine/ViewState.h"
#include "frame/Main.h"
#include "frame/UserFrame.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

class EditingByUserTest : public TUserFrameTest {
  protected:
    void SetUp() override {
        TUserFrameTest::SetUp();
        if (HasFatalFailure()) return;
        QApplication::setActiveWindow(frame.get());
        surface->setFocus();
    }
    void Key(Qt::Key key) { QTest::keyClick(surface, key); }
    QString Label() const { return frame->NowCommandText->text(); }
    bool EscOffered() const { return frame->ActionNamed("ESCAction")->isEnabled(); }
    // The line ends lying at the pixel, within a pixel: 2 at a corner of a rectangle.
    int LineEndsAt(QPoint p) const {
        const TScaleCanvas& sc = window->SC;
        const auto at = [&](float x, float y) {
            const TPoint q = sc.WorldToPixel(x, y);
            return std::abs(q.X - p.x()) <= 1 && std::abs(q.Y - p.y()) <= 1 ? 1 : 0;
        };
        int found = 0;
        for (int i = 0; i < sc.Lines.Count(); ++i)
            if (const TALine* l = sc.Lines[i]) found += at(l->X1, l->Y1) + at(l->X2, l->Y2);
        return found;
    }
};

// A rectangle is copied (or moved) once; Esc takes the placement back and offers the same shapes
// again at the destination step; a second Esc returns to the base point. The shapes are still the
// selection there: the next base point takes them into the work buffer again and the next
// destination places them. A continuous copy taken back placement by placement ends the same way.
TEST_F(EditingByUserTest, CopyAndMoveKeepTheirSelectionThroughTheirBackSteps) {
    struct Case {
        const char* name;
        const char* action;
        bool continuous;
        int linesAfterPlacing; // after the second placement
    } cases[] = {
        {"copy", "ProcessCopyAction", false, 8},
        {"continuous copy", "ProcessCopyAction", true, 8},
        {"move", "ProcessMoveAction", false, 4},
    };
    const QPoint corner{100, 100}, firstPlace{300, 100}, secondPlace{100, 250};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScaleCanvas& sc = window->SC;
        sc.ClearShapes();
        window->RedrawAll();
        Pick("AddRectangleAction");
        Click(Qt::LeftButton, corner);
        Click(Qt::LeftButton, {160, 140});
        ASSERT_EQ(sc.Lines.Count(), 4);

        Pick(c.action);
        Click(Qt::LeftButton, {80, 80});
        Click(Qt::LeftButton, {180, 160});
        ASSERT_EQ(engine->CommandStep, 2);
        Key(Qt::Key_Return);
        ASSERT_EQ(engine->CommandStep, 3);
        if (c.continuous) Pick("ProcessRenzokuAction");
        ASSERT_EQ(ToolState().RenzokuButton.Down, c.continuous);
        Click(Qt::LeftButton, corner);
        ASSERT_EQ(engine->CommandStep, 4);
        ASSERT_EQ(sc.LineBuffer.Count(), 4);
        Click(Qt::LeftButton, firstPlace);
        ASSERT_EQ(LineEndsAt(firstPlace), 2);

        // Back from the placement: at the destination step again, the placement gone.
        Key(Qt::Key_Escape);
        EXPECT_EQ(engine->CommandStep, 4);
        EXPECT_EQ(LineEndsAt(firstPlace), 0);
        EXPECT_EQ(LineEndsAt(corner), 2);
        Key(Qt::Key_Escape);
        ASSERT_EQ(engine->CommandStep, 3);
        int selected = 0;
        for (int i = 0; i < sc.Lines.Count(); ++i)
            selected += (sc.Lines[i]->Flags & kSelectedFlag) != 0;
        EXPECT_EQ(selected, 4) << "the rectangle is still the selection at the base point";
        const QImage shown = sc.ControlSurface.Image().copy();
        window->RedrawAll();
        EXPECT_EQ(shown, sc.ControlSurface.Image()) << "the screen shows the selection as a paint";

        Click(Qt::LeftButton, corner);
        ASSERT_EQ(engine->CommandStep, 4);
        EXPECT_EQ(sc.LineBuffer.Count(), 4) << "the base point takes the rectangle again";
        Click(Qt::LeftButton, secondPlace);
        EXPECT_EQ(LineEndsAt(secondPlace), 2);
        EXPECT_EQ(sc.Lines.Count(), c.linesAfterPlacing);
    }
}

// Esc leaves the zoom window and the grid origin, started in the middle of the line command,
// whether or not the line command had anything to take back: the line command comes back with its
// prompt, its label and its own Esc state.
TEST_F(EditingByUserTest, EscLeavesAnInterruptingToolWithOrWithoutABackStepBelow) {
    struct Case {
        const char* name;
        const char* tool;
        bool lineDrawnFirst;
    } cases[] = {
        {"zoom window on a fresh line command", "ShowZoomAction", false},
        {"zoom window after a line", "ShowZoomAction", true},
        {"grid origin on a fresh line command", "ToolSetGridX0Y0Action", false},
        {"grid origin after a line", "ToolSetGridX0Y0Action", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pick("AddLineAction");
        if (c.lineDrawnFirst) {
            Click(Qt::LeftButton, {60, 80});
            Click(Qt::LeftButton, {260, 80});
        }
        const int lines = window->SC.Lines.Count();
        const int step = engine->CommandStep;
        const bool escBefore = EscOffered();
        ASSERT_EQ(escBefore, c.lineDrawnFirst);
        const QString label = Label();
        const QString prompt = frame->Prompt();

        Pick(c.tool);
        ASSERT_NE(engine->CommandMode, cmAddLine);
        EXPECT_TRUE(frame->Prompt().startsWith(QStringLiteral("【割込】")));
        EXPECT_TRUE(EscOffered());
        Key(Qt::Key_Escape);
        EXPECT_EQ(engine->CommandMode, cmAddLine);
        EXPECT_EQ(engine->CommandStep, step);
        EXPECT_EQ(frame->Prompt(), prompt);
        EXPECT_EQ(Label(), label);
        EXPECT_EQ(EscOffered(), escBefore);
        EXPECT_EQ(window->SC.Lines.Count(), lines) << "leaving the tool takes nothing back";
    }
}

// Cancelling the choice of documents to print leaves the running command as it was: its label
// shows again and its next click goes on where it stood.
TEST_F(EditingByUserTest, CancelledChoiceOfDocumentsToPrintKeepsTheRunningCommand) {
    Pick("AddLineAction");
    Click(Qt::LeftButton, {60, 80});
    ASSERT_EQ(engine->CommandStep, 1);
    const QString label = Label();
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<TListSortDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        answered = true;
    });
    Pick("FileAllPrintAction");
    EXPECT_TRUE(answered);
    EXPECT_EQ(engine->CommandMode, cmAddLine);
    EXPECT_EQ(engine->CommandStep, 1);
    EXPECT_EQ(ToolState().NowCommandMode, cmAddLine);
    EXPECT_EQ(Label(), label);
    EXPECT_FALSE(ToolState().PrintSetupDone);
    Click(Qt::LeftButton, {260, 80});
    EXPECT_EQ(window->SC.Lines.Count(), 1) << "the line command takes its second point";
}

// A figure file holds lines, arcs, points and texts: a range holding only a polygon is refused
// with its message before any file name is asked, and only that message is shown; with a line
// beside the polygon the name is asked.
TEST_F(EditingByUserTest, FigureSaveAsksNoNameForAFigureItCannotHold) {
    struct Case {
        const char* name;
        bool withLine;
    } cases[] = {{"polygon only", false}, {"polygon and a line", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedFileDialogs dialogs; // no answer: a dialog, when asked, is cancelled
        TScaleCanvas& sc = window->SC;
        sc.ClearShapes();
        questions.Shown.clear();
        Pick("AddPolygonBoxAction");
        Click(Qt::LeftButton, {100, 100});
        Click(Qt::LeftButton, {160, 140});
        ASSERT_EQ(sc.Polygons.Count(), 1);
        if (c.withLine) {
            Pick("AddLineAction");
            Click(Qt::LeftButton, {110, 120});
            Click(Qt::LeftButton, {150, 120});
            ASSERT_EQ(sc.Lines.Count(), 1);
        }

        Pick("FileSaveZukeiAction");
        Click(Qt::LeftButton, {80, 80});
        Click(Qt::RightButton, {180, 160});
        ASSERT_EQ(engine->CommandStep, 3);
        Click(Qt::LeftButton, {100, 100});
        EXPECT_EQ(engine->CommandStep, 0);
        if (c.withLine) {
            EXPECT_EQ(dialogs.Requests.size(), 1u);
            EXPECT_TRUE(questions.Texts().empty());
        } else {
            EXPECT_TRUE(dialogs.Requests.empty()) << "no file name asked for nothing";
            EXPECT_EQ(questions.Texts(),
                      std::vector<QString>{QStringLiteral("保存する要素がありません。")});
        }
    }
}

// The figure save of a polygon alone: at the base point the status panel shows the figure's box
// about it, the base point inside and the polygon's corners on the sides they lie on, whichever
// side of the polygon the base point is; the box is wide enough to register, so the figure goes
// on to the file, which cannot hold a polygon: that refusal is the one message.
TEST_F(EditingByUserTest, FigureSaveOfAPolygonShowsItsBoxAboutTheBasePoint) {
    struct TStatusAtMessage : TScriptedQuestions {
        std::function<QString()> Status;
        std::vector<QString> StatusShown;
        void ShowMessage(const QString& caption, const QString& text, TMessageKind kind) override {
            StatusShown.push_back(Status());
            TScriptedQuestions::ShowMessage(caption, text, kind);
        }
    };
    const struct {
        const char* name;
        QPoint base;
    } cases[] = {{"left of and below it", {250, 301}},
                 {"inside it", {400, 230}},
                 {"right of and above it", {650, 150}}};
    TScaleCanvas& sc = window->SC;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedFileDialogs dialogs;
        TStatusAtMessage told;
        told.Status = [&] { return frame->StatusText(0); };
        sc.ClearShapes();
        Pick("AddPolygonBoxAction");
        Click(Qt::LeftButton, {301, 201});
        Click(Qt::LeftButton, {601, 251});
        ASSERT_EQ(sc.Polygons.Count(), 1);
        float baseX = static_cast<float>(c.base.x()), baseY = static_cast<float>(c.base.y());
        sc.View().ScreenToWorld(baseX, baseY);
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (const PolyPoint& v : sc.Polygons[0]->Vertices) {
            minX = std::min(minX, v.x - baseX), maxX = std::max(maxX, v.x - baseX);
            minY = std::min(minY, v.y - baseY), maxY = std::max(maxY, v.y - baseY);
        }

        Pick("FileSaveZukeiAction");
        Click(Qt::LeftButton, {280, 180});
        Click(Qt::LeftButton, {640, 280});
        Key(Qt::Key_Return);
        ASSERT_EQ(engine->CommandStep, 3);
        Click(Qt::LeftButton, c.base);
        EXPECT_EQ(engine->CommandStep, 0);
        EXPECT_TRUE(dialogs.Requests.empty());
        ASSERT_EQ(told.Texts(), std::vector<QString>{QStringLiteral("保存する要素がありません。")});
        const QString shown = told.StatusShown.front();
        ASSERT_TRUE(shown.startsWith("(x1,y1)-(x2,y2)=(")) << shown.toStdString();
        // "(a,b)-(c,d)": the four numbers, each with its own sign.
        const QStringList values =
            shown.mid(16).split(QRegularExpression("\\)-\\(|[(),]"), Qt::SkipEmptyParts);
        ASSERT_EQ(values.size(), 4) << shown.toStdString();
        const float expected[4] = {minX, minY, maxX, maxY};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(values[i].toFloat(), expected[i], 1e-3f * (1 + std::fabs(expected[i])))
                << shown.toStdString() << " value " << i;
        EXPECT_EQ(frame->StatusText(0), QString()) << "nothing was saved";
    }
}

// The figure save asks before it writes over a figure file that is there, as every save does:
// No keeps the file's bytes, Yes writes the figure.
TEST_F(EditingByUserTest, FigureSaveOverAFileAsksFirst) {
    QTemporaryDir folder;
    const std::string path = QStringToCp932(folder.filePath("part.jwk"));
    const QString question =
        "同名ファイル\n" + Cp932ToQString(path) + "が存在します。\n上書きしてよいですか？";
    TScaleCanvas& sc = window->SC;
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
        PutFileBytes(path, "earlier figure");
        TScriptedFileDialogs dialogs;
        dialogs.Choose({path});
        questions.Shown.clear();
        questions.Answers = {answer};
        sc.ClearShapes();
        Pick("AddLineAction");
        Click(Qt::LeftButton, {110, 120});
        Click(Qt::LeftButton, {150, 120});
        ASSERT_EQ(sc.Lines.Count(), 1);
        Pick("FileSaveZukeiAction");
        Click(Qt::LeftButton, {80, 80});
        Click(Qt::RightButton, {180, 160});
        ASSERT_EQ(engine->CommandStep, 3);
        Click(Qt::LeftButton, {100, 100});
        EXPECT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_EQ(questions.Texts(), std::vector<QString>{question});
        const std::string bytes = FileBytes(path);
        if (answer == mrNo) {
            EXPECT_EQ(bytes, "earlier figure");
        } else {
            EXPECT_NE(bytes, "earlier figure");
            EXPECT_GT(bytes.size(), 100u);
        }
    }
}

} // namespace
