// Starting another program of the desktop (the calculator of the menu and of the input bar),
// detached from ours: it keeps running when we end, and we never wait for it.
#pragma once

#include <QString>
#include <span>

// Starts a command line (program and arguments, quoted as a shell would) detached. False when
// the line is empty or the program cannot be started.
bool StartDetachedCommand(const QString& commandLine);

// Starts the first of the programs that is installed (found on the search path), detached and
// without arguments. Its name, or an empty text when none of them could be started.
QString StartFirstInstalled(std::span<const char* const> programs);

// The calculator the user has set: the command line of [App] Calculator in the settings file;
// empty when none is set.
QString ConfiguredCalculator();
// The desktop calculator, one for the menu's "電卓" and the input bar's button: the one set in
// the settings when there is one, else the first of the desktops' calculators installed. When
// none starts, a message says why. False then.
bool StartCalculator();

// Opens one file the user chose to run (never a command line): an executable file starts
// detached without arguments, anything else opens with the desktop's handler for its type.
// Nothing is waited for or reported.
void OpenPathWithDesktop(const QString& path);
// Installs a stand-in that receives the paths instead (tests); nullptr goes back to the desktop.
// Returns the previous one.
using TPathOpener = void (*)(const QString& path);
TPathOpener SetPathOpener(TPathOpener opener);
