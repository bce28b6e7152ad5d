// The user-question interface: the scripted double records and answers; the Qt boxes map
// their buttons and the close key to the modal numbers.
#include "platform/UserQuestions.h"
#include "platform/QtTranslations.h"
#include "support/ScriptedQuestions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

// Exercises question handling without a person at the screen. The first two tests go through
// UserQuestions(), which hands back the scripted object for as long as that object lives, so it
// has to be declared before the first question. The last two call TQtUserQuestions directly and
// open real modal boxes. Those calls block, so each key press is queued as a zero-delay timer
// beforehand and is delivered by the box's own event loop.
TEST(UserQuestions, ScriptedAnswersAndRecordsEveryText) {
    TScriptedQuestions questions;
    // The braced initialisers below run in order, so the array itself uses up this queue: No,
    // Cancel, then a Cancel that AskYesNo turns into No. The fourth question finds it empty and
    // gets mrYes.
    questions.Answers = {mrNo, mrCancel, mrCancel};
    questions.Inputs = {QString("30"), std::nullopt};
    const QString text = QString::fromUtf8("データは変更されています。保存しますか？");
    struct Case {
        const char* name;
        int answer, expected;
    } cases[] = {
        {"queued No", UserQuestions().AskYesNoCancel("NONAME1", text, TMessageKind::Information),
         mrNo},
        {"queued Cancel", UserQuestions().AskYesNoCancel("", text, TMessageKind::Information),
         mrCancel},
        {"Cancel to a Yes/No question is No",
         UserQuestions().AskYesNo("", text, TMessageKind::Warning), mrNo},
        {"empty queue gives the default", UserQuestions().AskYesNo("", text, TMessageKind::Warning),
         mrYes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.name;
    EXPECT_EQ(UserQuestions().InputBox("c", "p", "100"), QString("30"));
    EXPECT_EQ(UserQuestions().InputBox("c", "p", "100"), std::nullopt);
    // Both queued inputs are spent, the nullopt included, so the box gives back the default it was
    // passed.
    EXPECT_EQ(UserQuestions().InputBox("c", "p", "100"), QString("100"));
    UserQuestions().ShowMessage("", QString::fromUtf8("処理は中止されました"),
                                TMessageKind::Information);

    // Four questions, three input boxes and one message make eight: indices 0 to 3 are the
    // questions in array order, 7 the message.
    ASSERT_EQ(questions.Shown.size(), 8u);
    EXPECT_EQ(questions.Shown[0].caption, "NONAME1");
    EXPECT_EQ(questions.Shown[0].text, text);
    EXPECT_EQ(questions.Shown[0].type, TQuestionType::YesNoCancel);
    EXPECT_EQ(questions.Shown[2].kind, TMessageKind::Warning);
    EXPECT_EQ(questions.Texts().back(), QString::fromUtf8("処理は中止されました"));
}

TEST(UserQuestions, InstallerRestoresThePrevious) {
    TUserQuestions* outer = &UserQuestions();
    {
        // Construction alone installs it; the end of this block puts the outer one back.
        TScriptedQuestions inner;
        EXPECT_EQ(&UserQuestions(), &inner);
    }
    EXPECT_EQ(&UserQuestions(), outer);
}

TEST(UserQuestions, QtBoxesGiveTheModalNumbers) {
    // Presses a key in the modal box as soon as it shows.
    auto pressSoon = [](int key) {
        // The key is captured by value because the timer fires after pressSoon has returned.
        QTimer::singleShot(0, [key] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
        });
    };
    TQtUserQuestions qt;
    struct Case {
        const char* name;
        int key;
        bool withCancel;
        int expected;
        // 0 means the case gives no default and picks AskYesNo or AskYesNoCancel by withCancel;
        // any other value goes to AskWithDefault.
        int defaultAnswer = 0; // else the question of the box's own default
    } cases[] = {
        {"Esc on Yes/No answers No", Qt::Key_Escape, false, mrNo},
        {"Esc on Yes/No/Cancel cancels", Qt::Key_Escape, true, mrCancel},
        {"Y answers Yes", Qt::Key_Y, true, mrYes},
        {"Return where Cancel is the harmless answer cancels", Qt::Key_Return, true, mrCancel,
         mrCancel},
        {"Return where No is the harmless answer answers No", Qt::Key_Return, false, mrNo, mrNo},
        {"Y where Cancel is the harmless answer answers Yes", Qt::Key_Y, true, mrYes, mrCancel},
    };
    for (const Case& c : cases) {
        pressSoon(c.key);
        int answer = c.defaultAnswer ? qt.AskWithDefault("t", "q", TMessageKind::Confirmation,
                                                         c.withCancel, c.defaultAnswer)
                     : c.withCancel  ? qt.AskYesNoCancel("t", "q", TMessageKind::Confirmation)
                                     : qt.AskYesNo("t", "q", TMessageKind::Confirmation);
        EXPECT_EQ(answer, c.expected) << c.name;
    }
    pressSoon(Qt::Key_Escape);
    // Esc must yield nullopt, not the offered "x", so that cancelling differs from accepting the
    // text unchanged.
    EXPECT_EQ(qt.InputBox("t", "p", "x"), std::nullopt);
}

// With Qt's Japanese translations installed the buttons of a box read in Japanese (and keep
// their keys).
TEST(UserQuestions, QtBoxesSpeakJapanese) {
    // Held until the test ends, because a QTranslator removes itself from the application when
    // destroyed.
    const std::unique_ptr<QTranslator> japanese = InstallQtJapanese();
    ASSERT_NE(japanese, nullptr) << "Qt's Japanese translations are not installed";
    QStringList buttons;
    // The labels are read while the box is still open; capturing by reference works because the
    // question below blocks until N closes the box.
    QTimer::singleShot(0, [&buttons] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        for (const QPushButton* button : box->findChildren<QPushButton*>())
            buttons << button->text();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    });
    EXPECT_EQ(TQtUserQuestions().AskYesNoCancel("t", "q", TMessageKind::Confirmation), mrNo);
    // Button order varies with the platform's style, so the labels are compared in code point
    // order: い (U+3044), は (U+306F), キ (U+30AD).
    buttons.sort();
    EXPECT_EQ(buttons.join('|'), QString::fromUtf8("いいえ(&N)|はい(&Y)|キャンセル"))
        << buttons.join('|').toStdString();
}
