// The sample and toggle controls: the line sample's segments read from its pixels, its change
// notice, the layer button's click cycle and state faces, and the right-aligned edit.
#include "dialogs/controls/FloatLabel.h"
#include "dialogs/controls/LayarButton.h"
#include "dialogs/controls/RightEdit.h"
#include "document/LayerBand.h"
#include "platform/RasterCanvas.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using TRuns = std::vector<std::pair<int, int>>; // lit pixels [from, to)

// The black runs of the sample's middle row.
TRuns LineRuns(const TFloatLabel& label, int width) {
    // Height 20 belongs with the row 10 read below: the label paints into a rectangle of this
    // height, so changing one means changing the other.
    TBitmap bitmap(width, 20);
    TRasterCanvas canvas(bitmap);
    label.Paint(canvas, {0, 0, width, 20});
    TRuns runs;
    for (int x = 0; x < width; ++x) {
        // A pixel counts as lit only when it is exactly black (0), so a blended edge would shorten
        // or split a run.
        if (bitmap.Pixel(x, 10) != 0) continue;
        // A run grows while the next black pixel touches its open end: black at 5, 6 and 7 gives
        // {5, 8}, and the next black at 11 opens {11, 12}.
        if (!runs.empty() && runs.back().second == x)
            ++runs.back().second;
        else
            runs.emplace_back(x, x + 1);
    }
    return runs;
}

TBitmap ButtonFace(const TLayarButton& button) {
    TBitmap bitmap(14, 14);
    TRasterCanvas canvas(bitmap);
    button.Paint(canvas, {0, 0, 14, 14});
    return bitmap;
}

} // namespace

// Runs are half-open, so {5, 8} covers pixels 5 to 7. Type 2 at width 60 repeats 3 black and 3
// blank pixels from 5 on, up to {47, 50}. Types 0, 11 and -3 lie outside 1 to 10 and are expected
// to draw the same single run as type 1.
TEST(FloatLabel, SegmentsOfEveryLineTypeReadFromPixels) {
    struct TCase {
        int Style;
        int Width; // of the control
        TRuns Runs;
    } const cases[] = {
        {1, 60, {{4, 45}}},
        {2, 60, {{5, 8}, {11, 14}, {17, 20}, {23, 26}, {29, 32}, {35, 38}, {41, 44}, {47, 50}}},
        {3, 60, {{5, 10}, {13, 18}, {21, 26}, {29, 34}, {37, 42}, {45, 50}}},
        {4, 60, {{4, 12}, {15, 23}, {26, 34}, {37, 45}, {48, 56}}},
        {5, 60, {{4, 14}, {17, 18}, {21, 30}, {33, 34}, {37, 45}}},
        {6, 60, {{4, 9}, {12, 13}, {16, 35}, {38, 39}, {42, 45}}},
        {7, 60, {{4, 10}, {13, 14}, {17, 18}, {21, 30}, {33, 34}, {37, 38}, {41, 45}}},
        {8, 60, {{4, 8}, {11, 12}, {15, 16}, {19, 32}, {35, 36}, {39, 40}, {43, 45}}},
        {9, 30, {{4, 5}, {9, 10}, {14, 15}}},
        {10, 60, {{4, 45}}},
        {0, 60, {{4, 45}}},
        {11, 60, {{4, 45}}},
        {-3, 60, {{4, 45}}},
        // Under 16 pixels the looped patterns draw nothing, the single segments still draw.
        {2, 15, {}},
        {3, 15, {}},
        {4, 15, {}},
        {9, 15, {}},
        {1, 15, {{1, 5}}},
        {5, 15, {{1, 15}}}, // its last segment runs back from 37 to e
    };
    for (const TCase& c : cases) {
        TFloatLabel label(nullptr);
        // A new label shows its triangle, which blackens part of row 10 as well and would add a
        // run to the 60 pixel cases.
        label.SetShowTriangle(false);
        label.SetLineStyle(c.Style);
        EXPECT_EQ(LineRuns(label, c.Width), c.Runs)
            << "line type " << c.Style << ", " << c.Width << " px";
    }
}

TEST(FloatLabel, OnlyANewValueIsToldThroughOnChange) {
    TFloatLabel label(nullptr);
    int told = 0;
    label.OnChange = [&told](TFloatLabel*) { ++told; };
    // These four calls repeat the values a new label starts with, so the counter must still be 0
    // after them.
    label.SetLineColor(0);
    label.SetLineStyle(1);
    label.SetShowTriangle(true);
    label.SetLineString("");
    EXPECT_EQ(told, 0) << "equal values";
    label.SetLineColor(0x0000FF);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(label.LineColor(), 0x0000FFu);
    // Width 2 and background 0 both differ from the starting values, so each call adds one notice:
    // 1 + 2 = 3.
    label.SetLineWidth(2);
    label.SetBackColor(0);
    EXPECT_EQ(told, 3);
}

TEST(FloatLabel, TriangleAndWideLines) {
    TFloatLabel label(nullptr);
    // Three pixels centred on row 10 reach rows 9 and 11, the two read below; a pen of one pixel
    // would leave one of them unlit.
    label.SetLineWidth(3);
    TBitmap bitmap(60, 20);
    TRasterCanvas canvas(bitmap);
    label.Paint(canvas, {0, 0, 60, 20});
    EXPECT_EQ(bitmap.Pixel(20, 9), 0u) << "a pen 3 pixels wide";
    EXPECT_EQ(bitmap.Pixel(20, 11), 0u);
    EXPECT_EQ(bitmap.Pixel(53, 10), 0u) << "inside the triangle";
    EXPECT_NE(bitmap.Pixel(53, 14), 0u) << "below the triangle";
}

TEST(LayarButton, ClickCycleAndWrite) {
    TLayarButton button(nullptr, "1", 1, false);
    std::vector<int> seen;
    // The handler reads State while it is being called, so the recorded list also proves that the
    // state changes before the notice goes out.
    button.OnMouseDown = [&](int) { seen.push_back(button.State); };
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(seen, (std::vector<int>{lbHidden, lbShown, lbSearchable})) << "told the new state";
    QTest::mouseClick(&button, Qt::MiddleButton);
    EXPECT_EQ(button.State, lbSearchable);
    QTest::mouseClick(&button, Qt::RightButton);
    EXPECT_EQ(button.State, lbWrite);
    EXPECT_EQ(button.Write, 1);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.State, lbWrite) << "a left click keeps the write state";
    // Leaving the write state for hidden first shows that the searchable state below is set by
    // SetWrite(0) and is not just what was there before.
    button.SetState(lbHidden);
    button.SetWrite(0);
    EXPECT_EQ(button.State, lbSearchable);
    EXPECT_EQ(button.Write, 0);
    // A value other than 0 counts as on: 5 is stored as 1.
    button.SetWrite(5);
    EXPECT_EQ(button.State, lbWrite);
    EXPECT_EQ(button.Write, 1);
}

TEST(LayarButton, FacesByState) {
    TLayarButton tab(nullptr, "", 0, false), round(nullptr, "", 0, true);
    // The face colour is nearly black but not 0, so a pixel left to the background can be told
    // from one painted black.
    const TColor brush = RGBColor(0, 200, 0), face = RGBColor(1, 2, 3);
    for (TLayarButton* b : {&tab, &round})
        b->SetBrushColor(brush);
    struct TCase {
        const char* Name;
        TLayarButton* Button;
        int State;
        int X, Y;
        TColor Expected; // face: not painted by the button (kept as the bar's)
    } const cases[] = {
        {"hidden fills", &tab, lbHidden, 0, 13, brush},
        {"shown fills", &tab, lbShown, 13, 0, brush},
        {"searchable tab outline", &tab, lbSearchable, 0, 0, 0},
        {"searchable tab inside", &tab, lbSearchable, 6, 6, brush},
        {"searchable tab cut corner", &tab, lbSearchable, 0, 13, face},
        {"searchable ellipse corner", &round, lbSearchable, 0, 0, face},
        {"searchable ellipse inside", &round, lbSearchable, 3, 7, brush},
        {"write tab", &tab, lbWrite, 0, 13, 0},
        {"write ellipse corner", &round, lbWrite, 0, 0, face},
        {"write ellipse inside", &round, lbWrite, 3, 7, 0},
    };
    for (const TCase& c : cases) {
        // The button must take the face colour from its palette, so the palette is set before the
        // face is painted.
        QPalette palette = c.Button->palette();
        palette.setColor(QPalette::Button, QColor(1, 2, 3));
        c.Button->setPalette(palette);
        c.Button->SetState(c.State);
        EXPECT_EQ(ButtonFace(*c.Button).Pixel(c.X, c.Y), c.Expected) << c.Name;
    }
}

TEST(RightEdit, NumberStandsFlushRight) {
    TRightEdit edit;
    edit.resize(80, 22);
    edit.setText("12.5");
    edit.show();
    const QImage picture = edit.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(KS_ARTIFACTS_DIR);
    // The picture is saved before the checks, so it is there to look at when they fail.
    picture.save(QString(KS_ARTIFACTS_DIR) + "/right-edit.png");
    // If no dark pixel is found, rightmost stays -1 and the first check below fails; leftmost
    // alone would pass.
    int rightmost = -1, leftmost = picture.width();
    // The outer 4 rows and 2 columns are skipped so that the edit's border is not taken for text.
    for (int y = 4; y < picture.height() - 4; ++y)
        for (int x = 2; x < picture.width() - 2; ++x)
            if (qGray(picture.pixel(x, y)) < 100) {
                rightmost = std::max(rightmost, x);
                leftmost = std::min(leftmost, x);
            }
    // In a picture 80 pixels wide the text must end beyond pixel 68 and start beyond pixel 26.
    EXPECT_GT(rightmost, picture.width() - 12);
    EXPECT_GT(leftmost, picture.width() / 3);
}
