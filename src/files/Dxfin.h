// TDXFin: reads an ASCII DXF file into the canvas of a document. The layer table becomes the
// layer names, the entities of model space become lines, arcs, texts, points and polygons
// (block references and dimensions expanded into the shapes of their blocks), and the drawing
// extents become the paper frame with the smallest paper code that holds them.
//
// The file is read once as code/value groups into plain records (a large ENTITIES section in
// parts on several threads); only when all of it has been read does anything reach the canvas,
// so a damaged file leaves the drawing as it was.
#pragma once

#include <QString>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

class TFileProgress;
class TScaleCanvas;

// What a read added, by the kinds of the canvas.
struct TDxfCounts {
    int Lines = 0, Arcs = 0, Texts = 0, Points = 0, Polygons = 0;
};

// Entities of a file's model and paper space the reader does not take (kinds it does not know,
// and paper space), counted by entity name: what writing the drawing back would not keep.
using TDxfUnread = std::map<std::string, int, std::less<>>;

class TDXFin {
  public:
    explicit TDXFin(TScaleCanvas& canvas) : canvas_(canvas) {}

    // Reads the file into the canvas: 0 when it was read, -1 when it could not be opened or
    // is no readable ASCII DXF (the canvas is then untouched). A message for the user, shown
    // through the question interface when ShowMessages is set, is left in Message(): after -1
    // why the file was refused, after 0 what was left out (empty when nothing was).
    int ReadDxf(const std::string& path);
    // The same for the bytes of a file already loaded; name is used in messages only.
    int ReadDxfBytes(std::string_view bytes, const std::string& name);

    const QString& Message() const { return message_; }
    const TDxfCounts& Counts() const { return counts_; }
    const TDxfUnread& Unread() const { return unread_; }

    bool ShowMessages = true;
    // Block placements and the points of the shapes they add (a line two, a polyline its
    // vertices and chord points, any other shape one), in all; beyond it the expansion stops
    // with a notice (an array of 32767 x 32767 references, blocks nested a hundredfold at each
    // level, or a bulged polyline placed a million times would otherwise never end).
    long long MaxExpandedPoints = 4'000'000;
    // An ENTITIES section of four times this many bytes or more is cut into parts of about this
    // size, each beginning at an entity, which are read side by side on several threads and
    // joined in file order: the drawing, the counts and any message are those of one reading.
    size_t PartBytes = size_t{2} << 20;
    // The caller's progress window (not owned), or null for a read without one. A read begins
    // it before the bytes come from the disk and steps it as the groups are parsed and as the
    // shapes are added; closing it is the caller's business.
    TFileProgress* Progress = nullptr;

  private:
    int ReadBytes(std::string_view bytes, const std::string& name);
    void Finish(int result, const QString& message);

    TScaleCanvas& canvas_;
    QString message_;
    TDxfCounts counts_;
    TDxfUnread unread_;
};

// Caption of the reader's messages.
QString DxfReadCaption();
