// Whole files as bytes and as lists of CP932 lines. Reads never fail silently; every save goes
// through TReplacingFile (platform/ReplacingFile.h): a temporary file beside the target that
// replaces it only when all of it was written.
#pragma once

#include "platform/FileMapping.h"

#include <QIODeviceBase>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QFile;

// Paths are file-system paths held as CP932 bytes, like every other model string.

// Opens the file of the model path as it stands (no resolution) for reading through QFile,
// reached by the bytes of its system name, which a QString cannot hold for a name that is no
// UTF-8. `extra` adds to ReadOnly (Unbuffered).
bool OpenFileForReading(QFile& file, const std::string& path, QIODeviceBase::OpenMode extra = {});

// False when the file cannot be opened or read.
bool LoadFileBytes(const std::string& path, std::string& bytes);

// The bytes of a whole file in a buffer of its own, which is not cleared before the file is read
// into it: a large file is read in parts on a few threads at once, so that the many pages of
// its buffer are faulted in side by side and the read needs no copy.
class TFileBytes {
  public:
    std::string_view View() const {
        return mapping_.View().empty() ? std::string_view(data_.get(), size_) : mapping_.View();
    }
    // False when the file cannot be opened or read; the buffer is then empty.
    bool Load(const std::string& path);
    // The same, but a large regular file is mapped (platform/FileMapping.h) instead of read:
    // the reader asks Changed() once it is done with the bytes.
    bool LoadMapped(const std::string& path);
    // True when a mapped file was cut short under its reader: the bytes are then not the file.
    bool Changed() const { return mapping_.Changed(); }
    void Clear();

  private:
    // Through LoadFileBytes and copied: small files and the fallback.
    bool LoadWhole(const std::string& path);

    struct TFree {
        void operator()(char* bytes) const;
    };
    std::unique_ptr<char[], TFree> data_;
    size_t size_ = 0;
    TFileMapping mapping_;
};
// The entry every file writer calls. False when anything failed; the old file is then untouched.
// A symbolic link as the path stays a link and the file it names is replaced.
bool SaveFileBytes(const std::string& path, std::string_view bytes);
// The same, with the system's text for what failed in error.
bool SaveFileBytes(const std::string& path, std::string_view bytes, std::string& error);
// The one message of a save that failed: the file, the system's reason (CP932, as error above
// gives it) and, when a file of that name is there, that it is as it was, since a failed save
// leaves it so; or, after a save into the file itself that could not put the old bytes back,
// the copy that holds them.
QString SaveFailedText(const std::string& path, const std::string& reason);
// The same, for a file the user knows by what it holds (`contents`, 「設定」): its first line is
// 「<contents>を <path> に保存できませんでした。」.
QString SaveFailedText(const std::string& path, const std::string& reason, const QString& contents);

// Lines end at CR, LF or CRLF; a break at the very end starts no further line. Bytes are
// kept as they are.
std::vector<std::string> SplitLines(std::string_view bytes);
// Every line followed by CRLF.
std::string JoinLines(const std::vector<std::string>& lines);

bool LoadTextFile(const std::string& path, std::vector<std::string>& lines);
// The bytes of a text file a user wrote (a macro, a line pattern) as model bytes: UTF-8 when they
// start with its byte-order mark (dropped) or form valid UTF-8 with at least one character
// beyond ASCII, as Linux editors save; CP932 as they stand otherwise.
std::string UserTextToCp932(std::string_view bytes);
// The same, except that a character of a UTF-8 text that CP932 lacks (é, Hangul) is the path
// form's escape (platform/PathForm.h) instead of '?': a program the user wrote (a macro) keeps
// every file name it spells, and where its texts are no file names, the escape becomes '?' again.
std::string UserTextToPathForm(std::string_view bytes);
// A text of such a program that is no file name, as UserTextToCp932 gives it: each escape of a
// character CP932 lacks is '?'; every other byte, a user-defined character too, stays.
std::string PathFormToCp932(std::string_view text);
// A text file a user wrote, as model bytes or as lines.
bool LoadUserTextBytes(const std::string& path, std::string& bytes);
// A program a user wrote, as model bytes through UserTextToPathForm.
bool LoadUserProgramBytes(const std::string& path, std::string& bytes);
bool LoadUserTextFile(const std::string& path, std::vector<std::string>& lines);
bool SaveTextFile(const std::string& path, const std::vector<std::string>& lines);
// The same; on failure `error` holds the system's reason (CP932).
bool SaveTextFile(const std::string& path, const std::vector<std::string>& lines,
                  std::string& error);
