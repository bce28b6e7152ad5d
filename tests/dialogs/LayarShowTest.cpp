// The group and layer previews over a small drawing: which preview gets which shape in both
// modes, the caption, the names stored after OK (cut before a double-byte character, the drawing
// then modified) and nothing stored after Close or Esc.
#include "dialogs/LayarShow.h"
#include "dialogs/PreviewGrid.h"
#include "dialogs/controls/CanvasView.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"
#include "support/CanvasFixtures.h"
#include "support/ScriptedQuestions.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Each test builds one small A3 drawing, runs the preview form modally over it, and then reads
// what the form or the drawing holds. The index given to the form is a layer number, sixteen
// layers to a group, so 37 is group 2, layer 5; with mode 0 the previews show that group's layers,
// with mode 1 the groups. Run drives a form the test owns, which stays readable after it closes.
// NamesStoredAfterOk goes through ShowLayarForm instead, the path that writes names into the
// drawing's slots.
struct LayarShowTest : ::testing::Test {
    TScriptedQuestions questions;
    TScaleCanvas sc;

    LayarShowTest() {
        // The shapes sit on layers 32, 37, 255, 16 and 33, that is 2:0, 2:5, 15:15, 1:0 and 2:1 as
        // group:layer. Group 0 stays empty, so tests can use it for an empty preview or for lines
        // of their own.
        MakeA3Canvas(sc, 400, 300);
        sc.AddLine(7, 1, 10, 10, 200, 150, 32, 1, 1);
        sc.AddLine(2, 1, 10, 150, 200, 10, 37, 1, 1);
        sc.AddLine(3, 1, 20, 20, 300, 20, 255, 1, 1);
        sc.AddArc(4, 1, 150, 100, 60, 0, 0, 1, 0, 16, 1, 1);
        const PolyPoint square[] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
        sc.AddPolygon(square, 4, 1, 1, 5, 1, 33, 0, 0, "", 256, 256, 0);
        sc.Modified = false;
    }
    // The zero timer fires only once ShowModal runs its event loop, so the action meets a shown
    // form. The action has to close the form itself, otherwise ShowModal does not return and the
    // test hangs.
    static int Run(TLayarForm& form, const std::function<void()>& action) {
        QTimer::singleShot(0, &form, action);
        return form.ShowModal();
    }
};

TEST_F(LayarShowTest, PreviewsOfBothModes) {
    struct Case {
        const char* name;
        int index;
        unsigned char mode;
        const char* caption;
        // Pairs a preview's index with the lines expected in it. For index 37 in layer mode, layer
        // 32 gives preview 0 and layer 37 preview 5; in group mode both lines fall into preview 2,
        // and layer 255 into 255 / 16 = 15.
        std::vector<std::pair<int, int>> lines; // preview, line count
        int polygonPreview;
    } const cases[] = {
        {"layers", 37, 0, "グループ 2 内のレイヤ一覧表示", {{0, 1}, {5, 1}, {1, 0}}, 1},
        {"groups", 3, 1, "グループ別の表示", {{2, 2}, {15, 1}, {0, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLayarForm form(c.index, &sc, c.mode);
        Run(form, [&] {
            QDir().mkpath(KS_ARTIFACTS_DIR);
            EXPECT_TRUE(
                form.grab().save(QString(KS_ARTIFACTS_DIR) + "/LayarForm-" + c.name + ".png"));
            form.Button2->click();
        });
        EXPECT_EQ(form.windowTitle(), QString(c.caption));
        // The form is closed but not destroyed, so its canvases can still be counted here.
        for (auto [k, count] : c.lines)
            EXPECT_EQ(form.Grid->Canvas(k).Lines.Count(), count) << k;
        // The polygon of a hidden layer keeps its hidden state; the lines show.
        ASSERT_EQ(form.Grid->Canvas(c.polygonPreview).Polygons.Count(), 1);
        EXPECT_EQ(form.Grid->Canvas(c.polygonPreview).Polygons[0]->Show, 0);
        EXPECT_FALSE(form.Grid->Canvas(0).Waku);
    }
    // Group 1 holds the arc of layer 16.
    TLayarForm groups(0, &sc, 1);
    Run(groups, [&] { groups.Button2->click(); });
    EXPECT_EQ(groups.Grid->Canvas(1).Arcs.Count(), 1);
}

// Each preview's name stands in its own field above the preview, left of nothing it covers, and
// shows its text; a name typed into it and Return (the dialog's OK) goes into the drawing.
TEST_F(LayarShowTest, NameFieldsShowAboveTheirPreviewsAndTakeTypedNames) {
    // Layers 32 to 47 are group 2, the group that index 37 opens. The copy leaves out the
    // terminator and relies on the rest of each slot being zero; "L32" takes three of a slot's
    // eight bytes.
    auto& names = sc.Layers().LayerNames;
    for (int k = 0; k < 16; ++k) {
        const std::string name = "L" + std::to_string(32 + k);
        std::memcpy(names[size_t(32 + k)].data(), name.data(), name.size());
    }
    TLayarForm form(37, &sc, 0);
    const int result = Run(form, [&] {
        for (int k = 0; k < 16; ++k) {
            SCOPED_TRACE(k);
            QLineEdit* field = form.NameEdits[size_t(k)];
            EXPECT_EQ(field->objectName(), QString("LN%1").arg(k));
            // Geometry is relative to the parent widget, which is why one rectangle is expected
            // for all sixteen fields.
            EXPECT_EQ(field->geometry(), QRect(25, 0, 121, 14));
            EXPECT_TRUE(field->isVisible());
            EXPECT_FALSE(field->isReadOnly());
            EXPECT_EQ(field->text(), QString("L%1").arg(32 + k));
            EXPECT_FALSE(field->geometry().intersects(form.Grid->Views[size_t(k)]->geometry()));
            // The name's letters show: dark pixels in the field.
            const QImage shown = field->grab().toImage();
            int dark = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    dark += qGray(shown.pixel(x, y)) < 128;
            // More than ten dark pixels are asked for, so a stray one does not pass for a drawn
            // name.
            EXPECT_GT(dark, 10) << "the name is not to be seen";
        }
        QDir().mkpath(KS_ARTIFACTS_DIR);
        EXPECT_TRUE(form.grab().save(QString(KS_ARTIFACTS_DIR) + "/LayarForm-names.png"));
        QLineEdit* fifth = form.NameEdits[5];
        fifth->setFocus();
        fifth->selectAll();
        QTest::keyClicks(fifth, "Door");
        QTest::keyClick(fifth, Qt::Key_Return);
    });
    EXPECT_EQ(result, mrYes);
    // Names is indexed by preview, not by layer: entry 5 belongs to layer 37.
    EXPECT_EQ(form.Names[5], "Door");
}

// A preview shows the vertical span of the drawing's view whole: lines just inside its top and
// its bottom edge both show in the preview of their layer.
TEST_F(LayarShowTest, PreviewsShowTheWholeSpanOfTheView) {
    const double top = sc.View().Wy1, bottom = sc.View().Wy2, x = sc.View().Wx1;
    const double inset = 0.03 * (top - bottom);
    sc.AddLine(6, 1, float(x + 10), float(top - inset), float(x + 100), float(top - inset), 1, 1,
               1);
    sc.AddLine(6, 1, float(x + 10), float(bottom + inset), float(x + 100), float(bottom + inset), 1,
               1, 1);
    // Index 0 opens group 0, where the lines on layer 1 land in preview 1. The fixture puts
    // nothing there, so these two lines are the preview's only shapes.
    TLayarForm form(0, &sc, 0);
    Run(form, [&] { form.Button2->click(); });
    const TBitmap& preview = form.Grid->Canvas(1).ControlSurface;
    int upper = 0, lower = 0;
    // Pixels in the lines' colour are counted separately for the two halves of the picture, so a
    // preview that cuts off one edge fails on that half alone.
    for (int y = 0; y < preview.Height(); ++y)
        for (int px = 0; px < preview.Width(); ++px)
            if (preview.Pixel(px, y) == sc.Palette[6]) ++(y < preview.Height() / 2 ? upper : lower);
    EXPECT_GT(upper, 0) << "the line at the top of the view";
    EXPECT_GT(lower, 0) << "the line at the bottom of the view";
}

TEST_F(LayarShowTest, NamesStoredAfterOk) {
    struct Case {
        const char* name;
        bool groupMode;
        std::function<void(TLayarForm&)> action;
        // The slot is the drawing's layer or group number, while the action types into a preview's
        // field: field 5 of group 2 is layer slot 37, and field 3 in group mode is group slot 3.
        int slot;
        const char* stored;
        bool modified;
    };
    // Captures by value, because the returned action runs after this call has ended. Without ok it
    // leaves by Esc, so the typed text must be dropped.
    auto type = [](int k, const char* text, bool ok) {
        return [=](TLayarForm& f) {
            f.NameEdits[size_t(k)]->setText(QString::fromUtf8(text));
            if (ok)
                f.Button1->click();
            else
                QTest::keyClick(&f, Qt::Key_Escape);
        };
    };
    // A layer slot takes 8 bytes and a group slot 16, counted in CP932. "aあいうえ" is 1 + 4 * 2 = 9
    // bytes, and a cut at 8 would split the last character, so 7 bytes remain. Confirming an
    // unchanged name must not mark the drawing modified.
    const Case cases[] = {
        {"double-byte cut before", false, type(5, "aあいうえ", true), 37, "aあいう", true},
        {"ten letters", false, type(5, "abcdefghij", true), 37, "abcdefgh", true},
        {"group of 20 bytes", true, type(3, "0123456789abcdefghij", true), 3, "0123456789abcdef",
         true},
        {"unchanged", false, type(5, "old", true), 37, "old", false},
        {"emptied", false, type(5, "", true), 37, "", true},
        {"Esc", false, type(5, "new", false), 37, "old", false},
        {"Close", false, [](TLayarForm& f) { f.Button2->click(); }, 37, "old", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& names = sc.Layers().LayerNames;
        auto& groups = sc.Layers().GroupNames;
        // Both slots and the flag are set again for each case, because all cases share one drawing
        // and a stored name would carry over.
        names[37] = {'o', 'l', 'd'};
        groups[3] = {'o', 'l', 'd'};
        sc.Modified = false;
        // ShowLayarForm creates its form itself, so the action has to find it as the active modal
        // widget. The captured locals outlive the timer because ShowLayarForm blocks until the
        // form is closed.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            c.action(*static_cast<TLayarForm*>(form));
        });
        ShowLayarForm(sc, 37, c.groupMode);
        // A name that fills its slot has no terminator, as "abcdefgh" does in 8 bytes, so the
        // length is bounded by the slot's size.
        const std::string got = c.groupMode
                                    ? std::string(groups[3].data(), strnlen(groups[3].data(), 16))
                                    : std::string(names[37].data(), strnlen(names[37].data(), 8));
        EXPECT_EQ(got, Utf8ToCp932(c.stored));
        EXPECT_EQ(sc.Modified, c.modified);
    }
}

} // namespace
