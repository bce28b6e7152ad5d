// The lock file and the local socket behind the single running program. A message is one kind
// byte ('P' a path, 'R' come to the front, 'T' take what was handed over), a 4-byte big-endian
// length and that many bytes. The receiver answers each complete message with one byte: 'A' once
// it holds the path or the raise, or, for 'T', once it has handed them on; or, while it quits, 'N'
// with nothing handed on, and it ends the connection. What a connection held when it ends without
// 'T' is dropped: its start gave up, or was turned away. A second socket beside it, served by a
// thread of its own, answers each connection with 'I' while the program is not at work, and
// while it is with 'W', the 4-byte big-endian mark of its progress, a 4-byte big-endian length
// and that many bytes of UTF-8 saying what it does.
#include "platform/SingleInstance.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>

namespace {

constexpr char kPathMessage = 'P';
constexpr char kRaiseMessage = 'R';
constexpr char kTakeMessage = 'T';
constexpr char kAcknowledge = 'A';
constexpr char kRefusal = 'N';
constexpr char kAtWork = 'W';
constexpr char kNotAtWork = 'I';
// How often a start turned away tries again to reach the running program or take its lock.
constexpr unsigned long kRetryMs = 50;
// How often a start waiting for a program at work lets its user see the wait and give it up.
constexpr qint64 kAtWorkSliceMs = 50;
constexpr int kHeaderBytes = 5;
// The work answer's 'W', progress mark and length; the text it says of the work stays short.
constexpr int kWorkHeaderBytes = 9;
constexpr quint32 kMaxWorkTextBytes = 4096;
// A path longer than this is no path: a damaged or hostile message ends the connection.
constexpr quint32 kMaxMessageBytes = quint32(kMaxHandOverBytes);

// The socket lives in the user's runtime folder; its name carries a digest of the program
// folder, so that separate program folders (tests) never meet.
QString MakeServerName(const QString& name) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    const QByteArray digest =
        QCryptographicHash::hash(ProgramFolderPath().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(folder).filePath(name + "-" + QString::fromLatin1(digest.left(12)));
}

void AppendNumber(QByteArray& message, quint32 number) {
    for (int shift = 24; shift >= 0; shift -= 8)
        message.append(char((number >> shift) & 0xFF));
}

quint32 NumberAt(const QByteArray& bytes, int at) {
    quint32 number = 0;
    for (int i = at; i < at + 4; ++i)
        number = (number << 8) | quint8(bytes[i]);
    return number;
}

QByteArray Frame(char kind, const std::string& bytes) {
    QByteArray message;
    message.reserve(kHeaderBytes + int(bytes.size()));
    message.append(kind);
    AppendNumber(message, quint32(bytes.size()));
    message.append(bytes.data(), qsizetype(bytes.size()));
    return message;
}

// The errno of a lock that could not be made: the lock gives up at the call that failed (the
// file's creation, or its write on a full disk), whose errno is the reason; a refusal with no
// errno left is a permission's when the lock says so.
int LockFailureReason(QLockFile::LockError error, int callError) {
    if (callError != 0) return callError;
    return error == QLockFile::PermissionError ? EACCES : EIO;
}

// Waits until the socket holds `bytes` (true), it ends or the deadline passes (false).
bool WaitForAnswer(QLocalSocket& socket, const QDeadlineTimer& deadline, qint64 bytes = 1) {
    while (socket.bytesAvailable() < bytes)
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) return false;
    return true;
}

} // namespace

// The interface thread reads no message while the program reads or writes a drawing; this thread,
// with an event loop of its own, still tells a later start whether the program is at work. A
// program that is stopped or stuck answers here no more than on its own socket.
class TSingleInstance::TWorkServer final : public QThread {
  public:
    explicit TWorkServer(QString name) : name_(std::move(name)) {}
    ~TWorkServer() override {
        quit();
        wait();
    }
    TWorkServer(const TWorkServer&) = delete;
    TWorkServer& operator=(const TWorkServer&) = delete;

    void SetAtWork(bool atWork, const QString& doing) {
        const std::lock_guard lock(lock_);
        atWork_ = atWork;
        doing_ = doing.toUtf8().left(kMaxWorkTextBytes);
        ++mark_;
    }
    void Step() {
        const std::lock_guard lock(lock_);
        ++mark_;
    }

  protected:
    void run() override {
        QLocalServer server;
        QLocalServer::removeServer(name_);
        server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!server.listen(name_)) return;
        QObject::connect(&server, &QLocalServer::newConnection, &server, [this, &server] {
            while (QLocalSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::disconnected, socket,
                                 &QObject::deleteLater);
                socket->write(Answer());
                socket->disconnectFromServer();
            }
        });
        exec();
    }

  private:
    QByteArray Answer() const {
        const std::lock_guard lock(lock_);
        QByteArray answer(1, atWork_ ? kAtWork : kNotAtWork);
        if (!atWork_) return answer;
        AppendNumber(answer, mark_);
        AppendNumber(answer, quint32(doing_.size()));
        return answer + doing_;
    }

    QString name_;
    mutable std::mutex lock_;
    bool atWork_ = false;
    QByteArray doing_;
    quint32 mark_ = 0;
};

TSingleInstance::TSingleInstance(const QString& name)
    : lockFileName_(QDir(ProgramFolderPath()).filePath(name + ".lock")),
      serverName_(MakeServerName(name)), workServerName_(serverName_ + "-work") {
    QObject::connect(&server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

TSingleInstance::~TSingleInstance() {
    server_.close();
    workServer_.reset();
}

void TSingleInstance::SetAtWork(bool atWork, const QString& doing) {
    if (workServer_) workServer_->SetAtWork(atWork, doing);
}

void TSingleInstance::StepWork() {
    if (workServer_) workServer_->Step();
}

TSingleInstance::TRole TSingleInstance::Start() {
    QDir().mkpath(ProgramFolderPath());
    errno = 0;
    if (TakeLock()) return TRole::Primary;
    if (lock_->error() == QLockFile::LockFailedError) return TRole::Secondary;
    lockError_ = LockFailureReason(lock_->error(), errno);
    return TRole::Failed;
}

bool TSingleInstance::TakeLock() {
    if (!lock_) {
        lock_ = std::make_unique<QLockFile>(lockFileName_);
        // A running program may hold the lock for days, so age makes no lock stale; a lock whose
        // process is gone is, and tryLock recognises it by the process id written in it.
        lock_->setStaleLockTime(0);
    }
    if (!lock_->tryLock(0)) return false;
    Listen();
    return true;
}

void TSingleInstance::Listen() {
    // Whatever socket is left there belongs to a program that no longer runs. Without a
    // socket (a runtime folder that cannot hold one) the program still runs; later starts then
    // cannot reach it.
    QLocalServer::removeServer(serverName_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(serverName_);
    workServer_ = std::make_unique<TWorkServer>(workServerName_);
    workServer_->start();
}

QString TSingleInstance::LockFailureText() const {
    return QStringLiteral(
               "KorvelShaper を起動できません。\nロックファイル %1 を作成できません。\n%2")
        .arg(lockFileName_, Cp932ToQString(ErrorText(lockError_)));
}

QString TSingleInstance::NoAnswerText() const {
    return QStringLiteral(
        "KorvelShaper を起動できません。\n起動中の KorvelShaper が応答しません。");
}

TSingleInstance::THandOver TSingleInstance::HandOver(const std::vector<std::string>& paths,
                                                     bool raise, int answerMs, int goneMs,
                                                     int stalledMs) {
    // The receiver would end the connection at such a path, and the paths after it would be lost.
    for (const std::string& path : paths)
        if (path.size() > kMaxHandOverBytes) return THandOver::NoAnswer;
    QDeadlineTimer gone(goneMs);
    bool told = false;
    for (;;) {
        switch (Deliver(paths, raise, {answerMs, stalledMs})) {
        case TAnswer::Taken:
            return THandOver::Delivered;
        case TAnswer::Silent:
            return THandOver::NoAnswer;
        case TAnswer::GivenUp:
            return THandOver::GivenUp;
        case TAnswer::Refused:
            // A program that quits answers: it runs, and may ask its user for as long as the user
            // takes. Only silence counts towards giving up.
            gone.setRemainingTime(goneMs);
            break;
        case TAnswer::Unreachable:
            break;
        }
        // Refused (it quits) or unreachable (not listening yet, or ending): once the running
        // program has ended its lock is free, and this start runs in its place.
        if (TakeLock()) return THandOver::Primary;
        if (gone.hasExpired()) return THandOver::NoAnswer;
        if (!told && OnTurnedAway) OnTurnedAway();
        told = true;
        QThread::msleep(kRetryMs);
    }
}

// The answer to one message: Unreachable when the connection ends without an answer (the receiver
// crashed, or took a damaged message), Silent when it stays connected and says nothing in time.
// Half way through the wait the running program is asked whether it is at work, and answers within
// the rest; while it is, and its progress has moved within the stalled wait, the wait starts anew,
// and once more when the work has ended.
TSingleInstance::TAnswer TSingleInstance::Exchange(QLocalSocket& socket, const QByteArray& message,
                                                   const TWaits& waits, bool last) {
    QDeadlineTimer deadline(waits.AnswerMs);
    const auto ended = [&socket] {
        return socket.state() == QLocalSocket::ConnectedState ? TAnswer::Silent
                                                              : TAnswer::Unreachable;
    };
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return ended();
    // What the running program said last while at work, and the time its progress has left to
    // move.
    std::optional<TRunningWork> work;
    QDeadlineTimer stalled;
    // The user's window of the wait goes when the program answers or its work ends.
    const auto workEnded = [this, &work] {
        if (work && WhileAtWork) WhileAtWork({}, false);
        work.reset();
    };
    for (;;) {
        const TWait wait =
            AwaitAnswer(socket, QDeadlineTimer(waits.AnswerMs / 2), work, !last);
        if (wait == TWait::GivenUp) return TAnswer::GivenUp;
        if (wait == TWait::Answered) break;
        if (socket.state() != QLocalSocket::ConnectedState) {
            workEnded();
            return TAnswer::Unreachable;
        }
        std::optional<TRunningWork> now = RunningWork(deadline);
        if (!now) {
            // Work that has just ended leaves the program the whole wait to come to the message.
            if (work) deadline.setRemainingTime(waits.AnswerMs);
            workEnded();
            if (WaitForAnswer(socket, deadline)) break;
            return ended();
        }
        if (!work || now->Mark != work->Mark)
            stalled.setRemainingTime(waits.StalledMs);
        else if (stalled.hasExpired()) {
            workEnded();
            return TAnswer::Silent;
        }
        work = std::move(now);
        deadline.setRemainingTime(waits.AnswerMs);
    }
    workEnded();
    char answer = 0;
    if (!socket.getChar(&answer)) return TAnswer::Unreachable;
    return answer == kAcknowledge ? TAnswer::Taken
           : answer == kRefusal   ? TAnswer::Refused
                                  : TAnswer::Unreachable;
}

TSingleInstance::TWait TSingleInstance::AwaitAnswer(QLocalSocket& socket,
                                                    const QDeadlineTimer& deadline,
                                                    const std::optional<TRunningWork>& work,
                                                    bool mayGiveUp) {
    if (!work || !WhileAtWork)
        return WaitForAnswer(socket, deadline) ? TWait::Answered : TWait::NotAnswered;
    while (socket.bytesAvailable() < 1) {
        if (!WhileAtWork(work->Doing, mayGiveUp) && mayGiveUp) return TWait::GivenUp;
        if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
            return TWait::NotAnswered;
        socket.waitForReadyRead(int(std::min(deadline.remainingTime(), kAtWorkSliceMs)));
    }
    return TWait::Answered;
}

std::optional<TSingleInstance::TRunningWork>
TSingleInstance::RunningWork(const QDeadlineTimer& deadline) const {
    QLocalSocket socket;
    socket.connectToServer(workServerName_);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) return std::nullopt;
    if (!WaitForAnswer(socket, deadline) || socket.peek(1) != QByteArray(1, kAtWork) ||
        !WaitForAnswer(socket, deadline, kWorkHeaderBytes))
        return std::nullopt;
    const QByteArray header = socket.read(kWorkHeaderBytes);
    const quint32 length = NumberAt(header, 5);
    if (length > kMaxWorkTextBytes || !WaitForAnswer(socket, deadline, qint64(length)))
        return std::nullopt;
    return TRunningWork{QString::fromUtf8(socket.read(length)), NumberAt(header, 1)};
}

TSingleInstance::TAnswer TSingleInstance::Deliver(const std::vector<std::string>& paths, bool raise,
                                                  const TWaits& waits) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(waits.AnswerMs)) return TAnswer::Unreachable;
    // A start given up ends its connection before its last word: the running program drops what
    // it held of it.
    for (const std::string& path : paths)
        if (const TAnswer answer = Exchange(socket, Frame(kPathMessage, path), waits, false);
            answer != TAnswer::Taken)
            return answer;
    if (raise)
        if (const TAnswer answer = Exchange(socket, Frame(kRaiseMessage, {}), waits, false);
            answer != TAnswer::Taken)
            return answer;
    // The request to take them is this start's last word: sent, the paths are the running
    // program's, which takes them when it reads it (a program stopped meanwhile, once it runs
    // again). Its silence is no failure, and this start must not say it failed.
    const TAnswer taken = Exchange(socket, Frame(kTakeMessage, {}), waits, true);
    if (taken == TAnswer::Silent) return TAnswer::Taken;
    if (taken == TAnswer::Taken) socket.disconnectFromServer();
    return taken;
}

void TSingleInstance::Accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // Goes with the connection: a start that ends without asking leaves nothing behind.
        const auto held = std::make_shared<THeldHandOver>();
        QObject::connect(socket, &QLocalSocket::readyRead, this,
                         [this, socket, held] { ReadMessages(socket, held); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0) ReadMessages(socket, held);
    }
}

void TSingleInstance::ReadMessages(QLocalSocket* socket,
                                   const std::shared_ptr<THeldHandOver>& held) {
    // A handler may run a nested event loop (a message box): the socket's next message waits
    // until this one is acknowledged, and the socket may go away meanwhile.
    if (socket->property("reading").toBool()) return;
    socket->setProperty("reading", true);
    const QPointer<QLocalSocket> alive(socket);
    const std::shared_ptr<THeldHandOver> keep = held;
    ReadCompleteMessages(alive, *keep);
    if (alive) socket->setProperty("reading", false);
}

void TSingleInstance::ReadCompleteMessages(const QPointer<QLocalSocket>& socket,
                                           THeldHandOver& held) {
    // Only complete messages are taken; the rest waits in the socket for the next read.
    while (socket && socket->bytesAvailable() >= kHeaderBytes) {
        const QByteArray header = socket->peek(kHeaderBytes);
        quint32 length = 0;
        for (int i = 1; i < kHeaderBytes; ++i)
            length = (length << 8) | quint8(header[i]);
        const char kind = header[0];
        if (length > kMaxMessageBytes ||
            (kind != kPathMessage && kind != kRaiseMessage && kind != kTakeMessage)) {
            socket->abort();
            return;
        }
        if (socket->bytesAvailable() < kHeaderBytes + qint64(length)) return;
        // A program that quits opens nothing more, and drops what this start handed over before:
        // the later start runs on its own instead, with all its paths.
        if (!takingHandOvers_) {
            held = {};
            socket->putChar(kRefusal);
            socket->disconnectFromServer();
            return;
        }
        socket->read(kHeaderBytes);
        const QByteArray payload = socket->read(length);
        if (kind == kPathMessage)
            held.Paths.emplace_back(payload.constData(), size_t(payload.size()));
        else if (kind == kRaiseMessage)
            held.Raise = true;
        else
            TakeHeld(std::exchange(held, {}));
        if (!socket) return;
        socket->putChar(kAcknowledge);
        socket->flush();
    }
}

void TSingleInstance::TakeHeld(THeldHandOver held) {
    for (const std::string& path : held.Paths)
        if (OnPath) OnPath(path);
    if (held.Raise && OnRaise) OnRaise();
}
