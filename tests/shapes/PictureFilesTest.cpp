// Collecting the picture files beside the drawing, on real small files in a temporary folder:
// the picture folder's name, references rewritten only for files that are really there, files
// replaced, missing and failed files, files met twice, names in any case or with CP932 pairs
// whose trail byte is 0x5C, and folders that cannot be made.
#include "engine/ScaleCanvas.h"

#include "support/CanvasFixtures.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedQuestions.h"

#include "engine/DocumentSettings.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// 表 and ソ: CP932 pairs whose trail byte is 0x5C, the backslash.
const std::string kHyo = "\x95\x5C", kSo = "\x83\x5C";

// Second line of the message expected when the picture folder cannot be made; the first line is
// the folder's path. The trailing space counts, because the texts are compared whole.
const QString kFolderRefused = QStringLiteral("ディレクトリを作成できませんでした。 ");

using TFiles = std::vector<std::pair<std::string, std::string>>; // path under the root, bytes

// A drawing on a pixel canvas with its files under a temporary root; "{root}" in a reference
// stands for the root's path. The current folder is put back when the test ends.
struct TPictureDrawing : TPixelCanvasBase {
    TPictureFolder root;
    TScriptedQuestions questions;
    // Read while the fixture is built, before a test can run a copy. The current folder belongs to
    // the whole process, so a change left behind would reach later tests.
    QString previousFolder = QDir::currentPath();

    // One known colour on the surfaces lets a test recognise drawn text as pixels that differ from
    // 0x202020.
    TPictureDrawing() { FillSurfaces(sc, 0x202020); }
    // The destructor body runs before the members are destroyed, so the process is back in its
    // earlier folder before root goes.
    ~TPictureDrawing() { QDir::setCurrent(previousFolder); }

    // Plain concatenation: no separator is put between the root and the path.
    std::string At(const std::string& path) const { return root.Path() + path; }
    // Replaces the first "{root}" only; 6 is the length of that marker. A text without it comes
    // back unchanged, so relative references such as "./wood.bmp" stay relative.
    std::string Expand(std::string text) const {
        const size_t at = text.find("{root}");
        return at == std::string::npos ? text : text.replace(at, 6, root.Path());
    }
    // The parent folders are made first, so a nested path like "a/plan.files/wood.bmp" can be
    // written into an empty root. The CP932 path is converted before Qt splits it, which keeps a
    // 0x5C trail byte from counting as a separator.
    void Put(const std::string& path, const std::string& bytes) {
        QDir().mkpath(QFileInfo(Cp932ToQString(At(path))).path());
        PutFileBytes(At(path), bytes);
    }
    void Put(const TFiles& files) {
        for (const auto& [path, bytes] : files)
            Put(path, bytes);
    }
    // Ownership moves to sc.Polygons; the returned pointer lets a test read TextureFile again
    // after the copy.
    TAPolygon* Texture(const std::string& reference) {
        auto polygon = std::make_unique<TAPolygon>();
        polygon->TextureFile = Expand(reference);
        return sc.Polygons.Add(std::move(polygon));
    }
    // The counterpart of Texture for pictures: the reference goes into FileName and the shape
    // belongs to sc.Images.
    TAGazou* Image(const std::string& reference) {
        auto image = std::make_unique<TAGazou>();
        image->FileName = Expand(reference);
        return sc.Images.Add(std::move(image));
    }
    // Returns the result of CopyPictureFiles. The tests expect 1 even when single files are
    // missing or fail, and 0 when the picture folder cannot be made.
    int Copy(const std::string& documentFolder, const std::string& drawing) {
        // An empty folder stays empty: At("") would name the root itself, and the case without a
        // document folder would no longer be tested. The drawing path below is treated the same
        // way.
        sc.DocumentSettings().DocumentFolder =
            documentFolder.empty() ? std::string() : At(documentFolder);
        // Cleared after the shapes were added, so a flag found set afterwards comes from the copy.
        sc.Modified = false;
        return sc.CopyPictureFiles(sc.DocumentSettings().DocumentFolder,
                                   drawing.empty() ? drawing : At(drawing));
    }
    // Lists plain files only, without subfolders, in QDir's default order by name ignoring case;
    // expected lists must be written in that order. A folder that does not exist gives an empty
    // list.
    std::vector<std::string> FilesIn(const std::string& folder) const {
        std::vector<std::string> names;
        for (const QString& name : QDir(Cp932ToQString(At(folder))).entryList(QDir::Files))
            names.push_back(QStringToCp932(name));
        return names;
    }
};

// The extension is looked for only after the last separator: in "/home/u.v2/house" the dot belongs
// to the folder, so ".files" is appended to the whole path instead of replacing ".v2/house".
TEST(PictureFolder, NamesTheFolderAfterTheDrawingAndReferencesByTheirLastPart) {
    struct TCase {
        const char* name;
        std::string drawing, folder;
    } const folders[] = {
        {"Windows path", "D:\\plans\\house.KST", "D:\\plans\\house.files"},
        {"file-system path", "/home/u/house.kst", "/home/u/house.files"},
        {"no extension", "/home/u/house", "/home/u/house.files"},
        {"dot only in a folder", "/home/u.v2/house", "/home/u.v2/house.files"},
        {"last dot only", "plan.old.KST", "plan.old.files"},
        {"trail byte 0x5C before the dot", "a\\" + kHyo + ".KST", "a\\" + kHyo + ".files"},
        {"trail byte 0x5C is no separator", "a\\" + kSo + "x.KST", "a\\" + kSo + "x.files"},
    };
    for (const TCase& c : folders)
        EXPECT_EQ(TScaleCanvas::PictureFolderOf(c.drawing), c.folder) << c.name;

    // The last case ends in the bytes 5C 83 5C. A plain search for the last backslash would stop
    // at the final byte and leave an empty name; reading 83 5C as one pair finds the separator
    // before it and returns the pair.
    struct TNameCase {
        const char* name;
        std::string path, file;
    } const names[] = {
        {"relative reference", "./tex\\wood.bmp", "wood.bmp"},
        {"Windows absolute", "E:\\pics\\sky.jpg", "sky.jpg"},
        {"slashes", "/a/b/c.jpg", "c.jpg"},
        {"bare name", "brick.bmp", "brick.bmp"},
        {"pair ending in 0x5C", "./tex\\" + kHyo + ".bmp", kHyo + ".bmp"},
        {"name ending in a pair ending in 0x5C", "x\\" + kSo, kSo},
    };
    for (const TNameCase& c : names)
        EXPECT_EQ(TScaleCanvas::FileNamePart(c.path), c.file) << c.name;
}

TEST(PictureFiles, CopiesEachFileBesideTheDrawingAndRewritesItsReference) {
    // Paths in before, after and drawing lie under the root. "{root}" is expanded in texture and
    // image only; textureAfter and imageAfter are compared literally.
    struct TCase {
        const char* name;
        std::string documentFolder, drawing;
        TFiles before;
        std::string texture, image;           // references; empty: no such shape
        std::string textureAfter, imageAfter; // the references afterwards
        TFiles after;                         // files that must hold these bytes
        std::vector<std::string> folderHolds; // every file of the picture folder
        bool noted;                           // a note drawn on the control
    } const cases[] = {
        {"image beside the drawing",
         "",
         "house.KST",
         {{"brick.bmp", "B"}},
         "",
         "{root}brick.bmp",
         "",
         "./house.files\\brick.bmp",
         {{"house.files/brick.bmp", "B"}},
         {"brick.bmp"},
         false},
        {"texture of a drawing opened elsewhere",
         "b/",
         "a/plan.KST",
         {{"b/tex/wood.bmp", "W"}},
         "./tex\\wood.bmp",
         "",
         "./plan.files\\wood.bmp",
         "",
         {{"a/plan.files/wood.bmp", "W"}},
         {"wood.bmp"},
         false},
        {"absolute reference",
         "b/",
         "a/plan.KST",
         {{"pics/sky.jpg", "S"}},
         "{root}pics/sky.jpg",
         "",
         "./plan.files\\sky.jpg",
         "",
         {{"a/plan.files/sky.jpg", "S"}},
         {"sky.jpg"},
         false},
        {"bare name found in the document folder",
         "b/",
         "a/plan.KST",
         {{"b/brick.bmp", "B"}},
         "",
         "brick.bmp",
         "",
         "./plan.files\\brick.bmp",
         {{"a/plan.files/brick.bmp", "B"}},
         {"brick.bmp"},
         false},
        {"a file of that name is replaced",
         "b/",
         "a/plan.KST",
         {{"b/wood.bmp", "new"}, {"a/plan.files/wood.bmp", "old"}},
         "./wood.bmp",
         "",
         "./plan.files\\wood.bmp",
         "",
         {{"a/plan.files/wood.bmp", "new"}},
         {"wood.bmp"},
         false},
        {"reference in another case",
         "b/",
         "a/plan.KST",
         {{"b/tex/wood.bmp", "W"}},
         "./TEX\\Wood.BMP",
         "",
         "./plan.files\\Wood.BMP",
         "",
         {{"a/plan.files/Wood.BMP", "W"}},
         {"Wood.BMP"},
         false},
        {"existing target in another case is the one replaced",
         "b/",
         "a/plan.KST",
         {{"b/wood.bmp", "new"}, {"a/plan.files/WOOD.bmp", "old"}},
         "./wood.bmp",
         "",
         "./plan.files\\WOOD.bmp",
         "",
         {{"a/plan.files/WOOD.bmp", "new"}},
         {"WOOD.bmp"},
         false},
        {"picture folder in another case",
         "b/",
         "a/plan.KST",
         {{"b/wood.bmp", "W"}, {"a/Plan.Files/old.bmp", "O"}},
         "./wood.bmp",
         "",
         "./Plan.Files\\wood.bmp",
         "",
         {{"a/Plan.Files/wood.bmp", "W"}},
         {},
         false},
        {"CP932 names with trail byte 0x5C",
         "b/",
         "a/" + kHyo + ".KST",
         {{"b/" + kSo + "/" + kHyo + ".bmp", "H"}},
         "./" + kSo + "\\" + kHyo + ".bmp",
         "",
         "./" + kHyo + ".files\\" + kHyo + ".bmp",
         "",
         {{"a/" + kHyo + ".files/" + kHyo + ".bmp", "H"}},
         {kHyo + ".bmp"},
         false},
        {"a file that already is its target stays whole",
         "a/",
         "a/plan.KST",
         {{"a/plan.files/wood.bmp", "W"}},
         "./plan.files\\wood.bmp",
         "{root}a/plan.files/wood.bmp",
         "./plan.files\\wood.bmp",
         "./plan.files\\wood.bmp",
         {{"a/plan.files/wood.bmp", "W"}},
         {"wood.bmp"},
         false},
        {"missing texture",
         "b/",
         "a/plan.KST",
         {},
         "./tex\\gone.bmp",
         "",
         "./tex\\gone.bmp",
         "",
         {},
         {},
         true},
        {"missing image", "b/", "a/plan.KST", {}, "", "./gone.jpg", "", "./gone.jpg", {}, {}, true},
    };
    // A new drawing and root for each case, so files and shapes of one case cannot satisfy the
    // next.
    for (const TCase& c : cases) {
        TPictureDrawing d;
        d.Put(c.before);
        // A null pointer marks a shape the case does not have, and its check below is skipped.
        TAPolygon* polygon = c.texture.empty() ? nullptr : d.Texture(c.texture);
        TAGazou* image = c.image.empty() ? nullptr : d.Image(c.image);
        d.sc.Polygons.Add(std::make_unique<TAPolygon>()); // no texture: passed over quietly
        // Counted after the shapes are in place, so only requests made during the copy can raise
        // it.
        const int repaints = d.sc.RepaintRequests;
        EXPECT_EQ(d.Copy(c.documentFolder, c.drawing), 1) << c.name;
        if (polygon) {
            EXPECT_EQ(polygon->TextureFile, c.textureAfter) << c.name;
        }
        if (image) {
            EXPECT_EQ(image->FileName, c.imageAfter) << c.name;
        }
        // Where source and target are the same file, this shows that it was not emptied by being
        // copied onto itself: wood.bmp must still hold "W".
        for (const auto& [path, bytes] : c.after)
            EXPECT_EQ(FileBytes(d.At(path)), bytes) << c.name << ": " << path;
        // An empty list means not checked. The case with the folder in another case needs that:
        // PictureFolderOf gives "a/plan.files" while the files lie in "a/Plan.Files".
        if (!c.folderHolds.empty()) {
            // The whole list is compared, so a second spelling beside the first would fail:
            // replacing "WOOD.bmp" must not add a "wood.bmp".
            EXPECT_EQ(d.FilesIn(TScaleCanvas::PictureFolderOf(c.drawing)), c.folderHolds) << c.name;
        }
        // Works in both directions: a missing file must ask for a repaint, and a case without one
        // must not.
        EXPECT_EQ(d.sc.RepaintRequests > repaints, c.noted) << c.name;
        // A missing file is no reason for a message box; the note on the control is all the user
        // gets.
        EXPECT_TRUE(d.questions.Shown.empty()) << c.name;
        // Rewriting references does not by itself mark the drawing as changed.
        EXPECT_FALSE(d.sc.Modified) << c.name;
    }
}

TEST(PictureFiles, AMissingFileIsNotedOnTheControl) {
    TPictureDrawing d;
    TAPolygon* polygon = d.Texture("./tex\\gone.bmp");
    EXPECT_EQ(d.Copy("b/", "a/plan.KST"), 1);
    EXPECT_EQ(polygon->TextureFile, "./tex\\gone.bmp");
    // The strip covers 190 by 20 pixels, 3800 in all. The number of pixels the text changes
    // depends on the font, so the test asks only for more than 50 instead of an exact picture.
    int changed = 0;
    for (int x = 10; x < 200; ++x)
        for (int y = 50; y < 70; ++y)
            changed += d.sc.ControlSurface.Pixel(x, y) != 0x202020;
    EXPECT_GT(changed, 50) << "\"./tex\\gone.bmpが存在しません\" is drawn at (10, 50)";
}

// Only an existing file is worth the question before the copy: a polygon without texture, a
// missing texture and a picture without a file name are not.
TEST(PictureFiles, ThereArePictureFilesOnlyWhenOneExists) {
    TPictureDrawing d;
    d.Put("b/tex/wood.bmp", "BM");
    d.sc.DocumentSettings().DocumentFolder = d.At("b/");
    const std::string folder = d.At("b/");
    EXPECT_FALSE(d.sc.HasPictureFiles(folder)) << "an empty drawing";
    // The three shapes that do not count stay in the drawing for the later checks, so they also
    // show that a missing file does not hide one that exists.
    d.Texture("");
    d.Image("");
    d.Texture("./tex\\gone.bmp");
    EXPECT_FALSE(d.sc.HasPictureFiles(folder));
    d.Image("./tex\\wood.bmp");
    EXPECT_TRUE(d.sc.HasPictureFiles(folder)) << "a picture";
    // Without the picture, only the texture added next can make the answer true.
    d.sc.Images.Clear();
    d.Texture("{root}b/tex/wood.bmp");
    EXPECT_TRUE(d.sc.HasPictureFiles(folder)) << "a texture";
}

// Three spellings of brick.bmp reach one file on disk, and the references all take the spelling
// met first, that of the texture "./brick.bmp".
TEST(PictureFiles, AFileMetTwiceIsCollectedOnceUnderOneName) {
    TPictureDrawing d;
    d.Put({{"b/brick.bmp", "B"}, {"b/x/same.jpg", "first"}, {"b/y/same.jpg", "second"}});
    TAPolygon* lower = d.Texture("./brick.bmp");
    TAPolygon* upper = d.Texture("./BRICK.BMP");
    TAGazou* image = d.Image("{root}b/Brick.bmp");
    TAPolygon* first = d.Texture("./x\\same.jpg");
    TAGazou* second = d.Image("./y\\same.jpg");
    ASSERT_EQ(d.Copy("b/", "a/house.KST"), 1);
    EXPECT_EQ(lower->TextureFile, "./house.files\\brick.bmp");
    EXPECT_EQ(upper->TextureFile, "./house.files\\brick.bmp");
    EXPECT_EQ(image->FileName, "./house.files\\brick.bmp");
    // Two files of one name: both refer to it, and the later copy is the one kept.
    EXPECT_EQ(first->TextureFile, "./house.files\\same.jpg");
    EXPECT_EQ(second->FileName, "./house.files\\same.jpg");
    // "second" belongs to the picture and "first" to the texture, so this also fixes the order:
    // textures are collected before pictures.
    EXPECT_EQ(FileBytes(d.At("a/house.files/same.jpg")), "second");
    EXPECT_EQ(d.FilesIn("a/house.files"), (std::vector<std::string>{"brick.bmp", "same.jpg"}));
    EXPECT_TRUE(d.questions.Shown.empty());
}

TEST(PictureFiles, AFailedCopyKeepsItsReferenceAndIsReported) {
    TPictureDrawing d;
    d.Put({{"b/brick.bmp", "B"}, {"b/wood.bmp", "W"}});
    // A folder where the copy of brick.bmp would go: the rename over it fails.
    ASSERT_TRUE(QDir().mkpath(Cp932ToQString(d.At("a/house.files/brick.bmp"))));
    TAPolygon* blocked = d.Texture("./brick.bmp");
    // A second reference to the blocked file: it must keep its text too, yet add no second line to
    // the report.
    TAGazou* again = d.Image("./brick.bmp");
    // Comes after the blocked file, to show that one failure does not stop the remaining copies.
    TAGazou* good = d.Image("./wood.bmp");
    TAGazou* unnamed = d.Image("");
    EXPECT_EQ(d.Copy("b/", "a/house.KST"), 1);
    EXPECT_EQ(blocked->TextureFile, "./brick.bmp");
    EXPECT_EQ(again->FileName, "./brick.bmp");
    EXPECT_EQ(good->FileName, "./house.files\\wood.bmp");
    EXPECT_EQ(unnamed->FileName, "");
    // The blocking folder brick.bmp is still there, but FilesIn leaves folders out.
    EXPECT_EQ(d.FilesIn("a/house.files"), std::vector<std::string>{"wood.bmp"})
        << "no temporary file is left behind";
    // The failed file is named once although two shapes refer to it, and by its reference as
    // written, not by its full path. That report comes last, after the message that a specified
    // file does not exist.
    EXPECT_EQ(d.questions.Texts(),
              (std::vector<QString>{
                  QStringLiteral("指定ファイルが存在しません。"),
                  QStringLiteral("次のファイルをコピーできませんでした。\n./brick.bmp")}));
}

TEST(PictureFiles, WithoutADocumentFolderBareNamesAreFoundInTheProgramFolder) {
    TPictureDrawing d;
    // This file lies outside the temporary root, so the test has to remove it itself.
    const std::string inProgramFolder = ProgramFolder() + "program-brick.bmp";
    PutFileBytes(inProgramFolder, "P");
    TAGazou* image = d.Image("program-brick.bmp");
    // EXPECT rather than ASSERT: a failure here must not leave the test before the file in the
    // program folder is removed.
    EXPECT_EQ(d.Copy("", "a/house.KST"), 1);
    QFile::remove(Cp932ToQString(inProgramFolder));
    EXPECT_EQ(image->FileName, "./house.files\\program-brick.bmp");
    EXPECT_EQ(FileBytes(d.At("a/house.files/program-brick.bmp")), "P");
}

TEST(PictureFiles, AFolderThatCannotBeMadeCopiesNothing) {
    struct TCase {
        const char* name;
        TFiles before;
        std::string drawing; // under the root; empty: no path at all
        std::string shownFolder;
    } const cases[] = {
        {"a file of the folder's name", {{"a/house.files", "x"}}, "a/house.KST", "a/house.files"},
        {"a file in place of a parent", {{"a", "x"}}, "a/sub/house.KST", "a/sub/house.files"},
        {"no drawing path", {}, "", ""},
    };
    // The brick exists in each case, so the folder is the only obstacle, and the reference must
    // stay as it was.
    for (const TCase& c : cases) {
        TPictureDrawing d;
        d.Put(c.before);
        d.Put("b/brick.bmp", "B");
        TAPolygon* polygon = d.Texture("./brick.bmp");
        const QString current = QDir::currentPath();
        EXPECT_EQ(d.Copy("b/", c.drawing), 0) << c.name;
        EXPECT_EQ(polygon->TextureFile, "./brick.bmp") << c.name;
        // A refusal must not leave the process in another folder.
        EXPECT_EQ(QDir::currentPath(), current) << c.name;
        // Without a drawing path the folder is empty, so the expected message starts directly with
        // the line break.
        const QString folder =
            c.shownFolder.empty() ? QString() : Cp932ToQString(d.At(c.shownFolder));
        EXPECT_EQ(d.questions.Texts(), std::vector<QString>{folder + u'\n' + kFolderRefused})
            << c.name;
    }
}

} // namespace
