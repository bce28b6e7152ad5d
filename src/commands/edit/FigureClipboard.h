// The figure capture and the local figure clipboard. A capture copies the selected shapes into the
// work buffers relative to a base point and works out the base values that lay the figure, 88
// units wide, into a square of 96 with its base point where it belongs (its preview). The local
// figure clipboard is two shapes files in the program folder, shared by every window and kept
// between runs: "ReadTmpZ.Kst" the newest capture and "ReadTmpY.Kst" the one before it. Range
// copy and picture copy write it (CaptureToLocalClipboard does the whole step), paste reads it.
#pragma once

#include "engine/FloatRect.h"

#include <QString>
#include <array>
#include <string>
#include <string_view>

class TCommandEngine;
class TScaleCanvas;

// The base values of a figure, in shapes-file order: origin x, origin y, factor x, factor y and
// the scale denominator it was written at.
using TShapesBase = std::array<float, 5>;
inline constexpr TShapesBase kNoShapesBase = {0, 0, 1, 1, 1};

enum class TFigureSlot { Newest, Previous };
// The slot's file in the program folder.
std::string FigureSlotPath(TFigureSlot slot);

// The box of a captured figure about its base point; it always holds the base point (0, 0).
struct TFigureBox {
    float MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// Empties the work buffers and copies the selected shapes of every kind into them, moved so that
// the base point becomes the origin.
TFigureBox CopyFigureToBuffer(TScaleCanvas& sc, TFloatPoint base);
// The preview's base values of the box (the scale stays). False, and base untouched, for a
// figure narrower than 1e-6: nothing selected, or every shape and the base point on one vertical
// line.
bool NormaliseFigure(const TFigureBox& box, TShapesBase& base);

// How the status panel shows the captured box.
enum class TBoxText {
    None,
    Copy,   // "(x1,y1)=(..,..)-(x2,y2)=(..,..)": range copy (right button), picture copy
    Figure, // "(x1,y1)-(x2,y2)=(..,..)-(..,..)": figure registration
};
// The capture: the copy, the box on the status panel, the normalisation. A refused figure is
// told ("登録できる図形がありません") and gives false; nothing is written either way.
bool CaptureFigure(TCommandEngine& doc, TFloatPoint base, TBoxText text, TShapesBase& shapesBase);

// Moves the newest slot into the previous one (when there is a newest) and writes the work
// buffer as the newest, with the base values and the canvas's current scale. False when the
// file could not be written (the writer has told why).
bool WriteLocalClipboard(TScaleCanvas& sc, const TShapesBase& base);
// Fills the emptied work buffers from a slot. 1 when read, 0 when the slot's file does not
// exist (nothing said), -1 when it could not be read (the reader has told why).
int ReadLocalClipboard(TScaleCanvas& sc, TFigureSlot slot, TShapesBase& base);

// A float as the shortest decimal text that reads back as the same float ("0.5", "100").
QString FigureNumberText(float value);

// Whether the file name of a path ends in the extension exactly, case included (".jwk", ".jwc":
// the figure files and the import take no other spelling).
bool HasExactExtension(std::string_view path, std::string_view extension);

// What range copy and picture copy do at their base point: the capture into the newest slot,
// then "コピーしました" on the status panel, or the panel cleared when nothing was written.
// True when the slot was written.
bool CaptureToLocalClipboard(TCommandEngine& doc, TFloatPoint base, TBoxText text,
                             TShapesBase& shapesBase);
