// The shared test main: headless Qt, a fresh program folder for the whole test binary, the
// metafile converter the build made (none lies beside the test programs), and scripted questions,
// file dialogs and Esc polling underneath every test, so that nothing waits for a user.
#include "platform/MetafileConverter.h"
#include "platform/ProgramFolder.h"
#include "support/ScriptedEscPoller.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Test discovery runs the binary without the test environment, so set it here too.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir programFolder;
    if (!programFolder.isValid()) {
        std::fprintf(stderr, "cannot create a temporary program folder\n");
        return 1;
    }
    SetProgramFolder(programFolder.path());
    SetMetafileConverter(KS_METAFILE_CONVERTER_PROGRAM);
    TScriptedQuestions questions; // a test that expects questions installs its own
    TScriptedEscPoller escPoller;
    TScriptedFileDialogs fileDialogs; // every dialog is cancelled unless a test answers it
    return RUN_ALL_TESTS();
}
