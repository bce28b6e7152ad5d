// Enhanced metafiles turned into SVG by libemf2svg in a child process, the converter program
// korvelshaper-emf2svg beside the running program: whatever the converter does with the
// process's fonts and memory stays out of the program, and a conversion that fails, crashes, runs
// past its processor time or writes more than a picture may hold is no picture.
#pragma once

#include <QByteArray>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The SVG of the metafile whose first `length` bytes `contents` holds (what follows gives the
// converter's readings past the data their room), drawn for a picture of width x height pixels;
// nullopt when the converter did not draw the whole picture within `processorTime`.
std::optional<QByteArray> ConvertMetafileToSvg(std::string_view contents, size_t length, int width,
                                               int height, std::chrono::milliseconds processorTime);

// Runs this program in the converter's place (tests use stand-ins that crash or never end); an
// empty path goes back to the converter program.
void SetMetafileConverter(const std::string& path);
