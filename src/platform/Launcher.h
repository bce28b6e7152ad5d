// Starting another program of the desktop (the calculator of the input bar), detached from ours:
// it keeps running when we end, and we never wait for it.
#pragma once

#include <QString>

// Starts a command line (program and arguments, quoted as a shell would) detached. False when
// the line is empty or the program cannot be started.
bool StartDetachedCommand(const QString& commandLine);
