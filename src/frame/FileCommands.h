// The frame's file commands: the readers and writers chosen by the file's extension (one table,
// a row per extension), the open and save dialogs' filters, and the save dialog's renaming when
// its file type changes. The commands themselves are members of TKsMainForm, defined in
// FileCommands.cpp.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class TKsMainForm;
class TMDIChild;

// What a reader made of an existing file.
enum class TReadResult {
    Read,    // the drawing is in the document's canvas
    Failed,  // nothing usable was read; the message says why
    Refused, // nothing usable was read; the reader has told the user already
};

struct TDocumentFormat {
    const char* Extension; // with its dot; compared without regard to case
    const char* Name;      // the format's name in messages
    // Reads the file into the new document's canvas; on failure leaves message set.
    TReadResult (*Read)(TMDIChild& document, const std::string& path, QString& message);
    // Writes the document after its own questions; true when the file was written.
    bool (*Write)(TKsMainForm& frame, TMDIChild& document, const std::string& path);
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
// The save dialog's title while the picture save runs.
inline constexpr char kPictureSaveTitle[] = "画像の保存";

// The save dialog's file type changed to index: the name in its name box with the extension of
// that type (and without folder); empty when the type has no extension of its own.
QString SaveDialogTypeChangeName(const QString& title, int index, const QString& name);
// The save-as filter index of a document path: 3 JW_CAD, 2 native, 4 DXF, else 1.
int SaveFilterIndexOf(std::string_view path);
// The default extension after a save-as with the filter index chosen (no dot).
QString DefaultExtOfFilterIndex(int index);
