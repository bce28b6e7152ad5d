// TScaleCanvas: one drawing and its view. It owns the shape lists and work buffers, the layer
// and group tables, the palette and text kinds, the document settings, the view transform and
// the back buffer and control surface; the operations on single shape kinds live elsewhere.
#pragma once

#include "engine/Polygon.h"
#include "engine/ShapeList.h"
#include "engine/ShapeRecords.h"
#include "platform/Bitmap.h"
#include "platform/DrawCanvas.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// The text angle a text stores: the angle reduced modulo 360 (sign kept), rounded to the
// nearest tenth and then truncated toward zero. A non-finite angle gives 0.
int RoundTextAngle(double degrees);

// The default 256-entry palette (0x00BBGGRR): 16 base colours, the 6x6x6 cube, the base colours
// again and eight black entries.
extern const std::array<TColor, 256> kDefaultPalette;

// Caption and text of the message shown when a view window asks for a magnification outside
// 0.001 .. 1000.
QString MagnificationTitle();
QString MagnificationMessage(double magnification);

// What SetViewWindow did.
enum class TViewResult {
    Changed,                 // the new window and scales hold
    UnitScales,              // a window of no height: both scales became 1
    NoControlHeight,         // a control under one pixel high: nothing changed
    MagnificationOutOfRange, // refused; the caller shows MagnificationMessage(Magnification)
    NotFinite,               // the window gave no finite scale; the previous view holds
};
struct TViewChange {
    TViewResult Result = TViewResult::Changed;
    double Magnification = 0; // abs(Fact) asked for; meaningful when out of range
};

// What StoreGroupScale did.
enum class TGroupScaleResult {
    Stored,
    Ignored, // value 0 or a group outside 0..15: nothing happens
    Refused, // the scale cannot be held (it would become 0, or is out of range)
};
QString GroupScaleRefusedMessage(double value);

struct TFloatRect {
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
struct TFloatPoint {
    float X = 0, Y = 0;
};

// The five flag tables of groups and layers, kept twice (live and saved copy).
struct TLayerStates {
    std::array<TByte, 16> SearchGroup{};
    std::array<TByte, 256> SearchLayer{};
    std::array<TByte, 16> ShowGroup{};
    std::array<TByte, 256> ShowLayer{};
    std::array<TByte, 16> WriteLayer{};
};

struct TElementCounts {
    int Images = 0, Lines = 0, Arcs = 0, Texts = 0, Points = 0;
};

// Dimension style: four floats, then seven ints.
struct TDimensionSettings {
    std::array<float, 4> Floats{};
    std::array<int, 7> Ints{};
};

// Header values that only the JW_CAD reader and writer and the native file's header sections
// carry. Grouped by where they sit among the named settings; their meaning stays with the files.
struct TJwHeaderValues {
    int AfterElementCounts = 0;
    std::array<int, 3> AfterTextNo{};
    std::array<int, 7> AfterPrintSettings{};
    float AfterGridFloat = 0;
    int PaperDivisions = 0;
    int AfterGridInt = 0;
    std::array<float, 6> Head3Floats{};
    std::array<int, 3> Head3Ints{};
    std::array<float, 9> Head3Tail{};
    std::array<std::array<char, 10>, 2> Head3Texts{};
    std::array<float, 15> Head4Floats{};
    std::array<float, 3> Head4Kept{};
    std::array<int, 3> Head4Ints{};
    float Head4Last = 0;
    std::array<int, 101> IntTable1{};
    std::array<int, 101> IntTable2{};
    std::array<TByte, 101> ByteTable{};
};

class TScaleCanvas {
  public:
    // A canvas for a control of the given size. The drawing is not reset yet: hosts call
    // NewDocument before a drawing is used.
    explicit TScaleCanvas(int width = 0, int height = 0);
    ~TScaleCanvas();
    TScaleCanvas(const TScaleCanvas&) = delete;
    TScaleCanvas& operator=(const TScaleCanvas&) = delete;

    // --- Control -------------------------------------------------------------------------
    // The control's bounds in its parent and the surface the system draws on directly; the
    // document window copies ControlSurface to the screen when RepaintRequests grows.
    int Left = 0, Top = 0, Width = 0, Height = 0;
    TBitmap ControlSurface;
    int RepaintRequests = 0;
    void SetControlSize(int width, int height);
    void Invalidate() { ++RepaintRequests; }

    // --- Shape lists -----------------------------------------------------------------------
    TShapeList<TAPoint> Points;
    TShapeList<TALine> Lines;
    TShapeList<TAArc> Arcs;
    TShapeList<TAText> Texts;
    TShapeList<TAGazou> Images;
    TShapeList<TAPolygon> Polygons;
    TShapeList<TAPoint> PointBuffer;
    TShapeList<TALine> LineBuffer;
    TShapeList<TAArc> ArcBuffer;
    TShapeList<TAText> TextBuffer;
    TShapeList<TAGazou> ImageBuffer;
    TShapeList<TAPolygon> PolygonBuffer;
    TShapeList<TAPoint> Markers;
    TShapeList<TALine> TempLines;

    // Cursors: observers of the record last touched in a main list, in the work buffer, and
    // hit by the last find.
    TAPoint* CurrentPoint = nullptr;
    TALine* CurrentLine = nullptr;
    TAArc* CurrentArc = nullptr;
    TAText* CurrentText = nullptr;
    TAGazou* CurrentImage = nullptr;
    TAPolygon* CurrentPolygon = nullptr;
    TAPoint* CurrentBufferPoint = nullptr;
    TALine* CurrentBufferLine = nullptr;
    TAArc* CurrentBufferArc = nullptr;
    TAText* CurrentBufferText = nullptr;
    TAGazou* CurrentBufferImage = nullptr;
    TAPolygon* CurrentBufferPolygon = nullptr;
    TAPoint* FoundPoint = nullptr;
    TALine* FoundLine = nullptr;
    TAArc* FoundArc = nullptr;
    TAText* FoundText = nullptr;
    TAGazou* FoundImage = nullptr;
    TAPolygon* FoundPolygon = nullptr;
    TAPoint* CurrentMarker = nullptr;
    TALine* CurrentTempLine = nullptr;

    // Frees the records of the drawing, the markers and the temporary lines; the work buffer,
    // the counters and Modified stay.
    void ClearShapes();
    // Frees the records of the six work buffers and asks for a repaint.
    void DiscardBuffers();
    // Removes every text holding a picture reference "^@BM".
    void RemovePictureTexts();

    // Keeps a record that left its list while someone still points at it, until NewDocument or
    // the canvas's end. Returns the record.
    template <class T> T* KeepDetached(std::unique_ptr<T> record) {
        auto& pool = std::get<std::vector<std::unique_ptr<T>>>(detached_);
        pool.push_back(std::move(record));
        return pool.back().get();
    }
    // Clears every cursor that points at a record about to be freed.
    void ForgetRecord(const void* record);

    // --- Colours, pens, text kinds ---------------------------------------------------------
    std::array<TColor, 256> Palette = kDefaultPalette;
    std::array<float, 256> PenWidths{};
    std::array<std::int16_t, 11> TextKindPen{};
    std::array<std::int16_t, 11> TextKindWidth{};  // 0.1 mm
    std::array<std::int16_t, 11> TextKindHeight{}; // 0.1 mm
    std::array<std::int16_t, 11> TextKindSpace{};  // 0.1 mm
    std::array<std::string, 11> TextKindFont;
    // Makes a text kind's colour and sizes current; TextNo stays. Kinds outside 0..10 are
    // ignored.
    void SelectTextKind(int kind);

    // Run style of the next text run and the face name of the current run.
    int FontWeight = 0;
    TByte FontItalic = 0, FontUnderline = 0, FontStrikeOut = 0;
    std::string FontName;

    // --- Buffers -----------------------------------------------------------------------------
    TBitmap BackBuffer;
    std::unique_ptr<TBitmap> LayerBitmap; // only while a one-layer render runs
    TByte Busy = 0;
    int KeepDashPhase = 0;

    // --- Redraw pipeline and all-kinds operations -------------------------------------------
    // A full redraw paints every visible shape into BackBuffer, pass after pass in a fixed
    // order, and presents it on the control; the one-layer and thumbnail renders run the same
    // passes into LayerBitmap. Renders give 0 when done (or skipped because a redraw is already
    // running), -1 when Esc stopped a pass and 1 after an exception, which the user is shown.
    int Redraw(bool rebuild, bool present);
    // The shapes of one layer alone, shown or not, on the control; BackBuffer stays.
    int RedrawLayer(int layer);
    // The whole drawing at the control's size, stretched into rect of bitmap.
    int RenderToBitmap(const TRect& rect, TBitmap& bitmap);
    // The grid dots, unless they would lie closer than 2 screen pixels.
    void DrawGrid(TBitmap* bitmap);
    // The Esc poll every pass makes before each shape: true when the pass must stop, because
    // ESC is already set or because Esc was pressed while ESCOK is set (ESC is then set).
    bool CheckEsc();
    // Pixels per inch of the screen the control is on; the grid's density test uses it.
    double ScreenPixelsPerInch = 96;

    // Editing commands act on the selection or the work buffer of every kind at once. Each
    // operation sets Modified first and calls the member of every kind in an order of its own.
    // Rectangles in pixels are truncated to whole pixels; transforms pass on unchanged. The
    // batch operations give 0, or -1 when a kind's member failed (the other kinds still run).
    int CopyClippedToBuffer(float x1, float y1, float x2, float y2); // a world box
    void SelectCrossingRect(float x1, float y1, float x2, float y2);
    void SelectInRect(float x1, float y1, float x2, float y2);
    void SelectOutsideRect(float x1, float y1, float x2, float y2);
    void SelectInRectByAttributes(int color, int lineType, int layer, float x1, float y1, float x2,
                                  float y2);
    void PreviewBuffer(int penMode, int lineType, int color, float cx, float cy, float sx, float sy,
                       float angle);
    void PreviewBufferMoved(int penMode, int lineType, int color, float cx, float cy, float sx,
                            float sy, float angle, float dx, float dy);
    void PreviewBufferStretched(int penMode, int lineType, int color, float cx, float cy, float sx,
                                float sy, float angle, float dx, float dy);
    int ClearBuffers();
    // The highlights paint into BackBuffer, kind after kind, and present it once at the end.
    void HighlightSelected(int penMode, int lineType, int color);
    void UnhighlightSelected();
    void HighlightSelectedWithEnds(int penMode, int lineType, int color, int endLineType);
    void UnhighlightSelectedWithEnds();
    int DeleteSelected();
    int DeleteSelectedWithEnds();
    int CopySelectedToBuffer();
    // Copies moved by (dx, dy); every kind widens the box (in and out) over its copies.
    void CopySelectedToBufferOffset(float& minX, float& minY, float& maxX, float& maxY, float dx,
                                    float dy);
    int CopySelectedWithEndsToBuffer();
    int PasteBuffer(float cx, float cy, float sx, float sy, float angle, float dx, float dy);
    int PasteBufferStretched(float cx, float cy, float sx, float sy, float angle, float dx,
                             float dy);
    int PasteBufferToLayer(int layer, float cx, float cy, float sx, float sy, float angle, float dx,
                           float dy);

    // --- Published properties ----------------------------------------------------------------
    int LineStyle = 1;
    double Length = 0;
    double Dot = 0;
    double Dash = 0;
    double Space = 0;
    double Offset = 0;
    double Total = 0;
    bool Waku = true;
    bool ESC = false;
    bool ESCOK = true;
    bool Mono = true;
    double Wx1 = 0, Wx2 = 0, Wy1 = 0, Wy2 = 0;
    double Fact = 0;
    bool DirY = true;
    bool Count = true;
    TColor Color = 0xFFFFFF;
    double Lpx = 0, Lpy = 0;
    double Angle = 0;
    int TextNo = 0;
    int FontColor = 1;
    float FontHeight = 3.0f;
    float FontWidth = 3.0f;
    float TextSpace = 0;
    float FontShowHeight = 2.0f;
    bool Real = false;
    bool Grid = false;
    float Grid_x0 = 0, Grid_y0 = 0;
    float Grid_dx = 0, Grid_dy = 0;
    bool Modified = false;
    int TextIndex = 0;
    float ArcDetail = 1.0f;
    bool VectorText = false;
    int TextPosition = 0;
    int TabSpace = 2;
    bool FastShow = true;
    bool TexFileCopy = true;
    bool PRotate = false;
    int NoSearchShapeColor = 229;
    bool UseImageList = true;
    bool PickUpFlg = false;
    bool FontColorIsRed = false;
    bool BMP_Print = false;
    float PrintableWidth = 0;
    int PrintAreaPenColor = 0;
    float PrintableHeight = 0, PrintDPIX = 0, PrintDPIY = 0, PrintWidth = 0, PrintHeight = 0;
    float PrintLeftMargin = 0, PrintTopMargin = 0, PrintRightMargin = 0, PrintBottomMargin = 0;
    float PrintPaperX0 = 0, PrintPaperY0 = 0;
    float ImagePrintDPI = 200;

    double GetTotal() const { return Total; }
    void SetArcDetail(float value) { ArcDetail = value < 1.0f ? 1.0f : value; }
    void SetLineStyle(int value) { LineStyle = value; }
    void SetUseImageList(bool value) { UseImageList = value; }

    // Further print and output state.
    int PrintLineSetting = 4;
    int DataCount = 0;
    std::string DocumentFolder;

    // --- View and turtle ---------------------------------------------------------------------
    double XScale = 0;
    std::array<double, 4> Viewport{}; // x1, y1, x2, y2 in control pixels

    // Window and viewport become the control's bounds: the identity map.
    int ResetView();
    // Zooms to the world rectangle spanned by two corners; the width follows the control's
    // shape. A refused window leaves the previous view.
    TViewChange SetViewWindow(double x1, double y1, double x2, double y2);
    void WorldToScreen(float& x, float& y) const;
    void ScreenToWorld(float& x, float& y) const;
    void MoveTo(double x, double y) {
        Lpx = x;
        Lpy = y;
    }
    void Turn(double degrees);

    // --- Layers, groups and document settings ------------------------------------------------
    std::array<TByte, 16> SearchGroup{};
    std::array<TByte, 256> SearchLayer{};
    std::array<TByte, 16> ShowGroup{};
    std::array<TByte, 256> ShowLayer{};
    std::array<TByte, 16> WriteLayer{};
    TLayerStates SavedLayerStates;
    int ExclusiveMode = 0;
    std::array<std::array<char, 8>, 256> LayerNames{};
    std::array<std::array<char, 16>, 16> GroupNames{};
    std::array<float, 16> GroupScales{};
    std::array<std::int16_t, 16> GroupScalesInt{};
    int GroupScaleKind = 0; // 2: GroupScales hold; otherwise GroupScalesInt
    int CurrentGroup = 0;
    int CurrentLayer = 0;
    float CurrentScale = 0;

    int CurrentColor = 0;
    int CurrentLineType = 0;
    int CurrentBrushColor = 0;
    int CurrentBrushStyle = 0;

    TFloatRect PaperFrame;
    int PaperSize = 0;
    TFloatRect LastView;
    TFloatPoint PrintFramePos;
    float DocumentDot = 0;
    float DocumentDash = 0;

    std::array<char, 32> Comment1{};
    std::array<char, 32> Comment2{};
    std::array<char, 96> JwReserved{};
    std::array<char, 40> JwHeader{};
    TElementCounts ElementCounts;
    TDimensionSettings DimensionSettings;
    TJwHeaderValues JwValues;

    // Empties the drawing and the work buffer, frees the detached records and resets the
    // document settings to an empty A3 drawing.
    void NewDocument();
    // Copies the five live flag tables into SavedLayerStates.
    void SaveLayerStates();
    bool LayerHasShapes(int layer);
    void DeselectAll();
    // Multiplies the coordinates of every shape on the layer by factor about the origin.
    void ScaleLayer(int layer, double factor);
    void SetLayerShapeFlags(int layer, TByte show, TByte search);
    // Stores a group's drawing scale in the table GroupScaleKind selects. A value the table
    // cannot hold (0 after truncation to the integer table, non-finite, out of range) is
    // refused and the old scale kept; the caller shows GroupScaleRefusedMessage.
    TGroupScaleResult StoreGroupScale(int group, double value);

  private:
    template <class F> void ForEachCursor(F&& f);
    void FillDefaultTextKinds(); // entries 1..10
    void ClearMainCursors();
    void ClearBufferCursors();

    std::tuple<std::vector<std::unique_ptr<TAPoint>>, std::vector<std::unique_ptr<TALine>>,
               std::vector<std::unique_ptr<TAArc>>, std::vector<std::unique_ptr<TAText>>,
               std::vector<std::unique_ptr<TAGazou>>, std::vector<std::unique_ptr<TAPolygon>>>
        detached_;
};
