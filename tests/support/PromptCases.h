// Cases of prompt records: a (mode, step) under some tool buttons and the prompt number and band
// flag its TMode must show, checked in one loop that names the failing case.
#pragma once

#include "document/Mode.h"
#include "document/ToolState.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <span>

enum TButtonsDown : unsigned { kNone = 0, kLength = 1, kAngle = 2, kMirror = 4 };

// The tool state with the length, angle and mirror buttons down as named.
inline TToolState ToolsWith(unsigned buttons) {
    TToolState tools;
    tools.SetLengthButton.Down = buttons & kLength;
    tools.SetAngleButton.Down = buttons & kAngle;
    tools.SetHantenButton.Down = buttons & kMirror;
    return tools;
}

struct ModeCase {
    const char* name;
    int mode, step;
    unsigned buttons;
    int prompt; // T number, 0 for the empty prompt
    int band;
};

inline void ExpectPromptCases(std::span<const ModeCase> cases) {
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TMode record(c.mode, c.step, ToolsWith(c.buttons));
        EXPECT_EQ(record.PromptNumber, c.prompt);
        EXPECT_EQ(record.Prompt, QString::fromUtf8(PromptText(c.prompt)));
        EXPECT_EQ(record.RubberBand, c.band);
    }
}
