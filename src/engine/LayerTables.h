// TLayerTables: the flag tables of the 16 groups and 256 layers (search, show, write) with their
// saved copy, the names, the groups' drawing scales and the current group, layer and scale.
// The canvas hands it out as canvas.Layers() (canvas.Layers().ShowLayer[layer]); code that needs
// only the tables takes a TLayerTables&.
#pragma once

#include "engine/ShapeRecords.h"

#include <QString>
#include <array>
#include <cstdint>

// The five flag tables of groups and layers, kept twice (live and saved copy).
struct TLayerStates {
    std::array<TByte, 16> SearchGroup{};
    std::array<TByte, 256> SearchLayer{};
    std::array<TByte, 16> ShowGroup{};
    std::array<TByte, 256> ShowLayer{};
    std::array<TByte, 16> WriteLayer{};
};

// What StoreGroupScale did.
enum class TGroupScaleResult {
    Stored,
    Ignored, // value 0 or a group outside 0..15: nothing happens
    Refused, // the scale cannot be held (it would become 0, or is out of range): told the user
};
QString GroupScaleRefusedMessage(double value);

struct TLayerTables {
    std::array<TByte, 16> SearchGroup{};
    std::array<TByte, 256> SearchLayer{};
    std::array<TByte, 16> ShowGroup{};
    std::array<TByte, 256> ShowLayer{};
    std::array<TByte, 16> WriteLayer{};
    TLayerStates SavedLayerStates;
    int ExclusiveMode = 0;
    std::array<std::array<char, 8>, 256> LayerNames{};
    std::array<std::array<char, 16>, 16> GroupNames{};
    std::array<float, 16> GroupScales{};
    std::array<std::int16_t, 16> GroupScalesInt{};
    int GroupScaleKind = 0; // 2: GroupScales hold; otherwise GroupScalesInt
    int CurrentGroup = 0;
    int CurrentLayer = 0;
    float CurrentScale = 0;

    // Copies the five live flag tables into SavedLayerStates.
    void SaveLayerStates();
    // Copies the saved show and search tables of groups and layers back; the write layers are
    // left as they are.
    void RestoreLayerStates();
    // Stores a group's drawing scale in the table GroupScaleKind selects. A value the table
    // cannot hold (0 after truncation to the integer table, non-finite, out of range) is
    // refused with GroupScaleRefusedMessage and the old scale kept.
    TGroupScaleResult StoreGroupScale(int group, double value);
};
