// An application that ends while picture decodes are held on the pool's workers, for the test of
// the pool's end: every decode asked has ended, and a decode asked afterwards is refused at once,
// before the application's teardown goes on past the pool. The decodes are let go as the
// application begins to end, just before the pool's turn. It says what went wrong on stderr and
// exits non-zero.
// Usage: ks_decodes_at_exit loop|destroyed
//   loop: the application's event loop runs and ends (the program's way);
//   destroyed: the application is destroyed without its event loop having run.
#include "platform/PictureDecodes.h"
#include "support/DecodeGate.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> faults;
std::vector<TPictureDecodeFuture> asked;
std::string folder;
TDecodeGate* gate = nullptr;

bool Ended(const TPictureDecodeFuture& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void CheckEnded(const char* when) {
    for (const TPictureDecodeFuture& future : asked)
        if (!Ended(future)) faults.push_back(std::string("a decode still runs ") + when);
    const TPictureDecodeFuture late = DecodePictureAside(folder + "late.bmp", {});
    if (!Ended(late) || late.get()->Reason.find("the program is ending") == std::string::npos)
        faults.push_back(std::string("a decode asked ") + when + " is not refused at once");
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "loop" && mode != "destroyed") {
        std::fprintf(stderr, "usage: ks_decodes_at_exit loop|destroyed\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TDecodeGate held;
    gate = &held;
    {
        QApplication app(argc, argv);
        QTemporaryDir dir;
        folder = dir.path().toStdString() + "/";
        // Post routines run last registered first: this one after the pool's.
        qAddPostRoutine([] { CheckEnded("once the application is being destroyed"); });
        // Connected before the pool's: the decodes go on as the loop ends, before the pool stops.
        QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { gate->Open(); });
        // Both workers held, and a third decode waiting for one.
        for (const char* name : {"first.bmp", "second.bmp", "third.bmp"})
            asked.push_back(DecodePictureAside(folder + name, {}));
        if (!held.WaitFor("first.bmp") || !held.WaitFor("second.bmp")) {
            std::fprintf(stderr, "the decodes never reached the workers\n");
            return 1;
        }
        // Registered after the pool's: runs before it.
        qAddPostRoutine([] { gate->Open(); });
        if (mode == "loop") {
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
            app.exec();
            CheckEnded("once the event loop has ended");
        }
    }
    if (held.HeldTooLong()) faults.push_back("the end waited for a decode that was held");
    for (const std::string& fault : faults)
        std::fprintf(stderr, "%s\n", fault.c_str());
    return faults.empty() ? 0 : 1;
}
