// The drawing commands as a user meets them, headless: the frame starts with the drawing
// commands registered as the program registers them, commands are picked from their actions, the
// mouse presses and releases on the document window's canvas, and Esc and Quit come from the
// frame's actions. The drawing made is grabbed to a picture for people to look at. The input bars
// the commands open keep within the frame at its narrowest.
#include "commands/CommandList.h"
#include "dialogs/ColorSelectDlg.h"
#include "dialogs/KindSelectDlg.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "document/InputDlg.h"
#include "document/InterruptTools.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "frame/Main.h"
#include "frame/UserFrame.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "support/EventPump.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"
#include "support/WidgetFit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

class DrawingByUserTest : public TUserFrameTest {
  protected:
    TPoint PixelOf(float x, float y) const { return window->SC.WorldToPixel(x, y); }
    // Opens a modal picker and answers it once it shows.
    template <class Dialog, class Answer>
    void Answered(const std::function<void()>& open, Answer answer) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            answer(*dialog);
            answered = true;
        });
        open();
        EXPECT_TRUE(answered);
    }
    template <class Dialog, class Answer> void PickWith(const char* action, Answer answer) {
        SCOPED_TRACE(action);
        Answered<Dialog>([&] { Pick(action); }, answer);
    }
    // A left click on a colour cell of the palette picker.
    static void ClickCell(TColorSelectDlg& dialog, int index) {
        dialog.PaintBox1->grab(); // the cells are laid out by their paint
        for (int y = 0; y < dialog.PaintBox1->height(); ++y)
            for (int x = 0; x < dialog.PaintBox1->width(); ++x)
                if (dialog.CellAt(x, y) == index) return dialog.MouseUpAt(Qt::LeftButton, x, y);
        ADD_FAILURE() << "no cell " << index;
    }
    // A horizontal line by the line command from pixel (x1, y) to (x2, y).
    void DrawLine(int x1, int x2, int y) {
        Pick("AddLineAction");
        Click(Qt::LeftButton, {x1, y});
        Click(Qt::LeftButton, {x2, y});
    }
};

// Two left clicks draw a line; a right click near its end takes the end itself as the next
// line's first point; Esc from the frame takes the second line back and keeps the first.
TEST_F(DrawingByUserTest, LineFromItsActionWithTheMouse) {
    TScaleCanvas& sc = window->SC;
    Pick("AddLineAction");
    EXPECT_EQ(engine->CommandMode, cmAddLine);
    ASSERT_GT(surface->width(), 300);
    ASSERT_GT(surface->height(), 200);

    Click(Qt::LeftButton, {60, 80});
    Click(Qt::LeftButton, {260, 80});
    ASSERT_EQ(sc.Lines.Count(), 1);
    const TALine first = *sc.Lines[0];
    EXPECT_FLOAT_EQ(first.Y1, first.Y2);
    Click(Qt::RightButton, {263, 83}); // near the end, not on it
    ASSERT_EQ(engine->CommandStep, 1);
    EXPECT_FLOAT_EQ(engine->GX1, first.X2);
    EXPECT_FLOAT_EQ(engine->GY1, first.Y2);
    Click(Qt::LeftButton, {260, 200});
    ASSERT_EQ(sc.Lines.Count(), 2);
    EXPECT_FLOAT_EQ(sc.Lines[1]->X1, first.X2);
    EXPECT_FLOAT_EQ(sc.Lines[1]->Y1, first.Y2);

    // Both lines in the back buffer, in the drawing colour.
    const TColor ink = sc.Palette[size_t(sc.DocumentSettings().CurrentColor)];
    const TPoint onFirst = PixelOf((first.X1 + first.X2) / 2, first.Y1);
    const TPoint onSecond = PixelOf(sc.Lines[1]->X1, (sc.Lines[1]->Y1 + sc.Lines[1]->Y2) / 2);
    EXPECT_EQ(sc.BackBuffer.Pixel(onFirst.X, onFirst.Y), ink);
    EXPECT_EQ(sc.BackBuffer.Pixel(onSecond.X, onSecond.Y), ink);

    QAction* esc = frame->ActionNamed("ESCAction");
    ASSERT_TRUE(esc->isEnabled());
    esc->trigger();
    ASSERT_EQ(sc.Lines.Count(), 1);
    EXPECT_EQ(engine->CommandStep, 1);
    EXPECT_EQ(sc.BackBuffer.Pixel(onSecond.X, onSecond.Y), sc.Palette[0]);
    EXPECT_EQ(sc.BackBuffer.Pixel(onFirst.X, onFirst.Y), ink);
}

// The line colour and line kind pickers from their actions: a cancelled pick changes nothing, a
// picked colour or kind is what the next line is drawn in; the kind shows as dashes.
TEST_F(DrawingByUserTest, LineColourAndKindFromTheirPickers) {
    TScaleCanvas& sc = window->SC;
    const int colour = sc.DocumentSettings().CurrentColor;
    const int kind = sc.DocumentSettings().CurrentLineType;
    const auto palette = sc.Palette;
    PickWith<TColorSelectDlg>("ToolPenColorAction",
                              [](TColorSelectDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    PickWith<TKindSelectDlg>("ToolPenKindAction",
                             [](TKindSelectDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(sc.DocumentSettings().CurrentColor, colour);
    EXPECT_EQ(sc.DocumentSettings().CurrentLineType, kind);
    EXPECT_EQ(sc.Palette, palette);

    PickWith<TColorSelectDlg>("ToolPenColorAction", [](TColorSelectDlg& d) { ClickCell(d, 5); });
    EXPECT_EQ(sc.DocumentSettings().CurrentColor, 5);
    DrawLine(40, 300, 60);
    ASSERT_EQ(sc.Lines.Count(), 1);
    EXPECT_EQ(sc.Lines[0]->COLOR, 5);

    PickWith<TKindSelectDlg>("ToolPenKindAction", [](TKindSelectDlg& d) { d.PickKind(3); });
    EXPECT_EQ(sc.DocumentSettings().CurrentLineType, 3);
    DrawLine(40, 300, 120);
    ASSERT_EQ(sc.Lines.Count(), 2);
    EXPECT_EQ(sc.Lines[1]->STYLE, 3);
    EXPECT_EQ(sc.Lines[1]->COLOR, 5);
    // The line sample: a release of any button but the left opens the kind picker.
    Answered<TKindSelectDlg>([&] { frame->LineStyleButtonMouseUp(Qt::RightButton); },
                             [](TKindSelectDlg& d) { d.PickKind(2); });
    EXPECT_EQ(sc.DocumentSettings().CurrentLineType, 2);
    // Along the dashed line the back buffer shows both ink and gaps; the solid one has no gap.
    const TColor ink = sc.Palette[5];
    for (const int y : {60, 120}) {
        int inked = 0, gaps = 0;
        for (int x = 60; x < 280; ++x)
            (sc.BackBuffer.Pixel(x, y) == ink ? inked : gaps) += 1;
        EXPECT_GT(inked, 20) << y;
        EXPECT_EQ(gaps > 20, y == 120) << y;
    }
}

// What a running command switches on stays on: the frame alone copies the action states onto its
// actions, so another action's copy does not undo them. The text sum's range enables the range and
// transform actions; a snap action triggered next must leave them enabled.
TEST_F(DrawingByUserTest, RangeActionsOfTheTextSumStayEnabledThroughASnapAction) {
    Pick("GetSumTextAction");
    ASSERT_EQ(engine->CommandMode, cmGetSumText);
    Click(Qt::LeftButton, {60, 60});
    Click(Qt::LeftButton, {260, 200});
    ASSERT_EQ(engine->CommandStep, 2);
    const char* const kept[] = {"ProcessAreaAddAction", "ToolSetScaleAction"};
    for (const char* name : kept)
        EXPECT_TRUE(frame->ActionNamed(name)->isEnabled()) << name;
    Pick("GetPointAction1");
    for (const char* name : kept)
        EXPECT_TRUE(frame->ActionNamed(name)->isEnabled()) << name << " after GetPointAction1";
    EXPECT_EQ(engine->CommandStep, 2);
}

// A few lines, a polyline ended by Quit and points, all made through the commands and the mouse,
// then grabbed to a picture.
TEST_F(DrawingByUserTest, PictureOfLinesAPolylineAndPoints) {
    TScaleCanvas& sc = window->SC;
    Pick("AddLineAction");
    for (const auto& [a, b] :
         {std::pair{QPoint(40, 40), QPoint(300, 40)}, std::pair{QPoint(40, 40), QPoint(40, 220)},
          std::pair{QPoint(60, 220), QPoint(300, 60)}}) {
        Click(Qt::LeftButton, a);
        Click(Qt::LeftButton, b);
    }
    ToolState().ArrowStyle = 3;
    Click(Qt::LeftButton, {80, 260});
    Click(Qt::LeftButton, {300, 260});
    ToolState().ArrowStyle = 0;
    ASSERT_EQ(sc.Lines.Count(), 3 + 5);

    Pick("AddPolyLineAction"); // the angle lock on, steps of 90 degrees
    for (QPoint p :
         {QPoint(360, 60), QPoint(500, 62), QPoint(498, 160), QPoint(420, 158), QPoint(421, 240)})
        Click(Qt::LeftButton, p);
    Pick("ProcessQuitAction");
    EXPECT_EQ(engine->CommandStep, 0);
    ASSERT_EQ(sc.Lines.Count(), 8 + 4);
    for (int i = 8; i < 12; ++i) {
        const TALine& l = *sc.Lines[i];
        EXPECT_TRUE(l.X1 == l.X2 || l.Y1 == l.Y2) << "segment " << i << " follows the lock";
    }

    Pick("AddPointAction");
    for (QPoint p : {QPoint(120, 120), QPoint(160, 140), QPoint(200, 160)})
        Click(Qt::LeftButton, p);
    Click(Qt::RightButton, {302, 42}); // on the first line's end
    ASSERT_EQ(sc.Points.Count(), 4);
    EXPECT_FLOAT_EQ(sc.Points[3]->X, sc.Lines[0]->X2);

    window->RedrawAll();
    QApplication::processEvents();
    const QImage picture = frame->grab().toImage();
    QDir().mkpath(KS_ARTIFACTS_DIR);
    ASSERT_TRUE(picture.save(QString(KS_ARTIFACTS_DIR) + "/drawing-lines-polyline-points.png"));
}

// A rectangle, circles, arcs and end marks in two colours, all made through the commands and the
// mouse, then grabbed to a picture.
TEST_F(DrawingByUserTest, PictureOfRectanglesCirclesArcsAndEndMarks) {
    TScaleCanvas& sc = window->SC;
    Pick("AddRectangleAction");
    Click(Qt::LeftButton, {40, 40});
    Click(Qt::LeftButton, {200, 140});
    ASSERT_EQ(sc.Lines.Count(), 4);

    Pick("AddCircleAction");
    Click(Qt::LeftButton, {300, 90});
    Click(Qt::LeftButton, {350, 90});
    Pick("AddCircleAction2");
    Click(Qt::LeftButton, {400, 60});
    Click(Qt::LeftButton, {480, 60});
    ASSERT_EQ(sc.Arcs.Count(), 2);

    PickWith<TColorSelectDlg>("ToolPenColorAction", [](TColorSelectDlg& d) { ClickCell(d, 12); });
    Pick("AddArcAction");
    for (QPoint p : {QPoint(120, 260), QPoint(200, 260), QPoint(120, 180), QPoint(40, 260)})
        Click(Qt::LeftButton, p);
    EXPECT_TRUE(frame->StatusText(0).startsWith("-X:")) << "the centre arc tells its arc";
    Pick("AddArcAction2");
    for (QPoint p : {QPoint(260, 260), QPoint(420, 260), QPoint(340, 200)})
        Click(Qt::LeftButton, p);
    ASSERT_EQ(sc.Arcs.Count(), 4);
    EXPECT_EQ(sc.Arcs[3]->COLOR, 12);

    sc.DocumentSettings().DimensionSettings.Floats[2] = 8; // arrowheads large enough to see
    Pick("AddArrowAction");
    Click(Qt::LeftButton, {60, 40});  // the rectangle's top side, near its left end
    Click(Qt::LeftButton, {200, 60}); // its right side, near the top
    ASSERT_EQ(sc.Lines.Count(), 8);
    EXPECT_EQ(sc.Lines[7]->COLOR, 12);

    window->RedrawAll();
    QApplication::processEvents();
    const QImage picture = frame->grab().toImage();
    QDir().mkpath(KS_ARTIFACTS_DIR);
    ASSERT_TRUE(
        picture.save(QString(KS_ARTIFACTS_DIR) + "/drawing-rectangle-circles-arcs-marks.png"));
}

// Filled polygons made through their commands and the mouse: by vertices (finished by Quit),
// a rectangle, a circle, an ellipse, a regular polygon, and a region traced inside a rectangle of
// lines by the tracing mode (started by its number: no action starts it); grabbed to a picture.
TEST_F(DrawingByUserTest, PictureOfPolygons) {
    TScaleCanvas& sc = window->SC;
    Pick("AddPolygonAction");
    for (QPoint p : {QPoint(40, 200), QPoint(120, 180), QPoint(150, 260), QPoint(60, 280)})
        Click(Qt::LeftButton, p);
    Pick("ProcessQuitAction");
    ASSERT_EQ(sc.Polygons.Count(), 1);
    EXPECT_EQ(sc.Lines.Count(), 0) << "the outline went with the finish";

    Pick("AddPolygonBoxAction");
    Click(Qt::LeftButton, {40, 40});
    Click(Qt::LeftButton, {140, 120});
    Pick("AddPolygonCircleAction");
    Click(Qt::LeftButton, {220, 80});
    Click(Qt::LeftButton, {260, 80});
    Pick("AddPolygonArcAction");
    Click(Qt::LeftButton, {300, 40});
    Click(Qt::LeftButton, {420, 110});
    Pick("AddTakakuAction");
    Click(Qt::LeftButton, {260, 220});
    Click(Qt::LeftButton, {300, 220});
    ASSERT_EQ(sc.Polygons.Count(), 5);

    Pick("AddRectangleAction");
    Click(Qt::LeftButton, {340, 180});
    Click(Qt::LeftButton, {460, 280});
    Pick("AddLineAction");
    Click(Qt::LeftButton, {400, 180});
    Click(Qt::LeftButton, {400, 280});
    engine->StartCommand(cmGeneratePolygon);
    Click(Qt::LeftButton, {10, 10}); // lines only
    Click(Qt::LeftButton, {430, 230});
    ASSERT_EQ(sc.Polygons.Count(), 6);
    EXPECT_EQ(sc.Polygons[5]->Count(), 4);

    window->RedrawAll();
    QApplication::processEvents();
    const QImage picture = frame->grab().toImage();
    QDir().mkpath(KS_ARTIFACTS_DIR);
    ASSERT_TRUE(picture.save(QString(KS_ARTIFACTS_DIR) + "/drawing-polygons.png"));
}

// Counts the paint events of a widget.
class TPaintCounter : public QObject {
  public:
    explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

// Point hatching of a clicked triangle; the frame's Esc takes the hatch back, and the window
// shows the drawing without it at once, not at the next mouse event.
TEST_F(DrawingByUserTest, HatchTakenBackByEscLeavesTheWindow) {
    TScaleCanvas& sc = window->SC;
    QTemporaryDir folder;
    const std::string hatch = folder.filePath("across.hat").toStdString();
    ASSERT_TRUE(SaveFileBytes(hatch,
                              "y = get_area(\"Y1\") + 0.5\nlabel next\n"
                              "add_select_line(get_area(\"X1\") - 1, y, get_area(\"X2\") + 1, y)\n"
                              "y = y + 1\nif y < get_area(\"Y2\") then goto next\n"));
    TScriptedFileDialogs dialogs;
    dialogs.Choose({hatch}, 5);
    Pick("ProcessHachiAction");
    Click(Qt::RightButton, {200, 150});
    ASSERT_EQ(engine->CommandStep, 1);
    for (QPoint p : {QPoint{100, 250}, QPoint{300, 250}, QPoint{200, 60}, QPoint{100, 250}})
        Click(Qt::LeftButton, p);
    ASSERT_EQ(engine->CommandStep, 3);
    Click(Qt::LeftButton, {200, 200});
    ASSERT_GT(sc.Lines.Count(), 5);
    const TPoint inside{200, 200};
    const auto inkInRow = [&] {
        int n = 0;
        for (int x = inside.X - 40; x <= inside.X + 40; ++x)
            for (int y = inside.Y - 3; y <= inside.Y + 3; ++y)
                n += sc.ControlSurface.Pixel(x, y) != sc.Palette[0];
        return n;
    };
    EXPECT_GT(inkInRow(), 0);
    QApplication::processEvents();
    TPaintCounter counter(surface);
    frame->ActionNamed("ESCAction")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(sc.Lines.Count(), 0);
    EXPECT_EQ(engine->CommandStep, 3);
    EXPECT_EQ(inkInRow(), 0);
    EXPECT_GT(counter.paints, 0) << "the window was not told to show the change";
}

// A horizontal dimension whose leader base is a square's top-left corner: the leader guide lies
// along the square's top edge and is taken away in the background colour at the first measured
// point. The edge shows whole on the window all the same, after that point and after Quit, and
// the window shows what a full redraw shows.
TEST_F(DrawingByUserTest, DimensionGuidesLeaveTheShapesUnderThemWhole) {
    TScaleCanvas& sc = window->SC;
    Pick("AddRectangleAction");
    Click(Qt::LeftButton, {120, 200});
    Click(Qt::LeftButton, {220, 300});
    ASSERT_EQ(sc.Lines.Count(), 4);
    float left = sc.Lines[0]->X1, right = left, top = sc.Lines[0]->Y1;
    for (int i = 0; i < 4; ++i) {
        left = std::min({left, sc.Lines[i]->X1, sc.Lines[i]->X2});
        right = std::max({right, sc.Lines[i]->X1, sc.Lines[i]->X2});
        top = std::max({top, sc.Lines[i]->Y1, sc.Lines[i]->Y2});
    }
    const TPoint topLeft = PixelOf(left, top), topRight = PixelOf(right, top);
    ASSERT_EQ(topLeft.Y, topRight.Y);
    const TColor ink = sc.Palette[size_t(sc.DocumentSettings().CurrentColor)];
    const auto gapsInTopEdge = [&] {
        int gaps = 0;
        for (int x = topLeft.X + 2; x < topRight.X - 2; ++x)
            gaps += sc.ControlSurface.Pixel(x, topLeft.Y) != ink;
        return gaps;
    };
    ASSERT_EQ(gapsInTopEdge(), 0);

    Pick("AddSunpouAction");
    Click(Qt::LeftButton, {300, 100}); // horizontal
    Click(Qt::RightButton, {topLeft.X, topLeft.Y});
    ASSERT_EQ(engine->CommandStep, 2);
    ASSERT_FLOAT_EQ(engine->MeasureY1, top);
    const TPoint above = PixelOf(left, top + 12);
    Click(Qt::LeftButton, {above.X, above.Y});
    ASSERT_EQ(engine->CommandStep, 3);
    Click(Qt::RightButton, {topLeft.X, topLeft.Y});
    ASSERT_EQ(engine->CommandStep, 4);
    EXPECT_EQ(gapsInTopEdge(), 0) << "the leader guide's erase left the top edge dashed";
    Click(Qt::RightButton, {topRight.X, topRight.Y});
    ASSERT_GT(sc.Lines.Count(), 5) << "the dimension was added";
    frame->ActionNamed("ProcessQuitAction")->trigger();
    ASSERT_EQ(engine->CommandStep, 0);
    EXPECT_EQ(gapsInTopEdge(), 0);

    const QImage shown = sc.ControlSurface.Image().copy();
    QDir().mkpath(KS_ARTIFACTS_DIR);
    shown.save(KS_ARTIFACTS_DIR "/dimension-over-a-square.png");
    window->RedrawAll();
    EXPECT_EQ(shown, sc.ControlSurface.Image()) << "the window differs from a full redraw";
}

// Every shown control of a bar inside the frame, its prompt whole and its edit line at least at
// the bar's standard width; the frame with the bar over it saved as a picture.
void CheckFitsInside(QWidget& frame, QWidget& bar, const char* name) {
    const QRect inside(frame.mapToGlobal(QPoint(0, 0)), frame.size());
    for (QWidget* control : bar.findChildren<QWidget*>()) {
        if (!control->isVisible() || control->isWindow()) continue;
        const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
        EXPECT_TRUE(inside.contains(at))
            << name << ": " << control->objectName().toStdString() << " at " << at.x() << ".."
            << at.right() << ", the frame " << inside.x() << ".." << inside.right();
    }
    for (QLabel* label : bar.findChildren<QLabel*>())
        EXPECT_TRUE(ShowsWhole(*label)) << name << ": the prompt is cut";
    if (auto* edit = bar.findChild<QLineEdit*>("Edit1")) {
        EXPECT_GE(edit->width(), 121) << name;
    }
    QImage picture = frame.grab().toImage();
    QPainter painter(&picture);
    painter.drawImage(bar.mapToGlobal(QPoint(0, 0)) - inside.topLeft(), bar.grab().toImage());
    painter.end();
    QDir().mkpath(KS_ARTIFACTS_DIR);
    EXPECT_TRUE(picture.save(QString(KS_ARTIFACTS_DIR) + "/input-bar-narrow-" + name + ".png"));
}

// Text typed into the input bar with characters CP932 lacks is refused, as the macro editor
// refuses them: one message names each such character once and counts them all, the bar stays
// open with the text as typed and the first of them selected, and nothing is stored until the
// text is typed without them.
TEST_F(DrawingByUserTest, TheInputBarRefusesCharactersCp932Lacks) {
    TScaleCanvas& sc = window->SC;
    const struct {
        const char* Name;
        QString Typed;
        QString First; // selected in the bar
        QString Message;
    } cases[] = {
        {"an accent", QStringLiteral("café"), QStringLiteral("é"),
         QStringLiteral("CP932 にない文字 1 個（「é」）は入力できません。")},
        {"Hangul", QStringLiteral("한글"), QStringLiteral("한"),
         QStringLiteral("CP932 にない文字 2 個（「한」「글」）は入力できません。")},
        {"an emoji twice after Japanese", QStringLiteral("図😀😀"), QStringLiteral("😀"),
         QStringLiteral("CP932 にない文字 2 個（「😀」）は入力できません。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        questions.Shown.clear();
        const int texts = sc.GetTextCount();
        Pick("AddTextAction");
        bool stayedOpen = false;
        QTimer::singleShot(0, [&] {
            auto* bar = dynamic_cast<TInputDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(bar, nullptr);
            bar->Edit1->setText(c.Typed);
            QTest::keyClick(bar->Edit1, Qt::Key_Return);
            stayedOpen = bar->isVisible() && sc.GetTextCount() == texts;
            EXPECT_EQ(bar->Edit1->text(), c.Typed);
            EXPECT_EQ(bar->Edit1->selectedText(), c.First);
            bar->Edit1->setText("ok");
            QTest::keyClick(bar->Edit1, Qt::Key_Return);
        });
        Click(Qt::LeftButton, {surface->width() / 2, surface->height() / 2});
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(questions.Shown.size(), 1u);
        EXPECT_EQ(questions.Shown[0].text, c.Message);
        ASSERT_EQ(sc.GetTextCount(), texts + 1);
        EXPECT_EQ(sc.GetText(sc.GetTextCount())->TEXT, "ok");
    }
}

// 範囲拡大 shows the new view's four coordinates in the left status panel; once the last drawing
// has closed, by either close command or its window's own close button, no panel tells of a view.
TEST_F(DrawingByUserTest, TheLastDrawingClosedAfterAZoomToARangeLeavesNoCoordinates) {
    const struct {
        const char* Road;
        std::function<void()> Close;
    } roads[] = {
        {"閉じる", [&] { Pick("FileClose1"); }},
        {"すべて閉じる", [&] { Pick("FileAllClose1"); }},
        {"the window's close button", [&] { frame->MDIClient->currentSubWindow()->close(); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Road);
        if (!window) {
            window = frame->FileNew1Execute();
            ASSERT_NE(window, nullptr);
            surface = window->Surface();
        }
        Pick("ShowZoomAction");
        Click(Qt::LeftButton, {surface->width() / 4, surface->height() / 4});
        Click(Qt::LeftButton, {surface->width() / 2, surface->height() / 2});
        ASSERT_EQ(frame->StatusText(0).count(u'/'), 3) << frame->StatusText(0).toStdString();

        questions.Answers = {mrNo}; // should the drawing be saved, not
        road.Close();
        questions.Answers.clear();
        ASSERT_TRUE(PumpUntil([&] {
            return frame->Documents().empty() &&
                   frame->MessageLabel->text() == "メニューを選択してください。";
        }));
        window = nullptr;
        for (int i : {0, 2, 3})
            EXPECT_EQ(frame->StatusText(i).toStdString(), "") << "panel " << i;
    }
}

// The widest bars and the confirmation strip, opened as a user opens them on the frame made as
// narrow as it goes.
TEST_F(DrawingByUserTest, TheWidestInputBarsFitTheNarrowestFrame) {
    frame->resize(frame->minimumSizeHint().width(), 600);
    QApplication::processEvents();
    // A point at a fraction of the canvas's width and height.
    const auto at = [&](double fx, double fy) {
        return QPoint(int(surface->width() * fx), int(surface->height() * fy));
    };
    struct TCase {
        const char* Name;
        std::function<void()> Open; // opens the bar or strip modally
    } cases[] = {
        {"picture-copy",
         [&] {
             Pick("EditCopy1");
             Click(Qt::LeftButton, at(0.2, 0.7));
             Click(Qt::LeftButton, at(0.8, 0.3));
         }},
        {"text",
         [&] {
             Pick("AddTextAction");
             Click(Qt::LeftButton, at(0.5, 0.5));
         }},
        {"length",
         [&] {
             Pick("AddLineAction");
             Pick("ToolSetLengthAction");
         }},
        {"angle",
         [&] {
             Pick("AddLineAction");
             Pick("ToolSetAngleAction");
         }},
        {"group-scale", [&] { window->Layers.ScaleTextClick(); }},
        {"erase-strip",
         [&] {
             DrawLine(at(0.4, 0.5).x(), at(0.6, 0.5).x(), at(0.4, 0.5).y());
             Pick("ProcessKillAction");
             Click(Qt::LeftButton, at(0.1, 0.9));
             Click(Qt::LeftButton, at(0.9, 0.1));
             Pick("ENTAction");
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Answered<QDialog>(c.Open, [&](QDialog& bar) {
            CheckFitsInside(*frame, bar, c.Name);
            bar.reject();
        });
    }
}

} // namespace
