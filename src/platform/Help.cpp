// Help contents through the desktop's browser.
#include "platform/Help.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

// Tries three places in turn and hands the first regular file found to the desktop.
bool OpenHelpContents(const QString& helpName) {
    const QString fileName = helpName + ".html";
    const QString candidates[] = {
        QDir(QCoreApplication::applicationDirPath()).filePath(fileName),
        QDir(QCoreApplication::applicationDirPath()).filePath("../share/korvelshaper/" + fileName),
        QDir(ProgramFolderPath()).filePath(fileName),
    };
    // The first file found decides: if the desktop cannot open it, the result is false and later
    // candidates are not tried.
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return QDesktopServices::openUrl(QUrl::fromLocalFile(candidate));
    return false;
}
