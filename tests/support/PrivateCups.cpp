// cupsd runs in the foreground as a child of the test, on a port the loopback just gave out.
// Its own folder of server programs links the system's and adds the one device the queue uses,
// a shell script that writes the job into the folder named by the device.
#include "support/PrivateCups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <dlfcn.h>

namespace {

// True only when the file opened and write took every UTF-8 byte; what the file held before is
// dropped.
bool WriteText(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

// The CUPS library remembers the server it first found in a process; it is told to look again.
void ForgetCupsServer() {
    // The library is looked up at run time; if it or the function is absent, nothing happens. A
    // null server name clears the remembered one, so the next use reads CUPS_SERVER again. That is
    // why this follows each change of the variable.
    if (void* library = ::dlopen("libcups.so.2", RTLD_LAZY)) {
        using TSetServer = void (*)(const char*);
        if (auto set = reinterpret_cast<TSetServer>(::dlsym(library, "cupsSetServer")))
            set(nullptr);
        ::dlclose(library);
    }
}

// Called without arguments, the script lists its device; otherwise $1 is the job number and $6 the
// document, which comes on standard input when $6 is absent. The copy grows under a dot name and
// is renamed when complete, so Jobs(), which looks for job-*, does not pick up a half-written
// file. Job 7 ends as job-7.
constexpr char kDevice[] = R"(#!/bin/sh
# Writes each job's document into the folder its device names.
[ $# -eq 0 ] && { echo 'file ksfile "Unknown" "Job files"'; exit 0; }
umask 022
folder=${DEVICE_URI#ksfile:}
if [ -n "$6" ]; then cat "$6"; else cat; fi > "$folder/.job-$1" || exit 1
mv "$folder/.job-$1" "$folder/job-$1"
)";

} // namespace

// A step of Start() that fails without a text of its own gets the general one here, because
// Running() takes an empty problem_ for success.
TPrivateCups::TPrivateCups() {
    // qgetenv gives an empty value both for an unset and for an empty variable; the flag tells
    // them apart for the destructor.
    hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    savedServer_ = qgetenv("CUPS_SERVER");
    if (!Start() && problem_.isEmpty()) problem_ = QStringLiteral("cupsd did not start");
}

TPrivateCups::~TPrivateCups() {
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        // The server gets ten seconds to end by itself before it is killed, and is waited for
        // while its folders still exist.
        if (!daemon_.waitForFinished(10000)) {
            daemon_.kill();
            daemon_.waitForFinished(10000);
        }
    }
    // The variable is put back before the library forgets its server, so that the next lookup
    // finds the earlier value.
    if (hadServer_)
        qputenv("CUPS_SERVER", savedServer_);
    else
        qunsetenv("CUPS_SERVER");
    ForgetCupsServer();
}

bool TPrivateCups::Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A program that cannot start, takes longer than 20 seconds, crashes or returns a code other
    // than 0 counts as failed. Its output, with both channels merged, then goes into problem_.
    const bool ran = process.waitForFinished(20000) &&
                     process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ran)
        problem_ = program + " " + arguments.join(' ') + ": " +
                   QString::fromLocal8Bit(process.readAll()).trimmed() + LogTail();
    return ran;
}

// The last error lines of the server's log, led by a line break so that they can be appended to a
// message; empty without a log or without errors.
QString TPrivateCups::LogTail() const {
    QFile log(Path("log/error_log"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> lines = log.readAll().split('\n');
    QStringList errors;
    for (const QByteArray& line : lines)
        if (line.startsWith("E ")) errors << QString::fromLocal8Bit(line);
    // At most five lines: of eight errors mid(3) keeps the last five, of three mid(0) keeps them
    // all.
    return errors.isEmpty()
               ? QString()
               : "\n" + errors.mid(std::max<qsizetype>(0, errors.size() - 5)).join('\n');
}

// The order matters: folders, device and configuration must exist before cupsd starts, and cupsd
// must answer before lpadmin can add the queue.
bool TPrivateCups::Start() {
    const QString cupsd = QStandardPaths::findExecutable(
        "cupsd", {"/usr/sbin", "/usr/local/sbin", "/sbin", "/usr/bin"});
    const QString system = QStringLiteral("/usr/lib/cups");
    if (cupsd.isEmpty() || QStandardPaths::findExecutable("lp").isEmpty() ||
        QStandardPaths::findExecutable("lpadmin", {"/usr/sbin", "/usr/bin"}).isEmpty()) {
        problem_ = QStringLiteral("cupsd, lp or lpadmin is not installed");
        return false;
    }
    if (!dir_.isValid()) return false;
    // The server's user ("lp" under root) passes through to its folders.
    QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7555));
    QDir root(dir_.path());
    for (const char* folder : {"spool", "cache", "state", "log", "out", "bin/backend"})
        if (!root.mkpath(folder)) return false;
    // The device runs as the server's user, which is "lp" under root.
    QFile::setPermissions(Path("out"), QFileDevice::Permissions(0x7777));
    // The system's folders are linked one by one, not as a whole, so that bin/backend stays a real
    // folder holding only the test's device.
    for (const char* folder : {"daemon", "filter", "cgi-bin", "monitor", "notifier"})
        if (QFileInfo::exists(system + "/" + folder))
            QFile::link(system + "/" + folder, Path("bin/") + folder);
    const QString device = Path("bin/backend/ksfile");
    if (!WriteText(device, kDevice) ||
        !QFile::setPermissions(device, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther))
        return false;

    // Listening without a port number lets the system choose a free one. The probe is closed
    // before cupsd starts, which could not bind the port otherwise.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) {
        problem_ = QStringLiteral("no free port on the loopback");
        return false;
    }
    server_ = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();

    const QString location = QStringLiteral("Order allow,deny\nAllow from 127.0.0.1\n");
    // Access is limited to the loopback and no authentication is asked for, so lpadmin can add the
    // queue without a password.
    if (!WriteText(Path("cupsd.conf"),
                   "Listen " + server_ + "\nLogLevel warn\nWebInterface No\nBrowsing No\n" +
                       "DefaultAuthType None\n<Location />\n" + location + "</Location>\n" +
                       "<Location /admin>\n" + location + "</Location>\n" +
                       "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n") ||
        !WriteText(Path("cups-files.conf"),
                   "FileDevice Yes\nSandboxing Relaxed\nServerRoot " + dir_.path() +
                       "\nServerBin " + Path("bin") + "\nRequestRoot " + Path("spool") +
                       "\nTempDir " + Path("spool") + "\nCacheDir " + Path("cache") +
                       "\nStateDir " + Path("state") + "\nAccessLog " + Path("log/access_log") +
                       "\nErrorLog " + Path("log/error_log") + "\nPageLog " + Path("log/page_log") +
                       "\n"))
        return false;

    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd does not detach, so daemon_ stays the server's own process: its state can be
    // watched and the destructor can stop it.
    daemon_.start(cupsd, {"-f", "-c", Path("cupsd.conf"), "-s", Path("cups-files.conf")});
    if (!daemon_.waitForStarted(10000)) {
        problem_ = "cupsd cannot be run: " + daemon_.errorString();
        return false;
    }
    // Set before the first lpstat, since the child processes inherit it; the library inside this
    // process has to be told separately.
    qputenv("CUPS_SERVER", server_.toUtf8());
    ForgetCupsServer();
    QElapsedTimer clock;
    clock.start();
    // A started process does not answer at once, so it is polled until it answers, ends or 15
    // seconds have passed.
    for (;;) {
        if (daemon_.state() == QProcess::NotRunning) {
            problem_ =
                "cupsd ended at its start: " + QString::fromLocal8Bit(daemon_.readAll()).trimmed() +
                LogTail();
            return false;
        }
        QProcess status;
        status.start("lpstat", {"-r"});
        status.waitForFinished(10000);
        // A server that is down gives "is not running", which does not contain this text.
        if (status.readAllStandardOutput().contains("is running")) break;
        if (clock.elapsed() > 15000) {
            problem_ = "cupsd does not answer on " + server_ + LogTail();
            return false;
        }
        QThread::msleep(100);
    }
    // A queue without a driver hands the PDF to the device as it is.
    return Run(QStandardPaths::findExecutable("lpadmin", {"/usr/sbin", "/usr/bin"}),
               {"-p", Queue(), "-E", "-v", "ksfile:" + Path("out"), "-m", "raw"});
}

// Returns as soon as at least count files are there, so there may be more; after the time-out it
// returns what has arrived, possibly nothing. QDir::Time puts the newest first, hence the
// reversal.
QStringList TPrivateCups::Jobs(int count, int timeoutMs) const {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QStringList jobs;
        for (const QString& name :
             QDir(Path("out")).entryList({"job-*"}, QDir::Files, QDir::Time | QDir::Reversed))
            jobs << Path("out/") + name;
        if (jobs.size() >= count || clock.elapsed() > timeoutMs) return jobs;
        QThread::msleep(100);
    }
}
