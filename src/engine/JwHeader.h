// TJwHeaderState: header values that only the JW_CAD reader and writer and the native file's
// header sections carry: comments, reserved bytes, element counts and the numbered values.
// Grouped by where they sit among the named settings; their meaning stays with the files.
// The canvas hands it out as canvas.JwHeaderState() (canvas.JwHeaderState().Comment1).
#pragma once

#include "engine/ShapeRecords.h"

#include <array>

struct TElementCounts {
    int Images = 0, Lines = 0, Arcs = 0, Texts = 0, Points = 0;
};

struct TJwHeaderValues {
    int AfterElementCounts = 0;
    std::array<int, 3> AfterTextNo{};
    std::array<int, 7> AfterPrintSettings{};
    float AfterGridFloat = 0;
    int PaperDivisions = 0;
    int AfterGridInt = 0;
    std::array<float, 6> Head3Floats{};
    std::array<int, 3> Head3Ints{};
    std::array<float, 9> Head3Tail{};
    std::array<std::array<char, 10>, 2> Head3Texts{};
    std::array<float, 15> Head4Floats{};
    std::array<float, 3> Head4Kept{};
    std::array<int, 3> Head4Ints{};
    float Head4Last = 0;
    std::array<int, 101> IntTable1{};
    std::array<int, 101> IntTable2{};
    std::array<TByte, 101> ByteTable{};
};

struct TJwHeaderState {
    std::array<char, 32> Comment1{};
    std::array<char, 32> Comment2{};
    std::array<char, 96> JwReserved{};
    std::array<char, 40> JwHeader{};
    TElementCounts ElementCounts;
    TJwHeaderValues JwValues;
};
