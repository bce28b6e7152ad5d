// The band's bar in a real document window: the buttons show the band, a click goes through the
// button's own state to the band and the drawing, and a picture of the window with its bar.
#include "dialogs/LayerBar.h"

#include "dialogs/controls/LayarButton.h"
#include "document/ChildWin.h"
#include "document/InputDlg.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "platform/ProgramFolder.h"
#include "support/ScriptedQuestions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class LayerBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile::remove(QString::fromStdString(SettingsFilePath()));
        TMDIChild::LayerBarFactory = [](TMDIChild& window, QWidget* band) -> QWidget* {
            return new TLayerBar(window, band);
        };
        child = std::make_unique<TMDIChild>();
        bar = child->findChild<TLayerBar*>("LayerBar");
    }
    void TearDown() override { TMDIChild::LayerBarFactory = nullptr; }

    TScriptedQuestions questions;
    std::unique_ptr<TMDIChild> child;
    TLayerBar* bar = nullptr;
};

TEST_F(LayerBarTest, ClicksCycleAHiddenGroupThroughItsButton) {
    ASSERT_TRUE(bar);
    child->SC.Layers().ShowGroup[2] = child->SC.Layers().SearchGroup[2] = 0;
    child->Layers.RefreshAll();
    bar->Refresh();
    ASSERT_EQ(bar->G[2]->State, lbHidden);
    EXPECT_EQ(bar->G[0]->State, lbWrite);
    for (int expected : {1, 2, 0}) {
        QTest::mouseClick(bar->G[2], Qt::LeftButton);
        EXPECT_EQ(bar->G[2]->State, expected);
        EXPECT_EQ(child->Layers.GroupButtons[2], expected);
    }
    QTest::mouseClick(bar->L[5], Qt::RightButton);
    EXPECT_EQ(child->SC.Layers().CurrentLayer, 5);
    EXPECT_EQ(bar->L[5]->State, lbWrite);
    EXPECT_EQ(bar->L[0]->State, lbSearchable);
}

TEST_F(LayerBarTest, BarFollowsTheBandWhenADrawingIsShownAgain) {
    child->SC.Layers().ShowGroup[7] = child->SC.Layers().SearchGroup[7] =
        0; // as a drawing read may hold them
    child->SC.Layers().CurrentLayer = 3 * 16 + 2;
    child->SC.Layers().WriteLayer[3] = 3 * 16 + 2;
    child->SC.Layers().GroupScales[3] = 0.5f;
    child->Layers.RefreshAll();
    EXPECT_EQ(bar->G[7]->State, lbHidden);
    EXPECT_EQ(bar->G[3]->State, lbWrite);
    EXPECT_EQ(bar->L[2]->State, lbWrite);
    EXPECT_EQ(bar->ScaleText->text(), "2/1");
}

TEST_F(LayerBarTest, PageAndPaperControlsOfTheWindowAreTheBands) {
    auto* page = child->findChild<QToolButton*>("PageChangeButton");
    ASSERT_TRUE(page);
    page->click();
    EXPECT_EQ(page->text(), "P");
    EXPECT_EQ(child->SC.Layers().ExclusiveMode, 1);
    page->click();
    EXPECT_EQ(page->text(), "A");

    auto* sheet = child->findChild<QLabel*>("SheetSizeText");
    ASSERT_TRUE(sheet);
    child->SC.DocumentSettings().PaperSize = 3;
    QTest::mouseClick(sheet, Qt::LeftButton);
    EXPECT_EQ(sheet->text(), "A-4");
    EXPECT_EQ(child->SC.DocumentSettings().PaperSize, 4);
}

TEST_F(LayerBarTest, ScaleTextOpensTheEntry) {
    TInputBarRunner previous = SetInputBarRunner([](const TInputBarRequest&) {
        return TInputBarAnswer{1, "200", false};
    });
    bar->ScaleText->click();
    SetInputBarRunner(previous);
    EXPECT_EQ(bar->ScaleText->text(), "1/200");
    EXPECT_EQ(child->SC.Layers().CurrentScale, 200);
}

TEST_F(LayerBarTest, PictureOfAWindowWithItsLayerBar) {
    child->resize(900, 360);
    child->show();
    QApplication::processEvents();
    child->SC.AddLine(1, 1, 40, 40, 380, 250, 0, 1, 1);
    child->SC.AddLine(4, 1, 40, 250, 380, 40, 16 + 3, 1, 1); // group 1, layer 3
    child->SC.Layers().ShowGroup[4] = child->SC.Layers().SearchGroup[4] = 0;
    child->SC.Layers().SearchGroup[5] = 0;
    child->Layers.SetGroupName("Plan");
    child->Layers.SetLayerName("Walls");
    child->Layers.RefreshAll();
    bar->Refresh();
    child->RedrawAll();
    QApplication::processEvents();
    EXPECT_EQ(bar->G[1]->FontColor, RGBColor(0xFF, 0x00, 0xFF));
    EXPECT_EQ(bar->G[2]->FontColor, RGBColor(0, 0, 0));

    const QImage picture = child->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(KS_ARTIFACTS_DIR);
    ASSERT_TRUE(picture.save(QString(KS_ARTIFACTS_DIR) + "/document-window-layer-bar.png"));
}

} // namespace
