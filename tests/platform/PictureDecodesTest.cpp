// The picture decode pool: one decode per file and stamp whoever asks and from whichever thread,
// the outcome shared, the askers' functions run on the application's thread, refusals told once.
#include "platform/PictureDecodes.h"
#include "support/EventPump.h"
#include "support/PictureFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

struct TDecodeCounter {
    std::atomic<int> Decodes{0};
    TDecodeCounter() {
        SetPictureDecodeHook([this](const std::string&) {
            ++Decodes;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        });
    }
    ~TDecodeCounter() { SetPictureDecodeHook({}); }
};

TEST(PictureDecodes, OneDecodePerFileWhoeverAsksAndArrivalsOnTheApplicationThread) {
    TPictureFolder folder;
    const std::string path =
        folder.Bmp("p.bmp", TwoColourBitmap(30, 20, RGBColor(255, 0, 0), RGBColor(0, 0, 255)));
    const TFileStamp stamp = FileStampOf(path);
    TDecodeCounter counter;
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
    std::vector<std::thread> waiters;
    for (size_t i = 0; i < waited.size(); ++i)
        waiters.emplace_back([&, i] { waited[i] = DecodePictureAside(path, stamp).get(); });
    for (std::thread& waiter : waiters)
        waiter.join();
    ASSERT_TRUE(first.get()->Readable);
    EXPECT_EQ(first.get()->Picture.Width(), 30);
    EXPECT_EQ(first.get(), second.get());
    for (const TPictureDecodePtr& outcome : waited)
        EXPECT_EQ(outcome, first.get());
    EXPECT_EQ(counter.Decodes, 1);
    QElapsedTimer clock;
    clock.start();
    while (arrivals < 2 && clock.elapsed() < 5000)
        Pump(10);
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
    // Written again, it is another file to the user.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    folder.Bytes("bad.emf", "still no metafile, longer");
    EXPECT_TRUE(FirstRefusalOf(path, FileStampOf(path)));
}

} // namespace
