// The single running program: the first start holds the lock and listens, a later one hands its
// paths over one message each and in order; a lock or socket of a crashed run is no obstacle.
#include "platform/SingleInstance.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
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
