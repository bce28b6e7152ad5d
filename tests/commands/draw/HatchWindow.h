// A document window running a hatch command, with a hatch file of 45° pattern lines over the
// area: the file chosen through the dialog of step 0 and the hatch lines of the drawing counted.
#pragma once

#include "commands/CommandList.h"
#include "platform/TextFile.h"
#include "support/DocumentWindowFixture.h"
#include "support/ScriptedFileDialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

struct THatchWindow : TDocumentWindowFixture {
    // Pattern lines every `spacing` mm, the first `offset` mm right of the one through the area's
    // upper left corner.
    THatchWindow(const std::string& spacing, const std::string& offset) {
        InstallCommandList();
        hatch = folder.filePath("diag.hat").toStdString();
        const std::string area = "x1 = get_area(\"X1\")\ny1 = get_area(\"Y1\")\n"
                                 "x2 = get_area(\"X2\")\ny2 = get_area(\"Y2\")\nh = y2 - y1\n";
        const std::string lines = "label next\nadd_select_line(x1 + s, y1, x1 + s + h, y2)\n";
        EXPECT_TRUE(SaveFileBytes(hatch, area + "s = " + offset + " - h\n" + lines + "s = s + " +
                                             spacing + "\nif s < x2 - x1 then goto next\n"));
    }
    ~THatchWindow() { ModeHandlers().Clear(); }
    // Chooses the hatch file at step 0 through the dialog (a right click asks).
    void ChooseHatch() {
        dialogs.Choose({hatch}, 5);
        Right(0, 0);
    }
    int HatchLines() {
        int n = 0;
        for (int i = 1; i <= sc.GetLineCount(); ++i)
            n += (sc.GetLine(i)->Flags & kHatchFlag) != 0;
        return n;
    }

    QTemporaryDir folder;
    std::string hatch;
    TScriptedFileDialogs dialogs;
};
