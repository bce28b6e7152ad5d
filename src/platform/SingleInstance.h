// One running program per user: a lock file in the program folder says who runs, a local socket
// carries the drawing paths a later start hands over. The first start holds the lock for its
// whole run and listens; a later start finds the lock taken, sends its paths one message each,
// each acknowledged as held, then asks the running program to take them and come to the front.
// The running program takes them only then: what a start that gave up had sent never opens. A
// program that quits answers every start with a refusal and takes nothing: a later start then
// waits for it, however long its questions stand, and runs in its place once it has ended. A
// program at work (it reads or writes a drawing, and reads no message meanwhile) says so from a
// thread of its own when a later start asks, with what it does and how far its work has come:
// that start waits for it, telling its user, as long as the work moves on, and its user may give
// the wait up.
// A lock or socket left behind by a program that crashed is recognised and removed.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDeadlineTimer;
class QLocalSocket;

// The longest path one message carries, in bytes; a message that says it is longer ends the
// connection unread, and Send sends no such path.
inline constexpr size_t kMaxHandOverBytes = 64 * 1024;
// How long a later start waits for the answer to one message (the running program not at work),
// and for a running program it cannot reach to answer or end, before it gives up.
inline constexpr int kHandOverAnswerMs = 10000;
inline constexpr int kHandOverUnreachableMs = 30000;
// How long a running program at work may go without a step of its progress before a later start
// takes it for stuck (a read on a share that hangs).
inline constexpr int kHandOverStalledWorkMs = 120000;
// The waits of a later start's hand-over.
struct THandOverWaits {
    int AnswerMs = kHandOverAnswerMs;
    int UnreachableMs = kHandOverUnreachableMs;
    int StalledWorkMs = kHandOverStalledWorkMs;
};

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
    // acknowledged as held before the next goes; then asks it to take them all and, when
    // `raise`, to come to the front. While the running program refuses them (it quits) or is
    // unreachable (it has not begun to listen, or is ending) this start tries again until it takes
    // them or has ended: then this start takes the lock and is the Primary, with every path still
    // its own. NoAnswer when a message before the last was not answered within answerMs (the
    // running program is stuck; it will never take these paths), when the running program was
    // unreachable without a word for goneMs, and, before anything is sent, when a path is longer
    // than kMaxHandOverBytes. A running program that says it is at work is not silent: the wait
    // for its answer starts anew for as long as it says so and its progress moves at least once
    // in stalledMs; past that it is stuck (NoAnswer). GivenUp when WhileAtWork gave the wait up.
    // The last message is the start's word: once it is sent the paths are the running program's,
    // and no silence after it makes the hand-over a failure, nor can it be given up.
    enum class THandOver { Delivered, Primary, NoAnswer, GivenUp };
    THandOver HandOver(const std::vector<std::string>& paths, bool raise,
                       int answerMs = kHandOverAnswerMs, int goneMs = kHandOverUnreachableMs,
                       int stalledMs = kHandOverStalledWorkMs);
    // Secondary: called once, when the running program first turns this start away.
    std::function<void()> OnTurnedAway;
    // Secondary: called while this start waits for a running program at work, every few tens of
    // milliseconds, with what the program says it does; once more with an empty text when the
    // program answers or no longer says it is at work. mayGiveUp is false while the last message
    // waits. False from it, while mayGiveUp, gives the hand-over up: the running program takes
    // nothing of it.
    std::function<bool(const QString& doing, bool mayGiveUp)> WhileAtWork;
    // Secondary: the message that tells the user the program cannot start because the running
    // one does not answer.
    QString NoAnswerText() const;

    // Primary: called for each path a later start handed over, in order, and for its raise, once
    // that start has asked for them to be taken.
    std::function<void(const std::string& path)> OnPath;
    std::function<void()> OnRaise;
    // Primary: whether later starts' hand-overs are taken. A program that begins to quit takes
    // none: it still answers, every message with a refusal, so that a later start knows it runs
    // and waits for it; it takes them again when its quit is called off.
    void TakeHandOvers(bool take) { takingHandOvers_ = take; }
    bool TakingHandOvers() const { return takingHandOvers_; }
    // Primary: whether the program is at work: it reads or writes a file and reads no message
    // until it has ended; `doing` says what, for the user of a later start. A later start that
    // asks is told so, and waits on while the work moves: each call moves it, as does StepWork.
    void SetAtWork(bool atWork, const QString& doing = {});
    // Primary: the work has made a step of its progress.
    void StepWork();

    QString LockFileName() const { return lockFileName_; }
    // Failed: the system's error number of the lock file's making, and the message that tells
    // the user the program cannot start, naming the lock file and the system's reason.
    int LockError() const { return lockError_; }
    QString LockFailureText() const;
    QString ServerName() const { return serverName_; }

  private:
    // The answer to a message: held (or taken), refused by a program that quits, no answer
    // because nobody listens or the connection ended, or none in time from a connection that
    // stays.
    enum class TAnswer { Taken, Refused, Unreachable, Silent, GivenUp };
    // How a wait for an answer ended.
    enum class TWait { Answered, NotAnswered, GivenUp };
    // What a running program at work says: what it does, and the mark of its progress, which
    // moves with each step.
    struct TRunningWork {
        QString Doing;
        quint32 Mark = 0;
    };
    // The waits of one hand-over.
    struct TWaits {
        int AnswerMs, StalledMs;
    };
    // What a later start's connection has handed over so far, taken when it asks.
    struct THeldHandOver {
        std::vector<std::string> Paths;
        bool Raise = false;
    };
    // Takes the lock when it is free and listens; false when another process holds it or it
    // cannot be made.
    bool TakeLock();
    void Listen();
    // One connection to the running program: the paths, the raise, then the request to take them.
    TAnswer Deliver(const std::vector<std::string>& paths, bool raise, const TWaits& waits);
    TAnswer Exchange(QLocalSocket& socket, const QByteArray& message, const TWaits& waits,
                     bool last);
    // Waits for the answer until the deadline; while the running program is at work (`work`),
    // in short slices with WhileAtWork between them.
    TWait AwaitAnswer(QLocalSocket& socket, const QDeadlineTimer& deadline,
                      const std::optional<TRunningWork>& work, bool mayGiveUp);
    // What the running program says it is at work on, asked before the deadline; nothing when it
    // is not at work or does not say.
    std::optional<TRunningWork> RunningWork(const QDeadlineTimer& deadline) const;
    void Accept();
    void ReadMessages(QLocalSocket* socket, const std::shared_ptr<THeldHandOver>& held);
    void ReadCompleteMessages(const QPointer<QLocalSocket>& socket, THeldHandOver& held);
    void TakeHeld(THeldHandOver held);

    QString lockFileName_;
    QString serverName_;
    QString workServerName_;
    std::unique_ptr<QLockFile> lock_;
    int lockError_ = 0;
    bool takingHandOvers_ = true;
    QLocalServer server_;
    // Primary: answers whether the program is at work, from a thread of its own.
    class TWorkServer;
    std::unique_ptr<TWorkServer> workServer_;
};
