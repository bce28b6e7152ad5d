// TFileIO: a JW_CAD drawing or figure file read into lists and tables of its own, without any
// document. The macro commands that load the layer or group names of a drawing file use it and
// take its name tables; the records it builds on the way are released with it.
#pragma once

#include "engine/LayerTables.h"
#include "engine/ShapeRecords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFileIO {
  public:
    TFileIO();
    ~TFileIO();
    TFileIO(const TFileIO&) = delete;
    TFileIO& operator=(const TFileIO&) = delete;

    // 0 after a read; -1 when the file cannot be read, is no JW_CAD file or is damaged (the
    // message has been shown through UserQuestions()); the lists and tables then keep their
    // contents. A drawing empties the lists first; a figure's records are appended and leave the
    // name tables as they were.
    int LoadJwFile(const std::string& path);
    // Frees every record of the five lists.
    void Clear();

    std::vector<std::unique_ptr<TAPoint>> Points;
    std::vector<std::unique_ptr<TALine>> Lines;
    std::vector<std::unique_ptr<TAArc>> Arcs;
    std::vector<std::unique_ptr<TAText>> Texts;
    std::vector<std::unique_ptr<TAGazou>> Images; // nothing fills it

    TByte FontTagSwitch = 0; // never set: font tags stay in the text
    // Pen, width, height and spacing (0.1 mm) of the text kinds 0..10.
    std::array<std::array<std::int16_t, 11>, 4> TextKinds{};
    std::array<char, 32> Comment1{};
    std::array<char, 32> Comment2{};
    std::array<char, 96> Reserved{};
    // The 32 values of header line 1; colour and line type at least 1.
    std::array<double, 32> Head2{};
    std::array<std::int16_t, 16> GroupScalesInt{};
    std::array<float, 16> GroupScales{};
    TLayerStates LayerStates;
    // Empty until a drawing file has been read.
    std::array<std::array<char, 8>, 256> LayarNames{};
    std::array<std::array<char, 16>, 16> GroupNames{};
    int Variant = 2; // 1 or 2 after a drawing
    std::array<std::string, 11> FontNames;
};
