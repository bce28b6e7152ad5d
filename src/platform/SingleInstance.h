// One running program per user: a lock file in the program folder says who runs, a local socket
// carries the drawing paths a later start hands over. The first start holds the lock for its
// whole run and listens; a later start finds the lock taken, sends its paths one message each,
// waits for each to be acknowledged, and asks the running program to come to the front. A lock
// or socket left behind by a program that crashed is recognised and removed.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLocalSocket;

// The longest path one message carries, in bytes; a message that says it is longer ends the
// connection unread, and Send sends no such path.
inline constexpr size_t kMaxHandOverBytes = 64 * 1024;

class TSingleInstance : public QObject {
  public:
    enum class TRole { Primary, Secondary, Failed };

    // `name` names the lock file in the program folder and the socket of this user.
    explicit TSingleInstance(const QString& name);
    ~TSingleInstance() override;

    // Takes the lock: Primary when this process now runs alone (a stale lock and socket were
    // removed; the server listens when it can), Secondary when another process holds it,
    // Failed when the lock file cannot be made at all.
    TRole Start();
    // Primary: whether later starts can reach this one.
    bool Listening() const { return server_.isListening(); }
    QString ListenError() const { return server_.errorString(); }

    // Secondary: hands every path (CP932 bytes) to the running program, one message each, each
    // acknowledged before the next goes; then, when `raise`, asks it to come to the front.
    // False when the running program could not be reached or stopped answering, and, before
    // anything is sent, when a path is longer than kMaxHandOverBytes.
    bool Send(const std::vector<std::string>& paths, bool raise, int timeoutMs = 10000);

    // Primary: called for each path received, before it is acknowledged, and for a raise.
    std::function<void(const std::string& path)> OnPath;
    std::function<void()> OnRaise;

    QString LockFileName() const { return lockFileName_; }
    // Failed: the system's error number of the lock file's making, and the message that tells
    // the user the program cannot start, naming the lock file and the system's reason.
    int LockError() const { return lockError_; }
    QString LockFailureText() const;
    QString ServerName() const { return serverName_; }

  private:
    void Accept();
    void ReadMessages(QLocalSocket* socket);
    void ReadCompleteMessages(const QPointer<QLocalSocket>& socket);

    QString lockFileName_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    int lockError_ = 0;
    QLocalServer server_;
};
