// The brush choice and its dialog: the picture lists over a small folder (kinds by extension,
// a refused picture, a folder change during a listing), the picture and colour choices with the
// button's glyph and hint, the palette cells from pixels, the pages and tabs, and the widget's
// clicks with a picture of each page in the artifacts folder.
#include "dialogs/BmpBrush.h"
#include "engine/ScaleCanvas.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/CellNumbers.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <string_view>
#include <utility>

namespace {

constexpr TColor kRed = RGBColor(255, 0, 0), kBlue = RGBColor(0, 0, 255);

// A folder of pictures: a.BMP, b.emf, c.jpg and d.png, a damaged e.jpg and a folder f.bmp.
struct TBrushFolder : TPictureFolder {
    TBrushFolder() {
        Bmp("a.BMP", TwoColourBitmap(60, 30, kRed, kBlue));
        Bytes("b.emf", RedHalfMetafile());
        Jpeg("c.jpg", TwoColourBitmap(30, 60, kBlue, kBlue));
        Bmp("d.png", TwoColourBitmap(8, 8, kRed, kRed));
        Bytes("e.jpg", "not a picture");
        QDir(Dir.path()).mkdir("f.bmp");
    }
};

std::string Setting(const char* section, const char* key) {
    return TIniFile(SettingsFilePath()).ReadString(section, key, "");
}

// Every thumbnail of the lists made and taken (by the dialog, when there is one). The limit
// only ends a wait that would not end.
void WaitForThumbnails(TBmpBrushChoice& choice, TBmpBrushDlg* dialog = nullptr) {
    QElapsedTimer clock;
    clock.start();
    while (choice.ThumbnailsPending() && clock.elapsed() < 60000)
        QTest::qWait(5);
    if (dialog)
        dialog->TakeThumbnails();
    else
        choice.TakeThumbnails();
}

std::vector<std::string> Names(const TBrushPictureList& list) {
    std::vector<std::string> names;
    for (const TListedFile& f : list.Files.Items)
        names.push_back(f.Name);
    return names;
}

std::string ArtifactPath(const char* name) {
    QDir().mkpath(KS_ARTIFACTS_DIR);
    return std::string(KS_ARTIFACTS_DIR) + "/" + name;
}

} // namespace

// The picture kinds by extension with case ignored; a picture the loader refuses keeps a blank
// thumbnail and the listing goes on; the metafile is drawn; the count reaches the status panel.
TEST(BmpBrushChoice, ListsThePictureKindsAndGoesOnPastARefusedOne) {
    TBrushFolder folder;
    TThumbnailCache cache("");
    TBmpBrushChoice choice(&cache);
    QString status;
    choice.ShowStatus = [&](const QString& text) { status = text; };
    choice.LoadFolders(folder.Path(), folder.Path());
    WaitForThumbnails(choice);
    const std::vector<std::string> expected = {"a.BMP", "b.emf", "c.jpg", "e.jpg"};
    for (const TBrushPictureList& list : choice.Lists) {
        EXPECT_TRUE(list.Loaded);
        EXPECT_EQ(Names(list), expected);
        ASSERT_EQ(list.Thumbnails.size(), 4u);
        EXPECT_TRUE(list.Thumbnails[0].Made && list.Thumbnails[1].Made && list.Thumbnails[2].Made);
        EXPECT_FALSE(list.Thumbnails[3].Made);
        // a.BMP is twice as wide as high: 48 x 24 from the top-left corner, red on the left.
        EXPECT_EQ(list.Thumbnails[0].Filled, (TRect{0, 0, 48, 24}));
        EXPECT_EQ(list.Thumbnails[0].Image.Pixel(5, 5), kRed);
    }
    EXPECT_EQ(status, QStringLiteral("データを 4 個読み込みました。しばらくお待ちください。"));
    // Loaded lists are not read again, whatever folders come later.
    choice.LoadFolders("/nonexistent/", "/nonexistent/");
    EXPECT_EQ(Names(choice.Lists[bpPattern]), expected);
}

// A folder change while a listing runs: the new listing supersedes it, and none of the old
// listing's thumbnails lands in the new list.
TEST(BmpBrushChoice, AFolderChangeSupersedesTheRunningListing) {
    TPictureFolder many, few;
    for (int i = 0; i < 40; ++i)
        many.Jpeg("p" + std::to_string(i) + ".jpg", TwoColourBitmap(400, 300, kRed, kRed));
    few.Jpeg("q.jpg", TwoColourBitmap(40, 30, kBlue, kBlue));
    TThumbnailCache cache("");
    TBmpBrushChoice choice(&cache);
    choice.LoadFolders(many.Path(), "");
    choice.ChangeFolder(bpPattern, few.Path());
    WaitForThumbnails(choice);
    const TBrushPictureList& list = choice.Lists[bpPattern];
    EXPECT_EQ(list.Files.Folder, few.Path());
    ASSERT_EQ(Names(list), std::vector<std::string>{"q.jpg"});
    ASSERT_TRUE(list.Thumbnails[0].Made);
    const TColor seen = list.Thumbnails[0].Image.Pixel(5, 5); // JPEG: nearly blue
    EXPECT_TRUE(BlueOf(seen) > 240 && RedOf(seen) < 16) << std::hex << seen;
}

// A click on a picture: nothing selected is told and changes nothing; a selected one becomes the
// page's file and the current one, its name goes to the settings and the button shows it.
TEST(BmpBrushChoice, APictureClickChoosesTheSelectedPicture) {
    TBrushFolder folder;
    TThumbnailCache cache("");
    TBmpBrushChoice choice(&cache);
    int shown = 0;
    choice.GlyphChanged = [&] { ++shown; };
    choice.LoadFolders(folder.Path(), folder.Path());
    WaitForThumbnails(choice);
    TScriptedQuestions questions;
    EXPECT_FALSE(choice.PictureClicked(bpPattern));
    EXPECT_EQ(questions.Texts(), std::vector<QString>{QStringLiteral("選択されていません")});
    EXPECT_EQ(choice.PatternFile, "");
    EXPECT_EQ(shown, 0);

    struct Case {
        int page;
        std::string TBmpBrushChoice::*file;
        const char* key;
    } cases[] = {{bpPattern, &TBmpBrushChoice::PatternFile, "Bmp1DataFile"},
                 {bpPart, &TBmpBrushChoice::PartFile, "Bmp2DataFile"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        choice.Lists[size_t(c.page)].Selected = 0;
        ASSERT_TRUE(choice.PictureClicked(c.page));
        EXPECT_EQ(choice.*c.file, folder.Path() + "a.BMP");
        EXPECT_EQ(choice.CurrentFile, folder.Path() + "a.BMP");
        EXPECT_EQ(Setting("File", c.key), "a.BMP");
        EXPECT_TRUE(choice.Hint.endsWith(QStringLiteral("-a")));
        // The colour new polygons take around the thumbnail's chip, whose left half is red.
        EXPECT_EQ(choice.Glyph.Pixel(2, 2), choice.Palette[0]);
        EXPECT_EQ(choice.Glyph.Pixel(11, 10), kRed);
    }
    EXPECT_EQ(shown, 2);
}

// The colour operations: a colour clears the pattern choice, so the pattern choice without a
// selection shows the colour; entry 0 fills the glyph when no colour (or none in range) is
// chosen; the hint ends in "-なし". The part choice's frame starts at (1, 1).
TEST(BmpBrushChoice, ColourChoicesPaintTheGlyph) {
    TThumbnailCache cache("");
    TBmpBrushChoice choice(&cache);
    choice.Palette[0] = RGBColor(10, 20, 30);
    choice.Palette[5] = kBlue;
    choice.PatternFile = "/somewhere/p.bmp";
    choice.ChooseColor(5);
    EXPECT_EQ(choice.ColorIndex, 5);
    EXPECT_EQ(choice.PatternFile, "");
    choice.Glyph.Fill(0xFFFFFF);
    choice.ApplyPatternChoice();
    EXPECT_EQ(choice.Glyph.Pixel(8, 8), kBlue);
    EXPECT_TRUE(choice.Hint.endsWith(QStringLiteral("-なし")));
    EXPECT_EQ(choice.Hint.section('|', 0, 0), QStringLiteral("ブラシ色･種類"));

    struct Case {
        const char* name;
        int index;
        TColor fill;
    } cases[] = {{"none", 0, RGBColor(10, 20, 30)},
                 {"negative", -3, RGBColor(10, 20, 30)},
                 {"beyond the palette", 999, RGBColor(10, 20, 30)},
                 {"entry 5", 5, kBlue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choice.ColorIndex = c.index;
        choice.ApplyColorChoice();
        EXPECT_EQ(choice.Glyph.Pixel(8, 8), c.fill);
        EXPECT_EQ(choice.Glyph.Pixel(0, 8), choice.Palette[0]); // the outline's left edge
    }
    choice.Glyph.Fill(0xFFFFFF);
    choice.ColorIndex = 5;
    choice.PartFile = "/somewhere/q.bmp";
    choice.ApplyPartChoice(); // nothing selected: the colour, framed from (1, 1)
    EXPECT_EQ(choice.Glyph.Pixel(0, 8), 0xFFFFFFu);
    EXPECT_EQ(choice.Glyph.Pixel(8, 8), kBlue);
    EXPECT_EQ(choice.PartFile, "/somewhere/q.bmp");
    choice.ApplyPartColorChoice();
    EXPECT_EQ(choice.PartFile, "");
}

// The attribute pick's hand-over: a texture becomes the current file, shows in (1, 1)-(20, 20)
// of the glyph and goes to the settings of its kind; one that cannot be read changes nothing; a
// colour brings the drawing's palette and forgets the pattern.
TEST(BmpBrushChoice, TheAttributePickHandsOverTextureOrColour) {
    TPictureFolder folder;
    const std::string brick = folder.Bmp("brick.bmp", TwoColourBitmap(40, 40, kRed, kRed));
    TIniFile(SettingsFilePath()).EraseSection("File");
    TBmpBrushChoice choice;
    choice.PickPicture(brick, true);
    EXPECT_EQ(choice.CurrentFile, brick);
    EXPECT_EQ(choice.Glyph.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(choice.Glyph.Pixel(10, 10), kRed);
    EXPECT_EQ(Setting("File", "Bmp2DataIn"), folder.Path());
    EXPECT_EQ(Setting("File", "Bmp2DataFile"), "brick.bmp");
    choice.PickPicture(folder.Bytes("bad.bmp", "no picture"), false);
    EXPECT_EQ(choice.CurrentFile, brick);
    EXPECT_EQ(Setting("File", "Bmp1DataFile"), "");

    TPalette drawing{};
    drawing[7] = kBlue;
    choice.PatternFile = brick;
    choice.PickColor(drawing, 7);
    EXPECT_EQ(choice.Palette, drawing);
    EXPECT_EQ(choice.ColorIndex, 7);
    EXPECT_EQ(choice.PatternFile, "");
    EXPECT_EQ(choice.Glyph.Pixel(10, 10), kBlue);
}

// Every number of the colour page reads on its cell, dark colours as light ones: the drawing's
// default palette and a palette of the darkest, lightest and middling colours.
TEST(BmpBrushChoice, ColourNumbersReadOnEveryCell) {
    TPalette middling{};
    for (size_t i = 0; i < middling.size(); ++i) {
        const int v = int(i);
        middling[i] = RGBColor(v % 6 * 51, v / 6 % 6 * 51, v / 36 % 6 * 51);
    }
    for (const auto& [name, palette] :
         {std::pair{"default", kDefaultPalette}, std::pair{"steps", middling}}) {
        TBmpBrushChoice choice;
        choice.Palette = palette;
        QImage page(120, 471, QImage::Format_RGB32);
        choice.PaintCells(page);
        if (std::string_view(name) == "default") {
            QDir().mkpath(KS_ARTIFACTS_DIR);
            page.save(QString(KS_ARTIFACTS_DIR) + "/brush-colour-numbers.png");
        }
        for (int index = 0; index < kBrushCellCount; ++index) {
            const TRect r = choice.CellRect(index);
            // Inside the black outline.
            const QRect inside(r.Left + 1, r.Top + 1, choice.CellWidth - 2, choice.CellHeight - 2);
            EXPECT_GE(NumberContrast(page, inside, palette[size_t(index)]), 4.5)
                << name << " palette, cell " << index;
        }
    }
}

// Cell indexes from pixels on a page 120 x 471 (cells 14 x 15): right of 8 cells nothing; rows
// 29 to 31 pick entries 232 to 255 but frame nothing; below 32 rows nothing.
TEST(BmpBrushChoice, CellIndexesFromPixels) {
    TBmpBrushChoice choice;
    QImage page(120, 471, QImage::Format_RGB32);
    choice.PaintCells(page);
    ASSERT_EQ(choice.CellWidth, 14);
    ASSERT_EQ(choice.CellHeight, 15);
    struct Case {
        int x, y, index, hover;
    } cases[] = {
        {0, 0, 0, 0},
        {13, 14, 0, 0},
        {14, 0, 1, 1},
        {111, 0, 7, 7},
        {112, 0, -1, -1},
        {0, 15, 8, 8},
        {111, 28 * 15, 231, 231},
        {0, 29 * 15, 232, -1},
        {111, 479, 255, -1},
        {0, 480, -1, -1},
        {-1, 0, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choice.CellAt(c.x, c.y), c.index) << c.x << ", " << c.y;
        EXPECT_EQ(choice.HoverAt(c.x, c.y), c.hover) << c.x << ", " << c.y;
    }
    // Cells are painted in their entries' colours; entries 232 on are not painted.
    EXPECT_EQ(PixelToColor(page.pixel(20, 20)), 0xFFFFFFu);
    EXPECT_EQ(PixelToColor(page.pixel(5, 29 * 15 + 7)), 0xFFFFFFu);
}

// Pages: SelectPage stores what it selects; the user's tab is not stored, so asking again for the
// stored page keeps the user's one. The current file follows the user's tab.
TEST(BmpBrushChoice, PagesAndTheCurrentFile) {
    TBmpBrushChoice choice;
    choice.PatternFile = "p.bmp";
    choice.PartFile = "q.bmp";
    EXPECT_FALSE(choice.SelectPage(0)); // PageIndex is 0 at start
    EXPECT_EQ(choice.ActivePage, bpColor);
    EXPECT_TRUE(choice.SelectPage(1));
    EXPECT_EQ(choice.ActivePage, bpPart);
    EXPECT_FALSE(choice.SelectPage(7)); // stored, but no page
    EXPECT_EQ(choice.PageIndex, 7);
    EXPECT_EQ(choice.ActivePage, bpPart);
    for (auto [page, file] : {std::pair{0, "p.bmp"}, {1, "q.bmp"}, {2, ""}}) {
        choice.PageChanged(page);
        EXPECT_EQ(choice.CurrentFile, file) << page;
    }
}

class BmpBrushDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dialog = std::make_unique<TBmpBrushDlg>(choice, nullptr);
        dialog->resize(130, 520);
        dialog->LoadFolders(folder.Path(), folder.Path());
        WaitForThumbnails(choice, dialog.get());
    }
    // A click on an item of a picture list, as the mouse gives it.
    void ClickItem(QListWidget* list, int row) {
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    void Save(const char* name) {
        EXPECT_TRUE(dialog->grab().save(QString::fromStdString(ArtifactPath(name))));
    }

    TBrushFolder folder;
    TThumbnailCache cache{""};
    TBmpBrushChoice choice{&cache};
    std::unique_ptr<TBmpBrushDlg> dialog;
    TScriptedQuestions questions;
};

// The three pages over the fixture folder, for people to look at; the lists show the names.
TEST_F(BmpBrushDlgTest, ThePagesShowTheirPicturesAndColours) {
    dialog->show();
    ASSERT_EQ(dialog->ListView1->count(), 4);
    EXPECT_EQ(dialog->ListView2->item(2)->text(), QStringLiteral("c.jpg"));
    for (auto [page, name] : {std::pair{0, "brush-patterns.png"}, {1, "brush-parts.png"}}) {
        dialog->PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        Save(name);
    }
    dialog->PageControl1->setCurrentIndex(bpColor);
    QApplication::processEvents();
    choice.Palette[3] = kRed; // as the drawing's palette comes in: painted anew
    dialog->PaintBox1->repaint();
    dialog->ColorMouseMove(3 * choice.CellWidth + 2, 2);
    EXPECT_EQ(choice.HoverCell, 3);
    dialog->ColorMouseMove(2, 30 * choice.CellHeight); // the empty rows frame nothing
    EXPECT_EQ(choice.HoverCell, 3);
    QApplication::processEvents();
    Save("brush-colours.png");
    EXPECT_EQ(PixelToColor(dialog->CellImage().pixel(3 * choice.CellWidth + 5, 8)), kRed);
}

// Clicks: a picture closes with 1 and is chosen; a left click on a colour closes with 1 and
// chooses it; a right click edits the entry, saves it and keeps the dialog open.
TEST_F(BmpBrushDlgTest, ClicksChooseAndClose) {
    dialog->show();
    dialog->PageControl1->setCurrentIndex(bpPart);
    dialog->setResult(0);
    // A click beside every item clears the selection: nothing is chosen and the dialog stays.
    dialog->ListView2->setCurrentRow(1);
    const QPoint beside = dialog->ListView2->viewport()->rect().bottomRight() - QPoint(2, 2);
    QTest::mouseClick(dialog->ListView2->viewport(), Qt::LeftButton, Qt::NoModifier, beside);
    EXPECT_EQ(questions.Texts(), std::vector<QString>{QStringLiteral("選択されていません")});
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(choice.PartFile, "");
    ClickItem(dialog->ListView2, 2);
    EXPECT_EQ(dialog->result(), mrOk);
    EXPECT_EQ(choice.PartFile, folder.Path() + "c.jpg");
    EXPECT_EQ(choice.CurrentFile, folder.Path() + "c.jpg");

    dialog->show();
    dialog->PageControl1->setCurrentIndex(bpColor);
    QApplication::processEvents();
    EXPECT_EQ(choice.CurrentFile, ""); // the colour page has no file
    dialog->AskColor = [](TColor) { return std::optional<TColor>(kRed); };
    const QPoint cell9(choice.CellWidth + 2, choice.CellHeight + 2);
    dialog->setResult(0);
    QTest::mouseClick(dialog->PaintBox1, Qt::RightButton, Qt::NoModifier, cell9);
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(choice.Palette[9], kRed);
    EXPECT_EQ(Setting("Pallete", "PenColor9"), std::to_string(kRed));
    QTest::mouseClick(dialog->PaintBox1, Qt::LeftButton, Qt::NoModifier, cell9);
    EXPECT_EQ(dialog->result(), mrOk);
    EXPECT_EQ(choice.ColorIndex, 9);
    EXPECT_EQ(choice.Glyph.Pixel(8, 8), kRed);
}

// Opened for the pattern page after the user left it on the colour tab with PageIndex still 0,
// the colour page stays; the part button's set-up shows the part and colour tabs only. The
// folder picker lists the picked folder and keeps it in the settings.
TEST_F(BmpBrushDlgTest, PagesTabsAndTheFolderPicker) {
    dialog->PageControl1->setCurrentIndex(bpColor);
    dialog->SelectPage(bpPattern);
    dialog->SetPagesVisible(true, false, true);
    EXPECT_EQ(dialog->PageControl1->currentIndex(), bpColor);

    dialog->SelectPage(bpPart);
    dialog->SetPagesVisible(false, true, true);
    EXPECT_EQ(dialog->PageControl1->currentIndex(), bpPart);
    EXPECT_FALSE(dialog->PageControl1->isTabVisible(bpPattern));
    EXPECT_TRUE(dialog->PageControl1->isTabVisible(bpPart));
    EXPECT_TRUE(dialog->PageControl1->isTabVisible(bpColor));

    TPictureFolder other;
    other.Jpeg("z.jpg", TwoColourBitmap(20, 20, kBlue, kBlue));
    std::string picked = other.Path();
    picked.pop_back(); // as the picker returns it
    TScriptedFileDialogs files;
    files.Choose({picked});
    dialog->RefButtonClick();
    ASSERT_EQ(dialog->ListView2->count(), 1);
    EXPECT_EQ(dialog->ListView2->item(0)->text(), QStringLiteral("z.jpg"));
    EXPECT_EQ(choice.PartFolder(), other.Path());
    EXPECT_EQ(Setting("File", "Bmp2DataIn"), picked);
    EXPECT_EQ(dialog->ListView1->count(), 4); // the other page keeps its list
}
