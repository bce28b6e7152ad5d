// Native drawing files for the tests of the file commands: a drawing of given lines written
// through the native writer, read back, and a damaged one.
#pragma once

#include "engine/ScaleCanvas.h"
#include "files/Scalecanvasio.h"

#include <QFile>
#include <string>
#include <vector>

struct TTestLine {
    float X1, Y1, X2, Y2;
};

// Writes a native drawing holding the lines; false when it could not be written.
inline bool WriteTestDrawing(const std::string& path, const std::vector<TTestLine>& lines) {
    TScaleCanvas canvas(200, 150);
    canvas.NewDocument();
    for (const TTestLine& line : lines)
        if (canvas.AddLine(0, 1, line.X1, line.Y1, line.X2, line.Y2, 0, 1, 0) != 0) return false;
    TScaleCanvasIO writer(canvas);
    writer.ShowMessages = false;
    return writer.WriteDrawing(path) == 0;
}

// The lines of the native drawing at path; false when it cannot be read as one.
inline bool ReadTestDrawing(const std::string& path, std::vector<TTestLine>& lines) {
    TScaleCanvas canvas(200, 150);
    canvas.NewDocument();
    TScaleCanvasIO reader(canvas);
    reader.ShowMessages = false;
    if (reader.ReadDrawing(path) != 0) return false;
    lines.clear();
    for (int i = 1; i <= canvas.GetLineCount(); ++i)
        if (const TALine* line = canvas.GetLine(i))
            lines.push_back({line->X1, line->Y1, line->X2, line->Y2});
    return true;
}

// A file that starts as a native drawing and then holds garbage where a number should be.
inline bool WriteDamagedDrawing(const std::string& path) {
    if (!WriteTestDrawing(path, {{1, 2, 3, 4}})) return false;
    QFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    file.close();
    // The line's first coordinate becomes text that is no number.
    const qsizetype at = bytes.lastIndexOf("1,2,3,4");
    if (at >= 0)
        bytes.replace(at, 1, "x");
    else
        bytes.truncate(bytes.size() / 2);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}
