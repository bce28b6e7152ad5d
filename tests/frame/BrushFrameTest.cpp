// The brush command on the frame: the dialog at the page of the pressed paint button, a part
// picture chosen there reaching the paint set-ups through the frame services and the brush
// button, and the colour and palette going back to the drawing however the dialog closes.
#include "dialogs/BmpBrush.h"
#include "document/ChildWin.h"
#include "engine/DocumentSettings.h"
#include "frame/CommandBinding.h"
#include "frame/Main.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr TColor kRed = RGBColor(255, 0, 0), kGreen = RGBColor(0, 255, 0);

class BrushFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pictures.Bmp("brick.bmp", TwoColourBitmap(40, 40, kRed, kRed));
        TIniFile ini(SettingsFilePath());
        ini.WriteString("File", "Bmp1DataIn", pictures.Path());
        ini.WriteString("File", "Bmp2DataIn", pictures.Path());
        frame = std::make_unique<TKsMainForm>();
        frame->resize(900, 700);
        frame->show();
        frame->FirstIdle();
        QApplication::processEvents();
        window = frame->ActiveDocument();
        ASSERT_TRUE(window);
    }

    // Runs the brush command and answers the dialog once it shows.
    void Brush(const std::function<void(TBmpBrushDlg&)>& answer) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TBmpBrushDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            QElapsedTimer clock;
            clock.start();
            while (dialog->Choice.ThumbnailsPending() && clock.elapsed() < 10000)
                QTest::qWait(5);
            dialog->TakeThumbnails();
            answer(*dialog);
            answered = true;
        });
        QAction* action = frame->ActionNamed("ToolBrushAction");
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_TRUE(answered);
    }

    TScriptedQuestions questions;
    TPictureFolder pictures;
    std::unique_ptr<TKsMainForm> frame;
    TMDIChild* window = nullptr;
};

} // namespace

// With the part button down the dialog shows the part and colour tabs; a part picture clicked
// there is what the frame services hand the paint set-ups, and the brush button shows it.
TEST_F(BrushFrameTest, APartPictureReachesThePaintSetUpsAndTheButton) {
    frame->Commands->Controls.SetDown(TControlName("ComPBMPPButton2"), true);
    Brush([](TBmpBrushDlg& d) {
        EXPECT_FALSE(d.PageControl1->isTabVisible(bpPattern));
        EXPECT_TRUE(d.PageControl1->isTabVisible(bpPart));
        EXPECT_EQ(d.PageControl1->currentIndex(), bpPart);
        ASSERT_EQ(d.ListView2->count(), 1);
        const QRect r = d.ListView2->visualItemRect(d.ListView2->item(0));
        QTest::mouseClick(d.ListView2->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    });
    TFrameServices& services = frame->Commands->Services;
    const TBrushFiles files = services.BrushFiles();
    EXPECT_EQ(files.PartFile, pictures.Path() + "brick.bmp");
    EXPECT_EQ(files.CurrentFile, pictures.Path() + "brick.bmp");
    services.ApplyBrushChoice(TBrushChoice::Part);
    // A picture gone since it was chosen counts as unreadable: the set-ups then show nothing.
    EXPECT_TRUE(services.PictureSizeKnown(files.PartFile));
    EXPECT_FALSE(services.PictureSizeKnown(pictures.Path() + "gone.bmp"));
    ASSERT_TRUE(frame->BrushStyleButton);
    EXPECT_EQ(frame->BrushStyleButton->objectName(), QStringLiteral("BrushStyleButton"));
    EXPECT_EQ(frame->BrushStyleButton->toolTip(), QStringLiteral("ブラシ色･種類"));
    const QImage glyph = frame->ActionNamed("ToolBrushAction")->icon().pixmap(20, 20).toImage();
    EXPECT_EQ(PixelToColor(glyph.pixel(5, 5)), kRed);
    frame->ApplicationActivate(); // the offscreen platform gives the frame no activation back
    QDir().mkpath(KS_ARTIFACTS_DIR);
    frame->BrushStyleButton->grab().save(KS_ARTIFACTS_DIR "/brush-button-picture.png");
}

// Closed by its close box after a right-button edit of colour 0: the edit is in the settings
// file, the drawing takes the palette (and redraws on its new background) and the colour index.
TEST_F(BrushFrameTest, TheCloseBoxStillGivesTheColourBack) {
    TScaleCanvas& sc = window->SC;
    frame->BrushChoice->ColorIndex = 4;
    Brush([](TBmpBrushDlg& d) {
        EXPECT_EQ(d.PageControl1->currentIndex(), bpColor);
        d.AskColor = [](TColor) { return std::optional<TColor>(kGreen); };
        d.PaintBox1->grab(); // the cells are laid out by their paint
        d.ColorMouseUp(Qt::RightButton, 1, 1);
        d.close();
    });
    EXPECT_EQ(TIniFile(SettingsFilePath()).ReadString("Pallete", "PenColor0", ""),
              std::to_string(kGreen));
    EXPECT_EQ(sc.Palette[0], kGreen);
    EXPECT_EQ(sc.Color, kGreen);
    EXPECT_EQ(sc.DocumentSettings().CurrentBrushColor, 4);
    // A document shown again takes the dialog's colour and style; the button shows the colour.
    sc.DocumentSettings().CurrentBrushColor = 0;
    sc.DocumentSettings().CurrentBrushStyle = 3;
    window->RefreshToolState();
    EXPECT_EQ(sc.DocumentSettings().CurrentBrushColor, 4);
    EXPECT_EQ(sc.DocumentSettings().CurrentBrushStyle, 0);
    EXPECT_TRUE(frame->BrushStyleButton->toolTip() == QStringLiteral("ブラシ色･種類"));
    EXPECT_TRUE(frame->ActionNamed("ToolBrushAction")->statusTip().endsWith("-なし"));
    frame->ApplicationActivate(); // the offscreen platform gives the frame no activation back
    QDir().mkpath(KS_ARTIFACTS_DIR);
    frame->BrushStyleButton->grab().save(KS_ARTIFACTS_DIR "/brush-button-colour.png");
}
