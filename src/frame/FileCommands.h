// The frame's file commands: the readers and writers chosen by the file's extension (one table,
// a row per extension), the open and save dialogs' filters, the save dialog's renaming when its
// file type changes, and the opening and saving of documents (TFileCommands, a plain object on
// what it needs of the frame). The frame's side of them (its menu commands, the windows of the
// area) is defined in FileCommands.cpp too.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TFileProgress;
class TMDIChild;

// What the file commands need of the frame.
class TFileCommandsHost {
  public:
    virtual ~TFileCommandsHost() = default;
    // The open documents and the active one (null for none).
    virtual const std::vector<TMDIChild*>& Documents() const = 0;
    virtual TMDIChild* ActiveDocument() const = 0;
    // Puts a read document into a new window of the area, shown and active.
    virtual TMDIChild& ShowDocument(std::unique_ptr<TMDIChild> document) = 0;
    // Closes a document's window (its close question runs).
    virtual void CloseDocument(TMDIChild& document) = 0;
    // A document window was opened: the frame's tools, line command and title follow it.
    virtual void DocumentOpened(TMDIChild& document) = 0;
    virtual void SetStatusText(int panel, const QString& text) = 0;
    // Runs work with the frame's menus and bars disabled and the hourglass shown; both come back
    // however the work ends. `doing` says what the work does, to a later start that waits for it.
    virtual void RunBusy(const QString& doing, const std::function<void()>& work) = 0;
    // The progress window of the read of an existing file that is large enough to want one,
    // else null. The readers of every format show it (Begin) and step it; it closes when the
    // object goes.
    virtual std::unique_ptr<TFileProgress> ReadProgress(const std::string& path) = 0;
    // The progress window of a user's save, which the writers show (Begin) and step; it closes
    // when the object goes.
    virtual std::unique_ptr<TFileProgress> SaveProgress() = 0;
    // The native writer with its progress; a user save clears Modified when written, makes the
    // path the recent list's current file and tells a failure.
    virtual bool WriteNativeDrawing(TMDIChild& document, const std::string& path,
                                    bool userSave) = 0;
    // The recent list's current file: only a file written or read.
    virtual void SetCurrentHistoryFile(const std::string& path) = 0;
    // A document took a new name: the frame's title follows.
    virtual void UpdateTitle() = 0;
    virtual void SaveFrameSettings() = 0;
    // The document's two comments edited before it is saved under a new name; false when the
    // user cancelled. A host without the dialog keeps the comments as they are.
    virtual bool EditDocumentComments(TMDIChild& /*document*/) { return true; }
};

// A save that failed: the status says 【ファイルを保存できませんでした】 and the message (the
// writer's SaveFailedText; empty when the writer has shown it itself) shows.
void TellSaveFailed(TFileCommandsHost& frame, const QString& message,
                    const QString& caption = QStringLiteral("エラー"));

// What the frame does while it reads or writes the file at path, as a later start's user is told.
QString ReadingWorkText(std::string_view path);
QString SavingWorkText(std::string_view path);

// For the tests' program only: called as each read or write of the frame begins, its controls
// disabled (a test holds it there to type meanwhile); none in the program.
void SetFrameWorkGate(std::function<void()> gate);

// What a reader made of an existing file.
enum class TReadResult {
    Read,   // the drawing is in the document's canvas
    Failed, // nothing usable was read; the message says why
};

struct TDocumentFormat {
    const char* Extension; // with its dot; compared without regard to case
    const char* Name;      // the format's name in messages
    // Reads the file into the new document's canvas; on failure leaves message set.
    TReadResult (*Read)(TFileCommandsHost& frame, TMDIChild& document, const std::string& path,
                        QString& message);
    // Writes the document after its own questions; true when the file was written.
    bool (*Write)(TFileCommandsHost& frame, TMDIChild& document, const std::string& path);
    // The close question's save writes the file in place; otherwise it asks for a name first.
    bool SavedInPlaceOnClose;
};

// The row of the path's extension, or null for an extension the system neither reads nor writes.
const TDocumentFormat* DocumentFormatOf(std::string_view path);
// Whether the close question saves the document of this path in place (its row says so) or
// through the save dialog (any other row, or an extension without a row).
bool SavesInPlaceOnClose(std::string_view path);

// The filter of the open and save-as dialogs: 1 all files, 2 native, 3 JW_CAD, 4 DXF.
inline constexpr char kDrawingFilter[] =
    "すべてのファイル(*.*)|*.*|Ksファイル形式(*.Kst)|*.Kst|JW_CADファイル形式(*.jwc)|*.jwc|"
    "DXFファイル形式(*.dxf)|*.dxf";
// The save dialog's title while the picture save runs, and the picture save's filter: 1 bitmap,
// 2 JPEG.
inline constexpr char kPictureSaveTitle[] = "画像の保存";
inline constexpr char kPictureSaveFilter[] =
    "BMPファイル形式(*.bmp)|*.bmp|JPEGファイル形式(*.jpg)|*.jpg|";

// The save dialog's file type changed to index: the name in its name box with the extension of
// that type (and without folder); empty when the type has no extension of its own.
QString SaveDialogTypeChangeName(const QString& title, int index, const QString& name);
// The renaming of a save dialog of this title, for its request.
std::function<QString(int index, const QString& name)> SaveDialogTypeChange(const QString& title);
// The save-as filter index of a document path: 3 JW_CAD, 2 native, 4 DXF, else 1.
int SaveFilterIndexOf(std::string_view path);
// The default extension after a save-as with the filter index chosen (no dot).
QString DefaultExtOfFilterIndex(int index);

// Opening a document by the format table, and its Save, Save As and the close question's save.
class TFileCommands {
  public:
    explicit TFileCommands(TFileCommandsHost& frame) : frame_(frame) {}

    // Opens the drawing at path in a new document window, its reader chosen by the extension; a
    // missing file or an extension nothing reads is a new drawing of that name. A relative path
    // is made absolute against the current folder first: the document keeps that path, whatever
    // folder is current when it is saved. Null when refused (already open, an empty path, a
    // folder, a path longer than the system takes) or when the file could not be read: the user
    // was told, and no window of it is left.
    TMDIChild* Open(const std::string& path);
    // A new empty drawing "NONAME" + the first free number from (open documents + 1).
    TMDIChild* New();
    // False, after the message, when a window already holds the path (case aside).
    bool CheckNotOpen(const std::string& path);
    // Closes the untouched start-up drawing "NONAME1", once per run.
    void ReplaceStartDrawing();
    // Until set, the start-up drawing stays (it is set when the start-up drawing was made).
    bool KeepStartDrawing = true;
    // The folder used last ([File] WorkDataIn): the folder of the latest drawing opened or saved.
    std::string WorkFolder;
    // Where the open dialogs and the save dialog of a drawing without a folder start: the folder
    // used last, unless that is gone or is the program folder (the settings, not the user's
    // drawings); else the home folder.
    std::string UserFolder() const;

    // Writes the document under name (a relative one made absolute, as Open makes it) by its
    // extension; true when it was written (the document then has that name and is unmodified).
    // An extension nothing writes is told.
    bool SaveAs(TMDIChild& document, const std::string& name);
    // Under its own name; a name without extension goes through the save dialog.
    void Save(TMDIChild& document);
    // The document's comments, then the save dialog, then SaveAs; Cancel in either ends the
    // save. The dialog's file type gives the next default extension.
    void SaveWithDialog(TMDIChild& document);
    // The close question's save: in place where the format's row says so, else the dialog.
    void SaveOnClose(TMDIChild& document);

    // What the save dialog appends to a typed name without extension.
    QString SaveDefaultExt = "Kst";

  private:
    // Open for a path as the window keeps it (a new drawing's name has no folder).
    TMDIChild* OpenWindow(const std::string& path);

    TFileCommandsHost& frame_;
};
