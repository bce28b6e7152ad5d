// The program's body: one running program per user. A later start hands its drawing paths to the
// running frame and ends, or runs in its place once a running program that quits has ended; while
// the running program is at work a window says what it does and lets the user give the start up.
// The first start builds the frame and runs until it closes.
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
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace {

THandOverWaits& HandOverWaits() {
    static THandOverWaits waits;
    return waits;
}

// The names of the drawings a later start hands over, one a line.
QString DrawingNames(const std::vector<std::string>& paths) {
    QStringList names;
    for (const std::string& path : paths)
        names.append(PathToQString(FileNameOf(path)));
    return names.join('\n');
}

// The window of a later start that waits for the running program at work: what the program does,
// the drawings this start is to open, and キャンセル, which gives the start up (as does closing
// the window) while its last word is not sent. It shows while the program says it is at work.
class TWorkWaitWindow {
  public:
    explicit TWorkWaitWindow(const std::vector<std::string>& paths) : drawings_(DrawingNames(paths)) {}

    // WhileAtWork of the single instance.
    bool Show(const QString& doing, bool mayGiveUp) {
        if (doing.isEmpty()) {
            if (window_) window_->hide();
            return true;
        }
        // Built only when the running program is found at work: a later start that is taken at
        // once makes no window of its own.
        if (!window_) Build();
        if (doing != told_) {
            std::fprintf(stderr,
                         "korvelshaper: the running program is reading or writing a drawing; "
                         "waiting for it to take %s: %s\n",
                         QString(drawings_).replace('\n', ", ").toUtf8().constData(),
                         QString(doing).replace('\n', ' ').toUtf8().constData());
            told_ = doing;
            text_->setText(
                QStringLiteral("起動中の KorvelShaper の作業が終わるのを待っています。\n%1\n\n"
                               "作業が終わると、次の図面を開きます。\n%2")
                    .arg(doing, drawings_));
        }
        cancel_->setEnabled(mayGiveUp);
        if (!window_->isVisible()) window_->show();
        QApplication::processEvents();
        return !givenUp_;
    }

  private:
    void Build() {
        window_ = std::make_unique<QDialog>();
        window_->setWindowTitle(QStringLiteral("KorvelShaper - 待機中"));
        auto* layout = new QVBoxLayout(window_.get());
        text_ = new QLabel(window_.get());
        text_->setTextFormat(Qt::PlainText);
        layout->addWidget(text_);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        cancel_ = new QPushButton(QStringLiteral("キャンセル"), window_.get());
        cancel_->setDefault(true);
        buttons->addWidget(cancel_);
        layout->addLayout(buttons);
        QObject::connect(cancel_, &QPushButton::clicked, window_.get(), &QDialog::reject);
        QObject::connect(window_.get(), &QDialog::rejected, window_.get(), [this] {
            givenUp_ = givenUp_ || cancel_->isEnabled();
        });
    }

    std::unique_ptr<QDialog> window_;
    QLabel* text_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QString drawings_, told_;
    bool givenUp_ = false;
};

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
    TWorkWaitWindow waitWindow(paths);
    instance.WhileAtWork = [&waitWindow](const QString& doing, bool mayGiveUp) {
        return waitWindow.Show(doing, mayGiveUp);
    };
    const THandOverWaits& waits = HandOverWaits();
    switch (instance.HandOver(PathsToForward(paths), true, waits.AnswerMs, waits.UnreachableMs,
                              waits.StalledWorkMs)) {
    case TSingleInstance::THandOver::Delivered:
        return 0;
    case TSingleInstance::THandOver::Primary:
        arguments = std::move(paths);
        return std::nullopt;
    case TSingleInstance::THandOver::GivenUp:
        // The user's choice: the running program takes nothing of this start.
        std::fprintf(stderr, "korvelshaper: the wait for the running program was given up; "
                             "nothing was handed over\n");
        return 1;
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

void SetHandOverWaits(const THandOverWaits& waits) {
    HandOverWaits() = waits;
}

int RunProgram(int argc, char** argv) {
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
    frame.OnAtWork = [&instance](bool atWork, const QString& doing) {
        instance.SetAtWork(atWork, doing);
    };
    frame.OnWorkStep = [&instance] { instance.StepWork(); };
    if (frame.Bounds().WindowState > 0)
        frame.showMaximized();
    else
        frame.show();
    return app.exec();
}
