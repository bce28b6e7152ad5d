// The file browser window over a folder of pictures and drawings: the keys (Enter decides, Esc
// cancels, type-ahead, F2 renames and its Enter ends only the rename, a rename's name is no text
// the open button refuses), the thumbnails in the large-icon view, the detail view with the
// comments, sorting by column, the folder picker and a listing that supersedes a running one.
// Pictures of both views go to the artifacts folder.
#include "dialogs/Viewer.h"

#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "files/Jwcfile.h"
#include "files/Scalecanvasio.h"
#include "platform/Cp932.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/TextFile.h"
#include "support/EventPump.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What comes after an unknown delay (the workers' thumbnails, a listing posted after a rename) is
// waited for as a condition; only a hang lasts this long.
constexpr int kHangGuard = 120000; // ms

struct TFolder {
    QTemporaryDir dir;
    std::string Path(const char* name = "") const {
        return QStringToCp932(dir.filePath(QString::fromUtf8(name)));
    }
    std::string Slash() const { return WithTrailingSlash(QStringToCp932(dir.path())); }
    bool Has(const char* name) const { return QFile::exists(dir.filePath(name)); }
};

// Pictures, drawings by the program's own writers, a folder named like a drawing, a picture
// the loader refuses and a file of no listed type.
void FillFolder(const TFolder& folder) {
    TScriptedQuestions questions;
    TBitmap tall(50, 200);
    tall.Fill(RGBColor(200, 40, 40));
    ASSERT_TRUE(WriteBmpFile(folder.Path("portrait.bmp"), tall));
    TBitmap wide(800, 400);
    wide.Fill(RGBColor(40, 40, 200));
    ASSERT_TRUE(WriteJpegFile(folder.Path("landscape.jpg"), wide));
    ASSERT_TRUE(SaveFileBytes(folder.Path("broken.bmp"), "BM nothing"));
    ASSERT_TRUE(SaveFileBytes(folder.Path("notes.txt"), "text"));
    ASSERT_TRUE(QDir(folder.dir.path()).mkdir("maps.jwc"));
    TScaleCanvas sc;
    sc.NewDocument();
    for (int i = 0; i < 8; ++i)
        sc.AddLine(1 + i % 8, 1, 20, 20 + 30.0f * i, 400, 280 - 30.0f * i, 0, 1, 1);
    sc.AddArc(2, 1, 210, 150, 100, 0, 360, 1, 0, 0, 1, 1);
    std::memcpy(sc.JwHeaderState().Comment1.data(), "ground floor", 12);
    std::memcpy(sc.JwHeaderState().Comment2.data(), "1:100", 5);
    ASSERT_TRUE(WriteJwDrawing(sc, folder.Path("plan.jwc")).Ok());
    // The native drawing has comments of its own, as its comments dialog stores them.
    const std::string comment = QStringToCp932(QStringLiteral("テスト図面"));
    sc.JwHeaderState().Comment1 = {};
    sc.JwHeaderState().Comment2 = {};
    std::memcpy(sc.JwHeaderState().Comment1.data(), comment.data(), comment.size());
    std::memcpy(sc.JwHeaderState().Comment2.data(), "A-A", 3);
    TScaleCanvasIO io(sc);
    io.ShowProgress = false;
    ASSERT_EQ(io.WriteDrawing(folder.Path("section.KST")), 0);
}

struct TBrowser {
    explicit TBrowser(const TFolder& folder) : Form(nullptr, 0, 0, 500, 700) {
        Form.List.BmpFilter = Form.List.JpgFilter = Form.List.JwcFilter = 0;
        Form.List.KstFilter = Form.List.JwkFilter = 0;
        Form.Palette = kDefaultPalette;
        Form.SetListColor(kDefaultPalette[0]);
        Form.SetFolder(folder.Path());
        Form.show();
        // The keys go to the focus widget of the active window.
        EXPECT_TRUE(PumpUntil([this] { return Form.isActiveWindow(); }, kHangGuard));
    }
    // Every thumbnail and comment of the listing made and shown; false on a hang.
    bool WaitForThumbnails() {
        return PumpUntil([this] { return !Form.ThumbnailsPending(); }, kHangGuard);
    }
    QAbstractItemView* View() {
        return Form.View() == bvReport ? static_cast<QAbstractItemView*>(Form.ReportView)
                                       : static_cast<QAbstractItemView*>(Form.ListView);
    }
    void Key(int key) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : View(),
                        Qt::Key(key));
        Pump(20);
    }
    void Type(const char* text) {
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : View(),
                         QString::fromUtf8(text));
        Pump(20);
    }
    void Save(const char* name) {
        QDir().mkpath(KS_ARTIFACTS_DIR);
        EXPECT_TRUE(Form.grab().save(QString(KS_ARTIFACTS_DIR) + "/" + name));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& item : Form.List.Items)
            names.push_back(item.Name);
        return names;
    }
    TViewForm Form;
};

} // namespace

TEST(Viewer, KeysDecideCancelSearchAndRename) {
    struct TCase {
        const char* Name;
        std::function<void(TBrowser&)> Keys;
        int Result; // 0: still open
        const char* Chosen;
        const char* Message;
    } const cases[] = {
        {"Esc cancels", [](TBrowser& b) { b.Key(Qt::Key_Escape); }, mrCancel, "", ""},
        {"Enter without a choice tells and stays",
         [](TBrowser& b) {
             b.View()->selectionModel()->clearSelection();
             b.Key(Qt::Key_Return);
         },
         0, "", "選択されていません"},
        {"type-ahead and Enter",
         [](TBrowser& b) {
             b.Type("pla");
             b.Key(Qt::Key_Return);
         },
         mrYes, "plan.jwc", ""},
        {"arrows and Enter",
         [](TBrowser& b) {
             b.Form.SelectRow(b.Form.RowOf("portrait.bmp"));
             b.Key(b.Form.View() == bvReport ? Qt::Key_Down : Qt::Key_Right);
             b.Key(Qt::Key_Enter);
         },
         mrYes, "section.KST", ""},
        {"F2 renames, its Enter ends the rename only",
         [](TBrowser& b) {
             b.Form.SelectRow(b.Form.RowOf("plan.jwc"));
             b.Key(Qt::Key_F2);
             QApplication::focusWidget()->setProperty("text", "");
             b.Type("renamed.jwc");
             b.Key(Qt::Key_Return);
             ASSERT_TRUE(PumpUntil([&b] { return b.Form.RowOf("renamed.jwc") >= 0; }, kHangGuard))
                 << "listed again under its new name";
         },
         0, "", ""},
        {"F2 and Esc leaves the name",
         [](TBrowser& b) {
             b.Form.SelectRow(b.Form.RowOf("plan.jwc"));
             b.Key(Qt::Key_F2);
             b.Type("x");
             b.Key(Qt::Key_Escape);
         },
         0, "", ""},
        // A file name may hold any character: the open button is no refusal of such a rename.
        {"the open button during a rename with characters CP932 lacks",
         [](TBrowser& b) {
             b.Form.SelectRow(b.Form.RowOf("plan.jwc"));
             b.Key(Qt::Key_F2);
             QApplication::focusWidget()->setProperty("text", QStringLiteral("café 한글.jwc"));
             b.Form.SpeedButton1Click();
         },
         mrYes, "plan.jwc", ""},
    };
    for (const int view : {bvBigIcon, bvReport}) {
        for (const TCase& c : cases) {
            const std::string name = std::string(c.Name) + (view == bvReport ? " (detail)" : "");
            TFolder folder;
            FillFolder(folder);
            TScriptedQuestions questions;
            TBrowser b(folder);
            b.Form.SetView(view);
            c.Keys(b);
            EXPECT_EQ(b.Form.isVisible() ? 0 : b.Form.result(), c.Result) << name;
            if (c.Result == mrYes) {
                EXPECT_EQ(b.Form.FileName, folder.Slash() + c.Chosen) << name;
            }
            ASSERT_EQ(questions.Shown.size(), c.Message[0] ? 1u : 0u) << name;
            if (c.Message[0]) {
                EXPECT_EQ(questions.Shown[0].text, QString::fromUtf8(c.Message)) << name;
            }
            b.Form.hide();
        }
    }
    // The rename case once more, looking at the disk and the list.
    TFolder folder;
    FillFolder(folder);
    TScriptedQuestions questions;
    TBrowser b(folder);
    cases[4].Keys(b);
    EXPECT_TRUE(folder.Has("renamed.jwc"));
    EXPECT_FALSE(folder.Has("plan.jwc"));
    EXPECT_GE(b.Form.RowOf("renamed.jwc"), 0);
    EXPECT_TRUE(b.Form.isVisible());
}

TEST(Viewer, RenameOntoAnExistingFileIsRefused) {
    TFolder folder;
    FillFolder(folder);
    TScriptedQuestions questions;
    TBrowser b(folder);
    b.Form.SelectRow(b.Form.RowOf("plan.jwc"));
    b.Key(Qt::Key_F2);
    QApplication::focusWidget()->setProperty("text", "");
    b.Type("section.KST");
    b.Key(Qt::Key_Return);
    ASSERT_TRUE(PumpUntil([&] { return !questions.Shown.empty() && b.Form.RowOf("plan.jwc") >= 0; },
                          kHangGuard));
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_TRUE(
        questions.Shown[0].text.startsWith(QStringLiteral("ファイルの変換に失敗しました。")));
    EXPECT_TRUE(folder.Has("plan.jwc"));
    EXPECT_GE(b.Form.RowOf("plan.jwc"), 0) << "listed again as the folder is";
}

TEST(Viewer, ThumbnailsInLargeIconsAndCommentsInDetail) {
    TFolder folder;
    FillFolder(folder);
    TScriptedQuestions questions;
    TBrowser b(folder);
    ASSERT_TRUE(b.WaitForThumbnails());
    EXPECT_EQ(b.Names(), (std::vector<std::string>{"broken.bmp", "landscape.jpg", "maps.jwc",
                                                   "plan.jwc", "portrait.bmp", "section.KST"}));
    struct TCase {
        const char* Name;
        bool Thumbnail;
    } const cases[] = {{"plan.jwc", true},      {"section.KST", true}, {"portrait.bmp", true},
                       {"landscape.jpg", true}, {"broken.bmp", false}, {"maps.jwc", false}};
    for (const TCase& c : cases)
        EXPECT_EQ(b.Form.HasThumbnail(b.Form.RowOf(c.Name)), c.Thumbnail) << c.Name;
    b.Save("browser-large-icons.png");
    EXPECT_TRUE(questions.Shown.empty()) << "thumbnails ask nothing";

    b.Form.SetView(bvReport);
    Pump();
    const int plan = b.Form.RowOf("plan.jwc");
    const auto* model = static_cast<const QStandardItemModel*>(b.Form.ReportView->model());
    EXPECT_EQ(model->item(plan, 3)->text(), "ground floor");
    EXPECT_EQ(model->item(plan, 4)->text(), "1:100");
    const int section = b.Form.RowOf("section.KST");
    EXPECT_EQ(model->item(section, 3)->text(), QStringLiteral("テスト図面"));
    EXPECT_EQ(model->item(section, 4)->text(), "A-A");
    EXPECT_FALSE(b.Form.HasThumbnail(plan)) << "the other views show no thumbnail";
    b.Save("browser-detail.png");

    // A column click sorts: the folder first, then by size.
    b.Form.ReportView->header()->sectionClicked(1);
    EXPECT_EQ(b.Names().front(), "maps.jwc");
    EXPECT_TRUE(b.Form.List.Items[1].Data.Size <= b.Form.List.Items[2].Data.Size);
    b.Form.CmRefreshView();
    EXPECT_EQ(b.Names().front(), "broken.bmp") << "a new listing is by name again";
}

namespace {

// A native drawing of the given lines (x1, y1, x2, y2 in mm).
void WriteNativeLines(const std::string& path, std::initializer_list<std::array<float, 4>> lines) {
    TScaleCanvas sc;
    sc.NewDocument();
    for (const auto& l : lines)
        sc.AddLine(1, 1, l[0], l[1], l[2], l[3], 0, 1, 1);
    TScaleCanvasIO io(sc);
    io.ShowProgress = false;
    ASSERT_EQ(io.WriteDrawing(path), 0);
}

// A JW_CAD figure of one line through its origin, which stands in the middle of its window:
// the scale token is `scale`.
void WriteFigureLine(const std::string& path, float halfX, float halfY, float scale) {
    TScaleCanvas sc;
    sc.NewDocument();
    sc.Layers().CurrentScale = 1;
    sc.AddLineToBuffer(1, 1, -halfX, -halfY, halfX, halfY, 0, 1, 1);
    ASSERT_TRUE(WriteJwFigure(sc, path, 50, 50, scale, 1).Ok());
}

// The thumbnail a row shows in the large-icon view.
QImage ThumbnailOf(const TViewForm& form, int row) {
    const auto* model = static_cast<const QStandardItemModel*>(form.ListView->model());
    return model->item(row, 0)->icon().pixmap(kThumbSize, kThumbSize).toImage();
}

} // namespace

// Drawings wider than a screen view may show (a 200 m line, a small drawing 150 m from the
// origin, survey coordinates, JW_CAD figures at 1:2000 and 2000:1) are made on the workers,
// asking nothing, each framed whole: drawn inside the thumbnail with room on every side. (The
// extents of a native drawing take in the origin, so the survey drawing is a short stroke.)
// Names that archives of other systems leave, a backslash in a name, Shift-JIS bytes and a
// byte-order mark at the start of a name (alone or after a raw byte): listed by their own bytes,
// each with its thumbnail, left as they are by the listing, and opened by their own bytes.
TEST(Viewer, NamesOfOtherSystemsAreListedWithThumbnailsUnderTheirOwnBytes) {
    TFolder folder;
    TScaleCanvas sc;
    sc.NewDocument();
    sc.AddLine(1, 1, 20, 20, 400, 280, 0, 1, 1);
    TScaleCanvasIO io(sc);
    io.ShowProgress = false;
    const std::string base = folder.dir.path().toStdString() + "/";
    const std::string systemNames[] = {"dwg\\plan.KST", "\x8C\x76\x89\xE6.KST",
                                       "\xEF\xBB\xBFplan.KST", "\x8C\xEF\xBB\xBFplan.KST"};
    for (const std::string& name : systemNames) {
        ASSERT_EQ(io.WriteDrawing(folder.Path("seed.KST")), 0);
        std::filesystem::rename(base + "seed.KST", base + name);
    }
    TScriptedQuestions questions;
    {
        TBrowser b(folder);
        ASSERT_TRUE(b.WaitForThumbnails());
        for (const std::string& name : systemNames) {
            const std::string listed = PathFromSystemBytes(name);
            SCOPED_TRACE(PathToQString(listed).toStdString());
            const std::vector<std::string> names = b.Names();
            ASSERT_NE(std::find(names.begin(), names.end(), listed), names.end());
            EXPECT_TRUE(b.Form.HasThumbnail(b.Form.RowOf(listed)));
            EXPECT_TRUE(FileExists(b.Form.List.Folder + listed));
        }
        for (const std::string& name : systemNames) {
            b.Form.SelectRow(b.Form.RowOf(PathFromSystemBytes(name)));
            b.Form.SpeedButton1Click();
            EXPECT_EQ(SystemPathBytes(b.Form.FileName), base + name) << "the file chosen";
            TScaleCanvas opened;
            TScaleCanvasIO reader(opened);
            reader.ShowProgress = false;
            EXPECT_EQ(reader.ReadDrawing(b.Form.FileName), 0);
        }
        EXPECT_TRUE(questions.Shown.empty());
    }
    for (const std::string& name : systemNames) {
        EXPECT_TRUE(std::filesystem::exists(base + name)) << "not renamed by the listing";
        std::filesystem::remove(base + name);
    }
}

TEST(Viewer, WideDrawingsAreFramedWholeAndAskNothing) {
    struct TCase {
        const char* Name;
        std::function<void(const std::string&)> Write;
        int MinDrawn; // pixels
    } const cases[] = {
        {"line-200m.KST",
         [](const std::string& p) {
             WriteNativeLines(p, {{0, 0, 200000, 0}});
         },
         80},
        {"far-away.KST",
         [](const std::string& p) {
             WriteNativeLines(p, {{130000, 90000, 160000, 90000},
                                  {160000, 90000, 160000, 110000},
                                  {160000, 110000, 130000, 110000},
                                  {130000, 110000, 130000, 90000}});
         },
         40},
        {"survey.KST",
         [](const std::string& p) {
             WriteNativeLines(p, {{-45000000, 12000000, -40000000, 15000000}});
         },
         5},
        {"site-1-2000.jwk", [](const std::string& p) { WriteFigureLine(p, 80000, 60000, 0.0005f); },
         60},
        {"detail-2000-1.jwk", [](const std::string& p) { WriteFigureLine(p, 0.02f, 0.015f, 2000); },
         60},
    };
    TFolder folder;
    for (const TCase& c : cases)
        c.Write(folder.Path(c.Name));
    TScriptedQuestions questions;
    TBrowser b(folder);
    ASSERT_EQ(b.Names().size(), std::size(cases));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return std::all_of(std::begin(cases), std::end(cases), [&](const TCase& c) {
                return b.Form.HasThumbnail(b.Form.RowOf(c.Name));
            });
        },
        kHangGuard))
        << "every drawing has its thumbnail";
    const QRgb background = ColorToPixel(kDefaultPalette[0]);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage thumbnail = ThumbnailOf(b.Form, b.Form.RowOf(c.Name));
        ASSERT_EQ(thumbnail.size(), QSize(kThumbSize, kThumbSize));
        int drawn = 0, onTheEdge = 0;
        for (int y = 0; y < kThumbSize; ++y)
            for (int x = 0; x < kThumbSize; ++x) {
                if ((thumbnail.pixel(x, y) | 0xFF000000u) == background) continue;
                ++drawn;
                onTheEdge += x == 0 || y == 0 || x == kThumbSize - 1 || y == kThumbSize - 1;
            }
        EXPECT_GE(drawn, c.MinDrawn) << "the drawing shows";
        EXPECT_EQ(onTheEdge, 0) << "and shows whole";
    }
    b.Save("browser-wide-drawings.png");
    EXPECT_EQ(questions.Shown.size(), 0u) << "thumbnails ask nothing";
}

TEST(Viewer, ANewListingSupersedesTheRunningOne) {
    TFolder folder, other;
    FillFolder(folder);
    TScriptedQuestions questions;
    TBitmap small(30, 10);
    small.Fill(0);
    ASSERT_TRUE(WriteBmpFile(other.Path("only.bmp"), small));
    TBrowser b(folder);
    for (int i = 0; i < 5; ++i)
        b.Form.CmRefreshView();
    b.Form.SetFolder(other.Path());
    ASSERT_TRUE(b.WaitForThumbnails());
    EXPECT_EQ(b.Names(), (std::vector<std::string>{"only.bmp"}));
    EXPECT_TRUE(b.Form.HasThumbnail(0));
    EXPECT_EQ(b.Form.StatusPanel0->text(), QStringLiteral(" 【選択中のディレクトリ】"));
    EXPECT_EQ(b.Form.StatusPanel1->text(), Cp932ToQString(other.Slash()));
}

TEST(Viewer, FolderPickerTakesPathsOfAnyLength) {
    TFolder folder;
    FillFolder(folder);
    TScriptedQuestions questions;
    TScriptedFileDialogs dialogs;
    // A folder path far beyond 260 bytes.
    QString deep = folder.dir.path();
    for (int i = 0; i < 12; ++i)
        deep += QStringLiteral("/folder-with-a-rather-long-name-%1").arg(i);
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_GT(deep.size(), 300);
    TBitmap small(10, 10);
    ASSERT_TRUE(WriteBmpFile(QStringToCp932(deep) + "/deep.bmp", small));
    TBrowser b(folder);
    dialogs.Choose({QStringToCp932(deep)});
    QTest::mouseClick(b.Form.ToolButton1, Qt::LeftButton);
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].Title, QStringLiteral("フォルダを選択し開いてください"));
    EXPECT_EQ(dialogs.Requests[0].Folder + "/", folder.Slash());
    EXPECT_EQ(b.Names(), (std::vector<std::string>{"deep.bmp"}));
    EXPECT_EQ(b.Form.List.Folder, QStringToCp932(deep) + "/");
    // A cancelled picker changes nothing.
    QTest::mouseClick(b.Form.ToolButton1, Qt::LeftButton);
    EXPECT_EQ(b.Names(), (std::vector<std::string>{"deep.bmp"}));
}
