// The frame's settings and bars, the recent-file list's menu block, and the view commands.
#include "dialogs/SetUp.h"
#include "document/ChildWin.h"
#include "document/InputDlg.h"
#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "frame/FileHistory.h"
#include "frame/Main.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacingFile.h"
#include "platform/TextFile.h"
#include "support/EventPump.h"
#include "support/FieldDialogCases.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedEscPoller.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

void ForgetSettings() {
    QFile::remove(QString::fromStdString(SettingsFilePath()));
    QFile::remove(ProgramFolderPath() + "/BarPos.ini");
    QFile::remove(ProgramFolderPath() + "/History.ini");
}

class FrameSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { ForgetSettings(); }
    void TearDown() override { ForgetSettings(); }
    TScriptedQuestions questions;
};

TEST_F(FrameSettingsTest, AFirstStartShowsEveryBarAndWritesItsPlaces) {
    TKsMainForm frame;
    frame.show();
    frame.FirstIdle();
    EXPECT_EQ(frame.Bounds().Left, 0);
    EXPECT_EQ(frame.Bounds().Top, 0);
    EXPECT_EQ(frame.Bounds().Width, 800);
    EXPECT_EQ(frame.Bounds().Height, 600);
    for (const char* bar : {"SubCommandToolBar", "CommandToolBar1", "CommandToolBar2", "ToolBar1"})
        EXPECT_TRUE(frame.ToolBar(bar)->isVisible()) << bar;
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_EQ(frame.toolBarArea(frame.ToolBar("SubCommandToolBar")), Qt::RightToolBarArea);
    EXPECT_EQ(frame.toolBarArea(frame.ToolBar("CommandToolBar1")), Qt::LeftToolBarArea);
    EXPECT_TRUE(frame.ActionNamed("CommandToolBar1Action")->isChecked());
    EXPECT_EQ(frame.Files.WorkFolder, "") << "the start-up drawing has no folder";

    frame.SaveFrameSettings();
    const TIniFile ini(SettingsFilePath());
    EXPECT_TRUE(ini.ReadBool("ToolBar\\SubCommandToolBar", "Docking2", false));
    EXPECT_FALSE(ini.ReadBool("ToolBar\\SubCommandToolBar", "Docking1", true));
    EXPECT_TRUE(ini.ReadBool("ToolBar\\CommandToolBar1", "Docking1", false));
    EXPECT_EQ(ini.ReadInteger("Panel", "ToolPanel", -1), 1);
    EXPECT_EQ(ini.ReadInteger("Panel", "StatusBar", -1), 1);
    EXPECT_EQ(ini.ReadString("File", "WorkDataIn", "-"), "");
}

TEST_F(FrameSettingsTest, HiddenPanelsAndAFloatingBarComeBackAsStored) {
    {
        TIniFile ini(SettingsFilePath());
        ini.WriteInteger("Panel", "ToolPanel", 0);
        ini.WriteInteger("Panel", "FunctionBar", 0);
        ini.WriteInteger("Panel", "Tool", 1); // the left panel aligned right
        ini.WriteBool("ToolBar\\CommandToolBar1", "Docking1", false);
        ini.WriteBool("ToolBar\\CommandToolBar1", "Docking2", false);
        ini.WriteInteger("ToolBar\\CommandToolBar1", "Left", 300);
        ini.WriteInteger("ToolBar\\CommandToolBar1", "Top", 200);
    }
    TKsMainForm frame;
    frame.show();
    frame.FirstIdle();
    Pump();
    QToolBar* floating = frame.ToolBar("CommandToolBar1");
    EXPECT_TRUE(floating->isWindow());
    EXPECT_TRUE(floating->isVisible()) << "a floating bar is in no panel";
    EXPECT_EQ(floating->pos(), QPoint(300, 200));
    // A window without frame: no system menu, no close box.
    EXPECT_TRUE(floating->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(floating->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(frame.ToolBar("CommandToolBar2")->isVisible());
    EXPECT_FALSE(frame.ToolBar("SubCommandToolBar")->isVisible());
    EXPECT_FALSE(frame.ToolBar("ToolBar1")->isVisible());
    EXPECT_FALSE(frame.ActionNamed("ShowToolBarAction")->isChecked());

    // The tool-bar toggle shows both panels again and keeps it.
    frame.ActionNamed("ShowToolBarAction")->setEnabled(true);
    frame.ActionNamed("ShowToolBarAction")->trigger();
    EXPECT_TRUE(frame.ToolBar("CommandToolBar2")->isVisible());
    EXPECT_TRUE(frame.ToolBar("SubCommandToolBar")->isVisible());
    EXPECT_EQ(TIniFile(SettingsFilePath()).ReadInteger("Panel", "ToolPanel", -1), 1);
    const TIniFile ini(SettingsFilePath());
    EXPECT_FALSE(ini.ReadBool("ToolBar\\CommandToolBar1", "Docking1", true));
    EXPECT_FALSE(ini.ReadBool("ToolBar\\CommandToolBar1", "Docking2", true));

    // A bar's own check hides it.
    frame.ActionNamed("CommandToolBar2Action")->trigger();
    EXPECT_FALSE(frame.ToolBar("CommandToolBar2")->isVisible());
    frame.SaveFrameSettings();
    EXPECT_FALSE(
        TIniFile(SettingsFilePath()).ReadBool("ToolBar\\CommandToolBar2", "Visible", true));
    EXPECT_EQ(frame.toolBarArea(frame.ToolBar("CommandToolBar2")), Qt::RightToolBarArea);
    EXPECT_EQ(TIniFile(SettingsFilePath()).ReadInteger("Panel", "Tool", -1), 1) << "kept";
}

// In a frame wide enough for the bars' rows as they were stored (a narrower one gives a bar that
// has no room on its row a row of its own).
TEST_F(FrameSettingsTest, TheTopBarsKeepTheirOrderAndRowsAcrossStarts) {
    std::vector<std::pair<QString, int>> before;
    {
        TKsMainForm frame;
        frame.resize(1900, 700);
        frame.show();
        Pump();
        // The function bar starts a row of its own, ahead of the file bar.
        frame.removeToolBar(frame.ToolBar("ToolBar1"));
        frame.insertToolBar(frame.ToolBar("ToolBar0"), frame.ToolBar("ToolBar1"));
        frame.ToolBar("ToolBar1")->show();
        frame.insertToolBarBreak(frame.ToolBar("ToolBar0"));
        Pump();
        for (const char* name : {"ToolBar0", "ToolBar11", "ToolBar1", "CommandPanel"})
            before.emplace_back(name, frame.ToolBar(name)->y());
        frame.SaveToBarPosActionExecute();
    }
    const TIniFile barPos(ProgramFolder() + "BarPos.ini");
    // Six bands in their design IDs; the two text style bands, which have no bar, last.
    EXPECT_EQ(barPos.ReadInteger("TopPanel", "Band0ID", -1), 4);
    EXPECT_TRUE(barPos.ReadBool("TopPanel", "Band1Break", false));
    EXPECT_EQ(barPos.ReadInteger("TopPanel", "Band4ID", -1), 1);
    EXPECT_EQ(barPos.ReadInteger("TopPanel", "Band5ID", -1), 2);
    EXPECT_EQ(barPos.ReadInteger("TopPanel", "Band5Width", -1), 200);

    TKsMainForm frame;
    frame.resize(1900, 700);
    frame.show();
    Pump();
    EXPECT_LT(frame.ToolBar("ToolBar1")->y(), frame.ToolBar("ToolBar0")->y());
    EXPECT_EQ(frame.ToolBar("ToolBar0")->y(), frame.ToolBar("ToolBar11")->y());
    std::vector<std::pair<QString, int>> after;
    for (const char* name : {"ToolBar0", "ToolBar11", "ToolBar1", "CommandPanel"})
        after.emplace_back(name, frame.ToolBar(name)->y());
    EXPECT_EQ(after, before);
}

TEST_F(FrameSettingsTest, RecentListBlockInItsMenu) {
    QMenu menu;
    QAction* first = menu.addAction("開く");
    QAction* anchor = menu.addSeparator();
    QAction* exit = menu.addAction("終了");
    const std::string file = ProgramFolder() + "Listed.ini";
    std::vector<std::string> lines;
    for (int i = 1; i <= 12; ++i)
        lines.push_back("/plans/p" + std::to_string(i) + ".KST");
    ASSERT_TRUE(SaveTextFile(file, lines));
    std::vector<std::string> clicked;
    {
        TFileHistory history(
            9, file, &menu, anchor, [&](const std::string& path) { clicked.push_back(path); },
            false);
        ASSERT_EQ(history.Files().size(), 9u) << "cut to the maximum";
        ASSERT_EQ(menu.actions().size(), 3 + 9 + 1);
        EXPECT_EQ(menu.actions()[2]->text(), "&1 /plans/p1.KST");
        EXPECT_TRUE(menu.actions()[11]->isSeparator()) << "the block's end separator";
        EXPECT_EQ(menu.actions()[12], exit);
        EXPECT_EQ(menu.actions()[0], first);

        history.Items()[2]->trigger();
        EXPECT_EQ(clicked, std::vector<std::string>{"/plans/p3.KST"});

        history.SetCurrentFile("/plans/P3.kst"); // a listed file, another case: it leaves
        EXPECT_EQ(history.Files().size(), 8u);
        history.SetCurrentFile("/plans/P3.kst"); // current again: nothing changes
        EXPECT_EQ(history.Files().size(), 8u);
        history.SetCurrentFile("/plans/new.KST");
        EXPECT_EQ(history.Files().front(), "/plans/P3.kst");
        EXPECT_EQ(history.CurrentFile(), "/plans/new.KST");
        // Written at the change, not only at the end: a crash loses nothing.
        ASSERT_TRUE(LoadTextFile(file, lines));
        EXPECT_EQ(lines.front(), "/plans/new.KST");
        EXPECT_EQ(lines.size(), 9u);
    }
    ASSERT_TRUE(LoadTextFile(file, lines));
    EXPECT_EQ(lines.front(), "/plans/new.KST") << "the file in use heads the saved list";
    EXPECT_EQ(lines.size(), 9u);

    // An empty list shows no block and no separator; names only, two-digit numbers.
    ASSERT_TRUE(SaveTextFile(file, {}));
    QMenu macros;
    macros.addAction("実行...");
    QAction* macroAnchor = macros.addSeparator();
    {
        TFileHistory history(20, file, &macros, macroAnchor, nullptr, true);
        EXPECT_EQ(macros.actions().size(), 2);
        for (int i = 1; i <= 11; ++i)
            history.SetCurrentFile("/macros/m" + std::to_string(i) + ".txt");
        ASSERT_EQ(history.Items().size(), 10u);
        EXPECT_EQ(history.Items()[0]->text(), "&1 m10");
        EXPECT_EQ(history.Items()[9]->text(), "&10 m1");
    }
}

// A list file that cannot be written is told with the file and the system's reason, once for a
// string of failures, however many drawings are opened meanwhile; once the list reaches its file
// again, the next failure is told again.
TEST_F(FrameSettingsTest, AListThatCannotBeSavedIsToldWithItsFileAndReason) {
    const std::string file = ProgramFolder() + "Blocked.ini";
    const QString folderInItsPlace = PathToQString(file);
    ASSERT_TRUE(QDir().mkdir(folderInItsPlace));
    TFileHistory history(9, file, nullptr, nullptr, nullptr, false);
    history.SetCurrentFile("/plans/a.KST");
    history.SetCurrentFile("/plans/b.KST");
    const QString told =
        "履歴を保存できません\n" + folderInItsPlace + "\n" + Cp932ToQString(ErrorText(EISDIR));
    EXPECT_EQ(questions.Texts(), std::vector<QString>{told});

    ASSERT_TRUE(QDir().rmdir(folderInItsPlace));
    history.SetCurrentFile("/plans/c.KST");
    ASSERT_TRUE(QFile::remove(folderInItsPlace)) << "the list reached its file";
    ASSERT_TRUE(QDir().mkdir(folderInItsPlace));
    history.SetCurrentFile("/plans/d.KST");
    EXPECT_EQ(questions.Texts(), (std::vector<QString>{told, told}));
    ASSERT_TRUE(QDir().rmdir(folderInItsPlace));
}

TEST_F(FrameSettingsTest, PanAndZoomSteps) {
    // Wx1 0, Wx2 400, Wy1 300, Wy2 0.
    const TFloatRect window{0, 300, 400, 0};
    const struct {
        int Tag;
        TFloatRect Expected;
    } cases[] = {
        {1, {-100, 300, 300, 0}}, {2, {100, 300, 500, 0}}, {3, {0, 375, 400, 75}},
        {4, {0, 225, 400, -75}},  {5, {40, 270, 360, 30}}, {6, {-40, 330, 440, -30}},
        {7, {0, 300, 400, 0}},
    };
    for (const auto& c : cases) {
        const TFloatRect r = ViewAfterStep(c.Tag, window);
        EXPECT_NEAR(r.X1, c.Expected.X1, 1e-3) << c.Tag;
        EXPECT_NEAR(r.Y1, c.Expected.Y1, 1e-3) << c.Tag;
        EXPECT_NEAR(r.X2, c.Expected.X2, 1e-3) << c.Tag;
        EXPECT_NEAR(r.Y2, c.Expected.Y2, 1e-3) << c.Tag;
    }
}

TEST_F(FrameSettingsTest, ViewCommandsOnTheActiveDrawing) {
    TKsMainForm frame;
    frame.resize(900, 700);
    frame.show();
    frame.FirstIdle();
    Pump(100);
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    TScaleCanvas& canvas = document->SC;
    const double fact = canvas.View().Fact;
    const double width = canvas.View().Wx2 - canvas.View().Wx1;
    frame.ActionNamed("ShowZoomInAction")->trigger();
    EXPECT_NEAR(canvas.View().Wx2 - canvas.View().Wx1, width * 0.8, width * 1e-3);
    EXPECT_EQ(frame.StatusText(2), "×" + QString::number(-canvas.View().Fact, 'g', 4));
    EXPECT_TRUE(frame.ActionNamed("ShowZoomInAction")->isEnabled()) << "enabled again";

    // The wheel towards the user zooms out.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(document->Surface(), &wheel);
    EXPECT_NEAR(canvas.View().Wx2 - canvas.View().Wx1, width * 0.8 * 1.2, width * 1e-3);

    // The zoom factor shown follows every change of the view and the active drawing.
    const auto shownFactor = [&frame] {
        return "×" + QString::number(-frame.ActiveDocument()->SC.View().Fact, 'g', 4);
    };
    EXPECT_EQ(frame.StatusText(2), shownFactor()) << "after the wheel";
    frame.ActionNamed("ShowDefaultlAction")->trigger();
    EXPECT_NEAR(canvas.View().Fact, fact, std::fabs(fact) * 1e-3) << "the whole paper again";
    EXPECT_FALSE(canvas.Modified);
    EXPECT_EQ(frame.StatusText(2), shownFactor()) << "after the whole paper";
    frame.ActionNamed("ShowZoomInAction")->trigger();

    // One window: next does nothing; two: it switches.
    frame.ActionNamed("ShowWindowNext")->trigger();
    EXPECT_EQ(frame.ActiveDocument(), document);
    document->SC.Modified = true;
    frame.FileNew1Execute();
    Pump();
    TMDIChild* second = frame.ActiveDocument();
    ASSERT_NE(second, document);
    EXPECT_EQ(frame.StatusText(2), shownFactor()) << "the new drawing's";
    frame.ActionNamed("ShowWindowNext")->trigger();
    Pump();
    EXPECT_EQ(frame.ActiveDocument(), document);
    EXPECT_EQ(frame.StatusText(2), shownFactor()) << "the zoomed drawing's again";
    // The panels of fixed width hold their longest texts.
    for (int panel : {2, 3}) {
        auto* label = frame.findChild<QLabel*>(QString("StatusPanel%1").arg(panel));
        ASSERT_NE(label, nullptr);
        label->setText(panel == 2 ? "×0.0001234" : "99999 ms...");
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                  label->contentsRect().width())
            << panel;
    }
    document->SC.Modified = false;
}

// The frame's tools on the drawing a first start opens.
class DocumentToolsTest : public FrameSettingsTest {
  protected:
    void SetUp() override {
        FrameSettingsTest::SetUp();
        owned_ = std::make_unique<TKsMainForm>();
        owned_->show();
        owned_->FirstIdle();
        document = owned_->ActiveDocument();
        ASSERT_NE(document, nullptr);
        document->SC.Modified = false;
    }
    void TearDown() override {
        if (document) document->SC.Modified = false; // no question on closing
        owned_.reset();
        FrameSettingsTest::TearDown();
    }
    TKsMainForm& Frame() { return *owned_; }
    TMDIChild* document = nullptr;

  private:
    std::unique_ptr<TKsMainForm> owned_;
};

// The option menu items open the options at their page; the frame then takes the text-copy keys
// the dialog wrote, and a changed dimension style marks the drawing modified.
TEST_F(DocumentToolsTest, OptionMenuItemsOpenTheirPage) {
    QMenu* settings = Frame().findChild<QMenu*>("Set1");
    ASSERT_NE(settings, nullptr);
    QAction* calc = nullptr;
    for (QAction* item : settings->actions())
        if (item->text() == QStringLiteral("計算方法(&C)")) calc = item;
    ASSERT_NE(calc, nullptr);
    int shownPage = -1;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownPage = dialog->Pages->currentIndex();
        field_dialog_cases::Enter(*dialog, "CBEdit1", "1");
        field_dialog_cases::Enter(*dialog, "Edit1", "+");
        field_dialog_cases::Enter(*dialog, "MeasureKANMA", "1");
        dialog->OKBtn->click();
    });
    calc->trigger();
    EXPECT_EQ(shownPage, kSetUpCalcPage);
    EXPECT_TRUE(Frame().CopyStyle);
    EXPECT_EQ(Frame().CopyJoinString, "+");
    EXPECT_EQ(document->SC.DocumentSettings().DimensionSettings.Ints[kDimComma], 1);
    EXPECT_TRUE(document->SC.Modified);
    EXPECT_FALSE(Frame().ActionNamed("ESCAction")->isEnabled());
    document->SC.Modified = false;
}

// "文字-" opens the text kinds below its button; OK makes the chosen kind current and a changed
// table marks the drawing modified.
TEST_F(DocumentToolsTest, TextTemplateMakesItsKindCurrent) {
    QWidget* button =
        Frame().ToolBar("ToolBar11")->widgetForAction(Frame().ActionNamed("ToolTemplateAction"));
    ASSERT_NE(button, nullptr);
    QPoint shownAt;
    int shownWidth = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownAt = dialog->pos();
        shownWidth = dialog->frameGeometry().width();
        field_dialog_cases::Enter(*dialog, "RightEdit27", "8.5");
        QTest::keyClick(dialog->Field("RightEdit27"), Qt::Key_F7);
        dialog->OKBtn->click();
    });
    Frame().ActionNamed("ToolTemplateAction")->trigger();
    // Moved left as far as it takes to stay on the screen.
    const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
    const QRect screen = button->screen()->availableGeometry();
    EXPECT_EQ(shownAt, QPoint(std::min(below.x(), screen.right() + 1 - shownWidth), below.y()));
    EXPECT_EQ(document->SC.TextStyle().TextNo, 7);
    EXPECT_EQ(document->SC.TextStyle().TextKindHeight[7], 85);
    EXPECT_TRUE(document->SC.Modified);
    document->SC.Modified = false;
}

// "プロパティ(&G)" edits the drawing's comments; OK stores them and marks the drawing modified.
TEST_F(DocumentToolsTest, FilePropertyEditsTheComments) {
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        field_dialog_cases::Enter(*dialog, "fComment1", "改訂2");
        dialog->OKBtn->click();
    });
    Frame().ActionNamed("FilePropertyAction")->trigger();
    EXPECT_EQ(Cp932ToQString(document->SC.JwHeaderState().Comment1.data()), "改訂2");
    EXPECT_TRUE(document->SC.Modified);
    document->SC.Modified = false;
}

// "文字置換" rewrites the texts after a snapshot of its window; "元に戻る" reads the texts back and
// keeps what was drawn since; the other window's undo has no snapshot of this one's.
TEST_F(DocumentToolsTest, ReplaceAndItsUndo) {
    TScaleCanvas& sc = document->SC;
    ASSERT_EQ(sc.AddText(Cp932Literal("AaA"), 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 2, 0, 3, 3, 0,
                         10, 10),
              0);
    QAction* undo = Frame().ActionNamed("UndoAction");
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        field_dialog_cases::Enter(*dialog, "Edit1", "a");
        field_dialog_cases::Enter(*dialog, "Edit2", "b");
        dialog->OKBtn->click();
    });
    Frame().ActionNamed("EditReplaceAction")->trigger();
    EXPECT_EQ(sc.GetText(1)->TEXT, "AbA");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "元に戻る(&U)－文字置換");
    EXPECT_EQ(Frame().LastFindText, "a");

    ASSERT_EQ(sc.AddLine(1, 1, 0, 0, 50, 50, 0, 1, 1), 0);
    undo->trigger();
    ASSERT_EQ(sc.GetTextCount(), 1);
    EXPECT_EQ(sc.GetText(1)->TEXT, "AaA");
    EXPECT_EQ(sc.GetLineCount(), 1) << "the line drawn since stays";
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "元に戻る(&U)");

    // Another window's undo brings nothing of this one's snapshot.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->OKBtn->click(); // the last texts come again
    });
    Frame().ActionNamed("EditReplaceAction")->trigger();
    EXPECT_EQ(sc.GetText(1)->TEXT, "AbA");
    Frame().ActionNamed("FileNew1")->trigger();
    TMDIChild* second = Frame().ActiveDocument();
    ASSERT_NE(second, document);
    Frame().UndoActionExecute();
    EXPECT_EQ(sc.GetText(1)->TEXT, "AbA");
    second->SC.Modified = false;
}

// The picture save writes the paper frame (A3) at paper size, 96 dpi, in the format of the name;
// an empty drawing and a name of another kind are told, and nothing is written.
TEST_F(DocumentToolsTest, PictureSaveWritesThePaperFrame) {
    EXPECT_TRUE(Frame().ActionNamed("BMP1")->isEnabled());
    struct TCase {
        const char* Name;
        const char* File;
        bool Line;
        bool Written;
    };
    const TCase cases[] = {{"empty drawing", "empty.bmp", false, false},
                           {"JPEG", "sheet.jpg", true, true},
                           {"bitmap", "sheet.BMP", true, true},
                           {"another kind", "sheet.png", true, false}};
    TScaleCanvas& sc = document->SC;
    const QString folder = ProgramFolderPath();
    for (const TCase& c : cases) {
        if (c.Line) sc.AddLine(1, 1, 10, 10, 400, 280, 0, 1, 1);
        TScriptedQuestions questions;
        TScriptedFileDialogs dialogs;
        const std::string file = (folder + "/" + c.File).toStdString();
        dialogs.Choose({file});
        Frame().ActionNamed("BMP1")->trigger();
        ASSERT_EQ(dialogs.Requests.size(), 1u) << c.Name;
        EXPECT_EQ(dialogs.Requests[0].Title, "画像の保存");
        EXPECT_EQ(QFile::exists(QString::fromStdString(file)), c.Written) << c.Name;
        const QString reason =
            c.Line ? "画像を作成できませんでした。" : "保存する図形がありません。";
        EXPECT_EQ(questions.Texts(),
                  c.Written ? std::vector<QString>{}
                            : std::vector<QString>{QString::fromStdString(file) +
                                                   " を保存できませんでした。\n" + reason})
            << c.Name;
        if (c.Written) {
            const TBitmap picture = ReadPictureFile(file);
            EXPECT_EQ(picture.Width(), 1587) << c.Name;
            EXPECT_EQ(picture.Height(), 1123) << c.Name;
        }
    }
}

// The picture save asks before it writes over a file that is there, as every save does; a file
// that cannot be written is refused with its name and the system's reason, before any question.
// Esc stops the drawing: the user hears that it was stopped, in no error box, and the file stays.
TEST_F(DocumentToolsTest, PictureSaveOverAFileAsksFirst) {
    document->SC.AddLine(1, 1, 10, 10, 400, 280, 0, 1, 1);
    const std::string file = (ProgramFolderPath() + "/there.bmp").toStdString();
    const QString question =
        "同名ファイル\n" + QString::fromStdString(file) + "が存在します。\n上書きしてよいですか？";
    using enum TMessageKind;
    struct TCase {
        const char* Name;
        mode_t Mode;
        std::vector<int> Answers;
        int EscAfter; // polls; -1 for none
        std::vector<QString> Shown;
        std::vector<TMessageKind> Kinds;
        bool Replaced;
    } const cases[] = {
        {"No keeps the file", 0644, {mrNo}, -1, {question}, {Warning}, false},
        {"Yes writes the picture", 0644, {mrYes}, -1, {question}, {Warning}, true},
        {"a read-only file is refused",
         0444,
         {},
         -1,
         {QString::fromStdString(file) + " を保存できませんでした。\n" +
          Cp932ToQString(ErrorText(EACCES)) + "\n元のファイルは変更されていません。"},
         {Error},
         false},
        {"Esc stops the drawing",
         0644,
         {mrYes},
         0,
         {question, "画像の保存処理は中止されました"},
         {Warning, Warning},
         false},
    };
    for (const TCase& c : cases) {
        const std::string old = "twelve bytes";
        PutFileBytes(file, old);
        ASSERT_EQ(::chmod(file.c_str(), c.Mode), 0);
        TScriptedQuestions questions;
        questions.Answers.assign(c.Answers.begin(), c.Answers.end());
        TScriptedFileDialogs dialogs;
        dialogs.Choose({file});
        {
            TScriptedEscPoller esc(c.EscAfter);
            Frame().ActionNamed("BMP1")->trigger();
        }
        EXPECT_EQ(questions.Texts(), c.Shown) << c.Name;
        std::vector<TMessageKind> kinds;
        for (const TShownText& shown : questions.Shown)
            kinds.push_back(shown.kind);
        EXPECT_EQ(kinds, c.Kinds) << c.Name;
        if (c.Replaced) {
            EXPECT_EQ(ReadPictureFile(file).Width(), 1587) << c.Name;
        } else {
            EXPECT_EQ(FileBytes(file), old) << c.Name;
        }
        ::chmod(file.c_str(), 0644);
    }

    // The question the user sees, as a picture.
    TScriptedFileDialogs dialogs;
    dialogs.Choose({file});
    QString shown;
    WithProgramBox(
        "picture-save-overwrite-question.png", [&] { Frame().ActionNamed("BMP1")->trigger(); },
        [&](QMessageBox& box) {
            shown = box.text();
            box.button(QMessageBox::No)->click();
        });
    EXPECT_EQ(shown, question);
}

TEST_F(DocumentToolsTest, StatisticsAndAutosaveInterval) {
    {
        TScriptedQuestions questions;
        Frame().ActionNamed("N119")->trigger();
        ASSERT_EQ(questions.Texts().size(), 1u);
        const QString text = questions.Texts().front();
        for (const char* count : {"線分  ：      0", "円弧  ：      0", "文字　：      0",
                                  "実点  ：      0", "画像  ：      0", "ﾎﾟﾘｺﾞﾝ：      0"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(count))) << count;
    }
    const struct {
        const char* typed;
        int interval; // ms
    } cases[] = {{"-30", 30000}, {"abc", 0}, {"1.5", 1500}, {"1e12", INT_MAX}};
    for (const auto& c : cases) {
        TInputBarRunner previous = SetInputBarRunner([&](const TInputBarRequest& ask) {
            EXPECT_EQ(ask.Prompt, "自動保存の時間間隔を秒数で設定[Ent]/[Esc]");
            return TInputBarAnswer{1, c.typed, false};
        });
        Frame().ActionNamed("SetTimerAction")->trigger();
        SetInputBarRunner(previous);
        EXPECT_EQ(document->Timer1.interval(), c.interval) << c.typed;
        if (c.interval == 0) {
            EXPECT_FALSE(document->Timer1.isActive()) << "0: no autosave";
        }
    }
}

// The autosave interval as a user types it into the input bar: 0, or a text that is no number,
// stops autosave; a positive interval typed later runs it again at once, and it saves.
TEST_F(DocumentToolsTest, AutosaveRunsAgainOnceAnIntervalIsGivenAfterItStopped) {
    const QString autosave = Cp932ToQString(document->AutoSavePath());
    const auto typeInterval = [this](const char* typed) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* bar = dynamic_cast<TInputDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(bar, nullptr);
            bar->Edit1->selectAll();
            QTest::keyClicks(bar->Edit1, QString::fromUtf8(typed));
            QTest::keyClick(bar->Edit1, Qt::Key_Return);
            answered = true;
        });
        Frame().ActionNamed("SetTimerAction")->trigger();
        EXPECT_TRUE(answered) << typed;
    };
    for (const char* stop : {"0", "abc"}) {
        SCOPED_TRACE(stop);
        typeInterval(stop);
        EXPECT_EQ(document->Timer1.interval(), 0);
        EXPECT_FALSE(document->Timer1.isActive());
        QFile::remove(autosave);
        typeInterval("0.05");
        EXPECT_EQ(document->Timer1.interval(), 50);
        EXPECT_TRUE(document->Timer1.isActive());
        EXPECT_TRUE(PumpUntil([&] { return QFile::exists(autosave); }));
    }
    typeInterval("0");
    // The frame goes without closing its drawing: its autosave would stay for later tests as a
    // killed run's, which no autosave of theirs writes over.
    QFile::remove(autosave);
}

// The settings file keeps the autosave interval in whole minutes: a window closing with one of
// seconds writes it rounded up, so that 5 s never comes back as 0, no autosave in every later
// drawing and run.
TEST_F(DocumentToolsTest, AnIntervalOfSecondsComesBackAsWholeMinutes) {
    const struct {
        const char* typed; // seconds
        int minutes;
    } cases[] = {{"5", 1}, {"90", 2}};
    for (const auto& c : cases) {
        TInputBarRunner previous = SetInputBarRunner([&](const TInputBarRequest&) {
            return TInputBarAnswer{1, c.typed, false};
        });
        Frame().ActionNamed("SetTimerAction")->trigger();
        SetInputBarRunner(previous);
        Frame().ActionNamed("FileClose1")->trigger();
        ASSERT_TRUE(PumpUntil([&] { return Frame().Documents().empty(); })) << c.typed;
        EXPECT_EQ(TIniFile(SettingsFilePath()).ReadInteger("File", "Timer", -1), c.minutes)
            << c.typed;
        Frame().ActionNamed("FileNew1")->trigger();
        document = Frame().ActiveDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->Timer1.interval(), c.minutes * 60000) << c.typed;
        EXPECT_TRUE(document->Timer1.isActive()) << c.typed;
    }
}

// The next start takes the autosave interval the user chose last, whichever drawing's window
// closes last: 60 s set in one drawing, then 300 s in another, the windows closed either way
// round. A new drawing reads the settings as the next start does.
TEST_F(DocumentToolsTest, TheIntervalChosenLastOutlivesTheWindowsClosedAfterIt) {
    const auto choose = [this](const char* seconds) {
        TInputBarRunner previous = SetInputBarRunner([&](const TInputBarRequest&) {
            return TInputBarAnswer{1, seconds, false};
        });
        Frame().ActionNamed("SetTimerAction")->trigger();
        SetInputBarRunner(previous);
    };
    const auto close = [this](TMDIChild* window) {
        Frame().ActivateDocumentWindow(window);
        ASSERT_TRUE(PumpUntil([&] { return Frame().ActiveDocument() == window; }));
        Frame().ActionNamed("FileClose1")->trigger();
        ASSERT_TRUE(PumpUntil([&] {
            const std::vector<TMDIChild*>& open = Frame().Documents();
            return std::find(open.begin(), open.end(), window) == open.end();
        }));
    };
    for (const bool chosenLastClosesFirst : {true, false}) {
        SCOPED_TRACE(chosenLastClosesFirst ? "the window chosen in last closes first"
                                           : "the window chosen in last closes last");
        ASSERT_TRUE(TIniFile(SettingsFilePath()).WriteInteger("File", "Timer", 10));
        TMDIChild* first = document;
        choose("60");
        first->SC.Modified = true; // an edited start-up drawing stays beside a new one
        Frame().ActionNamed("FileNew1")->trigger();
        TMDIChild* second = Frame().ActiveDocument();
        ASSERT_NE(second, first);
        choose("300");
        first->SC.Modified = false;
        close(chosenLastClosesFirst ? second : first);
        close(chosenLastClosesFirst ? first : second);
        EXPECT_EQ(TIniFile(SettingsFilePath()).ReadInteger("File", "Timer", -1), 5);
        Frame().ActionNamed("FileNew1")->trigger();
        document = Frame().ActiveDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->Timer1.interval(), 300000);
    }
}

namespace {

// A disk with no room left.
ssize_t NoRoom(int, const void*, size_t) {
    return errno = ENOSPC, -1;
}

// The boxes that told of settings not saved.
std::vector<QString> SettingsBoxes(const TScriptedQuestions& questions) {
    std::vector<QString> texts;
    for (const QString& text : questions.Texts())
        if (text.startsWith("設定を ")) texts.push_back(text);
    return texts;
}

} // namespace

// A settings file that cannot be written loses what the user set (here the autosave interval a
// closing window writes): the user hears of it once, with the file and the system's reason, not
// once per key; the frame's own keys written after it belong to the same string of failures.
// A write that succeeds ends the string, and the next failure is told again.
TEST_F(DocumentToolsTest, SettingsThatCannotBeWrittenAreToldOncePerStringOfFailures) {
    const std::string settings = SettingsFilePath();
    struct TCase {
        const char* Name;
        std::function<void()> Break, Mend;
        int Reason;
    } const cases[] = {
        {"a read-only settings file", [&] { ::chmod(settings.c_str(), 0444); },
         [&] { ::chmod(settings.c_str(), 0644); }, EACCES},
        {"a full disk", [] { SetReplaceFileCalls({.Write = NoRoom}); },
         [] { SetReplaceFileCalls({}); }, ENOSPC},
    };
    for (const TCase& c : cases) {
        TScriptedQuestions questions;
        ASSERT_TRUE(TIniFile(settings).WriteInteger("File", "Timer", 10)) << c.Name;
        TInputBarRunner previous = SetInputBarRunner([](const TInputBarRequest&) {
            return TInputBarAnswer{1, "420", false}; // seconds: 7 minutes
        });
        Frame().ActionNamed("SetTimerAction")->trigger();
        SetInputBarRunner(previous);

        c.Break();
        Frame().ActionNamed("FileClose1")->trigger();
        ASSERT_TRUE(PumpUntil([&] { return Frame().Documents().empty(); })) << c.Name;
        Frame().SaveFrameSettings(); // its keys, as the frame's close writes them
        c.Mend();
        const QString told = "設定を " + QString::fromStdString(settings) +
                             " に保存できませんでした。\n" + Cp932ToQString(ErrorText(c.Reason)) +
                             "\n元のファイルは変更されていません。";
        EXPECT_EQ(SettingsBoxes(questions), std::vector<QString>{told}) << c.Name;
        EXPECT_EQ(TIniFile(settings).ReadInteger("File", "Timer", -1), 10) << c.Name;

        Frame().SaveFrameSettings(); // written
        c.Break();
        Frame().SaveFrameSettings();
        c.Mend();
        EXPECT_EQ(SettingsBoxes(questions), (std::vector<QString>{told, told})) << c.Name;

        Frame().ActionNamed("FileNew1")->trigger();
        document = Frame().ActiveDocument();
        ASSERT_NE(document, nullptr) << c.Name;
    }
}

// The program's own box, opened while the frame closes its drawing's window: answered, the close
// goes on, and the frame and its window are gone.
TEST_F(DocumentToolsTest, ASettingsBoxWhileTheFrameClosesLetsItClose) {
    const std::string settings = SettingsFilePath();
    ASSERT_TRUE(TIniFile(settings).WriteInteger("File", "Timer", 10));
    ASSERT_EQ(::chmod(settings.c_str(), 0444), 0);
    QString shown;
    WithProgramBox(
        "settings-not-saved-box.png", [&] { EXPECT_TRUE(Frame().close()); },
        [&](QMessageBox& box) {
            shown = box.text();
            box.accept();
        });
    ::chmod(settings.c_str(), 0644);
    EXPECT_TRUE(shown.startsWith("設定を " + QString::fromStdString(settings)))
        << shown.toStdString();
    EXPECT_TRUE(Frame().Documents().empty());
    EXPECT_FALSE(Frame().isVisible());
    document = nullptr;
}

// Only the active drawing autosaves, but switching away keeps what was left of its countdown and
// switching back runs that rest: two drawings of 10 minutes, switched every 4 minutes, are both
// saved within half an hour. The windows' clock is the test's, stepped at each switch.
TEST_F(DocumentToolsTest, SwitchingDrawingsResumesTheActiveOnesAutosaveCountdown) {
    long long now = 0;
    struct TClockScope {
        TMDIChild::TClock previous;
        ~TClockScope() { TMDIChild::AutosaveClock = std::move(previous); }
    } clock{std::exchange(TMDIChild::AutosaveClock, [&now] { return now; })};
    TInputBarRunner previous = SetInputBarRunner([](const TInputBarRequest&) {
        return TInputBarAnswer{1, "600", false};
    });
    Frame().ActionNamed("SetTimerAction")->trigger();
    SetInputBarRunner(previous);
    TMDIChild* first = document;
    first->SC.Modified = true; // an edited start-up drawing stays beside a new one
    Frame().ActionNamed("FileNew1")->trigger();
    TMDIChild* second = Frame().ActiveDocument();
    ASSERT_NE(second, first);
    const QString firstAutosave = Cp932ToQString(first->AutoSavePath());
    const QString secondAutosave = Cp932ToQString(second->AutoSavePath());
    QFile::remove(firstAutosave);
    QFile::remove(secondAutosave);

    const struct {
        int minute; // of the switch
        TMDIChild* active;
        int secondsLeft; // of the active drawing's countdown, once the switch has settled
        bool firstSaved, secondSaved;
    } steps[] = {
        {4, first, 600, false, false},  {8, second, 360, false, false},
        {12, first, 360, false, false}, {16, second, 120, false, false},
        {20, first, 120, false, false}, {24, second, 600, false, true}, // its rest ran out
        {28, first, 600, true, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.minute);
        now = step.minute * 60000LL;
        Frame().ActionNamed("ShowWindowNext")->trigger();
        ASSERT_TRUE(PumpUntil([&] { return Frame().ActiveDocument() == step.active; }));
        const bool saved = PumpUntil([&] {
            return QFile::exists(firstAutosave) == step.firstSaved &&
                   QFile::exists(secondAutosave) == step.secondSaved;
        });
        EXPECT_TRUE(saved);
        Pump();
        EXPECT_EQ(step.active->AutosaveTimeLeft(), step.secondsLeft * 1000);
        EXPECT_EQ(QFile::exists(firstAutosave), step.firstSaved);
        EXPECT_EQ(QFile::exists(secondAutosave), step.secondSaved);
    }
    second->SC.Modified = false;
    // The frame goes without closing its drawings: their autosaves would stay for later tests.
    QFile::remove(firstAutosave);
    QFile::remove(secondAutosave);
}

} // namespace
