// The help system's stand-in: the program's help contents are an HTML file looked up beside the
// program and in the program folder, shown by the desktop's browser.
#pragma once

#include <QString>

// Opens the contents of the help file named helpName (without extension); false when no such
// help is installed or the desktop could not show it.
bool OpenHelpContents(const QString& helpName);
