// TDXFout: writes the drawing of a canvas as an ASCII DXF file (AutoCAD 2000 form, code page
// 932) that other CAD programs open: the paper frame as the extents, the line types, one text
// style and the 256 layers, then the lines, polygons, points, circles, arcs, ellipses and texts.
// Coordinates are paper millimetres as the canvas holds them. Read back by TDXFin, the drawing
// keeps every colour index, layer and line type.
#pragma once

#include <QString>
#include <string>

class TFileProgress;
class TScaleCanvas;

class TDXFout {
  public:
    explicit TDXFout(TScaleCanvas& canvas) : canvas_(canvas) {}

    // Writes the file through the platform's file-replace routine: 0 when written, -1 when it
    // could not be (the old file is then untouched). After -1 Message() says why; the message
    // is also shown through the question interface when ShowMessages is set.
    int WriteDxf(const std::string& path);
    // The bytes the file gets, lines ending in CR LF.
    std::string DxfBytes() const;

    const QString& Message() const { return message_; }
    bool ShowMessages = true;
    // The progress window of the caller (not owned), used by WriteDxf while ShowProgress is
    // set: shown with its first step, then stepped before the lines and after the polygons,
    // the points and the arcs, and three times more as the bytes go to the file.
    TFileProgress* Progress = nullptr;
    bool ShowProgress = true;

  private:
    // The bytes, stepping progress when it is not null.
    std::string Bytes(TFileProgress* progress) const;

    TScaleCanvas& canvas_;
    QString message_;
};

// Caption of the writer's messages.
QString DxfWriteCaption();
