// The picture decode pool: one decode per file and stamp whoever asks and from whichever thread,
// the outcome shared, the askers' functions run on the application's thread, refusals told once.
#include "platform/PictureDecodes.h"
#include "support/DecodeGate.h"
#include "support/EventPump.h"
#include "support/PictureFixtures.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <latch>
#include <thread>
#include <vector>

namespace {

TEST(PictureDecodes, OneDecodePerFileWhoeverAsksAndArrivalsOnTheApplicationThread) {
    TPictureFolder folder;
    const std::string path =
        folder.Bmp("p.bmp", TwoColourBitmap(30, 20, RGBColor(255, 0, 0), RGBColor(0, 0, 255)));
    const TFileStamp stamp = FileStampOf(path);
    // The decode is held until every asker has asked: each joins the decode under way.
    TDecodeGate gate;
    int arrivals = 0;
    bool onApplicationThread = true;
    const auto arrived = [&] {
        ++arrivals;
        onApplicationThread = onApplicationThread &&
                              QThread::currentThread() == QCoreApplication::instance()->thread();
    };
    const TPictureDecodeFuture first = DecodePictureAside(path, stamp, arrived);
    const TPictureDecodeFuture second = DecodePictureAside(path, stamp, arrived);
    // Threads that must have the picture (thumbnails, a print) wait for the same decode.
    std::vector<TPictureDecodePtr> waited(4);
    std::latch asked(std::ptrdiff_t(waited.size()));
    std::vector<std::thread> waiters;
    for (size_t i = 0; i < waited.size(); ++i)
        waiters.emplace_back([&, i] {
            const TPictureDecodeFuture future = DecodePictureAside(path, stamp);
            asked.count_down();
            waited[i] = future.get();
        });
    asked.wait();
    EXPECT_TRUE(gate.WaitFor("p.bmp"));
    gate.Open();
    for (std::thread& waiter : waiters)
        waiter.join();
    ASSERT_TRUE(first.get()->Readable);
    EXPECT_EQ(first.get()->Picture.Width(), 30);
    EXPECT_EQ(first.get(), second.get());
    for (const TPictureDecodePtr& outcome : waited)
        EXPECT_EQ(outcome, first.get());
    EXPECT_EQ(gate.Arrived().size(), 1u) << "one decode";
    EXPECT_TRUE(PumpUntil([&] { return arrivals >= 2; }));
    EXPECT_EQ(arrivals, 2);
    EXPECT_TRUE(onApplicationThread);
}

TEST(PictureDecodes, ARefusalSaysWhyAndIsToldOncePerFileAsItStands) {
    TPictureFolder folder;
    const std::string path = folder.Bytes("bad.emf", "no metafile");
    const TPictureDecodePtr outcome = DecodePictureAside(path, FileStampOf(path)).get();
    EXPECT_FALSE(outcome->Readable);
    EXPECT_NE(outcome->Reason.find("bad.emf"), std::string::npos) << outcome->Reason;
    EXPECT_TRUE(FirstRefusalOf(path, FileStampOf(path)));
    EXPECT_FALSE(FirstRefusalOf(path, FileStampOf(path)));
    // Written again, it is another file to the user: longer, so that its stamp differs whatever
    // the resolution of the file times.
    folder.Bytes("bad.emf", "still no metafile, longer");
    EXPECT_TRUE(FirstRefusalOf(path, FileStampOf(path)));
}

// A decode draws with Qt's painting and fonts, which go with the application: as the application
// ends, whether its event loop ran or not, the decodes under way end before its teardown goes on,
// and none is started after. The program that ends so says what went wrong.
TEST(PictureDecodes, TheDecodesEndWhileTheApplicationStands) {
    for (const char* mode : {"loop", "destroyed"}) {
        QProcess ending;
        ending.start(KS_DECODES_AT_EXIT_PROGRAM, {mode});
        ASSERT_TRUE(ending.waitForFinished(-1)) << mode;
        EXPECT_EQ(ending.exitStatus(), QProcess::NormalExit) << mode;
        EXPECT_EQ(ending.exitCode(), 0)
            << mode << ": " << ending.readAllStandardError().toStdString();
    }
}

} // namespace
