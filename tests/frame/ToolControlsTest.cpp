// The frame's controls as a user reaches them: every control name the command logic writes
// shows on a widget or an action of the frame, every action has a handler but those left
// unbound on purpose, the tool controls without an action work from the mouse, Enter on the
// drawing confirms, the running command's button stays pressed across a modal run, the about
// box and the calculator, and the group and layer band in the status bar.
#include "commands/CommandList.h"
#include "commands/edit/PlacementCommand.h"
#include "dialogs/AboutBox.h"
#include "dialogs/LayerBar.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "document/InputDlg.h"
#include "document/InterruptTools.h"
#include "document/ToolState.h"
#include "frame/ActionTable.h"
#include "frame/CommandBinding.h"
#include "frame/CommandDispatch.h"
#include "frame/Main.h"
#include "frame/ToolToggles.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"
#include "support/EventPump.h"
#include "support/ModeHandlersGuard.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>

namespace {

// The controls of the tool state: the buttons with their actions, the widgets without one, their
// menus and the menus' items.
const char* const kToolStateControls[] = {
    "SetLengthButton",
    "SetAngleButton",
    "SetDisButton",
    "SetScaleButton",
    "SetRotateButton",
    "XButton",
    "YButton",
    "SetHantenButton",
    "RenzokuButton",
    "SetMojiBasePosButton",
    "PopupMenu2",
    "BasePosMenu",
    "MojiBoldButton",
    "MojiItalicButton",
    "ToolButton33",
    "SearchButton1",
    "SearchButton2",
    "SearchButton3",
    "SearchButton4",
    "SearchButton5",
    "PopupMenu1",
    "SeachPointSelectMenu15",
    "SeachPointSelectMenu30",
    "SeachPointSelectMenu45",
    "SeachPointSelectMenu60",
    "SeachPointSelectMenu90",
    "AreaToolButton",
    "AreaSelectMenu",
    "Area0",
    "Area1",
    "Area2",
    "Area3",
    "Area4",
    "Area5",
    "Area6",
    "Area7",
    "Area8",
    "Area9",
    "Area10",
    "Label1",
    "SetRotate90Button",
};

// Actions of the table that no command or handler serves, on purpose ("２線間隔" is only
// enabled by the double line, without a handler of its own).
// The strike-out action only shows the style of a picked text: no control of the frame switches
// it.
const std::set<std::string> kUnboundActions = {"ProcessPasteAction", "AddHikiMojiAction",
                                               "ToolSetOffsetAction", "ProcessTextStrikeAction"};
// Rows of the dispatch that are started by name only and have no action of the frame.
const std::set<std::string> kRowsWithoutAction = {"AddJwInportAction"};

class ToolControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TIniFile(SettingsFilePath()).EraseSection("Child");
        // The commands and tools as the program installs them.
        InstallCommandList();
        InstallTypedDisplacement();
        RegisterInterruptTools();
        frame = std::make_unique<TKsMainForm>();
        frame->FirstIdle();
        ASSERT_EQ(frame->Documents().size(), 1u);
        document = frame->ActiveDocument();
        ASSERT_NE(document, nullptr);
    }
    void TearDown() override {
        frame.reset();
        TIniFile(SettingsFilePath()).WriteBool("Panel", "MDIBand", false);
    }

    template <class T> T* Control(const char* name) const {
        return qobject_cast<T*>(frame->FindControl(name));
    }
    TToolState& Tools() { return frame->Commands->Tools; }

    TModeHandlersGuard handlers;
    TScriptedQuestions questions;
    std::unique_ptr<TKsMainForm> frame;
    TMDIChild* document = nullptr;
};

// A name the command logic writes that reaches no widget and no action is a control the user
// never sees: the guard takes the names the logic writes as it runs, the names the dispatch rows,
// the command-bar buttons and the tool toggles hold, and the tool state's controls.
TEST_F(ToolControlsTest, EveryNameTheCommandLogicWritesReachesTheFrame) {
    TFrameCommandBinding& logic = *frame->Commands;
    TCommandEngine* engine = CommandEngineOf(document);
    ASSERT_NE(engine, nullptr);
    logic.Run([](TFrameContext& f) { ResetToolUI(f); });
    for (auto* handler :
         {&Label1Click, &SetRotate90ButtonClick, &ToolSetBasePosActionExecute, &HideShape,
          &ToolSetXButtonActionExecute, &ProcessHantenActionExecute, &GetPointAction4Execute})
        logic.Run(handler);
    logic.Run([](TFrameContext& f) { Area0Click(f, 6); });
    logic.Run([](TFrameContext& f) { BasePosMenuClick(f, 8); });
    for (bool on : {true, false}) {
        engine->EnableTransformActions(on);
        engine->EnableRangeActions(on);
        engine->SetEscEnabled(on);
    }

    std::set<std::string> names;
    logic.Controls.ForEach([&](const std::string& name, TControlState&) { names.insert(name); });
    for (const TDispatchRow& row : DispatchRows()) {
        if (!kRowsWithoutAction.contains(row.Action)) names.insert(row.Action);
        if (row.OtherAction) names.insert(row.OtherAction);
        for (const TSetUpStep& step : row.SetUp)
            if (step.Control) names.insert(step.Control);
        EXPECT_TRUE(IsCommandAvailable(row.Action)) << row.Action << ": its command is not built";
    }
    for (const TCommandBarButton& button : CommandBarButtons()) {
        names.insert(button.Button);
        names.insert(button.Action);
    }
    for (const TToolToggleControl& toggle : ToolToggleControls()) {
        names.insert(toggle.Button);
        names.insert(toggle.Action);
    }
    names.insert(std::begin(kToolStateControls), std::end(kToolStateControls));
    for (const std::string& name : names)
        EXPECT_TRUE(logic.ReachesFrame(name)) << name << " names no widget and no action";

    for (const TActionRow& row : FrameActionRows())
        EXPECT_EQ(frame->HasHandler(row.Name), !kUnboundActions.contains(row.Name))
            << row.Name
            << (kUnboundActions.contains(row.Name) ? " is bound after all" : " has no handler");
}

// The constants the forms find actions by spell their names once, in the constant's identifier:
// a constant whose name the frame has no action of would find nothing, and the form code that
// enables, checks or places a widget beside it would quietly do nothing.
// clang-format off
const TControlName kLookedUpActions[] = {
    Control::FileNew1, Control::FileOpen1, Control::FileOpenAction, Control::FileClose1,
    Control::FileExit1, Control::FilePrinterSetUpAction, Control::Help1Action, Control::HelpAbout1,
    Control::CalcMenu, Control::WindowTileHorizontal1, Control::WindowTileVertical1,
    Control::WindowCascade1, Control::ShowWindowNext, Control::ShowWindowPrevious,
    Control::ShowZoomInAction, Control::ShowZoomOutAction, Control::FastScreenAction,
    Control::ToolTemplateAction, Control::ToolBrushAction, Control::ToolMacroAction,
    Control::ESCAction, Control::ENTAction, Control::ProcessReAreaAction, Control::UndoAction, Control::ToolSetXYAction,
    Control::GetPointAction4};
// clang-format on

TEST_F(ToolControlsTest, EveryActionTheFormsLookUpExists) {
    for (TControlName name : kLookedUpActions)
        EXPECT_NE(frame->FindAction(name), nullptr) << name.Name() << ": no such action";
}

// The menus hang on their buttons as the user opens them, and the controls wait for a drawing.
TEST_F(ToolControlsTest, MenusHangOnTheirButtons) {
    EXPECT_EQ(Control<QToolButton>("AreaToolButton")->menu(), Control<QMenu>("AreaSelectMenu"));
    EXPECT_EQ(Control<QToolButton>("SetMojiBasePosButton")->menu(), Control<QMenu>("PopupMenu2"));
    EXPECT_EQ(Control<QToolButton>("SearchButton2")->menu(), Control<QMenu>("PopupMenu1"));
    EXPECT_EQ(Control<QMenu>("AreaSelectMenu")->actions().size(), kRangeFilterCount);
    // The anchors top left, middle left, bottom left, top centre, centre, bottom centre, top
    // right, middle right, bottom right.
    std::vector<int> tags;
    for (QAction* item : Control<QMenu>("PopupMenu2")->actions())
        tags.push_back(item->data().toInt());
    EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 7, 8, 3, 6, 5, 4}));
    EXPECT_EQ(Control<QMenu>("PopupMenu2")->actions()[4]->text(), QStringLiteral("┼　中中"));
    EXPECT_TRUE(Control<QAction>("SeachPointSelectMenu45")->isChecked());
    EXPECT_EQ(frame->ActionNamed("GetPointAction2")->toolTip(), QStringLiteral("円分割点（45°）"));
    EXPECT_TRUE(Control<QAction>("Area0")->isChecked());
    // The anchor in use (bottom left at the start) carries the only check of its menu.
    for (QAction* item : Control<QMenu>("PopupMenu2")->actions())
        EXPECT_EQ(item->isChecked(), item->data().toInt() == 2) << item->text().toStdString();

    EXPECT_TRUE(Control<QWidget>("Label1")->isEnabled()) << "the line command's arrow style";
    document->SC.Modified = false;
    frame->MDIClient->currentSubWindow()->close();
    Pump();
    ASSERT_TRUE(frame->Documents().empty());
    for (const char* name : {"Label1", "AreaToolButton", "SetRotate90Button"})
        EXPECT_FALSE(Control<QWidget>(name)->isEnabled()) << name << " without a drawing";
    EXPECT_TRUE(frame->ActionNamed("HelpAbout1")->isEnabled());
    EXPECT_TRUE(frame->ActionNamed("CalcMenu")->isEnabled());
}

// A tool button's menu is the frame's own: while it shows, the bars (and the button's menu with
// them) stay enabled, as the menu bar's menus keep the pending undo.
TEST_F(ToolControlsTest, MenusOfTheFrameKeepItsBarsEnabled) {
    frame->show();
    Pump();
    frame->activateWindow();
    Pump();
    // A range command, whose range filter menu is on.
    frame->ActionNamed("ProcessKillAction")->trigger();
    QAction* undo = frame->ActionNamed("UndoAction");
    frame->Commands->Controls.SetEnabled(Control::UndoAction, true);
    frame->Commands->ShowState();
    ASSERT_TRUE(undo->isEnabled());
    struct TCase {
        const char* Name;
        QMenu* Menu;
    } cases[] = {
        {"range filter", Control<QMenu>("AreaSelectMenu")},
        {"division angles", Control<QMenu>("PopupMenu1")},
        {"edit menu", frame->findChild<QMenu*>("Edit1")},
    };
    for (const TCase& c : cases) {
        ASSERT_NE(c.Menu, nullptr) << c.Name;
        c.Menu->popup(frame->mapToGlobal(QPoint(100, 100)));
        Pump();
        EXPECT_TRUE(c.Menu->isVisible()) << c.Name;
        EXPECT_TRUE(c.Menu->isEnabled()) << c.Name;
        EXPECT_TRUE(frame->ToolBar("ToolBar11")->isEnabled()) << c.Name;
        EXPECT_TRUE(undo->isEnabled()) << c.Name;
        c.Menu->close();
        Pump();
    }
}

// Each control as the mouse works it: a button clicked or a menu item chosen, the tool state
// changed and shown on the control that shows it.
TEST_F(ToolControlsTest, EveryToolControlWorksFromTheMouse) {
    // Wide enough for every control of the bars, none in a bar's overflow.
    frame->resize(1910, 700);
    frame->show();
    Pump(100);
    struct TCase {
        const char* Name;
        const char* Command; // started first, when given
        const char* Control; // clicked, or chosen in its menu
        const char* Shows;   // the control or action whose text shows the new state
        const char* Text;
        std::function<bool(const TToolState&)> Holds;
    } cases[] = {
        {"arrow style at the start", "AddLineAction", "Label1", "Label1", "＜",
         [](const TToolState& t) { return t.ArrowStyle == 1; }},
        {"arrow style at the end", nullptr, "Label1", "Label1", "＞",
         [](const TToolState& t) { return t.ArrowStyle == 2; }},
        {"rotation switched on at 90", "AddArcAction", "SetRotate90Button", "ToolSetRotateAction",
         "回転（090）",
         [](const TToolState& t) { return t.RotateAngle == 90 && t.SetRotateButton.Checked; }},
        {"rotation a further 90", nullptr, "SetRotate90Button", "ToolSetRotateAction",
         "回転（180）", [](const TToolState& t) { return t.RotateAngle == 180; }},
        {"range filter of text kinds", "ProcessKillAction", "Area6", "AreaToolButton",
         "範囲内　文字種 ", [](const TToolState& t) { return t.ActiveRangeFilter() == 6; }},
        {"range filter of lines", nullptr, "Area7", "AreaToolButton", "範囲内　線分全て",
         [](const TToolState& t) { return t.ActiveRangeFilter() == 7; }},
        {"anchor in the centre", "AddTextAction", "BasePosMenu8", "SetMojiBasePosButton", "┼",
         [](const TToolState& t) { return t.BasePos == 8; }},
        {"anchor top left", nullptr, "BasePosMenu", "SetMojiBasePosButton", "┌",
         [](const TToolState& t) { return t.BasePos == 0; }},
        {"division by 15 degrees", nullptr, "SeachPointSelectMenu15", "", "",
         [](const TToolState& t) { return t.DivisionAngle == 15; }},
        {"division by 90 degrees", nullptr, "SeachPointSelectMenu90", "", "",
         [](const TToolState& t) { return t.DivisionAngle == 90; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Command) {
            frame->ActionNamed(c.Command)->trigger();
            Pump();
        }
        QObject* control = frame->FindControl(c.Control);
        ASSERT_NE(control, nullptr);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            ASSERT_TRUE(button->isVisible() && button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            auto* item = qobject_cast<QAction*>(control);
            ASSERT_NE(item, nullptr);
            // The item of a menu whose button the user can press.
            auto* menu = qobject_cast<QMenu*>(item->parent());
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(menu->isEnabled() && menu->parentWidget()->isVisible() &&
                        menu->parentWidget()->isEnabled());
            ASSERT_TRUE(item->isEnabled());
            item->trigger();
            if (item->isCheckable()) {
                EXPECT_TRUE(item->isChecked());
            }
        }
        EXPECT_TRUE(c.Holds(Tools()));
        if (!*c.Shows) continue;
        if (auto* shows = Control<QToolButton>(c.Shows))
            EXPECT_EQ(shows->text(), QString::fromUtf8(c.Text));
        else
            EXPECT_EQ(frame->ActionNamed(c.Shows)->text(), QString::fromUtf8(c.Text));
    }
    // The division angle in use carries the only check, and the snap button's tip tells it; the
    // anchor in use carries the only check of its menu.
    EXPECT_FALSE(Control<QAction>("SeachPointSelectMenu45")->isChecked());
    EXPECT_EQ(frame->ActionNamed("GetPointAction2")->toolTip(), QStringLiteral("円分割点（90°）"));
    EXPECT_TRUE(Control<QAction>("BasePosMenu")->isChecked());
    EXPECT_FALSE(Control<QAction>("BasePosMenu8")->isChecked());
}

// The controls of the command bar that belong to steps, by what the user reads on them: the
// step buttons (each shown or hidden by the running command), the range tools and the arrow
// style.
struct TStepControl {
    const char* Caption;
    const char* Name;     // the action of a tool button, or a tool control without one
    bool CanHide = false; // shown only where the running command's row shows it
};
const TStepControl kStepControls[] = {
    {"確定", "ENTAction", true},
    {"完了", "ProcessQuitAction", true},
    {"前範囲", "ProcessReAreaAction", true},
    {"追加", "ProcessAreaAddAction"},
    {"除外", "ProcessAreaSubAction"},
    {"範囲", "AreaToolButton"},
    {"矢印", "Label1"},
};

// For commands at their steps, the command bar shows exactly the step buttons the command's row
// shows, and of all the step controls exactly those that do something at that step can be
// pressed; what the command before left does not count.
TEST_F(ToolControlsTest, CommandBarShowsOnlyTheControlsOfTheStep) {
    frame->resize(1910, 900);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QWidget* surface = document->Surface();
    const auto widgetOf = [&](const char* name) -> QWidget* {
        if (QAction* action = frame->ActionNamed(name)) {
            for (QObject* object : action->associatedObjects())
                if (auto* bar = qobject_cast<QToolBar*>(object))
                    if (QWidget* button = bar->widgetForAction(action)) return button;
            return nullptr;
        }
        return qobject_cast<QWidget*>(frame->FindControl(name));
    };
    // What the user sees now: the step buttons shown, and every step control that can be pressed.
    const auto shown = [&] {
        std::set<std::string> captions;
        for (const TStepControl& c : kStepControls)
            if (QWidget* w = widgetOf(c.Name); c.CanHide && w && w->isVisible())
                captions.insert(c.Caption);
        return captions;
    };
    const auto usable = [&] {
        std::set<std::string> captions;
        for (const TStepControl& c : kStepControls)
            if (QWidget* w = widgetOf(c.Name); w && w->isVisible() && w->isEnabled())
                captions.insert(c.Caption);
        return captions;
    };
    for (const TStepControl& c : kStepControls)
        ASSERT_NE(widgetOf(c.Name), nullptr) << c.Caption;

    // A user's step: a command chosen, then left clicks on the drawing, then Enter there.
    struct TStep {
        const char* Command;
        std::vector<QPoint> Clicks = {};
        bool Enter = false;
    };
    struct TCase {
        const char* Name;
        std::vector<TStep> Steps;
        std::set<std::string> Shown, Usable;
    } cases[] = {
        {"line", {{"AddLineAction"}}, {}, {"矢印"}},
        {"polyline at its start", {{"AddPolyLineAction"}}, {"完了"}, {}},
        {"polyline after its first point",
         {{"AddPolyLineAction", {{100, 100}}}},
         {"完了"},
         {"完了"}},
        {"line after a polyline that could finish",
         {{"AddPolyLineAction", {{100, 100}}}, {"AddLineAction"}},
         {},
         {"矢印"}},
        {"centre line", {{"AddCLineAction"}}, {}, {"矢印"}},
        {"text", {{"AddTextAction"}}, {}, {}},
        {"centre circle", {{"AddCircleAction"}}, {}, {}},
        {"copy at its first corner",
         {{"ProcessCopyAction"}},
         {"確定", "前範囲"},
         {"前範囲", "範囲"}},
        {"copy picking in its range",
         {{"ProcessCopyAction", {{80, 80}, {300, 250}}}},
         {"確定", "前範囲"},
         {"確定", "追加", "除外", "範囲"}},
        {"copy at its base point",
         {{"ProcessCopyAction", {{80, 80}, {300, 250}}, true}},
         {"確定", "前範囲"},
         {}},
        {"erase at its first corner",
         {{"ProcessKillAction"}},
         {"確定", "前範囲"},
         {"前範囲", "範囲"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const TStep& step : c.Steps) {
            frame->ActionNamed(step.Command)->trigger();
            for (const QPoint& p : step.Clicks)
                QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, p);
            if (step.Enter) QTest::keyClick(surface, Qt::Key_Return);
        }
        // The bars show and hide their buttons when they are laid out again.
        PumpUntil([&] { return shown() == c.Shown && usable() == c.Usable; });
        EXPECT_EQ(shown(), c.Shown);
        EXPECT_EQ(usable(), c.Usable);
    }

    // The multi-document print cancelled in its choice of drawings, from the line command: no
    // step button and no range tool is left to press.
    frame->ActionNamed("AddLineAction")->trigger();
    QTimer::singleShot(0, [] {
        if (QWidget* choice = QApplication::activeModalWidget()) choice->close();
    });
    frame->ActionNamed("FileAllPrintAction")->trigger();
    const auto left = [&] {
        std::set<std::string> captions = usable();
        captions.erase("矢印"); // the line command's, if the cancel went back to it
        return captions;
    };
    PumpUntil([&] { return left().empty() && shown().empty(); });
    EXPECT_TRUE(left().empty()) << *left().begin();
    EXPECT_TRUE(shown().empty()) << *shown().begin();
}

// The strike-out style is no switch of the frame: no bar or menu carries its action, no control
// reads "取消線", and running the action switches neither strike-out nor underline. "下線"
// switches underline.
TEST_F(ToolControlsTest, NoControlSwitchesStrikeOut) {
    frame->resize(1910, 700);
    frame->show();
    Pump(100);
    QAction* strike = frame->ActionNamed("ProcessTextStrikeAction");
    ASSERT_NE(strike, nullptr);
    for (QObject* object : strike->associatedObjects())
        EXPECT_TRUE(object == frame.get()) << object->objectName().toStdString() << " carries it";
    for (QAbstractButton* button : frame->findChildren<QAbstractButton*>())
        EXPECT_NE(button->text(), QStringLiteral("取消線")) << button->objectName().toStdString();
    strike->trigger();
    EXPECT_FALSE(Tools().TextStrikeOut);
    EXPECT_FALSE(Tools().TextUnderline);
    EXPECT_FALSE(strike->isChecked());

    auto* underline = Control<QToolButton>("ToolButton33");
    ASSERT_NE(underline, nullptr);
    ASSERT_TRUE(underline->isVisible() && underline->isEnabled());
    QTest::mouseClick(underline, Qt::LeftButton);
    EXPECT_TRUE(Tools().TextUnderline);
    EXPECT_FALSE(Tools().TextStrikeOut);
}

// Esc while a menu of the tool bars, a bar's overflow (») or another pop-up window of the frame
// is open closes it and does nothing else: the command's step and the drawing stay. With nothing
// open, the same Esc takes the step back.
TEST_F(ToolControlsTest, EscOnAPopupOnlyClosesIt) {
    // Narrow: the bars do not fit and keep some buttons in their overflow.
    frame->resize(420, 520);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QWidget* surface = document->Surface();
    TCommandEngine* engine = CommandEngineOf(document);
    const auto state = [&] {
        return std::tuple(engine->CommandMode, engine->CommandStep, document->SC.GetLineCount());
    };
    const auto overflow = [&]() -> QToolButton* {
        for (QToolBar* bar : frame->findChildren<QToolBar*>())
            for (auto* button : bar->findChildren<QToolButton*>("qt_toolbar_ext_button"))
                if (button->isVisible()) return button;
        return nullptr;
    };
    // A pop-up window of the frame that is no menu, such as a list dropped down from a bar.
    QFrame window(frame.get(), Qt::Popup);
    window.resize(120, 80);
    enum class TPopup { Menu, Overflow, Window };
    struct TCase {
        const char* Name;
        const char* Command;
        std::vector<QPoint> Clicks; // on the drawing, before the pop-up opens
        TPopup Popup;
        const char* Menu = nullptr; // the menu opened
    } cases[] = {
        {"range filter while picking",
         "ProcessCopyAction",
         {{40, 40}, {200, 150}},
         TPopup::Menu,
         "AreaSelectMenu"},
        {"anchors after a first corner",
         "AddRectangleAction",
         {{40, 40}},
         TPopup::Menu,
         "PopupMenu2"},
        {"division angles after a line",
         "AddLineAction",
         {{40, 40}, {120, 90}},
         TPopup::Menu,
         "PopupMenu1"},
        {"overflow after a line", "AddLineAction", {{40, 40}, {120, 90}}, TPopup::Overflow},
        {"pop-up window after a line", "AddLineAction", {{40, 40}, {120, 90}}, TPopup::Window},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        frame->ActionNamed(c.Command)->trigger();
        surface->setFocus();
        for (const QPoint& p : c.Clicks)
            QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, p);
        ASSERT_TRUE(PumpUntil([&] { return frame->ActionNamed("ESCAction")->isEnabled(); }))
            << "Esc would take no step back";
        const auto before = state();
        switch (c.Popup) {
        case TPopup::Menu: {
            auto* menu = Control<QMenu>(c.Menu);
            ASSERT_NE(menu, nullptr);
            menu->popup(frame->mapToGlobal(QPoint(60, 60)));
            ASSERT_TRUE(PumpUntil([&] { return QApplication::activePopupWidget() == menu; }));
            QTest::keyClick(menu, Qt::Key_Escape);
            EXPECT_TRUE(PumpUntil([&] { return !menu->isVisible(); }));
            break;
        }
        case TPopup::Overflow: {
            QToolButton* bar = overflow();
            ASSERT_NE(bar, nullptr) << "no bar keeps buttons in its overflow at this size";
            QTest::mouseClick(bar, Qt::LeftButton);
            ASSERT_TRUE(PumpUntil([&] { return bar->isChecked(); })) << "the overflow opened";
            QTest::keyClick(surface, Qt::Key_Escape);
            EXPECT_TRUE(PumpUntil([&] { return !bar->isChecked(); })) << "Esc closed the overflow";
            break;
        }
        case TPopup::Window:
            window.move(frame->mapToGlobal(QPoint(60, 60)));
            window.show();
            ASSERT_TRUE(PumpUntil([&] { return QApplication::activePopupWidget() == &window; }));
            QTest::keyClick(&window, Qt::Key_Escape);
            EXPECT_TRUE(PumpUntil([&] { return !window.isVisible(); }));
            break;
        }
        EXPECT_EQ(state(), before) << "Esc on the pop-up took a step back";
        // The offscreen platform does not give the activation back to the frame after a pop-up,
        // as a desktop does.
        frame->activateWindow();
        ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == frame.get(); }));
        QTest::keyClick(surface, Qt::Key_Escape);
        EXPECT_TRUE(PumpUntil([&] { return state() != before; }))
            << "with nothing open Esc takes the step back";
    }
}

// "データ数" lines its counts up: in the message box the user sees, every count line is as wide
// as the others, so the numbers stand right-aligned under each other.
TEST_F(ToolControlsTest, StatisticsLineUpTheirCounts) {
    QStringList lines;
    QFont font;
    WithProgramBox(
        "statistics-box.png", [&] { frame->ActionNamed("N119")->trigger(); },
        [&](QMessageBox& box) {
            box.accept();
            auto* label = box.findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            lines = label->text().split(QLatin1Char('\n'));
            font = label->font();
        });
    ASSERT_EQ(lines.size(), 8);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(lines[2]);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(metrics.horizontalAdvance(lines[i]), width) << lines[i].toStdString();
}

// Return and the keypad's Enter on the drawing run the Enter action, as its button does; keys
// elsewhere, and Enter while the action is disabled, do not. In the input bar Return accepts the
// typed value.
TEST_F(ToolControlsTest, EnterOnTheDrawingRunsTheEnterAction) {
    int entered = 0;
    frame->SetActionHandler("ENTAction", [&] { ++entered; });
    QAction* enter = frame->ActionNamed("ENTAction");
    // A range picked: Enter closes it.
    frame->ActionNamed("ProcessKillAction")->trigger();
    CommandEngineOf(document)->CommandStep = 2;
    frame->Commands->ShowState();
    ASSERT_TRUE(enter->isEnabled());
    QWidget* surface = document->Surface();
    struct TCase {
        const char* Name;
        QWidget* Target;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        bool Enabled;
        int Entered;
    } cases[] = {
        {"Return", surface, Qt::Key_Return, Qt::NoModifier, true, 1},
        {"keypad Enter", surface, Qt::Key_Enter, Qt::KeypadModifier, true, 1},
        {"another key", surface, Qt::Key_A, Qt::NoModifier, true, 0},
        {"Return while the action is disabled", surface, Qt::Key_Return, Qt::NoModifier, false, 0},
        {"Return on the command label", frame->NowCommandText, Qt::Key_Return, Qt::NoModifier, true,
         0},
    };
    for (const TCase& c : cases) {
        entered = 0;
        enter->setEnabled(c.Enabled);
        QTest::keyClick(c.Target, c.Key, c.Modifiers);
        EXPECT_EQ(entered, c.Entered) << c.Name;
    }
    enter->setEnabled(true);

    // The length entry's bar (of the line command): Return there accepts the typed length.
    frame->ActionNamed("AddLineAction")->trigger();
    entered = 0;
    bool typed = false;
    QTimer::singleShot(0, [&] {
        auto* bar = dynamic_cast<TInputDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(bar, nullptr);
        bar->Edit1->setText("50");
        QTest::keyClick(bar->Edit1, Qt::Key_Return);
        typed = true;
    });
    frame->ActionNamed("ToolSetLengthAction")->trigger();
    EXPECT_TRUE(typed);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(Tools().FixedLength, 50.0f);
}

// A modal run (the input bar of a layer's name, a dialog) makes another window active, and the
// frame greys its bars meanwhile, which lets go of the running command's pressed button: once the
// frame is active again, the button shows pressed again.
TEST_F(ToolControlsTest, TheRunningCommandsButtonStaysDownAfterAModalRun) {
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == frame.get(); }));
    frame->ActionNamed("AddLineAction")->trigger();
    QToolBar* bar = frame->ToolBar("CommandToolBar1");
    auto* button =
        qobject_cast<QToolButton*>(bar->widgetForAction(frame->ActionNamed("AddLineAction")));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isDown());
    const QString command = frame->NowCommandText->text();
    auto* band = document->findChild<TLayerBar*>("LayerBar");
    ASSERT_NE(band, nullptr);

    const auto typeName = [] {
        auto* input = dynamic_cast<TInputDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(input, nullptr);
        input->Edit1->setText(QStringLiteral("壁"));
        QTest::keyClick(input->Edit1, Qt::Key_Return);
    };
    const auto closeAbout = [] {
        auto* box = dynamic_cast<TAboutBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->OKButton->click();
    };
    struct TCase {
        const char* Name;
        std::function<void()> Open;
        std::function<void()> Answer;
    } cases[] = {
        {"a layer name typed in the input bar",
         [&] { QTest::mouseClick(band->LayarText, Qt::LeftButton); }, typeName},
        {"the about box", [&] { frame->ActionNamed("HelpAbout1")->trigger(); }, closeAbout},
    };
    for (const TCase& c : cases) {
        bool greyed = false;
        QTimer::singleShot(0, [&] {
            greyed = PumpUntil([&] { return !bar->isEnabled(); });
            c.Answer();
        });
        c.Open();
        EXPECT_TRUE(greyed) << c.Name << ": the frame's bars are grey while it runs";
        ASSERT_TRUE(PumpUntil([&] {
            return QApplication::activeWindow() == frame.get() && bar->isEnabled();
        })) << c.Name;
        EXPECT_EQ(frame->NowCommandText->text(), command) << c.Name << ": the command runs on";
        EXPECT_TRUE(button->isDown()) << c.Name;
    }
    EXPECT_EQ(band->LayarText->text(), QStringLiteral("壁"));
}

// "バージョン情報" shows the about box modally. "電卓" in the tools menu and the calculator button
// of the input bar start the same calculator: the one set in the settings, else the first installed
// in the desktops' order; with none, both say so.
TEST_F(ToolControlsTest, AboutBoxAndCalculator) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* box = dynamic_cast<TAboutBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = true;
        box->OKButton->click();
    });
    frame->ActionNamed("HelpAbout1")->trigger();
    EXPECT_TRUE(shown);

    // The two ways a user starts the calculator.
    const auto fromMenu = [&] { frame->ActionNamed("CalcMenu")->trigger(); };
    const auto fromInputBar = [&] {
        bool clicked = false;
        QTimer::singleShot(0, [&] {
            auto* bar = dynamic_cast<TInputDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->SpeedButton3->text(), QStringLiteral("電卓"));
            EXPECT_TRUE(bar->SpeedButton3->isEnabled());
            QTest::mouseClick(bar->SpeedButton3, Qt::LeftButton);
            clicked = true;
            bar->SpeedButton2->click();
        });
        frame->ActionNamed("ToolSetLengthAction")->trigger();
        EXPECT_TRUE(clicked);
    };
    const QByteArray path = qgetenv("PATH");
    struct TCase {
        const char* Name;
        std::vector<const char*> Installed;
        const char* Configured; // [App] Calculator: a program of the folder, or none
        const char* Started;    // empty: none, and the message
    } cases[] = {
        {"none installed", {}, "", ""},
        {"one installed", {"qalculate-gtk"}, "", "qalculate-gtk"},
        {"the desktops' order", {"xcalc", "galculator", "kcalc"}, "", "kcalc"},
        {"the one set in the settings", {"kcalc", "mycalc"}, "mycalc", "mycalc"},
    };
    for (const TCase& c : cases) {
        for (const auto& [way, start] :
             {std::pair{"menu", std::function<void()>(fromMenu)},
              std::pair{"input bar", std::function<void()>(fromInputBar)}}) {
            SCOPED_TRACE(std::string(c.Name) + " from the " + way);
            QTemporaryDir bin;
            const QString marker = bin.filePath("started");
            for (const char* program : c.Installed) {
                QFile script(bin.filePath(program));
                ASSERT_TRUE(script.open(QIODevice::WriteOnly));
                script.write(
                    QStringLiteral("#!/bin/sh\necho %1 > '%2'\n").arg(program, marker).toUtf8());
                script.close();
                script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
            TIniFile(SettingsFilePath())
                .WriteString("App", "Calculator",
                             *c.Configured ? bin.filePath(c.Configured).toStdString() : "");
            qputenv("PATH", bin.path().toUtf8());
            TScriptedQuestions asked;
            start();
            qputenv("PATH", path);
            TIniFile(SettingsFilePath()).WriteString("App", "Calculator", "");
            if (!*c.Started) {
                ASSERT_EQ(asked.Texts().size(), 1u);
                EXPECT_TRUE(asked.Texts()[0].startsWith(QStringLiteral("電卓が見付かりません。")));
                continue;
            }
            EXPECT_TRUE(asked.Texts().empty());
            ASSERT_TRUE(PumpUntil([&] { return QFile(marker).size() > 0; }));
            QFile started(marker);
            ASSERT_TRUE(started.open(QIODevice::ReadOnly));
            EXPECT_EQ(started.readAll().trimmed(), QByteArray(c.Started));
        }
    }
}

// MDIBandButton moves the band with its arrows over the status bar's panels (at 2, 2, as wide as
// the bar short of its size grip, following the bar's width) and back into its strip; the
// choice stays in the settings, and a window that is not active hides its band there.
TEST_F(ToolControlsTest, LayerBandMovesIntoTheStatusBarAndBack) {
    frame->resize(1000, 700);
    frame->show();
    Pump(100);
    QStatusBar* statusBar = frame->statusBar();
    auto* button = document->findChild<QToolButton*>("MDIBandButton");
    ASSERT_NE(button, nullptr);
    QWidget* band = button->parentWidget();
    ASSERT_EQ(band->objectName(), "Panel2");
    QWidget* strip = document->findChild<QWidget*>("PageScroller1");
    ASSERT_NE(strip, nullptr);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(frame->MDIBand);
    EXPECT_EQ(strip->parentWidget(), statusBar);
    EXPECT_TRUE(strip->isAncestorOf(band));
    EXPECT_TRUE(band->isVisible());
    EXPECT_EQ(strip->pos(), QPoint(2, 2));
    EXPECT_EQ(strip->width(), statusBar->width() - 18);
    frame->resize(900, 700);
    EXPECT_TRUE(PumpUntil([&] { return strip->width() == statusBar->width() - 18; }));
    frame->resize(1000, 700);
    EXPECT_TRUE(PumpUntil([&] { return strip->width() == statusBar->width() - 18; }));
    Pump(100);
    QDir().mkpath(KS_ARTIFACTS_DIR);
    EXPECT_TRUE(frame->grab().save(QString(KS_ARTIFACTS_DIR) + "/frame-band-in-status-bar.png"));

    frame->SaveFrameSettings();
    EXPECT_TRUE(TIniFile(SettingsFilePath()).ReadBool("Panel", "MDIBand", false));

    // A second drawing (the first, changed, stays): its band takes the place; the first one's
    // hides.
    document->SC.Modified = true;
    frame->ActionNamed("FileNew1")->trigger();
    Pump(100);
    ASSERT_EQ(frame->Documents().size(), 2u);
    TMDIChild* second = frame->ActiveDocument();
    ASSERT_NE(second, document);
    EXPECT_FALSE(band->isVisible());
    QWidget* secondBand = second->findChild<QToolButton*>("MDIBandButton");
    EXPECT_EQ(secondBand, nullptr) << "the active drawing's band is in the status bar";
    second->SC.Modified = false;
    frame->MDIClient->currentSubWindow()->close();
    Pump(100);

    document->SC.Modified = false;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(frame->MDIBand);
    EXPECT_TRUE(document->isAncestorOf(strip));
    EXPECT_TRUE(strip->isAncestorOf(band));
    EXPECT_TRUE(band->isVisible());
    EXPECT_TRUE(strip->isVisible());

    // A frame made later finds the band where the settings left it.
    TIniFile(SettingsFilePath()).WriteBool("Panel", "MDIBand", true);
    frame.reset();
    TKsMainForm later;
    later.show();
    later.FirstIdle();
    Pump(100);
    ASSERT_NE(later.ActiveDocument(), nullptr);
    EXPECT_TRUE(later.MDIBand);
    EXPECT_TRUE(later.ActiveDocument()->BandInStatusBar());
}

} // namespace
