// A DXF read with its ENTITIES cut into parts of a given size (read side by side) and all of
// what the read gives the caller: result, message, counts, entities left out and the drawing's
// own file bytes, so that a read in parts can be compared with one reading.
#pragma once

#include "engine/ScaleCanvas.h"
#include "files/Dxfin.h"
#include "files/Scalecanvasio.h"
#include "support/ScriptedQuestions.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>

struct TDxfReadOutcome {
    int Result = 0;
    std::string Message;
    int Lines = 0, Arcs = 0, Texts = 0, Points = 0, Polygons = 0;
    TDxfUnread Unread;
    size_t Shown = 0;    // messages shown
    std::string Drawing; // the canvas as its drawing file
};

inline constexpr size_t kOneReading = std::numeric_limits<size_t>::max() / 8;

// Reads the bytes (or, with an empty `bytes`, the file at `path`) into a new canvas.
inline TDxfReadOutcome ReadDxfInParts(std::string_view bytes, size_t partBytes,
                                      const std::string& path = "fixture.dxf") {
    TScriptedQuestions questions;
    TScaleCanvas sc;
    sc.NewDocument();
    TDXFin reader(sc);
    reader.PartBytes = partBytes;
    TDxfReadOutcome out;
    out.Result = bytes.empty() ? reader.ReadDxf(path) : reader.ReadDxfBytes(bytes, path);
    out.Message = reader.Message().toStdString();
    const TDxfCounts& c = reader.Counts();
    out.Lines = c.Lines, out.Arcs = c.Arcs, out.Texts = c.Texts, out.Points = c.Points;
    out.Polygons = c.Polygons;
    out.Unread = reader.Unread();
    out.Shown = questions.Shown.size();
    out.Drawing = TScaleCanvasIO(sc).DrawingBytes();
    return out;
}

// The read in parts of each size gives what one reading gives.
inline void ExpectSameInParts(std::string_view bytes, std::initializer_list<size_t> partSizes,
                              const std::string& path = "fixture.dxf") {
    const TDxfReadOutcome whole = ReadDxfInParts(bytes, kOneReading, path);
    for (size_t partBytes : partSizes) {
        SCOPED_TRACE("parts of " + std::to_string(partBytes) + " bytes");
        const TDxfReadOutcome parts = ReadDxfInParts(bytes, partBytes, path);
        EXPECT_EQ(parts.Result, whole.Result);
        EXPECT_EQ(parts.Message, whole.Message);
        EXPECT_EQ(parts.Lines, whole.Lines);
        EXPECT_EQ(parts.Arcs, whole.Arcs);
        EXPECT_EQ(parts.Texts, whole.Texts);
        EXPECT_EQ(parts.Points, whole.Points);
        EXPECT_EQ(parts.Polygons, whole.Polygons);
        EXPECT_EQ(parts.Unread, whole.Unread);
        EXPECT_EQ(parts.Shown, whole.Shown);
        EXPECT_TRUE(parts.Drawing == whole.Drawing) << "the drawings differ";
    }
}
