// The one way a file is written: whole, or not at all. Bytes go to a temporary file beside the
// target; every write, the flush to disk and the close are checked, and only then is it renamed
// over the target, so a failed save leaves the old file as it was and no temporary behind. A
// file the rename would change is written in place from the temporary, its old bytes kept aside
// until the new ones are all in.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

struct TPutBack;

// Not an errno value: the reason a replacement fails while another program is saving the same
// file into it (see TReplacingFile). ErrorText tells it.
constexpr int kFileBeingSaved = 0x10000;

// A replacement being written. Write as often as needed, then Commit; a replacement that is
// destroyed uncommitted (or whose Commit fails) removes its temporary file and leaves the target
// untouched. A commit also removes the temporaries of the same file that writers no longer
// running left behind (see RemoveStaleTemporaries).
//
// The path is a file-system path held as CP932 bytes. A symbolic link as the target stays a
// link: the file it names (following every link in a chain) is replaced, as an editor saving
// through a link does; a link whose file is missing gets that file created.
//
// A save keeps the file what it was: the temporary takes the replaced file's owner, group,
// extended attributes (its access list among them) and mode before the rename. Where it cannot
// (another user's file, a group the user is no member of, an attribute the file system will not
// copy, a file with other names through hard links, a folder the user may not write holding a
// file the user may), Commit writes the new bytes into the file itself instead, which stays the
// same file: it first copies the old bytes beside the temporary (both in the program's folder
// "SaveCopies" when the file's folder cannot take them) and records the copy as the file's, then
// overwrites the file, cuts it to its new length and flushes it, and when any of that fails
// writes the old bytes back. Old bytes that could not be written back stay in their copy, which
// KeptOriginalOf names; a save killed on the way leaves both copies, which LeftInPlaceCopies
// finds. The temporary and the copy are read by those who read the file and by no one else: they
// take its access list, or its group (where the user may give it) and mode.
//
// Two saves of one file at once (two programs, a name each through hard links) never mix it: a
// save in place holds an exclusive lock on the file (fcntl's, of the open file description, as
// other programs writing a file in place take) from its start, before its new bytes are written,
// until the file is flushed or its old bytes are put back, and a save by a rename a shared one
// from its start until it has renamed. A save that meets the other's lock fails, Error()
// kFileBeingSaved, leaving the file to it: at once when the other held the file first, at its
// commit when the other's began meanwhile.
//
// Permissions: a replaced file keeps its own; a new file gets `permissions` (less the umask),
// 0666 when none are given. Given permissions apply to a file replaced by the rename too (a copy
// carries its source's); a file written in place keeps its own.
//
// A file that could not be written itself is not replaced either: the replacement fails at once
// with the reason writing it would meet (EACCES for a file without write permission, EROFS ...)
// and the file stays as it is. A file with no write bit at all is read-only by its owner's
// choice: that is refused also to a user whose privilege would let the system write it (root),
// as a user who marked a finished drawing read-only expects of every save.
class TReplacingFile {
  public:
    explicit TReplacingFile(const std::string& path,
                            std::optional<mode_t> permissions = std::nullopt);
    // A file-system name as the system takes it (not CP932): for a file named by the toolkit.
    struct TSystemName {
        std::string Bytes;
    };
    explicit TReplacingFile(const TSystemName& name,
                            std::optional<mode_t> permissions = std::nullopt);
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // False once anything failed: the temporary could not be made, or a write failed.
    bool Ok() const { return fd >= 0 && !failed; }
    // Appends every byte; false (and the replacement abandoned) when the file system refuses.
    bool Write(std::string_view bytes);
    bool Write(const char* data, size_t size) { return Write(std::string_view(data, size)); }
    // Flushes to disk, closes and renames over the target; true only when all of it worked.
    bool Commit();
    // The errno of the first call that failed (kFileBeingSaved: another save held the file), 0
    // while none has.
    int Error() const { return error_; }
    // The temporary's file-system name while the replacement is open (tests look at its mode).
    const std::string& TemporaryName() const { return temp; }

  private:
    // A copy put back is a save the user chose among the copies: they stay until the user agrees.
    friend TPutBack PutBackCopy(const std::string& copy, const std::string& path, bool whole);
    void Open(std::string name, std::optional<mode_t> permissions);
    // The closed temporary's bytes into the target itself; false, errno kept, when they could
    // not all go in (the target then holds its old bytes, or KeptOriginalOf names them).
    bool WriteInPlace();
    // Opens the file replaced and locks it against other saves for the rest of this one; false,
    // errno kFileBeingSaved, when another save holds it.
    bool HoldAgainstOtherSaves();
    void ReleaseHold();
    // The target opened to be written in place, the lock held since the save began passing to
    // the descriptor returned; -1 with errno when it cannot be opened so.
    int OpenToWriteInPlace();
    void Abandon();
    // Keeps errno as the reason, unless an earlier failure gave one.
    void NoteError();

    std::string temp;   // file-system names, as bytes
    std::string target; // the file finally replaced (links followed)
    int fd = -1;
    int held_ = -1; // the file replaced, open since the save began, holding its lock
    bool failed = false;
    bool inPlace_ = false;          // Commit writes into the target itself rather than renaming
    std::string copiesFolder_;      // the program's folder of copies, when the temporary is there
    bool retiresLeftCopies_ = true; // a commit removes the copies killed saves left of the file
    bool writesWholeDrawing_ = true; // what it writes is whole: see TInPlaceCopies::FileSavedLater
    int error_ = 0;
    size_t size_ = 0; // bytes written so far
    size_t sent_ = 0; // bytes whose way to the disk has been started
};

// The errno a replacement of the file at path (CP932) would be refused with at once, as
// TReplacingFile refuses a file that cannot be written; 0 when none. A save asks it before its
// questions, so that the user answers none for a file that will not be written.
int ReplaceRefusal(const std::string& path);

// The copy (a CP932 path) holding the bytes the file at path had before its last save, when that
// save wrote it in place, failed, and could not write them back; empty otherwise (a later save
// that succeeds clears it). A failed save's message names it.
std::string KeptOriginalOf(const std::string& path);

// The copies an in-place save left of a file when its process ended while it wrote the file
// (killed, or the power gone): the file may then hold part old bytes, part new. CP932 paths.
struct TInPlaceCopies {
    std::string OldBytes; // the file as it was before the save
    std::string NewBytes; // the file as the save would have left it; empty when gone
    std::string Record;   // the record naming the file they belong to
    std::string Index;    // its link in the program's folder of copies; empty when none
    time_t OldTime = 0;   // when the file the old bytes were copied from was last written
    time_t NewTime = 0;   // when the save wrote the new bytes
    time_t FileTime = 0;  // when the file itself was last written
    // The file holds exactly the bytes the save would have left (or, the new bytes gone, the old
    // ones): the save is done, and nothing in the copies is news.
    bool Stale = false;
    // The file holds the old bytes exactly: the save ended before it wrote into the file, and the
    // new bytes hold the save that was cut short. The file is whole unless OldMayBeBroken.
    bool FileUntouched = false;
    // The file holds what a save that succeeded after the killed one wrote: it is whole.
    bool FileSavedLater = false;
    // The old bytes may be broken themselves: the save before this one was killed too, and had
    // left the file neither its own old bytes (when whole) nor its new ones.
    bool OldMayBeBroken = false;
    // The user put one back and kept the copies: no open asks of them again, and the next save of
    // the file that succeeds removes them.
    bool Answered = false;
    // The record names the file's file system and inode, but the file system tells nothing more (no
    // birth time, no inode generation) by which the file could be told from one made later on
    // that number, once the record's file was removed: the copies are not the file's to offer,
    // nor to remove; they stay where they are.
    bool Unconfirmed = false;
};
// A folder the copies of killed saves may be in that could not be looked through when a file's
// were looked for: a CP932 path, and the errno why.
struct TUnreadCopiesFolder {
    std::string Folder;
    int Error = 0;
};
// How many indexes (the links in the program's folder of copies to copies kept beside their file)
// whose copies' folder is away (a share not mounted, a disk not plugged in) are kept, the newest:
// those of a disk never seen again go, the oldest first.
constexpr size_t kAwayIndexesKept = 100;
// The copies left for the file at path by saves no longer running, newest first, found by the
// file itself (its file system, told by the volume's own id where it gives one, else by its
// device, and its inode, and its birth time or generation), whichever of its names or folder
// links the path goes through, whatever name the file had when they were made, and whatever
// device its volume is mounted through now; those recorded for its number where the file system
// cannot tell the file from another too, marked Unconfirmed. Those of a save still running (this
// process's too, or one on another host) are not among them. unread, when given, takes the
// folders that could not be looked through, where copies may be unseen. A save that succeeds
// removes those of its file the user has answered for; no other copies go without the user's
// word. A save that would replace the file by a rename where
// their records could not follow it to its new inode writes it in place instead.
// Telling the copies from the file reads files whole (the file's and the copies' bytes, where
// their sizes do not tell them apart): reading, when given, is told the name (CP932) of each
// before it is read, so that the caller can show progress, a large drawing taking long.
std::vector<TInPlaceCopies>
LeftInPlaceCopies(const std::string& path,
                  const std::function<void(const std::string& name)>& reading = {},
                  std::vector<TUnreadCopiesFolder>* unread = nullptr);
// The outcome of PutBackCopy: 0, or the errno of the failure (the file is then as it was), and
// whether it was met reading the copy rather than saving the file.
struct TPutBack {
    int Error = 0;
    bool ReadingCopy = false;
};
// Writes the bytes of copy into the file at path as a save does, the file keeping its owner,
// group, mode and links. Whole: the copy is known to hold a whole drawing, which the file's
// other copies then take for a later save (see TInPlaceCopies::FileSavedLater); a copy that may
// be broken is not.
TPutBack PutBackCopy(const std::string& copy, const std::string& path, bool whole);
// Marks the copies as answered for by the user, who put one back into the file at path and keeps
// them: see TInPlaceCopies::Answered. 0, or the errno of the failure.
int KeepInPlaceCopies(const TInPlaceCopies& copies, const std::string& path);
// Removes the copies and their record; 0, or the errno of the first that could not be removed
// (the others are removed still).
int RemoveInPlaceCopies(const TInPlaceCopies& copies);

// Removes the temporaries that writers no longer running left in folder (a CP932 path): the
// names "STEM.~PID_N.HOST" of a replacement whose process PID on this host is gone (HOST a hash
// of the host's name; one of another host is never taken for ended), as a killed or crashed save
// leaves them. STEM is ".ks" and eight hex digits of a hash of the file's name, so a temporary's
// name stays short whatever the length of the file's; the file's own name as STEM, and names
// without HOST, as earlier writers made them, are recognised too. With fileName given, only those
// of that file (and of any other whose name has the same hash). A copy of the old bytes that an
// in-place save's end cut short (one without its record: the file was still whole) goes too, and
// so does the draft of a record of copies whose writer (any process marking or moving it) is
// gone. A temporary of a running process, this one included, is never touched, nor the copies of
// a save that left them for LeftInPlaceCopies. Gives the number removed.
int RemoveStaleTemporaries(const std::string& folder, std::string_view fileName = {});

// The system calls the routine goes through, replaceable so that tests can make a disk fill up,
// a write come back short, a flush or a close fail, or a record of copies not be written (its
// rename). Null members use the real calls.
struct TReplaceFileCalls {
    ssize_t (*Write)(int fd, const void* data, size_t size) = nullptr;
    int (*Fsync)(int fd) = nullptr;
    int (*Close)(int fd) = nullptr;
    int (*Rename)(const char* from, const char* to) = nullptr;
};
// Sets the calls used from now on (the default set restores the real ones); for tests.
void SetReplaceFileCalls(const TReplaceFileCalls& calls);
