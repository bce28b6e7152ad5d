// The interrupting tools of the document window.
#include "document/InterruptTools.h"

#include "document/Command.h"

#include "document/ClickPoints.h"
#include "document/DocumentCommands.h"
#include "document/DocumentFrame.h"
#include "document/MouseProtocol.h"
#include "document/ToolState.h"
#include "engine/Bmpshape.h"
#include "engine/DocumentSettings.h"
#include "engine/GeometryValues.h"
#include "engine/Intersections.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"
#include "platform/PictureFile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Handles the clicks of tools that run while another command is parked: the zoom window, length
// and angle measures, the attribute pick, the grid origin and the rectangles that extend or reduce
// the selection. RegisterInterruptTools ties each mode to its click handler, and in the tools that
// need two clicks CommandStep tells the first (0) from the second (1). Results go to the shared
// tool state, the canvas settings, the view or the selection, and then ResumeCommand brings the
// parked command back. A handler that returns without resuming leaves its tool waiting for another
// click.
constexpr int kHighlightColor = 15;
constexpr int kLineTypeOwn = 0; // each shape's own line type in the highlights
const QString kNotFound = QStringLiteral("検索できませんでした");

QString Text(const std::string& ascii) {
    return QString::fromStdString(ascii);
}

// The common ending: the parked command back, its prompt and its band.
void Resume(TCommandEngine& doc) {
    // The parked command has to be back before the band is drawn, so that the band is the resumed
    // command's and not the tool's.
    doc.ResumeCommand();
    doc.Host.DrawRubberBand();
}

// The line under the pixel, else a polygon edge under it (copied into `into`); false for none.
bool PickLineOrEdge(TCommandEngine& doc, const TClick& click, TALine& into) {
    TScaleCanvas& sc = doc.SC;
    // The hit is copied rather than kept as a pointer, because FoundLine belongs to the canvas and
    // the next search may change it. GetAngle3Click relies on this: its first line must outlast
    // the search for the second.
    if (sc.FindLineAt(click.X, click.Y) && sc.FoundLine) {
        into = *sc.FoundLine;
        return true;
    }
    return sc.FindPolygonEdgeAt(click.X, click.Y, into);
}

// The right button's snapped point (false when the snap finds nothing), the left's free point.
bool ToolPoint(TCommandEngine& doc, const TClick& click, float& x, float& y) {
    return PointOfClick(doc, click, x, y);
}

// The first point of a two-click measure; the band marks it.
void SetMeasureStart(TCommandEngine& doc, float x, float y) {
    // The start is kept twice: the engine's copy is what the measure is computed from, the copy in
    // the band's inputs is what the mark is drawn from. An engine without a mouse protocol has the
    // first one only.
    doc.MeasureX1 = x;
    doc.MeasureY1 = y;
    if (doc.Mouse) {
        doc.Mouse->Bands.Inputs.MeasureX1 = x;
        doc.Mouse->Bands.Inputs.MeasureY1 = y;
    }
}

// Handlers test this before they touch any state, so a click of another button changes neither the
// step nor a value.
bool IsLeftOrRight(const TClick& click) {
    return click.Button == mbLeft || click.Button == mbRight;
}

// The two clicks of the point-to-point measures, with their status text: the first point goes to
// MeasureX1/Y1 (marked with the highlight square when `markStart`), the tool to step 1 and false
// is returned; the second goes to MeasureX2/Y2 and true is returned. A snap that finds nothing
// leaves the step as it is.
bool TakeMeasurePoints(TCommandEngine& doc, const TClick& click, const QString& status,
                       bool markStart) {
    if (!IsLeftOrRight(click)) return false;
    doc.ShowStatus(status);
    float x = 0, y = 0;
    // Leaving here keeps CommandStep, so after a failed snap the user can click again for the same
    // point, be it the first or the second.
    if (!ToolPoint(doc, click, x, y)) return false;
    if (doc.CommandStep == 0) {
        SetMeasureStart(doc, x, y);
        if (markStart) {
            doc.SC.SetPenColor(kHighlightColor, doc.SC.Palette[kHighlightColor]);
            doc.SC.DrawSquareMark(x, y);
        }
        // The step is raised before ShowStepPrompt so that the prompt asks for the second point.
        doc.CommandStep = 1;
        doc.ShowStepPrompt();
        doc.SetEscEnabled(false);
        return false;
    }
    doc.MeasureX2 = x;
    doc.MeasureY2 = y;
    return true;
}

// A command may take a measured angle as the answer to a step (the dimension's direction).
void ResumeAfterAngle(TCommandEngine& doc) {
    doc.ResumeCommand();
    // The row is looked up after ResumeCommand because only then is CommandMode the parked
    // command's mode again. Where the row names a step, the command goes on from there instead of
    // from the step it was parked at.
    if (const int step = CommandRowOf(doc.CommandMode).StepAfterAngle; step != kNoRouteStep) {
        doc.CommandStep = step;
        doc.ShowStepPrompt();
    }
    doc.Host.DrawRubberBand();
}

// The range (GX1, GY1)-(GX2, GY2) ordered (GX1 <= GX2, GY1 <= GY2) and in whole control pixels.
struct TPixelRange {
    // Corner 1 is the pixel of the world minimum and corner 2 that of the world maximum. The order
    // holds in world terms only: where the view turns an axis round, Y1 can be larger than Y2.
    int X1, Y1, X2, Y2;
};
// The swap is made in the engine's own GX and GY fields, and ProcessAreaAddClick counts on that
// when it merges them into Area afterwards. Corners clicked at x = 50 and then x = 10 leave GX1 =
// 10 and GX2 = 50.
TPixelRange OrderedRange(TCommandEngine& doc) {
    if (doc.GX1 > doc.GX2) std::swap(doc.GX1, doc.GX2);
    if (doc.GY1 > doc.GY2) std::swap(doc.GY1, doc.GY2);
    // WorldToScreen converts its arguments in place, so copies are passed and the world range in
    // the engine survives. The casts in the result cut off the fraction: 12.9 becomes pixel 12.
    float x1 = doc.GX1, y1 = doc.GY1, x2 = doc.GX2, y2 = doc.GY2;
    doc.SC.View().WorldToScreen(x1, y1);
    doc.SC.View().WorldToScreen(x2, y2);
    // The pixel of the world minimum first, as the rectangle selections take their corners.
    return {static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)};
}

// The range tools' first corner; true when the click was the first corner.
bool RangeFirstCorner(TCommandEngine& doc, const TClick& click) {
    // False means that nothing was changed and the click is the second corner, which the caller
    // then handles.
    if (doc.CommandStep != 0) return false;
    const TFloatPoint w = WorldOfClick(doc.SC, click);
    doc.BandCursor = {click.X, click.Y};
    doc.EscEnabled = 1;
    doc.GX1 = w.X;
    doc.GY1 = w.Y;
    doc.CommandStep = 1;
    doc.ShowStepPrompt();
    doc.SetEscEnabled(true);
    return true;
}

// The band is drawn once more with the points it had before GX2 and GY2 take the new corner;
// UpdateBandPoints follows the change.
void RangeSecondCorner(TCommandEngine& doc, const TClick& click) {
    doc.Host.DrawRubberBand();
    const TFloatPoint w = WorldOfClick(doc.SC, click);
    doc.GX2 = w.X;
    doc.GY2 = w.Y;
    doc.UpdateBandPoints();
}

// Highlights the whole remaining selection anew instead of only what the rectangle changed, then
// ends the tool. The selection must therefore be final when this is called.
void RangeEnd(TCommandEngine& doc) {
    doc.SC.ClearBuffers();
    doc.SC.HighlightSelected(pmCopy, kLineTypeOwn, kHighlightColor);
    Resume(doc);
    doc.SetEscEnabled(true);
}

} // namespace

// --- Zoom window -------------------------------------------------------------------------------

void ShowZoomBack(TCommandEngine& doc) {
    // Ends the zoom without touching the view, after a right click or a box of no size. The first
    // draw still belongs to the zoom tool's band; the second must wait until the command is back
    // and its band points are computed again.
    doc.Host.DrawRubberBand();
    doc.ResumeCommand();
    doc.UpdateBandPoints();
    doc.Host.DrawRubberBand();
}

void ShowZoomClick(TCommandEngine& doc, const TClick& click) {
    if (click.Button == mbRight) {
        ShowZoomBack(doc);
        return;
    }
    if (click.Button != mbLeft) return;
    const TFloatPoint w = WorldOfClick(doc.SC, click);
    // The first corner is only stored. The view stays as it is until the second click, so both
    // corners are converted with the same view.
    if (doc.CommandStep == 0) {
        doc.BandCursor = {click.X, click.Y};
        doc.RangeBox.X1 = w.X;
        doc.RangeBox.Y1 = w.Y;
        doc.CommandStep = 1;
        doc.ShowStepPrompt();
        return;
    }
    TScaleCanvas& sc = doc.SC;
    TRangeBox& box = doc.RangeBox;
    box.X2 = w.X;
    box.Y2 = w.Y;
    // The box about its centre with the view's proportions, as the zoom-box gesture fits it.
    const TViewWindow fitted = FitZoomBox(CurrentView(sc), box.X1, box.Y1, box.X2, box.Y2);
    if (fitted.X1 == fitted.X2 || fitted.Y1 == fitted.Y2) { // a box of no size shows nothing
        ShowZoomBack(doc);
        return;
    }
    // The fitted corners can come in either order, depending on the direction of the two clicks.
    // SetViewWindow is given the minimum first: fitted X1 = 80 and X2 = 20 become 20 and 80.
    box.X1 = static_cast<float>(std::min(fitted.X1, fitted.X2));
    box.X2 = static_cast<float>(std::max(fitted.X1, fitted.X2));
    box.Y1 = static_cast<float>(std::min(fitted.Y1, fitted.Y2));
    box.Y2 = static_cast<float>(std::max(fitted.Y1, fitted.Y2));
    // This must precede SetViewWindow, since CurrentView reads the view in force and would
    // otherwise store the new one as the previous.
    if (doc.Mouse) doc.Mouse->PreviousView = CurrentView(sc);
    doc.ShowStatus(Text(FloatToStr(box.X1)) + "/" + Text(FloatToStr(box.X2)) + "/" +
                   Text(FloatToStr(box.Y1)) + "/" + Text(FloatToStr(box.Y2)));
    sc.View().SetViewWindow(box.X1, box.Y1, box.X2, box.Y2);
    // The picture is redrawn before the band, which would otherwise be painted over, and the band
    // points are computed again because the same world points now lie on other pixels.
    doc.Host.RedrawAll();
    doc.ResumeCommand();
    doc.UpdateBandPoints();
    doc.Host.DrawRubberBand();
}

// --- Rulers ------------------------------------------------------------------------------------

void ApplyMeasuredLength(TCommandEngine& doc, double v) {
    // Written as a negation so that a value that is not a number is refused along with zero and
    // negative lengths. The tool state and the caption then stay as they were.
    if (!(v > 0)) return;
    TToolState& t = ToolState();
    // The measuring tool is still the current command here, so the kind of length comes from the
    // parked one. Callers must apply the value before they resume.
    const TLengthKind kind = CommandRowOf(doc.SavedCommandMode).Length;
    const QString f = Text(FloatToStrF(v, ffFixed, 7, 3));
    const float value = static_cast<float>(v);
    QString values = f;
    if (kind == TLengthKind::Chamfer || kind == TLengthKind::Corner) {
        t.ChamferA = t.ChamferB = value;
    } else if (kind == TLengthKind::Offset) {
        t.OffsetDistance = value;
    } else {
        // Any other kind sets length, width and height together, so the parked command finds the
        // value whichever of the three it reads.
        t.FixedLength = t.FixedWidth = t.FixedHeight = value;
        // Only the rectangle and the polygon box take a width and a height; the ellipse polygon
        // shares their label but one value.
        const int mode = doc.SavedCommandMode;
        // Two values are shown for these modes: a length of 2.5 gives "2.500,2.500" in the
        // caption.
        if (mode == cmAddRectangle || mode == cmAddPolygonBox) values = f + "," + f;
    }
    t.SetLengthButton.Down = t.SetLengthButton.Checked = true;
    doc.Host.SetActionCaption(Control::ToolSetLengthAction,
                              LengthKindName(kind) + "（" + values + "）");
}

// One click ends this tool even when nothing is hit: the message is shown, the tool state stays
// unchanged and the parked command returns.
void GetLengthClick(TCommandEngine& doc, const TClick& click) {
    if (!IsLeftOrRight(click)) return;
    if (!PickLineOrEdge(doc, click, doc.PickedLine)) {
        doc.ShowStatus(kNotFound);
    } else {
        const TALine& l = doc.PickedLine;
        const double length = DistanceD(l.X1, l.Y1, l.X2, l.Y2) * doc.SC.Layers().CurrentScale;
        // Cuts to three decimals instead of rounding: 12.3456 becomes 12345.6, then 12345, then
        // 12.345. A length under 0.001 becomes 0, which ApplyMeasuredLength refuses.
        ApplyMeasuredLength(doc, std::trunc(length * 1000) * 0.001);
    }
    Resume(doc);
}

void GetLength2Click(TCommandEngine& doc, const TClick& click) {
    if (!TakeMeasurePoints(doc, click, QStringLiteral("長さ測定中"), false)) return;
    const double length = DistanceD(doc.MeasureX1, doc.MeasureY1, doc.MeasureX2, doc.MeasureY2) *
                          static_cast<double>(doc.SC.Layers().CurrentScale);
    // Rounds to the nearest thousandth, where GetLengthClick cuts: 12.3456 becomes 12346.1 after
    // adding the half, then 12346, then 12.346.
    ApplyMeasuredLength(doc, std::floor(length * 1000 + 0.5) * 0.001);
    Resume(doc);
}

// --- Angles ------------------------------------------------------------------------------------

void ApplyMeasuredAngle(TCommandEngine& doc, double a) {
    TToolState& t = ToolState();
    const QString f = Text(FloatToStrF(a, ffFixed, 5, 3));
    const float value = static_cast<float>(a);
    // Whether the frame's rotate action is enabled decides where the angle goes: to the rotation
    // alone, or else to the base, start and end angles together. Zero is accepted here; a caller
    // that wants it ignored tests before the call.
    if (doc.Host.FrameActionEnabled(Control::ToolSetRotateAction)) {
        t.RotateAngle = value;
        t.SetRotateButton.Down = t.SetRotateButton.Checked = true;
        doc.Host.SetActionCaption(Control::ToolSetRotateAction, "回転（" + f + "）");
    } else {
        t.BaseAngle = t.StartAngle = t.EndAngle = value;
        t.SetAngleButton.Down = t.SetAngleButton.Checked = true;
        doc.Host.SetActionCaption(Control::ToolSetAngleAction, "角度（" + f + "）");
    }
}

// Measures in degrees from line a to line b around their intersection. The two points only tell
// which arm of each line is meant. With the corner at (0,0), a point on (10,0) and one on (0,10)
// give 90; the same points in the other order give -90, which becomes 270. Lines without an
// intersection give 0.
double CornerAngle(const TALine& a, float m1x, float m1y, const TALine& b, float m2x, float m2y) {
    float xx = 0, xy = 0;
    if (!LineIntersection(xx, xy, a, b)) return 0;
    float f1x = 0, f1y = 0, f2x = 0, f2y = 0;
    // The clicks lie a few pixels beside the lines, so each is first dropped onto its line; the
    // angle then follows the lines and not the hand.
    PerpendicularFoot(a, f1x, f1y, m1x, m1y);
    PerpendicularFoot(b, f2x, f2y, m2x, m2y);
    const double a1 = std::atan2(static_cast<double>(f1y) - xy, static_cast<double>(f1x) - xx);
    const double a2 = std::atan2(static_cast<double>(f2y) - xy, static_cast<double>(f2x) - xx);
    double d = (a2 - a1) * 180 / std::numbers::pi;
    // The small tolerance keeps rounding noise near zero: a difference of -1e-9 stays practically
    // 0 instead of turning into almost 360.
    if (d < -1e-6) d += 360;
    return d;
}

void GetAngleClick(TCommandEngine& doc, const TClick& click) {
    if (!IsLeftOrRight(click)) return;
    if (!PickLineOrEdge(doc, click, doc.PickedLine)) {
        doc.ShowStatus(kNotFound);
    } else {
        const TALine& l = doc.PickedLine;
        ApplyMeasuredAngle(doc, SegmentAngle(l.X1, l.Y1, l.X2, l.Y2));
    }
    ResumeAfterAngle(doc);
}

void GetAngle2Click(TCommandEngine& doc, const TClick& click) {
    // The first click ends here, with its point stored and marked by a square; the angle is
    // computed on the second.
    if (!TakeMeasurePoints(doc, click, QStringLiteral("角度測定中"), true)) return;
    const double a = SegmentAngle(doc.MeasureX1, doc.MeasureY1, doc.MeasureX2, doc.MeasureY2);
    // An angle of 0 leaves the tool state as it was, but the tool still ends and the parked
    // command returns.
    if (a > 0) ApplyMeasuredAngle(doc, a);
    ResumeAfterAngle(doc);
}

// Takes the angle between two lines, one click each. A miss at either step returns without
// changing the step, so the user can try again, unlike GetAngleClick, which ends on a miss.
void GetAngle3Click(TCommandEngine& doc, const TClick& click) {
    if (!IsLeftOrRight(click)) return;
    doc.ShowStatus(QStringLiteral("角度測定中"));
    const TFloatPoint w = WorldOfClick(doc.SC, click);
    if (doc.CommandStep == 0) {
        if (!PickLineOrEdge(doc, click, doc.PickedLine)) {
            doc.ShowStatus(kNotFound);
            return;
        }
        // The place of the click is kept along with the line, because CornerAngle needs it to tell
        // which side of the corner is meant.
        SetMeasureStart(doc, w.X, w.Y);
        doc.CommandStep = 1;
        doc.ShowStepPrompt();
        return;
    }
    TScaleCanvas& sc = doc.SC;
    double a = 0;
    // With a line as the second hit, the clicked positions choose the arm and so the angle. With a
    // polygon edge the angle comes from the two lines alone, and the positions are not used.
    if (sc.FindLineAt(click.X, click.Y) && sc.FoundLine) {
        doc.MeasureX2 = w.X;
        doc.MeasureY2 = w.Y;
        doc.PickedLine2 = *sc.FoundLine;
        a = CornerAngle(doc.PickedLine, doc.MeasureX1, doc.MeasureY1, doc.PickedLine2, w.X, w.Y);
    } else if (sc.FindPolygonEdgeAt(click.X, click.Y, doc.PickedLine2)) {
        a = AngleBetweenLines(doc.PickedLine, doc.PickedLine2);
    } else {
        doc.ShowStatus(kNotFound);
        return;
    }
    ApplyMeasuredAngle(doc, a);
    ResumeAfterAngle(doc);
}

// --- Attribute pick ------------------------------------------------------------------------------

namespace {

// The 256 layers lie in groups of 16, so layer 35 makes group 2 current. A number outside 0 to 255
// changes nothing. The comparison has to come before CurrentLayer is overwritten, and a flag that
// is already set stays set.
void MakeLayerCurrent(TScaleCanvas& sc, int layer, bool& changed) {
    if (layer < 0 || layer > 255) return;
    changed = changed || sc.Layers().CurrentLayer != layer;
    sc.Layers().CurrentGroup = layer / 16;
    sc.Layers().CurrentLayer = layer;
}

// The line sample of the frame shows a colour index (mod 230) and a line type.
void ShowLineSample(const TScaleCanvas& sc, int color, int lineType) {
    // Adding 230 after the first remainder keeps the palette index within 0 to 229 for negative
    // colours too: 235 gives 5 and -1 gives 229.
    if (TDocumentFrame* frame = DocumentFrame())
        frame->SetLineSample(sc.Palette[0], sc.Palette[size_t(((color % 230) + 230) % 230)],
                             lineType);
}

// A scale out of the sensible range counts as 1.
float PictureScale(float tile, float natural) {
    const float scale = tile / natural;
    // A tile of 50 on a picture of 25 gives 2. Zero, negative and infinite quotients and those
    // that are not a number fail the test and give 1.
    return scale > 0 && scale <= 5000 ? scale : 1.0f;
}

// The polygon's texture scale against the picture's natural size, handed to the tool state.
void TakePictureScale(TCommandEngine& doc, const TAPolygon& p) {
    float w = 0, h = 0;
    try {
        if (p.TextureFile.empty() || !GetPictureSizeMM(p.TextureFile, w, h)) return;
    } catch (const EPictureError&) {
        return; // a texture that cannot be read is not told, and leaves the scale alone
    }
    // When either side is below 1, both are set to 1 and the scale becomes the tile size itself: a
    // tile 30 wide gives a scale of 30.
    if (w < 1 || h < 1) w = h = 1;
    TToolState& t = ToolState();
    t.PictureScaleX = PictureScale(p.TextureWidth, w);
    t.PictureScaleY = PictureScale(p.TextureHeight, h);
    t.SetScaleButton.Down = t.SetScaleButton.Checked = true;
    doc.Host.SetActionCaption(Control::ToolSetScaleAction,
                              "倍率（" + Text(FloatToStrF(t.PictureScaleX, ffFixed, 8, 4)) + "," +
                                  Text(FloatToStrF(t.PictureScaleY, ffFixed, 8, 4)) + ")");
}

// The brush dialog takes the polygon's texture, or without one its brush colour.
void ShowPolygonBrush(const TScaleCanvas& sc, const TAPolygon& p) {
    TDocumentFrame* frame = DocumentFrame();
    if (!frame) return;
    // A texture whose file no longer exists sends neither a picture nor a colour, so the brush
    // dialog keeps its choice.
    if (p.TextureFile.empty())
        frame->PickBrushColor(sc.Palette, p.BColor);
    else if (FileExists(p.TextureFile))
        frame->PickBrushPicture(p.TextureFile, (p.PartFlags & kPartPolygonFlag) != 0);
}

} // namespace

// The button chooses what is searched: left for lines, then arcs; right for texts, then polygons.
// The first hit wins, and its layer and drawing attributes become the current ones for new shapes.
// One click ends the tool, whether or not something was found.
void GetColorClick(TCommandEngine& doc, const TClick& click) {
    if (!IsLeftOrRight(click)) return;
    TScaleCanvas& sc = doc.SC;
    TToolState& t = ToolState();
    bool found = false, layerChanged = false;
    if (click.Button == mbLeft) {
        int color = 0, lineType = 0, layer = 0;
        if (sc.FindLineAt(click.X, click.Y) && sc.FoundLine) {
            color = sc.FoundLine->COLOR, lineType = sc.FoundLine->STYLE;
            layer = sc.FoundLine->LAYAR, found = true;
        } else if (sc.FindArcAt(click.X, click.Y) && sc.FoundArc) {
            color = sc.FoundArc->COLOR, lineType = sc.FoundArc->STYLE;
            layer = sc.FoundArc->LAYAR, found = true;
        }
        // Lines and arcs share this block, having delivered the same three values above; a miss
        // leaves layer, colour and line type alone.
        if (found) {
            MakeLayerCurrent(sc, layer, layerChanged);
            sc.DocumentSettings().CurrentColor = color;
            sc.DocumentSettings().CurrentLineType = lineType;
            ShowLineSample(sc, color, lineType);
        }
    } else if (sc.FindTextAt(click.X, click.Y) && sc.FoundText) {
        const TAText& text = *sc.FoundText;
        found = true;
        // The pick only reads the text: its layer, number and style flags become current, and the
        // text itself stays as it is.
        MakeLayerCurrent(sc, text.LAYAR, layerChanged);
        sc.TextStyle().TextNo = text.NO;
        t.TextBold = text.Bold != 0;
        t.TextItalic = text.Italic != 0;
        t.TextUnderline = text.Underline != 0;
        t.TextStrikeOut = text.StrikeOut != 0;
    } else if (sc.FindPolygonAt(click.X, click.Y) && sc.FoundPolygon) {
        const TAPolygon& p = *sc.FoundPolygon;
        found = true;
        MakeLayerCurrent(sc, p.LAYAR, layerChanged);
        sc.DocumentSettings().CurrentColor = p.LColor;
        sc.DocumentSettings().CurrentLineType = p.LStyle;
        sc.DocumentSettings().CurrentBrushColor = p.BColor;
        sc.DocumentSettings().CurrentBrushStyle = p.BStyle;
        ShowLineSample(sc, p.LColor, p.LStyle);
        // A polygon hands over more than its colours: a readable texture also sets the picture
        // scale, and the brush dialog follows the polygon's fill.
        TakePictureScale(doc, p);
        ShowPolygonBrush(sc, p);
    }
    if (!found) doc.ShowStatus(QStringLiteral("検索できませんでした。"));
    doc.ResumeCommand();
    // The full redraw is needed only when another layer became current. It comes before the band,
    // which is drawn from the place of this click.
    if (layerChanged) doc.Host.RedrawAll();
    doc.BandCursor = {click.X, click.Y};
    doc.Host.DrawRubberBand();
}

// --- Grid origin ---------------------------------------------------------------------------------

void ToolSetGridX0Y0Back(TCommandEngine& doc) {
    // Leaves the tool with the grid origin unchanged, and draws no band.
    doc.ResumeCommand();
}

void ToolSetGridX0Y0Click(TCommandEngine& doc, const TClick& click) {
    if (!IsLeftOrRight(click)) return;
    doc.ShowStatus(QStringLiteral("グリッドの原点を設定"));
    float x = 0, y = 0;
    // A right click whose snap finds nothing ends here, with the old origin in force and the tool
    // still waiting.
    if (!ToolPoint(doc, click, x, y)) return;
    TScaleCanvas& sc = doc.SC;
    sc.View().Grid_x0 = x;
    sc.View().Grid_y0 = y;
    // The grid is drawn from its new origin before Resume puts the band on top. The spacing is
    // only reported in the status, not changed.
    doc.Host.RedrawAll();
    doc.ShowStatus("(x0,y0,dx,dy)-(" + Text(FloatToStr(sc.View().Grid_x0)) + " , " +
                   Text(FloatToStr(sc.View().Grid_y0)) + " , " +
                   Text(FloatToStr(sc.View().Grid_dx)) + " , " +
                   Text(FloatToStr(sc.View().Grid_dy)) + " )");
    Resume(doc);
}

// --- Range add and subtract ----------------------------------------------------------------------

namespace {

// One member per kind that adds to or takes from the selection what a pixel rectangle holds, in
// the order the kinds are visited.
using TRectSelectionStep = void (TScaleCanvas::*)(int, int, int, int);
constexpr TRectSelectionStep kIncludeInRect[] = {
    &TScaleCanvas::IncludeLinesInRect,  &TScaleCanvas::IncludeArcsInRect,
    &TScaleCanvas::IncludeTextsInRect,  &TScaleCanvas::IncludePointsInRect,
    &TScaleCanvas::IncludeImagesInRect, &TScaleCanvas::IncludePolygonsInRect,
};
constexpr TRectSelectionStep kExcludeInRect[] = {
    &TScaleCanvas::ExcludeLinesInRect,  &TScaleCanvas::ExcludeArcsInRect,
    &TScaleCanvas::ExcludeTextsInRect,  &TScaleCanvas::ExcludePointsInRect,
    &TScaleCanvas::ExcludeImagesInRect, &TScaleCanvas::ExcludePolygonsInRect,
};

// The array reference fixes the count at six, so a table with a kind missing or added does not
// compile until this signature follows.
void ForEveryKindInRect(TScaleCanvas& sc, const TRectSelectionStep (&steps)[6],
                        const TPixelRange& r) {
    for (const TRectSelectionStep step : steps)
        (sc.*step)(r.X1, r.Y1, r.X2, r.Y2);
}

} // namespace

// The first click stores a corner; the second adds what the rectangle holds to the selection and
// widens Area to cover it.
void ProcessAreaAddClick(TCommandEngine& doc, const TClick& click) {
    if (!IsLeftOrRight(click)) return;
    if (!RangeFirstCorner(doc, click)) {
        RangeSecondCorner(doc, click);
        ForEveryKindInRect(doc.SC, kIncludeInRect, OrderedRange(doc));
        TFloatRect& a = doc.Area;
        // This relies on OrderedRange having put GX and GY in order. Area can only grow: one from
        // 0 to 100 joined with a range from 80 to 150 becomes 0 to 150.
        a.X1 = std::min(a.X1, doc.GX1), a.Y1 = std::min(a.Y1, doc.GY1);
        a.X2 = std::max(a.X2, doc.GX2), a.Y2 = std::max(a.Y2, doc.GY2);
        RangeEnd(doc);
    }
}

void ProcessAreaSubClick(TCommandEngine& doc, const TClick& click) {
    if (!IsLeftOrRight(click)) return;
    if (!RangeFirstCorner(doc, click)) {
        RangeSecondCorner(doc, click);
        // The old highlight goes before anything is excluded: shapes taken out are no longer in
        // the selection afterwards, so their highlight could not be removed through it. Area keeps
        // its extent, however much is taken away.
        doc.SC.UnhighlightSelected();
        ForEveryKindInRect(doc.SC, kExcludeInRect, OrderedRange(doc));
        RangeEnd(doc);
    }
}

// Has to run before clicks are dispatched in these modes. A new tool of this kind needs a row here
// as well as its handler.
void RegisterInterruptTools() {
    struct TRow {
        int Mode;
        TClickHandler Click;
    };
    static const TRow kRows[] = {
        {cmShowZoom, ShowZoomClick},
        {cmGetColor, GetColorClick},
        {cmGetLength, GetLengthClick},
        {cmGetAngle, GetAngleClick},
        {cmGetLength2, GetLength2Click},
        {cmGetAngle2, GetAngle2Click},
        {cmGetAngle3, GetAngle3Click},
        {cmToolSetGridX0Y0, ToolSetGridX0Y0Click},
        {cmProcessAreaAdd, ProcessAreaAddClick},
        {cmProcessAreaSub, ProcessAreaSubClick},
    };
    for (const TRow& row : kRows)
        ModeHandlers().SetClick(row.Mode, row.Click);
}
