// Enhanced metafiles turned into SVG by libemf2svg in a child process, the converter program
// korvelshaper-emf2svg beside the running program: whatever the converter does with the
// process's fonts and memory stays out of the program, and a conversion that fails, crashes, runs
// past its processor time or writes more than a picture may hold is no picture. The converter's
// status is read by waitpid: the process must not ignore SIGCHLD (the program's main puts it back
// to its default at the start).
#pragma once

#include <QByteArray>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The SVG of the metafile whose first `length` bytes `contents` holds (what follows gives the
// converter's readings past the data their room), drawn for a picture of width x height pixels;
// nullopt when the converter did not draw the whole picture within `processorTime`. Throws
// EMetafileConverterMissing (platform/PictureFile.h) when there is no converter program to start.
std::optional<QByteArray> ConvertMetafileToSvg(std::string_view contents, size_t length, int width,
                                               int height, std::chrono::milliseconds processorTime);

// The converter program that ConvertMetafileToSvg starts: the one set by SetMetafileConverter,
// else korvelshaper-emf2svg beside the running program, and nowhere else (a program copied away
// from its build runs no converter of that build). Empty when the running program's place cannot
// be read.
std::string MetafileConverterPath();

// Runs the program at path as the converter (the tests name the converter their build made, or
// a stand-in that crashes or never ends); an empty path goes back to the one beside the running
// program. Returns the path set before.
std::string SetMetafileConverter(const std::string& path);
