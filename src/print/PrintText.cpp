// The print and export text renderers: one run renderer and one character drawer, each target
// a row of rules. Runs are laid out as on the screen (leaders spread, "^u" and "^d", advance
// along the angle); the rows say in which units, at which size and in which colour the glyphs go
// to their canvas, and whether the run draws its underline and strike lines.
#include "print/PrintText.h"

#include "engine/LineStyleState.h"
#include "engine/PrintSettings.h"
#include "engine/RunLayout.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "print/VectorPrint.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The screen's logical resolution, by which the print renderers size their fonts.
constexpr double kScreenPpi = 96;
constexpr TColor kWhite = 0xFFFFFF;

enum class TTextDevice { Printer, Tile, Export };

// What differs between the targets.
struct TTextRules {
    TTextDevice Device;
    bool Tags;                  // the whole text's tags switch the run state
    size_t RunBuffer;           // bytes a run may take, its terminator included
    bool RunLines;              // the run draws underline and strike lines and moves the pen
    bool AtPrefixForVertical;   // vertical writing takes the face's "@" form
    bool EmptyFaceIsControls;   // an empty face takes the control font's name
    bool TurnVerticalPlainFace; // vertical writing with a face without "@" turns 90 more
    bool FontLines;             // underline and strikeout are the font's
};

// clang-format off
constexpr TTextRules kPrinterRules{TTextDevice::Printer, true,  4100, true,  true,  false, false, false};
constexpr TTextRules kTileRules   {TTextDevice::Tile,    false, 4100, true,  true,  true,  true,  false};
constexpr TTextRules kExportRules {TTextDevice::Export,  false, 1024, false, false, true,  true,  true};
// clang-format on

// One text being drawn: its target, its rules and its options.
struct TTextJob {
    TScaleCanvas& Sc;
    TDrawCanvas& Canvas;
    const TTextRules& Rules;
    TPrintTextFlags Flags;
    TExportTransform Transform;
    bool Mono = false;
};

int FloorToInt(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9)));
}

// The palette entry of the run's colour; an index that selects none takes colour 1.
TColor PaletteColour(const TScaleCanvas& sc, int index) {
    return sc.Palette[size_t(index >= 0 && index <= 255 ? index : 1)];
}

TColor GlyphColour(const TTextJob& job) {
    const TTextState& text = job.Sc.TextStyle();
    switch (job.Rules.Device) {
    case TTextDevice::Printer:
        if (job.Flags.ColourMode != 1) return 0;
        return text.TextColorSet != 0 ? text.TextColor : PaletteColour(job.Sc, text.FontColor);
    case TTextDevice::Tile:
        return job.Flags.ColourMode == 1 ? PaletteColour(job.Sc, text.FontColor) : 0;
    case TTextDevice::Export:
        return job.Mono ? 0 : PaletteColour(job.Sc, text.FontColor);
    }
    return 0;
}

void DrawChar(const TTextJob& job, std::string_view character, std::string_view face, float x,
              float y, double advance, double height, float angle, int vertical) {
    TScaleCanvas& sc = job.Sc;
    TDrawCanvas& canvas = job.Canvas;
    const TTextRules& rules = job.Rules;
    const bool exporting = rules.Device == TTextDevice::Export;
    const bool atFace = !face.empty() && face.front() == '@';

    std::string name(face);
    if (face.empty() && rules.EmptyFaceIsControls)
        name = exporting ? canvas.Font.Name : sc.ControlCanvas().Font.Name;
    if (vertical == 1 && rules.AtPrefixForVertical && !atFace && !face.empty()) name = "@" + name;

    const TPrintSettings& p = sc.PrintSettings();
    TFont& font = canvas.Font;
    font.Name = name;
    if (exporting) {
        const double s = std::abs(job.Transform.ScaleY);
        font.Height = -FloorToInt(s * height);
        font.Width = -FloorToInt(s * advance * 0.5);
    } else {
        font.Height = -FloorToInt(height * 100 * p.PrintDotsPerMMY / kScreenPpi);
        font.Width = -FloorToInt(advance * 0.5 * 100 * p.PrintDotsPerMMX / kScreenPpi);
    }
    double turn = (!exporting && job.Flags.NegateAngle) ? -angle : angle;
    const bool turnedVertical =
        vertical == 1 && rules.TurnVerticalPlainFace && (exporting || !atFace);
    if (turnedVertical) turn += 90;
    font.Escapement = FloorToInt(turn * 10 + 0.5) % 3600;
    font.Weight = sc.TextStyle().FontWeight;
    font.Italic = sc.TextStyle().FontItalic != 0;
    font.Underline = rules.FontLines && sc.TextStyle().FontUnderline != 0;
    font.StrikeOut = rules.FontLines && sc.TextStyle().FontStrikeOut != 0;
    font.Color = GlyphColour(job);
    canvas.TextAlign = turnedVertical ? TA_LEFT + TA_TOP : TA_LEFT + TA_BOTTOM;
    canvas.Brush = !exporting && job.Flags.Background ? TBrush{bsSolid, kWhite}
                                                      : TBrush{bsClear, canvas.Brush.Color};
    if (font.Height == 0 || font.Width == 0) return;

    const bool doubleByte = IsLeadByte(static_cast<unsigned char>(character[0]));
    const std::string glyph(doubleByte ? character : TScaleCanvas::ToFullWidth(character));
    int px = 0, py = 0;
    if (exporting) {
        const TExportTransform& t = job.Transform;
        px = FloorToInt(t.OffsetX + x * t.ScaleX + 0.5);
        py = FloorToInt(t.OffsetY + y * t.ScaleY + 0.5);
    } else {
        px = FloorToInt(x * p.PrintDotsPerMMX + 0.5);
        py = FloorToInt(y * p.PrintDotsPerMMY + 0.5);
    }
    canvas.TextOut(px, py, glyph);
}

// The underline and strike lines of a run on a page or tile, in the run's colour in colour mode.
void DrawRunLines(const TTextJob& job, const TTextCorners& box, float width) {
    TScaleCanvas& sc = job.Sc;
    const TTextState& text = sc.TextStyle();
    if (text.FontUnderline == 0 && text.FontStrikeOut == 0) return;
    TDrawCanvas& canvas = job.Canvas;
    if (job.Flags.ColourMode == 1) canvas.Pen.Color = PaletteColour(sc, text.FontColor);
    canvas.Pen.Width =
        FloorToInt(width * 0.1 * 100 * sc.PrintSettings().PrintDotsPerMMX / kScreenPpi);
    canvas.Pen.Style = psSolid;
    sc.LinePattern().LineStyle = 1;
    sc.LinePattern().Offset = 0;
    auto middle = [](TFloatPoint a, TFloatPoint b) {
        return TFloatPoint{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    };
    if (text.FontUnderline != 0)
        VectorPrintLine(sc, canvas, box[3].X, box[3].Y, box[0].X, box[0].Y);
    if (text.FontStrikeOut != 0) {
        const TFloatPoint from = middle(box[3], box[2]), to = middle(box[0], box[1]);
        VectorPrintLine(sc, canvas, from.X, from.Y, to.X, to.Y);
    }
}

void DrawRun(const TTextJob& job, std::string_view run, std::string_view face, float x, float y,
             float width, float height, float spacing, float angle, int vertical) {
    if (run.empty()) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        !std::isfinite(spacing) || !std::isfinite(angle))
        return;
    // The run's working buffer bounds what is drawn, never the memory beyond it.
    run = run.substr(0, Cp932CutLength(run, job.Rules.RunBuffer - 1));
    const auto [drawn, sp] = TScaleCanvas::SpreadRun(run, width, spacing, job.Rules.RunBuffer - 1);
    TScaleCanvas& sc = job.Sc;
    job.Canvas.BeginTextRun();
    WalkRun(drawn, x, y, width, height, sp, angle, sc.View().DirY,
            [&](std::string_view character, float px, float py, double advance, double h) {
                DrawChar(job, character, face, px, py, advance, h, angle, vertical);
            });
    job.Canvas.EndTextRun();
    if (!job.Rules.RunLines) return;
    // The next run starts where this run's box ends.
    const float drawnWidth = TScaleCanvas::MeasureRunWidth(drawn, width, float(sp));
    const TTextCorners box = sc.ComputeTextBox(2, x, y, drawnWidth, height, angle);
    DrawRunLines(job, box, width);
    sc.View().Lpx = box[3].X;
    sc.View().Lpy = box[3].Y;
}

} // namespace

void DrawTextToPrinter(TScaleCanvas& sc, TDrawCanvas& page, std::string_view text,
                       std::string_view face, float x, float y, float width, float height,
                       float spacing, float angle, int vertical, const TPrintTextFlags& flags) {
    const TTextJob job{sc, page, kPrinterRules, flags, {}, false};
    sc.View().Lpx = x;
    sc.View().Lpy = y;
    sc.TextStyle().FontName.assign(face);
    sc.SaveFontState();
    // Tags never outlive their text, even when a drawing error passes through.
    struct TRestore {
        TScaleCanvas& Canvas;
        ~TRestore() { Canvas.RestoreFontState(); }
    } const restore{sc};
    TTokenReader reader;
    reader.SetSource(text);
    for (reader.NextToken(); reader.Kind != kTokenEnd;) {
        if (reader.Kind == kTokenStartTag)
            sc.ApplyStartTag(reader);
        else if (reader.Kind == kTokenEndTag)
            sc.ApplyEndTag(reader);
        else if (reader.Kind == kTokenText)
            DrawRun(job, reader.Token, sc.TextStyle().FontName, float(sc.View().Lpx),
                    float(sc.View().Lpy), width, height, spacing, angle, vertical);
        const size_t before = reader.Position;
        reader.NextToken();
        if (reader.Kind != kTokenEnd && reader.Position <= before) break;
    }
}

void DrawTextToPrintTile(TScaleCanvas& sc, TDrawCanvas& tile, std::string_view text,
                         std::string_view face, float x, float y, float width, float height,
                         float spacing, float angle, int vertical, const TPrintTextFlags& flags) {
    sc.View().Lpx = x;
    sc.View().Lpy = y;
    DrawRun({sc, tile, kTileRules, flags, {}, false}, text, face, x, y, width, height, spacing,
            angle, vertical);
}

void DrawTextToExportCanvas(TScaleCanvas& sc, TDrawCanvas& canvas,
                            const TExportTransform& transform, bool mono, std::string_view text,
                            std::string_view face, float x, float y, float width, float height,
                            float spacing, float angle, int vertical) {
    DrawRun({sc, canvas, kExportRules, {}, transform, mono}, text, face, x, y, width, height,
            spacing, angle, vertical);
}
