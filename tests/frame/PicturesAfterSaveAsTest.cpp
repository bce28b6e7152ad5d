// A drawing's pictures after 名前をつけて保存 into another folder, with its pictures collected
// beside the new file: the view's next redraw and a print show them at once, the window not
// activated again, whether the drawing was opened from a folder of its own or never saved. Left
// where they are (the answer No, a copy that failed, the JW_CAD and DXF writers, which never
// ask), they are found from the new folder, on screen, in a print and in the file reopened. A
// picture missing when its drawing opens is framed and named.
#include "CommentsAnswer.h"
#include "document/ChildWin.h"
#include "engine/ViewState.h"
#include "files/Scalecanvasio.h"
#include "frame/FileHistory.h"
#include "frame/Main.h"
#include "platform/Cp932.h"
#include "platform/Printer.h"
#include "platform/UserQuestions.h"
#include "print/PrintJobs.h"
#include "support/EventPump.h"
#include "support/PdfPages.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"
#include "support/WholePaperRequest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr TColor kPicture = 0x0000FF; // red
// The picture's place on the A3 sheet, in millimetres.
constexpr float kLeft = 100, kBottom = 80, kRight = 300, kTop = 220;

bool NearPicture(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// A drawing of one picture, "./pic.bmp" beside it unless named, written as the native writer
// writes it.
void WriteDrawingWithPicture(const std::string& path, const std::string& picture = "./pic.bmp") {
    TScaleCanvas canvas(200, 150);
    canvas.NewDocument();
    ASSERT_EQ(canvas.AddImage(picture, 0, kLeft, kBottom, kRight, kTop, 0, 1, 1), 0);
    TScaleCanvasIO writer(canvas);
    writer.ShowMessages = false;
    ASSERT_EQ(writer.WriteDrawing(path), 0);
}

bool Marked(QRgb pixel) {
    return qGray(pixel) < 240;
}

// The sheet printed as a job of its own to a PDF; the share of its first page the picture's
// colour covers, or that is marked at all.
double PrintedPictureShare(TScaleCanvas& sc, const QTemporaryDir& dir, const QString& name,
                           bool (*covers)(QRgb) = NearPicture) {
    const QString pdf = dir.filePath(name + ".pdf");
    TPrinter printer;
    printer.SetPdfFile(pdf);
    EXPECT_EQ(PrintRegion(sc, printer, WholePaperRequest(sc, name)), TJobEnd::Sent);
    const std::vector<QImage> pages = ReadPdfPages(pdf, dir.path(), name, 30);
    if (pages.size() != 1) {
        ADD_FAILURE() << pages.size() << " pages";
        return 0;
    }
    const QImage& page = pages.front();
    qint64 covered = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            covered += covers(page.pixel(x, y));
    return double(covered) / (double(page.width()) * page.height());
}

// The view shows the picture's colour in the middle of its place.
bool ViewShowsThePicture(TMDIChild& document) {
    float x = (kLeft + kRight) / 2, y = (kBottom + kTop) / 2;
    document.SC.View().WorldToScreen(x, y);
    const TColor shown = document.SC.ControlSurface.Pixel(int(x), int(y));
    return NearPicture(qRgb(RedOf(shown), GreenOf(shown), BlueOf(shown)));
}

// The view shows the empty frame of the picture's place: its left side stands out from the
// background, its inside is the background.
bool ViewShowsTheEmptyFrame(TMDIChild& document) {
    const TScaleCanvas& sc = document.SC;
    float x = kLeft, y = (kBottom + kTop) / 2, insideX = (kLeft + kRight) / 2;
    float insideY = y;
    document.SC.View().WorldToScreen(x, y);
    document.SC.View().WorldToScreen(insideX, insideY);
    const TColor background = sc.Palette[0];
    const int side = TScaleCanvas::RoundToPixel(x), row = TScaleCanvas::RoundToPixel(y);
    bool framed = false;
    for (int dx = -1; dx <= 1; ++dx)
        framed = framed || sc.ControlSurface.Pixel(side + dx, row) != background;
    return framed && sc.ControlSurface.Pixel(int(insideX), int(insideY)) == background;
}

// A frame shown and active, its questions, file dialogs and comments form answered by the test.
struct TSavingFrame {
    TScriptedQuestions Questions;
    TScriptedFileDialogs Dialogs;
    TCommentsAnswer Comments;
    TKsMainForm Frame;
    TSavingFrame() {
        Frame.show();
        Frame.activateWindow();
        Frame.FirstIdle();
    }
};

TEST(PicturesAfterSaveAs, TheViewAndThePrintFindThemBesideTheNewFile) {
    struct TCase {
        const char* Name;
        bool Opened; // an opened drawing, else a new one with a picture placed from a folder
    } const cases[] = {{"opened", true}, {"never saved", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath("first") && QDir(dir.path()).mkpath("other"));
        TPictureFolder pictures;
        const std::string first = QStringToCp932(dir.filePath("first")) + "/";
        const std::string saved = QStringToCp932(dir.filePath("other/moved.KST"));
        const TBitmap solid = TwoColourBitmap(40, 30, kPicture, kPicture);

        TSavingFrame saving;
        TScriptedQuestions& questions = saving.Questions;
        TScriptedFileDialogs& dialogs = saving.Dialogs;
        TKsMainForm& frame = saving.Frame;
        TMDIChild* document = frame.ActiveDocument();
        if (c.Opened) {
            const std::string drawing = first + "plan.KST";
            ASSERT_TRUE(solid.Image().save(Cp932ToQString(first + "pic.bmp"), "BMP"));
            WriteDrawingWithPicture(drawing);
            document = frame.OpenDocumentFile(drawing);
        } else {
            const std::string placed = pictures.Bmp("pic.bmp", solid);
            ASSERT_EQ(document->SC.AddImage(placed, 0, kLeft, kBottom, kRight, kTop, 0, 1, 1), 0);
        }
        ASSERT_NE(document, nullptr);
        document->RedrawAll();
        ASSERT_TRUE(PumpUntil([&] { return ViewShowsThePicture(*document); }))
            << "the picture is shown before the save";

        dialogs.Choose({saved}, 2);
        questions.Answers = {mrYes}; // copy the pictures beside the new file
        frame.ActionNamed("FileSaveAsAction")->trigger();
        ASSERT_EQ(document->Hint, saved);
        ASSERT_TRUE(QFile::exists(dir.filePath("other/moved.files/pic.bmp")));
        EXPECT_EQ(document->SC.GetImage(1)->FileName, "./moved.files\\pic.bmp");

        // The next redraw, whatever brings it, and a print made then.
        document->RedrawAll();
        EXPECT_TRUE(PumpUntil([&] { return ViewShowsThePicture(*document); }))
            << "the view lost the picture";
        EXPECT_GT(PrintedPictureShare(document->SC, dir,
                                      QString("after-save-as-") + (c.Opened ? "opened" : "new")),
                  0.05)
            << "the print left the picture out";
        for (const TShownText& shown : questions.Shown)
            EXPECT_NE(shown.kind, TMessageKind::Error) << shown.text.toStdString();
    }
}

// Pictures not collected beside the new file stay where they are, and the drawing names them
// from its new folder: by their path below it, else by their absolute path. The view shows them
// right after the save, a print too, and the file written finds them when it is opened again.
TEST(PicturesAfterSaveAs, PicturesLeftWhereTheyAreAreFoundFromTheNewFolder) {
    struct TCase {
        const char* Name;
        const char* Saved;              // the new name, in the test's folder
        int Filter;                     // the save dialog's type
        std::vector<int> Answers;       // the writer's questions
        bool Below;                     // the picture lies below the new folder
        bool CopyRefused;               // a plain file takes the picture folder's name
        bool Reopened;                  // the file written keeps the pictures (DXF does not)
        std::vector<int> ReopenAnswers; // the reader's questions
    } const cases[] = {
        {"native, No to the copy", "other/moved.KST", 2, {mrNo}, false, false, true, {}},
        {"native, the copy refused", "other/moved.KST", 2, {mrYes}, false, true, true, {}},
        {"native, into the folder above", "moved.KST", 2, {mrNo}, true, false, true, {}},
        // Yes: the pictures as picture texts; No: in the companion file, read on Yes.
        {"JW_CAD picture texts", "other/moved.jwc", 3, {mrYes}, false, false, true, {}},
        {"JW_CAD companion file", "other/moved.jwc", 3, {mrNo}, false, false, true, {mrYes}},
        {"DXF", "other/moved.dxf", 4, {}, false, false, false, {}},
    };
    int number = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath("first") && QDir(dir.path()).mkpath("other"));
        const std::string first = QStringToCp932(dir.filePath("first")) + "/";
        const std::string drawing = first + "plan.KST";
        const std::string saved = QStringToCp932(dir.filePath(c.Saved));
        ASSERT_TRUE(TwoColourBitmap(40, 30, kPicture, kPicture)
                        .Image()
                        .save(Cp932ToQString(first + "pic.bmp"), "BMP"));
        WriteDrawingWithPicture(drawing);
        if (c.CopyRefused) {
            QFile plain(dir.filePath("other/moved.files"));
            ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        }

        TSavingFrame saving;
        TScriptedQuestions& questions = saving.Questions;
        TKsMainForm& frame = saving.Frame;
        TMDIChild* document = frame.OpenDocumentFile(drawing);
        ASSERT_NE(document, nullptr);

        saving.Dialogs.Choose({saved}, c.Filter);
        questions.Answers.assign(c.Answers.begin(), c.Answers.end());
        frame.ActionNamed("FileSaveAsAction")->trigger();
        ASSERT_EQ(document->Hint, saved);
        EXPECT_FALSE(QFile::exists(dir.filePath("other/moved.files/pic.bmp"))) << "not copied";
        EXPECT_EQ(document->SC.GetImage(1)->FileName,
                  c.Below ? "./first\\pic.bmp" : first + "pic.bmp");
        document->RedrawAll();
        EXPECT_TRUE(PumpUntil([&] { return ViewShowsThePicture(*document); }))
            << "the view lost the picture";
        EXPECT_GT(PrintedPictureShare(document->SC, dir, QString("left-%1").arg(++number)), 0.05)
            << "the print left the picture out";
        if (!c.Reopened) continue;

        frame.CloseDocument(*document);
        ASSERT_TRUE(PumpUntil([&] {
            return std::find(frame.Documents().begin(), frame.Documents().end(), document) ==
                   frame.Documents().end();
        }));
        questions.Answers.assign(c.ReopenAnswers.begin(), c.ReopenAnswers.end());
        TMDIChild* reopened = frame.OpenDocumentFile(saved);
        ASSERT_NE(reopened, nullptr);
        ASSERT_EQ(reopened->SC.GetImageCount(), 1);
        reopened->RedrawAll();
        EXPECT_TRUE(PumpUntil([&] { return ViewShowsThePicture(*reopened); }))
            << "the reopened drawing lost the picture";
    }
}

// A save under a new name that fails (here the name is taken by a folder), after the pictures
// were copied beside it or their references moved to its folder, leaves the drawing under its
// former name: its references are again the ones that find its pictures there, on screen and in
// the next save over its file, and the name never written stays out of the recent files.
TEST(PicturesAfterSaveAs, AFailedSaveKeepsTheReferencesOfTheFormerName) {
    struct TCase {
        const char* Name;
        const char* Target;
        int Filter;
        std::vector<int> Answers;
        bool CopiedFirst;
    } const cases[] = {
        {"native, Yes to the copy", "other/moved.KST", 2, {mrYes}, true},
        {"native, No to the copy", "other/moved.KST", 2, {mrNo}, false},
        {"JW_CAD", "other/moved.jwc", 3, {mrYes}, false},
        {"DXF", "other/moved.dxf", 4, {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath("first") && QDir(dir.path()).mkpath(c.Target));
        const std::string first = QStringToCp932(dir.filePath("first")) + "/";
        const std::string drawing = first + "plan.KST";
        const std::string target = QStringToCp932(dir.filePath(c.Target));
        ASSERT_TRUE(TwoColourBitmap(40, 30, kPicture, kPicture)
                        .Image()
                        .save(Cp932ToQString(first + "pic.bmp"), "BMP"));
        WriteDrawingWithPicture(drawing);

        TSavingFrame saving;
        TScriptedQuestions& questions = saving.Questions;
        TKsMainForm& frame = saving.Frame;
        TMDIChild* document = frame.OpenDocumentFile(drawing);
        ASSERT_NE(document, nullptr);

        saving.Dialogs.Choose({target}, c.Filter);
        questions.Answers.assign(c.Answers.begin(), c.Answers.end());
        frame.ActionNamed("FileSaveAsAction")->trigger();
        ASSERT_EQ(QFile::exists(dir.filePath("other/moved.files/pic.bmp")), c.CopiedFirst);
        ASSERT_EQ(document->Hint, drawing) << "the save failed";
        EXPECT_EQ(document->SC.GetImage(1)->FileName, "./pic.bmp");
        document->RedrawAll();
        EXPECT_TRUE(PumpUntil([&] { return ViewShowsThePicture(*document); }))
            << "the view lost the picture";

        questions.Answers = {mrYes, mrNo}; // over the file, the pictures left where they are
        frame.ActionNamed("FileSaveAction")->trigger();
        TScaleCanvas reread(200, 150);
        TScaleCanvasIO reader(reread);
        reader.ShowMessages = false;
        ASSERT_EQ(reader.ReadDrawing(drawing), 0);
        ASSERT_EQ(reread.GetImageCount(), 1);
        EXPECT_EQ(reread.GetImage(1)->FileName, "./pic.bmp");

        // Choosing it there would open a new drawing under that name.
        ASSERT_NE(frame.History, nullptr);
        EXPECT_EQ(frame.History->CurrentFile(), drawing);
        const std::vector<std::string>& recent = frame.History->Files();
        EXPECT_EQ(std::count(recent.begin(), recent.end(), target), 0)
            << "the recent files name the file never written";
    }
}

// A drawing whose picture file is missing opens with the picture's empty frame in its place,
// on screen and in a print, and a message names the file, as one refused by its decoder.
TEST(PicturesAfterSaveAs, AMissingPictureIsFramedAndNamedWhenItsDrawingOpens) {
    QTemporaryDir dir;
    const std::string drawing = QStringToCp932(dir.filePath("plan.KST"));
    WriteDrawingWithPicture(drawing, "./gone.bmp");

    TSavingFrame saving;
    TScriptedQuestions& questions = saving.Questions;
    TMDIChild* document = saving.Frame.OpenDocumentFile(drawing);
    ASSERT_NE(document, nullptr);
    document->RedrawAll();
    const auto namesTheFile = [](const TShownText& shown) {
        return shown.text.contains(QStringLiteral("gone.bmp"));
    };
    ASSERT_TRUE(PumpUntil([&] {
        return std::any_of(questions.Shown.begin(), questions.Shown.end(), namesTheFile);
    })) << "no message names the missing file";
    const TShownText& shown =
        *std::find_if(questions.Shown.begin(), questions.Shown.end(), namesTheFile);
    EXPECT_EQ(shown.kind, TMessageKind::Warning);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("見つからないため表示できません")) &&
                shown.text.contains(QStringLiteral("図の枠だけを表示します")))
        << shown.text.toStdString();
    document->RedrawAll();
    EXPECT_TRUE(PumpUntil([&] { return ViewShowsTheEmptyFrame(*document); }))
        << "the picture's place shows no frame";
    EXPECT_GT(PrintedPictureShare(document->SC, dir, "missing", Marked), 0)
        << "the print shows no frame";
}

} // namespace
