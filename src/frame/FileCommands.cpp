// The frame's file commands: open by path on every road into a document, the open dialog, new
// drawing, closing, save, save as and the native writer that the autosave and the undo
// snapshots share.
#include "frame/FileCommands.h"
#include "dialogs/ColorSelectDlg.h"
#include "dialogs/ProgBarDlg.h"
#include "dialogs/Viewer.h"
#include "document/AutosaveRescue.h"
#include "document/ChildWin.h"
#include "engine/DocumentSettings.h"
#include "engine/LineStyleState.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "files/Dxfin.h"
#include "files/Dxfout.h"
#include "files/Gzofile.h"
#include "files/Jwcfile.h"
#include "files/Scalecanvasio.h"
#include "frame/CommandBinding.h"
#include "frame/CommandDispatch.h"
#include "frame/FileHistory.h"
#include "frame/Main.h"
#include "frame/StartPaths.h"
#include "platform/Cp932.h"
#include "platform/EscPoller.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacingFile.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>
#include <exception>
#include <utility>

namespace {

constexpr float kPaperMargin = 3.0f;
constexpr int kHistoryCount = 9;
constexpr int kMacroHistoryCount = 20;

// --- Paths ---------------------------------------------------------------------------------

// The extension with its dot, or empty.
std::string_view ExtensionOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool SameExtension(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsJwFigureFile(std::string_view path) {
    return SameExtension(ExtensionOf(path), ".jwk");
}

QString PathText(std::string_view path) {
    return PathToQString(path);
}

// A save under a new name, by any writer, whose drawing may take another folder: the picture and
// texture references as they are when it is made, and, just before the write, each one a copy
// beside the new file has not rewritten made to reach its file from there
// (TScaleCanvas::RebasePictureReferences), so that the file written and the view after the save
// find them. A write that fails leaves the drawing under its former name: its references must
// find its pictures there again.
class TPictureReferencesMove {
  public:
    explicit TPictureReferencesMove(TMDIChild& document)
        : document_(document), before_(document.SC.PictureReferences()) {}
    void ToFolderOf(const std::string& path) {
        document_.SC.RebasePictureReferences(before_, FolderOf(document_.Hint), path);
    }
    void WriteFailed() {
        if (document_.SC.PictureReferences() == before_) return;
        document_.SC.RestorePictureReferences(before_);
        document_.RedrawAll();
    }

  private:
    TMDIChild& document_;
    const std::vector<std::string> before_;
};

// --- The readers and writers by extension ---------------------------------------------------

// Every reader below shows the frame's progress window for a large file; the window goes with
// the reader's end, whichever way it ends, before the frame shows a message.

TReadResult ReadNative(TFileCommandsHost& frame, TMDIChild& document, const std::string& path,
                       QString& message) {
    const std::unique_ptr<TFileProgress> progress = frame.ReadProgress(path);
    TScaleCanvasIO reader(document.SC);
    // The frame shows the message once its controls are back.
    reader.ShowMessages = false;
    reader.Progress = progress.get();
    if (reader.ReadDrawing(path) == 0) return TReadResult::Read;
    message = reader.Message();
    return TReadResult::Failed;
}

bool WriteNative(TFileCommandsHost& frame, TMDIChild& document, const std::string& path);

// A JW_CAD drawing, then on request its picture companion.
TReadResult ReadJwc(TFileCommandsHost& frame, TMDIChild& document, const std::string& path,
                    QString& message) {
    {
        const std::unique_ptr<TFileProgress> progress = frame.ReadProgress(path);
        const TJwResult drawing = OpenJwDrawing(document.SC, path, progress.get());
        if (!drawing.Ok()) {
            message = drawing.Message;
            return TReadResult::Failed;
        }
    }
    OfferJwCompanion(document.SC, path);
    return TReadResult::Read;
}

// The JW_CAD writer behind the document window's save dialogue: the pictures go as picture
// texts inside the drawing, or into the companion file. False when a writer failed; it has told
// the user which file and why.
bool WriteJwcDrawing(TScaleCanvas& canvas, const std::string& path, bool picturesAsTexts) {
    if (picturesAsTexts && canvas.GetImageCount() > 0)
        return WriteJwDrawingWithPictureTexts(canvas, path).Ok();
    if (!WriteJwDrawing(canvas, path).Ok()) return false;
    if (canvas.GetImageCount() == 0) return true;
    if (WriteJwImageFile(canvas, path).Ok()) return true;
    canvas.Modified = true; // the pictures are not saved yet
    return false;
}

bool WriteJwc(TFileCommandsHost& frame, TMDIChild& document, const std::string& path);

TReadResult ReadDxf(TFileCommandsHost& frame, TMDIChild& document, const std::string& path,
                    QString& message) {
    TDXFin reader(document.SC);
    reader.ShowMessages = false;
    {
        const std::unique_ptr<TFileProgress> progress = frame.ReadProgress(path);
        reader.Progress = progress.get();
        const int result = reader.ReadDxf(path);
        reader.Progress = nullptr;
        if (result != 0) {
            message = reader.Message();
            return TReadResult::Failed;
        }
    }
    document.DxfSourcePath = path;
    document.DxfUnread = reader.Unread();
    // What was left out is worth a word, once the frame is back.
    if (!reader.Message().isEmpty())
        UserQuestions().ShowMessage(DxfReadCaption(), reader.Message(), TMessageKind::Information);
    // The reader chose the smallest sheet that holds the frame; the window shows it as it is.
    return TReadResult::Read;
}

} // namespace

void TellSaveFailed(TFileCommandsHost& frame, const QString& message, const QString& caption) {
    frame.SetStatusText(0, "【ファイルを保存できませんでした】");
    if (!message.isEmpty()) UserQuestions().ShowMessage(caption, message, TMessageKind::Error);
}

namespace {

// Writing over the DXF file the drawing came from loses the entities its read left out: the
// overwrite question names them by kind and count (No, the default, keeps the file).
bool AskOverwriteDroppingUnread(std::string_view path, const TDxfUnread& unread) {
    QString kinds;
    for (const auto& [name, count] : unread)
        kinds += QStringLiteral("　%1 %2 個\n").arg(Cp932ToQString(name)).arg(count);
    return UserQuestions().AskYesNo(
               "警告",
               "同名ファイル\n" + PathText(path) +
                   "が存在します。\nこのファイルの読み込まれなかった図形\n" + kinds +
                   "は保存されず、上書きすると失われます。\n上書きしてよいですか？",
               TMessageKind::Warning) == mrYes;
}

bool WriteDxf(TFileCommandsHost& frame, TMDIChild& document, const std::string& path) {
    const bool overSource =
        !document.DxfUnread.empty() && Cp932SameText(path, document.DxfSourcePath);
    if (FileExists(path) &&
        !(overSource ? AskOverwriteDroppingUnread(path, document.DxfUnread) : AskOverwrite(path)))
        return false;
    TPictureReferencesMove references(document);
    references.ToFolderOf(path);
    TDXFout writer(document.SC);
    writer.ShowMessages = false;
    bool written = false;
    frame.RunBusy(SavingWorkText(path), [&] {
        // The window goes with the write, before any message shows.
        const std::unique_ptr<TFileProgress> progress = frame.SaveProgress();
        writer.Progress = progress.get();
        written = writer.WriteDxf(path) == 0;
    });
    // The file now holds what the drawing holds.
    if (written && overSource) document.DxfUnread.clear();
    // A failed write is told and leaves the drawing modified, and its name out of the recent
    // list: no file of that name was written.
    if (!written) {
        references.WriteFailed();
        TellSaveFailed(frame, writer.Message(), DxfWriteCaption());
        return false;
    }
    frame.SetCurrentHistoryFile(path);
    return true;
}

constexpr TDocumentFormat kFormats[] = {
    {".KST", "Ks", ReadNative, WriteNative, true},
    {".ABL", "Ks", ReadNative, WriteNative, true},
    {".jwc", "JW_CAD", ReadJwc, WriteJwc, true},
    {".dxf", "DXF", ReadDxf, WriteDxf, false},
};

std::function<void()>& FrameWorkGate() {
    static std::function<void()> gate;
    return gate;
}

// Disables the frame's menus and bars and shows the hourglass for the life of the object, so that
// whatever way a read or write ends the frame is usable again. Messages wait until it is gone:
// a box over a disabled frame could not be answered. What the user types meanwhile is held and
// acts after it (TInputWait), as after a redraw. Later starts are told what it does meanwhile,
// and once it has ended what the work around it does, if any.
class TFrameBusy {
  public:
    TFrameBusy(TKsMainForm& frame, const QString& doing)
        : frame_(frame), outerDoing_(std::exchange(frame.WorkDoing, doing)) {
        if (frame_.BusyDepth++ == 0)
            frame_.ActiveAtWorkStart =
                QGuiApplication::applicationState() == Qt::ApplicationActive;
        if (frame_.OnAtWork) frame_.OnAtWork(true, doing);
        // The drawing area stays enabled: disabling it would take the focus from the active
        // drawing, and the area would make another one active when it comes back.
        Disable(frame.menuBar());
        for (QToolBar* bar : frame.findChildren<QToolBar*>())
            Disable(bar);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (FrameWorkGate()) FrameWorkGate()();
    }
    ~TFrameBusy() {
        QGuiApplication::restoreOverrideCursor();
        for (QWidget* widget : disabled_)
            widget->setEnabled(true);
        --frame_.BusyDepth;
        // Around it only a read or write is work a later start waits for (a macro's run is not).
        frame_.WorkDoing = outerDoing_;
        if (frame_.OnAtWork) frame_.OnAtWork(!outerDoing_.isEmpty(), outerDoing_);
    }
    TFrameBusy(const TFrameBusy&) = delete;
    TFrameBusy& operator=(const TFrameBusy&) = delete;

  private:
    void Disable(QWidget* widget) {
        if (!widget || !widget->isEnabled()) return;
        widget->setEnabled(false);
        disabled_.push_back(widget);
    }
    TInputWait typedMeanwhile_;
    TKsMainForm& frame_;
    QString outerDoing_;
    std::vector<QWidget*> disabled_;
};

// The progress window of the frame's reads and writes: each step is one of the work's, which
// later starts see move.
class TWorkProgress final : public TProgBarDlg {
  public:
    explicit TWorkProgress(TKsMainForm& frame) : TProgBarDlg(&frame), frame_(frame) {}
    void Step() override {
        TProgBarDlg::Step();
        if (frame_.OnWorkStep) frame_.OnWorkStep();
    }

  private:
    TKsMainForm& frame_;
};

void ShowError(const QString& text) {
    UserQuestions().ShowMessage("エラー", text, TMessageKind::Error);
}

// The format cannot be read yet: say so plainly.
QString NotReadableText(const TDocumentFormat& format, std::string_view path) {
    return QStringLiteral("%1ファイルはまだ読み込めません。\n[ %2 ]")
        .arg(QString::fromUtf8(format.Name), PathText(path));
}

QString CannotReadText(std::string_view path) {
    return QStringLiteral("ファイル\n%1\nを読み込めませんでした。").arg(PathText(path));
}

// Reads an existing file into the document by its row; the message of a failure in message.
TReadResult ReadByFormat(TFileCommandsHost& frame, const TDocumentFormat& format,
                         TMDIChild& document, const std::string& path, QString& message) {
    if (!format.Read) {
        message = NotReadableText(format, path);
        return TReadResult::Failed;
    }
    try {
        const TReadResult result = format.Read(frame, document, path, message);
        if (result == TReadResult::Failed && message.isEmpty()) message = CannotReadText(path);
        return result;
    } catch (const std::exception& error) {
        message = CannotReadText(path) + "\n" + QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = CannotReadText(path);
    }
    return TReadResult::Failed;
}

// The paper with a 3 mm margin, now and after the window takes its size.
void ShowWholePaper(TScaleCanvas& canvas) {
    const TFloatRect paper = canvas.DocumentSettings().PaperFrame;
    const TFloatRect view{paper.X1 - kPaperMargin, paper.Y1 - kPaperMargin, paper.X2 + kPaperMargin,
                          paper.Y2 + kPaperMargin};
    canvas.DocumentSettings().LastView = view;
    if (canvas.ControlSurface.Width() > 0 && canvas.ControlSurface.Height() > 0) {
        canvas.View().ResetView();
        canvas.View().SetViewWindow(view.X1, view.Y1, view.X2, view.Y2);
    }
}

bool WriteNative(TFileCommandsHost& frame, TMDIChild& document, const std::string& path) {
    if (FileExists(path) && !AskOverwrite(path)) return false;
    TScaleCanvas& canvas = document.SC;
    // The references as they were before a copy rewrote them.
    TPictureReferencesMove references(document);
    // Only a picture or texture file that exists makes the folder worth asking about.
    if (canvas.HasPictureFiles(FolderOf(document.Hint))) {
        const std::string folder = TScaleCanvas::PictureFolderOf(path);
        const int answer = UserQuestions().AskYesNo(
            "確認",
            "画像又はポリゴン用テクスチャが存在します。\n" + PathText(folder) +
                "\nにコピーしますか。同名ファイルは上書きされます。",
            TMessageKind::Information);
        if (answer == mrYes) {
            frame.SetStatusText(0, "ファイルを保存中ですしばらくお待ちください");
            int copied = 0;
            frame.RunBusy(QStringLiteral("画像ファイルをコピーしています\n[ %1 ]").arg(PathText(folder)),
                          [&] { copied = canvas.CopyPictureFiles(FolderOf(document.Hint), path); });
            frame.SetStatusText(0, {});
            if (!copied)
                UserQuestions().ShowMessage(
                    "情報", "画像およびポリゴン用テクスチャのコピーは\nキャンセルされました",
                    TMessageKind::Information);
        }
    }
    // The files not copied (the answer No, a copy that failed) stay where they are.
    references.ToFolderOf(path);
    const bool written = frame.WriteNativeDrawing(document, path, true);
    if (!written) references.WriteFailed();
    return written;
}

// A JW_CAD drawing after its questions: overwrite, polygons into lines (the format has none),
// pictures into picture texts or the companion file.
bool WriteJwc(TFileCommandsHost& frame, TMDIChild& document, const std::string& path) {
    constexpr char kSaveEnded[] = "【ファイルを保存終了】";
    if (FileExists(path) && !AskOverwrite(path)) {
        frame.SetStatusText(0, kSaveEnded);
        return false;
    }
    TScaleCanvas& canvas = document.SC;
    if (canvas.GetPolygonCount() > 0 &&
        UserQuestions().AskYesNo("確認", "ポリゴンデータが存在します。\n線に変換しますか？",
                                 TMessageKind::Confirmation) == mrYes) {
        canvas.ConvertPolygonsToLines();
        document.RedrawAll();
    }
    const bool picturesAsTexts =
        canvas.GetImageCount() > 0 &&
        UserQuestions().AskYesNo("確認", "画像貼付データが存在します。\n文字情報に変換しますか？",
                                 TMessageKind::Confirmation) == mrYes;
    frame.SetStatusText(0, "【ファイルを保存しています】しばらくお待ちください...");
    // Taken after the polygons became lines: their textures are gone with them.
    TPictureReferencesMove references(document);
    references.ToFolderOf(path);
    bool written = false;
    frame.RunBusy(SavingWorkText(path),
                  [&] { written = WriteJwcDrawing(canvas, path, picturesAsTexts); });
    if (!written) {
        references.WriteFailed();
        TellSaveFailed(frame, {}); // the writer has shown its message
        return false;
    }
    frame.SetStatusText(0, kSaveEnded);
    frame.SetCurrentHistoryFile(path);
    return true;
}

} // namespace

const TDocumentFormat* DocumentFormatOf(std::string_view path) {
    const std::string_view extension = ExtensionOf(path);
    for (const TDocumentFormat& format : kFormats)
        if (SameExtension(extension, format.Extension)) return &format;
    return nullptr;
}

bool SavesInPlaceOnClose(std::string_view path) {
    const TDocumentFormat* format = DocumentFormatOf(path);
    return format && format->Write && format->SavedInPlaceOnClose;
}

QString SaveDialogTypeChangeName(const QString& title, int index, const QString& name) {
    const char* extension = nullptr;
    if (title == kPictureSaveTitle)
        extension = index == 1 ? ".bmp" : index == 2 ? ".jpg" : nullptr;
    else
        extension = index == 2 ? ".Kst" : index == 3 ? ".jwc" : index == 4 ? ".dxf" : nullptr;
    if (!extension) return {};
    QString base = name.section('/', -1);
    if (base.isEmpty()) return {};
    const qsizetype dot = base.lastIndexOf('.');
    if (dot > 0) base.truncate(dot);
    return base + QLatin1String(extension);
}

std::function<QString(int index, const QString& name)> SaveDialogTypeChange(const QString& title) {
    return [title](int index, const QString& name) {
        return SaveDialogTypeChangeName(title, index, name);
    };
}

int SaveFilterIndexOf(std::string_view path) {
    const std::string_view extension = ExtensionOf(path);
    if (SameExtension(extension, ".jwc")) return 3;
    if (SameExtension(extension, ".KST") || SameExtension(extension, ".ABL")) return 2;
    if (SameExtension(extension, ".dxf")) return 4;
    return 1;
}

QString DefaultExtOfFilterIndex(int index) {
    // A name typed without extension under "all files" stays a native drawing.
    return index == 3 ? "jwc" : index == 4 ? "dxf" : "Kst";
}

// --- Opening ---------------------------------------------------------------------------------

bool TFileCommands::CheckNotOpen(const std::string& path) {
    // An empty path matches the frame, which holds none.
    const std::vector<TMDIChild*>& documents = frame_.Documents();
    const bool open =
        path.empty() || std::any_of(documents.begin(), documents.end(),
                                    [&path](TMDIChild* d) { return Cp932SameText(d->Hint, path); });
    if (!open) return true;
    UserQuestions().ShowMessage("確認",
                                "すでに開いているファイル\n[ " + PathText(path) +
                                    " ]\nが存在します。同名ファイルを読み込むことはできません。",
                                TMessageKind::Warning);
    return false;
}

void TFileCommands::ReplaceStartDrawing() {
    TMDIChild* start = frame_.ActiveDocument();
    if (frame_.Documents().empty() || KeepStartDrawing || !start || start->Caption() != "NONAME1" ||
        start->SC.Modified)
        return;
    KeepStartDrawing = true;
    frame_.CloseDocument(*start);
}

namespace {

// The bytes of a path a message shows before it cuts the rest: a path the system refuses for its
// length would fill the screen.
constexpr size_t kShownPathBytes = 160;

// The path's start, cut after a whole character.
QString PathStartText(std::string_view path) {
    const std::string_view shown = PathStartWithin(path, kShownPathBytes);
    return shown.size() == path.size() ? PathText(path) : PathText(shown) + QStringLiteral("…");
}

QString TooLongText(std::string_view path) {
    return QStringLiteral("ファイル名が長すぎるため開けません（%1 バイト）。\n[ %2 ]")
        .arg(SystemPathBytes(path).size())
        .arg(PathStartText(path));
}

QString CopyTimeText(time_t time) {
    return QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
}

// Each copy with its time and where it is.
QString CopiesListText(const TInPlaceCopies& copies) {
    QString text = QStringLiteral("保存前の図面（%1）\n[ %2 ]")
                       .arg(CopyTimeText(copies.OldTime), PathText(copies.OldBytes));
    if (!copies.NewBytes.empty())
        text += QStringLiteral("\n保存しようとした図面（%1）\n[ %2 ]")
                    .arg(CopyTimeText(copies.NewTime), PathText(copies.NewBytes));
    return text;
}

// What the file holds now, beside what the copies hold: a later save, whole; the old bytes, which
// are whole unless the save before was killed too; or neither (what the kill left half written,
// or what another program wrote), which may be broken.
QString LeftFileStateText(const TInPlaceCopies& copies) {
    QString state;
    if (copies.FileSavedLater)
        state = QStringLiteral("図面は、途中で終わった保存の後に最後まで保存されたもので、壊れて"
                               "いません。残っている図面は、どちらもそれより前のものです。");
    else if (copies.FileUntouched)
        state = copies.OldMayBeBroken ? QStringLiteral("図面は保存前の図面のままです。")
                                      : QStringLiteral("図面は保存前のままで、壊れていません。");
    else if (copies.NewBytes.empty())
        state = QStringLiteral("図面は保存前の図面と違っていて（途中まで書かれたままなど）、"
                               "壊れているおそれがあります。");
    else
        state = QStringLiteral("図面は保存前の図面とも保存しようとした図面とも違っていて（途中まで"
                               "書かれたままなど）、壊れているおそれがあります。");
    if (copies.OldMayBeBroken)
        state += QStringLiteral("\n保存前の図面は、その前の上書き保存も途中で終わっていたため、"
                                "壊れているおそれがあります。");
    if (copies.FileUntouched)
        state +=
            QStringLiteral("\n途中で終わった保存の図面は「保存しようとした図面」に残っています。");
    return state;
}

// The question of the copies a save left of the file at path when it ended while writing the
// file in place: what the file holds now, when the file and each copy were written, where the
// copies are, and what each answer does. Return gives the answer that writes nothing.
QString LeftCopiesText(std::string_view path, const TInPlaceCopies& copies) {
    QString text = QStringLiteral("%1 の上書き保存が途中で終わっています。\n%2\n\n"
                                  "図面（%3）\n[ %1 ]\n%4\n\n")
                       .arg(PathText(path), LeftFileStateText(copies),
                            CopyTimeText(copies.FileTime), CopiesListText(copies));
    if (copies.FileSavedLater)
        text += QStringLiteral("書き戻すと、後から保存された今の図面は上書きされます。\n");
    if (copies.NewBytes.empty())
        return text + QStringLiteral("「はい」で保存前の図面を書き戻してから開きます。\n"
                                     "「いいえ」では何もせずに開きます。");
    return text +
           QStringLiteral("「はい」で保存前の図面を、「いいえ」で保存しようとした図面を"
                          "書き戻してから開きます。\n「キャンセル」では何もせずに開きます。");
}

// Copies recorded for the file's number on a file system that cannot tell whether they are this
// file's or those of a removed file whose number it took: named, so that the user can find them,
// and left where they are.
QString UnconfirmedCopiesText(std::string_view path, const std::vector<TInPlaceCopies>& left) {
    QString text =
        QStringLiteral("%1 について、上書き保存が途中で終わったときの図面が残っています。\n"
                       "このファイルシステムでは、それがこの図面のものか、削除された別の図面の"
                       "ものかを確かめられないため、書き戻しには使いません。")
            .arg(PathText(path));
    for (const TInPlaceCopies& copies : left)
        text += "\n\n" + CopiesListText(copies);
    return text + QStringLiteral("\n\n中身を確かめるには、図面と同じ拡張子の名前でコピーしてから"
                                 "開いてください。不要なら削除してください。");
}

// Folders where copies may be that could not be looked through: named, with the reason, so that
// the user knows a drawing the open finds broken may have its copies there, unseen.
QString UnreadCopiesFoldersText(std::string_view path,
                                const std::vector<TUnreadCopiesFolder>& unread) {
    QString text =
        QStringLiteral("%1 について、上書き保存が途中で終わったときの図面が残っているかを"
                       "確かめられませんでした。次のフォルダを読み込めません。")
            .arg(PathText(path));
    for (const TUnreadCopiesFolder& folder : unread)
        text += "\n[ " + PathText(folder.Folder) + " ]\n" + Cp932ToQString(ErrorText(folder.Error));
    return text + QStringLiteral("\n\nフォルダを読めるようにしてから開き直すと、残っている図面が"
                                 "あれば書き戻せます。");
}

QString CopyNamesText(const TInPlaceCopies& copies) {
    QString names = "\n[ " + PathText(copies.OldBytes) + " ]";
    if (!copies.NewBytes.empty()) names += "\n[ " + PathText(copies.NewBytes) + " ]";
    return names;
}

void RemoveLeftCopies(const TInPlaceCopies& copies) {
    if (const int error = RemoveInPlaceCopies(copies))
        ShowError("残っているファイルを削除できませんでした。" + CopyNamesText(copies) + "\n" +
                  Cp932ToQString(ErrorText(error)));
}

// The copy the user puts back into the file, or empty for none.
std::string ChooseCopyToPutBack(const std::string& path, const TInPlaceCopies& copies) {
    const bool both = !copies.NewBytes.empty();
    const int answer = UserQuestions().AskWithDefault(
        "警告", LeftCopiesText(path, copies), TMessageKind::Warning, both, both ? mrCancel : mrNo);
    if (answer == mrYes) return copies.OldBytes;
    if (answer == mrNo && both) return copies.NewBytes;
    return {};
}

// A copy that cannot be read is named with the reason, not taken for the drawing's fault.
QString CopyUnreadText(const std::string& path, const std::string& copy, int error) {
    return QStringLiteral("%1 を読み込めないため、図面を書き戻せませんでした。\n%2\n"
                          "%3 は変更されていません。")
        .arg(PathText(copy), Cp932ToQString(ErrorText(error)), PathText(path));
}

// What the progress window's caption says while the drawing and its copies are compared.
constexpr char kComparingProgress[] = "の照合中";

// The copies killed saves left of the file at path, found within the frame's busy wait. Telling
// them from the file reads the drawing and the copies whole, as long as a read of the drawing:
// the progress window shows meanwhile, for files of the size a read shows it for, and goes before
// any question about them. unread takes the folders that could not be looked through.
std::vector<TInPlaceCopies> WeighLeftCopies(TFileCommandsHost& frame, const std::string& path,
                                            std::vector<TUnreadCopiesFolder>& unread) {
    std::vector<TInPlaceCopies> left;
    frame.RunBusy(ReadingWorkText(path), [&] {
        std::unique_ptr<TFileProgress> progress;
        left = LeftInPlaceCopies(
            path,
            [&](const std::string& reading) {
                if (progress)
                    progress->Step();
                else if ((progress = frame.ReadProgress(reading)))
                    BeginFileProgress(*progress, path, kComparingProgress);
            },
            &unread);
    });
    return left;
}

// A save killed while it wrote the file at path in place (another user's drawing, a folder the
// user may not write) left the old bytes and the new ones beside it: the user chooses which go
// back into the file. The copies go only when the user says so; until the user has put one back,
// each open asks again, whatever was written into the file meanwhile, so that the only whole
// drawing is never lost. Kept after one went back, they are asked of no more, and the next save
// of the file removes them. Copies whose save the file holds whole are no news, and go without a
// question. Copies that cannot be told to be the file's (a file system without birth times nor
// generations) are never put back into it: they are only named, where they stay. So are the
// folders where copies may be that could not be looked through.
void OfferLeftCopies(TFileCommandsHost& frame, const std::string& path) {
    std::vector<TUnreadCopiesFolder> unread;
    std::vector<TInPlaceCopies> left = WeighLeftCopies(frame, path, unread), unconfirmed;
    if (!unread.empty())
        UserQuestions().ShowMessage("警告", UnreadCopiesFoldersText(path, unread),
                                    TMessageKind::Warning);
    std::erase_if(left, [&unconfirmed](const TInPlaceCopies& copies) {
        if (copies.Unconfirmed) {
            unconfirmed.push_back(copies);
            return true;
        }
        if (copies.Answered) return true;
        if (copies.Stale) RemoveLeftCopies(copies);
        return copies.Stale;
    });
    if (!unconfirmed.empty())
        UserQuestions().ShowMessage("警告", UnconfirmedCopiesText(path, unconfirmed),
                                    TMessageKind::Warning);
    if (left.empty()) return;
    const TInPlaceCopies& copies = left.front();
    const std::string chosen = ChooseCopyToPutBack(path, copies);
    if (chosen.empty()) return;
    const TPutBack back =
        PutBackCopy(chosen, path, chosen == copies.NewBytes || !copies.OldMayBeBroken);
    if (back.Error != 0) {
        ShowError(back.ReadingCopy ? CopyUnreadText(path, chosen, back.Error)
                                   : SaveFailedText(path, ErrorText(back.Error)));
        return;
    }
    // A removal cannot be undone: Return keeps them.
    if (UserQuestions().AskWithDefault(
            "確認",
            "図面を書き戻しました。\n残っている次のファイルを削除しますか？" +
                CopyNamesText(copies),
            TMessageKind::Confirmation, false, mrNo) == mrYes)
        RemoveLeftCopies(copies);
    else if (const int error = KeepInPlaceCopies(copies, path))
        ShowError("残っている次のファイルを残したことを記録できませんでした。" +
                  CopyNamesText(copies) + "\n" + Cp932ToQString(ErrorText(error)));
}

} // namespace

TMDIChild* TFileCommands::Open(const std::string& path) {
    // From here on the drawing's path is absolute: a save moves the current folder (to the
    // drawing's folder, or the program folder for one without), so a relative name would decide
    // the file only when it is used, and write into another folder than the one it was opened in.
    const std::string absolute = AbsolutePathAsGiven(path);
    if (absolute.empty() && !path.empty()) {
        ShowError(CannotReadText(path));
        return nullptr;
    }
    // A path the system takes no file of would open as a new drawing that can never be saved.
    if (PathTooLong(absolute)) {
        ShowError(TooLongText(absolute));
        return nullptr;
    }
    TMDIChild* opened = OpenWindow(absolute);
    if (opened) WorkFolder = FolderOf(absolute);
    return opened;
}

TMDIChild* TFileCommands::OpenWindow(const std::string& path) {
    if (!CheckNotOpen(path)) return nullptr;
    auto document = std::make_unique<TMDIChild>();
    document->SetDocumentPath(path);
    const TDocumentFormat* format = DocumentFormatOf(path);
    // A folder named like a drawing is no drawing, nor room for a new one of that name.
    if (FolderExists(path)) {
        ShowError(CannotReadText(path));
        return nullptr;
    }
    OfferLeftCopies(frame_, path);
    // A missing file, or one of a type the system does not read, is a new drawing of that name.
    if (format && FileExists(path)) {
        frame_.SetStatusText(0, "【ファイルを開いています】しばらくお待ちください...");
        QString message;
        TReadResult result = TReadResult::Failed;
        frame_.RunBusy(ReadingWorkText(path), [&] {
            result = ReadByFormat(frame_, *format, *document, path, message);
        });
        frame_.SetStatusText(0, {});
        if (result != TReadResult::Read) {
            // No window of a file that could not be read: nothing half-read to save over it.
            document.reset();
            if (!message.isEmpty()) ShowError(message);
            return nullptr;
        }
    } else {
        document->SC.LinePattern().SetLineStyle(1);
    }
    document->SC.Modified = false;
    ShowWholePaper(document->SC);

    ReplaceStartDrawing();
    TMDIChild& opened = frame_.ShowDocument(std::move(document));
    frame_.DocumentOpened(opened);
    return &opened;
}

std::string TFileCommands::UserFolder() const {
    if (!WorkFolder.empty() && FolderExists(WorkFolder) && !SameFile(WorkFolder, ProgramFolder()))
        return WorkFolder;
    return HomeFolder();
}

TMDIChild* TFileCommands::New() {
    ReplaceStartDrawing();
    // The next number no open window holds: with NONAME1 closed beside NONAME2, the count alone
    // would name NONAME2 again.
    const std::vector<TMDIChild*>& documents = frame_.Documents();
    size_t number = documents.size() + 1;
    const auto taken = [&documents](const std::string& name) {
        return std::any_of(documents.begin(), documents.end(),
                           [&name](TMDIChild* d) { return Cp932SameText(d->Hint, name); });
    };
    while (taken("NONAME" + std::to_string(number)))
        ++number;
    // A name without a folder: its save asks for one.
    return OpenWindow("NONAME" + std::to_string(number));
}

// --- The opening side of the frame -------------------------------------------------------------

TMDIChild& TKsMainForm::ShowDocument(std::unique_ptr<TMDIChild> document) {
    TMDIChild* opened = document.release();
    const TChildSettings settings = opened->CreateParams();
    QMdiSubWindow* window = MDIClient->addSubWindow(opened);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(std::max(settings.Width, 100), std::max(settings.Height, 100));
    documents_.push_back(opened);
    opened->FormShow();
    if (settings.WindowState > 1)
        window->showMaximized();
    else
        window->show();
    MDIClient->setActiveSubWindow(window);
    // An area not yet shown does not activate; the new window is the active one all the same.
    if (activeDocument_ != opened) SubWindowActivated(window);
    // The keys go to the new drawing; a focus left in another window would make that one active
    // again as soon as a dialog closes.
    opened->Surface()->setFocus(Qt::OtherFocusReason);
    return *opened;
}

void TKsMainForm::CloseDocument(TMDIChild& document) {
    setFocus();
    for (QMdiSubWindow* window : MDIClient->subWindowList())
        if (window->widget() == &document) window->close();
}

void TKsMainForm::DocumentOpened(TMDIChild& document) {
    document.RefreshToolState();
    ShowWholePaper(document.SC);
    ApplyFastScreen();
    if (OpenBatchCount <= 0) StartLineCommand();
    document.SC.Modified = false;
    UpdateTitle();
}

TMDIChild* TKsMainForm::OpenDocumentFile(const std::string& path) {
    return Files.Open(path);
}

TMDIChild* TKsMainForm::FileNew1Execute() {
    QAction* fileNew = FindAction(Control::FileNew1);
    fileNew->setEnabled(false);
    if (History) History->SetCurrentFile({});
    TMDIChild* document = Files.New();
    fileNew->setEnabled(true);
    return document;
}

void TKsMainForm::FileOpen1Execute() {
    LoadFrameSettings();
    TFileDialogRequest request;
    request.Title = "開く";
    request.Filter = QString::fromUtf8(kDrawingFilter);
    request.FilterIndex = 1;
    request.Folder = Files.UserFolder();
    request.Multiple = true;
    const TFileDialogResult chosen = FileDialogs().Open(request);
    if (!chosen.Accepted) return;
    OpenBatchCount = int(chosen.Files.size()) + 1;
    for (const std::string& file : chosen.Files) {
        if (IsJwFigureFile(file)) {
            // A figure goes into the active document's work buffer; the files after it wait.
            if (FileExists(file) && ActiveDocument()) ReadActiveFigure(file);
            break;
        }
        if (!IsDrawingFileName(file)) continue;
        TMDIChild* opened = OpenDocumentFile(file);
        if (opened && History) History->SetCurrentFile(opened->Hint);
    }
    OpenBatchCount = 0;
    SaveFrameSettings();
    if (ActiveDocument()) StartLineCommand();
    EnableActions(!documents_.empty());
    ActivateAfterWork();
}

void TKsMainForm::StartLineCommand() {
    // The interface as after a fresh start: the document commands on, the tool bars back, the
    // selection and work buffers emptied, and the line command running with its 90 degree step.
    EnableActions(true);
    TMDIChild* document = ActiveDocument();
    if (!Commands || !document) return;
    // The clean-ups change no drawing.
    const bool modified = document->SC.Modified;
    Commands->Run([](TFrameContext& frame) { CommandActionExecute(frame, "AddLineAction"); });
    document->SC.Modified = modified;
}

// --- Closing ---------------------------------------------------------------------------------

void TKsMainForm::ShowNoDocumentTexts() {
    if (!documents_.empty()) return;
    MessageLabel->setText("メニューを選択してください。");
    NowCommandText->setText("Wait");
    // The left panel (the coordinates of a zoom to a range, a command's word), the zoom factor
    // (panel 2) and the paint time (panel 3) told of the last drawing: with no drawing, they
    // show nothing.
    for (const int panel : {0, 2, 3})
        SetStatusText(panel, {});
}

void TKsMainForm::FileClose1Execute() {
    QMdiSubWindow* window = MDIClient->currentSubWindow();
    if (!window) return;
    setFocus();
    window->close();
    QApplication::processEvents();
    EnableActions(!documents_.empty());
    ShowNoDocumentTexts();
}

void TKsMainForm::FileAllClose1Execute() {
    EnableActions(false);
    while (!documents_.empty()) {
        const size_t before = documents_.size();
        const QList<QMdiSubWindow*> windows = MDIClient->subWindowList();
        if (windows.isEmpty()) break;
        windows.first()->close();
        QApplication::processEvents();
        // The user kept a drawing: stop here.
        if (documents_.size() >= before) break;
    }
    EnableActions(!documents_.empty());
    ShowNoDocumentTexts();
}

void TKsMainForm::RemoveOwnAutosave(TMDIChild& document) {
    const std::string autosave = autosaves_.Release(document);
    if (!autosave.empty()) RemoveFile(autosave);
}

std::string TKsMainForm::AutosavePathOf(const TMDIChild& document, std::string_view documentName) {
    return autosaves_.PathOf(document, documentName, ProgramFolder());
}

namespace {

// Names listed in the rescue message; the rest are counted.
constexpr size_t kMaxListedNames = 20;

QString NameLines(const std::vector<std::string>& names) {
    QString lines;
    for (size_t i = 0; i < names.size() && i < kMaxListedNames; ++i)
        lines += "\n    " + PathToQString(names[i]);
    if (names.size() > kMaxListedNames)
        lines += QString("\n    ほか %1 個").arg(names.size() - kMaxListedNames);
    return lines;
}

// What the user is told of the autosaves a start moved aside (empty when there were none): where
// the rescued copies are and that 開く opens them, and which stayed where they were, and why.
QString AutosaveRescueText(const TAutosaveRescue& rescue) {
    QString text;
    if (!rescue.Moved.empty())
        text =
            "前回正常に終了しなかった図面の自動保存ファイルを、\n次のフォルダに移しました。\n[ " +
            PathText(rescue.Folder) + " ]" + NameLines(rescue.Moved) +
            "\n「開く」で図面として開くことができます。";
    if (!rescue.Left.empty()) {
        std::vector<std::string> names;
        for (const TAutosaveLeft& left : rescue.Left)
            names.push_back(left.Reason.empty() ? left.Path : left.Path + " (" + left.Reason + ")");
        if (!text.isEmpty()) text += "\n\n";
        // No autosave of this run writes over them (TAutosaveFiles), however long they stay.
        text += "次の自動保存ファイルは移せませんでした。\n上書きせずに残してありますので、"
                "別の場所にコピーしてください。" +
                NameLines(names);
    }
    return text;
}

} // namespace

void TKsMainForm::TellAutosaveRescue(const TAutosaveRescue& rescue) {
    const QString text = AutosaveRescueText(rescue);
    if (text.isEmpty()) return;
    const bool allMoved = rescue.Left.empty();
    UserQuestions().ShowMessage(allMoved ? "情報" : "警告", text,
                                allMoved ? TMessageKind::Information : TMessageKind::Warning);
}

// --- Saving ----------------------------------------------------------------------------------

bool TKsMainForm::SaveDrawing(TMDIChild& document, const std::string& path, bool userSave) {
    int result = 0;
    QString message;
    {
        TFrameBusy busy(*this, userSave ? SavingWorkText(path)
                                        : QStringLiteral("自動保存しています\n[ %1 ]")
                                              .arg(PathText(path)));
        TScaleCanvasIO writer(document.SC);
        const std::unique_ptr<TFileProgress> progress = SaveProgress();
        writer.Progress = progress.get();
        writer.ShowMessages = false;
        writer.ShowProgress = userSave; // snapshots and autosaves write silently
        result = writer.WriteDrawing(path);
        message = writer.Message();
    }
    const bool written = result == 0;
    if (userSave) {
        // A file not written stays out of the recent list: choosing it would open a new drawing.
        if (written) {
            document.SC.Modified = false;
            if (History) History->SetCurrentFile(path);
        } else {
            TellSaveFailed(*this, message);
        }
    } else if (written) {
        autosaves_.Written(path);
    } else {
        // A snapshot or autosave that failed: no box every few minutes, but no silence either.
        SetStatusText(0, message);
    }
    return written;
}

bool TKsMainForm::SaveActiveDrawing(const std::string& path, bool userSave) {
    TMDIChild* document = ActiveDocument();
    return document && SaveDrawing(*document, path, userSave);
}

std::unique_ptr<TFileProgress> TKsMainForm::ReadProgress(const std::string& path) {
    if (FileStampOf(path).Size < ReadProgressBytes) return {};
    return std::make_unique<TWorkProgress>(*this);
}

std::unique_ptr<TFileProgress> TKsMainForm::SaveProgress() {
    return std::make_unique<TWorkProgress>(*this);
}

void TKsMainForm::RunBusy(const QString& doing, const std::function<void()>& work) {
    TFrameBusy busy(*this, doing);
    work();
}

QString ReadingWorkText(std::string_view path) {
    return QStringLiteral("ファイルを読み込んでいます\n[ %1 ]").arg(PathText(path));
}

QString SavingWorkText(std::string_view path) {
    return QStringLiteral("ファイルを保存しています\n[ %1 ]").arg(PathText(path));
}

void SetFrameWorkGate(std::function<void()> gate) {
    FrameWorkGate() = std::move(gate);
}

bool TFileCommands::SaveAs(TMDIChild& document, const std::string& name) {
    // The writers move the current folder before they write: a relative name is taken where the
    // user gave it, as Open takes it.
    const std::string absolute = AbsolutePathAsGiven(name);
    const std::string& path = absolute.empty() ? name : absolute;
    const TDocumentFormat* format = DocumentFormatOf(path);
    if (!format || !format->Write) {
        // Nothing is written: say so, and the drawing stays modified.
        const QString text = format ? QStringLiteral("%1ファイルにはまだ保存できません。\n[ %2 ]")
                                          .arg(QString::fromUtf8(format->Name), PathText(path))
                                    : QStringLiteral("[ %1 ]\nこの拡張子では保存できません。\n"
                                                     "保存できる形式は .KST .ABL です。")
                                          .arg(PathText(path));
        ShowError(text);
        frame_.SaveFrameSettings();
        return false;
    }
    // A file that cannot be written is told at once, before the writer's questions.
    if (const int refusal = ReplaceRefusal(path)) {
        TellSaveFailed(frame_, SaveFailedText(path, ErrorText(refusal)));
        frame_.SaveFrameSettings();
        return false;
    }
    const bool written = format->Write(frame_, document, path);
    if (written) {
        document.SetDocumentPath(path);
        WorkFolder = FolderOf(path);
        document.SC.Modified = false;
        frame_.UpdateTitle();
    }
    document.InvalidateCanvas();
    frame_.SaveFrameSettings();
    return written;
}

void TFileCommands::Save(TMDIChild& document) {
    if (!ExtensionOf(document.Hint).empty())
        SaveAs(document, document.Hint);
    else
        SaveWithDialog(document);
}

void TFileCommands::SaveOnClose(TMDIChild& document) {
    if (SavesInPlaceOnClose(document.Hint))
        SaveAs(document, document.Hint);
    else
        SaveWithDialog(document);
}

void TFileCommands::SaveWithDialog(TMDIChild& document) {
    if (!frame_.EditDocumentComments(document)) return;
    TFileDialogRequest request;
    request.Title = "名前をつけて保存";
    request.Filter = QString::fromUtf8(kDrawingFilter);
    request.FilterIndex = SaveFilterIndexOf(document.Hint);
    const std::string folder = FolderOf(document.Hint);
    request.Folder = folder.empty() ? UserFolder() : folder;
    request.FileName = std::string(FileNameOf(document.Hint));
    request.DefaultExt = SaveDefaultExt;
    request.TypeChange = SaveDialogTypeChange(request.Title);
    // Each format's writer asks before it writes over a file, Ctrl+S's road too.
    request.WriterConfirms = true;
    const TFileDialogResult chosen = FileDialogs().Save(request);
    if (!chosen.Accepted) return;
    SaveDefaultExt = DefaultExtOfFilterIndex(chosen.FilterIndex);
    SaveAs(document, chosen.Files.front());
}

void TKsMainForm::ActivateAfterWork() {
    const bool wasHere = std::exchange(ActiveAtWorkStart, false);
    if (wasHere && QGuiApplication::applicationState() != Qt::ApplicationActive) return;
    activateWindow();
}

void TKsMainForm::FileSaveActionExecute() {
    if (TMDIChild* document = ActiveDocument()) Files.Save(*document);
    ActivateAfterWork();
}

void TKsMainForm::FileSaveAsActionExecute() {
    if (TMDIChild* document = ActiveDocument()) Files.SaveWithDialog(*document);
    ActivateAfterWork();
}

void TKsMainForm::SetCurrentHistoryFile(const std::string& path) {
    if (History) History->SetCurrentFile(path);
}

// --- The recent lists and the binding of the file commands --------------------------------

void TKsMainForm::BuildHistories() {
    auto* file = menuBar()->findChild<QMenu*>("File1");
    auto* macro = menuBar()->findChild<QMenu*>("MacroMenu");
    if (!file || !macro) return;
    // The block of recent drawings follows the separator before the exit item.
    QAction* anchor = nullptr;
    const QList<QAction*> items = file->actions();
    const qsizetype exitAt = items.indexOf(FindAction(Control::FileExit1));
    if (exitAt > 0 && items[exitAt - 1]->isSeparator()) anchor = items[exitAt - 1];
    if (!anchor) anchor = file->insertSeparator(FindAction(Control::FileExit1));
    anchor->setObjectName("N6");
    QAction* macroAnchor = macro->addSeparator();
    macroAnchor->setObjectName("MacroMenuSen");

    History = std::make_unique<TFileHistory>(
        kHistoryCount, ProgramFolder() + "History.ini", file, anchor,
        [this](const std::string& path) {
            OpenDocumentFile(path);
            EnableActions(!documents_.empty());
        },
        false);
    MacroHistory = std::make_unique<TFileHistory>(
        kMacroHistoryCount, ProgramFolder() + "Macro.ini", macro, macroAnchor,
        [this](const std::string& path) {
            if (MacroFileClick) MacroFileClick(path);
        },
        true);
}

void TKsMainForm::FileOpenActionExecute() {
    LoadFrameSettings();
    TFileBrowserRequest request;
    request.Jwc = request.Kst = true;
    request.Detail = true;
    request.Folder = Files.UserFolder();
    request.Palette = kDefaultPalette;
    ReadSettingsPalette(request.Palette);
    request.Area = frameGeometry();
    const TFileBrowserResult chosen = BrowseForFile(request);
    if (chosen.Chosen) {
        const std::string_view extension = ExtensionOf(chosen.FileName);
        if (SameExtension(extension, ".jwc") || SameExtension(extension, ".kst") ||
            SameExtension(extension, ".abl")) {
            TMDIChild* opened = OpenDocumentFile(chosen.FileName);
            if (opened && History) History->SetCurrentFile(opened->Hint);
            // Kept as the open dialog keeps it, without the trailing separator.
            std::string& folder = Files.WorkFolder;
            folder = chosen.Folder;
            if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            SaveFrameSettings();
        } else {
            UserQuestions().ShowMessage(windowTitle(),
                                        QStringLiteral("開けるファイルではありません"),
                                        TMessageKind::Warning);
        }
    }
    FindAction(Control::FileNew1)->setEnabled(true);
    EnableActions(!documents_.empty());
    ActivateAfterWork();
}

void TKsMainForm::ReadActiveFigure(const std::string& path) {
    TMDIChild* document = ActiveDocument();
    if (!document) return;
    // Into the work buffer only: the figure command places it.
    RunBusy(ReadingWorkText(path), [&] { ReadJwFigure(document->SC, path); });
    document->RefreshToolState();
}

void TKsMainForm::BindFileCommands() {
    BuildHistories();
    SetActionHandler("FileNew1", [this] {
        FileNew1Execute();
        EnableActions(!documents_.empty());
    });
    SetActionHandler("FileOpen1", [this] { FileOpen1Execute(); });
    SetActionHandler("FileOpenAction", [this] { FileOpenActionExecute(); });
    SetActionHandler("FileClose1", [this] { FileClose1Execute(); });
    SetActionHandler("FileAllClose1", [this] { FileAllClose1Execute(); });
    SetActionHandler("FileSaveAction", [this] { FileSaveActionExecute(); });
    SetActionHandler("FileSaveAsAction", [this] { FileSaveAsActionExecute(); });
}
