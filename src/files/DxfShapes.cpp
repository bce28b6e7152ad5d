// DXF entities and canvas shapes: colour and line-type mappings, transforms of arcs and
// ellipses, bulges, text anchors and format codes, and the sink that adds the shapes.
#include "files/DxfShapes.h"

#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "files/DxfGroups.h"
#include "files/PaperCodes.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180;
// Chords of a bulge in a polygon: the step the canvas turns arcs into polygon sides with.
constexpr double kChordStepDegrees = 5.625;
// Points of a partial arc measured for the extent.
constexpr int kExtentSamples = 32;
// The fill kind of a polygon drawn as its outline alone (a clear brush).
constexpr int kDxfNoFill = -1;

struct TLineTypeName {
    int LineType;
    std::string_view Name;
};
// The canvas's line types 2..10 under the names the writer gives them; 0 and 1 are solid.
constexpr std::array<TLineTypeName, 9> kOwnLineTypes = {{
    {2, "DOT"},
    {3, "DASHED1"},
    {4, "DASHED2"},
    {5, "CENTER1"},
    {6, "CENTER2"},
    {7, "PHANTOM1"},
    {8, "PHANTOM2"},
    {9, "ASSIST"},
    {10, "INVISIBLE"},
}};

// A value a float coordinate can hold.
bool Finite(double v) {
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

// A bulge this small bends a segment by less than a millionth of its length: a straight
// segment written with rounding noise, not an arc of a huge circle.
bool IsStraight(const TDxfVertex& v, const TDxfVertex& next) {
    return !(std::fabs(v.Bulge) >= 1e-6) || !std::isfinite(v.Bulge) ||
           (v.X == next.X && v.Y == next.Y);
}

// Model bytes of a character given as UTF-8 in this source.
const std::string& Literal(const char* utf8) {
    static thread_local std::string scratch;
    scratch = Cp932Literal(utf8);
    return scratch;
}

// Replaces the %% codes of a TEXT: degree, plus-minus, diameter, percent, a character number;
// the underline and overline switches are dropped.
void AppendPercentCode(std::string& out, std::string_view text, size_t& i) {
    // text[i], text[i + 1] are "%%".
    if (i + 2 >= text.size()) {
        out += text.substr(i);
        i = text.size();
        return;
    }
    const char c = text[i + 2];
    switch (c) {
    case 'd':
    case 'D':
        out += Literal("°");
        i += 3;
        return;
    case 'p':
    case 'P':
        out += Literal("±");
        i += 3;
        return;
    case 'c':
    case 'C':
        out += Literal("φ");
        i += 3;
        return;
    case '%':
        out += '%';
        i += 3;
        return;
    case 'u':
    case 'U':
    case 'o':
    case 'O':
    case 'k':
    case 'K':
        i += 3;
        return;
    default:
        break;
    }
    if (c >= '0' && c <= '9') {
        size_t j = i + 2;
        int code = 0;
        while (j < text.size() && j < i + 5 && text[j] >= '0' && text[j] <= '9')
            code = code * 10 + (text[j++] - '0');
        if (code >= 0x20 && code < 0x7F) out += static_cast<char>(code);
        i = j;
        return;
    }
    out += "%%";
    i += 2;
}

} // namespace

// --- Colours and line types ----------------------------------------------------------------

int DxfColorToCanvas(int aci) {
    if (aci >= 1 && aci <= 239) return aci + 1;
    if (aci == 240) return 1;
    if (aci >= 241 && aci <= 255) return aci;
    return 8;
}

int CanvasColorToDxf(int color) {
    if (color == 1) return 240;
    if (color >= 2 && color <= 240) return color - 1;
    if (color >= 241 && color <= 255) return color;
    if (color == 0) return kDxfByBlock;
    return 7;
}

std::string_view DxfLineTypeName(int lineType) {
    for (const TLineTypeName& own : kOwnLineTypes)
        if (own.LineType == lineType) return own.Name;
    return "CONTINUOUS";
}

int DxfOwnLineType(std::string_view upperName) {
    for (const TLineTypeName& own : kOwnLineTypes)
        if (own.Name == upperName) return own.LineType;
    return -1;
}

// --- Transforms ----------------------------------------------------------------------------

double TDxfAffine::Direction(double degrees) const {
    const double x = std::cos(degrees * kDegree), y = std::sin(degrees * kDegree);
    const double dx = A * x + B * y, dy = C * x + D * y;
    if (dx == 0 && dy == 0) return degrees;
    return std::atan2(dy, dx) / kDegree;
}

TDxfAffine TDxfAffine::Rotate(double degrees) {
    if (degrees == 0) return {};
    const double c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
    return {c, -s, s, c, 0, 0};
}

bool DxfArcOfMatrix(double a, double b, double c, double d, double cx, double cy, double start,
                    double end, bool full, TDxfArc& arc) {
    if (a * d - b * c < 0) {
        // A mirror runs the arc the other way: M (cos t, sin t) = M' (cos -t, sin -t) with M'
        // the matrix with its second column negated, and the arc from start to end becomes
        // the arc from -end to -start.
        b = -b, d = -d;
        const double s = start;
        start = -end, end = -s;
    }
    // M = rotate(phi) diag(sx, sy) rotate(theta), the singular value decomposition of 2x2.
    const double e = (a + d) / 2, f = (a - d) / 2, g = (c + b) / 2, h = (c - b) / 2;
    const double q = std::hypot(e, h), r = std::hypot(f, g);
    const double sx = q + r, sy = q - r;
    const double a1 = std::atan2(g, f), a2 = std::atan2(h, e);
    double theta = (a2 - a1) / 2 / kDegree, phi = (a2 + a1) / 2 / kDegree;
    if (sx - sy <= 1e-9 * sx) {
        // A circle: no tilt, the whole turn goes into the angles.
        theta += phi;
        phi = 0;
    }
    arc.X = cx, arc.Y = cy;
    // A radius of 0, or an arc flattened into a line, is kept as it is, as the canvas keeps it.
    arc.R = sx;
    arc.Flatness = sx > 0 ? std::max(sy, 0.0) / sx : 1;
    arc.Tilt = phi;
    arc.Full = full;
    arc.SA = full ? 0 : start + theta;
    arc.EA = full ? 360 : end + theta;
    return Finite(arc.X) && Finite(arc.Y) && Finite(arc.R) && Finite(arc.SA) && Finite(arc.EA);
}

bool DxfCircularArc(const TDxfAffine& t, double cx, double cy, double r, double start, double end,
                    bool full, TDxfArc& arc) {
    r = std::fabs(r);
    const auto [x, y] = t.Apply(cx, cy);
    return DxfArcOfMatrix(t.A * r, t.B * r, t.C * r, t.D * r, x, y, start, end, full, arc);
}

TDxfAffine DxfObjectPlane(const std::array<double, 3>& n, double z) {
    // The object x axis is the world's y or z axis crossed with the extrusion, whichever is
    // further from it; the object y axis completes the right-handed frame.
    const bool nearPole = std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64;
    std::array<double, 3> ax =
        nearPole ? std::array<double, 3>{n[2], 0, -n[0]} : std::array<double, 3>{-n[1], n[0], 0};
    const double length = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
    if (!(length > 0)) return {};
    for (double& v : ax)
        v /= length;
    const std::array<double, 3> ay = {n[1] * ax[2] - n[2] * ax[1], n[2] * ax[0] - n[0] * ax[2],
                                      n[0] * ax[1] - n[1] * ax[0]};
    return {ax[0], ay[0], ax[1], ay[1], z * n[0], z * n[1]};
}

bool DxfEllipseArc(const TDxfAffine& t, double cx, double cy, const std::array<double, 3>& major,
                   double ratio, double start, double end, const std::array<double, 3>& extrusion,
                   TDxfArc& arc) {
    // Minor axis = ratio x (extrusion x major), of which the drawing takes x and y.
    const std::array<double, 3>& n = extrusion;
    const double mx = major[0], my = major[1], mz = major[2];
    const double nx = ratio * (n[1] * mz - n[2] * my), ny = ratio * (n[2] * mx - n[0] * mz);
    const double a = t.A * mx + t.B * my, c = t.C * mx + t.D * my;
    const double b = t.A * nx + t.B * ny, d = t.C * nx + t.D * ny;
    const auto [x, y] = t.Apply(cx, cy);
    const double span = std::fabs(end - start);
    const bool full = span < 1e-9 || std::fabs(span - 2 * std::numbers::pi) < 1e-9;
    return DxfArcOfMatrix(a, b, c, d, x, y, start / kDegree, end / kDegree, full, arc);
}

TDxfArc DxfBulgeArc(const TDxfVertex& from, const TDxfVertex& to) {
    const double dx = to.X - from.X, dy = to.Y - from.Y;
    const double chord = std::hypot(dx, dy);
    const double included = 4 * std::atan(from.Bulge); // signed, counter-clockwise positive
    TDxfArc arc;
    arc.R = chord / (2 * std::sin(std::fabs(included) / 2));
    // The centre lies off the chord's start, turned from the chord by 90 degrees less half
    // the included angle, to the left for a counter-clockwise bulge.
    const double turn = (std::numbers::pi / 2 - std::fabs(included) / 2) * (included > 0 ? 1 : -1);
    const double direction = std::atan2(dy, dx) + turn;
    arc.X = from.X + arc.R * std::cos(direction);
    arc.Y = from.Y + arc.R * std::sin(direction);
    double a1 = std::atan2(from.Y - arc.Y, from.X - arc.X) / kDegree;
    double a2 = std::atan2(to.Y - arc.Y, to.X - arc.X) / kDegree;
    if (included < 0) std::swap(a1, a2);
    arc.SA = a1;
    arc.EA = a2;
    return arc;
}

// --- Texts ---------------------------------------------------------------------------------

int DxfTextAnchor(int horizontal, int vertical) {
    if (horizontal == 4) return 8; // middle: the centre of the text
    int column = 0;                // left, aligned and fitted
    if (horizontal == 1)
        column = 1;
    else if (horizontal == 2)
        column = 2;
    int row = 0; // baseline and bottom
    if (vertical == 2)
        row = 1;
    else if (vertical == 3)
        row = 2;
    static constexpr int kAnchors[3][3] = {{2, 3, 4}, {1, 8, 5}, {0, 7, 6}}; // [row][column]
    return kAnchors[row][column];
}

int DxfMTextAnchor(int attachment) {
    static constexpr int kAnchors[9] = {0, 7, 6, 1, 8, 5, 2, 3, 4};
    return attachment >= 1 && attachment <= 9 ? kAnchors[attachment - 1] : 0;
}

namespace {

// A text rewritten one single-byte character at a time: a double-byte character (a lead byte
// and a trail byte) is copied whole, as its trail byte may look like a caret, a backslash or a
// percent sign and is neither; rule appends what the single byte at i (and what follows it)
// stands for and moves i past what it took.
template <class Rule> std::string RewriteSingleBytes(std::string_view text, Rule&& rule) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
            IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
            out += text.substr(i, 2);
            i += 2;
        } else {
            rule(out, i);
        }
    }
    return out;
}

} // namespace

std::string DxfCaretEncoded(std::string_view text) {
    return RewriteSingleBytes(text, [text](std::string& out, size_t& i) {
        const auto c = static_cast<unsigned char>(text[i++]);
        const bool escapeFollows =
            i + 1 < text.size() && (text[i] == 'U' || text[i] == 'u') && text[i + 1] == '+';
        if (c == '^') {
            out += "^ ";
        } else if (c == '\t') {
            out += "^I";
        } else if (c < 0x20 || (c == '\\' && escapeFollows)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\U+%04X", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    });
}

std::string DxfCaretDecoded(std::string_view text) {
    return RewriteSingleBytes(text, [text](std::string& out, size_t& i) {
        const char c = text[i++];
        if (c == '^' && i < text.size()) {
            switch (text[i]) {
            case 'J':
            case 'M':
                out += ' ';
                ++i;
                return;
            case 'I':
                out += '\t';
                ++i;
                return;
            case ' ':
                out += '^';
                ++i;
                return;
            default:
                break;
            }
        }
        out += c;
    });
}

std::string DxfTextValue(std::string_view text) {
    const std::string percents = RewriteSingleBytes(text, [text](std::string& out, size_t& i) {
        const char c = text[i++];
        if (c == '%')
            out += "%%%";
        else
            out += c;
    });
    return DxfCaretEncoded(percents);
}

std::string DxfNameKey(std::string_view name) {
    std::string key(name);
    for (size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (IsLeadByte(c)) {
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z') key[i] = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

std::string DxfTextPlain(std::string_view text) {
    return RewriteSingleBytes(text, [text](std::string& out, size_t& i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%')
            AppendPercentCode(out, text, i);
        else
            out += text[i++];
    });
}

std::string DxfMTextPlain(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    auto skipTo = [&](char end) {
        while (i < text.size() && text[i] != end)
            i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        ++i;
    };
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c) && i + 1 < text.size()) {
            out += text.substr(i, 2);
            i += 2;
            continue;
        }
        if (c == '{' || c == '}') {
            ++i;
            continue;
        }
        if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            AppendPercentCode(out, text, i);
            continue;
        }
        if (c != '\\' || i + 1 >= text.size()) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const char code = text[i + 1];
        i += 2;
        switch (code) {
        case 'P':
        case 'X':
        case '~':
            out += ' ';
            break;
        case '\\':
        case '{':
        case '}':
            out += code;
            break;
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
        case 'N':
            break;
        case 'S': {
            // A stacked fraction up to ';': numerator and denominator with a slash.
            const size_t from = i;
            skipTo(';');
            for (size_t k = from; k < std::min(i - 1, text.size()); ++k) {
                const auto s = static_cast<unsigned char>(text[k]);
                if (IsLeadByte(s) && k + 1 < text.size()) {
                    out += text.substr(k, 2);
                    ++k;
                } else {
                    out += (s == '^' || s == '#') ? '/' : static_cast<char>(s);
                }
            }
            break;
        }
        case 'A':
        case 'C':
        case 'c':
        case 'F':
        case 'f':
        case 'H':
        case 'h':
        case 'Q':
        case 'q':
        case 'T':
        case 't':
        case 'W':
        case 'w':
        case 'p':
            skipTo(';');
            break;
        default:
            out += '\\';
            out += code;
            break;
        }
    }
    // Leading and trailing blanks of paragraph breaks carry nothing.
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// --- The canvas ----------------------------------------------------------------------------

void DxfApplyLayers(TScaleCanvas& sc, const std::vector<std::string>& names) {
    const size_t stored = std::min(names.size(), sc.Layers().LayerNames.size());
    for (size_t i = 0; i < stored; ++i) {
        auto& slot = sc.Layers().LayerNames[i];
        slot.fill('\0');
        const size_t length = Cp932CutLength(names[i], slot.size());
        std::copy_n(names[i].begin(), length, slot.begin());
        // Dimension definition points, never shown or printed by the programs that write them.
        if (Cp932SameText(names[i], "Defpoints")) sc.Layers().ShowLayer[i] = 0;
    }
}

int SmallestPaperHolding(double width, double height) {
    const TPaperCode* best = nullptr;
    for (const TPaperCode& paper : kPaperCodes)
        if (width <= paper.Width && height <= paper.Height &&
            (!best || paper.Width * paper.Height < best->Width * best->Height))
            best = &paper;
    if (best) return best->Code;
    // Larger than every sheet, or no size at all: the largest sheet.
    return std::max_element(kPaperCodes.begin(), kPaperCodes.end(),
                            [](const TPaperCode& a, const TPaperCode& b) {
                                return a.Width * a.Height < b.Width * b.Height;
                            })
        ->Code;
}

void DxfSetPaper(TScaleCanvas& sc, double x1, double y1, double x2, double y2) {
    sc.DocumentSettings().PaperFrame = {static_cast<float>(x1), static_cast<float>(y1),
                                        static_cast<float>(x2), static_cast<float>(y2)};
    sc.DocumentSettings().PaperSize = SmallestPaperHolding(x2 - x1, y2 - y1);
}

TDxfShapeSink::TDxfShapeSink(TScaleCanvas& sc) : sc_(sc), font_(Cp932Literal("ＭＳ ゴシック")) {}

int TDxfShapeSink::CanvasLayer(const TDxfStyle& style) {
    return ((style.Layer % 256) + 256) % 256;
}

void TDxfShapeSink::Extend(double x, double y) {
    if (minX_ > maxX_) {
        minX_ = maxX_ = x;
        minY_ = maxY_ = y;
        return;
    }
    minX_ = std::min(minX_, x), maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y), maxY_ = std::max(maxY_, y);
}

void TDxfShapeSink::Line(const TDxfStyle& style, double x1, double y1, double x2, double y2) {
    if (!Finite(x1) || !Finite(y1) || !Finite(x2) || !Finite(y2)) {
        ++skipped_;
        return;
    }
    if (sc_.AddLine(style.Color, style.LineType, static_cast<float>(x1), static_cast<float>(y1),
                    static_cast<float>(x2), static_cast<float>(y2), CanvasLayer(style), 1, 1) != 0)
        return;
    ++lines_;
    Extend(x1, y1);
    Extend(x2, y2);
}

void TDxfShapeSink::Point(const TDxfStyle& style, double x, double y) {
    if (!Finite(x) || !Finite(y)) {
        ++skipped_;
        return;
    }
    if (sc_.AddPoint(style.Color, CanvasLayer(style), static_cast<float>(x), static_cast<float>(y),
                     1, 1) != 0)
        return;
    ++points_;
    Extend(x, y);
}

void TDxfShapeSink::Arc(const TDxfStyle& style, bool made, const TDxfArc& arc) {
    if (!made || !Finite(arc.X + arc.R) || !Finite(arc.X - arc.R) || !Finite(arc.Y + arc.R) ||
        !Finite(arc.Y - arc.R)) {
        ++skipped_;
        return;
    }
    const float start = arc.Full ? 0.0f : static_cast<float>(std::fmod(arc.SA, 360.0));
    const float end = arc.Full ? 360.0f : static_cast<float>(std::fmod(arc.EA, 360.0));
    if (sc_.AddArc(style.Color, style.LineType, static_cast<float>(arc.X),
                   static_cast<float>(arc.Y), static_cast<float>(arc.R), start, end,
                   static_cast<float>(arc.Flatness), static_cast<float>(std::fmod(arc.Tilt, 360.0)),
                   CanvasLayer(style), 1, 1) != 0)
        return;
    ++arcs_;
    if (arc.Full) {
        Extend(arc.X - arc.R, arc.Y - arc.R);
        Extend(arc.X + arc.R, arc.Y + arc.R);
        return;
    }
    // A part of a circle reaches only as far as its own points: a short arc of a large circle
    // must not stretch the paper frame over the whole circle.
    const TAArc& stored = *sc_.CurrentArc;
    const double sweep = std::fmod(stored.EA - stored.SA + 720.0, 360.0);
    if (stored.Flatness == 1) {
        // A circular arc: its ends and the quarter points it passes.
        Extend(stored.SX, stored.SY);
        Extend(stored.EX, stored.EY);
        for (int quarter = 0; quarter < 4; ++quarter) {
            const double at = std::fmod(quarter * 90.0 - stored.TA - stored.SA + 720.0, 360.0);
            if (at > sweep) continue;
            const double a = (quarter * 90.0) * kDegree;
            Extend(stored.X + stored.R * std::cos(a), stored.Y + stored.R * std::sin(a));
        }
        return;
    }
    const double tilt = stored.TA * kDegree;
    for (int k = 0; k <= kExtentSamples; ++k) {
        const double t = (stored.SA + sweep * k / kExtentSamples) * kDegree;
        const double lx = stored.R * std::cos(t), ly = stored.R * stored.Flatness * std::sin(t);
        Extend(stored.X + lx * std::cos(tilt) - ly * std::sin(tilt),
               stored.Y + lx * std::sin(tilt) + ly * std::cos(tilt));
    }
}

void TDxfShapeSink::Text(const TDxfStyle& style, const TDxfText& text) {
    if (text.Body.empty()) return;
    if (!Finite(text.X) || !Finite(text.Y) || !std::isfinite(text.Angle)) {
        ++skipped_;
        return;
    }
    int color = style.Color;
    float width = 0, height = 0, spacing = 0;
    if (!sc_.GetTextKind(text.Kind, color, width, height, spacing)) return;
    const auto angle = static_cast<float>(text.Angle);
    const float measured = sc_.MeasureTextWidth(text.Body, width, height, spacing, angle);
    if (!(measured > 0)) return;
    // The text's anchor stands on the alignment point; the canvas places texts by the bottom
    // left corner of their box.
    const TTextCorners box =
        sc_.ComputeTextBox(text.Anchor, static_cast<float>(text.X), static_cast<float>(text.Y),
                           measured, height, angle);
    if (sc_.AddText(text.Body, text.Anchor, std::string(), text.Vertical, font_, 1, 1,
                    CanvasLayer(style), 0, 0, 0, 0, text.Kind, color, angle, width, height, spacing,
                    box[0].X, box[0].Y) != 0)
        return;
    ++texts_;
    for (const TFloatPoint& corner : box)
        Extend(corner.X, corner.Y);
}

namespace {

// The chords a bulged segment is outlined with in a polygon, as the canvas outlines arcs.
int BulgeSteps(double bulge) {
    const double sweep = 4 * std::atan(bulge);
    return std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / kDegree / kChordStepDegrees)),
                      1, 64);
}

// A closed polyline whose segments are all arcs of one circle that together turn once round it.
bool IsWholeCircle(std::span<const TDxfVertex> vertices) {
    const size_t n = vertices.size();
    double turn = 0;
    TDxfArc first;
    for (size_t i = 0; i < n; ++i) {
        const TDxfArc arc = DxfBulgeArc(vertices[i], vertices[(i + 1) % n]);
        if (i == 0) first = arc;
        const double tolerance = 1e-9 * std::max(1.0, first.R);
        if (std::fabs(arc.X - first.X) > tolerance || std::fabs(arc.Y - first.Y) > tolerance ||
            std::fabs(arc.R - first.R) > tolerance)
            return false;
        turn += 4 * std::atan(vertices[i].Bulge);
    }
    return std::fabs(std::fabs(turn) - 2 * std::numbers::pi) < 1e-9;
}

} // namespace

long long DxfPolylinePoints(std::span<const TDxfVertex> vertices, bool closed) {
    const size_t n = vertices.size();
    const size_t segments = closed ? n : (n > 0 ? n - 1 : 0);
    long long points = closed ? 0 : 1;
    for (size_t i = 0; i < segments; ++i) {
        const TDxfVertex& v = vertices[i];
        points += IsStraight(v, vertices[(i + 1) % n]) ? 1 : BulgeSteps(v.Bulge);
    }
    return points;
}

void TDxfShapeSink::Polyline(const TDxfStyle& style, const TDxfAffine& t,
                             std::span<const TDxfVertex> vertices, bool closed) {
    const size_t n = vertices.size();
    bool allArcs = n >= 2;
    for (size_t i = 0; i < n && allArcs; ++i)
        allArcs = !IsStraight(vertices[i], vertices[(i + 1) % n]);
    if (closed && allArcs && IsWholeCircle(vertices)) {
        // A round hole written as two half circles, or any turn of arcs of one circle.
        const TDxfArc local = DxfBulgeArc(vertices[0], vertices[1]);
        TDxfArc arc;
        const bool made = DxfCircularArc(t, local.X, local.Y, local.R, 0, 360, true, arc);
        Arc(style, made, arc);
        return;
    }
    // A closed polyline is a polygon whatever its number of vertices, as a polygon of fewer
    // than three, written out, reads back as itself.
    if (closed && !allArcs) {
        ClosedOutline(style, t, vertices);
        return;
    }
    // Segment by segment; a closed polyline of arcs keeps its closing arc.
    const size_t segments = closed ? n : (n > 0 ? n - 1 : 0);
    for (size_t i = 0; i < segments; ++i) {
        const TDxfVertex& v = vertices[i];
        const TDxfVertex& next = vertices[(i + 1) % n];
        if (IsStraight(v, next)) {
            const auto [x1, y1] = t.Apply(v.X, v.Y);
            const auto [x2, y2] = t.Apply(next.X, next.Y);
            Line(style, x1, y1, x2, y2);
            continue;
        }
        const TDxfArc local = DxfBulgeArc(v, next);
        TDxfArc arc;
        const bool made =
            DxfCircularArc(t, local.X, local.Y, local.R, local.SA, local.EA, false, arc);
        Arc(style, made, arc);
    }
}

void TDxfShapeSink::ClosedOutline(const TDxfStyle& style, const TDxfAffine& t,
                                  std::span<const TDxfVertex> vertices) {
    const size_t n = vertices.size();
    std::vector<PolyPoint> outline;
    outline.reserve(static_cast<size_t>(DxfPolylinePoints(vertices, true)));
    bool finite = true;
    auto add = [&](double x, double y) {
        const auto [wx, wy] = t.Apply(x, y);
        finite = finite && Finite(wx) && Finite(wy);
        outline.push_back({static_cast<float>(wx), static_cast<float>(wy), 0});
    };
    for (size_t i = 0; i < n; ++i) {
        const TDxfVertex& v = vertices[i];
        add(v.X, v.Y);
        const TDxfVertex& next = vertices[(i + 1) % n];
        if (IsStraight(v, next)) continue;
        // The arc's inner points, one per chord step.
        const TDxfArc arc = DxfBulgeArc(v, next);
        const double sweep = 4 * std::atan(v.Bulge);
        const int steps = BulgeSteps(v.Bulge);
        const double from = std::atan2(v.Y - arc.Y, v.X - arc.X);
        for (int k = 1; k < steps; ++k) {
            const double a = from + sweep * k / steps;
            add(arc.X + arc.R * std::cos(a), arc.Y + arc.R * std::sin(a));
        }
    }
    if (!finite) {
        ++skipped_;
        return;
    }
    // A closed polyline is an outline: no fill, which would cover what lies under it.
    if (sc_.AddPolygon(outline, static_cast<int>(outline.size()), style.Color, style.LineType, 0,
                       kDxfNoFill, CanvasLayer(style), 1, 1, std::string(), 0, 0, 0) != 0)
        return;
    ++polygons_;
    for (const PolyPoint& p : outline)
        Extend(p.x, p.y);
}
