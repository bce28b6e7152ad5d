// Detached program starts through QProcess.
#include "platform/Launcher.h"

#include <QProcess>
#include <QStringList>

bool StartDetachedCommand(const QString& commandLine) {
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty()) return false;
    const QString program = parts.takeFirst();
    return QProcess::startDetached(program, parts);
}
