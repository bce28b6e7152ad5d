// The input bar: the keys of its edit line and of the whole bar, recall of the drawing's texts,
// presets, the calculator button, and the values of an accepted text.
#include "document/InputDlg.h"
#include "platform/Launcher.h"

#include "engine/ScaleCanvas.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/CanvasFixtures.h"
#include "support/ScriptedQuestions.h"
#include "support/WidgetFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A bar shown without a modal loop, so that keys can be typed into it.
struct TShownBar {
    TInputDlg bar;
    explicit TShownBar(const QString& text = {}, TScaleCanvas* recall = nullptr)
        : bar(nullptr, QPoint(10, 10), recall) {
        bar.SetInputText(text);
        bar.show();
    }
};

} // namespace

TEST(InputDlg, TypedKeysGiveTheTextAndResult) {
    struct TCase {
        const char* Name;
        const char* Typed;
        int FinalKey; // 0: none
        int Result;   // 0: the bar is still open
        const char* Text;
    } cases[] = {
        {"two dots become a comma", "10..20", Qt::Key_Return, 1, "10,20"},
        {"one point stays", "1.5", Qt::Key_Enter, 1, "1.5"},
        {"points split by a letter stay", ".a.", Qt::Key_Return, 1, ".a."},
        {"three dots: a comma and a point", "1...", Qt::Key_Return, 1, "1,."},
        {"F5 accepts", "7", Qt::Key_F5, 1, "7"},
        {"F11 does nothing", "7", Qt::Key_F11, 0, ""},
        {"Esc cancels and keeps the text", "12", Qt::Key_Escape, 2, "12"},
    };
    for (const TCase& c : cases) {
        TShownBar shown;
        QTest::keyClicks(shown.bar.Edit1, c.Typed);
        if (c.FinalKey) QTest::keyClick(shown.bar.Edit1, Qt::Key(c.FinalKey));
        EXPECT_EQ(shown.bar.result(), c.Result) << c.Name;
        if (c.Result) {
            EXPECT_EQ(shown.bar.InputText, QString(c.Text)) << c.Name;
        }
        EXPECT_EQ(shown.bar.isVisible(), c.Result == 0) << c.Name;
    }
}

TEST(InputDlg, ShowsTheInitialTextAndButtons) {
    TShownBar shown("42");
    EXPECT_EQ(shown.bar.Edit1->text(), "42");
    QTest::mouseClick(shown.bar.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(shown.bar.result(), 1);
    EXPECT_EQ(shown.bar.InputText, "42");

    TShownBar cancelled("5");
    QTest::mouseClick(cancelled.bar.SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(cancelled.bar.result(), 2);
}

TEST(InputDlg, PresetPutsItsCaptionWithoutAmpersands) {
    TShownBar shown("1");
    TInputBarRequest ask;
    ask.ShowPresets = true;
    ask.Presets = {"&100", "2", "3", "4", "5"};
    shown.bar.Apply(ask);
    shown.bar.PopupMenu1->actions()[0]->trigger();
    EXPECT_EQ(shown.bar.Edit1->text(), "100");
    EXPECT_TRUE(shown.bar.isVisible()); // the bar stays open
}

// A text bar opens with the check box as the caller has it and lets the input method in; its
// edit line is as wide as the command panel leaves, at least 200 pixels.
TEST(InputDlg, ATextBarTakesTheCheckBoxStateAndTheInputMethod) {
    TShownBar shown("AB");
    TInputBarRequest ask;
    ask.ShowCheck = true;
    ask.CheckCaption = "縦書き";
    ask.Checked = true;
    ask.TextEntry = true;
    ask.EditWidth = TextBarWidth(200);
    shown.bar.Apply(ask);
    EXPECT_TRUE(shown.bar.CheckBox1->isChecked());
    EXPECT_TRUE(shown.bar.Edit1->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(shown.bar.Edit1->inputMethodHints(), Qt::ImhNone);
    EXPECT_EQ(shown.bar.Edit1->width(), 200);
    InputBarRoom() = [] { return 700; };
    EXPECT_EQ(TextBarWidth(185), 515);
    InputBarRoom() = nullptr;
}

// Within the frame's rectangle the bar keeps one row while the edit line can keep the bar's
// standard width, then puts the prompt on a row of its own (in lines when wider than the bar), and
// last slides left over the command label; the prompt shows whole, the keys work as before.
TEST(InputDlg, KeepsWithinTheFrame) {
    struct TCase {
        const char* Name;
        int FrameWidth; // the frame's left edge at 0, the bar's origin at 100
        int EditWidth;  // the edit line's width shown, 0: any from 121 to the caller's 400
        bool PromptAbove;
        int Left; // where the bar lies; -1: flush with the frame's right edge
    } cases[] = {
        {"room for all", 2000, 400, false, 100},
        {"the edit line gives up width", 1000, 0, false, 100},
        {"the prompt above", 600, 0, true, 100},
        {"slid over the command label", 360, 121, true, -1},
    };
    for (const TCase& c : cases) {
        const QRect frame(0, 50, c.FrameWidth, 400);
        TInputDlg bar(nullptr, QPoint(100, 50));
        bar.Bounds = frame;
        TInputBarRequest ask;
        ask.Prompt = "図の大きさを入力してください。横[mm],縦[mm]　[Ent]/[Esc]";
        ask.Text = "178.235,109.683";
        ask.EditWidth = 400;
        ask.ShowPresets = true;
        bar.Apply(ask);
        bar.SetInputText(ask.Text);
        bar.show();
        QApplication::processEvents();
        const QRect at(bar.pos(), bar.size());
        EXPECT_TRUE(frame.contains(at)) << c.Name << ": " << at.x() << ".." << at.right();
        if (c.Left < 0) {
            EXPECT_EQ(at.right(), frame.right()) << c.Name;
        } else {
            EXPECT_EQ(at.x(), c.Left) << c.Name;
        }
        if (c.EditWidth) {
            EXPECT_EQ(bar.Edit1->width(), c.EditWidth) << c.Name;
        } else {
            EXPECT_GE(bar.Edit1->width(), 121) << c.Name;
            EXPECT_LT(bar.Edit1->width(), 400) << c.Name;
        }
        EXPECT_EQ(bar.Label1->geometry().bottom() < bar.Edit1->y(), c.PromptAbove) << c.Name;
        EXPECT_EQ(bar.Label1->text(), " " + ask.Prompt) << c.Name;
        EXPECT_TRUE(ShowsWhole(*bar.Label1)) << c.Name;
        QTest::keyClick(bar.Edit1, Qt::Key_End);
        QTest::keyClicks(bar.Edit1, "..5");
        QTest::keyClick(bar.Edit1, Qt::Key_Return);
        EXPECT_EQ(bar.result(), 1) << c.Name;
        EXPECT_EQ(bar.InputText, ask.Text + ",5") << c.Name;
    }
}

TEST(InputDlg, UpAndDownRecallTheDrawingsTexts) {
    TScaleCanvas sc;
    MakePixelCanvas(sc, 100, 100);
    for (const char* body : {"first", "second", "third"})
        ASSERT_EQ(sc.AddText(body, 0, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 3, 0, 4, 5, 0, 0, 0), 0);

    TShownBar up("", &sc);
    for (const char* expected : {"second", "first", "third"}) {
        QTest::keyClick(up.bar.Edit1, Qt::Key_Up);
        EXPECT_EQ(up.bar.Edit1->text(), QString(expected));
    }
    TShownBar down("", &sc);
    QTest::keyClick(down.bar.Edit1, Qt::Key_Down);
    EXPECT_EQ(down.bar.Edit1->text(), "first");

    TShownBar off("x"); // recall off: swallowed, nothing changes
    QTest::keyClick(off.bar.Edit1, Qt::Key_Up);
    QTest::keyClick(off.bar.Edit1, Qt::Key_Down);
    EXPECT_EQ(off.bar.Edit1->text(), "x");
    EXPECT_EQ(down.bar.GetRecallText(9), "0");
}

// The bar's calculator button is always there; a calculator set in the settings that cannot be
// started is told, and the bar stays open with its text. (Which calculator starts is the frame
// test's: the same as the tools menu's.)
TEST(InputDlg, CalculatorButtonTellsWhatCannotStart) {
    {
        TShownBar shown;
        EXPECT_TRUE(shown.bar.SpeedButton3->isEnabled());
        EXPECT_EQ(shown.bar.SpeedButton3->text(), "電卓");
    }
    TIniFile(SettingsFilePath()).WriteString("App", "Calculator", "/nonexistent/calculator");
    {
        TScriptedQuestions questions;
        TShownBar shown("3");
        QTest::mouseClick(shown.bar.SpeedButton3, Qt::LeftButton);
        ASSERT_EQ(questions.Shown.size(), 1u);
        EXPECT_TRUE(questions.Shown[0].text.startsWith("電卓を起動できません"));
        EXPECT_TRUE(shown.bar.isVisible()); // the bar stays open with its text
        EXPECT_EQ(shown.bar.Edit1->text(), "3");
    }
    TIniFile(SettingsFilePath()).WriteString("App", "Calculator", "true --calc");
    EXPECT_EQ(ConfiguredCalculator(), "true --calc");
    TIniFile(SettingsFilePath()).WriteString("App", "Calculator", "");
}

TEST(InputDlg, EntryValuesEvaluateEachItem) {
    EXPECT_EQ(EntryValues("10,20"), (std::vector<double>{10, 20}));
    EXPECT_EQ(EntryValues("2*3, 1/0"), (std::vector<double>{6, 0}));
    EXPECT_TRUE(EntryValues("").empty());
    EXPECT_TRUE(EntryValues("  ").empty());
    EXPECT_EQ(EntryItems("-5"), (std::vector<QString>{"-5"}));
}

TEST(InputDlg, RunnerScriptsTheBar) {
    TInputBarRequest seen;
    TInputBarRunner previous = SetInputBarRunner([&](const TInputBarRequest& ask) {
        seen = ask;
        return TInputBarAnswer{1, "3", false};
    });
    TInputBarRequest ask;
    ask.Prompt = "p";
    const TInputBarAnswer answer = RunInputBar(ask);
    SetInputBarRunner(previous);
    EXPECT_TRUE(answer.Accepted());
    EXPECT_EQ(answer.Text, "3");
    EXPECT_EQ(seen.Prompt, "p");
}

TEST(InputDlg, PictureOfTheBarWithPresetsAndCheckBox) {
    TShownBar shown;
    TInputBarRequest ask;
    ask.Prompt = "グループ縮尺の分母（数値）を入力してください。[Ent]/[Esc]";
    ask.Text = "100";
    ask.EditWidth = 150;
    ask.ShowPresets = true;
    ask.ShowCheck = true;
    ask.CheckCaption = "確認";
    shown.bar.Apply(ask);
    shown.bar.hide();
    shown.bar.show(); // the caption and text are taken as the bar shows
    QApplication::processEvents();
    EXPECT_EQ(shown.bar.Label1->text(), " " + ask.Prompt);
    EXPECT_EQ(shown.bar.Edit1->text(), "100");
    const QImage picture = shown.bar.grab().toImage();
    QDir().mkpath(KS_ARTIFACTS_DIR);
    ASSERT_TRUE(picture.save(QString(KS_ARTIFACTS_DIR) + "/input-bar.png"));
}
