// Qt's own texts (the file dialogs, the buttons of message boxes and dialogs) in Japanese, as the
// rest of the program speaks, whatever the desktop's language.
#pragma once

#include <QTranslator>
#include <memory>

// Loads Qt's Japanese translations from where Qt keeps them and installs them on the running
// application for the life of the returned object; null when they are not installed on this
// machine (Qt then speaks English).
std::unique_ptr<QTranslator> InstallQtJapanese();
