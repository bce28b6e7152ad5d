// The question a destructive command asks before it changes the drawing: the borderless OK/Cancel
// strip (dialogs/OKCancelDlg) over the frame's command panel, right of the command label. Tests
// answer it through SetConfirmStripRunner.
#pragma once

#include <QString>
#include <functional>

// True when the question was answered OK.
bool ConfirmOnStrip(const QString& question);

using TConfirmStripRunner = std::function<bool(const QString& question)>;
// Installs a runner in place of the strip (empty: the strip again); gives the previous one.
TConfirmStripRunner SetConfirmStripRunner(TConfirmStripRunner runner);
