// TScaleCanvas and JW_CAD files: the drawing file (.jwc) read as the document or into the work
// buffer, the figure file (.jwk) read into the work buffer, and both written. The layout is in
// Jwformat.h; the pictures that travel with a drawing are in Gzofile.h.
//
// For the open and save commands: every entry gives a TJwResult. A reader parses and checks the
// whole file before it touches the canvas, so a file it refuses leaves the document as it was.
// Every message (but a refusal of OpenJwDrawing) has already been shown through UserQuestions()
// when the entry returns; the result carries its text for the caller's status line and tests.
#pragma once

#include <QString>
#include <span>
#include <string>

class TFileProgress;
class TScaleCanvas;
struct TAText;

struct TJwResult {
    int Code = 0;       // 0 done (perhaps with a warning in Message); -1 nothing done
    QString Message;    // what the user was told, empty when nothing
    bool Lossy = false; // written, but not all of the drawing could be carried
    bool Ok() const { return Code == 0; }
};

// The caption of the file messages.
QString JwMessageCaption();

// Opens a drawing file as the document: the drawing, its header values, text kinds, group scales,
// layer flags and names, paper and view replace the canvas's; afterwards not modified. A figure
// file, or any damage, is refused with a message and the document stays as it was.
TJwResult ReadJwDrawing(TScaleCanvas& canvas, const std::string& path);
// The open command's read: the same, with the caller's progress window (not owned; null for
// none) begun before the bytes come from the disk and stepped as the file is parsed and its
// shapes added. A refusal is not shown: the caller shows Message once its window is gone.
TJwResult OpenJwDrawing(TScaleCanvas& canvas, const std::string& path, TFileProgress* progress);
// Reads a figure file into the work buffer after what it holds, at real size (factor 1); a
// drawing file is refused. Modified is set.
TJwResult ReadJwFigure(TScaleCanvas& canvas, const std::string& path);
// By the extension, compared without regard to case: ".jwk" a figure, anything else a drawing.
TJwResult ReadJwFile(TScaleCanvas& canvas, const std::string& path);
// Reads a drawing file (or a figure file) into the emptied work buffer so that a command can
// place it; the drawing's header values other than the paper, and its text kinds, group scales
// and layer flags are taken over, its names are not. Afterwards not modified.
TJwResult ImportJwDrawing(TScaleCanvas& canvas, const std::string& path);

// Writes the document as a drawing file through the platform's file replacement. Colour and
// line-type bytes are kept within 1..9 and arcs are written with angles in 0..360 (the arcs of
// the drawing keep those angles). A text too long for the format, or strings beyond the area's
// 65535 bytes, refuse the save with a message. Polygons, which the format has no record for,
// changed colours or line types, and texts the reader gives back otherwise (holding "^@BM" or
// "<Font=", a carriage return or a lone lead byte; the warning names them) are saved with a
// warning (Lossy, and Modified stays set).
// `pictureTexts` are the picture texts the save added for the drawing's pictures: written as
// they are, without a warning. On a full success Modified is cleared,
// the paper divisions become 518 and JwHeader holds the header written; otherwise Modified
// stays set and the old file is untouched.
TJwResult WriteJwDrawing(TScaleCanvas& canvas, const std::string& path,
                         std::span<TAText* const> pictureTexts = {});
// A figure file holds the work buffer's lines, arcs, points and texts only: without one of them
// nothing can be written, and the user is told "保存する要素がありません。" (Code -1). Ok() when
// there is something to write; the figure registration asks before it asks for a file name.
TJwResult CheckJwFigureRecords(TScaleCanvas& canvas);
// Writes the work buffer as a figure file at real size (paper mm x CurrentScale) with the base
// point and factorX / CurrentScale in its header line; factorY is not used. Changed colours or
// line types and texts the reader gives back otherwise are saved with a warning (Lossy).
// Modified is not touched.
TJwResult WriteJwFigure(TScaleCanvas& canvas, const std::string& path, float baseX, float baseY,
                        float factorX, float factorY);

// The current text kind and its sizes in millimetres.
void GetCurrentTextKind(const TScaleCanvas& canvas, int& kind, float& width, float& height,
                        float& spacing);

// The text and font of a stored string: a string holding "<Font=" ends with a font tag, the
// text is what precedes it and the font what follows without the last character; without the
// tag the font is "ＭＳ ゴシック" (as CP932 bytes).
void SplitFontTag(std::string_view stored, std::string& text, std::string& font);
// The text angle of a base line, 0..360 in hundredths: floor(a x 100 + 0.05) x 0.01.
float JwTextAngle(float x1, float y1, float x2, float y2);
