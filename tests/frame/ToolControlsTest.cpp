// The frame's controls as a user reaches them: every control name the command logic writes
// shows on a widget or an action of the frame, every action has a handler but those left
// unbound on purpose, the tool controls without an action work from the mouse, Enter on the
// drawing confirms, the about box and the calculator, and the group and layer band in the
// status bar.
#include "commands/CommandList.h"
#include "commands/edit/PlacementCommand.h"
#include "dialogs/AboutBox.h"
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
#include "support/EventPump.h"
#include "support/ModeHandlersGuard.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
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
const std::set<std::string> kUnboundActions = {"ProcessPasteAction", "AddHikiMojiAction",
                                               "ToolSetOffsetAction"};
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
    Control::ESCAction, Control::ENTAction, Control::UndoAction, Control::ToolSetXYAction,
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
    EXPECT_TRUE(Control<QAction>("Area0")->isChecked());

    for (const char* name : {"Label1", "AreaToolButton"})
        EXPECT_TRUE(Control<QWidget>(name)->isEnabled()) << name << " with a drawing";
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
    // The division angle in use carries the only check.
    EXPECT_FALSE(Control<QAction>("SeachPointSelectMenu45")->isChecked());
}

// Return and the keypad's Enter on the drawing run the Enter action, as its button does; keys
// elsewhere, and Enter while the action is disabled, do not. In the input bar Return accepts the
// typed value.
TEST_F(ToolControlsTest, EnterOnTheDrawingRunsTheEnterAction) {
    int entered = 0;
    frame->SetActionHandler("ENTAction", [&] { ++entered; });
    QAction* enter = frame->ActionNamed("ENTAction");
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

    // The length entry's bar: Return there accepts the typed length.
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

// "バージョン情報" shows the about box modally; "電卓" starts the first calculator installed, in
// the desktops' order, or says that there is none.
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

    const QByteArray path = qgetenv("PATH");
    struct TCase {
        const char* Name;
        std::vector<const char*> Installed;
        const char* Started; // empty: none, and the message
    } cases[] = {
        {"none installed", {}, ""},
        {"one installed", {"qalculate-gtk"}, "qalculate-gtk"},
        {"the desktops' order", {"xcalc", "galculator", "kcalc"}, "kcalc"},
    };
    for (const TCase& c : cases) {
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
        qputenv("PATH", bin.path().toUtf8());
        TScriptedQuestions asked;
        frame->ActionNamed("CalcMenu")->trigger();
        qputenv("PATH", path);
        if (!*c.Started) {
            ASSERT_EQ(asked.Texts().size(), 1u) << c.Name;
            EXPECT_TRUE(asked.Texts()[0].startsWith(QStringLiteral("電卓が見付かりません。")))
                << c.Name;
            continue;
        }
        EXPECT_TRUE(asked.Texts().empty()) << c.Name;
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(marker) && clock.elapsed() < 10000)
            QTest::qWait(20);
        QTest::qWait(50);
        QFile started(marker);
        ASSERT_TRUE(started.open(QIODevice::ReadOnly)) << c.Name;
        EXPECT_EQ(started.readAll().trimmed(), QByteArray(c.Started)) << c.Name;
    }
}

// MDIBandButton moves the band over the status bar's panels (at 2, 2, at least 800 wide) and
// back into its strip; the choice stays in the settings, and a window that is not active hides
// its band there.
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
    EXPECT_EQ(band->parentWidget(), statusBar);
    EXPECT_TRUE(band->isVisible());
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(band->pos(), QPoint(2, 2));
    EXPECT_GE(band->width(), 800);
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
    EXPECT_EQ(band->parentWidget()->objectName(), "PageScroller1");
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
