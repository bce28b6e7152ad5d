// Fuzzes the macro interpreter: the bytes run as a program on a small headless drawing (dialogs
// answered at once, the statement cap lowered so that loops end quickly), then as a formula,
// which must leave the drawing as it was, start nothing and ask nothing.
#include "document/CommandEngine.h"
#include "engine/ScaleCanvas.h"
#include "macro/Macro.h"
#include "platform/FileDialogs.h"
#include "platform/Launcher.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"
#include "support/FakeCommandHost.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Every question is answered at once and counted.
class TCountingQuestions : public TUserQuestions {
  public:
    int Asked = 0;
    void ShowMessage(const QString&, const QString&, TMessageKind) override { ++Asked; }
    int AskYesNo(const QString&, const QString&, TMessageKind) override { return ++Asked, mrYes; }
    int AskYesNoCancel(const QString&, const QString&, TMessageKind) override {
        return ++Asked, mrYes;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
        return ++Asked, QString("1");
    }
};

class TCountingDialogs : public TFileDialogs {
  public:
    int Opened = 0;
    TFileDialogResult Open(const TFileDialogRequest&) override {
        return ++Opened, TFileDialogResult{};
    }

  protected:
    TFileDialogResult ChooseSaveName(const TFileDialogRequest&) override {
        return ++Opened, TFileDialogResult{};
    }
};

// Paths a program hands to the desktop: counted, never opened.
int& PathsOpened() {
    static int count = 0;
    return count;
}

struct TWorld {
    QApplication* App = nullptr;
    QTemporaryDir* Folder = nullptr;
    TCountingQuestions Questions;
    TCountingDialogs Dialogs;
};

TWorld& World() {
    static TWorld world;
    return world;
}

// The drawing's shapes as one text, to see that a formula changed none.
std::string Fingerprint(TScaleCanvas& sc) {
    std::string print = std::to_string(sc.GetLineCount()) + "/" + std::to_string(sc.GetArcCount()) +
                        "/" + std::to_string(sc.GetPointCount()) + "/";
    for (int i = 1; i <= sc.GetTextCount(); ++i)
        print += sc.GetText(i)->TEXT + "|";
    return print;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TWorld& world = World();
    world.App = new QApplication(*argc, *argv);
    world.Folder = new QTemporaryDir;
    // The world lives as long as the process; its folder goes with it, whichever way it exits.
    std::atexit([] { delete World().Folder; });
    SetProgramFolder(world.Folder->path());
    SetUserQuestions(&world.Questions);
    SetFileDialogs(&world.Dialogs);
    SetPathOpener([](const QString&) { ++PathsOpened(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TWorld& world = World();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TScaleCanvas sc(200, 150);
    sc.NewDocument();
    sc.AddLine(1, 1, 0, 0, 10, 10, 0, 1, 1);
    sc.AddArc(1, 1, 5, 5, 3, 0, 90, 1, 0, 0, 1, 1);
    sc.AddPoint(1, 0, 2, 2, 1, 1);
    sc.AddText("abc", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 3, 3, 0, 20, 20);
    TFakeCommandHost host;
    TCommandEngine engine(sc, host);
    {
        TMacro macro(engine);
        macro.MaxSteps = 2000;
        macro.RunMacroSource(bytes);
    }
    const std::string before = Fingerprint(sc);
    const int asked = world.Questions.Asked, opened = world.Dialogs.Opened;
    const int started = PathsOpened();
    TMacro macro(engine);
    macro.RunMacroText(bytes);
    if (Fingerprint(sc) != before || world.Questions.Asked != asked ||
        world.Dialogs.Opened != opened || PathsOpened() != started) {
        std::fprintf(stderr, "a formula changed the drawing, asked the user or started a file\n");
        std::abort();
    }
    return 0;
}
