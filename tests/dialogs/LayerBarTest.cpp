// The band's bar in a real document window: the buttons show the band, a click goes through the
// button's own state to the band and the drawing, and a picture of the window with its bar.
#include "dialogs/LayerBar.h"

#include "dialogs/controls/LayarButton.h"
#include "document/ChildWin.h"
#include "document/InputDlg.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "platform/Bitmap.h"
#include "platform/Cp932.h"
#include "platform/ProgramFolder.h"
#include "support/EventPump.h"
#include "support/ScriptedQuestions.h"
#include "support/TypedText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace {

// 4.5 and above reads as small text (ContrastRatio, as readability guidelines measure it).

// The contrast of a small button's caption with its fill, from its picture: the fill is the most
// common colour of the middle, where the caption sits away from any outline; the caption is the
// pixel there that stands out most.
double CaptionContrast(QWidget* button) {
    const QImage picture = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect middle(3, 2, picture.width() - 6, picture.height() - 4);
    std::map<QRgb, int> counts;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xFF000000u];
    const QRgb fill =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    double best = 1;
    for (const auto& [colour, count] : counts)
        best = std::max(best, ContrastRatio(PixelToColor(colour), PixelToColor(fill)));
    return best;
}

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

// Out of the exclusive mode by the page button the groups and layers are as the user had set
// them up before, but for the group and layer the mode moved to, which stay current.
TEST_F(LayerBarTest, LeavingTheExclusiveModeBringsTheUsersLayersBack) {
    TScaleCanvas& sc = child->SC;
    auto* page = child->findChild<QToolButton*>("PageChangeButton");
    ASSERT_TRUE(page && bar);
    // One line on each layer whose state the test follows.
    const int layers[] = {0, 1, 2, 3, 3 * 16, 5 * 16, 5 * 16 + 9, 7 * 16 + 2};
    for (int layer : layers)
        ASSERT_EQ(sc.AddLine(1, 1, 0, 0, 10, 10, layer, 1, 1), 0);
    const auto shape = [&](int layer) -> const TALine& {
        for (const auto& line : sc.Lines)
            if (line && line->LAYAR == layer) return *line;
        throw std::runtime_error("no line on the layer");
    };
    // Set up through the band: layer 5:9 hidden, then back in group 0 layer 1 hidden, layer 2
    // shown only, group 3 hidden, group 5 shown only.
    QTest::mouseClick(bar->G[5], Qt::RightButton);
    QTest::mouseClick(bar->L[9], Qt::LeftButton);
    QTest::mouseClick(bar->G[0], Qt::RightButton);
    QTest::mouseClick(bar->L[1], Qt::LeftButton);
    QTest::mouseClick(bar->L[2], Qt::LeftButton);
    QTest::mouseClick(bar->L[2], Qt::LeftButton);
    QTest::mouseClick(bar->G[3], Qt::LeftButton);
    QTest::mouseClick(bar->G[5], Qt::LeftButton);
    QTest::mouseClick(bar->G[5], Qt::LeftButton);
    const TLayerTables before = sc.Layers();

    QTest::mouseClick(page, Qt::LeftButton);
    ASSERT_EQ(page->text(), "P");
    for (int layer : layers)
        EXPECT_EQ(shape(layer).Show, layer == 0 ? 1 : 0) << "exclusive, layer " << layer;
    // The mode moves to group 5 and its layer 9.
    QTest::mouseClick(bar->G[5], Qt::LeftButton);
    QTest::mouseClick(bar->L[9], Qt::LeftButton);
    QTest::mouseClick(page, Qt::LeftButton);
    ASSERT_EQ(page->text(), "A");

    EXPECT_EQ(sc.Layers().CurrentGroup, 5);
    EXPECT_EQ(sc.Layers().CurrentLayer, 5 * 16 + 9);
    // clang-format off
    const struct {
        int Layer;
        int Show, Search;
    } shapes[] = {
        {0, 1, 1}, {1, 0, 0}, {2, 1, 0}, {3, 1, 1}, {3 * 16, 0, 0},
        {5 * 16, 1, 1},     // its group is current now: searchable
        {5 * 16 + 9, 1, 1}, // the current layer
        {7 * 16 + 2, 1, 1},
    };
    // clang-format on
    for (const auto& k : shapes) {
        EXPECT_EQ(shape(k.Layer).Show, k.Show) << "layer " << k.Layer;
        EXPECT_EQ(shape(k.Layer).Search, k.Search) << "layer " << k.Layer;
    }
    for (size_t g = 0; g < 16; ++g) {
        if (g == 5) continue;
        EXPECT_EQ(sc.Layers().ShowGroup[g], before.ShowGroup[g]) << "group " << g;
        EXPECT_EQ(sc.Layers().SearchGroup[g], before.SearchGroup[g]) << "group " << g;
    }
    for (size_t l = 0; l < 256; ++l) {
        if (l == 5 * 16 + 9) continue;
        EXPECT_EQ(sc.Layers().ShowLayer[l], before.ShowLayer[l]) << "layer " << l;
        EXPECT_EQ(sc.Layers().SearchLayer[l], before.SearchLayer[l]) << "layer " << l;
    }
    EXPECT_EQ(bar->G[3]->State, lbHidden);
    EXPECT_EQ(bar->G[0]->State, lbSearchable);
    EXPECT_EQ(bar->G[5]->State, lbWrite);
    EXPECT_EQ(bar->L[9]->State, lbWrite);
    EXPECT_EQ(bar->L[0]->State, lbSearchable);
}

// A name typed into the input bar of its field, with the field's slot's bytes, shows whole in the
// field (a longer one keeps the slot's first bytes): the layer's eight, the group's sixteen; also
// when the window is too narrow for the band to have its full width.
TEST_F(LayerBarTest, NamesOfTheirSlotsBytesShowWhole) {
    child->resize(560, 300);
    child->show();
    QApplication::processEvents();
    const struct {
        QToolButton* Field;
        const char* Typed;
        const char* Shown;
    } cases[] = {
        {bar->LayarText, "壁レイヤ", "壁レイヤ"},
        {bar->LayarText, "WWWWWWWW", "WWWWWWWW"},
        {bar->LayarText, "ＷＷＷＷ", "ＷＷＷＷ"},
        {bar->LayarText, "壁1234", "壁1234"},
        {bar->GroupText, "一階平面図ＷＷＷ", "一階平面図ＷＷＷ"},
        {bar->GroupText, "WWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWW"},
        {bar->GroupText, "壁壁壁壁壁壁壁壁", "壁壁壁壁壁壁壁壁"},
        {bar->GroupText, "一階平面図ＷＷＷＷＷ", "一階平面図ＷＷＷ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        bool typed = false;
        QTimer::singleShot(0, [&] {
            auto* input = dynamic_cast<TInputDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(input, nullptr);
            input->Edit1->selectAll();
            TypeText(input->Edit1, QString::fromUtf8(c.Typed));
            QTest::keyClick(input->Edit1, Qt::Key_Return);
            typed = true;
        });
        QTest::mouseClick(c.Field, Qt::LeftButton);
        ASSERT_TRUE(typed);
        ASSERT_EQ(c.Field->text(), QString::fromUtf8(c.Shown));
        // The band laid out again for the new name.
        EXPECT_TRUE(PumpUntil([&] { return c.Field->width() >= c.Field->sizeHint().width(); }));
        EXPECT_LE(c.Field->fontMetrics().horizontalAdvance(c.Field->text()), c.Field->width());
    }
}

// Every state of the band's buttons reads: the group all-button through its own cycle, group
// and layer buttons in each state with a plain and a marked (holding shapes) caption.
TEST_F(LayerBarTest, EveryStateOfTheBandButtonsIsReadable) {
    child->resize(900, 300);
    child->show();
    QApplication::processEvents();
    constexpr double kReadable = 4.5;
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(bar->GAll, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_GE(CaptionContrast(bar->GAll), kReadable) << "GAll state " << bar->GAll->State;
    }
    for (TLayarButton* button : {bar->G[6], bar->L[6]}) {
        for (int state : {int(lbHidden), int(lbShown), int(lbSearchable), int(lbWrite)}) {
            for (TColor caption : {RGBColor(0, 0, 0), RGBColor(0xFF, 0x00, 0xFF)}) {
                button->SetState(state);
                button->SetFontColor(caption);
                EXPECT_GE(CaptionContrast(button), kReadable)
                    << button->objectName().toStdString() << " state " << state << " caption "
                    << std::hex << caption;
            }
        }
    }
    child->Layers.RefreshAll();
}

// Pictures of the band in its states for people to look at: hidden, shown and searchable groups
// and layers, some holding shapes, the write group and layer; then the exclusive mode.
TEST_F(LayerBarTest, PicturesOfTheBandInItsStates) {
    child->resize(900, 300);
    child->show();
    QApplication::processEvents();
    TScaleCanvas& sc = child->SC;
    for (int layer : {0, 1, 2, 16 + 3, 2 * 16, 4 * 16})
        sc.AddLine(1, 1, 10, 10, 100, 100, layer, 1, 1);
    child->Layers.SetLayerName(QStringToCp932(QStringLiteral("壁レイヤ")));
    child->Layers.SetGroupName("Plan");
    child->Layers.RefreshAll(); // the marks of the layers that hold shapes
    // The all-button's cycle shows the other groups (its own state turns to hidden); then
    // group 2 searchable, group 4 hidden; layers 1 and 5 hidden, layer 2 shown only.
    QTest::mouseClick(bar->GAll, Qt::LeftButton);
    QTest::mouseClick(bar->G[2], Qt::LeftButton);
    QTest::mouseClick(bar->G[4], Qt::LeftButton);
    QTest::mouseClick(bar->G[4], Qt::LeftButton);
    QTest::mouseClick(bar->L[1], Qt::LeftButton);
    QTest::mouseClick(bar->L[5], Qt::LeftButton);
    QTest::mouseClick(bar->L[2], Qt::LeftButton);
    QTest::mouseClick(bar->L[2], Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(bar->LayarText->text(), QStringLiteral("壁レイヤ"));
    QWidget* band = child->findChild<QWidget*>("Panel2");
    ASSERT_TRUE(band);
    auto save = [&](const char* name) {
        QApplication::processEvents();
        const QImage picture = band->grab().toImage();
        QDir().mkpath(KS_ARTIFACTS_DIR);
        ASSERT_TRUE(
            picture.scaled(picture.size() * 3).save(QString(KS_ARTIFACTS_DIR) + "/" + name));
    };
    ASSERT_EQ(bar->G[4]->State, lbHidden);
    ASSERT_EQ(bar->G[3]->State, lbShown);
    ASSERT_EQ(bar->G[2]->State, lbSearchable);
    save("layer-band-states.png");
    auto* page = child->findChild<QToolButton*>("PageChangeButton");
    ASSERT_TRUE(page);
    QTest::mouseClick(page, Qt::LeftButton);
    save("layer-band-exclusive.png");
    QTest::mouseClick(page, Qt::LeftButton);
    save("layer-band-after-exclusive.png"); // as in layer-band-states.png
    EXPECT_EQ(bar->G[4]->State, lbHidden);
    EXPECT_EQ(bar->L[2]->State, lbShown);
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
