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

    // The exclusive mode (ExclusiveMode not 0) shows and searches the current layer alone. The
    // show and search tables the user set wait in SavedLayerStates meanwhile; they, not the
    // mode's, are what a drawing file keeps, so that after a save and a reopening, or a
    // back-step that writes the drawing and reads it back, leaving the mode gives them back.
    // Entering saves the user's tables (not again while the mode is on) and shows the current
    // layer alone; leaving puts the user's tables back.
    void EnterExclusiveMode();
    void LeaveExclusiveMode();
    // The mode's tables: every group and layer hidden but the current layer (0 when it lies
    // outside the tables) and its group, which become the write layer and the current group.
    void ShowOnlyCurrentLayer();
    // The tables the user set, also while the mode shows its own.
    TLayerStates UserLayerStates() const;
    // After a drawing's tables were read: they are the user's, saved; a drawing in the mode then
    // shows the current layer alone again.
    void SettleReadLayerStates();
    // Stores a group's drawing scale in the table GroupScaleKind selects. A value the table
    // cannot hold (0 after truncation to the integer table, non-finite, out of range) is
    // refused with GroupScaleRefusedMessage and the old scale kept.
    TGroupScaleResult StoreGroupScale(int group, double value);
};
