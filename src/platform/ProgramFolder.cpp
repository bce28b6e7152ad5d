// The program folder is computed once and created when first asked for.
#include "platform/ProgramFolder.h"

#include "platform/PathForm.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString& OverrideFolder() {
    static QString folder;
    return folder;
}

} // namespace

QString ProgramFolderPath() {
    QString folder = OverrideFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/KorvelShaper");
    // A folder that cannot be created shows up later as a failed write, which is reported.
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

std::string ProgramFolder() {
    return PathFromQString(ProgramFolderPath()) + "/";
}

std::string SettingsFilePath() {
    return ProgramFolder() + kSettingsFileName;
}

void SetProgramFolder(const QString& folder) {
    OverrideFolder() = folder;
}

std::string UserCacheFolder() {
    QString folder = OverrideFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                 QStringLiteral("/KorvelShaper");
    else
        folder += QStringLiteral("/cache");
    QDir().mkpath(folder);
    return PathFromQString(QDir::cleanPath(folder)) + "/";
}

std::string HomeFolder() {
    return PathFromQString(QDir::homePath());
}
