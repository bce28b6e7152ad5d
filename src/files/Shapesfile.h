// The shapes file: the canvas's work buffer with five base values, in the record syntax of the
// native drawing file. It is the local figure clipboard ("ReadTmpZ.Kst", "ReadTmpY.Kst") and the
// figure file the figure insertion reads from native drawings. Coordinates are real-world
// lengths: paper millimetres times the drawing scale.
//
// File: the line "Korvel Shaper Shapes", the section "SHAPESBASE" with one line of the five
// base values, then "LINE", "ARC", "TEXT", "POINT", "IMAGE", "POLYGON" for the work buffers that
// hold shapes.
#pragma once

#include <QString>
#include <array>
#include <string>

class TScaleCanvas;

inline constexpr const char* kShapesFileId = "Korvel Shaper Shapes";

// Writes the work buffers through the platform's file replacement. Base values 1, 2 and 5 are
// stored as given, 3 and 4 divided by CurrentScale; coordinates and texture sizes are multiplied
// by CurrentScale, and a texture name beginning "./" gets the shapes file's folder instead.
// 0, or -1 with a message when the file cannot be written (the old file is then untouched).
int WriteShapes(TScaleCanvas& canvas, const std::string& path, const std::array<float, 5>& base);
// Adds the shapes of a shapes file (or of a native drawing file) to the work buffers as they
// stand, selected, and hands back the base values: 1..4 when the line has them, 5 from the line
// or 1 when it has fewer than five fields; a file without "SHAPESBASE" leaves them as they
// were. The whole file is converted first: 0, or -1 for a missing file and -2 for a damaged one,
// each with a message, the buffers and base values then untouched.
int ReadShapes(TScaleCanvas& canvas, const std::string& path, std::array<float, 5>& base);
// The caption of the shapes file's messages.
QString ShapesFileCaption();
