// TScaleCanvas: one drawing and its view. It owns the shape lists and work buffers, the layer
// and group tables, the palette and text kinds, the document settings, the view transform and
// the back buffer and control surface; the operations on single shape kinds live elsewhere.
#pragma once

#include "engine/FloatRect.h"
#include "engine/Placement.h"
#include "engine/Polygon.h"
#include "engine/ShapeList.h"
#include "engine/ShapeRecords.h"
#include "engine/Tknread.h"
#include "platform/Bitmap.h"
#include "platform/DrawCanvas.h"
#include "platform/ImageList.h"
#include "platform/PictureDecodes.h"
#include "platform/PictureFile.h"
#include "platform/RasterCanvas.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// The text angle a text stores: the angle reduced modulo 360 (sign kept), rounded to the
// nearest tenth and then truncated toward zero. A non-finite angle gives 0.
int RoundTextAngle(double degrees);

// The default 256-entry palette (0x00BBGGRR): 16 base colours, the 6x6x6 cube, the base colours
// again and eight black entries.
extern const std::array<TColor, 256> kDefaultPalette;

// The corners of a text's box: bottom-left, top-left, top-right, bottom-right of the box before
// it is turned, the order of a text record's X1..Y4.
using TTextCorners = std::array<TFloatPoint, 4>;

// The canvas's state comes in groups, each a small struct in its own header: the view
// (ViewState.h), the line style (LineStyleState.h), the text kinds and run state (TextState.h),
// the layer and group tables (LayerTables.h), the document settings (DocumentSettings.h), the
// print settings (PrintSettings.h) and the JW_CAD header values (JwHeader.h). The canvas holds
// each group in an object of its own and hands it out by reference (canvas.View().Wx1,
// canvas.Layers().ShowLayer[layer]); only the code that uses a group includes its header, so a
// change to one group rebuilds only its users.
struct TViewState;
struct TLineStyleState;
struct TTextState;
struct TLayerTables;
struct TDocumentSettings;
struct TPrintSettings;
struct TJwHeaderState;

class TScaleCanvas {
    // The state groups; declared first so that they exist before any other member is made.
    std::unique_ptr<TViewState> view_;
    std::unique_ptr<TLineStyleState> linePattern_;
    std::unique_ptr<TTextState> textStyle_;
    std::unique_ptr<TLayerTables> layers_;
    std::unique_ptr<TDocumentSettings> documentSettings_;
    std::unique_ptr<TPrintSettings> printSettings_;
    std::unique_ptr<TJwHeaderState> jwHeaderState_;

  public:
    // A canvas for a control of the given size. The drawing is not reset yet: hosts call
    // NewDocument before a drawing is used.
    explicit TScaleCanvas(int width = 0, int height = 0);
    ~TScaleCanvas();
    TScaleCanvas(const TScaleCanvas&) = delete;
    TScaleCanvas& operator=(const TScaleCanvas&) = delete;

    // --- State groups ----------------------------------------------------------------------
    // The view, the line style the line-type engine draws in, the text kinds and run state,
    // the layer and group tables, the document settings, the print settings and the JW_CAD
    // header values. Each lives as long as the canvas.
    TViewState& View() { return *view_; }
    const TViewState& View() const { return *view_; }
    TLineStyleState& LinePattern() { return *linePattern_; }
    const TLineStyleState& LinePattern() const { return *linePattern_; }
    TTextState& TextStyle() { return *textStyle_; }
    const TTextState& TextStyle() const { return *textStyle_; }
    TLayerTables& Layers() { return *layers_; }
    const TLayerTables& Layers() const { return *layers_; }
    TDocumentSettings& DocumentSettings() { return *documentSettings_; }
    const TDocumentSettings& DocumentSettings() const { return *documentSettings_; }
    TPrintSettings& PrintSettings() { return *printSettings_; }
    const TPrintSettings& PrintSettings() const { return *printSettings_; }
    TJwHeaderState& JwHeaderState() { return *jwHeaderState_; }
    const TJwHeaderState& JwHeaderState() const { return *jwHeaderState_; }

    // --- Control -------------------------------------------------------------------------
    // The surface the system draws on directly (the control's bounds are in the view); the
    // document window copies ControlSurface to the screen when RepaintRequests grows.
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
    // Removes the given records from the text list (a record not in it is passed over) and marks
    // the drawing changed when any is given; TextIndex stays. Defined with the text family.
    void RemoveTexts(std::span<TAText* const> records);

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
    // Makes a text kind's colour and sizes current; TextNo stays. Kinds outside 0..10 are
    // ignored.
    void SelectTextKind(int kind);
    // The entries of the kind tables whose width or height is not above 0, or whose spacing takes
    // a character back to the one before, as a file may carry them, take their new-document
    // values: no text of theirs could be measured, drawn or saved.
    void KeepDrawableTextKinds();

    // --- Buffers -----------------------------------------------------------------------------
    TBitmap BackBuffer;
    std::unique_ptr<TBitmap> LayerBitmap; // only while a one-layer render runs
    TByte Busy = 0;

    // --- Redraw pipeline and all-kinds operations -------------------------------------------
    // A full redraw paints every visible shape into BackBuffer, pass after pass in a fixed
    // order, and presents it on the control; the one-layer and thumbnail renders run the same
    // passes into LayerBitmap. Renders give 0 when done (or skipped because a redraw is already
    // running), -1 when Esc stopped a pass and 1 after an exception, which the user is shown
    // while TellsRenderErrors is set.
    int Redraw(bool rebuild, bool present);
    // A render's Esc poll pumps the events, and what they ask for must not change the buffers
    // it draws into: a render asked for meanwhile is skipped and leaves Busy set, and whoever
    // had to wait (a paint, a resize, a close) runs it when RenderEnded tells of the end. Called
    // on the render's thread once Busy is clear again, however the render ended.
    std::function<void()> RenderEnded;
    // Cleared on a canvas that renders off the interface thread (a thumbnail maker's): no user
    // is there to be told, so its renders end an exception with 1 alone and the caller decides.
    bool TellsRenderErrors = true;
    // Redraw within a rectangle of control pixels: with rebuild the back buffer is drawn afresh
    // there (background, shapes, paper frame and grid) as a full redraw draws it, and with
    // present that part of the back buffer is shown on the control; the rest of both stays.
    int RedrawArea(const TRect& area, bool rebuild, bool present);
    // The shapes of one layer alone, shown or not, on the control; BackBuffer stays.
    int RedrawLayer(int layer);
    // The whole drawing at the control's size, stretched into rect of bitmap.
    int RenderToBitmap(const TRect& rect, TBitmap& bitmap);
    // The grid dots, unless they would lie closer than 2 screen pixels.
    void DrawGrid(TBitmap* bitmap);
    // The Esc poll every pass makes before each shape: true when the pass must stop, because
    // ESC is already set or because Esc was pressed while ESCOK is set (ESC is then set).
    bool CheckEsc();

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
    // The pastes and previews of every kind take the seven values of a placement in the order
    // of TPlacement::CentreFirst; the members of one kind in that of TPlacement::MoveFirst. Each
    // builds its placement once and hands it to the placement forms of the kinds.
    int PasteBuffer(float cx, float cy, float sx, float sy, float angle, float dx, float dy);
    int PasteBufferStretched(float cx, float cy, float sx, float sy, float angle, float dx,
                             float dy);
    int PasteBufferToLayer(int layer, float cx, float cy, float sx, float sy, float angle, float dx,
                           float dy);

    // --- Published properties ----------------------------------------------------------------
    bool Waku = true;
    bool ESC = false;
    bool ESCOK = true;
    bool Mono = true;
    bool Count = true;
    TColor Color = 0xFFFFFF;
    bool Real = false;
    bool Modified = false;
    float ArcDetail = 1.0f;
    bool FastShow = true;
    bool TexFileCopy = true;
    int NoSearchShapeColor = 229;
    bool UseImageList = true;
    bool PickUpFlg = false;
    // Below 1.0, or not a number, stores 1.0: printing takes its arc fineness from it.
    void SetArcDetail(float value) { ArcDetail = value >= 1.0f ? value : 1.0f; }
    int DataCount = 0;

    // --- Print countdown -----------------------------------------------------------------------
    // While Count is set, each call counts one element off DataCount. ShowDataCount also shows
    // "残り：　<count> [出力データ]<label><index>" in the control's top-left corner, at most
    // once per kCountdownIntervalNs: ten pictures a second let the eye follow the count as it
    // falls, where one for every element would cost more than the print. It takes the count
    // away when it reaches 0. An index of 0 is not shown.
    static constexpr long long kCountdownIntervalNs = 100'000'000;
    void ShowDataCount(std::string_view label, int index = 0);
    void StepDataCount();
    // Shows the corner the countdown has just painted or erased on screen at once: a print
    // keeps the event loop from the window while it runs. The document window sets it.
    std::function<void(const TRect& corner)> PresentCountdown;

    // --- Pens, line types and drawing primitives ----------------------------------------------
    // The three targets a shape is drawn on: the control's surface, the bitmap of a one-layer
    // render (LayerBitmap) and a bitmap the caller gives (as a rule BackBuffer). Each target
    // keeps its own pen, brush and font between calls, as a device context does.
    enum class TTargetKind { Control, LayerBitmap, Bitmap };
    struct TDrawTarget {
        TTargetKind Kind = TTargetKind::Control;
        TBitmap* Given = nullptr; // the bitmap of a Bitmap target
    };
    static TDrawTarget ControlTarget() { return {TTargetKind::Control, nullptr}; }
    static TDrawTarget LayerBitmapTarget() { return {TTargetKind::LayerBitmap, nullptr}; }
    static TDrawTarget BitmapTarget(TBitmap* bitmap) { return {TTargetKind::Bitmap, bitmap}; }
    // The raster canvas of a target; null when its bitmap is absent.
    TDrawCanvas* TargetCanvas(TDrawTarget target);
    TDrawCanvas& ControlCanvas() { return controlCanvas_; }

    // Colour index rule: below 0 the canvas Color, 999 the explicit rgb, otherwise the palette
    // entry index mod the modulus of the use. Pens on the control and on given bitmaps wrap at
    // 246; brushes, one-layer renders, fonts, print and stored text colours at 230.
    enum TColorUse : int { cuScreenPen = 246, cuFill = 230 };
    TColor IndexColor(int index, TColor rgb, TColorUse use) const;
    // Plain pen style of a line type (taken mod 9) and brush style of a fill kind.
    static TPenStyle PenStyleOfLineType(int lineType);
    static TBrushStyle BrushStyleOfFillKind(int kind);

    // Pen and brush setters per target. Those aimed at an absent bitmap do nothing; the pen
    // style setters store LineStyle even then. Pen modes outside 0..15 are ignored.
    void SetPenMode(int mode);
    void SetBitmapPenMode(TBitmap* bitmap, int mode);
    void SetPenStyle(int lineType);
    void SetLayerBitmapPenStyle(int lineType);
    void SetBitmapPenStyle(TBitmap* bitmap, int lineType);
    void SetPenColor(int index, TColor rgb);
    void SetLayerBitmapPenColor(int index, TColor rgb);
    void SetBitmapPenColor(TBitmap* bitmap, int index, TColor rgb);
    void SetBrushColor(int index, TColor rgb);
    void SetLayerBitmapBrushColor(int index, TColor rgb);
    void SetBitmapBrushColor(TBitmap* bitmap, int index, TColor rgb);
    void SetBrushStyle(int kind);
    void SetLayerBitmapBrushStyle(int kind);
    void SetBitmapBrushStyle(TBitmap* bitmap, int kind);
    // The same per target, for callers that hold a target.
    void SetTargetPenStyle(TDrawTarget target, int lineType);
    void SetTargetPenColor(TDrawTarget target, int index, TColor rgb);
    void SetTargetBrushColor(TDrawTarget target, int index, TColor rgb);
    void SetTargetBrushStyle(TDrawTarget target, int kind);

    // A text kind's colour index and sizes (millimetres) without selecting it; false for kinds
    // outside 0..10, leaving the outputs alone.
    bool GetTextKind(int kind, int& color, float& width, float& height, float& spacing) const;
    // Style of the next text run: weight 700 or 0, and 1 or 0 for the three flags.
    void SetFontStyle(int bold, int italic, int underline, int strikeout);

    // Draws the device segment in the line type LineStyle with the canvas's pen made solid,
    // the pattern's phase running on from Offset. Coordinates are truncated toward zero.
    void DrawStyledSegment(TDrawCanvas& canvas, int x1, int y1, int x2, int y2);

    // A screen coordinate as the primitives hand it to a surface: floor(v + 0.5), clamped so
    // that far-off points at a high zoom cannot overflow; NaN gives 0.
    static int RoundToPixel(double v);
    // A world point converted and rounded.
    TPoint WorldToPixel(float x, float y) const;

    // World lines, clipped to the window. With Real they go through the line-type engine;
    // without, the coordinates are pixels drawn as plain lines. The turtle pen ends at (x2, y2);
    // Offset is cleared afterwards unless KeepDashPhase is set.
    void DrawLine(float x1, float y1, float x2, float y2);
    void DrawLineToLayerBitmap(float x1, float y1, float x2, float y2);
    void DrawLineToBitmap(TBitmap* bitmap, float x1, float y1, float x2, float y2);
    void DrawTargetLine(TDrawTarget target, float x1, float y1, float x2, float y2);
    TABox WindowBox() const;
    void DrawWindowLine(TDrawCanvas* canvas, const TABox& window, float x1, float y1, float x2,
                        float y2);
    // From the turtle pen to (x, y).
    void LineTo(float x, float y);
    void LineToLayerBitmap(float x, float y);
    void LineToBitmap(TBitmap* bitmap, float x, float y);
    // A line on the control from the turtle pen along the heading Angle.
    void Forward(float distance);

    // A filled 4-pixel dot; the turtle pen moves there. Skipped below magnification 0.1. The
    // control form fills in the pen's colour, the bitmap forms in the target's brush colour.
    void DrawPointMark(float x, float y);
    void DrawPointMarkToLayerBitmap(float x, float y);
    void DrawPointMarkToBitmap(TBitmap* bitmap, float x, float y);
    void DrawTargetPointMark(TDrawTarget target, float x, float y);
    // A hollow 4-pixel square on the control; the turtle pen stays.
    void DrawSquareMark(float x, float y);

    // On the control, with plain device lines; the turtle pen stays. The rectangle of opposite
    // corners P1, P2 whose sides run at angle and angle - 90 degrees.
    void DrawRotatedRect(float x1, float y1, float x2, float y2, float angle);
    // The four sides of the box ComputeTextBox gives for the same arguments (text frames and
    // text rubber bands); on the control, with plain device lines; the turtle pen stays.
    void DrawAnchoredBox(int anchor, float x, float y, float width, float height, float angle);
    // The screen rectangle of two world corners, framed with the pen and filled with the brush.
    void DrawRect(float x1, float y1, float x2, float y2);

    // Elliptic arcs as chord polylines whose step follows the radius in pixels; the dash phase
    // runs on through the chords. Equal start and end give the whole ellipse. The control form
    // may draw up to two turns, the bitmap forms at most one.
    void DrawArc(float cx, float cy, float r, float flatness, float start, float end, float tilt);
    void DrawArcToLayerBitmap(float cx, float cy, float r, float flatness, float start, float end,
                              float tilt);
    void DrawArcToBitmap(TBitmap* bitmap, float cx, float cy, float r, float flatness, float start,
                         float end, float tilt);
    void DrawTargetArc(TDrawTarget target, float cx, float cy, float r, float flatness, float start,
                       float end, float tilt);
    // The same arc as chords 360/n degrees of parameter apart, on the control; chords finer
    // than the screen can show (a quarter pixel off the arc) are drawn as the finest that can.
    void DrawArcPolygon(int n, float cx, float cy, float r, float flatness, float start, float end,
                        float tilt);

  private:
    struct TBitmapCanvas {
        const TBitmap* Bitmap = nullptr;
        std::unique_ptr<TRasterCanvas> Canvas;
    };
    TDrawCanvas* CanvasOfBitmap(TBitmap* bitmap);
    // The closed outline of four world corners in plain device lines on the control; the
    // rotated rectangle and the anchored text box are drawn through it.
    void DrawClosedOutline(const std::array<TFloatPoint, 4>& corners);
    void DrawChords(TDrawTarget target, float cx, float cy, float r, float flatness, double start,
                    double end, double tilt, double step);

    TRasterCanvas controlCanvas_{ControlSurface};
    long long countdownShownNs_ = -1; // when the countdown was last painted
    TRasterCanvas backBufferCanvas_{BackBuffer};
    TBitmapCanvas layerCanvas_;
    std::array<TBitmapCanvas, 8> givenCanvases_; // most recently used first

  public:
    // --- Polygon painting ----------------------------------------------------------------------
    // A polygon is painted with the target's pen and brush as the caller set them: a plain brush
    // fill, a fill colour blended over what lies below (BAlpha 1..255), a texture picture, or
    // none, and then its outline. Which fill runs, and whether the outline follows, depends on
    // the target: the back buffer takes cached textures and blends, the control fills plainly.
    // A part polygon (PartFlags 0x10) never gets the outline drawn over its fill. A polygon
    // without vertices paints nothing.
    void DrawPolygonToBitmap(TBitmap* bitmap, const TAPolygon& polygon);
    void DrawPolygonToLayerBitmap(const TAPolygon& polygon);
    void DrawPolygon(const TAPolygon& polygon);
    // On the control with the pen alone: the vertices as an open chain, and the closed outline
    // (the first vertex again at the end).
    void DrawPolyline(const TAPolygon& polygon);
    void DrawPolygonOutline(const TAPolygon& polygon);
    // The control pixels a painting of the polygon can touch, its outline's included; empty
    // without vertices.
    TRect PolygonPaintArea(const TAPolygon& polygon) const;

  private:
    struct TPolygonOnScreen;
    struct TTextureFill;
    TPolygonOnScreen PolygonOnScreen(const TAPolygon& polygon) const;
    // The clip box of the control's canvas: its clip rectangle, else the whole control.
    TRect ControlClipBox();
    // The fill of a polygon without a texture: BAlpha's blend of the fill colour over what lies
    // below when BAlpha lies in 1..255, else the plain fill with pen and brush.
    void FillUntexturedPolygon(TDrawCanvas& canvas, const TAPolygon& polygon,
                               const TPolygonOnScreen& on);
    // A textured polygon whose file exists: the plain fill when FastShow is set and half its box
    // is larger than the control, nothing when half its box is 2 pixels or less, else the fill.
    void FillTexturedPolygon(TDrawCanvas& canvas, const TPolygonOnScreen& on,
                             const TTextureFill& fill);
    // The texture picture tiled over the polygon by the picture fill that suits the source (file
    // or cache cell) and the painted area (the clip rectangle or the whole box). A file that
    // cannot be read throws EPictureError to the caller.
    void FillPolygonWithTexture(TDrawCanvas& canvas, const TPolygonOnScreen& on,
                                const TTextureFill& fill);

  public:
    // --- Text boxes and anchors ----------------------------------------------------------------
    // The width of a marked-up text's box in the units of width: tags and the half-size markers
    // take no room, a double-byte character advances by width, a single byte by width / 2, and
    // spacing separates characters. 0 means there is nothing to draw. height and angle do not
    // matter; they keep the argument shape of the text operations.
    float MeasureTextWidth(std::string_view text, float width, float height, float spacing,
                           float angle) const;
    // The corners of the box whose anchor point is (x, y), turned by angle degrees about it.
    // On the control, the outline of the box the text would occupy with anchor 2 at (x, y);
    // nothing for a text of no width.
    void DrawTextFrame(std::string_view text, float x, float y, float width, float height,
                       float spacing, float angle);
    TTextCorners ComputeTextBox(int anchor, float x, float y, float width, float height,
                                float angle) const;
    // The device text alignment of an anchor type taken modulo 9 (sign kept); -1 for a negative
    // remainder, which leaves a target's alignment as it was. The middle anchors get the
    // alignment of the top edge: vertical centring is done through the box.
    static int TextAlignOfAnchor(int anchor);
    // The width of one run of plain text by the same rules, read as it is: a "<" in it is a
    // character (the run's entities are already replaced), not the start of a tag.
    static float MeasureRunWidth(std::string_view run, float width, float spacing);
    // Set the text alignment of the control's surface, of LayerBitmap or of a given bitmap,
    // and store the anchor modulo 9 in TextAnchor. An absent bitmap only stores TextAnchor.
    void SetTextAnchor(int anchor);
    void SetLayerBitmapTextAnchor(int anchor);
    void SetBitmapTextAnchor(TBitmap* bitmap, int anchor);
    // The text alignment a surface's drawing canvas keeps between calls, as a device context
    // does; TA_LEFT + TA_TOP until one is set. The text renderers place their characters by it.
    int TextAlignOf(TBitmap& target);

  private:
    void SetTargetTextAnchor(TDrawTarget target, int anchor);

  public:
    // --- Text rendering with markup ------------------------------------------------------------
    // A marked-up text drawn character by character at its base point (the box corner c1 of
    // anchor 2), each glyph sized from the view so that the glyphs fill the box ComputeTextBox
    // gives. Start and end tags switch bold, italic, underline, strikeout, colour and face;
    // "^u" and "^d" draw the next single-byte character at half size, raised or on the
    // baseline; trailing leaders "・" or "･" stretch a run to the width they would fill.
    // Callers set the target's alignment to anchor 2, the style (SetFontStyle) and the kind
    // (SelectTextKind) first. Lengths are world millimetres, the angle degrees; vertical is 1
    // for vertical writing; the formula flags pass through unused on these targets.
    // The tag colour, the run state and SavedFontState are in TextStyle().

    // The whole text into LayerBitmap, into a given bitmap, or into a given bitmap with the
    // underline and strike lines also drawn on the control.
    void DrawTextToLayerBitmap(std::string_view text, std::string_view face, float x, float y,
                               float width, float height, float spacing, float angle, int vertical,
                               int formulaFlags);
    void DrawTextToBitmap(TBitmap* bitmap, std::string_view text, std::string_view face, float x,
                          float y, float width, float height, float spacing, float angle,
                          int vertical, int formulaFlags);
    void DrawTextToCanvasAndBitmap(TBitmap* bitmap, std::string_view text, std::string_view face,
                                   float x, float y, float width, float height, float spacing,
                                   float angle, int vertical, int formulaFlags);
    // One run of plain text (entities already replaced); the turtle pen ends one spacing past
    // the run's box, where the next run starts.
    void DrawTextRunToLayerBitmap(std::string_view run, std::string_view face, float x, float y,
                                  float width, float height, float spacing, float angle,
                                  int vertical, int formulaFlags);
    void DrawTextRunToBitmap(TBitmap* bitmap, std::string_view run, std::string_view face, float x,
                             float y, float width, float height, float spacing, float angle,
                             int vertical, int formulaFlags);
    void DrawTextRunToCanvasAndBitmap(TBitmap* bitmap, std::string_view run, std::string_view face,
                                      float x, float y, float width, float height, float spacing,
                                      float angle, int vertical, int formulaFlags);
    // One character (one or two bytes) whose glyph cell is advance wide and height high; the
    // turtle pen moves to (x, y). An empty face takes the control font's name.
    void DrawCharToLayerBitmap(std::string_view character, std::string_view face, float x, float y,
                               float advance, float height, float angle, int vertical);
    void DrawCharToBitmap(TBitmap* bitmap, std::string_view character, std::string_view face,
                          float x, float y, float advance, float height, float angle, int vertical);
    // The attributes of the reader's current start or end tag change the run state; names match
    // in any case. A colour value that does not read as a colour leaves the colour alone.
    void ApplyStartTag(const TTokenReader& reader);
    void ApplyEndTag(const TTokenReader& reader);
    // Copies the run state into SavedFontState and back; both clear TextColorSet.
    void SaveFontState();
    void RestoreFontState();
    // The colour a "fill" or "color" value names; false when its hexadecimal digits are not.
    static bool ColorOfValue(std::string_view value, TColor& color);
    // The characters of a text before its trailing leaders (a double-byte character counts
    // one). SplitLeaders gives those characters and their count when there are at least two,
    // else the whole text and 0.
    static int LengthWithoutLeaders(std::string_view text);
    static std::pair<std::string_view, int> SplitLeaders(std::string_view text);
    // The full-width form of a single-byte character, as two bytes; other text is given back
    // cut to two bytes.
    static std::string_view ToFullWidth(std::string_view text);
    // What of a run is drawn and the spacing its characters take: a run ending in leaders
    // (after at least two other characters) is drawn without them, cut to maxBytes, its
    // characters spread so that the last one ends where the leaders would have ended; a run of
    // one character gets no spacing; any other run is drawn whole with its own spacing.
    static std::pair<std::string_view, double> SpreadRun(std::string_view run, float width,
                                                         float spacing, size_t maxBytes);

    // --- Text outlines --------------------------------------------------------------------------
    // A text turned into selected lines along its glyph outlines, laid out as the run renderer
    // lays out one run (tags are characters here), from the top-left corner (x, y) of its box;
    // the glyphs take the run state's weight, italic, underline and strike-out. A character
    // whose outline cannot be had, or has more than 1000 points, is told in a message box and
    // gives no line; the others are converted. The number of lines added.
    int TextToOutlineLines(std::string_view text, std::string_view face, float x, float y,
                           float width, float height, float spacing, float angle, int vertical,
                           int color, int lineType, int layer, int visible, int searchable);
    // One character whose cell has its bottom-left corner at (x, y).
    int CharToOutlineLines(std::string_view character, std::string_view face, float x, float y,
                           float advance, float height, float angle, int vertical, int color,
                           int lineType, int layer, int visible, int searchable);

  private:
    struct TTextTarget;
    void DrawMarkedText(const TTextTarget& to, std::string_view text, std::string_view face,
                        float x, float y, float width, float height, float spacing, float angle,
                        int vertical);
    void DrawTextRun(const TTextTarget& to, std::string_view run, std::string_view face, float x,
                     float y, float width, float height, float spacing, float angle, int vertical);
    void DrawTextChar(TDrawTarget target, std::string_view character, std::string_view face,
                      float x, float y, float advance, float height, float angle, int vertical);
    void DrawRunLines(const TTextTarget& to, const TTextCorners& box);
    TColor CurrentFontColor() const;
    std::string_view CharFaceName(std::string_view face, int vertical);
    // A character's font from the view, the angle and the run state; false for a cell below
    // one pixel.
    bool DescribeCharFont(TFont& font, std::string_view name, float advance, float height,
                          float angle) const;

    TTokenReader textReader_;         // one reader for every text, its buffers kept
    std::string glyphBuffer_;         // the one or two bytes handed to the surface
    std::string charFaceName_;        // the face a character's font gets ("@" + face when vertical)
    std::vector<TPathPoint> outline_; // the flattened outline of one character

  public:
    // --- Picture files and cache ---------------------------------------------------------------
    // Reduced copies of the texture and picture files, one cell per distinct file name (compared
    // without regard to case), so that a redraw of textured polygons never decodes a file.
    // Polygons and placed pictures keep their file's cell in ImageIndex (-1: none).
    int ImageCellWidth = 128;
    int ImageCellHeight = 128;
    TImageList ImageList{ImageCellWidth, ImageCellHeight};
    // Stores value and rebuilds the cache as a whole: it is emptied and the polygon and picture
    // lists packed; with value true, every polygon's texture, then every picture's file, in list
    // order, gets its file's cell, loading each file once; an empty name, a missing or
    // unreadable file or a kind other than ".jpg" and ".bmp" gets -1. With false, every
    // ImageIndex becomes -1.
    void SetUseImageList(bool value);
    // Loads a ".jpg" or ".bmp" file stretched over a new cell and gives the cell's index; -1 for
    // any other kind or a file that cannot be read. A large JPEG is decoded scaled down by the
    // decoder, never below the cell size.
    int LoadPictureIntoImageList(std::string_view fileName);
    // The file a stored picture name stands for: a name beginning "./" lies in DocumentFolder
    // (which ends with a separator); any other name is used as it stands.
    std::string PictureFilePath(std::string_view fileName) const;
    // Whether a texture or picture file is there, asked of the file system once per name and
    // remembered, also when it is missing, so that a redraw touches no file system (a missing
    // name costs a search of its folders). Forgotten when the shapes are cleared and when the
    // cache is rebuilt, which reading a drawing does.
    bool PictureFileThere(const std::string& path);
    void ForgetPictureLookups() { pictureLookups_.clear(); }

  public:
    // --- Line family -------------------------------------------------------------------------
    // The line member of every shape operation family, with what only lines have: the hatch
    // pass, arrow heads, boxes and frames as four lines, end flags caught by range selections,
    // the stretched paste and preview, the clipped copy and the erase inside an area.
    // Coordinates are world mm unless pixels are said; adds give 0 stored, 1 refused; batch
    // operations and passes 0, or -1 after an exception or an Esc abort.

    // Redraw passes into a bitmap (the back buffer): the visible lines without / with the hatch
    // flag that meet the view; the one-layer passes draw the lines of a layer, shown or not,
    // into LayerBitmap.
    int DrawLines(TBitmap* bitmap);
    int DrawHatchLines(TBitmap* bitmap);
    int DrawLinesOfLayer(int layer);
    int DrawHatchLinesOfLayer(int layer);

    // A line on the control and in the back buffer in a colour with its own line type, copy.
    int RedrawLine(TALine* line, int color);
    void RedrawCurrentLine();
    void RedrawLastLine(int color);
    // The current line in color when selected, else in its own colour.
    void ShowCurrentLineSelection(int color);

    int AddLine(int color, int lineType, float x1, float y1, float x2, float y2, int layer,
                int visible, int searchable);
    int AddLineToBuffer(int color, int lineType, float x1, float y1, float x2, float y2, int layer,
                        int visible, int searchable);
    int SetLine(TALine* line, int color, float x1, float y1, float x2, float y2, int lineType,
                int layer, int visible, int searchable);
    int AddLineAndDraw(int color, int lineType, float x1, float y1, float x2, float y2, int layer,
                       int visible, int searchable);
    int AddSelectedLineAndDraw(int color, int lineType, float x1, float y1, float x2, float y2,
                               int layer, int visible, int searchable);
    // Two lines from end 1 forming an arrow head of the dimension settings' length and angle.
    int AddArrowHeadAndDraw(int color, int lineType, float x1, float y1, float x2, float y2,
                            int layer, int visible, int searchable);
    // The four sides of the rectangle of opposite corners whose sides run at the angle.
    int AddBoxAndDraw(int color, int lineType, float x1, float y1, float x2, float y2, float angle,
                      int layer, int visible, int searchable);
    // The four sides of a width x height rectangle placed by an anchor code at (x, y), turned.
    int AddFrameAndDraw(int anchor, int color, float x, float y, float width, float height,
                        float angle, int lineType, int layer, int visible, int searchable);

    int GetLineCount();
    TALine* GetLine(int position);       // 1-based; null outside 1..count
    TALine* GetBufferLine(int position); // 1-based
    int IndexOfCurrentLine() const;
    // Unlinks a line and hands it to the caller (who may give it to KeepDetached); no cursor
    // keeps pointing at it. Null when the line is not in the list.
    std::unique_ptr<TALine> DeleteLine(TALine* line);
    std::unique_ptr<TALine> DeleteLastLine();
    std::unique_ptr<TALine> DeleteLastBufferLine();
    int DeleteSelectedLines();
    int DeleteSelectedLinesWithEnds();
    // Cuts the visible lines at a closed area (vertices in cells 1..count of count + 2 cells):
    // the outside pieces go to the line work buffer, the cut and the inside lines are freed.
    int EraseLinesInArea(PolyPoint* area, int count);

    // Picks and finds at a control pixel.
    bool PickLine(int x, int y);
    bool PickVisibleLine(int x, int y);
    bool FindLineAt(int x, int y);

    // Rectangle selections; the first pixel maps to the box's minimum, the second its maximum.
    void SelectLinesInRect(int x1, int y1, int x2, int y2);
    void SelectLinesCrossingRect(int x1, int y1, int x2, int y2);
    void IncludeLinesInRect(int x1, int y1, int x2, int y2);
    void ExcludeLinesInRect(int x1, int y1, int x2, int y2);
    void SelectLinesOutsideRect(int x1, int y1, int x2, int y2);
    void SelectLinesInRectByAttributes(int x1, int y1, int x2, int y2, int color, int lineType,
                                       int layer);

    // Into the back buffer only; line type 0 is the line's own.
    void HighlightSelectedLines(int penMode, int lineType, int color);
    void UnhighlightSelectedLines();
    void HighlightSelectedLinesWithEnds(int penMode, int lineType, int endLineType, int color);
    void UnhighlightSelectedLinesWithEnds();
    void MarkSelectedLinesAsHatch();

    int CopySelectedLinesToBuffer();
    int CopySelectedLinesWithEndsToBuffer();
    // Copies moved by (dx, dy), widening the box over them; returns the count of the line list.
    int CopySelectedLinesToBufferOffset(float& minX, float& minY, float dx, float dy, float& maxX,
                                        float& maxY);
    int CopyClippedLinesToBuffer(float minX, float minY, float maxX, float maxY);

    int PasteLineBuffer(float dx, float dy, float cx, float cy, float angle, float sx, float sy);
    int PasteLineBuffer(const TPlacement& place);
    int PasteLineBufferToLayer(int layer, float dx, float dy, float cx, float cy, float angle,
                               float sx, float sy);
    int PasteLineBufferToLayer(int layer, const TPlacement& place);
    int PasteLineBufferWithAttributes(int color, int lineType, float dx, float dy, float cx,
                                      float cy, float angle, float sx, float sy, int layer);
    int PasteLineBufferStretched(float dx, float dy, float cx, float cy, float angle, float sx,
                                 float sy);
    int PasteLineBufferStretched(const TPlacement& place);
    int PasteLineBufferMirrored(const TALine& axis);

    void PreviewLineBuffer(int penMode, int lineType, float cx, float cy, float angle, float sx,
                           float sy, int color);
    void PreviewLineBufferMoved(int penMode, int lineType, float dx, float dy, float cx, float cy,
                                float angle, float sx, float sy, int color);
    void PreviewLineBufferStretched(int penMode, int lineType, float dx, float dy, float cx,
                                    float cy, float angle, float sx, float sy, int color);
    void PreviewLineBuffer(int penMode, int lineType, const TPlacement& place, int color);
    void PreviewLineBufferMoved(int penMode, int lineType, const TPlacement& place, int color);
    void PreviewLineBufferStretched(int penMode, int lineType, const TPlacement& place, int color);

    int ClearLineBuffer();
    void NameSelectedLines(const std::string& name);

  private:
    struct TLinePreview;
    void PaintLineOnControlAndBackBuffer(const TALine& line, int color, int lineType);
    int AddClosedRingAndDraw(const std::array<TFloatPoint, 4>& corners, int color, int lineType,
                             int layer, int visible, int searchable);
    int LinePass(TBitmap* bitmap, bool hatch);
    int LayerLinePass(int layer, bool hatch);
    int AddLineAndDrawChecked(bool selected, int color, int lineType, float x1, float y1, float x2,
                              float y2, int layer, int visible, int searchable);
    int StepPickedLine(TALine* line);
    void PreviewLines(const TLinePreview& how);

  public:
    // --- Temporary lines and line merging ----------------------------------------------------
    // The line-joining command replaces the caught lines with fewer, longer ones through the
    // temporary lines (TempLines, empty outside that command): the merge fills them from the
    // line work buffer, the commit adds selected copies of them to the drawing, the clear frees
    // them. Each sets Modified and gives 0, or -1 when a record could not be made or freed.

    // Joins each caught buffer line with the collinear caught lines of its colour and line
    // type, one temporary line per join; lines without an end flag, and caught lines that join
    // nothing, become temporary lines as they are. The buffer keeps its lines unchanged.
    int MergeBufferLines();
    // Appends a selected copy of every temporary line, end flags clear, to the line list.
    int CommitTempLines();
    int ClearTempLines();

    // --- Hatch clipping ----------------------------------------------------------------------
    // Cut every line of the line work buffer by a boundary and add the pieces inside it as new
    // lines (visible, searchable, selected, in the given layer, colour and line type), drawn on
    // the control and into the back buffer. The buffer is read, not changed; the current buffer
    // line is the line being cut. Both set Modified first and give 1 when done, -1 when the
    // boundary is refused (too few cells, a value that is not finite) or an exception stopped
    // the work (the pieces added so far stay). At most 200 crossings are collected per buffer
    // line; a line crossing the boundary more often is left uncut rather than cut wrongly.

    // The boundary is the closed ring of count >= 3 vertices in cells 1..count; cells 0 and
    // count + 1 are overwritten with closing copies, so the ring holds count + 2 cells. Inside
    // is decided at the buffer line's ends by ray casting; a line whose crossing count
    // contradicts those tests (one passing exactly through a vertex) yields nothing.
    int ClipHatchToPolygon(std::span<PolyPoint> ring, int count, int color, int lineType,
                           int layer);
    // The boundary is lines[1..lineCount] and arcs[1..arcCount] taken as full circles (entry 0
    // of each is not read; ellipses give no crossings). The crossings alone are paired, so the
    // buffer lines are expected to start and end outside the boundary.
    int ClipHatchToBoundary(std::span<const TALine> lines, int lineCount,
                            std::span<const TAArc> arcs, int arcCount, int color, int lineType,
                            int layer);

    // --- Arc family --------------------------------------------------------------------------
    // The arc member of every shape operation family: elliptic arcs, full ellipses and circles.
    // What only arcs have: three ways of storing the angles (reduced by AddArc, raised only by
    // AddArcToBuffer and SetArc), the 4-pixel pick, the extent test by quadrants, and the paste
    // transform that refits the ellipse (mirror for negative factors, ScaleEllipse, a turned
    // full circle reset to tilt 0). An arc with a value that is not finite is never stored.

    // Redraw passes: the visible arcs that may meet the view into a bitmap (the back buffer);
    // the arcs of one layer, shown or not, into LayerBitmap. 0, or -1 when Esc stopped them.
    int DrawArcs(TBitmap* bitmap);
    int DrawArcsOfLayer(int layer);

    int AddArc(int color, int lineType, float x, float y, float r, float start, float end,
               float flatness, float tilt, int layer, int visible, int searchable);
    int AddArcToBuffer(int color, int lineType, float x, float y, float r, float start, float end,
                       float flatness, float tilt, int layer, int visible, int searchable);
    int SetArc(TAArc* arc, int color, float x, float y, float r, float start, float end,
               float flatness, float tilt, int lineType, int layer, int visible, int searchable);
    // Refuses a radius of exactly 0; draws on the control and into the back buffer.
    int AddArcAndDraw(int color, int lineType, float x, float y, float r, float start, float end,
                      float flatness, float tilt, int layer, int visible, int searchable);

    int GetArcCount();
    TAArc* GetArc(int position);       // 1-based; null outside 1..count
    TAArc* GetBufferArc(int position); // 1-based
    // Unlinks an arc and hands it to the caller; no cursor keeps pointing at it.
    std::unique_ptr<TAArc> DeleteArc(TAArc* arc);
    // The back-step of the arc commands; nothing while there is no current arc.
    std::unique_ptr<TAArc> DeleteLastArc();
    std::unique_ptr<TAArc> DeleteLastBufferArc();
    int DeleteSelectedArcs();

    // On the control and in the back buffer with the arc's own line type, copy.
    int RedrawArc(TAArc* arc, int color);
    int RedrawCurrentArc();
    int RedrawLastArc(int color);
    int ShowCurrentArcSelection(int color);

    // Picks and finds at a control pixel: the first arc within 4 pixels.
    bool PickArc(int x, int y);
    bool PickVisibleArc(int x, int y);
    bool FindArcAt(int x, int y);

    void SelectArcsInRect(int x1, int y1, int x2, int y2);
    void IncludeArcsInRect(int x1, int y1, int x2, int y2);
    void ExcludeArcsInRect(int x1, int y1, int x2, int y2);
    void SelectArcsOutsideRect(int x1, int y1, int x2, int y2);
    void SelectArcsInRectByAttributes(int x1, int y1, int x2, int y2, int color, int lineType,
                                      int layer);

    // Into the back buffer only; line type 0 is the arc's own.
    void HighlightSelectedArcs(int penMode, int lineType, int color);
    void UnhighlightSelectedArcs();

    int CopySelectedArcsToBuffer();
    // Copies moved by (dx, dy), widening the box by each moved centre plus and minus R.
    int CopySelectedArcsToBufferOffset(float& minX, float& minY, float dx, float dy, float& maxX,
                                       float& maxY);

    int PasteArcBuffer(float dx, float dy, float cx, float cy, float angle, float sx, float sy);
    int PasteArcBuffer(const TPlacement& place);
    int PasteArcBufferToLayer(int layer, float dx, float dy, float cx, float cy, float angle,
                              float sx, float sy);
    int PasteArcBufferToLayer(int layer, const TPlacement& place);
    int PasteArcBufferWithAttributes(int color, int lineType, float dx, float dy, float cx,
                                     float cy, float angle, float sx, float sy, int layer);
    int PasteArcBufferMirrored(const TALine& axis);

    // Colour 0 is the arc's own colour in PreviewArcBuffer, colour index 0 in the moved form.
    void PreviewArcBuffer(int penMode, int lineType, float cx, float cy, float angle, float sx,
                          float sy, int color);
    void PreviewArcBufferMoved(int penMode, int lineType, float dx, float dy, float cx, float cy,
                               float angle, float sx, float sy, int color);
    void PreviewArcBuffer(int penMode, int lineType, const TPlacement& place, int color);
    void PreviewArcBufferMoved(int penMode, int lineType, const TPlacement& place, int color);

    int ClearArcBuffer();
    void NameSelectedArcs(const std::string& name);

  private:
    void PaintArcOnControlAndBackBuffer(const TAArc& arc, int color, int lineType);
    void PreviewArcs(int penMode, int lineType, const TPlacement& place, int color,
                     bool ownColorWhenZero);

  public:
    // --- Point family and markers ------------------------------------------------------------
    // The point member of every shape operation family: points drawn as filled 4-pixel dots,
    // picked within 4 pixels, selected by rectangle, highlighted (which, unlike the other kinds,
    // marks the drawing changed), copied into the work buffer and pasted back. Besides, the
    // markers: temporary points a command shows as hollow squares on the control alone, never
    // drawn by the redraw nor saved. Coordinates are world mm unless pixels are said.

    // Redraw pass into a bitmap (the back buffer): every visible point, with no view test. The
    // one-layer pass draws the points of a layer, shown or not, into LayerBitmap.
    int DrawPoints(TBitmap* bitmap);
    int DrawPointsOfLayer(int layer);

    // A point on the control and in the back buffer in a colour, pen mode copy.
    void RedrawPoint(const TAPoint* point, int color);
    void RedrawCurrentPoint();
    void RedrawLastPoint(int color);
    // The current point in color when selected, else in its own colour.
    void ShowCurrentPointSelection(int color);

    int AddPoint(int color, int layer, float x, float y, int visible, int searchable);
    int AddPointToBuffer(int color, int layer, float x, float y, int visible, int searchable);
    // Every point is stored (none is degenerate) and drawn in color.
    int AddPointAndDraw(int color, int layer, float x, float y, int visible, int searchable);
    // Overwrites the attributes and the position; name and flags stay.
    int SetPoint(TAPoint* point, int color, float x, float y, int layer, int visible,
                 int searchable);

    int GetPointCount();
    TAPoint* GetPoint(int position);       // 1-based; null outside 1..count
    TAPoint* GetBufferPoint(int position); // 1-based
    // Unlink a point and hand it to the caller (the point command keeps it for its back-step);
    // no cursor keeps pointing at it, and after DeleteLastPoint the new last point is current,
    // so that back-steps run on. Null when nothing was unlinked; DeleteLastPoint unlinks
    // nothing while no point is current.
    std::unique_ptr<TAPoint> DeletePoint(TAPoint* point);
    std::unique_ptr<TAPoint> DeleteLastPoint();
    std::unique_ptr<TAPoint> DeleteLastBufferPoint();
    int DeleteSelectedPoints();

    // The first searchable point strictly within 4 pixels of a control pixel.
    bool PickPoint(int x, int y);
    bool FindPointAt(int x, int y);

    // Rectangle selections; the first pixel maps to the box's minimum, the second its maximum.
    void SelectPointsInRect(int x1, int y1, int x2, int y2);
    void IncludePointsInRect(int x1, int y1, int x2, int y2);
    void ExcludePointsInRect(int x1, int y1, int x2, int y2);
    void SelectPointsOutsideRect(int x1, int y1, int x2, int y2);
    // Points inside of the colour or of the layer.
    void SelectPointsInRectByAttributes(int x1, int y1, int x2, int y2, int color, int layer);

    // Into the back buffer only; the line type serves as pen and brush style.
    void HighlightSelectedPoints(int penMode, int lineType, int color);
    void UnhighlightSelectedPoints();

    int CopySelectedPointsToBuffer();
    // Copies moved by (dx, dy), widening the box over them.
    int CopySelectedPointsToBufferOffset(float& minX, float& minY, float dx, float dy, float& maxX,
                                         float& maxY);
    int PastePointBuffer(float dx, float dy, float cx, float cy, float angle, float sx, float sy);
    int PastePointBuffer(const TPlacement& place);
    int PastePointBufferToLayer(int layer, float dx, float dy, float cx, float cy, float angle,
                                float sx, float sy);
    int PastePointBufferToLayer(int layer, const TPlacement& place);
    // A negative colour or layer keeps the buffer point's.
    int PastePointBufferWithAttributes(int color, int layer, float dx, float dy, float cx, float cy,
                                       float angle, float sx, float sy);
    int PastePointBufferMirrored(const TALine& axis);
    // On the control only. The plain preview draws a point in its own colour when color is 0;
    // the moved one always in color.
    void PreviewPointBuffer(int penMode, int lineType, float cx, float cy, float angle, float sx,
                            float sy, int color);
    void PreviewPointBufferMoved(int penMode, int lineType, float dx, float dy, float cx, float cy,
                                 float angle, float sx, float sy, int color);
    void PreviewPointBuffer(int penMode, int lineType, const TPlacement& place, int color);
    void PreviewPointBufferMoved(int penMode, int lineType, const TPlacement& place, int color);
    int ClearPointBuffer();
    void NameSelectedPoints(const std::string& name);

    // Markers: 0, or 1 when the record cannot be made; never selected.
    int AddMarker(int color, int layer, float x, float y, int visible, int searchable);
    int AddMarkerAndDraw(int color, int layer, float x, float y, int visible, int searchable);
    // Every marker's square in color (not the marker's own), pen mode copy, on the control.
    int DrawMarkers(int color);
    // By 0-based index: 0, or -1 for an index outside the list. Nothing happens (0) while the
    // list is empty or no marker is current. A deleted marker is freed; the last marker left
    // becomes current in its place.
    int RedrawMarker(int index, int color);
    int DeleteMarker(int index);
    int ClearMarkers();

  private:
    void PaintPointOnControlAndBackBuffer(const TAPoint& point, int color);
    void PaintMarker(const TAPoint& marker, int color);
    template <class Place> void PreviewPoints(int penMode, int lineType, Place&& place);

  public:
    // --- Text family -------------------------------------------------------------------------
    // The text member of every shape operation family, with what only texts have: the box
    // re-measured whenever a text is stored, scaled or mirrored (the box is always built with
    // anchor 2, so corner 1 is the base point), angles rounded to whole degrees, the pick by
    // box containment and its position TextPosition, the running count TextIndex, naming, and
    // the sums of numbers written in texts and of the lengths of named lines. Coordinates are
    // world mm unless pixels are said; adds give 0 stored, 1 refused; batch operations, passes
    // and redraws 0, or -1 after an exception or an Esc abort.

    // Redraw passes: the visible texts whose box meets the view into a bitmap (the back
    // buffer); the texts of one layer, shown or not, into LayerBitmap.
    int DrawTexts(TBitmap* bitmap);
    int DrawTextsOfLayer(int layer);

    // Overwrite a text (SetText) or store a new one in the list or the work buffer. A text that
    // measures 0 wide, or a value that is not finite, is refused with 1 and nothing changes.
    // The box is measured with the given sizes and angle; the colour and sizes stored then come
    // from the text kind when it is one of 0..10 (SetText: only while a current text exists),
    // the angle is stored rounded (RoundTextAngle) and RGBColor is the palette entry of the
    // colour. SetText keeps the selected flag, Formula and IsFormula; AddText raises TextIndex.
    int SetText(TAText* text, const std::string& body, const std::string& name, int vertical,
                const std::string& font, int visible, int searchable, int layer, int bold,
                int italic, int underline, int strikeout, int kind, int color, int anchor,
                float angle, float width, float height, float spacing, float x, float y);
    // SetText with a new body and every other attribute of the text as it is.
    int SetTextBody(TAText* text, const std::string& body);
    int AddText(const std::string& body, int anchor, const std::string& name, int vertical,
                const std::string& font, int visible, int searchable, int layer, int bold,
                int italic, int underline, int strikeout, int kind, int color, float angle,
                float width, float height, float spacing, float x, float y);
    int AddTextToBuffer(const std::string& body, int anchor, const std::string& name, int vertical,
                        const std::string& font, int visible, int searchable, int layer, int bold,
                        int italic, int underline, int strikeout, int kind, int color, float angle,
                        float width, float height, float spacing, float x, float y);
    // AddText with an empty font replaced by the kind's; the stored text is then drawn into the
    // back buffer (its underline and strike lines on the control too).
    int AddTextAndDraw(const std::string& body, int anchor, const std::string& name, int vertical,
                       const std::string& font, int visible, int searchable, int layer, int bold,
                       int italic, int underline, int strikeout, int kind, int color, float angle,
                       float width, float height, float spacing, float x, float y);

    int GetTextCount();
    // 1-based. A position past the end gives null; a position below 1, or an empty list, gives
    // the current (buffer) text unchanged.
    TAText* GetText(int position);
    TAText* GetBufferText(int position);
    // Unlinks a text and hands it to the caller; no cursor keeps pointing at it. Sets Modified.
    std::unique_ptr<TAText> DeleteText(TAText* text);
    // Frees the text at a 1-based position and lowers TextIndex; -1 for a position outside
    // 1..count. Sets Modified.
    int DeleteTextByIndex(int position);
    int DeleteSelectedTexts();

    // Into the back buffer in a colour (-1: the canvas Color, tags ignored), then the back
    // buffer is presented. The current text in its kind's colour, not presented.
    int RedrawText(TAText* text, int color);
    // The same with the text's tags ignored: a picked text shown in one colour.
    int HighlightText(TAText* text, int color);
    int RedrawCurrentText();
    // The current text in color when selected, else in its kind's colour; into the back buffer.
    int ShowCurrentTextSelection(int color);

    // The first searchable (pick) or visible (find) text whose box holds the control pixel.
    // The pick toggles its selection and stores its 0-based position in TextPosition.
    bool PickText(int x, int y);
    bool FindTextAt(int x, int y);
    void SetTextPosition(int position);
    int GetTextPosition() const;

    // Rectangle selections by the four corners of the box; the clearing variants clear only
    // searchable texts. The filter passes a text of the kind or of the layer.
    void SelectTextsInRect(int x1, int y1, int x2, int y2);
    void IncludeTextsInRect(int x1, int y1, int x2, int y2);
    void ExcludeTextsInRect(int x1, int y1, int x2, int y2);
    void SelectTextsOutsideRect(int x1, int y1, int x2, int y2);
    void SelectTextsInRectByAttributes(int x1, int y1, int x2, int y2, int layer, int kind);

    // Into the back buffer only: the visible selected texts in color, tags ignored; again in
    // their kind's colour.
    void HighlightSelectedTexts(int color);
    void UnhighlightSelectedTexts();

    // Copies keep the vertical flag alone of the flag bits (so they are not selected).
    int CopySelectedTextsToBuffer();
    // Copies moved by (dx, dy), widening the box over every corner of them.
    int CopySelectedTextsToBufferOffset(float& minX, float& minY, float dx, float dy, float& maxX,
                                        float& maxY);

    // Pastes: the copies are selected and keep the vertical flag. A scale moves the base point
    // and re-measures the box, the characters keep their size; the stored angle is the sum,
    // not reduced. A text that measures 0 wide is carried with a box of no width.
    int PasteTextBuffer(float dx, float dy, float cx, float cy, float angle, float sx, float sy);
    int PasteTextBuffer(const TPlacement& place);
    int PasteTextBufferToLayer(int layer, float dx, float dy, float cx, float cy, float angle,
                               float sx, float sy);
    int PasteTextBufferToLayer(int layer, const TPlacement& place);
    // The kind's colour and sizes (a negative kind keeps the text's, else kind 1), the given
    // style, the layer unless negative, the font unless empty; the angle rounded. A text that
    // would measure 0 wide at those sizes comes back unchanged (selected).
    int PasteTextBufferWithAttributes(int kind, int layer, int bold, int italic, int underline,
                                      int strikeout, const std::string& font, float dx, float dy,
                                      float cx, float cy, float angle, float sx, float sy);
    // The box mirrored and put upright again; the glyphs are not mirrored.
    int PasteTextBufferMirrored(const TALine& axis);

    // The frames of the moved texts on the control; the texts themselves into the back buffer
    // in color (0: the kind's colour) at their new base points with their own angles.
    void PreviewTextBufferMoved(int penMode, int lineType, float dx, float dy, float cx, float cy,
                                float angle, float sx, float sy, int color);
    void PreviewTextBuffer(int penMode, int lineType, float cx, float cy, float angle, float sx,
                           float sy, int color);
    void PreviewTextBufferMoved(int penMode, int lineType, const TPlacement& place, int color);
    void PreviewTextBuffer(int penMode, int lineType, const TPlacement& place, int color);

    int ClearTextBuffer();
    void NameSelectedTexts(const std::string& name);

    // The values of the selected texts (full-width digits and commas read as ASCII), of the
    // texts of a name, and the lengths of the lines of a name times their group's scale.
    long double SumSelectedTexts();
    long double TextSumOf(const std::string& name);
    long double LineSumOf(const std::string& name);

  private:
    enum class TTextSurface { LayerBitmap, Bitmap, CanvasAndBitmap };
    // Anchor 2 on the surface, the text's style and kind: the state every text drawing starts
    // from.
    void PrepareTextDrawing(TTextSurface surface, TBitmap* bitmap, const TAText& text);
    // The text at a base point and angle through the text renderer of the surface.
    void RenderText(TTextSurface surface, TBitmap* bitmap, const TAText& text, float x, float y,
                    float angle, int flags);
    // A stored text into the back buffer in a colour, tags ignored when ignoreTags is set; at
    // its base point or at another one, with its own angle.
    void PaintTextToBackBuffer(const TAText& text, int color, bool ignoreTags);
    void PaintTextToBackBuffer(const TAText& text, int color, bool ignoreTags, float x, float y);
    int PaintAndPresentText(TAText* text, int color, bool ignoreTags);

  public:
    // --- Image family --------------------------------------------------------------------------
    // The image member of every shape operation family, with what only placed pictures have:
    // the draw modes, pictures kept in their proportions anchored at corner 1 (fit mode 1) or
    // stretched over the rectangle, picks by containment, and pastes that move an image's
    // rectangle while the picture stays upright and keeps its proportions. A picture whose file
    // is missing, of another kind than ".jpg" and ".bmp", or unreadable draws nothing at all; the
    // shape stays and can be picked, selected and moved.

    // Draw modes of one image.
    static constexpr int kImageDrawPicture = 0;   // frame in Color, then the picture
    static constexpr int kImageDrawFrame = 1;     // frame in Color only
    static constexpr int kImageDrawHighlight = 2; // frame in the target's brush colour
    static constexpr int kImageDrawGrey = 999;    // as 0 with the picture turned grey
    static constexpr int kImageDrawErase = -1;    // any other mode: the rectangle filled with Color

    // Redraw pass into a bitmap (the back buffer): first the list is sorted by layer, highest
    // layer first and stable, so that lower layers cover higher ones; then every visible image
    // meeting the view is drawn, grey when it is not searchable. The one-layer pass draws the
    // images of a layer, shown or not, in colour into LayerBitmap. 0, or -1 on Esc.
    int DrawImages(TBitmap* bitmap);
    int DrawImagesOfLayer(int layer);

    // One picture in a draw mode on the control, into LayerBitmap, or into a given bitmap; only
    // the bitmap form knows kImageDrawGrey. A file name beginning "./" lies in DocumentFolder.
    void DrawImageShape(const std::string& fileName, int mode, float x1, float y1, float x2,
                        float y2, int drawMode);
    void DrawImageShapeToLayerBitmap(const std::string& fileName, int mode, float x1, float y1,
                                     float x2, float y2, int drawMode);
    void DrawImageShapeToBitmap(TBitmap* bitmap, const std::string& fileName, int mode, float x1,
                                float y1, float x2, float y2, int drawMode);

    int AddImage(const std::string& fileName, int mode, float x1, float y1, float x2, float y2,
                 int layer, int visible, int searchable);
    int AddImageToBuffer(const std::string& fileName, int mode, float x1, float y1, float x2,
                         float y2, int layer, int visible, int searchable);
    int SetImage(TAGazou* image, const std::string& fileName, float x1, float y1, float x2,
                 float y2, int mode, int layer, int visible, int searchable);
    // Refused (1) when the corners lie closer than 1e-6; drawn into the back buffer only.
    int AddImageAndDraw(const std::string& fileName, int mode, float x1, float y1, float x2,
                        float y2, int layer, int visible, int searchable);

    int GetImageCount();
    TAGazou* GetImage(int position);       // 1-based; null outside 1..count
    TAGazou* GetBufferImage(int position); // 1-based
    // Frames the image in Color on the control (the picture stays there until the next redraw),
    // then unlinks it and hands it to the caller. Null when it is not in the list.
    std::unique_ptr<TAGazou> DeleteImage(TAGazou* image);
    int DeleteSelectedImages();
    // On the control in the draw mode; into the back buffer as a highlight frame in colour 15
    // when the mode is 2 and the image is selected, else with its picture. 0, -1 on failure.
    int RedrawImage(TAGazou* image, int drawMode);

    // The first searchable image whose rectangle holds the point, borders included; the pick
    // toggles its selection.
    bool PickImage(int x, int y);
    bool FindImageAt(int x, int y);

    // By the whole rectangle: both stored corners inside. Images that cannot be searched keep
    // their selection in every variant.
    void SelectImagesInRect(int x1, int y1, int x2, int y2);
    void SelectImagesOutsideRect(int x1, int y1, int x2, int y2);
    void IncludeImagesInRect(int x1, int y1, int x2, int y2);
    void ExcludeImagesInRect(int x1, int y1, int x2, int y2);

    // Into the back buffer: every visible selected image framed in color, or erased when color
    // is negative; the unhighlight draws their pictures again.
    void HighlightSelectedImages(int penMode, int color);
    void UnhighlightSelectedImages();

    int CopySelectedImagesToBuffer();
    // Copies moved by (dx, dy), widening the box over both corners of every copy.
    int CopySelectedImagesToBufferOffset(float& minX, float& minY, float dx, float dy, float& maxX,
                                         float& maxY);

    // Only corner 1 follows the scale and the turn; the rectangle is rebuilt upright from it
    // with the size scaled by one factor, and keeps its proportions. The plain paste takes the
    // factors' absolute values; colour and line type of the attribute paste have no effect.
    int PasteImageBuffer(float dx, float dy, float cx, float cy, float angle, float sx, float sy);
    int PasteImageBuffer(const TPlacement& place);
    int PasteImageBufferToLayer(int layer, float dx, float dy, float cx, float cy, float angle,
                                float sx, float sy);
    int PasteImageBufferToLayer(int layer, const TPlacement& place);
    int PasteImageBufferWithAttributes(int color, int lineType, float dx, float dy, float cx,
                                       float cy, float angle, float sx, float sy, int layer);

    // Outlines of the transformed rectangles on the control in penMode. Only the moved preview
    // sets the pen colour; the stretched one transforms the selected buffer records only.
    void PreviewImageBuffer(int penMode, int color, float cx, float cy, float angle, float sx,
                            float sy);
    void PreviewImageBufferMoved(int penMode, int color, float dx, float dy, float cx, float cy,
                                 float angle, float sx, float sy);
    void PreviewImageBufferStretched(int penMode, int color, float dx, float dy, float cx, float cy,
                                     float angle, float sx, float sy);
    void PreviewImageBuffer(int penMode, int color, const TPlacement& place);
    void PreviewImageBufferMoved(int penMode, int color, const TPlacement& place);
    void PreviewImageBufferStretched(int penMode, int color, const TPlacement& place);

    int ClearImageBuffer();
    void NameSelectedImages(const std::string& name);

    // Decoded pictures kept while their files stay as they were, so that a redraw decodes a
    // picture file only when it is new or changed; only while UseImageList is on (always for
    // pictures decoded aside), and within a budget of pixels, the least recently drawn going
    // first (aside, one drawn since the latest picture pass began only beyond four budgets).
    static constexpr std::int64_t kDecodedPicturePixelBudget = std::int64_t(48) << 20;
    int DecodedPictureCount() const { return static_cast<int>(decodedPictures_.size()); }
    // The decoded picture of a stored picture name (".jpg", ".bmp" or ".emf"), from that cache,
    // waited for when its decode is under way; null when the file is missing or refused, when
    // its empty frame stands for it. Valid until the next picture is asked for. refused, when
    // given, tells the second case: the file is there.
    const TBitmap* PlacedPicture(std::string_view fileName, bool* refused = nullptr);
    std::int64_t PictureDecodeCount() const { return pictureDecodes_; }
    // The screen's canvases decode aside: a picture whose decode has not ended is drawn as its
    // empty frame and the drawing goes on; PicturesArrived runs on this canvas's thread, from
    // the event loop, when such a decode ends (the owner redraws when it can), and when a
    // refusal waits in TakePictureRefusals or a missing file in TakeMissingPictures. Off, every
    // decode is waited for.
    bool DecodePicturesAside = false;
    std::function<void()> PicturesArrived;
    // The files (resolved paths) whose pictures were refused and that the user has not heard
    // of: each file once in the process, only while decoding aside. A metafile refused because
    // the converter program is missing is none of them.
    std::vector<std::string> TakePictureRefusals();
    // The files (resolved paths) of pictures drawn while missing, drawn as their empty frames,
    // that the user has not heard of: each once in the process while it stays missing, only
    // while decoding aside.
    std::vector<std::string> TakeMissingPictures();
    // The metafile converter (its path, the system's bytes) found missing while decoding aside,
    // which the user has not heard of: once in the process for all the metafiles it leaves
    // undrawn; empty otherwise.
    std::string TakeMissingConverter();
    // Whether a decode this canvas started aside has not ended yet (its arrival is to come).
    bool PictureDecodesUnderWay() const;
    // Takes the outcome of every decode that has ended but that no redraw has taken yet, so
    // that its refusal is among TakePictureRefusals' files: the owner's news of one open must
    // not leave out a file whose decode ended before its redraw came.
    void SettleEndedPictureDecodes();

  private:
    struct TDecodedPicture {
        std::string Path;            // as resolved
        TFileStamp Stamp;            // of the file when it was decoded
        TPictureDecodeFuture Decode; // valid while the outcome is not yet taken
        bool Settled = false;        // the outcome is taken
        bool Readable = false;       // false: refused or not yet decoded, its frame is drawn
        TBitmap Picture;
        std::unique_ptr<TBitmap> Grey; // made on first need
        std::uint64_t LastUse = 0;
    };
    // The entry of the file (null when it is missing), its decode waited for when wait is set
    // or the canvas does not decode aside.
    TDecodedPicture* DecodedPicture(const std::string& path, bool wait);
    bool SettlePicture(TDecodedPicture& entry, bool wait);
    void NoteRefusal(const TDecodedPicture& entry, const TPictureDecode& outcome);
    void NoteMissingPicture(const std::string& path);
    void TrimDecodedPictures(const TDecodedPicture* keep);
    void PaintImage(TDrawTarget target, const std::string& fileName, int mode, float x1, float y1,
                    float x2, float y2, int drawMode);
    void PreviewImages(int penMode, bool stretched, const TPlacement& place);

    std::vector<std::unique_ptr<TDecodedPicture>> decodedPictures_;
    std::unordered_map<std::string, bool> pictureLookups_; // by the path asked for
    TDecodedPicture uncachedPicture_; // the one picture drawn while UseImageList is off
    std::uint64_t pictureUses_ = 0;
    std::uint64_t picturePassStart_ = 0; // pictureUses_ when the latest picture pass began
    std::int64_t pictureDecodes_ = 0;
    std::vector<std::string> pictureRefusals_;
    std::vector<std::string> missingPictures_;
    std::string missingConverter_;
    // Pictures too many to keep for one view: decoded waiting, never aside (see the trim).
    std::unordered_set<std::string> picturesWaitedFor_;
    // Arrivals hold it weakly: a canvas gone before its decode ends hears nothing.
    std::shared_ptr<int> arrivalToken_ = std::make_shared<int>(0);

  public:
    // --- Polygon family ------------------------------------------------------------------------
    // The polygon member of every shape operation family, with what only polygons have: two
    // passes split by the part flag (the first re-sorts the list by layer, highest first), the
    // copy of a whole polygon, box and frame polygons, picks by containment searched from the end
    // of the list, edge picks that hand an edge over as a line, textures that follow a paste's
    // scale and turn, and the conversion into lines. Vertex arrays hold the first vertex in cell 0.

    // Redraw passes into a bitmap (the back buffer): the visible pattern (part) polygons that
    // meet the view; the one-layer forms draw a layer's polygons, shown or not, into LayerBitmap.
    int DrawPatternPolygons(TBitmap* bitmap);
    int DrawPartPolygons(TBitmap* bitmap);
    int DrawPatternPolygonsOfLayer(int layer);
    int DrawPartPolygonsOfLayer(int layer);

    // On the control and in the back buffer with those colours and its own line type and fill
    // kind; the control's pen mode is copy meanwhile. 0, -1 on failure.
    int RedrawPolygon(TAPolygon* polygon, int lineColor, int fillColor);
    // The current polygon's vertex chain on the control in color when selected, else in its line
    // colour, and its outline with a clear brush into the back buffer.
    int ShowCurrentPolygonSelection(int color);

    // The first count cells of vertices; refused (1) when count is negative or beyond the array.
    int AddPolygon(std::span<const PolyPoint> vertices, int count, int lineColor, int lineType,
                   int fillColor, int fillKind, int layer, int visible, int searchable,
                   const std::string& textureFile, float textureWidth, float textureHeight,
                   float textureAngle);
    int AddPolygonToBuffer(std::span<const PolyPoint> vertices, int count, int lineColor,
                           int lineType, int fillColor, int fillKind, int layer, int visible,
                           int searchable, const std::string& textureFile, float textureWidth,
                           float textureHeight, float textureAngle);
    // A copy of the whole polygon, flags, strings, cache cell and density included.
    int AddPolygonCopy(const TAPolygon& polygon);

    // --- Records made apart, for the readers of large files ----------------------------------
    // A reader that converts a file on several threads makes the records there and hands them
    // to the drawing's lists afterwards, in file order. Each Make turns a record holding the
    // values its add takes into the record that add stores in the drawing's list, or returns
    // false where the add refuses it (the record is then left unspecified). They only read the
    // canvas (the new-shape flags, the view's y direction, the text kinds, the palette), so
    // several threads may run them at once while nothing changes the canvas.
    // Like AddLine of the record's values; the name is kept.
    bool MakeNewLine(TALine& line) const;
    // Like AddArc of the record's values; the name is kept.
    bool MakeNewArc(TAArc& arc) const;
    // Like AddText at anchor 2 with the base point in X1, Y1, the angle as given and the
    // record's own text, font, sizes and attributes; the name and the formula are kept.
    bool MakeNewText(TAText& text, float angle) const;
    // Like AddPoint of the record's values; the name is kept.
    bool MakeNewPoint(TAPoint& point) const;
    // Like AddPolygon of every vertex and no texture (name, texture and part bits cleared as the
    // add leaves them).
    bool MakeNewPolygon(TAPolygon& polygon) const;
    // Appends made records to the drawing's list in order, empty slots passed over, the last one
    // current and the drawing modified, as that many adds would; the slots are emptied.
    void AdoptNew(std::span<std::unique_ptr<TALine>> records);
    void AdoptNew(std::span<std::unique_ptr<TAArc>> records);
    void AdoptNew(std::span<std::unique_ptr<TAText>> records);
    void AdoptNew(std::span<std::unique_ptr<TAPoint>> records);
    void AdoptNew(std::span<std::unique_ptr<TAPolygon>> records);
    // Keeps the vertices; clears both flag bytes (a part polygon becomes a pattern polygon).
    int SetPolygon(TAPolygon* polygon, int lineColor, int lineType, int fillColor, int fillKind,
                   int layer, int visible, int searchable, const std::string& name,
                   const std::string& textureFile, float textureWidth, float textureHeight,
                   float textureAngle);
    // Sets Modified even when refused (fewer than 3 vertices); drawn on the control and into the
    // back buffer.
    int AddPolygonAndDraw(std::span<const PolyPoint> vertices, int count, int lineColor,
                          int lineType, int fillColor, int fillKind, int layer, int visible,
                          int searchable, const std::string& textureFile, float textureWidth,
                          float textureHeight, float textureAngle);
    int AddPolygonCopyAndDraw(const TAPolygon& polygon);
    // The rectangle of opposite corners whose sides run at the angle; refused when the corners
    // lie closer than 1e-6.
    int AddBoxPolygonAndDraw(int lineColor, int lineType, float x1, float y1, float x2, float y2,
                             float angle, int fillColor, int fillKind, int layer, int visible,
                             int searchable, const std::string& textureFile, float textureWidth,
                             float textureHeight, float textureAngle);
    // A width x height rectangle placed by an anchor code at (x, y), turned; refused when its
    // first side is shorter than 1e-6.
    int AddFramePolygonAndDraw(int anchor, int lineColor, float x, float y, float width,
                               float height, float angle, int lineType, int fillColor, int fillKind,
                               int layer, int visible, int searchable,
                               const std::string& textureFile, float textureWidth,
                               float textureHeight, float textureAngle);

    int GetPolygonCount();
    TAPolygon* GetPolygon(int position);       // 1-based; null outside 1..count
    TAPolygon* GetBufferPolygon(int position); // 1-based
    // Erases the polygon on the control and in the back buffer, then unlinks it and hands it to
    // the caller. Null when it is not in the list.
    std::unique_ptr<TAPolygon> DeletePolygon(TAPolygon* polygon);
    int DeleteSelectedPolygons();

    // Picks and finds at a control pixel. The pick toggles the last searchable polygon holding
    // the point; the find takes the last visible part polygon, else the last pattern polygon.
    bool PickPolygon(int x, int y);
    bool FindPolygonAt(int x, int y);
    // The first edge within 6 pixels of the last searchable polygon that has one, written into
    // X1..Y2, COLOR and STYLE of line; no flag changes.
    bool PickPolygonEdge(int x, int y, TALine& line);
    bool FindPolygonEdgeAt(int x, int y, TALine& line);

    // Rectangle selections by vertices; select outside takes the polygons with no vertex inside.
    void SelectPolygonsInRect(int x1, int y1, int x2, int y2);
    void SelectPolygonsOutsideRect(int x1, int y1, int x2, int y2);
    void IncludePolygonsInRect(int x1, int y1, int x2, int y2);
    void ExcludePolygonsInRect(int x1, int y1, int x2, int y2);
    // Inside and of the line colour, or of the line type, or of the layer.
    void SelectPolygonsInRectByAttributes(int lineColor, int lineType, float x1, float y1, float x2,
                                          float y2, int layer);

    // Into the back buffer: outlined in color over the background, or erased when color < 0.
    void HighlightSelectedPolygons(int penMode, int color);
    void UnhighlightSelectedPolygons();

    int CopySelectedPolygonsToBuffer();
    // Copies moved by (dx, dy), widening the box over every moved vertex.
    int CopySelectedPolygonsToBufferOffset(float& minX, float& minY, float dx, float dy,
                                           float& maxX, float& maxY);

    int PastePolygonBuffer(float dx, float dy, float cx, float cy, float angle, float sx, float sy);
    int PastePolygonBuffer(const TPlacement& place);
    int PastePolygonBufferToLayer(int layer, float dx, float dy, float cx, float cy, float angle,
                                  float sx, float sy);
    int PastePolygonBufferToLayer(int layer, const TPlacement& place);
    // Line colour, line type and layer replaced where not negative; a texture side scaled below
    // 1 becomes the new extent plus 1; a non-empty texture file replaces the old.
    int PastePolygonBufferWithAttributes(int lineColor, int lineType, float dx, float dy, float cx,
                                         float cy, float angle, float sx, float sy, int layer,
                                         const std::string& textureFile);
    int PastePolygonBufferMirrored(const TALine& axis);

    // Closed outlines on the control. Line type 0 and colour 0 are the polygon's own in the plain
    // preview; the moved one keeps the pen style and always draws in color.
    void PreviewPolygonBuffer(int penMode, int lineType, float cx, float cy, float angle, float sx,
                              float sy, int color);
    void PreviewPolygonBufferMoved(int penMode, float dx, float dy, float cx, float cy, float angle,
                                   float sx, float sy, int color);
    void PreviewPolygonBuffer(int penMode, int lineType, const TPlacement& place, int color);
    void PreviewPolygonBufferMoved(int penMode, const TPlacement& place, int color);

    int ClearPolygonBuffer();
    void NameSelectedPolygons(const std::string& name);

    // Every edge (the closing edge included) of every polygon, or of the selected ones, added as
    // a line with the polygon's line colour, line type, layer and bytes; the polygons stay.
    int ConvertPolygonsToLines();
    int ConvertSelectedPolygonsToLines();

  private:
    void PaintPolygonOnControlAndBackBuffer(const TAPolygon& polygon, int lineColor, int lineType,
                                            int fillColor, int fillKind);
    int PolygonPass(TBitmap* bitmap, bool part);
    int LayerPolygonPass(int layer, bool part);
    bool WalkToPolygonEdge(int x, int y, TALine& line);
    void HighlightPolygon(TAPolygon& polygon, int color);
    int ConvertPolygonEdgesToLines(bool selectedOnly);

  public:
    // --- Shape conversions and list sorts ------------------------------------------------------
    // Conversions between kinds (lines of text into texts, the text buffer into clipboard text,
    // arcs into chords and polygon outlines) and the layer sorts of the polygon and image lists.

    // Each line a text of the current kind, anchor 2, at (x, y), y lowered by the pitch after
    // each; tabs become TabSpace blanks. 0, or 1 for a null list. Sets Modified.
    int PasteTextLines(const std::vector<std::string>* lines, float x, float y, float pitch);
    // Reading order of horizontal texts: larger Y1 first, then smaller X1 (stable).
    void SortTextBuffer();
    // The buffer's texts in reading order, joined by the separator, put on the clipboard.
    void CopyTextBufferToClipboard(const std::string& separator);
    // The arc's chords, 5.625 degrees each (the last shorter), appended to the line work buffer
    // as selected lines in the arc's attributes; nothing for an arc smaller than a pixel.
    void ExplodeArcToLineBuffer(const TAArc& arc);
    // The arc's outline appended to the polygon, segments per full turn: a sector (centre first)
    // for a partial arc, the closed ellipse for a full turn. The start point comes twice.
    void AppendArcToPolygon(const TAArc& arc, TAPolygon& polygon, int segments);
    // As AppendArcToPolygon with 64 segments per turn, no centre, and the end point always.
    void AppendArcPointsToPolygon(const TAArc& arc, TAPolygon& polygon);
    // A sector, or the ellipse for a full turn, added as a new unselected polygon and drawn.
    // 0 when stored; 1 when the angles are not numbers or the outline has under 3 vertices.
    int AddArcPolygon(int lineColor, int lineType, float cx, float cy, float radius, float start,
                      float end, float flatness, float tilt, int brushColor, int brushStyle,
                      int layer, int visible, int searchable, int segments);
    // Highest layer first, so that lower layers are painted over higher ones. Stable: shapes of
    // one layer keep their order, and a list already in order is left alone.
    void SortPolygonsByLayer();
    void SortPolygonBufferByLayer();
    void SortImagesByLayer();

    // --- Picture files beside the drawing ------------------------------------------------------
    // Collecting the picture files on a save: every texture and placed-picture file is copied
    // into the picture folder beside the drawing file, and each reference copied becomes
    // "./" + folder name + "\" + file name, so that the drawing and its folder move together.

    // The picture folder of a drawing file: its path with the extension replaced by ".files"
    // (appended when it has none); D:\plans\house.KST gives D:\plans\house.files.
    static std::string PictureFolderOf(std::string_view drawingPath);
    // The last part of a path, after its last separator ("\" or "/", never a trail byte).
    static std::string_view FileNamePart(std::string_view path);
    // Makes the picture folder of drawingPath (with its parents) and copies into it, replacing
    // files of the same name, the texture file of every polygon, then the file of every placed
    // picture, in list order; a reference is rewritten only once its file is there. The current
    // folder becomes documentFolder, or the program folder when that is empty, so that relative
    // references are found against it; "./" references lie in DocumentFolder. A file referred
    // to several times is copied once; a file that already is its target is not copied. Missing
    // files get a note on the control ("... が存在しません"), an image without a file name a
    // message, and the copies that failed one message listing them. Returns 1 when the folder
    // exists, and 0, after a message, when it cannot be made (or drawingPath is empty); nothing
    // is copied then. Modified is not set: the save that follows writes the new references.
    int CopyPictureFiles(const std::string& documentFolder, const std::string& drawingPath);
    // Whether CopyPictureFiles would find a file to copy: some polygon's texture or placed
    // picture names a file that exists (found as CopyPictureFiles finds it, documentFolder
    // becoming the current folder).
    bool HasPictureFiles(const std::string& documentFolder) const;
    // Every texture and picture reference, in the order CopyPictureFiles visits them, and their
    // return: a save that fails after the copy leaves the drawing where it was, and references
    // pointing at the new folder would lose its pictures there.
    std::vector<std::string> PictureReferences() const;
    void RestorePictureReferences(const std::vector<std::string>& references);
    // A drawing saved under drawingPath, in another folder than documentFolder (the program
    // folder when empty), takes that folder: every texture and picture reference still as it is
    // in before (PictureReferences taken before CopyPictureFiles, which leaves the references of
    // the files it copied pointing at the copies) and relative ("./" in DocumentFolder, any
    // other against documentFolder) is rewritten to reach the same file from the new folder:
    // "./" and its path below that folder, with "\" separators as the collected references have,
    // when the file lies there, else its absolute path. Absolute references stay, and all of
    // them when the folder stays. Modified is not set: the save that follows writes them.
    void RebasePictureReferences(const std::vector<std::string>& before,
                                 const std::string& documentFolder, const std::string& drawingPath);

  private:
    struct TPictureCollection;
    void CollectPictureFile(TPictureCollection& collection, std::string& reference);

  public:
    // --- Snapping to search points ------------------------------------------------------------
    // The finders that turn a clicked control pixel (px, py) into a characteristic point of the
    // drawing within 10 pixels of it: an end, a crossing, a midpoint or centre, a division point
    // of a circle, a grid point, the foot on a line. Only visible shapes take part, searchable
    // or not. Results are world mm, written only when the finder returns true. They show no
    // message and change no shape; those that are not const leave the current pointers of the
    // lists they walk at the last record visited. Every shape is first given one cheap reach
    // test; crossings are computed only among the few shapes within reach of the click.

    // The general search point: a grid point while Grid is on, else the nearest point shape,
    // else the nearest end, polygon vertex, crossing, text or picture corner or paper-frame
    // corner.
    bool FindSearchPoint(int px, int py, float& x, float& y) const;
    // The search point of the first category, in a fixed order of priority, that yields one.
    bool FindSearchPointByPriority(int px, int py, float& x, float& y);
    // The midpoint of a line or polygon edge near the click, the centre of an arc near it, or
    // the centre of a text box holding it; a text box wins over an arc, an arc over an edge and
    // an edge over a line.
    bool FindMidPoint(int px, int py, float& x, float& y);
    // The point of the first arc near the click, at a multiple of step degrees of its own
    // parameter angle, nearest to the click.
    bool FindCircleDivisionPoint(int px, int py, float& x, float& y, float step) const;
    // The foot of the perpendicular from the click on the first line, else polygon edge, near it.
    bool FindPointOnLine(int px, int py, float& x, float& y);
    // The first line or else polygon edge (kind 1: X1..Y2 copied into line), or else arc (kind 2:
    // its geometry copied into arc) near the click; kind 0 and false when there is none.
    bool FindLineOrArcAt(int px, int py, int& kind, TALine& line, TAArc& arc);
    // As FindPointOnLine; failing a line or edge, the crossing nearest to the click of an arc
    // near it with the line from the arc's centre to the reference point (refX, refY).
    bool FindPointOnLineFrom(int px, int py, float refX, float refY, float& x, float& y);
    // The end 1 of the first line of the line work buffer whose end 1 is near the click.
    bool FindBufferLineStart(int px, int py, float& x, float& y);

    // --- Layers, groups and document settings ------------------------------------------------
    // The tables are in Layers(), the settings in DocumentSettings(), PrintSettings() and
    // JwHeaderState().

    // Empties the drawing and the work buffer, frees the detached records and resets the
    // document settings to an empty A3 drawing.
    void NewDocument();
    bool LayerHasShapes(int layer);
    void DeselectAll();
    // Multiplies the coordinates of every shape on the layer by factor about the origin.
    void ScaleLayer(int layer, double factor);
    void SetLayerShapeFlags(int layer, TByte show, TByte search);

  private:
    template <class F> void ForEachCursor(F&& f);
    void FillDefaultTextKinds(); // entries 0..10
    void ClearMainCursors();
    void ClearBufferCursors();

    std::tuple<std::vector<std::unique_ptr<TAPoint>>, std::vector<std::unique_ptr<TALine>>,
               std::vector<std::unique_ptr<TAArc>>, std::vector<std::unique_ptr<TAText>>,
               std::vector<std::unique_ptr<TAGazou>>, std::vector<std::unique_ptr<TAPolygon>>>
        detached_;
};
