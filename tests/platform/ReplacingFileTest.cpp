// Replacing a file: whole or not at all, whatever the disk does on the way (short writes, a full
// disk, a failed flush, close or rename, a folder that cannot be written), and through links.
#include "platform/ReplacingFile.h"
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include "support/FileModes.h"
#include "support/PictureFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <climits>
#include <linux/capability.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct TFolder : TPictureFolder {
    std::string At(const std::string& name) const { return Path() + name; }
    QStringList Names() const {
        return QDir(Dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
    bool IsLink(const std::string& name) const {
        return QFileInfo(Cp932ToQString(At(name))).isSymLink();
    }
};

// Restores the real system calls however a test ends.
struct TCallsGuard {
    explicit TCallsGuard(const TReplaceFileCalls& calls) { SetReplaceFileCalls(calls); }
    ~TCallsGuard() { SetReplaceFileCalls({}); }
};

// The temporaries of the file left in the system's temporary folder.
QStringList TemporariesInSystemFolder(const std::string& fileName) {
    return QDir(QDir::tempPath())
        .entryList({QString::fromStdString(".ks" + NameHash(fileName) + ".~*")},
                   QDir::Files | QDir::Hidden);
}

int writeCalls = 0;
size_t bytesTaken = 0;

ssize_t ShortWrites(int fd, const void* data, size_t size) {
    return ::write(fd, data, size < 3 ? size : 3);
}
ssize_t InterruptedFirst(int fd, const void* data, size_t size) {
    if (writeCalls++ == 0) return errno = EINTR, -1;
    return ::write(fd, data, size);
}
// A disk with room for 10 bytes.
ssize_t FullDisk(int fd, const void* data, size_t size) {
    if (bytesTaken >= 10) return errno = ENOSPC, -1;
    const size_t room = 10 - bytesTaken;
    const ssize_t written = ::write(fd, data, size < room ? size : room);
    if (written > 0) bytesTaken += size_t(written);
    return written;
}
ssize_t TakesNothing(int, const void*, size_t) {
    return 0;
}
int FsyncFails(int) {
    return errno = EIO, -1;
}
int CloseFails(int fd) {
    return ::close(fd), errno = EDQUOT, -1;
}
int RenameFails(const char*, const char*) {
    return errno = EXDEV, -1;
}

TEST(ReplacingFile, SavesWholeOrLeavesTheOldFileWhateverTheDiskDoes) {
    struct TCase {
        const char* name;
        TReplaceFileCalls calls;
        bool saved;
    } const cases[] = {
        {"real calls", {}, true},
        {"short writes are continued", {.Write = ShortWrites}, true},
        {"an interrupted write is retried", {.Write = InterruptedFirst}, true},
        {"full disk", {.Write = FullDisk}, false},
        {"a write that takes nothing fails rather than loops", {.Write = TakesNothing}, false},
        {"flush to disk fails", {.Fsync = FsyncFails}, false},
        {"close fails", {.Close = CloseFails}, false},
        {"rename fails", {.Rename = RenameFails}, false},
    };
    const std::string next = "new content, longer than ten bytes";
    for (const TCase& c : cases) {
        TFolder f;
        PutFileBytes(f.At("drawing.dat"), "old content");
        writeCalls = 0;
        bytesTaken = 0;
        bool saved;
        {
            TCallsGuard guard(c.calls);
            saved = SaveFileBytes(f.At("drawing.dat"), next);
        }
        EXPECT_EQ(saved, c.saved) << c.name;
        EXPECT_EQ(FileBytes(f.At("drawing.dat")), c.saved ? next : "old content") << c.name;
        EXPECT_EQ(f.Names(), QStringList{"drawing.dat"}) << c.name << ": no temporary left";
    }
}

TEST(ReplacingFile, StreamsInPiecesAndAnUncommittedReplacementChangesNothing) {
    TFolder f;
    PutFileBytes(f.At("a.txt"), "old");
    {
        TReplacingFile file(f.At("a.txt"));
        ASSERT_TRUE(file.Write("one ") && file.Write("two"));
        EXPECT_EQ(FileBytes(f.At("a.txt")), "old") << "nothing shows before the commit";
    }
    EXPECT_EQ(FileBytes(f.At("a.txt")), "old");
    EXPECT_EQ(f.Names(), QStringList{"a.txt"});

    TReplacingFile file(f.At("a.txt"));
    ASSERT_TRUE(file.Write("one ") && file.Write("") && file.Write("two"));
    ASSERT_TRUE(file.Commit());
    EXPECT_FALSE(file.Write("more")) << "a committed replacement takes no more";
    EXPECT_EQ(FileBytes(f.At("a.txt")), "one two");
    EXPECT_TRUE(SaveFileBytes(f.At("empty.txt"), ""));
    EXPECT_TRUE(QFileInfo(Cp932ToQString(f.At("empty.txt"))).isFile());
}

TEST(ReplacingFile, AReplacedFileKeepsItsPermissions) {
    TFolder f;
    PutFileBytes(f.At("private.txt"), "old");
    ASSERT_EQ(::chmod(f.At("private.txt").c_str(), 0640), 0);
    ASSERT_TRUE(SaveFileBytes(f.At("private.txt"), "new"));
    struct stat status;
    ASSERT_EQ(::stat(f.At("private.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A file with no write permission is one its owner keeps as it is: a save over it is refused
// with the system's reason and nothing changes, as writing into the file itself would be. A file
// with no write bit at all is refused to root too, whom the system would let write it.
TEST(ReplacingFile, AFileThatCannotBeWrittenIsNotReplaced) {
    for (const mode_t mode : {0444u, 0400u, 0555u, 0000u}) {
        TFolder f;
        PutFileBytes(f.At("done.KST"), "finished");
        ASSERT_EQ(::chmod(f.At("done.KST").c_str(), mode), 0);
        std::string reason;
        EXPECT_FALSE(SaveFileBytes(f.At("done.KST"), "replaced", reason)) << std::oct << mode;
        EXPECT_EQ(reason, ErrorText(EACCES)) << std::oct << mode;
        EXPECT_EQ(FileModeOf(f.At("done.KST")), int(mode));
        ::chmod(f.At("done.KST").c_str(), 0600);
        EXPECT_EQ(FileBytes(f.At("done.KST")), "finished") << std::oct << mode;
        EXPECT_EQ(f.Names(), QStringList{"done.KST"}) << "no temporary left";
    }
    // A file its owner may write, though others may not, is replaced as before.
    TFolder f;
    PutFileBytes(f.At("open.KST"), "old");
    ASSERT_EQ(::chmod(f.At("open.KST").c_str(), 0200), 0);
    EXPECT_TRUE(SaveFileBytes(f.At("open.KST"), "new"));
    EXPECT_EQ(FileModeOf(f.At("open.KST")), 0200);
}

// A saved file has the mode a file written directly would have: a replaced one keeps what its
// user gave it, a new one 0666 less the umask.
TEST(ReplacingFile, ASavedFileHasTheModeOfAFileWrittenDirectly) {
    TUmaskGuard umask(027);
    TFolder f;
    ASSERT_TRUE(SaveFileBytes(f.At("new.KST"), "new"));
    EXPECT_EQ(FileModeOf(f.At("new.KST")), 0640);
    for (const mode_t mode : {0644u, 0666u, 0600u, 0664u}) {
        PutFileBytes(f.At("kept.KST"), "old");
        ASSERT_EQ(::chmod(f.At("kept.KST").c_str(), mode), 0);
        ASSERT_TRUE(SaveFileBytes(f.At("kept.KST"), "new"));
        EXPECT_EQ(FileModeOf(f.At("kept.KST")), int(mode)) << std::oct << mode;
    }
}

// Takes away, for the calling thread, the privilege that lets root write into any folder, so that
// a folder's permissions apply as they do to a user.
class TWithoutFolderOverride {
  public:
    TWithoutFolderOverride() {
        if (syscall(SYS_capget, &header, saved) != 0) return;
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        reduced[0].effective &= ~mask;
        dropped = syscall(SYS_capset, &header, reduced) == 0;
    }
    ~TWithoutFolderOverride() {
        if (dropped) syscall(SYS_capset, &header, saved);
    }

  private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
    bool dropped = false;
};

// A file the user may write in a folder the user may not is written in place.
TEST(ReplacingFile, AWritableFileInAFolderThatCannotBeWrittenIsSavedInPlace) {
    TFolder f;
    PutFileBytes(f.At("locked.txt"), "old");
    ASSERT_EQ(::chmod(f.Path().c_str(), 0555), 0);
    bool saved, probeMade;
    {
        TWithoutFolderOverride asUser;
        const std::string probe = f.At("probe");
        probeMade = ::access(f.Path().c_str(), W_OK) == 0 && ::mkdir(probe.c_str(), 0700) == 0;
        if (probeMade) ::rmdir(probe.c_str());
        saved = SaveFileBytes(f.At("locked.txt"), "new");
    }
    ::chmod(f.Path().c_str(), 0755);
    if (probeMade) GTEST_SKIP() << "this process may write into any folder";
    EXPECT_TRUE(saved);
    EXPECT_EQ(FileBytes(f.At("locked.txt")), "new");
    EXPECT_EQ(f.Names(), QStringList{"locked.txt"});
    EXPECT_EQ(TemporariesInSystemFolder("locked.txt"), QStringList());
}

// A user who saves onto a link means the file the link names: that file gets the new bytes, the
// link stays a link (other programs and folders rely on it), even along a chain of links.
TEST(ReplacingFile, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
    struct TCase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // name, what it points at
        std::string saveTo;
        bool saved;
        std::string fileReplaced; // "" when nothing should be written
    } const cases[] = {
        {"link to a file", {{"link", "real/file.txt"}}, "link", true, "real/file.txt"},
        {"chain of links", {{"a", "b"}, {"b", "real/file.txt"}}, "a", true, "real/file.txt"},
        {"link from another folder",
         {{"real/up", "../real/file.txt"}},
         "real/up",
         true,
         "real/file.txt"},
        {"link to a missing file creates it",
         {{"link", "real/new.txt"}},
         "link",
         true,
         "real/new.txt"},
        {"link into a missing folder", {{"link", "gone/new.txt"}}, "link", false, ""},
        {"loop of links", {{"a", "b"}, {"b", "a"}}, "a", false, ""},
    };
    for (const TCase& c : cases) {
        TFolder f;
        ASSERT_TRUE(QDir(f.Dir.path()).mkdir("real"));
        PutFileBytes(f.At("real/file.txt"), "old");
        for (const auto& [name, points] : c.links)
            ASSERT_EQ(::symlink(points.c_str(), f.At(name).c_str()), 0) << c.name;
        const QStringList before = f.Names();
        EXPECT_EQ(SaveFileBytes(f.At(c.saveTo), "new"), c.saved) << c.name;
        for (const auto& link : c.links)
            EXPECT_TRUE(f.IsLink(link.first)) << c.name << ": " << link.first;
        if (!c.fileReplaced.empty()) {
            EXPECT_EQ(FileBytes(f.At(c.fileReplaced)), "new") << c.name;
        }
        if (c.fileReplaced != "real/file.txt") {
            EXPECT_EQ(FileBytes(f.At("real/file.txt")), "old") << c.name;
        }
        EXPECT_EQ(f.Names(), before) << c.name << ": nothing beside the links";
        const int inReal = QDir(f.Dir.filePath("real"))
                               .entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)
                               .size();
        EXPECT_EQ(inReal, c.fileReplaced == "real/new.txt" ? 2 : 1) << c.name;
    }
}

// A colleague: an ordinary user who belongs to the group "users" besides a primary group of
// their own.
constexpr uid_t kColleague = 65534;
constexpr gid_t kColleaguesOwnGroup = 65534;
constexpr gid_t kUsers = 100;
constexpr uid_t kOtherOwner = 1234;
const std::vector<gid_t> kUsersOnly{kUsers};

// A program folder of the saver's own for the life of the object: where a save in place keeps its
// copies when the file's folder cannot take them.
class TSaversProgramFolder {
  public:
    TSaversProgramFolder(uid_t saver, gid_t group) {
        EXPECT_EQ(::chown(QFile::encodeName(folder_.path()).constData(), saver, group), 0);
        SetProgramFolder(folder_.path());
    }
    ~TSaversProgramFolder() { SetProgramFolder(saved_); }
    TSaversProgramFolder(const TSaversProgramFolder&) = delete;
    TSaversProgramFolder& operator=(const TSaversProgramFolder&) = delete;
    QStringList Copies() const {
        return QDir(folder_.path() + "/SaveCopies").entryList(QDir::Files | QDir::Hidden);
    }

  private:
    QTemporaryDir folder_;
    QString saved_ = ProgramFolderPath();
};

// A save keeps the file what it was: its owner, group, mode, access list and other names. Where
// the rename of a temporary would lose any of that, or cannot be done in the folder, the file is
// written in place and stays the same file.
TEST(ReplacingFile, ASaveKeepsTheFileWhatItWas) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs files of other users, made as root";
    struct TCase {
        const char* name;
        mode_t folderMode;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool byColleague; // else by this process (root)
        bool hardLink = false;
        bool accessList = false;
        bool samePlace = false; // written in place: the same file afterwards
    } const cases[] = {
        {"root saves another user's drawing of a group", 0755, kOtherOwner, kUsers, 0664, false},
        {"a group member saves a colleague's drawing", 0777, kOtherOwner, kUsers, 0664, true, false,
         false, true},
        {"the owner saves a drawing of a group that is not their primary one", 0777, kColleague,
         kUsers, 0640, true},
        {"a drawing with a second name", 0755, 0, 0, 0644, false, true, false, true},
        {"a drawing with an access list", 0755, 0, 0, 0640, false, false, true},
        {"a colleague's drawing with an access list", 0777, kOtherOwner, kUsers, 0664, true, false,
         true, true},
        {"a writable drawing in a folder the saver may not write", 0755, 0, 0, 0666, true, false,
         false, true},
    };
    for (const TCase& c : cases) {
        TFolder f;
        const std::string path = f.At("plan.KST"), second = f.At("second.KST");
        PutFileBytes(path, "old drawing");
        if (c.hardLink) {
            ASSERT_EQ(::link(path.c_str(), second.c_str()), 0) << c.name;
        }
        ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0) << c.name;
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0) << c.name;
        if (c.accessList && !GiveAccessList(path, kOtherOwner + 1)) {
            GTEST_SKIP() << "this file system keeps no access lists";
        }
        ASSERT_EQ(::chmod(f.Path().c_str(), c.folderMode), 0) << c.name;
        const TFileIdentity before = FileIdentityOf(path);
        const std::string accessList = AccessListOf(path);
        const QStringList names = f.Names();
        bool saved;
        std::string reason;
        const TSaversProgramFolder programFolder(kColleague, kColleaguesOwnGroup);
        {
            std::optional<TAsUser> colleague;
            if (c.byColleague) colleague.emplace(kColleague, kColleaguesOwnGroup, kUsersOnly);
            ASSERT_TRUE(!colleague || colleague->Active()) << c.name;
            saved = SaveFileBytes(path, "new drawing, longer than the old one", reason);
        }
        EXPECT_TRUE(saved) << c.name << ": " << reason;
        EXPECT_EQ(FileBytes(path), "new drawing, longer than the old one") << c.name;
        TFileIdentity after = FileIdentityOf(path);
        if (!c.samePlace) after.Inode = before.Inode;
        EXPECT_EQ(after, before) << c.name;
        EXPECT_EQ(AccessListOf(path), accessList) << c.name;
        if (c.hardLink) {
            EXPECT_EQ(FileBytes(second), "new drawing, longer than the old one") << c.name;
        }
        EXPECT_EQ(f.Names(), names) << c.name << ": no temporary or copy left";
        EXPECT_EQ(TemporariesInSystemFolder("plan.KST"), QStringList()) << c.name;
        EXPECT_EQ(programFolder.Copies(), QStringList()) << c.name;
        ::chmod(f.Path().c_str(), 0755);
    }
}

// The disk under a save in place: writes and flushes into the file being saved (known by its
// inode) or into the copy of its old bytes (known by its name) fail as the case says.
ino_t savedInode = 0;
int writesIntoFile = 0;
enum class TFileFault { None, SecondWriteFails, EveryWriteAfterTheFirstFails, FlushFails };
TFileFault fileFault = TFileFault::None;

bool IsSavedFile(int fd) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && status.st_ino == savedInode;
}
bool IsCopyOfOldBytes(int fd) {
    char name[PATH_MAX];
    const ssize_t size =
        ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name);
    return size > 4 && std::string_view(name, size_t(size)).ends_with(".old");
}
ssize_t FaultyFileWrite(int fd, const void* data, size_t size) {
    if (IsSavedFile(fd)) {
        const int call = ++writesIntoFile;
        if (call == 1) return ::write(fd, data, size < 3 ? size : 3);
        if (fileFault == TFileFault::EveryWriteAfterTheFirstFails ||
            (fileFault == TFileFault::SecondWriteFails && call == 2))
            return errno = ENOSPC, -1;
    }
    return ::write(fd, data, size);
}
ssize_t CopyCannotBeWritten(int fd, const void* data, size_t size) {
    if (IsCopyOfOldBytes(fd)) return errno = ENOSPC, -1;
    return ::write(fd, data, size);
}
int FirstFileFlushFails(int fd) {
    if (IsSavedFile(fd) && ++writesIntoFile == 1) return errno = EIO, -1;
    return ::fsync(fd);
}

// A save into the file itself that fails on the way leaves the file's old bytes in it, whole: it
// writes them back from the copy made before. Where even that fails, the copy stays and the
// save's message names it.
TEST(ReplacingFile, AFailedSaveInPlaceLeavesTheOldBytes) {
    struct TCase {
        const char* name;
        TReplaceFileCalls calls;
        TFileFault fault;
        int error;
        bool copyKept;
    } const cases[] = {
        {"a write into the file fails part way",
         {.Write = FaultyFileWrite},
         TFileFault::SecondWriteFails,
         ENOSPC,
         false},
        {"the flush of the file fails",
         {.Fsync = FirstFileFlushFails},
         TFileFault::None,
         EIO,
         false},
        {"the copy of the old bytes cannot be made",
         {.Write = CopyCannotBeWritten},
         TFileFault::None,
         ENOSPC,
         false},
        {"the old bytes cannot be written back",
         {.Write = FaultyFileWrite},
         TFileFault::EveryWriteAfterTheFirstFails,
         ENOSPC,
         true},
    };
    const std::string old = "old drawing, the one on disk", next(200000, 'n');
    for (const TCase& c : cases) {
        TFolder f;
        // A second name makes the save go into the file itself.
        const std::string path = f.At("plan.KST");
        PutFileBytes(path, old);
        ASSERT_EQ(::link(path.c_str(), f.At("second.KST").c_str()), 0);
        const QStringList names = f.Names();
        savedInode = FileIdentityOf(path).Inode;
        writesIntoFile = 0;
        fileFault = c.fault;
        std::string reason;
        bool saved;
        {
            TCallsGuard guard(c.calls);
            saved = SaveFileBytes(path, next, reason);
        }
        EXPECT_FALSE(saved) << c.name;
        EXPECT_EQ(reason, ErrorText(c.error)) << c.name;
        const std::string copy = KeptOriginalOf(path);
        if (!c.copyKept) {
            EXPECT_EQ(FileBytes(path), old) << c.name;
            EXPECT_EQ(FileBytes(f.At("second.KST")), old) << c.name;
            EXPECT_EQ(copy, "") << c.name;
            EXPECT_EQ(f.Names(), names) << c.name << ": no temporary or copy left";
            EXPECT_EQ(SaveFailedText(path, reason),
                      Cp932ToQString(path) + " を保存できませんでした。\n" +
                          Cp932ToQString(reason) + "\n元のファイルは変更されていません。")
                << c.name;
            continue;
        }
        ASSERT_NE(copy, "") << c.name;
        EXPECT_EQ(FileBytes(copy), old) << c.name;
        EXPECT_EQ(SaveFailedText(path, reason),
                  Cp932ToQString(path) + " を保存できませんでした。\n" + Cp932ToQString(reason) +
                      "\n元のファイルの内容は次のファイルに残してあります。\n" +
                      Cp932ToQString(copy))
            << c.name;
        // The next save that succeeds has nothing more to name.
        ASSERT_TRUE(SaveFileBytes(path, next)) << c.name;
        EXPECT_EQ(FileBytes(f.At("second.KST")), next) << c.name;
        EXPECT_EQ(KeptOriginalOf(path), "") << c.name;
        ::unlink(SystemPathBytes(copy).c_str());
        EXPECT_EQ(f.Names(), names) << c.name;
    }
}

// What a save in place did with the record of its copies before its first write into the file:
// the record's rename, and a flush of the record's folder after it.
std::string renamedRecord;
bool recordFolderFlushed = false, recordOnDiskBeforeTheFile = false;
int NoteRecordRename(const char* from, const char* to) {
    const int renamed = ::rename(from, to);
    if (renamed == 0 && std::string_view(to).ends_with(".file"))
        renamedRecord = to, recordFolderFlushed = false;
    return renamed;
}
int NoteFolderFlush(int fd) {
    struct stat status;
    const QString flushed =
        QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).canonicalFilePath();
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && !renamedRecord.empty() &&
        flushed ==
            QFileInfo(QFileInfo(QString::fromStdString(renamedRecord)).path()).canonicalFilePath())
        recordFolderFlushed = true;
    return ::fsync(fd);
}
ssize_t NoteFirstWriteIntoFile(int fd, const void* data, size_t size) {
    if (IsSavedFile(fd) && ++writesIntoFile == 1) recordOnDiskBeforeTheFile = recordFolderFlushed;
    return ::write(fd, data, size);
}

// The record of the copies a save in place keeps is on the disk before a byte goes into the file:
// renamed into place, and its folder flushed, so that a machine that stops on the way leaves the
// copies to be found.
TEST(ReplacingFile, TheRecordOfASaveInPlaceIsOnTheDiskBeforeTheFileIsTouched) {
    TFolder f;
    const std::string path = f.At("plan.KST");
    PutFileBytes(path, "old drawing");
    // A second name makes the save go into the file itself.
    ASSERT_EQ(::link(path.c_str(), f.At("second.KST").c_str()), 0);
    savedInode = FileIdentityOf(path).Inode;
    writesIntoFile = 0;
    renamedRecord.clear();
    {
        TCallsGuard guard({.Write = NoteFirstWriteIntoFile,
                           .Fsync = NoteFolderFlush,
                           .Rename = NoteRecordRename});
        ASSERT_TRUE(SaveFileBytes(path, "new drawing"));
    }
    EXPECT_FALSE(renamedRecord.empty()) << "no record renamed into place";
    EXPECT_TRUE(recordOnDiskBeforeTheFile);
    EXPECT_EQ(FileBytes(f.At("second.KST")), "new drawing");
}

// The copy of the old bytes, looked at when the new ones start going into the saved file.
TFileIdentity copyOfOldBytes;
std::string waitingBytes;
ssize_t NoteCopyOfOldBytes(int fd, const void* data, size_t size) {
    if (IsSavedFile(fd)) copyOfOldBytes = FileIdentityOf(waitingBytes + ".old");
    return ::write(fd, data, size);
}

// The new bytes waiting for a save into a colleague's drawing, and the old bytes kept aside while
// they go in, are read by those who read the drawing and by no one else: the drawing's group
// where the saver belongs to it, its mode; where the saver does not, the group of the copies
// reads as the drawing lets everyone read.
TEST(ReplacingFile, TheCopiesOfASaveInPlaceAreReadAsTheFileIs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs files of other users, made as root";
    constexpr gid_t kOtherGroup = 4242;
    struct TCase {
        const char* name;
        gid_t group;
        mode_t mode;
        gid_t copyGroup;
        int copyMode;
    } const cases[] = {
        {"a drawing its group writes", kUsers, 0660, kUsers, 0660},
        {"a drawing its group writes and everyone reads", kUsers, 0664, kUsers, 0664},
        {"a drawing its owner only reads", kUsers, 0460, kUsers, 0660},
        {"a drawing everyone writes, not of the saver's group", kOtherGroup, 0606,
         kColleaguesOwnGroup, 0666},
    };
    const TUmaskGuard umask(022);
    for (const TCase& c : cases) {
        TFolder f;
        const std::string path = f.At("plan.KST");
        PutFileBytes(path, "old drawing");
        ASSERT_EQ(::chown(path.c_str(), kOtherOwner, c.group), 0) << c.name;
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0) << c.name;
        ASSERT_EQ(::chmod(f.Path().c_str(), 0777), 0) << c.name;
        const TFileIdentity before = FileIdentityOf(path);
        TFileIdentity waiting;
        bool saved;
        {
            const TAsUser colleague(kColleague, kColleaguesOwnGroup, kUsersOnly);
            ASSERT_TRUE(colleague.Active()) << c.name;
            TReplacingFile save(path);
            ASSERT_TRUE(save.Ok()) << c.name << ": " << ErrorText(save.Error());
            waitingBytes = save.TemporaryName();
            waiting = FileIdentityOf(waitingBytes);
            copyOfOldBytes = {};
            savedInode = before.Inode;
            const TCallsGuard guard({.Write = NoteCopyOfOldBytes});
            saved = save.Write("new drawing") && save.Commit();
        }
        ::chmod(f.Path().c_str(), 0755);
        EXPECT_TRUE(saved) << c.name;
        EXPECT_EQ(FileBytes(path), "new drawing") << c.name;
        EXPECT_EQ(FileIdentityOf(path), before) << c.name;
        for (const TFileIdentity& copy : {waiting, copyOfOldBytes}) {
            const bool isWaiting = &copy == &waiting;
            EXPECT_EQ(copy.Owner, kColleague) << c.name << (isWaiting ? ": new" : ": old");
            EXPECT_EQ(copy.Group, c.copyGroup) << c.name << (isWaiting ? ": new" : ": old");
            EXPECT_EQ(copy.Mode, c.copyMode) << c.name << (isWaiting ? ": new" : ": old");
        }
        EXPECT_EQ(f.Names(), QStringList{"plan.KST"}) << c.name;
    }
}

// The access lists of the copies of a save in place, taken when the new bytes start going into
// the saved file.
std::string oldCopyAccess, waitingAccess;
ssize_t NoteAccessOfCopies(int fd, const void* data, size_t size) {
    if (IsSavedFile(fd) && oldCopyAccess.empty()) {
        oldCopyAccess = AccessListOf(waitingBytes + ".old");
        waitingAccess = AccessListOf(waitingBytes);
    }
    return ::write(fd, data, size);
}

// The copies of a save in place of a file with an access list take that list: a colleague it
// lets read the file reads them, and the group it shuts out, for all the mask the mode shows,
// does not; also where they wait in the program's folder of copies.
TEST(ReplacingFile, TheCopiesOfASaveInPlaceTakeTheFilesAccessList) {
    struct TCase {
        const char* name;
        const char* entries; // as setfacl --set takes them
        bool nearTheLimit;   // else a file with a second name
    } const cases[] = {
        {"a colleague reads, the group not", "u::rw,u:65534:r,g::-,m::r,o::-", false},
        {"another group reads, the file's own not", "u::rw,g::-,g:65534:r,m::r,o::-", false},
        {"a colleague reads a file whose copies wait in the program's folder",
         "u::rw,u:65534:r,g::-,m::r,o::-", true},
    };
    const TSaversProgramFolder programFolder(::geteuid(), ::getegid());
    for (const TCase& c : cases) {
        TFolder f;
        std::string path = f.Path();
        if (c.nearTheLimit) { // where no temporary's name fits beside it
            while (path.size() < PATH_MAX - 16) {
                path += std::string(std::min<size_t>(240, PATH_MAX - 17 - path.size()), 'd') + "/";
                ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << c.name;
            }
        }
        path += "plan.KST";
        PutFileBytes(path, "old drawing");
        if (!c.nearTheLimit) {
            ASSERT_EQ(::link(path.c_str(), f.At("second.KST").c_str()), 0) << c.name;
        }
        if (QProcess::execute("setfacl", {"--set", c.entries, QFile::decodeName(path.c_str())}) !=
            0)
            GTEST_SKIP() << "setfacl cannot give this file system's files access lists";
        const std::string accessList = AccessListOf(path);
        const int mode = FileIdentityOf(path).Mode;
        TReplacingFile save(path);
        ASSERT_TRUE(save.Ok()) << c.name << ": " << ErrorText(save.Error());
        waitingBytes = save.TemporaryName();
        oldCopyAccess.clear();
        savedInode = FileIdentityOf(path).Inode;
        {
            const TCallsGuard guard({.Write = NoteAccessOfCopies});
            ASSERT_TRUE(save.Write("new drawing") && save.Commit()) << c.name;
        }
        EXPECT_EQ(FileBytes(path), "new drawing") << c.name;
        EXPECT_EQ(oldCopyAccess, accessList) << c.name << ": the copy of the old bytes";
        EXPECT_EQ(waitingAccess, accessList) << c.name << ": the new bytes";
        EXPECT_EQ(FileIdentityOf(path).Mode, mode) << c.name;
        EXPECT_EQ(programFolder.Copies(), QStringList()) << c.name;
    }
}

// An access list longer than 4 096 bytes (hundreds of named users, which a file system such as
// tmpfs keeps) is taken whole by the copies of a save in place, not read as none, which would
// leave the copies' group bits the list's mask.
TEST(ReplacingFile, TheCopiesOfASaveInPlaceTakeALongAccessListWhole) {
    QTemporaryDir dir(QStringLiteral("/dev/shm/ks-XXXXXX"));
    if (!dir.isValid()) GTEST_SKIP() << "no /dev/shm to keep a long access list";
    const std::string path = QStringToCp932(dir.filePath("plan.KST"));
    PutFileBytes(path, "old drawing");
    ASSERT_EQ(::link(path.c_str(), QStringToCp932(dir.filePath("second.KST")).c_str()), 0);
    QString entries = "u::rw,g::-,m::r,o::-";
    for (int user = 20000; user < 20600; ++user)
        entries += ",u:" + QString::number(user) + ":r";
    if (QProcess::execute("setfacl", {"--set", entries, Cp932ToQString(path)}) != 0)
        GTEST_SKIP() << "setfacl cannot give this file system's files a long access list";
    const std::string accessList = AccessListOf(path);
    ASSERT_GT(accessList.size(), 4096u);
    TReplacingFile save(path);
    ASSERT_TRUE(save.Ok()) << ErrorText(save.Error());
    waitingBytes = save.TemporaryName();
    oldCopyAccess.clear();
    savedInode = FileIdentityOf(path).Inode;
    {
        const TCallsGuard guard({.Write = NoteAccessOfCopies});
        ASSERT_TRUE(save.Write("new drawing") && save.Commit());
    }
    EXPECT_EQ(FileBytes(path), "new drawing");
    EXPECT_EQ(oldCopyAccess, accessList) << "the copy of the old bytes";
    EXPECT_EQ(waitingAccess, accessList) << "the new bytes";
}

// A save into the file itself that cannot even open the file (its owner took the write
// permission away meanwhile) leaves it as it was, and says so: no copy of it was needed.
TEST(ReplacingFile, ASaveInPlaceThatCannotOpenTheFileSaysItIsUnchanged) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs files of other users, made as root";
    TFolder f;
    const std::string path = f.At("plan.KST");
    PutFileBytes(path, "old drawing");
    ASSERT_EQ(::chown(path.c_str(), kOtherOwner, kUsers), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    ASSERT_EQ(::chmod(f.Path().c_str(), 0777), 0);
    std::optional<TReplacingFile> save;
    {
        const TAsUser colleague(kColleague, kColleaguesOwnGroup, kUsersOnly);
        ASSERT_TRUE(colleague.Active());
        save.emplace(path);
        ASSERT_TRUE(save->Write("new drawing"));
    }
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    bool saved;
    {
        const TAsUser colleague(kColleague, kColleaguesOwnGroup, kUsersOnly);
        saved = save->Commit();
    }
    ::chmod(f.Path().c_str(), 0755);
    EXPECT_FALSE(saved);
    EXPECT_EQ(FileBytes(path), "old drawing");
    EXPECT_EQ(KeptOriginalOf(path), "");
    EXPECT_EQ(SaveFailedText(path, ErrorText(save->Error())),
              Cp932ToQString(path) + " を保存できませんでした。\n" +
                  Cp932ToQString(ErrorText(EACCES)) + "\n元のファイルは変更されていません。");
    EXPECT_EQ(f.Names(), QStringList{"plan.KST"}) << "no temporary or copy left";
}

} // namespace

// Temporaries of saves that were killed on the way, and copies of old bytes such a kill cut
// short, go at the next save of the same file, and all of them when the folder is swept; those of
// a running process, those of a save on another host (a folder shared between machines), and
// names that only look alike stay.
TEST(ReplacingFile, TemporariesOfKilledSavesAreRemoved) {
    TFolder folder;
    // A writer killed while its temporary is there: the shell makes "NAME.~PID_0" under its own
    // process id, says so, and waits to be killed.
    const auto killedWriter = [&folder](const std::string& name) {
        QProcess writer;
        writer.start("/bin/sh", {"-c", "echo part > \"$1.~$$_0\"; echo $$; exec sleep 60", "sh",
                                 Cp932ToQString(folder.At(name))});
        EXPECT_TRUE(writer.waitForReadyRead(10000)) << name;
        const QString pid = QString::fromLatin1(writer.readAllStandardOutput()).trimmed();
        writer.kill();
        writer.waitForFinished(10000);
        return QStringToCp932(pid);
    };
    const std::string killedA = killedWriter("a.jws"), killedB = killedWriter("b.jws");
    // The short names temporaries have now: the stem of each file read off a save being written.
    const auto stemOf = [&folder](const std::string& name) {
        const QStringList before = folder.Names();
        TReplacingFile writing(folder.At(name));
        for (const QString& entry : folder.Names())
            if (!before.contains(entry)) return QStringToCp932(entry.left(entry.indexOf(".~")));
        return std::string();
    };
    const std::string stemA = stemOf("a.jws"), stemB = stemOf("b.jws");
    ASSERT_FALSE(stemA.empty());
    ASSERT_NE(stemA, stemB);
    // This host's mark at the end of the names temporaries have now, read off a save too.
    const std::string host = [&folder] {
        const QStringList before = folder.Names();
        TReplacingFile writing(folder.At("a.jws"));
        for (const QString& entry : folder.Names())
            if (!before.contains(entry)) return QStringToCp932(entry.mid(entry.lastIndexOf('.')));
        return std::string();
    }();
    ASSERT_EQ(host.size(), 9u) << host;
    const std::string elsewhere = host == ".00000000" ? ".00000001" : ".00000000";
    QProcess running;
    running.start("/bin/sleep", {"60"});
    ASSERT_TRUE(running.waitForStarted(10000));
    const std::string alive = std::to_string(running.processId());
    const std::string own = std::to_string(::getpid());
    struct Case {
        const char* name;
        std::string file;
        bool goesWithTheSave, goesWithTheSweep;
    } cases[] = {
        {"killed save of the file", "a.jws.~" + killedA + "_0", true, true},
        {"killed save, a later counter", "a.jws.~" + killedA + "_7", true, true},
        {"killed save of another file", "b.jws.~" + killedB + "_0", false, true},
        {"save of a running process", "a.jws.~" + alive + "_0", false, false},
        {"save of this process", "a.jws.~" + own + "_3", false, false},
        {"no counter", "a.jws.~" + killedA + "_", false, false},
        {"no process", "a.jws.~_0", false, false},
        {"not a number", "a.jws.~" + killedA + "x_0", false, false},
        {"a longer name", "xa.jws.~" + killedA + "_0", false, true},
        {"short name, killed save of the file", stemA + ".~" + killedA + "_0", true, true},
        {"short name, killed save of another file", stemB + ".~" + killedB + "_2", false, true},
        {"short name, save of a running process", stemA + ".~" + alive + "_0", false, false},
        {"short name, no process", stemA + ".~_0", false, false},
        {"a copy of the old bytes a killed save cut short", stemA + ".~" + killedA + "_1.old", true,
         true},
        {"a copy of the old bytes of a running process", stemA + ".~" + alive + "_1.old", false,
         false},
        {"this host's killed save of the file", stemA + ".~" + killedA + "_4" + host, true, true},
        {"this host's copy of the old bytes a killed save cut short",
         stemA + ".~" + killedA + "_5" + host + ".old", true, true},
        {"this host's save of a running process", stemA + ".~" + alive + "_4" + host, false, false},
        {"another host's save of the file", stemA + ".~" + killedA + "_6" + elsewhere, false,
         false},
        {"another host's copy of the old bytes", stemA + ".~" + killedA + "_7" + elsewhere + ".old",
         false, false},
        {"a host mark that is none", stemA + ".~" + killedA + "_8.xyz", false, false},
        // Any process marking or moving a record of copies writes a draft of its own.
        {"a record's draft of a writer gone, its saver running",
         stemA + ".~" + alive + "_9" + host + ".file~" + killedA + "_0" + host, true, true},
        {"a record's draft of a running writer, its saver gone",
         stemA + ".~" + killedA + "_9" + host + ".file~" + alive + "_0" + host, false, false},
        {"a record's draft of this process, its saver gone",
         stemA + ".~" + killedA + "_9" + host + ".file~" + own + "_1" + host, false, false},
        {"a record's draft of another host's writer",
         stemA + ".~" + killedA + "_9" + host + ".file~" + killedA + "_2" + elsewhere, false,
         false},
        {"a record's draft of an earlier run, its saver gone",
         stemA + ".~" + killedA + "_9" + host + ".file~", true, true},
    };
    for (const Case& c : cases)
        PutFileBytes(folder.At(c.file), "part");
    TReplacingFile save(folder.At("a.jws"));
    ASSERT_TRUE(save.Write("whole") && save.Commit());
    EXPECT_EQ(FileBytes(folder.At("a.jws")), "whole");
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(Cp932ToQString(folder.At(c.file))), !c.goesWithTheSave)
            << c.name << " after the save";
    EXPECT_EQ(RemoveStaleTemporaries(folder.Path()), 3);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(Cp932ToQString(folder.At(c.file))), !c.goesWithTheSweep)
            << c.name << " after the sweep";
    running.kill();
    running.waitForFinished(10000);
}

// A file whose name is near the system's limit of 255 bytes is replaced as any other: the
// temporary beside it has a short name of its own, so there is room for it.
TEST(ReplacingFile, ANameNearTheLimitIsReplacedInPlace) {
    TFolder folder;
    for (const size_t length : {size_t(200), size_t(250), size_t(255)}) {
        const std::string name = std::string(length - 4, 'n') + ".KST";
        PutFileBytes(folder.At(name), "old");
        TReplacingFile save(folder.At(name));
        ASSERT_TRUE(save.Ok()) << length << " bytes: no temporary";
        EXPECT_EQ(folder.Names().size(), 2) << "the temporary is beside the file";
        for (const QString& entry : folder.Names())
            if (entry != QString::fromStdString(name)) {
                EXPECT_LE(entry.size(), 32) << "the temporary " << entry.toStdString();
            }
        ASSERT_TRUE(save.Write("new") && save.Commit()) << length;
        EXPECT_EQ(FileBytes(folder.At(name)), "new") << length;
        EXPECT_EQ(folder.Names(), QStringList{QString::fromStdString(name)}) << length;
        ASSERT_TRUE(QFile::remove(QString::fromStdString(folder.At(name))));
    }
}

// A file whose whole path is within a few bytes of the system's limit of 4095 bytes, where a
// temporary's name beside it would pass the limit, is saved into the file itself.
TEST(ReplacingFile, APathNearTheSystemsLimitIsSaved) {
    TFolder folder;
    // Folders down to 4080 bytes, a name of 8.
    constexpr size_t kFolderBytes = PATH_MAX - 16;
    std::string path = folder.Path();
    while (path.size() < kFolderBytes) {
        path += std::string(std::min<size_t>(240, kFolderBytes - path.size() - 1), 'd') + "/";
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path.size();
    }
    path += "plan.KST";
    PutFileBytes(path, "old");
    TReplacingFile save(path);
    ASSERT_TRUE(save.Ok()) << ErrorText(save.Error());
    ASSERT_TRUE(save.Write("new") && save.Commit()) << ErrorText(save.Error());
    EXPECT_EQ(FileBytes(path), "new");
}
