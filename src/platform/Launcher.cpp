// Detached program starts through QProcess.
#include "platform/Launcher.h"

#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <utility>

bool StartDetachedCommand(const QString& commandLine) {
    // Quotes group words but no shell runs, so variables and redirections stay plain text:
    // "/opt/my calc/calc" -x gives the program /opt/my calc/calc and one argument, -x.
    QStringList parts = QProcess::splitCommand(commandLine);
    // A blank line splits into no parts, and takeFirst needs at least one.
    if (parts.isEmpty()) return false;
    const QString program = parts.takeFirst();
    return QProcess::startDetached(program, parts);
}

QString StartFirstInstalled(std::span<const char* const> programs) {
    for (const char* program : programs) {
        const QString path = QStandardPaths::findExecutable(QString::fromUtf8(program));
        // A program that is found but fails to start is passed over for the next one.
        if (!path.isEmpty() && QProcess::startDetached(path, {})) return QString::fromUtf8(program);
    }
    return {};
}

QString ConfiguredCalculator() {
    const TIniFile ini(SettingsFilePath());
    // Blanks inside enclosing quotes outlast ReadString; trimming them makes such a value count as
    // unset.
    return Cp932ToQString(ini.ReadString("App", "Calculator", "")).trimmed();
}

bool StartCalculator() {
    const QString caption = QStringLiteral("電卓");
    if (const QString configured = ConfiguredCalculator(); !configured.isEmpty()) {
        // A configured command that fails ends here with a message naming it; the list below is
        // not tried in its place.
        if (StartDetachedCommand(configured)) return true;
        UserQuestions().ShowMessage(caption, QStringLiteral("電卓を起動できません: ") + configured,
                                    TMessageKind::Error);
        return false;
    }
    // The desktops' own calculators, the most common first.
    static const char* const kCalculators[] = {"gnome-calculator", "kcalc", "galculator",
                                               "qalculate-gtk", "xcalc"};
    if (!StartFirstInstalled(kCalculators).isEmpty()) return true;
    UserQuestions().ShowMessage(
        caption,
        QStringLiteral(
            "電卓が見付かりません。\ngnome-calculator、kcalc、galculator、qalculate-gtk、"
            "xcalc のいずれかをインストールしてください。"),
        TMessageKind::Information);
    return false;
}

namespace {
TPathOpener& InstalledOpener() {
    static TPathOpener opener = nullptr;
    return opener;
}
} // namespace

TPathOpener SetPathOpener(TPathOpener opener) {
    // The old opener is handed back so that a caller can restore it later.
    return std::exchange(InstalledOpener(), opener);
}

void OpenPathWithDesktop(const QString& path) {
    if (path.isEmpty()) return;
    if (TPathOpener opener = InstalledOpener()) return opener(path);
    const QFileInfo info(path);
    // Directories usually carry the execute bit too, so isFile sends them to the desktop's
    // handler. The absolute path keeps a bare name from being looked up on the search path.
    if (info.isFile() && info.isExecutable())
        QProcess::startDetached(info.absoluteFilePath(), {});
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
