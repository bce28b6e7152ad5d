// Program entry: one running program per user. A later start hands its drawing paths to the
// running frame and ends, or runs in its place once a running program that quits has ended; the
// first start builds the frame and runs until it closes.
#include "frame/Main.h"
#include "commands/CommandList.h"
#include "commands/edit/PlacementCommand.h"
#include "document/InterruptTools.h"
#include "frame/StartPaths.h"
#include "platform/FileSystem.h"
#include "platform/Fonts.h"
#include "platform/PathForm.h"
#include "platform/QtTranslations.h"
#include "platform/SingleInstance.h"
#include "platform/UserQuestions.h"

#include <QApplication>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// The tests shorten the waits for an answer and for a program that cannot be reached, to show a
// start that waits past them while the running program answers or works.
int WaitFromEnvironment(const char* name, int programMs) {
    const int ms = qEnvironmentVariableIntValue(name);
    return ms > 0 ? ms : programMs;
}

// A later start with drawing paths hands them to the running program: the exit code when that
// is done or cannot be done, nothing when the running program has ended meanwhile and this start
// is to run as the program with `arguments`, its paths. A relative path means this start's
// folder, which the running program does not share.
std::optional<int> HandOverToRunningProgram(TSingleInstance& instance,
                                            std::vector<std::string>& arguments) {
    std::vector<std::string> paths = JoinDrawingPaths(arguments);
    for (std::string& path : paths)
        path = AbsoluteFilePath(path);
    instance.OnTurnedAway = [] {
        std::fprintf(
            stderr,
            "korvelshaper: the running program takes no drawings now; waiting for it to end\n");
    };
    instance.OnWaitingForWork = [] {
        std::fprintf(stderr, "korvelshaper: the running program is reading or writing a drawing; "
                             "waiting for it\n");
    };
    switch (instance.HandOver(PathsToForward(paths), true,
                              WaitFromEnvironment("KS_ANSWER_MS", kHandOverAnswerMs),
                              WaitFromEnvironment("KS_UNREACHABLE_MS", kHandOverUnreachableMs))) {
    case TSingleInstance::THandOver::Delivered:
        return 0;
    case TSingleInstance::THandOver::Primary:
        arguments = std::move(paths);
        return std::nullopt;
    case TSingleInstance::THandOver::NoAnswer:
        break;
    }
    // Started from a desktop menu, nobody reads stderr: the box says why nothing opens.
    std::fprintf(stderr, "korvelshaper: the running program (lock file %s) does not answer\n",
                 qPrintable(instance.LockFileName()));
    UserQuestions().ShowMessage(QStringLiteral("エラー"), instance.NoAnswerText(),
                                TMessageKind::Error);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // A parent that ignores SIGCHLD hands that on through exec, and the kernel then reaps this
    // program's children before their status can be read (the metafile converter's, which tells
    // whether a picture was drawn). Put back to its default here, before any thread starts.
    std::signal(SIGCHLD, SIG_DFL);
    QApplication app(argc, argv);
    // Qt hands the desktop's locale to the C library too; the drawing files' numbers are written
    // and read with a decimal point whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("KorvelShaper");
    // The arguments by the bytes the system gave (Qt took its own out of argv): a name that is no
    // UTF-8 would reach QApplication::arguments() with its bytes lost.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(PathFromSystemBytes(argv[i]));

    TSingleInstance instance("KsOnMirokatel");
    switch (instance.Start()) {
    case TSingleInstance::TRole::Secondary:
        // Without arguments the running program is left alone; with some it comes to the front
        // even when no complete drawing path was among them.
        if (arguments.empty()) return 0;
        if (const std::optional<int> exitCode = HandOverToRunningProgram(instance, arguments))
            return *exitCode;
        break;
    case TSingleInstance::TRole::Failed:
        // Started from a desktop menu, nobody reads stderr: the box says why nothing opens.
        std::fprintf(stderr, "korvelshaper: cannot make the lock file %s: %s\n",
                     qPrintable(instance.LockFileName()), std::strerror(instance.LockError()));
        UserQuestions().ShowMessage(QStringLiteral("エラー"), instance.LockFailureText(),
                                    TMessageKind::Error);
        return 1;
    case TSingleInstance::TRole::Primary:
        break;
    }
    if (!instance.Listening())
        std::fprintf(stderr, "korvelshaper: later starts cannot reach this one: %s\n",
                     qPrintable(instance.ListenError()));

    InstallFontSubstitutions();
    const std::unique_ptr<QTranslator> qtJapanese = InstallQtJapanese();
    // The commands and the tools before the frame binds the actions of the built commands.
    InstallCommandList();
    InstallTypedDisplacement();
    RegisterInterruptTools();
    TKsMainForm frame(arguments);
    // Later starts reach the frame only while it stands: the server outlives it.
    struct TFrameReachable {
        TSingleInstance& Instance;
        ~TFrameReachable() {
            Instance.OnPath = nullptr;
            Instance.OnRaise = nullptr;
        }
    } reachable{instance};
    instance.OnPath = [&frame](const std::string& path) { frame.ReceivePath(path); };
    instance.OnRaise = [&frame] { frame.RaiseFrame(); };
    frame.OnQuitting = [&instance](bool quitting) { instance.TakeHandOvers(!quitting); };
    frame.OnAtWork = [&instance](bool atWork) { instance.SetAtWork(atWork); };
    if (frame.Bounds().WindowState > 0)
        frame.showMaximized();
    else
        frame.show();
    return app.exec();
}
