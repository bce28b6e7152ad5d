// A drawing's pictures after 名前をつけて保存 into another folder, with its pictures collected
// beside the new file: the view's next redraw and a print show them at once, the window not
// activated again, whether the drawing was opened from a folder of its own or never saved.
#include "CommentsAnswer.h"
#include "document/ChildWin.h"
#include "engine/ViewState.h"
#include "files/Scalecanvasio.h"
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
#include <gtest/gtest.h>

namespace {

constexpr TColor kPicture = 0x0000FF; // red
// The picture's place on the A3 sheet, in millimetres.
constexpr float kLeft = 100, kBottom = 80, kRight = 300, kTop = 220;

bool NearPicture(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// A drawing of one picture, "./pic.bmp" beside it, written as the native writer writes it.
void WriteDrawingWithPicture(const std::string& path) {
    TScaleCanvas canvas(200, 150);
    canvas.NewDocument();
    ASSERT_EQ(canvas.AddImage("./pic.bmp", 0, kLeft, kBottom, kRight, kTop, 0, 1, 1), 0);
    TScaleCanvasIO writer(canvas);
    writer.ShowMessages = false;
    ASSERT_EQ(writer.WriteDrawing(path), 0);
}

// The sheet printed as a job of its own to a PDF; the share of its first page the picture's
// colour covers.
double PrintedPictureShare(TScaleCanvas& sc, const QTemporaryDir& dir, const QString& name) {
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
            covered += NearPicture(page.pixel(x, y));
    return double(covered) / (double(page.width()) * page.height());
}

// The view shows the picture's colour in the middle of its place.
bool ViewShowsThePicture(TMDIChild& document) {
    float x = (kLeft + kRight) / 2, y = (kBottom + kTop) / 2;
    document.SC.View().WorldToScreen(x, y);
    const TColor shown = document.SC.ControlSurface.Pixel(int(x), int(y));
    return NearPicture(qRgb(RedOf(shown), GreenOf(shown), BlueOf(shown)));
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

// A save under a new name that fails after the pictures were copied beside it (here the name is
// taken by a folder) leaves the drawing under its former name: its references are again the ones
// that find its pictures there, on screen and in the next save over its file.
TEST(PicturesAfterSaveAs, AFailedSaveKeepsTheReferencesOfTheFormerName) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("first") && QDir(dir.path()).mkpath("other/moved.KST"));
    const std::string first = QStringToCp932(dir.filePath("first")) + "/";
    const std::string drawing = first + "plan.KST";
    ASSERT_TRUE(TwoColourBitmap(40, 30, kPicture, kPicture)
                    .Image()
                    .save(Cp932ToQString(first + "pic.bmp"), "BMP"));
    WriteDrawingWithPicture(drawing);

    TSavingFrame saving;
    TScriptedQuestions& questions = saving.Questions;
    TScriptedFileDialogs& dialogs = saving.Dialogs;
    TKsMainForm& frame = saving.Frame;
    TMDIChild* document = frame.OpenDocumentFile(drawing);
    ASSERT_NE(document, nullptr);

    dialogs.Choose({QStringToCp932(dir.filePath("other/moved.KST"))}, 2);
    questions.Answers = {mrYes}; // copy the pictures beside the new file
    frame.ActionNamed("FileSaveAsAction")->trigger();
    ASSERT_TRUE(QFile::exists(dir.filePath("other/moved.files/pic.bmp"))) << "copied first";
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
}

} // namespace
