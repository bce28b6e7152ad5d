// The exclusive layer mode as a user meets it, headless: the band's "A" shows the write layer
// alone, and "P" gives back the groups and layers hidden or unsearchable as the user had set them,
// whatever the drawing went through in the mode: an erase taken back by Esc (the window's
// snapshot written and read back), a save and a reopening, an autosave rescued and opened, a
// JW_CAD drawing imported. The file each road wrote keeps the user's tables, and a drawing read
// back in the mode still shows the write layer alone.
#include "CommentsAnswer.h"
#include "commands/edit/ConfirmStrip.h"
#include "dialogs/LayerBar.h"
#include "dialogs/Viewer.h"
#include "dialogs/controls/LayarButton.h"
#include "document/AutosaveRescue.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "document/SnapshotUndo.h"
#include "engine/LayerTables.h"
#include "files/Jwcfile.h"
#include "frame/CommandBinding.h"
#include "frame/CommandDispatch.h"
#include "frame/Main.h"
#include "frame/UserFrame.h"
#include "platform/Cp932.h"
#include "support/EventPump.h"
#include "support/ScriptedFileDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// A table as its data line in a drawing file.
template <size_t N> std::string DataLine(const std::array<TByte, N>& table) {
    std::string line;
    for (size_t i = 0; i < N; ++i)
        line += (i > 0 ? "," : "") + std::to_string(table[i]);
    return line;
}

// The data line of a header section of a native drawing file.
std::string SectionLine(const std::string& path, const std::string& tag) {
    QFile file(Cp932ToQString(path));
    if (!file.open(QIODevice::ReadOnly)) return "(no file)";
    const std::string bytes = file.readAll().toStdString();
    const std::string start = "<" + tag + ">\r\n";
    const size_t from = bytes.find(start);
    if (from == std::string::npos) return "(no section)";
    const size_t begin = from + start.size();
    return bytes.substr(begin, bytes.find("\r\n", begin) - begin);
}

// The mode as the window shows it: the band's groups and layers hidden but the write layer and its
// group, and every line off the write layer neither shown nor found by a pick.
void ExpectOnlyTheWriteLayerShows(TMDIChild& window) {
    const TLayerTables& tables = window.SC.Layers();
    auto* bar = window.findChild<TLayerBar*>("LayerBar");
    ASSERT_TRUE(bar);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(bar->G[size_t(i)]->State, i == tables.CurrentGroup ? lbWrite : lbHidden)
            << "group " << i;
        const bool writeLayer = tables.CurrentGroup * 16 + i == tables.CurrentLayer;
        EXPECT_EQ(bar->L[size_t(i)]->State, writeLayer ? lbWrite : lbHidden) << "layer " << i;
    }
    for (int i = 1; i <= window.SC.GetLineCount(); ++i) {
        const TALine& line = *window.SC.GetLine(i);
        const int onWriteLayer = line.LAYAR == tables.CurrentLayer;
        EXPECT_EQ(line.Show, onWriteLayer) << "line on layer " << line.LAYAR;
        EXPECT_EQ(line.Search, onWriteLayer) << "line on layer " << line.LAYAR;
    }
}

class ExclusiveLayersByUserTest : public TUserFrameTest {
  protected:
    void SetUp() override {
        TUserFrameTest::SetUp();
        kept = SetConfirmStripRunner([](const QString&) { return true; }); // OK
    }
    void TearDown() override {
        SetConfirmStripRunner(kept);
        TUserFrameTest::TearDown();
    }
    std::string PathOf(const QString& name) const { return QStringToCp932(folder.filePath(name)); }
    // The window the frame shows now, as the user's clicks reach it.
    TMDIChild* Active() {
        window = frame->ActiveDocument();
        if (!window) return nullptr;
        engine = CommandEngineOf(window);
        surface = window->Surface();
        return window;
    }

    TConfirmStripRunner kept;
    QTemporaryDir folder;
    TScriptedFileDialogs dialogs;
    TCommentsAnswer comments;
};

// A new drawing with a line on each layer the test follows; through its band, group 3 hidden,
// group 5 shown but not searchable, layer 1 hidden and layer 2 shown but not searchable; then
// "A": the write layer 0 alone. Each road takes the drawing in the mode somewhere, where the mode
// still shows the write layer alone, and "P" there must give back the user's groups and layers, on
// the band and on the shapes.
TEST_F(ExclusiveLayersByUserTest, LeavingTheModeAfterEveryRoadGivesBackTheUsersLayers) {
    const int layers[] = {0, 1, 2, 3, 3 * 16, 3 * 16 + 4, 5 * 16, 5 * 16 + 9};
    struct Road {
        const char* Name;
        // Takes the drawing in the mode along the road; the window that shows it after, and the
        // drawing file the road wrote.
        std::function<TMDIChild*(std::string& file)> Take;
    } roads[] = {
        {"erase over a range, confirmed, taken back by Esc",
         [&](std::string& file) {
             TScaleCanvas& sc = window->SC;
             const int lines = sc.GetLineCount();
             Pick("ProcessKillAction");
             const TPoint from = sc.WorldToPixel(0, 300), to = sc.WorldToPixel(300, 0);
             Click(Qt::LeftButton, {from.X, from.Y});
             Click(Qt::LeftButton, {to.X, to.Y});
             Pick("ENTAction");
             EXPECT_EQ(sc.GetLineCount(), lines - 1) << "only the write layer's line is erased";
             Pick("ESCAction");
             EXPECT_EQ(sc.GetLineCount(), lines) << "the back-step brings it back";
             file = engine->Snapshots.Path(TSnapshotSlot::Undo);
             return window;
         }},
        {"saved, closed and opened again",
         [&](std::string& file) {
             file = PathOf("layers.KST");
             dialogs.Choose({file}, 2);
             Pick("FileSaveAsAction");
             EXPECT_FALSE(window->SC.Modified) << "not saved";
             Pick("FileClose1");
             dialogs.Choose({file});
             Pick("FileOpen1");
             return Active();
         }},
        {"autosaved, rescued after a crash and opened",
         [&](std::string& file) {
             const std::string programFolder = PathOf("program") + "/";
             QDir().mkpath(Cp932ToQString(programFolder));
             EXPECT_TRUE(
                 frame->SaveActiveDrawing(programFolder + AutosaveFileName("layers.KST"), false));
             const TAutosaveRescue rescue = RescueAutosaves(programFolder);
             if (rescue.Moved.size() != 1) return static_cast<TMDIChild*>(nullptr);
             file = rescue.Folder + rescue.Moved.front();
             dialogs.Choose({file});
             Pick("FileOpen1");
             return Active();
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.Name);
        Pick("FileNew1");
        ASSERT_TRUE(Active());
        TScaleCanvas& sc = window->SC;
        for (int layer : layers)
            ASSERT_EQ(sc.AddLine(1, 1, 10, 10 + layer, 200, 10 + layer, layer, 1, 1), 0);
        auto* bar = window->findChild<TLayerBar*>("LayerBar");
        ASSERT_TRUE(bar);
        QTest::mouseClick(bar->G[3], Qt::LeftButton); // hidden
        QTest::mouseClick(bar->G[5], Qt::LeftButton);
        QTest::mouseClick(bar->G[5], Qt::LeftButton); // shown
        QTest::mouseClick(bar->L[1], Qt::LeftButton);
        QTest::mouseClick(bar->L[2], Qt::LeftButton);
        QTest::mouseClick(bar->L[2], Qt::LeftButton);
        const TLayerTables user = sc.Layers();
        ASSERT_EQ(user.ShowGroup[3] + user.SearchGroup[5] + user.SearchLayer[2], 0);

        QTest::mouseClick(window->findChild<QToolButton*>("PageChangeButton"), Qt::LeftButton);
        ASSERT_EQ(sc.Layers().ExclusiveMode, 1);
        ASSERT_EQ(sc.Layers().ShowGroup[5], 0) << "the mode shows the write layer alone";

        std::string file;
        TMDIChild* after = road.Take(file);
        ASSERT_TRUE(after);
        ASSERT_TRUE(Active() == after);
        EXPECT_EQ(after->SC.Layers().ExclusiveMode, 1) << "the drawing is still in the mode";
        ExpectOnlyTheWriteLayerShows(*after);
        const struct {
            const char* Tag;
            std::string Line;
        } lines[] = {
            {"SEARCHGROUP", DataLine(user.SearchGroup)},
            {"SEARCHLAYAR", DataLine(user.SearchLayer)},
            {"SHOWGROUP", DataLine(user.ShowGroup)},
            {"SHOWLAYAR", DataLine(user.ShowLayer)},
        };
        for (const auto& l : lines)
            EXPECT_EQ(SectionLine(file, l.Tag), l.Line) << l.Tag << " of " << file;

        auto* page = after->findChild<QToolButton*>("PageChangeButton");
        QTest::mouseClick(page, Qt::LeftButton);
        ASSERT_EQ(page->text(), "A");
        const TLayerTables& now = after->SC.Layers();
        EXPECT_EQ(now.ShowGroup, user.ShowGroup);
        EXPECT_EQ(now.SearchGroup, user.SearchGroup);
        EXPECT_EQ(now.ShowLayer, user.ShowLayer);
        EXPECT_EQ(now.SearchLayer, user.SearchLayer);
        bar = after->findChild<TLayerBar*>("LayerBar");
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->G[3]->State, lbHidden);
        EXPECT_EQ(bar->G[5]->State, lbShown);
        EXPECT_EQ(bar->L[1]->State, lbHidden);
        EXPECT_EQ(bar->L[2]->State, lbShown);
        for (int i = 1; i <= after->SC.GetLineCount(); ++i) {
            const TALine& line = *after->SC.GetLine(i);
            const auto layer = size_t(line.LAYAR), group = layer / 16;
            const bool shown = user.ShowGroup[group] == 1 && user.ShowLayer[layer] == 1;
            const bool searchable = shown && user.SearchGroup[group] && user.SearchLayer[layer];
            EXPECT_EQ(line.Show, int(shown)) << "layer " << layer;
            EXPECT_EQ(line.Search, int(searchable)) << "layer " << layer;
        }
    }
}

// A drawing in the mode that imports a JW_CAD drawing takes the file's groups and layers as the
// user's, and the mode goes on showing the write layer alone (on the band too, once the window is
// shown again) until "P" gives the file's groups and layers.
TEST_F(ExclusiveLayersByUserTest, AJwDrawingImportedInTheModeLeavesTheWriteLayerAlone) {
    TScaleCanvas part;
    part.NewDocument();
    for (int layer : {0, 17, 2 * 16 + 3})
        ASSERT_EQ(part.AddLine(1, 1, 0, float(layer), 50, float(layer), layer, 1, 1), 0);
    part.Layers().ShowGroup[2] = part.Layers().SearchGroup[2] = 0;
    const TLayerTables file = part.Layers();
    const std::string jw = PathOf("part.jwc");
    ASSERT_TRUE(WriteJwDrawing(part, jw).Ok());

    Pick("FileNew1");
    ASSERT_TRUE(Active());
    TMDIChild* drawing = window;
    for (int layer : {0, 17})
        ASSERT_EQ(drawing->SC.AddLine(1, 1, 10, 10 + layer, 200, 10 + layer, layer, 1, 1), 0);
    auto* page = drawing->findChild<QToolButton*>("PageChangeButton");
    QTest::mouseClick(page, Qt::LeftButton);
    ASSERT_EQ(drawing->SC.Layers().ExclusiveMode, 1);

    const TFileBrowserRunner keptBrowser = SetFileBrowserRunner([&](const TFileBrowserRequest&) {
        return TFileBrowserResult{true, jw, PathOf({})};
    });
    // The command has no menu item: the macro language starts it by name, through the dispatch.
    frame->Commands->Run([](TFrameContext& f) { CommandActionExecute(f, "AddJwInportAction"); });
    const TPoint at = drawing->SC.WorldToPixel(100, 100);
    Click(Qt::LeftButton, {at.X, at.Y}); // read
    Click(Qt::LeftButton, {at.X, at.Y}); // placed on the write layer
    SetFileBrowserRunner(keptBrowser);
    ASSERT_EQ(drawing->SC.GetLineCount(), 5);

    Pick("FileNew1");
    Pick("ShowWindowNext");
    ASSERT_TRUE(PumpUntil([&] { return Active() == drawing; }));
    EXPECT_EQ(drawing->SC.Layers().ExclusiveMode, 1);
    ExpectOnlyTheWriteLayerShows(*drawing);

    QTest::mouseClick(page, Qt::LeftButton);
    ASSERT_EQ(page->text(), "A");
    const TLayerTables& now = drawing->SC.Layers();
    EXPECT_EQ(now.ShowGroup, file.ShowGroup);
    EXPECT_EQ(now.SearchGroup, file.SearchGroup);
    EXPECT_EQ(now.ShowLayer, file.ShowLayer);
    EXPECT_EQ(now.SearchLayer, file.SearchLayer);
}

} // namespace
