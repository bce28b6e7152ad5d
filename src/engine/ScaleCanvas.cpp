// TScaleCanvas: construction and destruction, the default palette and text kinds, the clear
// operations of the lists and work buffers, the detached-record pool and the cursor upkeep.
// Layers and document settings are in Layers.cpp, the view transform in ViewState.cpp.
#include "engine/ScaleCanvas.h"

#include "engine/BandedRedraw.h"
#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "engine/LineStyleState.h"
#include "engine/PrintSettings.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"
#include "platform/EscPoller.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr std::array<TColor, 16> kBaseColors = {
    0xFFFFFF, 0x808080, 0x303030, 0xFF00FF, 0x000080, 0x008000, 0x800000, 0x000080,
    0xC0C0C0, 0xFF0000, 0x00FFFF, 0x800080, 0x008080, 0x808000, 0xFFFF00, 0x0000FF,
};

// The 216 colours of the 6x6x6 cube (channels 0, 51 .. 255) in the system's order, six to a line.
// clang-format off
constexpr std::array<TColor, 216> kCubeColors = {
    0x990033, 0xFF3366, 0xCC0033, 0xFF0033, 0xFF9999, 0xCC3366,
    0xFFCCFF, 0xCC6699, 0x993366, 0x660033, 0xCC3399, 0xFF99CC, // 16-27
    0xFF66CC, 0xFF99FF, 0xFF6699, 0xCC0066, 0xFF0066, 0xFF3399,
    0xFF0099, 0xFF33CC, 0xFF00CC, 0xFF66FF, 0xFF33FF, 0xFF00FF, // 28-39
    0xCC0099, 0x990066, 0xCC66CC, 0xCC33CC, 0xCC99FF, 0xCC66FF,
    0xCC33FF, 0x993399, 0xCC00CC, 0xCC00FF, 0x9900CC, 0x990099, // 40-51
    0xCC99CC, 0x996699, 0x663366, 0x660099, 0x9933CC, 0x660066,
    0x9900FF, 0x9933FF, 0x9966CC, 0x330033, 0x663399, 0x6633CC, // 52-63
    0x6600CC, 0x330066, 0x9966FF, 0x6600FF, 0x6633FF, 0xCCCCFF,
    0x9999FF, 0x9999CC, 0x6666CC, 0x6666FF, 0x666699, 0x333366, // 64-75
    0x333399, 0x330099, 0x3300CC, 0x3300FF, 0x3333FF, 0x3333CC,
    0x0066FF, 0x0033FF, 0x3366FF, 0x3366CC, 0x000066, 0x000033, // 76-87
    0x0000FF, 0x000099, 0x0033CC, 0x0000CC, 0x336699, 0x0066CC,
    0x99CCFF, 0x6699FF, 0x003366, 0x6699CC, 0x006699, 0x3399CC, // 88-99
    0x0099CC, 0x66CCFF, 0x3399FF, 0x003399, 0x0099FF, 0x33CCFF,
    0x00CCFF, 0x99FFFF, 0x66FFFF, 0x33FFFF, 0x00FFFF, 0x00CCCC, // 100-111
    0x009999, 0x669999, 0x99CCCC, 0xCCFFFF, 0x33CCCC, 0x66CCCC,
    0x339999, 0x336666, 0x006666, 0x003333, 0x00FFCC, 0x33FFCC, // 112-123
    0x33CC99, 0x00CC99, 0x66FFCC, 0x99FFCC, 0x00FF99, 0x339966,
    0x006633, 0x669966, 0x66CC66, 0x99FF99, 0x66FF66, 0x99CC99, // 124-135
    0x336633, 0x66FF99, 0x33FF99, 0x33CC66, 0x00CC66, 0x66CC99,
    0x009966, 0x339933, 0x009933, 0x33FF66, 0x00FF66, 0xCCFFCC, // 136-147
    0xCCFF99, 0x99FF66, 0x99FF33, 0x00FF33, 0x33FF33, 0x00CC33,
    0x33CC33, 0x66FF33, 0x00FF00, 0x66CC33, 0x006600, 0x003300, // 148-159
    0x009900, 0x33FF00, 0x66FF00, 0x99FF00, 0x66CC00, 0x00CC00,
    0x33CC00, 0x339900, 0x99CC66, 0x669933, 0x99CC33, 0x336600, // 160-171
    0x669900, 0x99CC00, 0xCCFF66, 0xCCFF33, 0xCCFF00, 0x999900,
    0xCCCC00, 0xCCCC33, 0x333300, 0x666600, 0x999933, 0xCCCC66, // 172-183
    0x666633, 0x999966, 0xCCCC99, 0xFFFFCC, 0xFFFF99, 0xFFFF66,
    0xFFFF33, 0xFFFF00, 0xFFCC00, 0xFFCC66, 0xFFCC33, 0xCC9933, // 184-195
    0x996600, 0xCC9900, 0xFF9900, 0xCC6600, 0x993300, 0xCC6633,
    0x663300, 0xFF9966, 0xFF6633, 0xFF9933, 0xFF6600, 0xCC3300, // 196-207
    0x996633, 0x330000, 0x663333, 0x996666, 0xCC9999, 0x993333,
    0xCC6666, 0xFFCCCC, 0xFF3333, 0xCC3333, 0xFF6666, 0x660000, // 208-219
    0x990000, 0xCC0000, 0xFF0000, 0xFF3300, 0xCC9966, 0xFFCC99,
    0xCCCCCC, 0x999999, 0x666666, 0x333333, 0xFFFFFF, 0x000000, // 220-231
};
// clang-format on

constexpr std::array<TColor, 256> MakeDefaultPalette() {
    std::array<TColor, 256> palette{}; // 248..255 stay black
    for (size_t i = 0; i < kBaseColors.size(); ++i) {
        palette[i] = kBaseColors[i];
        palette[232 + i] = kBaseColors[i];
    }
    for (size_t i = 0; i < kCubeColors.size(); ++i)
        palette[16 + i] = kCubeColors[i];
    return palette;
}

// Default text kinds 1..10: colour index, width, height and spacing in tenths of a millimetre.
struct TTextKindDefault {
    std::int16_t Pen, Width, Height, Space;
};
constexpr std::array<TTextKindDefault, 10> kTextKindDefaults = {{
    {1, 20, 20, 0},
    {1, 25, 25, 0},
    {2, 30, 30, 0},
    {2, 40, 40, 5},
    {3, 50, 50, 5},
    {3, 60, 60, 5},
    {4, 70, 70, 10},
    {4, 80, 80, 10},
    {5, 90, 90, 10},
    {5, 100, 100, 10},
}};

// Entry 0 belongs to no kind, yet the texts of kind 0 that JW_CAD files carry are measured and
// drawn with it: it holds the values of kind 1, so that they draw like the texts of a kind beyond
// the tables.
const TTextKindDefault& TextKindDefault(size_t entry) {
    return kTextKindDefaults[entry == 0 ? 0 : entry - 1];
}

// Texts of the entry have a box: characters of some width and height, each one further along the
// base line than the one before.
bool Drawable(const TTextState& kinds, size_t entry) {
    const int width = kinds.TextKindWidth[entry];
    return width > 0 && kinds.TextKindHeight[entry] > 0 && kinds.TextKindSpace[entry] > -width;
}

void SetTextKind(TTextState& kinds, size_t entry, const TTextKindDefault& d) {
    kinds.TextKindPen[entry] = d.Pen;
    kinds.TextKindWidth[entry] = d.Width;
    kinds.TextKindHeight[entry] = d.Height;
    kinds.TextKindSpace[entry] = d.Space;
}

} // namespace

constexpr std::array<TColor, 256> kDefaultPalette = MakeDefaultPalette();
static_assert(kDefaultPalette[7] == 0x000080 && kDefaultPalette[230] == 0xFFFFFF &&
              kDefaultPalette[231] == 0 && kDefaultPalette[247] == 0x0000FF);

int RoundTextAngle(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    const double reduced = std::fmod(degrees, 360.0);
    // Rounding to a tenth first lets 12.96 reach 13 before the truncation.
    return static_cast<int>(std::trunc(std::round(reduced * 10.0) / 10.0));
}

TScaleCanvas::TScaleCanvas(int width, int height)
    : view_(std::make_unique<TViewState>()), linePattern_(std::make_unique<TLineStyleState>()),
      textStyle_(std::make_unique<TTextState>()), layers_(std::make_unique<TLayerTables>()),
      documentSettings_(std::make_unique<TDocumentSettings>()),
      printSettings_(std::make_unique<TPrintSettings>()),
      jwHeaderState_(std::make_unique<TJwHeaderState>()), ControlSurface(width, height),
      BackBuffer(width, height) {
    View().Width = std::max(width, 0);
    View().Height = std::max(height, 0);
    // No kind is selected and the kind fonts stay empty until NewDocument.
    FillDefaultTextKinds();
    PenWidths.fill(0.15f);
    BackBuffer.Fill(Palette[0]);
}

TScaleCanvas::~TScaleCanvas() {
    ForgetBandedRedraw(*this);
    DiscardBuffers();
    ClearShapes();
}

void TScaleCanvas::SetControlSize(int width, int height) {
    View().Width = std::max(width, 0);
    View().Height = std::max(height, 0);
    ControlSurface.SetSize(View().Width, View().Height);
}

template <class F> void TScaleCanvas::ForEachCursor(F&& f) {
    f(CurrentPoint), f(CurrentLine), f(CurrentArc), f(CurrentText), f(CurrentImage);
    f(CurrentPolygon);
    f(CurrentBufferPoint), f(CurrentBufferLine), f(CurrentBufferArc), f(CurrentBufferText);
    f(CurrentBufferImage), f(CurrentBufferPolygon);
    f(FoundPoint), f(FoundLine), f(FoundArc), f(FoundText), f(FoundImage), f(FoundPolygon);
    f(CurrentMarker), f(CurrentTempLine);
}

void TScaleCanvas::ForgetRecord(const void* record) {
    if (!record) return;
    ForEachCursor([record](auto*& cursor) {
        if (static_cast<const void*>(cursor) == record) cursor = nullptr;
    });
}

void TScaleCanvas::ClearMainCursors() {
    CurrentPoint = nullptr;
    CurrentLine = nullptr;
    CurrentArc = nullptr;
    CurrentText = nullptr;
    CurrentImage = nullptr;
    CurrentPolygon = nullptr;
    FoundPoint = nullptr;
    FoundLine = nullptr;
    FoundArc = nullptr;
    FoundText = nullptr;
    FoundImage = nullptr;
    FoundPolygon = nullptr;
    CurrentMarker = nullptr;
    CurrentTempLine = nullptr;
}

void TScaleCanvas::ClearBufferCursors() {
    CurrentBufferPoint = nullptr;
    CurrentBufferLine = nullptr;
    CurrentBufferArc = nullptr;
    CurrentBufferText = nullptr;
    CurrentBufferImage = nullptr;
    CurrentBufferPolygon = nullptr;
}

void TScaleCanvas::ClearShapes() {
    ClearMainCursors();
    Markers.Clear();
    TempLines.Clear();
    Points.Clear();
    Lines.Clear();
    Arcs.Clear();
    Texts.Clear();
    Images.Clear();
    Polygons.Clear();
    ForgetPictureLookups();
}

void TScaleCanvas::DiscardBuffers() {
    ClearBufferCursors();
    PointBuffer.Clear();
    LineBuffer.Clear();
    ArcBuffer.Clear();
    TextBuffer.Clear();
    ImageBuffer.Clear();
    PolygonBuffer.Clear();
    Invalidate();
}

void TScaleCanvas::FillDefaultTextKinds() {
    for (size_t entry = 0; entry < TextStyle().TextKindPen.size(); ++entry)
        SetTextKind(TextStyle(), entry, TextKindDefault(entry));
}

void TScaleCanvas::KeepDrawableTextKinds() {
    for (size_t entry = 0; entry < TextStyle().TextKindPen.size(); ++entry)
        if (!Drawable(TextStyle(), entry)) SetTextKind(TextStyle(), entry, TextKindDefault(entry));
}

void TScaleCanvas::SelectTextKind(int kind) {
    if (kind < 0 || kind >= static_cast<int>(TextStyle().TextKindPen.size())) return;
    const auto k = static_cast<size_t>(kind);
    TextStyle().FontColor = TextStyle().TextKindPen[k];
    TextStyle().FontWidth = static_cast<float>(TextStyle().TextKindWidth[k] * 0.1L);
    TextStyle().FontHeight = static_cast<float>(TextStyle().TextKindHeight[k] * 0.1L);
    TextStyle().TextSpace = static_cast<float>(TextStyle().TextKindSpace[k] * 0.1L);
}

// Here, below the shapes' redraw, since the banded back buffer's waits poll it too.
bool TScaleCanvas::CheckEsc() {
    if (ESC) return true;
    // Every pass checks before each shape, where no shape is being drawn: a redraw in bands
    // waits here for bands that have fallen behind.
    WaitForBandsBetweenShapes(*this);
    if (ESCOK && !ESC && EscPressed()) ESC = true;
    return ESC;
}
