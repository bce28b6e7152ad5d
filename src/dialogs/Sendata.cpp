// Line-deformation patterns: reading a pattern and laying it into the drawing.
#include "dialogs/Sendata.h"

#include "engine/DocumentSettings.h"
#include "engine/Expression.h"
#include "engine/GeometryValues.h"
#include "engine/Intersections.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "engine/Transforms.h"
#include "files/CommaText.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Reads one numbered pattern from a comma-separated text file into rows of lines, arcs and texts,
// and draws it as a preview or lays it onto one or two lines of the drawing. The constructor loads
// the pattern, and the caller then runs one of the drawing or application methods, which give 0 or
// false when no row was read. The applications fill, scale and turn the stored rows in place, so a
// second one on the same object would start from rows already moved. Finished elements go through
// the canvas's work buffer; AddGuideLines and AddPatternLines leave them there unpasted.
constexpr float kTiny = 1e-6f;
constexpr int kNameBytes = 256;

// The y difference comes first, as in atan2: (1, 1) gives 45. The result lies between -180 and
// 180.
float Degrees(double y, double x) {
    return float(std::atan2(y, x) * 180.0 / kPi);
}

// The field is trimmed before it is cut, so leading blanks do not use up the length. Empty or
// non-numeric text gives 0, the same as a written code 0.
int LeadingCode(std::string_view field, size_t length) {
    const std::string_view trimmed = TrimLine(field);
    return StrToIntDef(trimmed.substr(0, std::min(length, trimmed.size())), 0);
}

// A separator row closes one pattern and opens the next; its code also carries the preview scale
// of the pattern it closes.
bool IsSeparator(int code) {
    return code >= 990 && code <= 999;
}

// A row split as comma text after one blank has been appended, so that a comma ending the row
// gives no empty last field. The fields are views into the kept line.
class TRowFields : public TFieldList {
  public:
    void Split(const std::string& row) {
        line_.assign(row);
        line_ += ' ';
        TFieldList::Split(line_);
        // When the field after a closing comma still comes out empty, the kept line is cut before
        // that comma and split again, so "1,2," gives just "1" and "2".
        const std::string_view trimmed = TrimLine(row);
        if (Count() > 1 && (*this)[Count() - 1].empty() && !trimmed.empty() &&
            trimmed.back() == ',') {
            line_.resize(line_.rfind(','));
            TFieldList::Split(line_);
        }
    }

  private:
    // The fields point into this string, so they are good only until the next Split or the end of
    // this object; what must last longer has to be copied out.
    std::string line_;
};

std::string_view FieldOr(const TFieldList& fields, int index) {
    return fields.Has(index) ? fields[index] : std::string_view();
}

// A coordinate may be written as an expression, not only as a plain number. The result is narrowed
// to float, the precision the rows keep.
float NumberField(const TFieldList& fields, int index) {
    const long double v = EvaluateExpression(FieldOr(fields, index), kExpressionKey);
    return float(v);
}

// Missing: 0; present but not an integer: the current value.
int IntegerField(const TFieldList& fields, int index, int current) {
    // The 0 of a missing colour or line type is replaced later by FillAttributes, with the current
    // one or that of a reference line.
    if (!fields.Has(index)) return 0;
    int v = 0;
    return TryStrToInt(fields[index], v) ? v : current;
}

// A code field of exactly three characters beginning with the digit.
bool HasPrefix(const std::string& code, char digit) {
    return code.size() == 3 && code[0] == digit;
}

// The anchor code of a text row's anchor digit (a keypad read from the bottom: 0..2 bottom left,
// centre, right; 3..5 middle; 6..8 top).
int AnchorOfDigit(int digit) {
    static constexpr int kAnchors[] = {2, 3, 4, 1, 8, 5, 0, 7, 6};
    return digit >= 0 && digit < 9 ? kAnchors[digit] : 2;
}

const std::string& GothicFont() {
    // Converted once and kept for the whole run, so the reference stays valid.
    static const std::string font = Cp932Literal("ＭＳ ゴシック");
    return font;
}

// An arc whose ends meet (on the circle of its radius) becomes a full circle.
void CloseFullCircle(TSenData& row) {
    // In an arc row X2 and Y2 are the start and end angles, Value the radius. Angles 0 and 0 give
    // the same point twice and become 0 to 360. It has to run after the angles have been turned,
    // or the turn would shift the 0 to 360.
    float sx = 0, sy = 0, ex = 0, ey = 0;
    PointOnArc(sx, sy, row.X1, row.Y1, row.Value, 1, row.X2, 0);
    PointOnArc(ex, ey, row.X1, row.Y1, row.Value, 1, row.Y2, 0);
    if (Distance(sx, sy, ex, ey) < kTiny) row.X2 = 0, row.Y2 = 360;
}

// The scale factors of an application.
void ScaleRow(TSenData& row, float sx, float sy) {
    // An arc's X2 and Y2 are angles and stay unscaled. Its radius takes sx alone, and sy comes in
    // through Flatness: with sx 2 and sy 1 a radius of 5 becomes 10 at flatness 0.5.
    row.X1 *= sx, row.Y1 *= sy;
    if (row.Kind == TSenData::KindArc) {
        row.Value *= sx;
    } else {
        row.X2 *= sx, row.Y2 *= sy;
    }
}

// A horizontal factor of almost 0 gives a round arc instead of a division by zero.
float Flatness(float sx, float sy) {
    return std::fabs(sx) < kTiny ? 1.0f : sy / sx;
}

// Works on the line it is given: the methods that take a line by reference hand the exchanged ends
// back to their caller.
void ExchangeEnds(TALine& line) {
    std::swap(line.X1, line.X2);
    std::swap(line.Y1, line.Y2);
}

// Turns the point about the origin by the angle, then moves it by (dx, dy).
void TurnAndMove(float& x, float& y, float angle, float dx, float dy) {
    // The turn comes first because pattern coordinates count from the pattern's origin; after the
    // move it would swing the point around the drawing's origin.
    if (angle != 0) RotatePoint(x, y, 0, 0, angle);
    x += dx, y += dy;
}

// A line point of the one-line application by its point code: 10 the line's end (ex, ey), which
// marks it tied; a last digit 0 moved to the foot, 1 turned by the angle and moved. False when no
// rule applies (the point stays).
bool PlaceOnLine(float& x, float& y, int code, float ex, float ey, float angle, float fx, float fy,
                 bool& tied) {
    // The row's own coordinates are dropped here, so this end meets the line whatever the pattern
    // says.
    if (code == 10) {
        x = ex, y = ey, tied = true;
        return true;
    }
    // Only the last digit counts, so 11 or 21 is handled like 1 and 20 like 0.
    if (code % 10 != 0 && code % 10 != 1) return false;
    TurnAndMove(x, y, code % 10 == 1 ? angle : 0, fx, fy);
    return true;
}

// Lines, arcs and texts of the work buffer into the drawing, unchanged and selected.
void PasteWorkBuffer(TScaleCanvas& sc) {
    sc.PasteBuffer(0, 0, 1, 1, 0, 0, 0);
}

// Both ends tied give 30, neither gives 0.
int Result(bool start, bool end) {
    return (start ? 10 : 0) + (end ? 20 : 0);
}

} // namespace

int FullCode(std::string_view field) {
    return LeadingCode(field, 3);
}

// Drops the hundreds digit, which names the reference line: 110 gives 10 and 201 gives 1.
int PointCode(std::string_view field) {
    return FullCode(field) % 100;
}

int FiveCharCode(std::string_view field) {
    return LeadingCode(field, 5);
}

// --- Reading ---------------------------------------------------------------------------------

TASenData::TASenData(TScaleCanvas& canvas, std::string fileName, int patternNo)
    : FileName(std::move(fileName)), PatternNo(patternNo), Canvas(&canvas) {
    // A constructor has no result to give, so success has to be read from LoadResult and RowCount.
    LoadFile(FileName);
}

bool TASenData::LoadFile(const std::string& fileName) {
    if (fileName.empty()) {
        LoadResult = TSenLoad::NoFileName;
        UserQuestions().ShowMessage(
            QString(), QString::fromUtf8("ファイル名が不正、\nまたは指定されていません"),
            TMessageKind::Warning);
        return false;
    }
    std::vector<std::string> list;
    // An unreadable file is told by LoadResult alone; this method shows a message only for an
    // empty name.
    if (!LoadUserTextFile(fileName, list)) {
        LoadResult = TSenLoad::Unreadable;
        return false;
    }
    // Loaded means the file was read. A pattern number it does not hold still gives false, from
    // ReadPattern.
    LoadResult = TSenLoad::Loaded;
    return ReadPattern(list, PatternNo);
}

// Patterns count from 1, and pattern n begins after the n-th separator row; rows before the first
// separator belong to none. Even a separator in row 0 gives 1, so 0 is free to mean not found. A
// separator in the last row gives list.size(), a pattern without rows.
int TASenData::FindPatternStart(const std::vector<std::string>& list, int number) {
    TRowFields fields;
    int count = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        fields.Split(list[i]);
        if (!IsSeparator(FullCode(FieldOr(fields, 0)))) continue;
        if (++count == number) return int(i + 1);
    }
    return 0;
}

// The index must lie within the list. Short rows are allowed: missing texts come out empty and
// missing integers 0. The row keeps copies of its texts, as the split line is gone on return.
TSenData TASenData::ParseRow(const std::vector<std::string>& list, int index) const {
    TRowFields fields;
    fields.Split(list[size_t(index)]);
    const TDocumentSettings& d = Canvas->DocumentSettings();
    TSenData row;
    row.Code1 = FieldOr(fields, 0);
    row.Code2 = FieldOr(fields, 1);
    row.X1 = NumberField(fields, 2);
    row.Y1 = NumberField(fields, 3);
    row.X2 = NumberField(fields, 4);
    row.Y2 = NumberField(fields, 5);
    row.Color = IntegerField(fields, 6, d.CurrentColor);
    row.LineType = IntegerField(fields, 7, d.CurrentLineType);
    row.Layer = IntegerField(fields, 8, Canvas->Layers().CurrentLayer);
    row.Text = FieldOr(fields, 9);
    row.Value = NumberField(fields, 10);
    return row;
}

bool TASenData::ReadPattern(const std::vector<std::string>& list, int number) {
    // The separator found here is the one before the pattern; the one that ends it is met in the
    // loop.
    const int start = FindPatternStart(list, number);
    if (start == 0) return false;
    TRowFields fields;
    bool countedLineCount = false; // a name row of 3 or more: the count of reference rows
    int referenceRows = 0;
    int stored = 0;
    for (size_t i = size_t(start); i < list.size(); ++i) {
        const std::string& row = list[i];
        const std::string_view trimmed = TrimLine(row);
        // Blank rows and rows beginning with # are passed over and use up no place among the
        // stored rows.
        if (trimmed.empty() || trimmed.front() == '#') continue;
        fields.Split(row);
        const std::string_view first = FieldOr(fields, 0);
        const int code = FullCode(first);
        if (IsSeparator(code)) {
            // Code 990 gives a scale of 0.1, 994 gives 0.5 and 999 gives 1. A pattern that runs to
            // the end of the file has no closing code and keeps the scale it had.
            PreviewScale = float(code - 989) * 0.1f;
            break;
        }
        // Tested after the separator, so a pattern that fills the rows exactly still gets its
        // preview scale from the row that follows.
        if (stored == kSenDataRows) break;
        // A first field of one character marks the name row, not an element: the rest of the row
        // is the name. A digit up to 2 is the line count itself; 3 or more asks for the reference
        // rows to be counted.
        if (first.size() == 1) {
            PatternName = std::string(TrimLine(std::string_view(row).substr(1, kNameBytes)));
            if (code >= 3)
                countedLineCount = true;
            else
                LineCount = code;
            continue;
        }
        TSenData data = ParseRow(list, int(i));
        const int c1 = PointCode(data.Code1), c2 = PointCode(data.Code2);
        // A row tied at both ends counts once.
        if (c1 == 10 || c1 == 20 || c2 == 10 || c2 == 20) ++referenceRows;
        // The order matters: an "e" with a positive value makes an arc whatever the colour, and
        // only then does the colour tell texts and preview lines from plain lines.
        if (data.Text == "e" && data.Value > 0)
            data.Kind = TSenData::KindArc;
        else if (data.Color == kSenTextColor)
            data.Kind = TSenData::KindText;
        else if (data.Color == kSenPreviewColor)
            data.Kind = TSenData::KindPreviewLine;
        else
            data.Kind = TSenData::KindLine;
        Rows[size_t(stored++)] = std::move(data);
    }
    // Set after the loop, because the reference rows are known only once the whole pattern has
    // been read.
    if (countedLineCount) LineCount = referenceRows;
    RowCount = stored;
    // True means the pattern was found, even without a single row; the methods that use the rows
    // test RowCount for that.
    return true;
}

// --- Attributes and texts --------------------------------------------------------------------

void TASenData::FillAttributes(TSenData& row, TSenFill rule, const TALine* line1,
                               const TALine* line2) const {
    const TDocumentSettings& d = Canvas->DocumentSettings();
    const TLayerTables& layers = Canvas->Layers();
    const TALine* from = nullptr;
    if (rule == TSenFill::Guide || rule == TSenFill::Apply) {
        if (HasPrefix(row.Code1, '1'))
            from = line1;
        else if (rule == TSenFill::Apply && line2 && HasPrefix(row.Code1, '2'))
            from = line2;
    }
    if (from) {
        row.Color = from->COLOR, row.LineType = from->STYLE, row.Layer = from->LAYAR;
        return;
    }
    if (rule == TSenFill::Preview && HasPrefix(row.Code1, '1')) {
        row.Color = 15, row.LineType = 1, row.Layer = 0;
        return;
    }
    if (rule == TSenFill::Apply) {
        if (row.Color < 1) row.Color = d.CurrentColor;
        if (row.LineType < 1) row.LineType = d.CurrentLineType;
        // The row's layer is taken within the current group: in group 2 both layer 5 and layer 21
        // become 2 * 16 + 5 = 37. A missing layer is 0 here and so means the group's first layer,
        // not the current one.
        row.Layer = row.Layer < 0 ? layers.CurrentLayer : layers.CurrentGroup * 16 + row.Layer % 16;
        return;
    }
    // Under the other rules only 0 stands for the current value, and that holds for the layer too.
    if (row.Color == 0) row.Color = d.CurrentColor;
    if (row.LineType == 0) row.LineType = d.CurrentLineType;
    if (row.Layer == 0) row.Layer = layers.CurrentLayer;
}

bool TASenData::TextShapeOf(const TSenData& row, float x, float y, float angle, float scale,
                            TSenTextShape& out) const {
    out.Body = row.Text;
    // A text row packs its layout into the line type: 203 is horizontal, with anchor digit 2
    // (bottom right, code 4) and text kind 3.
    out.Vertical = row.LineType / 1000 == 1 ? 1 : 0;
    out.Anchor = AnchorOfDigit(row.LineType / 100);
    out.Kind = row.LineType % 100;
    // A kind the drawing does not have: the current one, as the text command would take.
    if (out.Kind < 1 || out.Kind > 10) out.Kind = Canvas->TextStyle().TextNo;
    Canvas->GetTextKind(out.Kind, out.Color, out.Width, out.Height, out.Spacing);
    // The preview passes its own scale, so that texts shrink with the lines; the applications pass
    // 1 and keep the kind's real size.
    out.Width *= scale, out.Height *= scale, out.Spacing *= scale;
    out.Angle = angle;
    const float width =
        Canvas->MeasureTextWidth(out.Body, out.Width, out.Height, out.Spacing, angle);
    // A text without width has no box to place; false lets the caller stop before adding it.
    if (width == 0) return false;
    const TTextCorners box = Canvas->ComputeTextBox(out.Anchor, x, y, width, out.Height, angle);
    // The position kept is the box's first corner, not the anchor point (x, y) that was passed in.
    out.X = box[0].X, out.Y = box[0].Y;
    return true;
}

bool TASenData::AddTextRow(TSenData& row, float angle) {
    // The question comes before TextShapeOf, since the typed text is what has to be measured.
    if (FiveCharCode(row.Code1) == kSenAskedText) AskText(row);
    TSenTextShape t;
    if (!TextShapeOf(row, row.X1, row.Y1, angle, 1, t)) return false;
    Canvas->AddTextToBuffer(t.Body, t.Anchor, std::string(), t.Vertical, GothicFont(), 1, 1,
                            row.Layer, 0, 0, 0, 0, t.Kind, t.Color, t.Angle, t.Width, t.Height,
                            t.Spacing, t.X, t.Y);
    return true;
}

void TASenData::AskText(TSenData& row) {
    const std::optional<QString> answer =
        UserQuestions().InputBox(QString::fromUtf8("入力ダイアログ"),
                                 QString::fromUtf8("文字を入力してください"), QString());
    // A cancelled question and an empty answer both give an empty text. The answer is converted to
    // the encoding the pattern's texts are kept in.
    row.Text = answer ? QStringToCp932(*answer) : std::string();
}

// --- Preview -------------------------------------------------------------------------------

// The preview tests the row's own values, not its kind: a text row with a value is drawn as a
// line or an arc, a preview-only row as a line in its own colour.
bool TASenData::DrawPreview() {
    if (RowCount == 0) return false;
    const float s = PreviewScale;
    for (int i = 0; i < RowCount; ++i) {
        TSenData& r = Rows[size_t(i)];
        FillAttributes(r, TSenFill::Preview, nullptr);
        if (r.Color == kSenTextColor && r.Value == 0) {
            const bool flat = std::fabs(r.X1 - r.X2) < kTiny && std::fabs(r.Y1 - r.Y2) < kTiny;
            TSenTextShape t;
            // A text that cannot be measured ends the preview at its row; what was drawn before
            // stays, and the result is still true.
            if (!TextShapeOf(r, r.X1 * s, r.Y1 * s, flat ? 0 : Degrees(r.X1 - r.X2, r.Y1 - r.Y2), s,
                             t))
                break;
            Canvas->AddTextAndDraw(t.Body, t.Anchor, std::string(), t.Vertical, GothicFont(), 1, 1,
                                   r.Layer, 0, 0, 0, 0, t.Kind, t.Color, t.Angle, t.Width, t.Height,
                                   t.Spacing, t.X, t.Y);
        } else if ((r.Text == "e" || r.Text == "E") && r.Value != 0) {
            // Centre and radius are scaled, the two angles are not.
            Canvas->AddArcAndDraw(r.Color, r.LineType, r.X1 * s, r.Y1 * s, r.Value * s, r.X2, r.Y2,
                                  1, 0, r.Layer, 1, 1);
        } else {
            Canvas->AddLineAndDraw(r.Color, r.LineType, r.X1 * s, r.Y1 * s, r.X2 * s, r.Y2 * s,
                                   r.Layer, 1, 1);
        }
    }
    return true;
}

// --- Applications ----------------------------------------------------------------------------

int TASenData::ApplyToLine(TALine& line, float pickX, float pickY, float baseX, float baseY,
                           float sx, float sy) {
    // 0 also comes back when rows were laid but none was tied to an end of the line.
    if (RowCount == 0) return 0;
    float fbx = 0, fby = 0, fpx = 0, fpy = 0;
    // The base point's foot becomes the pattern's origin on the line; the pick point serves only
    // to tell which side is the start.
    PerpendicularFoot(line, fbx, fby, baseX, baseY);
    PerpendicularFoot(line, fpx, fpy, pickX, pickY);
    // The base point's foot lies at least as far from the start as the pick point's.
    if (Distance(line.X1, line.Y1, fbx, fby) < Distance(line.X1, line.Y1, fpx, fpy))
        ExchangeEnds(line);
    // Measured after the exchange, so the pattern's x axis runs from the picked side towards the
    // base point. On a line from 0 to 100 with the base at 30 and the pick at 80, the ends are
    // exchanged and the angle is 180.
    const float a = Degrees(line.Y2 - line.Y1, line.X2 - line.X1);
    bool start = false, end = false;
    for (int i = 0; i < RowCount; ++i) {
        TSenData& r = Rows[size_t(i)];
        FillAttributes(r, TSenFill::Apply, &line);
        if (r.Kind == TSenData::KindPreviewLine) continue;
        const int c1 = PointCode(r.Code1), c2 = PointCode(r.Code2);
        // These codes have no meaning with a single line. They drop a row only when its first
        // point has no rule of its own.
        const auto skipped = [](int c) { return c == 2 || c == 8 || c == 9 || c == 20; };
        const bool skip = skipped(c1) || skipped(c2);
        // Scaling has to come before placing: afterwards it would pull tied ends off the line and
        // shift the foot itself.
        ScaleRow(r, sx, sy);
        if (r.Kind == TSenData::KindLine) {
            if (!PlaceOnLine(r.X1, r.Y1, c1, line.X1, line.Y1, a, fbx, fby, start) && skip)
                continue;
            PlaceOnLine(r.X2, r.Y2, c2, line.X2, line.Y2, a, fbx, fby, end);
            Canvas->AddLineToBuffer(r.Color, r.LineType, r.X1, r.Y1, r.X2, r.Y2, r.Layer, 1, 1);
        } else if (r.Kind == TSenData::KindArc) {
            if (c1 == 0 || c1 == 1)
                TurnAndMove(r.X1, r.Y1, c1 == 1 ? a : 0, fbx, fby);
            else if (skip)
                continue;
            // An arc has no second point, so its second code tells how the angles turn: 1 turns
            // both with the line.
            if (c2 == 1) r.X2 += a, r.Y2 += a;
            CloseFullCircle(r);
            Canvas->AddArcToBuffer(r.Color, r.LineType, r.X1, r.Y1, r.Value, r.X2, r.Y2,
                                   Flatness(sx, sy), 0, r.Layer, 1, 1);
        } else {
            if (c1 == 0 || c1 == 1)
                TurnAndMove(r.X1, r.Y1, c1 == 1 ? a : 0, fbx, fby);
            else if (skip)
                continue;
            if (c2 == 0 || c2 == 1) TurnAndMove(r.X2, r.Y2, c2 == 1 ? a : 0, fbx, fby);
            // The text runs from its first point to its second, both already turned; points that
            // coincide give no direction, and the text lies flat.
            const bool flat = std::fabs(r.X2 - r.X1) < kTiny && std::fabs(r.Y2 - r.Y1) < kTiny;
            // An unmeasurable text ends the application with 1, before anything has been pasted.
            if (!AddTextRow(r, flat ? 0 : Degrees(r.Y2 - r.Y1, r.X2 - r.X1))) return 1;
        }
    }
    PasteWorkBuffer(*Canvas);
    return Result(start, end);
}

int TASenData::ApplyBetweenLines(TALine& line1, TALine& line2, float pick1X, float pick1Y,
                                 float pick2X, float pick2Y, float sx, float sy) {
    if (RowCount == 0) return 0;
    float ix = 0, iy = 0;
    // Lines without an intersection give 0, with both lines still unchanged.
    if (!LineIntersection(ix, iy, line1, line2)) return 0;
    if (Distance(line1.X1, line1.Y1, pick1X, pick1Y) > Distance(line1.X1, line1.Y1, ix, iy))
        ExchangeEnds(line1);
    if (Distance(line2.X1, line2.Y1, pick2X, pick2Y) < Distance(line2.X1, line2.Y1, ix, iy))
        ExchangeEnds(line2);
    const float a1 = Degrees(line1.Y2 - line1.Y1, line1.X2 - line1.X1);
    const float a2 = Degrees(line2.Y2 - line2.Y1, line2.X2 - line2.X1) - 90;
    // The pattern's own angle for line 2, from its last line row tied to line 2.
    float a3 = 0;
    // Has to run before the main loop, which overwrites the coordinates it reads. A second point
    // at (10, 10) with code 20 gives 45 - 90 = -45; a tie drawn straight up has x = 0, is passed
    // over and leaves the angle at 0.
    for (int i = 0; i < RowCount; ++i) {
        const TSenData& r = Rows[size_t(i)];
        if (r.Kind != TSenData::KindLine) continue;
        if (PointCode(r.Code1) == 20 && r.X1 != 0 && r.Y1 != 0)
            a3 = Degrees(-r.Y1, -r.X1) - 90;
        else if (PointCode(r.Code2) == 20 && r.X2 != 0 && r.Y2 != 0)
            a3 = Degrees(r.Y2, r.X2) - 90;
    }
    // The turn of a point code 0, 1 or 2; false for any other code (the point stays).
    const auto place = [&](float& x, float& y, int code, float second) {
        if (code < 0 || code > 2) return;
        TurnAndMove(x, y, code == 0 ? 0 : code == 1 ? a1 : second, ix, iy);
    };
    bool start = false, end = false;
    for (int i = 0; i < RowCount; ++i) {
        TSenData& r = Rows[size_t(i)];
        FillAttributes(r, TSenFill::Apply, &line1, &line2);
        if (r.Kind == TSenData::KindPreviewLine) continue;
        const int c1 = PointCode(r.Code1), c2 = PointCode(r.Code2);
        // Codes 2 and 20 are missing here, unlike in ApplyToLine, because with two lines they have
        // a rule.
        const bool skip = c1 == 8 || c1 == 9 || c2 == 8 || c2 == 9;
        ScaleRow(r, sx, sy);
        if (r.Kind == TSenData::KindLine) {
            if (c1 == 10 || c1 == 20) {
                const TALine& l = c1 == 10 ? line1 : line2;
                // A tied first point takes a line's start and a tied second point a line's end,
                // whichever of the two lines the code names.
                r.X1 = l.X1, r.Y1 = l.Y1, start = true;
            } else if (c1 >= 0 && c1 <= 2) {
                place(r.X1, r.Y1, c1, a2 - a3);
            } else if (skip) {
                continue;
            }
            if (c2 == 10 || c2 == 20) {
                const TALine& l = c2 == 10 ? line1 : line2;
                r.X2 = l.X2, r.Y2 = l.Y2, end = true;
            } else {
                place(r.X2, r.Y2, c2, a2 - a3);
            }
            Canvas->AddLineToBuffer(r.Color, r.LineType, r.X1, r.Y1, r.X2, r.Y2, r.Layer, 1, 1);
        } else if (r.Kind == TSenData::KindArc) {
            if (c1 >= 0 && c1 <= 2)
                place(r.X1, r.Y1, c1, a2 - a3);
            else if (skip)
                continue;
            if (c2 == 1) r.X2 += a1, r.Y2 += a1;
            if (c2 == 2 || c2 == 4) r.X2 += a2 - a3;
            if (c2 == 3 || c2 == 4) r.Y2 += a2 - a3;
            CloseFullCircle(r);
            Canvas->AddArcToBuffer(r.Color, r.LineType, r.X1, r.Y1, r.Value, r.X2, r.Y2,
                                   Flatness(sx, sy), 0, r.Layer, 1, 1);
        } else {
            if (c1 >= 0 && c1 <= 2)
                place(r.X1, r.Y1, c1, a2);
            else if (skip)
                continue;
            place(r.X2, r.Y2, c2, a2);
            const bool flat = std::fabs(r.X1 - r.X2) < kTiny && std::fabs(r.Y1 - r.Y2) < kTiny;
            if (!AddTextRow(r, flat ? 0 : Degrees(r.X1 - r.X2, r.Y1 - r.Y2))) return 1;
        }
    }
    PasteWorkBuffer(*Canvas);
    return Result(start, end);
}

// The line is a copy, so exchanging its ends does not reach the caller. The angle is left
// untouched when there are no rows.
int TASenData::AddGuideLines(TALine line, float& angle) {
    if (RowCount == 0) return 0;
    // The start becomes the end with the larger x, so a level line gives an angle of 180 whichever
    // way it was drawn.
    if (line.X1 < line.X2) ExchangeEnds(line);
    angle = Degrees(line.Y2 - line.Y1, line.X2 - line.X1);
    bool start = false, end = false;
    for (int i = 0; i < RowCount; ++i) {
        TSenData& r = Rows[size_t(i)];
        if (r.Kind != TSenData::KindLine) continue;
        FillAttributes(r, TSenFill::Guide, &line);
        const int c1 = PointCode(r.Code1), c2 = PointCode(r.Code2);
        // One tie is enough to take a row, and the first point's goes first: a row with code 10 at
        // both ends reports only the start. Untied rows pass only with code 1 at their first
        // point.
        if (c1 == 10)
            start = true;
        else if (c2 == 10)
            end = true;
        else if (c1 != 1)
            continue;
        // The lines go in with the pattern's own coordinates, neither turned nor scaled; the angle
        // handed back is what a paste needs to turn them.
        Canvas->AddLineToBuffer(r.Color, r.LineType, r.X1, r.Y1, r.X2, r.Y2, r.Layer, 1, 1);
    }
    return Result(start, end);
}

int TASenData::AddFittedToLine(TALine line, float x, float y) {
    if (RowCount == 0) return 0;
    if (line.X1 < line.X2) ExchangeEnds(line);
    float a = Degrees(line.Y2 - line.Y1, line.X2 - line.X1);
    // The reference end R is the end nearer the click; the pattern's x axis points at it.
    float rx = line.X2, ry = line.Y2;
    if (Distance(x, y, line.X1, line.Y1) < Distance(x, y, line.X2, line.Y2)) {
        rx = line.X1, ry = line.Y1;
        a -= 180;
    }
    // A drawing scale of almost 0 counts as 1, since the paste below divides by it.
    const float scale =
        std::fabs(Canvas->Layers().CurrentScale) < kTiny ? 1.0f : Canvas->Layers().CurrentScale;
    // The paste divides by the drawing scale: a reference row set to the line's length times the
    // scale reaches the far end at every scale.
    const float far = -Distance(line.X1, line.Y1, line.X2, line.Y2) * scale;
    bool met = false;
    for (int i = 0; i < RowCount; ++i) {
        TSenData& r = Rows[size_t(i)];
        if (r.Kind != TSenData::KindLine) continue;
        const int c1 = PointCode(r.Code1), c2 = PointCode(r.Code2);
        // One point per row is adjusted, and a tie goes before a code 0. A tied point keeps its y
        // and moves only along the line; a point of code 0 goes to the origin, which the paste
        // puts on R.
        if (c1 == 10)
            r.X1 = far, met = true;
        else if (c2 == 10)
            r.X2 = far, met = true;
        else if (c1 == 0)
            r.X1 = r.Y1 = 0;
        else if (c2 == 0)
            r.X2 = r.Y2 = 0;
        FillAttributes(r, TSenFill::Guide, &line);
        Canvas->AddLineToBuffer(r.Color, r.LineType, r.X1, r.Y1, r.X2, r.Y2, r.Layer, 1, 1);
    }
    // Unlike the guide and pattern lines, these are pasted at once, as the turn and the reference
    // end are known only here.
    Canvas->PasteLineBuffer(rx, ry, 0, 0, a, 1 / scale, 1 / scale);
    return met ? 10 : 0;
}

// Gives 1 whenever the pattern has rows, even if none of them is a line.
int TASenData::AddPatternLines() {
    if (RowCount == 0) return 0;
    for (int i = 0; i < RowCount; ++i) {
        TSenData& r = Rows[size_t(i)];
        if (r.Kind != TSenData::KindLine) continue;
        // No reference line is passed: a row keeps its own attributes, and those that are 0 take
        // the current ones.
        FillAttributes(r, TSenFill::PatternLines, nullptr);
        Canvas->AddLineToBuffer(r.Color, r.LineType, r.X1, r.Y1, r.X2, r.Y2, r.Layer, 1, 1);
    }
    return 1;
}
