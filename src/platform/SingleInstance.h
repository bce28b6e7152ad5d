// One running program per user: a lock file in the program folder says who runs, a local socket
// carries the drawing paths a later start hands over. The first start holds the lock for its
// whole run and listens; a later start finds the lock taken, sends its paths one message each,
// waits for each to be acknowledged, and asks the running program to come to the front. A
// program that quits takes no more hand-overs: a later start then waits for it to end and runs in
// its place. A lock or socket left behind by a program that crashed is recognised and removed.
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
    // While the running program takes no hand-overs (it quits, or has not begun to listen) this
    // start tries again until it takes them or has ended: then this start takes the lock and is
    // the Primary, the first `Delivered` paths having been taken before. NoAnswer when a message
    // was not answered within answerMs (the running program is stuck), when the running program
    // neither took the paths nor ended within goneMs, and, before anything is sent, when a path is
    // longer than kMaxHandOverBytes.
    enum class THandOver { Delivered, Primary, NoAnswer };
    struct THandOverResult {
        THandOver Outcome = THandOver::NoAnswer;
        size_t Delivered = 0; // paths taken by the running program, from the first on
    };
    THandOverResult HandOver(const std::vector<std::string>& paths, bool raise,
                             int answerMs = 10000, int goneMs = 30000);
    // Secondary: called once, when the running program first turns this start away.
    std::function<void()> OnTurnedAway;
    // Secondary: the message that tells the user the program cannot start because the running
    // one does not answer.
    QString NoAnswerText() const;

    // Primary: called for each path received, before it is acknowledged, and for a raise.
    std::function<void(const std::string& path)> OnPath;
    std::function<void()> OnRaise;
    // Primary: whether later starts' hand-overs are taken. A program that begins to quit takes
    // none (it stops listening, and answers a message on a connection already made with a
    // refusal), and takes them again when its quit is called off.
    void TakeHandOvers(bool take);

    QString LockFileName() const { return lockFileName_; }
    // Failed: the system's error number of the lock file's making, and the message that tells
    // the user the program cannot start, naming the lock file and the system's reason.
    int LockError() const { return lockError_; }
    QString LockFailureText() const;
    QString ServerName() const { return serverName_; }

  private:
    enum class TAnswer { Taken, Refused, Silent };
    // Takes the lock when it is free and listens; false when another process holds it or it
    // cannot be made.
    bool TakeLock();
    void Listen();
    // One connection to the running program: the paths from `delivered` on, then the raise.
    TAnswer Deliver(const std::vector<std::string>& paths, bool raise, int answerMs,
                    size_t& delivered);
    static TAnswer Exchange(QLocalSocket& socket, const QByteArray& message, int answerMs);
    void Accept();
    void ReadMessages(QLocalSocket* socket);
    void ReadCompleteMessages(const QPointer<QLocalSocket>& socket);

    QString lockFileName_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    int lockError_ = 0;
    bool takingHandOvers_ = true;
    QLocalServer server_;
};
