// The program with the tests' seams set from its environment, for the tests that hold it at work
// or wait past its limits; the program a user runs reads none of these. KS_TEST_WAIT_GATE names
// the gate: a read or write that begins while that file exists writes a line into it and waits
// until the test has removed it. KS_ANSWER_MS, KS_UNREACHABLE_MS and KS_STALLED_WORK_MS shorten a
// later start's waits for an answer, for a program it cannot reach and for work that does not
// move. Built beside the program, where the metafile converter is looked for.
#include "frame/FileCommands.h"
#include "frame/Main.h"
#include "platform/SingleInstance.h"

#include <QFile>
#include <QThread>

namespace {

void SetWait(int& wait, const char* name) {
    const int ms = qEnvironmentVariableIntValue(name);
    if (ms > 0) wait = ms;
}

} // namespace

int main(int argc, char** argv) {
    const QString gate = qEnvironmentVariable("KS_TEST_WAIT_GATE");
    if (!gate.isEmpty())
        SetFrameWorkGate([gate] {
            QFile file(gate);
            if (!file.open(QIODevice::Append | QIODevice::ExistingOnly)) return;
            file.write("busy\n");
            file.close();
            while (QFile::exists(gate))
                QThread::msleep(10);
        });
    THandOverWaits waits;
    SetWait(waits.AnswerMs, "KS_ANSWER_MS");
    SetWait(waits.UnreachableMs, "KS_UNREACHABLE_MS");
    SetWait(waits.StalledWorkMs, "KS_STALLED_WORK_MS");
    SetHandOverWaits(waits);
    return RunProgram(argc, argv);
}
