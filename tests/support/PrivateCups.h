// A CUPS server of the test's own: cupsd on a free port of the loopback with its folders, its
// configuration and its one queue in a temporary folder. The queue takes jobs as they come (no
// filter) and its device writes each one as a file into a folder, where the test reads it. The
// print path reaches the server through CUPS_SERVER, set while the server runs.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TPrivateCups {
  public:
    // Starts the server and adds the queue; Running() tells whether that worked, Problem() why
    // not.
    TPrivateCups();
    // Stops the server and gives CUPS_SERVER back its earlier value.
    ~TPrivateCups();
    TPrivateCups(const TPrivateCups&) = delete;
    TPrivateCups& operator=(const TPrivateCups&) = delete;

    bool Running() const { return problem_.isEmpty(); }
    QString Problem() const { return problem_; }
    static QString Queue() { return QStringLiteral("ksq"); }
    // The files of the jobs that arrived, oldest first, waiting up to timeoutMs for count.
    QStringList Jobs(int count, int timeoutMs) const;

  private:
    bool Start();
    QString Path(const QString& name) const { return dir_.path() + "/" + name; }
    bool Run(const QString& program, const QStringList& arguments);
    QString LogTail() const;

    QTemporaryDir dir_;
    QProcess daemon_;
    QString server_;
    QString problem_;
    QByteArray savedServer_;
    bool hadServer_ = false;
};
