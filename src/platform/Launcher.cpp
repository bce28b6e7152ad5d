// Detached program starts through QProcess.
#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <utility>

bool StartDetachedCommand(const QString& commandLine) {
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty()) return false;
    const QString program = parts.takeFirst();
    return QProcess::startDetached(program, parts);
}

QString StartFirstInstalled(std::span<const char* const> programs) {
    for (const char* program : programs) {
        const QString path = QStandardPaths::findExecutable(QString::fromUtf8(program));
        if (!path.isEmpty() && QProcess::startDetached(path, {})) return QString::fromUtf8(program);
    }
    return {};
}

namespace {
TPathOpener& InstalledOpener() {
    static TPathOpener opener = nullptr;
    return opener;
}
} // namespace

TPathOpener SetPathOpener(TPathOpener opener) {
    return std::exchange(InstalledOpener(), opener);
}

void OpenPathWithDesktop(const QString& path) {
    if (path.isEmpty()) return;
    if (TPathOpener opener = InstalledOpener()) return opener(path);
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable())
        QProcess::startDetached(info.absoluteFilePath(), {});
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
