// The command kit.
#include "document/CommandKit.h"

#include "document/ClickPoints.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"

namespace {

constexpr int kMarkColor = 15;
constexpr TControlName kQuitAction = Control::ProcessQuitAction;

// Other buttons are refused before any snapping is tried, so they leave the caller's point
// untouched.
bool IsLeftOrRight(const TClick& click) {
    return click.Button == mbLeft || click.Button == mbRight;
}

} // namespace

// Keeps references only, so engine, tools and journal must outlive the kit. With a null journal
// the adds still draw, but nothing is recorded and TakeBack gives false.
TCommandKit::TCommandKit(TCommandEngine& doc, TToolState& tools, TCommitJournal* journal)
    : Doc(doc), SC(doc.SC), Tools(tools), journal_(journal) {}

// --- Steps -------------------------------------------------------------------------------------

void TCommandKit::GoTo(int step) {
    // The step is stored first because ShowStepPrompt builds its text from CommandStep.
    Doc.CommandStep = step;
    Doc.ShowStepPrompt();
}

// Use this form when the back-step changes; the one-argument form leaves the flag as it was.
void TCommandKit::GoTo(int step, bool back) {
    GoTo(step);
    Doc.SetEscEnabled(back);
}

void TCommandKit::EnableQuit(bool enabled) {
    // Goes straight to the host. The engine keeps no copy of this state, so SuspendCommand does
    // not save it.
    Doc.Host.EnableFrameAction(kQuitAction, enabled);
}

void TCommandKit::ChainFrom(TFloatPoint p, int step) {
    ++Doc.PointCount;
    Doc.GX1 = p.X;
    Doc.GY1 = p.Y;
    // Reads GX1 and GY1, so it has to follow their assignment; GX2 and GY2 keep their values, and
    // the band's far end is set from them.
    Doc.UpdateBandPoints();
    // Painted before GoTo, hence as the band of the step still in force.
    Band();
    GoTo(step);
}

// --- Points --------------------------------------------------------------------------------------

TFloatPoint TCommandKit::World(const TClick& click) const {
    return WorldOfClick(SC, click);
}

bool TCommandKit::Point(const TClick& click, TFloatPoint& p) {
    if (!IsLeftOrRight(click)) return false;
    return PointOfClick(Doc, click, p.X, p.Y);
}

bool TCommandKit::PointConstrained(const TClick& click, TFloatPoint& p) {
    if (!IsLeftOrRight(click)) return false;
    p = World(click);
    // A left click ends here with the plain world point. For the right button p already holds that
    // point when the snap gets it by reference; after a false result the caller should not use p.
    return click.Button == mbLeft || ConstrainedSnapOfClick(Doc, click, p.X, p.Y);
}

bool TCommandKit::PointFrom(const TClick& click, TFloatPoint base, TFloatPoint& p) {
    if (!IsLeftOrRight(click)) return false;
    p = World(click);
    // The base matters only to the right button; a left click takes the world point whatever the
    // base is.
    return click.Button == mbLeft || SnapOfClickFrom(Doc, click, base.X, base.Y, p.X, p.Y);
}

bool TCommandKit::HasConstraint() const {
    // The leading :: reaches the free function, which the member of the same name would otherwise
    // hide; the three wrappers below need it for the same reason.
    return ::HasConstraint(Doc);
}
void TCommandKit::ClearConstraint() {
    ::ClearConstraint(Doc);
}
void TCommandKit::ApplyConstraint(float& x, float& y) const {
    ::ApplyConstraint(Doc, x, y);
}
void TCommandKit::CancelMidSnap() {
    ::CancelMidSnap(Doc);
}

void TCommandKit::AnchorBand(TPoint pixel) {
    // With all three on one pixel the band starts with no length.
    Doc.BandPoint1 = Doc.BandPoint2 = Doc.BandCursor = pixel;
}

bool TCommandKit::TakeStartPoint(const TClick& click, TFloatPoint& q) {
    // Must come before the pick: PointConstrained may record a new constraint, which a later clear
    // would wipe out. When the pick fails, the old constraint is gone, but the band and the points
    // are unchanged.
    ClearConstraint();
    if (!PointConstrained(click, q)) return false;
    // A left click uses its own pixel, which avoids rounding on a trip through world coordinates;
    // a snapped point can lie away from the click, so its pixel is computed.
    AnchorBand(click.Button == mbLeft ? TPoint{click.X, click.Y} : SC.WorldToPixel(q.X, q.Y));
    Doc.GX1 = Doc.GX2 = q.X;
    Doc.GY1 = Doc.GY2 = q.Y;
    return true;
}

void TCommandKit::WaitForEnd(TFloatPoint q) {
    // Set ahead of GoTo because Band paints the band of the current step; otherwise the preview
    // would be drawn for the step before.
    Doc.CommandStep = 1;
    if (Tools.SetLengthButton.Down) {
        Mark(q.X, q.Y);
        Band();
    }
    GoTo(1, true);
}

// --- Locks ---------------------------------------------------------------------------------------

TDirectionLock TCommandKit::LineLock(bool projection) const {
    // The fixed length is worked out anew from the tool state and canvas on each call, so a change
    // of the tools between two clicks takes effect.
    return LineDirectionLock(Tools, FixedWorldLength(Tools, SC), projection);
}

TDirectionLock TCommandKit::AngleLock() const {
    return AngleDirectionLock(Tools, FixedWorldLength(Tools, SC));
}

// --- Shapes --------------------------------------------------------------------------------------

void TCommandKit::BeginCommit() {
    if (journal_) journal_->Begin();
}

bool TCommandKit::Recorded(int result, int before,
                           void (TCommitJournal::*record)(const TScaleCanvas&, int)) {
    // Runs whatever the result was, so a failed add reaches the journal too; `before` tells it
    // where the new entries start. Success is a result of 0, which the caller sees as true.
    if (journal_) (journal_->*record)(SC, before);
    return result == 0;
}

bool TCommandKit::AddLine(float x1, float y1, float x2, float y2) {
    const TDocumentSettings& d = SC.DocumentSettings();
    // Taken in a statement of its own because the order in which call arguments are evaluated is
    // not fixed: Count() written inside the call below could run after the add and hide the new
    // line. The other adds do the same.
    const int before = SC.Lines.Count();
    return Recorded(SC.AddLineAndDraw(d.CurrentColor, d.CurrentLineType, x1, y1, x2, y2,
                                      SC.Layers().CurrentLayer, 1, 1),
                    before, &TCommitJournal::RecordLines);
}

bool TCommandKit::AddArrowHead(float x1, float y1, float x2, float y2) {
    const TDocumentSettings& d = SC.DocumentSettings();
    const int before = SC.Lines.Count();
    return Recorded(SC.AddArrowHeadAndDraw(d.CurrentColor, d.CurrentLineType, x1, y1, x2, y2,
                                           SC.Layers().CurrentLayer, 1, 1),
                    before, &TCommitJournal::RecordLines);
}

bool TCommandKit::AddArc(float x, float y, float r, float start, float end, float flatness,
                         float tilt) {
    const TDocumentSettings& d = SC.DocumentSettings();
    const int before = SC.Arcs.Count();
    return Recorded(SC.AddArcAndDraw(d.CurrentColor, d.CurrentLineType, x, y, r, start, end,
                                     flatness, tilt, SC.Layers().CurrentLayer, 1, 1),
                    before, &TCommitJournal::RecordArcs);
}

bool TCommandKit::AddBox(float x1, float y1, float x2, float y2, float angle) {
    const TDocumentSettings& d = SC.DocumentSettings();
    // One count covers all four sides: with 12 lines before, the list holds 16 after a full add,
    // and the journal gets 12 as the start.
    const int before = SC.Lines.Count();
    return Recorded(SC.AddBoxAndDraw(d.CurrentColor, d.CurrentLineType, x1, y1, x2, y2, angle,
                                     SC.Layers().CurrentLayer, 1, 1),
                    before, &TCommitJournal::RecordLines);
}

bool TCommandKit::AddFrame(int anchor, float x, float y, float width, float height, float angle) {
    const TDocumentSettings& d = SC.DocumentSettings();
    const int before = SC.Lines.Count();
    // The argument order differs from AddBoxAndDraw: the anchor comes before the colour, and the
    // line type follows the angle.
    return Recorded(SC.AddFrameAndDraw(anchor, d.CurrentColor, x, y, width, height, angle,
                                       d.CurrentLineType, SC.Layers().CurrentLayer, 1, 1),
                    before, &TCommitJournal::RecordLines);
}

bool TCommandKit::AddPoint(float x, float y) {
    const int before = SC.Points.Count();
    return Recorded(SC.AddPointAndDraw(SC.DocumentSettings().CurrentColor, SC.Layers().CurrentLayer,
                                       x, y, 1, 1),
                    before, &TCommitJournal::RecordPoints);
}

bool TCommandKit::AddText(const std::string& body, float x, float y, float angle) {
    // The order of these values must match the fields of TTextStyleBits; all are int, so a swapped
    // pair would still compile.
    return AddKindText(body, std::string(),
                       {Tools.TextBold ? 1 : 0, Tools.TextItalic ? 1 : 0,
                        Tools.TextUnderline ? 1 : 0, Tools.TextStrikeOut ? 1 : 0,
                        Tools.VerticalText ? 1 : 0},
                       x, y, angle);
}

bool TCommandKit::AddPlainText(const std::string& body, const std::string& font, float x, float y,
                               float angle) {
    // The empty braces leave every style bit at 0, so the tool state's bold, italic, underline,
    // strike-out and vertical settings have no effect here.
    return AddKindText(body, font, {}, x, y, angle);
}

bool TCommandKit::AddKindText(const std::string& body, const std::string& font,
                              TTextStyleBits style, float x, float y, float angle) {
    constexpr int kBaseCorner = 2; // (x, y) is corner 1 of the box
    int color = 0;
    float width = 0, height = 0, spacing = 0;
    const int kind = SC.TextStyle().TextNo;
    // Fills colour, width, height and spacing by reference from the current text kind, so the text
    // takes its colour from the kind and not from CurrentColor as the other shapes do.
    SC.GetTextKind(kind, color, width, height, spacing);
    const int before = SC.Texts.Count();
    return Recorded(SC.AddTextAndDraw(body, kBaseCorner, std::string(), style.Vertical, font, 1, 1,
                                      SC.Layers().CurrentLayer, style.Bold, style.Italic,
                                      style.Underline, style.StrikeOut, kind, color, angle, width,
                                      height, spacing, x, y),
                    before, &TCommitJournal::RecordTexts);
}

bool TCommandKit::AddPolygon(std::span<const PolyPoint> vertices, int count) {
    const TDocumentSettings& d = SC.DocumentSettings();
    const int before = SC.Polygons.Count();
    return Recorded(SC.AddPolygonAndDraw(vertices, count, d.CurrentColor, d.CurrentLineType,
                                         d.CurrentBrushColor, d.CurrentBrushStyle,
                                         SC.Layers().CurrentLayer, 1, 1, std::string(), 0, 0, 0),
                    before, &TCommitJournal::RecordPolygons);
}

bool TCommandKit::AddSelectedLine(float x1, float y1, float x2, float y2) {
    const TDocumentSettings& d = SC.DocumentSettings();
    const int before = SC.Lines.Count();
    // These outlines go into the same line list as ordinary lines, so they are recorded the same
    // way and TakeBack covers them.
    return Recorded(SC.AddSelectedLineAndDraw(d.CurrentColor, d.CurrentLineType, x1, y1, x2, y2,
                                              SC.Layers().CurrentLayer, 1, 1),
                    before, &TCommitJournal::RecordLines);
}

bool TCommandKit::AddBoxPolygon(float x1, float y1, float x2, float y2, float angle) {
    const TDocumentSettings& d = SC.DocumentSettings();
    const int before = SC.Polygons.Count();
    // The angle is passed twice: the first turns the rectangle, the last turns its texture with
    // it. AddFramePolygon passes 0 in that last place.
    return Recorded(SC.AddBoxPolygonAndDraw(d.CurrentColor, d.CurrentLineType, x1, y1, x2, y2,
                                            angle, d.CurrentBrushColor, d.CurrentBrushStyle,
                                            SC.Layers().CurrentLayer, 1, 1, std::string(), 0, 0,
                                            angle),
                    before, &TCommitJournal::RecordPolygons);
}

bool TCommandKit::AddFramePolygon(int anchor, float x, float y, float width, float height,
                                  float angle) {
    const TDocumentSettings& d = SC.DocumentSettings();
    const int before = SC.Polygons.Count();
    return Recorded(SC.AddFramePolygonAndDraw(anchor, d.CurrentColor, x, y, width, height, angle,
                                              d.CurrentLineType, d.CurrentBrushColor,
                                              d.CurrentBrushStyle, SC.Layers().CurrentLayer, 1, 1,
                                              std::string(), 0, 0, 0),
                    before, &TCommitJournal::RecordPolygons);
}

bool TCommandKit::AddArcPolygon(float x, float y, float r, float start, float end, float flatness,
                                float tilt, int segments) {
    const TDocumentSettings& d = SC.DocumentSettings();
    // The outline is stored as a polygon, so the polygon list is counted and recorded here, not
    // the arc list.
    const int before = SC.Polygons.Count();
    return Recorded(SC.AddArcPolygon(d.CurrentColor, d.CurrentLineType, x, y, r, start, end,
                                     flatness, tilt, d.CurrentBrushColor, d.CurrentBrushStyle,
                                     SC.Layers().CurrentLayer, 1, 1, segments),
                    before, &TCommitJournal::RecordPolygons);
}

bool TCommandKit::TakeBack() {
    return journal_ && journal_->TakeBack(SC);
}

TCommandKit::TShapeCounts TCommandKit::Counts() const {
    // The order must match the fields of TShapeCounts: lines, arcs, points, texts, polygons,
    // images. All are int, so a swap would compile and record the wrong ranges.
    return {SC.Lines.Count(), SC.Arcs.Count(),     SC.Points.Count(),
            SC.Texts.Count(), SC.Polygons.Count(), SC.Images.Count()};
}

// Take Counts() before the adds and open the commit with BeginCommit, which this does not do
// itself. If the lines went from 5 to 8, the journal gets 5 as the start of the new ones; a list
// that did not grow passes its full length.
void TCommandKit::RecordSince(const TShapeCounts& before) {
    if (!journal_) return;
    journal_->RecordLines(SC, before.Lines);
    journal_->RecordArcs(SC, before.Arcs);
    journal_->RecordPoints(SC, before.Points);
    journal_->RecordTexts(SC, before.Texts);
    journal_->RecordPolygons(SC, before.Polygons);
    journal_->RecordImages(SC, before.Images);
}

void TCommandKit::Mark(float x, float y) {
    // The pen is set first because DrawSquareMark takes only a position. The mark is drawn but not
    // added to a shape list or the journal, so it is not part of a commit.
    SC.SetPenColor(kMarkColor, 0);
    SC.DrawSquareMark(x, y);
}
