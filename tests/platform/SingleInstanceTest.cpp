// The single running program: the first start holds the lock and listens, a later one hands its
// paths over one message each and in order; a lock or socket of a crashed run is no obstacle.
#include "platform/SingleInstance.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <thread>

namespace {

// A program folder of its own for each test, so that no two tests share a lock or socket.
class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = ProgramFolderPath();
        ASSERT_TRUE(folder_.isValid());
        SetProgramFolder(folder_.path());
    }
    void TearDown() override { SetProgramFolder(previous_); }

    // Runs Send on a thread of its own while this thread serves the primary's events.
    static bool SendServed(TSingleInstance& secondary, const std::vector<std::string>& paths,
                           bool raise) {
        std::atomic<bool> done = false;
        bool result = false;
        std::thread client([&] {
            result = secondary.Send(paths, raise, 5000);
            done = true;
        });
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        client.join();
        return result;
    }

    QTemporaryDir folder_;
    QString previous_;
};

// The process's file size limit at `bytes` while it lives, a write past it refused with EFBIG (as
// a full disk refuses one with ENOSPC) instead of ending the process.
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*savedSignal_)(int) = SIG_DFL;
};

// A lock file that cannot be made fails the start with the system's reason, and the message for
// the user names the file and that reason: a file where the program folder should be, and a disk
// that refuses the lock's write (the file size limit standing in for a full disk). No lock stays.
TEST_F(SingleInstanceTest, ALockThatCannotBeMadeFailsWithTheSystemsReason) {
    QFile blocker(folder_.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        const char* Name;
        QString Folder;
        bool NoRoom;
        int Reason;
    } cases[] = {
        {"a file in the folder's place", folder_.filePath("blocker/KorvelShaper"), false, ENOTDIR},
        {"no room for the lock's write", folder_.filePath("full"), true, EFBIG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetProgramFolder(c.Folder);
        TSingleInstance instance("KsTest");
        TSingleInstance::TRole role;
        {
            std::optional<TFileSizeLimit> full;
            if (c.NoRoom) full.emplace(0);
            role = instance.Start();
        }
        EXPECT_EQ(role, TSingleInstance::TRole::Failed);
        EXPECT_EQ(instance.LockError(), c.Reason);
        EXPECT_EQ(instance.LockFailureText(),
                  "KorvelShaper を起動できません。\nロックファイル " + instance.LockFileName() +
                      " を作成できません。\n" + Cp932ToQString(ErrorText(c.Reason)));
        EXPECT_FALSE(QFile::exists(instance.LockFileName()));
    }
}

TEST_F(SingleInstanceTest, SecondStartHandsOverEachPathInOrderThenRaises) {
    TSingleInstance primary("KsTest");
    ASSERT_EQ(primary.Start(), TSingleInstance::TRole::Primary);
    std::vector<std::string> received;
    int raises = 0;
    primary.OnPath = [&](const std::string& path) {
        // The raise comes only after every path was handled.
        EXPECT_EQ(raises, 0);
        received.push_back(path);
    };
    primary.OnRaise = [&] { ++raises; };

    TSingleInstance secondary("KsTest");
    ASSERT_EQ(secondary.Start(), TSingleInstance::TRole::Secondary);
    const std::string blank = "/tmp/my plan.KST";
    const std::string japanese = "/tmp/\x90\x7d\x96\xca.jwc"; // CP932 bytes pass unchanged
    ASSERT_TRUE(SendServed(secondary, {blank, japanese}, true));
    EXPECT_EQ(received, (std::vector<std::string>{blank, japanese}));
    EXPECT_EQ(raises, 1);
}

TEST_F(SingleInstanceTest, NothingToSendStillRaisesWhenAsked) {
    TSingleInstance primary("KsTest");
    ASSERT_EQ(primary.Start(), TSingleInstance::TRole::Primary);
    int paths = 0, raises = 0;
    primary.OnPath = [&](const std::string&) { ++paths; };
    primary.OnRaise = [&] { ++raises; };
    TSingleInstance secondary("KsTest");
    ASSERT_EQ(secondary.Start(), TSingleInstance::TRole::Secondary);
    ASSERT_TRUE(SendServed(secondary, {}, true));
    EXPECT_EQ(paths, 0);
    EXPECT_EQ(raises, 1);
}

TEST_F(SingleInstanceTest, LeftoverSocketOfACrashedRunIsRemoved) {
    const QString name = TSingleInstance("KsTest").ServerName();
    // A socket file nobody listens on, as a killed program leaves it.
    {
        QLocalServer leftover;
        ASSERT_TRUE(leftover.listen(name));
        // Closing removes the file; a crash would not, so put one back by hand.
    }
    QFile stale(name);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    TSingleInstance primary("KsTest");
    EXPECT_EQ(primary.Start(), TSingleInstance::TRole::Primary);
}

TEST_F(SingleInstanceTest, SendWithoutARunningProgramGivesUp) {
    TSingleInstance lonely("KsTest");
    EXPECT_FALSE(lonely.Send({"/tmp/a.KST"}, true, 300));
}

TEST_F(SingleInstanceTest, PrimaryEndReleasesTheLock) {
    {
        TSingleInstance first("KsTest");
        ASSERT_EQ(first.Start(), TSingleInstance::TRole::Primary);
    }
    TSingleInstance second("KsTest");
    EXPECT_EQ(second.Start(), TSingleInstance::TRole::Primary);
}

} // namespace
