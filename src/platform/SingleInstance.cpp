// The lock file and the local socket behind the single running program. A message is one kind
// byte ('P' a path, 'R' come to the front), a 4-byte big-endian length and that many bytes; the
// receiver answers each complete message with one byte 'A' after it has handled it, or, once it
// quits, with 'N' unhandled and ends the connection.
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
#include <cerrno>

namespace {

constexpr char kPathMessage = 'P';
constexpr char kRaiseMessage = 'R';
constexpr char kAcknowledge = 'A';
constexpr char kRefusal = 'N';
// How often a start turned away tries again to reach the running program or take its lock.
constexpr unsigned long kRetryMs = 50;
constexpr int kHeaderBytes = 5;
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

QByteArray Frame(char kind, const std::string& bytes) {
    QByteArray message;
    message.reserve(kHeaderBytes + int(bytes.size()));
    message.append(kind);
    const quint32 length = quint32(bytes.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        message.append(char((length >> shift) & 0xFF));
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

} // namespace

TSingleInstance::TSingleInstance(const QString& name)
    : lockFileName_(QDir(ProgramFolderPath()).filePath(name + ".lock")),
      serverName_(MakeServerName(name)) {
    QObject::connect(&server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

TSingleInstance::~TSingleInstance() {
    server_.close();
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
}

void TSingleInstance::TakeHandOvers(bool take) {
    if (take == takingHandOvers_) return;
    takingHandOvers_ = take;
    // Closing drops the connections not yet accepted too: their starts find themselves turned
    // away.
    if (take)
        Listen();
    else
        server_.close();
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

TSingleInstance::THandOverResult TSingleInstance::HandOver(const std::vector<std::string>& paths,
                                                           bool raise, int answerMs, int goneMs) {
    THandOverResult result;
    // The receiver would end the connection at such a path, and the paths after it would be lost.
    for (const std::string& path : paths)
        if (path.size() > kMaxHandOverBytes) return result;
    const QDeadlineTimer gone(goneMs);
    bool told = false;
    for (;;) {
        switch (Deliver(paths, raise, answerMs, result.Delivered)) {
        case TAnswer::Taken:
            result.Outcome = THandOver::Delivered;
            return result;
        case TAnswer::Silent:
            return result;
        case TAnswer::Refused:
            break;
        }
        // Not listening (quitting, or not yet begun) or turned away: once the running program
        // has ended its lock is free, and this start runs in its place.
        if (TakeLock()) {
            result.Outcome = THandOver::Primary;
            return result;
        }
        if (gone.hasExpired()) return result;
        if (!told && OnTurnedAway) OnTurnedAway();
        told = true;
        QThread::msleep(kRetryMs);
    }
}

// The answer to one message: Refused when the receiver answers no or the connection ends without
// an answer (it quits, or it crashed), Silent when it stays connected and says nothing in time.
TSingleInstance::TAnswer TSingleInstance::Exchange(QLocalSocket& socket, const QByteArray& message,
                                                   int answerMs) {
    const QDeadlineTimer deadline(answerMs);
    const auto ended = [&socket] {
        return socket.state() == QLocalSocket::ConnectedState ? TAnswer::Silent : TAnswer::Refused;
    };
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return ended();
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) return ended();
    char answer = 0;
    return socket.getChar(&answer) && answer == kAcknowledge ? TAnswer::Taken : TAnswer::Refused;
}

TSingleInstance::TAnswer TSingleInstance::Deliver(const std::vector<std::string>& paths, bool raise,
                                                  int answerMs, size_t& delivered) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(answerMs)) return TAnswer::Refused;
    for (; delivered < paths.size(); ++delivered)
        if (const TAnswer answer =
                Exchange(socket, Frame(kPathMessage, paths[delivered]), answerMs);
            answer != TAnswer::Taken)
            return answer;
    if (raise)
        if (const TAnswer answer = Exchange(socket, Frame(kRaiseMessage, {}), answerMs);
            answer != TAnswer::Taken)
            return answer;
    socket.disconnectFromServer();
    return TAnswer::Taken;
}

void TSingleInstance::Accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::readyRead, this,
                         [this, socket] { ReadMessages(socket); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0) ReadMessages(socket);
    }
}

void TSingleInstance::ReadMessages(QLocalSocket* socket) {
    // A handler may run a nested event loop (a message box): the socket's next message waits
    // until this one is acknowledged, and the socket may go away meanwhile.
    if (socket->property("reading").toBool()) return;
    socket->setProperty("reading", true);
    const QPointer<QLocalSocket> alive(socket);
    ReadCompleteMessages(alive);
    if (alive) socket->setProperty("reading", false);
}

void TSingleInstance::ReadCompleteMessages(const QPointer<QLocalSocket>& socket) {
    // Only complete messages are taken; the rest waits in the socket for the next read.
    while (socket && socket->bytesAvailable() >= kHeaderBytes) {
        const QByteArray header = socket->peek(kHeaderBytes);
        quint32 length = 0;
        for (int i = 1; i < kHeaderBytes; ++i)
            length = (length << 8) | quint8(header[i]);
        const char kind = header[0];
        if (length > kMaxMessageBytes || (kind != kPathMessage && kind != kRaiseMessage)) {
            socket->abort();
            return;
        }
        if (socket->bytesAvailable() < kHeaderBytes + qint64(length)) return;
        // A program that quits opens nothing more: the later start runs on its own instead.
        if (!takingHandOvers_) {
            socket->putChar(kRefusal);
            socket->disconnectFromServer();
            return;
        }
        socket->read(kHeaderBytes);
        const QByteArray payload = socket->read(length);
        if (kind == kPathMessage) {
            if (OnPath) OnPath(std::string(payload.constData(), size_t(payload.size())));
        } else if (OnRaise) {
            OnRaise();
        }
        if (!socket) return;
        socket->putChar(kAcknowledge);
        socket->flush();
    }
}
