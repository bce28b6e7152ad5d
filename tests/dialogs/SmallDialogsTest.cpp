// The small shared dialogs, run modally offscreen: the modal results of their buttons, Esc and
// close box, the palette picker's cells, hover and clicks, the document order list, the progress
// window as the native writer's progress, and the file list copier.
#include "dialogs/AboutBox.h"
#include "dialogs/ColorSelectDlg.h"
#include "dialogs/KindSelectDlg.h"
#include "dialogs/ListSortDlg.h"
#include "dialogs/OKCancelDlg.h"
#include "dialogs/OrAndCancelDlg.h"
#include "dialogs/ProgBarDlg.h"
#include "dialogs/WindowUtilities.h"
#include "dialogs/controls/FloatLabel.h"

#include "engine/ScaleCanvas.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "support/CellNumbers.h"
#include "support/ScriptedQuestions.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Shows the dialog modally and runs the action once its modal loop runs.
int RunModal(TModalDialog& dialog, const std::function<void()>& action) {
    // A zero timer fires only when an event loop runs, which here is the one inside ShowModal. The
    // dialog is the timer's context, so the call is dropped if the dialog is destroyed first. The
    // action has to end the dialog, or ShowModal does not return.
    QTimer::singleShot(0, &dialog, action);
    return dialog.ShowModal();
}

void SavePicture(QWidget& widget, const QString& name) {
    // Saving an image does not create folders, so the folder is made first; mkpath also succeeds
    // when it already exists.
    QDir().mkpath(KS_ARTIFACTS_DIR);
    EXPECT_TRUE(widget.grab().save(QString(KS_ARTIFACTS_DIR) + "/" + name));
}

// The usual results are 1 for OK and 2 for cancel. The join dialog uses 2 for AND, so its cancel,
// Esc and close box must all give -1, or dismissing it would read as a choice of AND.
TEST(SmallDialogs, ModalResultsOfButtonsEscAndCloseBox) {
    struct TCase {
        const char* name;
        // A factory rather than a dialog, so that each row runs on a fresh window and one row's
        // result cannot leak into the next.
        std::function<std::unique_ptr<TModalDialog>()> make;
        std::function<void(TModalDialog&)> action;
        int result;
    };
    auto orAnd = [] { return std::make_unique<TOrAndCancelDlg>(nullptr); };
    auto okCancel = [] {
        // CreateAt hands back a raw pointer, which is wrapped at once so that the dialog is
        // deleted at the end of its row.
        return std::unique_ptr<TModalDialog>(TOKCancelDlg::CreateAt(nullptr, 10, 20));
    };
    auto kinds = [] { return std::make_unique<TKindSelectDlg>(nullptr); };
    auto about = [] { return std::make_unique<TAboutBox>(nullptr); };
    auto colors = [] { return std::make_unique<TColorSelectDlg>(nullptr); };
    auto sorter = [] { return std::make_unique<TListSortDlg>(nullptr); };
    // Builds an action from a button's object name. findChild searches by that name, so renaming a
    // button in a dialog breaks its rows here.
    auto click = [](const char* button) {
        return [button](TModalDialog& d) {
            auto* b = d.findChild<QPushButton*>(button);
            ASSERT_NE(b, nullptr) << button;
            b->click();
        };
    };
    auto esc = [](TModalDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); };
    // close() sends the window a close event, as its close box does, so no window manager is
    // needed.
    auto closeBox = [](TModalDialog& d) { d.close(); };
    const TCase cases[] = {
        {"join: OR", orAnd, click("ORBtn"), 1},
        {"join: AND", orAnd, click("AndBtn"), 2},
        {"join: cancel", orAnd, click("CancelBtn"), -1},
        {"join: Esc cancels, never 2", orAnd, esc, -1},
        {"join: close box cancels, never 2", orAnd, closeBox, -1},
        {"confirmation: OK", okCancel, click("OKBtn"), 1},
        {"confirmation: cancel", okCancel, click("CancelBtn"), 2},
        {"confirmation: Esc", okCancel, esc, 2},
        {"line kinds: close", kinds, click("Button1"), 2},
        {"line kinds: Esc", kinds, esc, 2},
        {"about: OK", about, click("OKButton"), 1},
        {"palette: cancel", colors, click("Button1"), 2},
        {"palette: close box", colors, closeBox, 2},
        {"order list: OK", sorter, click("Button1"), 1},
        {"order list: cancel", sorter, click("Button2"), 2},
    };
    for (const TCase& c : cases) {
        auto dialog = c.make();
        TModalDialog& d = *dialog;
        EXPECT_EQ(RunModal(d, [&] { c.action(d); }), c.result) << c.name;
    }
}

TEST(SmallDialogs, LineKindSampleClickPicksItsKind) {
    TKindSelectDlg dialog(nullptr);
    ASSERT_EQ(dialog.FloatLabels[3]->objectName(), "FloatLabel4");
    // The array counts from 0, but names and tags count from 1: index 3 is FloatLabel4 with Tag 4,
    // and the click below must report kind 4, not 3.
    EXPECT_EQ(dialog.FloatLabels[3]->Tag, 4);
    EXPECT_EQ(dialog.Labels[0]->text(), QStringLiteral("実　　　線"));
    EXPECT_EQ(dialog.Labels[8]->text(), QStringLiteral("補　助　線"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("種類の選択"));
    const int result = RunModal(dialog, [&] {
        SavePicture(dialog, "kind-select.png");
        // One click both picks the kind and ends the dialog with 1; no OK button is pressed.
        QTest::mouseClick(dialog.FloatLabels[3], Qt::LeftButton);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.SelectedKind, 4);
}

TEST(SmallDialogs, ConfirmationStripSitsWhereItIsAsked) {
    std::unique_ptr<TOKCancelDlg> dialog(TOKCancelDlg::CreateAt(nullptr, 40, 60));
    dialog->setWindowTitle(QStringLiteral("削除しますか？"));
    // The layout is read inside the modal loop, once the dialog is shown. The title was set after
    // CreateAt, yet Label1 must carry it, with two spaces before and three after, and the buttons
    // must follow the label's width with gaps of 2.
    RunModal(*dialog, [&] {
        EXPECT_EQ(dialog->Label1->text(), QStringLiteral("  削除しますか？   "));
        EXPECT_EQ(dialog->OKBtn->x(), dialog->Label1->x() + dialog->Label1->width() + 2);
        EXPECT_EQ(dialog->CancelBtn->x(), dialog->OKBtn->x() + dialog->OKBtn->width() + 2);
        EXPECT_EQ(dialog->pos(), QPoint(40, 60));
        SavePicture(*dialog, "ok-cancel.png");
        dialog->OKBtn->click();
    });
}

// Every number of the palette picker reads on its cell: black or white by the cell's colour.
TEST(SmallDialogs, PalettePickerNumbersReadOnEveryCell) {
    TColorSelectDlg dialog(nullptr);
    for (size_t i = 0; i < dialog.Colors.size(); ++i)
        dialog.Colors[i] = kDefaultPalette[i];
    // By the WCAG contrast formula, white on pure red gives about 4.0 and black about 5.25, so
    // only black passes the 4.5 asked below.
    dialog.Colors[5] = RGBColor(255, 0, 0); // white on it reads worse than black
    // The opposite case: white on this navy gives about 16, black only about 1.3.
    dialog.Colors[6] = RGBColor(0, 0, 128); // dark navy
    // Grabbing paints the box, and painting is what sets the cell size, so this has to come before
    // CellWidth and CellHeight are read.
    const QImage image = dialog.PaintBox1->grab().toImage();
    ASSERT_EQ(dialog.CellWidth, 20);
    for (int k = 0; k < TColorSelectDlg::kCellsDrawn; ++k) {
        // Cells run in rows of 16. With cells of 20 by 14, cell 17 is column 1, row 1, and its
        // corner is at (20, 14).
        const QRect cell((k % 16) * dialog.CellWidth, (k / 16) * dialog.CellHeight,
                         dialog.CellWidth, dialog.CellHeight);
        EXPECT_GE(NumberContrast(image, cell, dialog.Colors[size_t(k)]), 4.5) << "cell " << k;
    }
}

TEST(SmallDialogs, PalettePickerCellsHoverAndClicks) {
    TScriptedQuestions questions;
    TColorSelectDlg dialog(nullptr);
    for (size_t i = 0; i < dialog.Colors.size(); ++i)
        dialog.Colors[i] = kDefaultPalette[i];
    EXPECT_EQ(dialog.SelectedColor, 0xFFFFFFu);
    // Hit testing needs the cell size and count, which are known only after a paint.
    EXPECT_EQ(dialog.CellAt(5, 5), -1) << "nothing before the first paint";

    TColor edited = 0;
    // Takes the place of the colour chooser: it notes the colour it was offered and answers with a
    // fixed one, so the right click below needs no second dialog.
    dialog.ChooseColor = [&](TColor current) -> std::optional<TColor> {
        edited = current;
        return TColor(0x123456);
    };
    const int result = RunModal(dialog, [&] {
        dialog.PaintBox1->grab(); // paints the box
        EXPECT_EQ(dialog.CellWidth, 20);
        EXPECT_EQ(dialog.CellHeight, 14);
        // That is 14 full rows of 16, or 224 cells, and 8 more in the last row.
        EXPECT_EQ(dialog.CellsDrawn, 232);
        // Hover over cell 17 (column 1, row 1).
        dialog.MouseMoveAt(25, 15);
        // 25 / 20 gives column 1 and 15 / 14 gives row 1, so the index is 1 * 16 + 1 = 17.
        EXPECT_EQ(dialog.HoverIndex, 17);
        EXPECT_EQ(dialog.Edit1->text(), TColorSelectDlg::ColorReadout(kDefaultPalette[17]));
        // Positions past the drawn cells keep the frame where it was.
        dialog.MouseMoveAt(15 * 20 + 5, 14 * 14 + 5); // index 239
        // Column 15 of row 14 is 14 * 16 + 15 = 239, beyond the 232 drawn cells, so the hover
        // stays on 17.
        EXPECT_EQ(dialog.HoverIndex, 17);
        dialog.MouseUpAt(Qt::LeftButton, 15 * 20 + 5, 14 * 14 + 5);
        EXPECT_TRUE(dialog.isVisible()) << "a click on no cell selects nothing";
        // A right click edits the colour and saves the palette; the form stays.
        dialog.MouseUpAt(Qt::RightButton, 45, 5); // cell 2
        // The chooser must be offered the cell's present colour, not the selected or hovered one.
        EXPECT_EQ(edited, kDefaultPalette[2]);
        EXPECT_EQ(dialog.Colors[2], 0x123456u);
        EXPECT_TRUE(dialog.isVisible());
        SavePicture(dialog, "color-select.png");
        // A left click on a drawn cell selects it and ends the dialog with 1.
        dialog.MouseUpAt(Qt::LeftButton, 25, 15);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.SelectedIndex, 17);
    EXPECT_EQ(dialog.SelectedColor, kDefaultPalette[17]);
    // The edit reached the settings file under the cell's own number. The key is read from the
    // program's settings file, not from a temporary folder.
    EXPECT_EQ(TIniFile(SettingsFilePath()).ReadInteger("Pallete", "PenColor2", 0), 0x123456);

    // The saved palette comes back into another picker.
    TColorSelectDlg other(nullptr);
    // Loading is a separate step after construction; the picker then reads the colour the first
    // one saved.
    other.LoadPalette();
    EXPECT_EQ(other.Colors[2], 0x123456u);
    // The readout keeps the order of the TColor value, blue in the high byte and red in the low
    // one, so the hex digits appear unchanged.
    EXPECT_EQ(TColorSelectDlg::ColorReadout(0x00A1B2C3), QStringLiteral("BGR=A1B2C3"));
}

TEST(SmallDialogs, DocumentOrderList) {
    TListSortDlg dialog(nullptr);
    dialog.AddItem("c.KST", true);
    dialog.AddItem("a.KST", false);
    dialog.AddItem("b.KST", true);
    using TItems = std::vector<std::pair<QString, bool>>;
    // Added as c, a, b but listed by name, and each check mark stays with its own file.
    EXPECT_EQ(dialog.Items(), (TItems{{"a.KST", false}, {"b.KST", true}, {"c.KST", true}}));

    // With nothing selected, the first press only selects the first item.
    dialog.MoveDown();
    EXPECT_EQ(dialog.CheckListBox1->currentRow(), 0);
    EXPECT_EQ(dialog.Items()[0].first, "a.KST");
    dialog.MoveUp(); // the first item cannot go up
    EXPECT_EQ(dialog.Items()[0].first, "a.KST");
    dialog.MoveDown();
    // This second press does move: a.KST changes places with b.KST, and the selection follows it
    // to row 1.
    EXPECT_EQ(dialog.Items(), (TItems{{"b.KST", true}, {"a.KST", false}, {"c.KST", true}}));
    EXPECT_EQ(dialog.CheckListBox1->currentRow(), 1);
    // Takes a.KST from row 1 to row 2, the end of the list, so the next press has nowhere to go.
    dialog.MoveDown();
    dialog.MoveDown(); // the last item cannot go down
    EXPECT_EQ(dialog.Items()[2], (std::pair<QString, bool>{"a.KST", false}));
    dialog.CheckAll(true);
    EXPECT_EQ(dialog.Items()[2].second, true);
    dialog.CheckAll(false);
    for (const auto& item : dialog.Items())
        EXPECT_FALSE(item.second);
    // Puts the names back in order. The selection belongs to the item, not the row: a.KST goes
    // from row 2 to row 0 and is still current.
    dialog.SortDefault();
    EXPECT_EQ(dialog.Items()[0].first, "a.KST");
    EXPECT_EQ(dialog.CheckListBox1->currentItem()->text(), "a.KST") << "the selection stays";
}

TEST(SmallDialogs, ProgressWindowStepsWithTheNativeWriter) {
    QTemporaryDir dir;
    TScaleCanvas sc;
    sc.NewDocument();
    TProgBarDlg progress(nullptr);
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("ファイルの読み込み"));
    TScaleCanvasIO io(sc);
    // Connected before writing starts, since the writer itself sets the title, shows the window
    // and steps the bar.
    io.Progress = &progress;
    ASSERT_EQ(io.WriteDrawing(QStringToCp932(dir.filePath("plan.KST"))), 0);
    // The loading title gives way to the saving one, which names the file without its folder.
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("plan.KSTの保存中"));
    // The window is still open after the writer has returned, so closing it is left to the owner
    // of the window.
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.ProgressBar1->value(), 80) << "8 steps of 10";
    SavePicture(progress, "progress.png");
}

TEST(SmallDialogs, CopyFilesCopiesAListAndAsksBeforeReplacing) {
    TScriptedQuestions questions;
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("to");
    const std::string a = QStringToCp932(dir.filePath("a.bmp"));
    const std::string b = QStringToCp932(dir.filePath("画像.jpg"));
    const std::string to = QStringToCp932(dir.filePath("to"));
    ASSERT_TRUE(SaveFileBytes(a, "A"));
    ASSERT_TRUE(SaveFileBytes(b, "B"));
    DrawWindowCaption(nullptr); // nothing to paint under a window manager

    // A name without a separator is a list of one. The target is still empty, so this copy asks
    // nothing.
    EXPECT_TRUE(CopyFiles(a, to)) << "a single name";
    EXPECT_TRUE(CopyFiles(a + "|" + b, to));
    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(QStringToCp932(dir.filePath("to/画像.jpg")), bytes));
    EXPECT_EQ(bytes, "B");
    // Of the two files in the list only a.bmp already existed, so there is exactly one question;
    // the new file is copied without asking.
    ASSERT_EQ(questions.Shown.size(), 1u) << "a.bmp was there already";

    // The source now differs from the copy, so the bytes read below tell a kept file from a
    // replaced one.
    ASSERT_TRUE(SaveFileBytes(a, "A2"));
    questions.Answers = {mrNo};
    // No skips the file but still counts as success, whereas Cancel, tried next, makes the whole
    // call return false.
    EXPECT_TRUE(CopyFiles(a, to));
    ASSERT_TRUE(LoadFileBytes(QStringToCp932(dir.filePath("to/a.bmp")), bytes));
    EXPECT_EQ(bytes, "A") << "the user kept the old file";
    questions.Answers = {mrCancel};
    EXPECT_FALSE(CopyFiles(a, to));

    // A missing source gives false and a message; the last message shown is the one checked. The
    // missing target folder below is reported in different words.
    EXPECT_FALSE(CopyFiles(QStringToCp932(dir.filePath("missing.bmp")), to));
    EXPECT_TRUE(questions.Shown.back().text.contains(QStringLiteral("コピーできませんでした")));
    EXPECT_FALSE(CopyFiles(a, QStringToCp932(dir.filePath("nowhere"))));
    EXPECT_TRUE(questions.Shown.back().text.contains(QStringLiteral("ありません")));
}

} // namespace
