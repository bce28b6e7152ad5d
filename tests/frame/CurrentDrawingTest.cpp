// The frame follows the drawing the user works in, with two drawings open: the text replacement
// shows at once in its drawing and its undo stays with it, a replacement CP932 cannot hold is
// refused before any text changes; the status panels show the running command's message, the
// drawing's comments and its zoom factor.
#include "commands/CommandList.h"
#include "commands/draw/AddArc.h"
#include "dialogs/FieldDialog.h"
#include "document/ChildWin.h"
#include "document/CommandEngine.h"
#include "document/InterruptTools.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "frame/Main.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/EventPump.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// What the screen shows of the part of a widget that is not covered: that part of its window's
// last flushed picture.
QImage ShownOnScreen(QWidget& widget) {
    QWidget& window = *widget.window();
    const QRect part = widget.visibleRegion().boundingRect();
    const QPoint at = widget.mapTo(&window, part.topLeft());
    return window.screen()
        ->grabWindow(window.winId(), at.x(), at.y(), part.width(), part.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The same part of what was painted on a document window's control surface.
QImage PaintedOnSurface(TMDIChild& document) {
    const QRect part = document.Surface()->visibleRegion().boundingRect();
    return document.SC.ControlSurface.Image().copy(part).convertToFormat(QImage::Format_RGB32);
}

class CurrentDrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TIniFile(SettingsFilePath()).EraseSection("Child"); // maximised drawings
        InstallCommandList();
        RegisterInterruptTools();
        frame = std::make_unique<TKsMainForm>();
        frame->resize(900, 700);
        frame->show();
        frame->activateWindow();
        frame->FirstIdle();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void TearDown() override {
        for (QMdiSubWindow* window : frame->MDIClient->subWindowList())
            if (auto* document = dynamic_cast<TMDIChild*>(window->widget()))
                document->SC.Modified = false; // no question on closing
        frame.reset();
        ModeHandlers().Clear();
    }

    // A key as the user presses it on the frame (the shortcuts of its actions).
    void Press(int key, Qt::KeyboardModifiers modifiers) {
        // The virtual screen has no window manager to give the frame the focus back when a
        // dialog has closed.
        if (!frame->isActiveWindow()) {
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // Ctrl+H; the replace form is answered by typing into its focused text, a Tab to the
    // replacement, typing there and the replace button.
    void ReplaceByTyping(const QString& search, const QString& replacement) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* searchEdit = dialog->findChild<QLineEdit*>("Edit1");
            auto* replacementEdit = dialog->findChild<QLineEdit*>("Edit2");
            ASSERT_NE(searchEdit, nullptr);
            ASSERT_NE(replacementEdit, nullptr);
            ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == searchEdit; }));
            shownSearch = searchEdit->text();
            QTest::keyClicks(searchEdit, search);
            typedSearch = searchEdit->text();
            QTest::keyClick(searchEdit, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), replacementEdit);
            QTest::keyClicks(replacementEdit, replacement);
            dialog->OKBtn->click();
            answered = true;
        });
        Press(Qt::Key_H, Qt::ControlModifier);
        ASSERT_TRUE(answered);
    }
    std::string TextOf(TMDIChild& document) { return Cp932ToUtf8(document.SC.GetText(1)->TEXT); }
    void Pick(const char* action) {
        QAction* a = frame->ActionNamed(action);
        ASSERT_TRUE(a && a->isEnabled()) << action;
        a->trigger();
    }
    void Click(Qt::MouseButton button, QPoint p) {
        QTest::mouseClick(frame->ActiveDocument()->Surface(), button, Qt::NoModifier, p);
    }

    TScriptedQuestions questions;
    std::unique_ptr<TKsMainForm> frame;
    QString shownSearch, typedSearch;
};

// The replacement shows at once in the drawing it changed, and its undo belongs to that drawing:
// another drawing's activation drops it (as every activation does), so that drawing neither
// offers nor uses it, and the first drawing keeps its new texts. The form selects the search
// text it remembers, so typing replaces it.
TEST_F(CurrentDrawingTest, TextReplaceShowsAtOnceAndItsUndoStaysWithItsDrawing) {
    TMDIChild& first = *frame->ActiveDocument();
    // Text kind 1 large enough to read on the picture kept for people to look at.
    first.SC.TextStyle().TextKindWidth[1] = first.SC.TextStyle().TextKindHeight[1] = 200;
    ASSERT_EQ(first.SC.AddText(Cp932Literal("XYZ"), 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 2, 0, 20,
                               20, 0, 60, 200),
              0);
    first.RedrawAll();
    QAction* undo = frame->ActionNamed("UndoAction");
    QAction* previous = frame->ActionNamed("ShowWindowPrevious");
    EXPECT_EQ(previous->shortcut(), QKeySequence("Ctrl+PgDown"));

    Press(Qt::Key_N, Qt::ControlModifier);
    TMDIChild* second = frame->ActiveDocument();
    ASSERT_NE(second, &first);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return frame->ActiveDocument() == &first; }));
    Pump();
    const QImage before = ShownOnScreen(*first.Surface());

    ReplaceByTyping("XYZ", "QQQ");
    EXPECT_EQ(shownSearch, "") << "nothing searched yet";
    EXPECT_EQ(TextOf(first), "QQQ");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "元に戻る(&U)－文字置換");
    Pump();
    const QImage after = ShownOnScreen(*first.Surface());
    EXPECT_NE(after, before) << "the new text shows without a redraw";
    EXPECT_EQ(after, PaintedOnSurface(first)) << "the screen shows what was painted";
    QDir().mkpath(KS_ARTIFACTS_DIR);
    frame->screen()->grabWindow(frame->winId()).save(KS_ARTIFACTS_DIR "/text-replaced-at-once.png");

    Press(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return frame->ActiveDocument() == second; }));
    Pump();
    EXPECT_FALSE(undo->isEnabled()) << "not offered in the other drawing";
    EXPECT_EQ(undo->text(), "元に戻る(&U)");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(second->SC.GetTextCount(), 0);

    Press(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return frame->ActiveDocument() == &first; }));
    Pump();
    EXPECT_EQ(TextOf(first), "QQQ");
    EXPECT_FALSE(undo->isEnabled()) << "an activation drops the pending undo";

    // The form comes with the last texts; typing replaces the selected search text.
    ReplaceByTyping("QQQ", "ABC");
    EXPECT_EQ(shownSearch, "XYZ");
    EXPECT_EQ(typedSearch, "QQQ");
    EXPECT_EQ(TextOf(first), "ABC");
    EXPECT_EQ(frame->LastReplaceText, "ABC");
    ASSERT_TRUE(undo->isEnabled());
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextOf(first), "QQQ") << "the undo of this drawing's replacement";
    EXPECT_FALSE(undo->isEnabled());
}

// 文字置換 with a replacement typed with a character CP932 lacks, which the drawing's texts would
// keep as '?': the replace button (Enter) is refused with one message naming it, the form stays
// open with the replacement as typed, its "é" selected, and the drawing's texts are as they were.
// Cancelled then, the drawing keeps them and has no undo; with an "e" typed over the selection the
// replacement goes through.
TEST_F(CurrentDrawingTest, TextReplaceRefusesAReplacementCp932Lacks) {
    const struct {
        const char* Road;
        bool Mended;
        const char* First; // the drawing's texts after the form
        const char* Second;
    } roads[] = {
        {"cancelled", false, "XYZ", "aXYZb"},
        {"mended", true, "cafe", "acafeb"},
    };
    TMDIChild& document = *frame->ActiveDocument();
    for (const char* body : {"XYZ", "aXYZb"})
        ASSERT_EQ(document.SC.AddText(Cp932Literal(body), 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 2,
                                      0, 20, 20, 0, 60, 200),
                  0);
    QAction* undo = frame->ActionNamed("UndoAction");
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Road);
        document.SC.Modified = false;
        questions.Shown.clear();
        // Active before the answer waits for the form: the form of the road before has closed,
        // and the frame's activation, pumped, must not run the answer before the key opens it.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* search = dialog->findChild<QLineEdit*>("Edit1");
            auto* replacement = dialog->findChild<QLineEdit*>("Edit2");
            ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == search; }));
            QTest::keyClicks(search, "XYZ");
            QTest::keyClick(search, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), replacement);
            QTest::keyClicks(replacement, "caf");
            // Key clicks carry ASCII only: the "é" comes as an input method gives it.
            QInputMethodEvent accent;
            accent.setCommitString(QStringLiteral("é"));
            QApplication::sendEvent(replacement, &accent);
            ASSERT_EQ(replacement->text(), QStringLiteral("café"));
            QTest::keyClick(replacement, Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible()) << "the form stays open";
            EXPECT_EQ(questions.Texts(), std::vector<QString>{QStringLiteral(
                                             "CP932 にない文字 1 個（「é」）は入力できません。")});
            EXPECT_EQ(replacement->text(), QStringLiteral("café"));
            EXPECT_EQ(QApplication::focusWidget(), replacement);
            EXPECT_EQ(replacement->selectedText(), QStringLiteral("é"));
            EXPECT_EQ(Cp932ToUtf8(document.SC.GetText(1)->TEXT), "XYZ");
            EXPECT_EQ(Cp932ToUtf8(document.SC.GetText(2)->TEXT), "aXYZb");
            if (road.Mended) QTest::keyClicks(replacement, "e");
            QTest::keyClick(replacement, road.Mended ? Qt::Key_Return : Qt::Key_Escape);
            answered = true;
        });
        Press(Qt::Key_H, Qt::ControlModifier);
        ASSERT_TRUE(answered);
        EXPECT_EQ(Cp932ToUtf8(document.SC.GetText(1)->TEXT), road.First);
        EXPECT_EQ(Cp932ToUtf8(document.SC.GetText(2)->TEXT), road.Second);
        EXPECT_EQ(document.SC.Modified, road.Mended);
        EXPECT_EQ(undo->isEnabled(), road.Mended);
        EXPECT_EQ(questions.Shown.size(), 1u) << "no message after the refusal";
    }
}

// Each status panel shows what belongs to the running command and the active drawing: a command
// that starts clears the previous command's message, as every click does; a drawing that becomes
// active shows its own comments and zoom factor, and no message of the other one. The zoom window
// reports its box in full precision, as a general float of 15 digits.
TEST_F(CurrentDrawingTest, StatusPanelsFollowTheCommandAndTheDrawing) {
    TMDIChild& first = *frame->ActiveDocument();
    first.SetDocumentComment(Cp932Literal("テスト図面"), 1);
    first.SetDocumentComment(Cp932Literal("改訂1"), 2);
    const auto drawArc = [this] {
        Pick("AddArcAction");
        for (QPoint p : {QPoint(300, 300), QPoint(380, 300), QPoint(380, 300), QPoint(300, 220)})
            Click(Qt::LeftButton, p);
    };
    const auto is = [](const QString& text) {
        return [text](const QString& shown) { return shown == text; };
    };
    const auto matches = [](const char* pattern) {
        return [pattern](const QString& shown) {
            return QRegularExpression(QRegularExpression::anchoredPattern(pattern))
                .match(shown)
                .hasMatch();
        };
    };
    const auto lastArcText = [this](const QString& shown) {
        const TScaleCanvas& sc = frame->ActiveDocument()->SC;
        return sc.Arcs.Count() > 0 && shown == ArcStatusText(*sc.Arcs[sc.Arcs.Count() - 1]);
    };
    const auto zoomFactor = [this](const QString& shown) {
        return shown == "×" + QString::number(-frame->ActiveDocument()->SC.View().Fact, 'g', 4);
    };
    const auto nothing = [] {};
    const char* kBox = R"(-?\d+(\.\d+)?/-?\d+(\.\d+)?/-?\d+(\.\d+)?/-?\d+(\.\d+)?)";
    struct Row {
        const char* Name;
        std::function<void()> Do;
        int Panel;
        std::function<bool(const QString&)> Shows;
    } rows[] = {
        {"中心円弧 tells its arc", drawArc, 0, lastArcText},
        {"the drawing's comments", nothing, 1, is("テスト図面改訂1")},
        {"線分 starts", [&] { Pick("AddLineAction"); }, 0, is("")},
        {"線分 finds no point",
         [&] {
             Click(Qt::RightButton, {40, 40});
         },
         0, matches("検索点なし！+")},
        {"線分's next click",
         [&] {
             Click(Qt::LeftButton, {60, 60});
         },
         0, is("")},
        {"中心円弧 again", drawArc, 0, lastArcText},
        {"２線 starts", [&] { Pick("AddDoubleLineAction"); }, 0, is("")},
        {"a message in the first drawing", [&] { first.ShowStatus("自動保存しました"); }, 0,
         is("自動保存しました")},
        {"Ctrl+N: the new drawing's message", [&] { Press(Qt::Key_N, Qt::ControlModifier); }, 0,
         is("")},
        {"the new drawing's comments", nothing, 1, is("")},
        {"the new drawing's zoom", nothing, 2, zoomFactor},
        {"Ctrl+PgDn: the first drawing's comments",
         [&] {
             Press(Qt::Key_PageDown, Qt::ControlModifier);
             EXPECT_TRUE(PumpUntil([&] { return frame->ActiveDocument() == &first; }));
         },
         1, is("テスト図面改訂1")},
        {"the first drawing's zoom", nothing, 2, zoomFactor},
        {"範囲拡大 tells its box",
         [&] {
             Pick("ShowZoomAction");
             Click(Qt::LeftButton, {200, 150});
             Click(Qt::LeftButton, {420, 330});
         },
         0, matches(kBox)},
        {"the zoom after 範囲拡大", nothing, 2, zoomFactor},
        {"線分 after 範囲拡大", [&] { Pick("AddLineAction"); }, 0, is("")},
    };
    for (const Row& row : rows) {
        row.Do();
        // A drawing that becomes active writes its panels once the window is activated.
        PumpUntil([&] { return row.Shows(frame->StatusText(row.Panel)); });
        const QString shown = frame->StatusText(row.Panel);
        EXPECT_TRUE(row.Shows(shown))
            << row.Name << ": panel " << row.Panel << " shows \"" << shown.toStdString() << "\"";
    }
    EXPECT_EQ(first.SC.Arcs.Count(), 2) << "both arcs drawn";
}

// The status bar keeps its one line: a text wider than its panel ends in "…" and the panel's tip
// holds it whole, line breaks and all; a text that fits shows whole (line breaks as blanks) with
// no tip. A panel with nothing to show gives its room to panel 0: the comments' panel is hidden
// while the drawing has none, and otherwise as wide as they are (once a status tip is gone).
TEST_F(CurrentDrawingTest, StatusPanelsGiveUpTheirRoomAndTipWhatTheyCut) {
    TMDIChild& document = *frame->ActiveDocument();
    auto* message = frame->findChild<QLabel*>("StatusPanel0");
    auto* comments = frame->findChild<QLabel*>("StatusPanel1");
    ASSERT_TRUE(message && comments);
    const int height = frame->statusBar()->height();
    EXPECT_TRUE(PumpUntil([&] { return comments->isHidden(); })) << "shown without comments";
    const int room = message->width();
    // The comments come while a button's status tip covers the bar: their panel waits for the
    // tip to go, and then shows with the others.
    frame->statusBar()->showMessage("線分");
    document.SetDocumentComment(Cp932Literal("テスト図面"), 1);
    EXPECT_TRUE(comments->isHidden()) << "shown over the status tip";
    frame->statusBar()->clearMessage();
    EXPECT_TRUE(PumpUntil([&] { return comments->isVisible() && message->width() < room; }));
    EXPECT_EQ(comments->text(), "テスト図面");
    EXPECT_LE(comments->fontMetrics().horizontalAdvance(comments->text()),
              comments->contentsRect().width());
    EXPECT_LT(comments->width(), 300) << "as wide as the comments, not the panel's most";

    const QString advice =
        "【ワンポイントアドバイス】図形のスケールは、1 / 100 で保存されています。"
        "ポリゴン等は縮尺が違いすぎるとメモリが足りなくなります。";
    const QString setup = "印刷（編集用紙420×297 \n範囲410×287 \nLeftMargin,TopMargin 5×5 "
                          "\nRightMargin,BottomMargin 5×5）、倍率1";
    const struct {
        int FrameWidth;
        QString Text;
        bool Cut;
    } cases[] = {
        {900, "自動保存しました", false},
        {900, advice, true},
        {1400, advice, false},
        {1400, setup, false},
        {600, setup, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString() + " at " + std::to_string(c.FrameWidth));
        frame->resize(c.FrameWidth, frame->height());
        document.ShowStatus(c.Text);
        QString line = c.Text;
        line.replace('\n', ' ');
        const auto fitted = [&] {
            return message->fontMetrics().horizontalAdvance(message->text()) <=
                       message->contentsRect().width() &&
                   (c.Cut ? message->text().endsWith(QChar(0x2026)) : message->text() == line);
        };
        EXPECT_TRUE(PumpUntil(fitted)) << message->text().toStdString();
        EXPECT_EQ(message->toolTip(), c.Cut ? c.Text : QString());
        EXPECT_EQ(frame->statusBar()->height(), height);
    }
}

} // namespace
