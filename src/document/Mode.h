// The command modes and the prompt of each (mode, step). A mode number names a command: it picks
// the click handler, the back-step, the rubber band and, with the step, the prompt on the frame's
// prompt line. A command's prompts are in its row of the command list (TCommandRow::Prompts);
// the resting mode's and the interrupting tools' are rows of Mode.cpp.
#pragma once

#include "engine/ShapeRecords.h"

#include <QString>

#include <array>
#include <cstdint>

struct TToolState;

// The command modes. Values 1, 3, 4, 8, 28, 32, 34 to 36 and 80 to 83 are not used; the numbers
// are what the macro language reads and writes, so they are never renumbered.
enum TCommandMode : int {
    cmIdle = 0,
    cmFilePrint = 2,
    cmProcessCopy = 5,
    cmProcessMove = 6,
    cmProcessChange = 7,
    cmProcessDelete = 9,
    cmProcessDelArea = 10,
    cmProcessElastic = 11,
    cmProcessMentori = 12,
    cmAddOffsetLine = 13,
    cmProcessVTrim = 14,
    cmAddPoint = 15,
    cmAddLine = 16,
    cmAddPolyLine = 17,
    cmAddCLine = 18,
    cmAddRectangle = 19,
    cmAddCircle = 20,
    cmAddArc = 21,
    cmAddCircle2 = 22,
    cmAddArc2 = 23,
    cmAddText = 24,
    cmProcessTextEdit = 25,
    cmAddShape = 26,
    cmAddImage = 27,
    cmAddMenPolyLine = 29,
    cmAddMenPolyLine2 = 30,
    cmAddTakaku = 31,
    cmShowZoom = 33,
    cmProcessParame = 37,
    cmProcessProperty = 38,
    cmGetColor = 39,
    cmGetLength = 40,
    cmGetAngle = 41,
    cmGetLength2 = 42,
    cmGetAngle2 = 43,
    cmGetAngle3 = 44,
    cmGetSumText = 45,
    cmGetArea = 46,
    cmGetSumLength = 47,
    cmProcessPropertyChange = 48,
    cmProcessCutCopy = 49,
    cmFileSaveZukei = 50,
    cmProcessP2L = 51,
    cmEditCopy = 52,
    cmEditPaste = 53,
    cmProcessKillArea = 54,
    cmProcessKill = 55,
    cmAddArrow = 56,
    cmAddDoubleLine = 57,
    cmProcessHouraku = 58,
    cmProcessSenHenkei = 59,
    cmProcessHachi = 60,
    cmProcessHachi2 = 61,
    cmAddSunpou = 62,
    cmMacro = 63,
    cmProcessCopy2 = 64,
    cmToolSetGridX0Y0 = 65,
    cmProcessAreaAdd = 66,
    cmProcessAreaSub = 67,
    cmEditCopyText = 68,
    cmAddOutLineText = 69,
    cmProcessSetName = 70,
    cmEditPasteText = 71,
    cmAddPolygon = 72,
    cmAddPolygon2 = 73,
    cmAddPolygonCircle = 74,
    cmAddPolygonArc = 75,
    cmAddPolygonBox = 76,
    cmProcessBrushBMPPaint = 77,
    cmProcessBrushBMPPaint2 = 78,
    cmProcessBrushPaint = 79,
    cmProcessPolyEdit = 84,
    cmProcessPolyJoin = 85,
    cmProcessPolyCut = 86,
    cmGeneratePolygon = 87,
    cmAddJwInport = 88,
};

// Modes 0..kLastCommandMode; tables indexed by mode have kCommandModeCount cells. The modes above
// name the program's own commands and tools; a command added later takes the next free number
// above 88 in its own header.
inline constexpr int kLastCommandMode = 127;
inline constexpr int kCommandModeCount = kLastCommandMode + 1;

// The prompt texts T1..T89, as shown to the user; index 0 is the empty prompt.
inline constexpr int kPromptCount = 90;
const char* PromptText(int number);
// True when the mode has prompt rows (a tool's own, or its installed command row's); a mode
// without them shows the resting prompt T89 at every step.
bool HasPromptRows(int mode);

// Which tool buttons a prompt row holds for.
enum class TPromptButtons : std::uint8_t {
    Any,
    Mirror,         // SetHantenButton down
    Length,         // SetLengthButton down
    LengthAndAngle, // SetLengthButton and SetAngleButton down
};

// One step's prompt: which of T1..T89 (0: the empty prompt) and whether the step shows a band.
struct TPromptStep {
    std::uint8_t Text = 0;
    bool Band = false;
};
constexpr TPromptStep Shows(int text) {
    return {static_cast<std::uint8_t>(text), false};
}
constexpr TPromptStep ShowsWithBand(int text) {
    return {static_cast<std::uint8_t>(text), true};
}

// The prompts of steps 0..4 while the row's buttons are down. A mode has one row or several:
// they are tried in order and the first whose buttons are down holds.
inline constexpr int kPromptSteps = 5;
struct TPromptRow {
    TPromptButtons When = TPromptButtons::Any;
    std::array<TPromptStep, kPromptSteps> Steps{};
};

// One row for any buttons, for a command row to point at: PromptSteps<Shows(27),
// ShowsWithBand(28)>.
template <TPromptStep... Steps>
inline constexpr TPromptRow PromptSteps[1] = {{TPromptButtons::Any, {Steps...}}};

// The prompt record of one (mode, step). Some rows depend on the length, angle and mirror
// buttons at the moment of the call, so callers build a fresh record whenever they show one.
struct TMode {
    // The buttons are read from ToolState().
    TMode(int mode, int step);
    TMode(int mode, int step, const TToolState& tools);

    TByte RubberBand = 0; // 1 when the step shows a rubber band
    QString Prompt;
    int PromptNumber = 0; // which of T1..T89 (0: empty), for tests and the macro language
};
