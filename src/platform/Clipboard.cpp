// The system clipboard as plain text, through the GUI application's clipboard.
#include "platform/Clipboard.h"

#include "platform/Cp932.h"

#include <QClipboard>
#include <QGuiApplication>

bool SetClipboardText(std::string_view cp932) {
    // Without a GUI application QGuiApplication::clipboard() has nothing to hand out.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(Cp932ToQString(cp932));
    return true;
}

std::optional<std::string> ClipboardText() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return std::nullopt;
    const QString text = clipboard->text();
    if (text.isEmpty()) return std::nullopt;
    return QStringToCp932(text);
}
