// The paper codes of a drawing and their sizes, shared by the file formats: a landscape sheet
// per code, and the choice of the smallest sheet that holds a drawing's frame.
#pragma once

#include <array>

struct TPaperSize {
    int Code;
    const char* Name;
    double Width, Height; // millimetres, landscape
};

// From the smallest sheet to the largest. There are no codes 5, 6 and 7.
inline constexpr std::array<TPaperSize, 7> kPaperSizes = {{
    {4, "A4", 297, 210},
    {3, "A3", 420, 297},
    {2, "A2", 594, 420},
    {1, "A1", 841, 594},
    {0, "A0", 1189, 841},
    {8, "2A", 1682, 1188},
    {9, "3A", 2523, 1782},
}};

// The code of the smallest sheet whose width holds width and whose height holds height; the
// largest sheet for anything larger, or for sizes that are no numbers.
int SmallestPaperHolding(double width, double height);
