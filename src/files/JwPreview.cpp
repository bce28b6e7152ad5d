// The browser's JW_CAD preview: a parsed file's records put into a canvas at the paper scale,
// every shape shown and searchable, texts in the browser's font at their kind's sizes.
#include "files/JwPreview.h"

#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "files/Jwcfile.h"
#include "files/PaperCodes.h"
#include "platform/Cp932.h"

#include <QString>
#include <cmath>
#include <cstdlib>

namespace {

// Paper widths the preview scales by; a code not in the table counts as A4.
double PreviewPaperWidth(int code) {
    const TPaperCode* paper = FindPaperCode(code);
    return paper ? paper->Width : 297.0;
}

// The preview's window at whatever magnification it asks: the preview renders off the screen,
// on a thread with no user to tell of a magnification beyond a screen view's. False when no
// finite window is given.
bool ShowWindow(TScaleCanvas& canvas, double x1, double y1, double x2, double y2) {
    canvas.View().ResetView();
    return canvas.View().SetViewWindowAtAnyMagnification(x1, y1, x2, y2).Result !=
           TViewResult::NotFinite;
}

// The view shows 1.4 times the paper of codes A0 to A4; the larger papers (2A, 3A) and unknown
// codes get the A4 window.
void ShowPaper(TScaleCanvas& canvas, int code) {
    const TPaperCode* paper = code >= 0 && code <= 4 ? FindPaperCode(code) : FindPaperCode(4);
    ShowWindow(canvas, 0, 0, paper->Width * 1.4, paper->Height * 1.4);
}

long TokenInteger(const std::vector<std::string_view>& tokens, size_t index) {
    if (index >= tokens.size()) return 0;
    return std::atol(std::string(tokens[index]).c_str());
}

double TokenReal(const std::vector<std::string_view>& tokens, size_t index) {
    if (index >= tokens.size()) return 0;
    return std::strtod(std::string(tokens[index]).c_str(), nullptr);
}

class TPreviewAdder {
  public:
    TPreviewAdder(TScaleCanvas& canvas, double scale)
        : c_(canvas), s_(scale), font_(Cp932Literal("ＭＳ Ｐゴシック")) {}

    float S(float value) const { return static_cast<float>(value * s_); }

    void Line(const TJwLineRecord& r) {
        c_.AddLine(r.Color, r.Type, S(r.X1), S(r.Y1), S(r.X2), S(r.Y2), r.Layer, 1, 1);
    }
    void Arc(const TJwArcRecord& r) {
        const auto angle = [](std::uint32_t v) { return static_cast<float>(v / 65536.0); };
        c_.AddArc(r.Color, r.Type, S(r.X), S(r.Y), S(r.R), angle(r.Start), angle(r.End),
                  static_cast<float>(r.Flatness * 0.0001), angle(r.Tilt), r.Layer, 1, 1);
    }
    void Point(const TJwPointRecord& r) { c_.AddPoint(r.Color, r.Layer, S(r.X), S(r.Y), 1, 1); }
    void Text(const TJwTextRecord& r) {
        // The kind tables end at 10; a kind beyond them takes kind 1's sizes, as the document
        // reader does.
        const size_t kind = r.Kind <= 10 ? r.Kind : 1;
        const TTextState& kinds = c_.TextStyle();
        c_.AddText(std::string(r.Text), 2, std::string(), (r.Flags & kVerticalFlag) ? 1 : 0, font_,
                   1, 1, r.Layer, 0, 0, 0, 0, r.Kind, kinds.TextKindPen[kind],
                   JwTextAngle(r.X1, r.Y1, r.X2, r.Y2),
                   static_cast<float>(kinds.TextKindWidth[kind] * 0.1L),
                   static_cast<float>(kinds.TextKindHeight[kind] * 0.1L),
                   static_cast<float>(kinds.TextKindSpace[kind] * 0.1L), S(r.X1), S(r.Y1));
    }

  private:
    TScaleCanvas& c_;
    double s_;
    std::string font_;
};

// The records in the order the file holds them: a drawing's texts before its points, a
// figure's after them.
void AddRecords(TScaleCanvas& canvas, const TJwFile& f, double scale) {
    TPreviewAdder add(canvas, scale);
    const bool textsFirst = f.Kind == TJwKind::Drawing;
    for (const auto& r : f.Lines)
        add.Line(r);
    for (const auto& r : f.Arcs)
        add.Arc(r);
    if (textsFirst)
        for (const auto& r : f.Texts)
            add.Text(r);
    for (const auto& r : f.Points)
        add.Point(r);
    if (!textsFirst)
        for (const auto& r : f.Texts)
            add.Text(r);
}

void ReadDrawing(TScaleCanvas& canvas, const TJwFile& f) {
    const auto& tokens = f.Tokens[0];
    const int paper = static_cast<int>(TokenInteger(tokens, 11));
    long divisions = TokenInteger(tokens, 30);
    // A missing or zero value is the default; a negative one would turn the picture over.
    if (divisions <= 0) divisions = kDefaultPaperDivisions;
    const double scale = PreviewPaperWidth(paper) / static_cast<double>(divisions);

    TTextState& kinds = canvas.TextStyle();
    for (size_t k = 1; k <= 10; ++k) {
        kinds.TextKindPen[k] = f.TextKinds[0][k];
        kinds.TextKindWidth[k] = f.TextKinds[1][k];
        kinds.TextKindHeight[k] = f.TextKinds[2][k];
        kinds.TextKindSpace[k] = f.TextKinds[3][k];
    }
    canvas.KeepDrawableTextKinds();
    ShowPaper(canvas, paper);

    AddRecords(canvas, f, scale);
}

// False when the figure's scale and base point give no finite window: nothing is added.
bool ReadFigure(TScaleCanvas& canvas, const TJwFile& f) {
    const auto& tokens = f.Tokens[0];
    double a = TokenReal(tokens, 4), b = TokenReal(tokens, 5), s = TokenReal(tokens, 6);
    // The view divides by the scale: a figure without a usable one is shown at scale 1, a base
    // point that is no number at the origin. A scale far from 1 (a site plan at 1:2000) is
    // shown at its own magnification.
    if (!std::isfinite(s) || s == 0) s = 1;
    if (!std::isfinite(a) || !std::isfinite(b)) a = b = 0;
    if (!ShowWindow(canvas, -a / s, -b / s, (100 - a) / s, (100 - b) / s)) return false;

    AddRecords(canvas, f, 1);
    // The figure's origin.
    canvas.AddArc(16, 1, 0, 0, static_cast<float>(100 / s * 0.02), 0, 360, 1, 0, 0, 1, 1);
    return true;
}

} // namespace

int ReadJwPreview(TScaleCanvas& canvas, const std::string& path, TJwPreview& preview) {
    canvas.NewDocument();
    preview = TJwPreview{};
    TJwFile f;
    QString message;
    if (!LoadJwFile(path, f, message)) return -1;
    preview.Comment1 = f.Comment1;
    preview.Comment2 = f.Comment2;
    if (f.Kind == TJwKind::Figure) {
        preview.Variant = kJwPreviewFigure;
        if (!ReadFigure(canvas, f)) return kJwPreviewUnframed;
    } else {
        preview.Variant = f.Variant;
        ReadDrawing(canvas, f);
    }
    return 0;
}

std::string JwCommentText(const std::array<char, kJwCommentSize>& block) {
    size_t length = 0;
    while (length < block.size() && block[length] != '\0')
        ++length;
    return std::string(block.data(), length);
}
