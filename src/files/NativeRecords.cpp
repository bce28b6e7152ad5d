// The element records of the native files: one field table per kind drives the writer and the
// reader; what no table can say (a polygon's vertices, a text's angle) is coded beside it.
#include "files/NativeRecords.h"

#include "files/CommaText.h"
#include "files/NativeFields.h"
#include "files/NativeSections.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace {

// Turns drawing elements into comma-separated lines and back, with per-kind tables of field rules
// that name the member and the text form. For writing, a section part walks a shape list, and a
// record's fields pass through a small line buffer into the output string. For reading, a
// section's lines are split into fields and parsed into lists held by TParsedShapes. Those records
// then reach the canvas either by being added one after another, or by being made in place on a
// const canvas and adopted part by part. Parsing comes first on both ways, and adoption takes
// records that the make steps have finished.
enum class TForm : std::uint8_t {
    Coord,     // float, strict; scaled in the shapes file
    Float,     // float, strict
    Int,       // int, strict
    Flag,      // 1 or 0; read strictly, any non-zero value sets it
    Text,      // quoted text
    Texture,   // quoted texture file name, "./" replaced in the shapes file
    IntOr,     // int; bad text gives the default (strict in the shapes file when StrictInShapes)
    FlagOr,    // flag; bad text gives the default (strict in the shapes file when StrictInShapes)
    Expr,      // float read as an expression
    ExprCoord, // the same, scaled in the shapes file
    ExprInt,   // int read as an expression, truncated toward zero
    Zero,      // always written as 0; read and ignored
    HatchKind, // lines: 6 when the hatch bit is set, else 0; only 6 sets it
    Vertical,  // texts: the vertical bit as 1 or 0
    Anchor,    // texts: always written as 2 (the box's base point); read into Anchor
    Angle,     // texts: the whole degrees; read apart, as a float
    Count,     // polygons: the vertex count; read apart
};

// One row of a table. Form tells the writer and the reader which of the four member pointers to
// follow, and that one must be set, as following a null member pointer is undefined. Rows for
// Zero, Angle and Count set none, since their cases follow no pointer.
template <class R> struct TField {
    TForm Form;
    float R::*F = nullptr;
    int R::*I = nullptr;
    TByte R::*B = nullptr;
    std::string R::*S = nullptr;
    // One float serves the int, flag and float fields alike and is cast when it is applied; the
    // values used here, such as 1, 256 and 360, are exact in a float.
    float Default = 0;
    bool StrictInShapes = false; // lenient in the drawing reader only
};

template <class R> constexpr TField<R> Coord(float R::*m) {
    return {TForm::Coord, m};
}
// The default is what a record gets when its line ends before this field, so an arc line that
// stops before EA ends at 360.
template <class R> constexpr TField<R> Float(float R::*m, float d = 0) {
    return {TForm::Float, m, nullptr, nullptr, nullptr, d};
}
template <class R> constexpr TField<R> Int(int R::*m, float d = 0) {
    return {TForm::Int, nullptr, m, nullptr, nullptr, d};
}
template <class R> constexpr TField<R> IntOr(int R::*m, float d, bool strictInShapes = false) {
    return {TForm::IntOr, nullptr, m, nullptr, nullptr, d, strictInShapes};
}
// Flags default to 1, so a line too short to say otherwise gives an element with Show and Search
// set; the text style rows pass 0 instead.
template <class R> constexpr TField<R> Flag(TByte R::*m, float d = 1) {
    return {TForm::Flag, nullptr, nullptr, m, nullptr, d};
}
// Here the default has two uses: it fills a missing field, and it replaces unreadable text when
// the field is read leniently.
template <class R> constexpr TField<R> FlagOr(TByte R::*m, float d, bool strictInShapes) {
    return {TForm::FlagOr, nullptr, nullptr, m, nullptr, d, strictInShapes};
}
template <class R> constexpr TField<R> Text(std::string R::*m) {
    return {TForm::Text, nullptr, nullptr, nullptr, m};
}
// For forms that have no member to point at: the value is a constant, or the record type is asked
// for it directly.
template <class R> constexpr TField<R> Of(TForm form) {
    return {form};
}

// --- The tables, field 1 first ---------------------------------------------------------------

constexpr TField<TALine> kLineFields[] = {
    Coord(&TALine::X1),
    Coord(&TALine::Y1),
    Coord(&TALine::X2),
    Coord(&TALine::Y2),
    Int(&TALine::COLOR, 1),
    Int(&TALine::STYLE, 1),
    Int(&TALine::LAYAR),
    Flag(&TALine::Show),
    Flag(&TALine::Search),
    Text(&TALine::Name),
    {TForm::HatchKind, nullptr, nullptr, &TALine::Flags},
};

// The row order is the file's field order, so moving a row changes the format for writer and
// reader together. A line holding just X, Y and R reads as a full circle, since SA falls back to 0
// and EA to 360.
constexpr TField<TAArc> kArcFields[] = {
    Coord(&TAArc::X),      Coord(&TAArc::Y),       Coord(&TAArc::R),   Float(&TAArc::Flatness),
    Float(&TAArc::SA),     Float(&TAArc::EA, 360), Float(&TAArc::TA),  Int(&TAArc::COLOR, 1),
    Int(&TAArc::STYLE, 1), Int(&TAArc::LAYAR),     Flag(&TAArc::Show), Flag(&TAArc::Search),
    Text(&TAArc::Name),
};

// The Angle row sits at index 15 counted from 0, and ParseTextRecord fetches the angle by that
// number. A row put in or taken out above it must change the number there too.
constexpr TField<TAText> kTextFields[] = {
    Coord(&TAText::X1),
    Coord(&TAText::Y1),
    Coord(&TAText::X4), // the bottom-right corner: written, not read (the box is rebuilt)
    Coord(&TAText::Y4),
    {TForm::Vertical, nullptr, nullptr, &TAText::Flags},
    Int(&TAText::COLOR, 1),
    Int(&TAText::NO, 1),
    Flag(&TAText::Bold, 0),
    Flag(&TAText::Italic, 0),
    Flag(&TAText::Underline, 0),
    Flag(&TAText::StrikeOut, 0),
    {TForm::Anchor, nullptr, &TAText::Anchor, nullptr, nullptr, 2},
    Float(&TAText::WIDTH),
    Float(&TAText::HEIGHT),
    Float(&TAText::DISTANCE),
    Of<TAText>(TForm::Angle),
    Int(&TAText::LAYAR),
    Flag(&TAText::Show),
    Flag(&TAText::Search),
    Text(&TAText::TEXT),
    Text(&TAText::Font),
    Text(&TAText::Name),
    Text(&TAText::Formula),
    Int(&TAText::IsFormula),
};

constexpr TField<TAPoint> kPointFields[] = {
    Coord(&TAPoint::X),   Coord(&TAPoint::Y),     Int(&TAPoint::COLOR, 1), Int(&TAPoint::LAYAR),
    Flag(&TAPoint::Show), Flag(&TAPoint::Search), Text(&TAPoint::Name),
};

// The four rows marked true are read leniently unless the read options ask for strict image
// fields. An unreadable Show then counts as 1, while under the strict option it goes through
// FieldInt like an ordinary flag.
constexpr TField<TAGazou> kImageFields[] = {
    Coord(&TAGazou::X1),
    Coord(&TAGazou::Y1),
    Coord(&TAGazou::X2),
    Coord(&TAGazou::Y2),
    IntOr(&TAGazou::Mode, 0, true),
    IntOr(&TAGazou::LAYAR, 0, true),
    FlagOr(&TAGazou::Show, 1, true),
    FlagOr(&TAGazou::Search, 1, true),
    Text(&TAGazou::FileName),
    Text(&TAGazou::Name),
};

// Fields 1..17; the vertices and the kind follow.
constexpr TField<TAPolygon> kPolygonFields[] = {
    Of<TAPolygon>(TForm::Count),
    IntOr(&TAPolygon::LColor, 1),
    IntOr(&TAPolygon::LStyle, 1),
    IntOr(&TAPolygon::BColor, 1),
    IntOr(&TAPolygon::BStyle, 1),
    IntOr(&TAPolygon::LAYAR, 0),
    Flag(&TAPolygon::Show),
    Flag(&TAPolygon::Search),
    Text(&TAPolygon::Name),
    {TForm::Texture, nullptr, nullptr, nullptr, &TAPolygon::TextureFile},
    {TForm::ExprCoord, &TAPolygon::TextureWidth},
    {TForm::ExprCoord, &TAPolygon::TextureHeight},
    {TForm::Expr, &TAPolygon::TextureAngle},
    {TForm::ExprInt, nullptr, &TAPolygon::BAlpha, nullptr, nullptr, 256},
    Of<TAPolygon>(TForm::Zero),
    Of<TAPolygon>(TForm::Zero),
    Of<TAPolygon>(TForm::Zero),
};
// Must equal the number of rows in kPolygonFields, because the reader finds the vertices by it.
// Vertex i has its x at 17 + 2i and its y one further, so a triangle fills fields 17 to 22 and its
// kind is field 23.
constexpr int kPolygonFixedFields = 17;

// --- Writing ---------------------------------------------------------------------------------

// A data line built in a buffer of its own and handed to the text in a few appends: numbers and
// plain quoted texts are written straight into it, which spares a capacity check per character.
class TLineText {
  public:
    // Keeps a reference to the text, which must outlive the line. Copying is ruled out because at_
    // points into the object's own buffer, and a copy would go on writing into the first one's.
    explicit TLineText(std::string& out) : out_(out) {}
    TLineText(const TLineText&) = delete;
    TLineText& operator=(const TLineText&) = delete;

    void Char(char c) {
        Room();
        *at_++ = c;
    }
    void Float(double value) {
        Room();
        at_ = FormatFloat(at_, value);
    }
    void Int(std::int64_t value) {
        Room();
        at_ = FormatInt(at_, value);
    }
    // The two extra bytes are the quotes. A plain text of 510 bytes just fills an empty buffer of
    // 512; the next number or character finds no room and flushes first.
    void Quoted(std::string_view text) {
        // Texts without a quote that fit and that the file carries as they stand are copied;
        // the rest take the general form, which doubles the quotes and carries the text.
        if (text.size() + 2 <= Free() && std::memchr(text.data(), '"', text.size()) == nullptr &&
            IsCarriedText(text)) {
            *at_++ = '"';
            at_ = std::copy(text.begin(), text.end(), at_);
            *at_++ = '"';
            return;
        }
        // The general form appends to the text directly, so what the buffer holds must go out
        // first or the fields would land out of order.
        Flush();
        AppendQuoted(out_, text);
    }
    // Hands what the buffer holds to the text; the line's writer calls it at the end.
    void Flush() {
        // There is no destructor that does this: a line that is not flushed at its end loses
        // whatever is still in the buffer.
        out_.append(buffer_, at_);
        at_ = buffer_;
    }

  private:
    size_t Free() const { return static_cast<size_t>(buffer_ + sizeof buffer_ - at_); }
    // Room for one number or character.
    void Room() {
        // Checked before the write, so the formatters can be handed a bare pointer. This counts on
        // kNumberTextSize covering the longest number they produce and on the buffer being larger
        // than that.
        if (Free() < kNumberTextSize) Flush();
    }

    std::string& out_;
    char buffer_[512];
    char* at_ = buffer_;
};

void AppendCoord(TLineText& out, float value, const TRecordWriteOptions& o) {
    // At scale 1 the value goes out as it is. Otherwise the product is formed in double, so it is
    // not rounded to a float again before it is formatted.
    if (o.Scale == 1)
        out.Float(value);
    else
        out.Float(static_cast<double>(value) * o.Scale);
}

void AppendTexture(TLineText& out, const std::string& name, const TRecordWriteOptions& o) {
    // The folder is joined as it stands, with no separator put in, so it has to end in one: "tex/"
    // and "./wood.bmp" give "tex/wood.bmp". Without a folder, or for a name that does not start
    // with "./", the name is kept.
    if (!o.TextureFolder.empty() && name.starts_with("./"))
        out.Quoted(o.TextureFolder + name.substr(2));
    else
        out.Quoted(name);
}

// Writes the bare field; the commas come from the caller. Expression fields are written as plain
// numbers, so a formula once read from a file goes back as its value.
template <class R>
void AppendField(TLineText& out, const R& r, const TField<R>& f, const TRecordWriteOptions& o) {
    switch (f.Form) {
    case TForm::Coord:
        AppendCoord(out, r.*f.F, o);
        break;
    case TForm::Float:
    case TForm::Expr:
        out.Float(r.*f.F);
        break;
    case TForm::ExprCoord:
        AppendCoord(out, r.*f.F, o);
        break;
    case TForm::Int:
    case TForm::IntOr:
    case TForm::ExprInt:
        out.Int(r.*f.I);
        break;
    case TForm::Flag:
    case TForm::FlagOr:
        out.Char(r.*f.B != 0 ? '1' : '0');
        break;
    case TForm::Text:
        out.Quoted(r.*f.S);
        break;
    case TForm::Texture:
        AppendTexture(out, r.*f.S, o);
        break;
    case TForm::Zero:
        out.Char('0');
        break;
    case TForm::HatchKind:
        // Other bits share the same byte, so the mask picks out the hatch bit before it is turned
        // into 6 or 0.
        out.Char((r.*f.B & kHatchFlag) != 0 ? '6' : '0');
        break;
    case TForm::Vertical:
        out.Char((r.*f.B & kVerticalFlag) != 0 ? '1' : '0');
        break;
    case TForm::Anchor:
        out.Char('2');
        break;
    case TForm::Angle:
        // The test is made at compile time because this template is built for each record type,
        // and the line has to compile for types that have no Angle member.
        if constexpr (std::is_same_v<R, TAText>) out.Int(r.Angle);
        break;
    case TForm::Count:
        if constexpr (std::is_same_v<R, TAPolygon>) out.Int(r.Count());
        break;
    }
}

// The table is taken by reference to an array, so N comes from the table itself and cannot drift
// from it. The line is left unflushed, which lets the polygon writer go on with its vertices in
// the same buffer.
template <class R, size_t N>
void AppendFields(TLineText& out, const R& r, const TField<R> (&table)[N],
                  const TRecordWriteOptions& o) {
    for (size_t i = 0; i < N; ++i) {
        // The comma goes before each field but the first, so none trails at the end and a
        // polygon's vertices must bring their own.
        if (i > 0) out.Char(',');
        AppendField(out, r, table[i], o);
    }
}

// For the kinds whose table is the whole line: it owns the buffer for one record and flushes it
// before returning.
template <class R, size_t N>
void AppendFields(std::string& out, const R& r, const TField<R> (&table)[N],
                  const TRecordWriteOptions& o) {
    TLineText line(out);
    AppendFields(line, r, table, o);
    line.Flush();
}

// Lets a section writer find its tag from the record type alone. Polygon is what remains when no
// test matches, so a new record type needs a test of its own here or it would be written under the
// polygon tag.
template <class T> constexpr TElementKind KindOf() {
    if constexpr (std::is_same_v<T, TALine>) return TElementKind::Line;
    if constexpr (std::is_same_v<T, TAArc>) return TElementKind::Arc;
    if constexpr (std::is_same_v<T, TAText>) return TElementKind::Text;
    if constexpr (std::is_same_v<T, TAPoint>) return TElementKind::Point;
    if constexpr (std::is_same_v<T, TAGazou>) return TElementKind::Image;
    return TElementKind::Polygon;
}

template <class R>
void WriteListSection(std::string& out, const TShapeList<R>& list, const TRecordWriteOptions& o) {
    // A list without records gives no section, not even an empty pair of tags. Otherwise the list
    // is written as one part, from 0 to its count, that both opens and closes the section.
    if (HasRecord(list))
        WriteSectionPart(out, list, {0, static_cast<size_t>(list.Count()), true, true}, o);
}

// --- Reading ---------------------------------------------------------------------------------

template <class R> void SetDefault(R& r, const TField<R>& f) {
    // Gives a freshly made record the value it keeps if the line has no such field. The cases
    // mirror those of ReadField, so a new form that stores a value needs a case in both.
    switch (f.Form) {
    case TForm::Coord:
    case TForm::Float:
    case TForm::Expr:
    case TForm::ExprCoord:
        r.*f.F = f.Default;
        break;
    case TForm::Int:
    case TForm::IntOr:
    case TForm::ExprInt:
    case TForm::Anchor:
        r.*f.I = static_cast<int>(f.Default);
        break;
    case TForm::Flag:
    case TForm::FlagOr:
        r.*f.B = static_cast<TByte>(f.Default);
        break;
    case TForm::Text:
    case TForm::Texture:
        (r.*f.S).clear();
        break;
    // Hatch and vertical bits end up here with the forms that store nothing: the reader just sets
    // those bits, so they keep the state the record was made with.
    default:
        break;
    }
}

// Brings whatever number the file has to 1 or 0, so 2 and -1 both become 1 and writing the record
// gives a clean digit back.
TByte FlagByte(int value) {
    return value != 0 ? 1 : 0;
}

template <class R>
void ReadField(R& r, const TField<R>& f, std::string_view text, const TRecordReadOptions& o) {
    // Both sides must agree: the table marks the field, and the caller asks for strictness through
    // the options. For unmarked rows the option changes nothing, so a polygon's colours stay
    // lenient.
    const bool strict = f.StrictInShapes && o.StrictImageFields;
    switch (f.Form) {
    case TForm::Coord:
    case TForm::Float:
        r.*f.F = FieldFloat(text);
        break;
    case TForm::Int:
    case TForm::Anchor:
        r.*f.I = FieldInt(text);
        break;
    case TForm::IntOr:
        // In the lenient case an unreadable colour of a polygon becomes 1 and an unreadable layer
        // 0, the same values that a missing field gets.
        r.*f.I = strict ? FieldInt(text) : FieldIntOr(text, static_cast<int>(f.Default));
        break;
    case TForm::Flag:
        r.*f.B = FlagByte(FieldInt(text));
        break;
    case TForm::FlagOr:
        r.*f.B = FlagByte(strict ? FieldInt(text) : FieldIntOr(text, static_cast<int>(f.Default)));
        break;
    case TForm::Text:
    case TForm::Texture:
        (r.*f.S).assign(text);
        break;
    case TForm::Expr:
    case TForm::ExprCoord:
        r.*f.F = FieldExpressionFloat(text);
        break;
    case TForm::ExprInt: {
        const long double v = FieldExpression(text);
        // Converting a value outside the range of int is undefined, so the range is tested first
        // and such a value gives 0. So does a NaN, which fails both comparisons. Inside the range
        // the cast drops the fraction: 255.9 becomes 255 and -1.5 becomes -1.
        r.*f.I = v > -2147483648.0L && v < 2147483648.0L ? static_cast<int>(v) : 0;
        break;
    }
    case TForm::HatchKind:
        // The bit is set but not cleared for other numbers, which leaves the rest of Flags alone
        // and relies on a new record starting without it.
        if (FieldInt(text) == 6) r.*f.B |= kHatchFlag;
        break;
    case TForm::Vertical:
        if (FieldInt(text) != 0) r.*f.B |= kVerticalFlag;
        break;
    case TForm::Zero:  // evaluated and ignored: nothing to keep
    case TForm::Angle: // read apart
    case TForm::Count: // read apart
        break;
    }
}

// Defaults for every field, then the fields the line has.
template <class R, size_t N>
void ReadFields(const TFieldList& fields, R& r, const TField<R> (&table)[N],
                const TRecordReadOptions& o) {
    // Setting defaults in a pass of its own means a short line still leaves a complete record,
    // whatever field it stops at.
    for (const TField<R>& f : table)
        SetDefault(r, f);
    // Fields past the table are ignored here. For polygons they are the vertices and the kind,
    // which ParsePolygonRecord picks up itself; for other kinds a longer line is accepted and its
    // tail dropped.
    const int n = std::min<int>(fields.Count(), static_cast<int>(N));
    for (int i = 0; i < n; ++i)
        ReadField(r, table[i], fields[i], o);
}

// --- Adding ----------------------------------------------------------------------------------

void Widen(TFloatRect* box, float x, float y) {
    // A caller that wants no extents passes null, so the adding functions need no test of their
    // own.
    if (!box) return;
    // The stored edge is the first argument on purpose: when x or y is a NaN the comparison is
    // false and the old edge stays. With the arguments swapped one NaN would replace it.
    box->X1 = std::min(box->X1, x);
    box->Y1 = std::min(box->Y1, y);
    box->X2 = std::max(box->X2, x);
    box->Y2 = std::max(box->Y2, y);
}

// A result of 0 means the canvas took the shape. The canvas's current pointers are passed by
// value, so this has to be called after the add and before the next one, or the extras would go to
// another shape.
template <class R> R* Added(int result, R* drawing, R* buffer, TShapeTarget target) {
    if (result != 0) return nullptr;
    return target == TShapeTarget::Drawing ? drawing : buffer;
}

// What the line's add does not take: the name and the hatch bit.
void TakeReadExtras(TALine& added, TALine& read) {
    // The read record is given up at this point, so its name is moved instead of copied; nothing
    // may rely on it afterwards.
    added.Name = std::move(read.Name);
    if ((read.Flags & kHatchFlag) != 0) added.Flags |= kHatchFlag;
}

// What the polygon's add does not take: name, texture, part bits, fill alpha.
void TakeReadExtras(TAPolygon& added, TAPolygon& read) {
    added.Name = std::move(read.Name);
    added.TextureFile = std::move(read.TextureFile);
    added.TextureWidth = read.TextureWidth;
    added.TextureHeight = read.TextureHeight;
    added.TextureAngle = read.TextureAngle;
    // The bits are joined to what the add has set, so a part bit from the file does not wipe a bit
    // that the canvas gave.
    added.PartFlags = static_cast<TByte>(added.PartFlags | read.PartFlags);
    added.BAlpha = read.BAlpha;
    added.ImageIndex = -1;
}

// The base point (anchor 2) of a text read with its anchor point in X1, Y1; false for a text
// that measures 0 wide, which is passed over.
bool TextBasePoint(const TScaleCanvas& c, const TAText& r, float angle, float& x, float& y) {
    x = r.X1, y = r.Y1;
    // Texts written by this code carry anchor 2 and their base point in X1 and Y1, so they return
    // here unmeasured and a save and read leaves the point where it was.
    if (r.Anchor == 2) return true;
    // The point is the anchor of the box: place the box by it and keep its base point.
    const float w = c.MeasureTextWidth(r.TEXT, r.WIDTH, r.HEIGHT, r.DISTANCE, angle);
    // A width of exactly 0 is what stops here. A negative one goes on to the box, and whether such
    // a text is taken is left to the add or the make.
    if (!(w != 0)) return false;
    // Corner 0 is the base point that anchor 2 stands for, so the text can be handed on with
    // anchor 2 whatever anchor its record named.
    const TTextCorners corners = c.ComputeTextBox(r.Anchor, x, y, w, r.HEIGHT, angle);
    x = corners[0].X, y = corners[0].Y;
    return true;
}

// The sizes the canvas keeps for a text: a kind's text (0..10) takes its kind's, whatever its
// record says, and another its record's. The add measures the box with the sizes it is given,
// so it is given the kept ones: a box measured with sizes the text no longer has is not its box,
// and the next save and read would measure it again and move it. A text that measures nothing
// with them (a kind of no width or a negative one) is then refused by the add, as it would be
// when the drawing is read again after a save. The base point was placed with the record's.
void TakeKeptSizes(const TScaleCanvas& c, TAText& r) {
    // The call is given a copy of the colour because just the sizes are wanted from it; the record
    // keeps the colour read from the file.
    int color = r.COLOR;
    c.GetTextKind(r.NO, color, r.WIDTH, r.HEIGHT, r.DISTANCE);
}

// All four corners count: for a turned text two opposite corners do not enclose the box.
void WidenOverText(TFloatRect* box, const TAText& t) {
    Widen(box, t.X1, t.Y1);
    Widen(box, t.X2, t.Y2);
    Widen(box, t.X3, t.Y3);
    Widen(box, t.X4, t.Y4);
}

void WidenOverPolygon(TFloatRect* box, const TAPolygon& p) {
    for (const PolyPoint& v : p.Vertices)
        Widen(box, v.x, v.y);
}

// The pattern shared by the adders of this group: add to the drawing or the buffer, pick up the
// new shape, give it what the add does not take, then widen the box. A refused record is skipped,
// so it neither moves the box nor stops the rest.
void AddLines(TScaleCanvas& c, std::vector<std::unique_ptr<TALine>>& records, TShapeTarget t,
              TFloatRect* box) {
    for (auto& record : records) {
        TALine& r = *record;
        const int rc =
            t == TShapeTarget::Drawing
                ? c.AddLine(r.COLOR, r.STYLE, r.X1, r.Y1, r.X2, r.Y2, r.LAYAR, r.Show, r.Search)
                : c.AddLineToBuffer(r.COLOR, r.STYLE, r.X1, r.Y1, r.X2, r.Y2, r.LAYAR, r.Show,
                                    r.Search);
        TALine* added = Added(rc, c.CurrentLine, c.CurrentBufferLine, t);
        if (!added) continue;
        TakeReadExtras(*added, r);
        Widen(box, r.X1, r.Y1);
        Widen(box, r.X2, r.Y2);
    }
}

void AddArcs(TScaleCanvas& c, std::vector<std::unique_ptr<TAArc>>& records, TShapeTarget t,
             TFloatRect* box) {
    for (auto& record : records) {
        TAArc& r = *record;
        const int rc = t == TShapeTarget::Drawing
                           ? c.AddArc(r.COLOR, r.STYLE, r.X, r.Y, r.R, r.SA, r.EA, r.Flatness, r.TA,
                                      r.LAYAR, r.Show, r.Search)
                           : c.AddArcToBuffer(r.COLOR, r.STYLE, r.X, r.Y, r.R, r.SA, r.EA,
                                              r.Flatness, r.TA, r.LAYAR, r.Show, r.Search);
        TAArc* added = Added(rc, c.CurrentArc, c.CurrentBufferArc, t);
        if (!added) continue;
        added->Name = std::move(r.Name);
        // The box is that of the full circle, even for a short arc or a flattened one: centre 10,
        // 10 and radius 5 give 5 to 15 both ways. MakeAllButTexts uses the same rule, so both ways
        // of loading give the same extents.
        Widen(box, r.X - r.R, r.Y - r.R);
        Widen(box, r.X + r.R, r.Y + r.R);
    }
}

// Texts and TextAngles run side by side, so the loop goes by index. The order inside matters: the
// base point is found with the record's sizes, and the kept sizes are put in after that, just
// before the add.
void AddTexts(TScaleCanvas& c, TParsedShapes& shapes, TShapeTarget t, TFloatRect* box) {
    const std::string noName;
    for (size_t i = 0; i < shapes.Texts.size(); ++i) {
        TAText& r = *shapes.Texts[i];
        const float angle = shapes.TextAngles[i];
        float x = 0, y = 0;
        // A text passed over here leaves its record untouched in the list; the caller clears the
        // list as a whole when the loop is done.
        if (!TextBasePoint(c, r, angle, x, y)) continue;
        TakeKeptSizes(c, r);
        const int vertical = (r.Flags & kVerticalFlag) != 0 ? 1 : 0;
        const int rc =
            t == TShapeTarget::Drawing
                ? c.AddText(r.TEXT, 2, noName, vertical, r.Font, r.Show, r.Search, r.LAYAR, r.Bold,
                            r.Italic, r.Underline, r.StrikeOut, r.NO, r.COLOR, angle, r.WIDTH,
                            r.HEIGHT, r.DISTANCE, x, y)
                : c.AddTextToBuffer(r.TEXT, 2, noName, vertical, r.Font, r.Show, r.Search, r.LAYAR,
                                    r.Bold, r.Italic, r.Underline, r.StrikeOut, r.NO, r.COLOR,
                                    angle, r.WIDTH, r.HEIGHT, r.DISTANCE, x, y);
        TAText* added = Added(rc, c.CurrentText, c.CurrentBufferText, t);
        if (!added) continue;
        added->Name = std::move(r.Name);
        added->Font = std::move(r.Font);
        added->Formula = std::move(r.Formula);
        added->IsFormula = r.IsFormula;
        // The corners come from the added text, which the canvas has measured; those in the record
        // are just what the line said.
        WidenOverText(box, *added);
    }
}

void AddPoints(TScaleCanvas& c, std::vector<std::unique_ptr<TAPoint>>& records, TShapeTarget t,
               TFloatRect* box) {
    for (auto& record : records) {
        TAPoint& r = *record;
        const int rc = t == TShapeTarget::Drawing
                           ? c.AddPoint(r.COLOR, r.LAYAR, r.X, r.Y, r.Show, r.Search)
                           : c.AddPointToBuffer(r.COLOR, r.LAYAR, r.X, r.Y, r.Show, r.Search);
        TAPoint* added = Added(rc, c.CurrentPoint, c.CurrentBufferPoint, t);
        if (!added) continue;
        added->Name = std::move(r.Name);
        Widen(box, r.X, r.Y);
    }
}

// Serves both ways of loading: images have no make step, so AdoptParsedShapes calls this too, with
// the drawing as target.
void AddImages(TScaleCanvas& c, std::vector<std::unique_ptr<TAGazou>>& records, TShapeTarget t,
               TFloatRect* box) {
    for (auto& record : records) {
        TAGazou& r = *record;
        const int rc =
            t == TShapeTarget::Drawing
                ? c.AddImage(r.FileName, r.Mode, r.X1, r.Y1, r.X2, r.Y2, r.LAYAR, r.Show, r.Search)
                : c.AddImageToBuffer(r.FileName, r.Mode, r.X1, r.Y1, r.X2, r.Y2, r.LAYAR, r.Show,
                                     r.Search);
        TAGazou* added = Added(rc, c.CurrentImage, c.CurrentBufferImage, t);
        if (!added) continue;
        added->Name = std::move(r.Name);
        Widen(box, r.X1, r.Y1);
        Widen(box, r.X2, r.Y2);
    }
}

void AddPolygons(TScaleCanvas& c, std::vector<std::unique_ptr<TAPolygon>>& records, TShapeTarget t,
                 TFloatRect* box) {
    // The add gets no texture and zero sizes; the real ones are put on the new polygon by
    // TakeReadExtras, together with the name and the alpha.
    const std::string noTexture;
    for (auto& record : records) {
        TAPolygon& r = *record;
        const std::span<const PolyPoint> v(r.Vertices);
        const int n = r.Count();
        const int rc = t == TShapeTarget::Drawing
                           ? c.AddPolygon(v, n, r.LColor, r.LStyle, r.BColor, r.BStyle, r.LAYAR,
                                          r.Show, r.Search, noTexture, 0, 0, 0)
                           : c.AddPolygonToBuffer(v, n, r.LColor, r.LStyle, r.BColor, r.BStyle,
                                                  r.LAYAR, r.Show, r.Search, noTexture, 0, 0, 0);
        TAPolygon* added = Added(rc, c.CurrentPolygon, c.CurrentBufferPolygon, t);
        if (!added) continue;
        TakeReadExtras(*added, r);
        // Goes over the added polygon's vertices, so the box covers what the canvas holds and not
        // what the line listed.
        WidenOverPolygon(box, *added);
    }
}

// Clearing alone would keep the vector's storage; the shrink asks for that back too, so parsed
// data does not pile up beside the shapes on the canvas.
template <class R> void ClearRecords(std::vector<R>& records) {
    records.clear();
    records.shrink_to_fit();
}

// --- Making on other threads -------------------------------------------------------------------

// Each record made in place by `make`; a refused one is dropped from its slot.
template <class R, class Make>
void MakeEach(std::vector<std::unique_ptr<R>>& records, Make&& make) {
    // A dropped record leaves a null in its slot, so the vector keeps its length and order, and
    // later loops have to expect nulls.
    for (std::unique_ptr<R>& record : records)
        if (record && !make(*record)) record.reset();
}

// The same steps as AddTexts, but the record itself becomes the text. The canvas is const and the
// results go to this part's records and box, so parts do not write to each other's data.
void MakeTexts(const TScaleCanvas& c, TParsedShapes& shapes) {
    TFloatRect* box = &shapes.Box;
    for (size_t i = 0; i < shapes.Texts.size(); ++i) {
        std::unique_ptr<TAText>& record = shapes.Texts[i];
        // An empty slot is skipped but still counted, because the angle is found by the same
        // index.
        if (!record) continue;
        TAText& r = *record;
        const float angle = shapes.TextAngles[i];
        float x = 0, y = 0;
        if (!TextBasePoint(c, r, angle, x, y)) {
            record.reset();
            continue;
        }
        TakeKeptSizes(c, r);
        // MakeNewText gets no separate point, so the base point has to replace the anchor point in
        // the record before the call.
        r.X1 = x, r.Y1 = y;
        if (!c.MakeNewText(r, angle)) {
            record.reset();
            continue;
        }
        WidenOverText(box, r);
    }
}

// Images are left out here: they stay as read until AdoptParsedShapes adds them to the canvas one
// by one.
void MakeAllButTexts(const TScaleCanvas& c, TParsedShapes& shapes) {
    TFloatRect* box = &shapes.Box;
    MakeEach(shapes.Lines, [&](TALine& r) {
        // Name and flags are set aside first and put back after the make, so they come through
        // whatever it does to the record. If the make refuses, the name is lost with the record,
        // which is dropped anyway.
        TALine read;
        read.Name = std::move(r.Name);
        read.Flags = r.Flags;
        if (!c.MakeNewLine(r)) return false;
        TakeReadExtras(r, read);
        Widen(box, r.X1, r.Y1);
        Widen(box, r.X2, r.Y2);
        return true;
    });
    MakeEach(shapes.Arcs, [&](TAArc& r) {
        // The box is the one over the values read, before the angles are brought into range.
        const float x = r.X, y = r.Y, radius = r.R;
        if (!c.MakeNewArc(r)) return false;
        Widen(box, x - radius, y - radius);
        Widen(box, x + radius, y + radius);
        return true;
    });
    MakeEach(shapes.Points, [&](TAPoint& r) {
        if (!c.MakeNewPoint(r)) return false;
        Widen(box, r.X, r.Y);
        return true;
    });
    MakeEach(shapes.Polygons, [&](TAPolygon& r) {
        // Holds the values that TakeReadExtras puts back. The vertices are not among them: they
        // stay in the record, since the make needs them there.
        TAPolygon read;
        read.Name = std::move(r.Name);
        read.TextureFile = std::move(r.TextureFile);
        read.TextureWidth = r.TextureWidth;
        read.TextureHeight = r.TextureHeight;
        read.TextureAngle = r.TextureAngle;
        read.PartFlags = r.PartFlags;
        read.BAlpha = r.BAlpha;
        if (!c.MakeNewPolygon(r)) return false;
        TakeReadExtras(r, read);
        // Runs after the make has accepted the polygon, so a refused one does not widen the part's
        // box.
        WidenOverPolygon(box, r);
        return true;
    });
}

} // namespace

// --- Writers -----------------------------------------------------------------------------------

void AppendLineRecord(std::string& out, const TALine& line, const TRecordWriteOptions& o) {
    AppendFields(out, line, kLineFields, o);
}
void AppendArcRecord(std::string& out, const TAArc& arc, const TRecordWriteOptions& o) {
    AppendFields(out, arc, kArcFields, o);
}
void AppendTextRecord(std::string& out, const TAText& text, const TRecordWriteOptions& o) {
    AppendFields(out, text, kTextFields, o);
}
void AppendPointRecord(std::string& out, const TAPoint& point, const TRecordWriteOptions& o) {
    AppendFields(out, point, kPointFields, o);
}
void AppendImageRecord(std::string& out, const TAGazou& image, const TRecordWriteOptions& o) {
    AppendFields(out, image, kImageFields, o);
}
// Builds the line by hand because its length depends on the vertices: 17 fixed fields, two per
// vertex, then the kind. The reader finds the kind from the count in field 1, so that count and
// the pairs written here must match.
void AppendPolygonRecord(std::string& out, const TAPolygon& polygon, const TRecordWriteOptions& o) {
    TLineText line(out);
    AppendFields(line, polygon, kPolygonFields, o);
    for (const PolyPoint& p : polygon.Vertices) {
        line.Char(',');
        AppendCoord(line, p.x, o);
        line.Char(',');
        AppendCoord(line, p.y, o);
    }
    line.Char(',');
    // With both bits set the part bit wins and 15 is written, so a polygon comes back with one of
    // the two bits at most.
    const int kind = (polygon.PartFlags & kPartPolygonFlag) != 0  ? 15
                     : (polygon.PartFlags & kSecondKindFlag) != 0 ? 16
                                                                  : 0;
    line.Int(kind);
    line.Flush();
}

// Writes records First up to but not including End. A list of 10 can go out as 0 to 5, which
// opens, and 5 to 10, which closes; joined in that order the texts equal one part over the whole
// list.
template <class T>
void WriteSectionPart(std::string& out, const TShapeList<T>& list, const TSectionPart& part,
                      const TRecordWriteOptions& o) {
    const char* tag = ElementTag(KindOf<T>());
    if (part.Opens) AppendStartTag(out, tag);
    // Each record is an allocation of its own, wherever the heap put it: the records a few
    // places ahead are asked for early, so that their memory is there when they are formatted.
    constexpr size_t kPrefetchAhead = 8, kCacheLine = 64;
    for (size_t i = part.First; i < part.End; ++i) {
        // The look ahead stops at this part's own end. The prefetch is a hint: it changes the
        // speed and not the output, and it steps through the record 64 bytes at a time to cover
        // the whole object.
        if (i + kPrefetchAhead < part.End) {
            if (const T* ahead = list[static_cast<int>(i + kPrefetchAhead)]) {
                for (size_t at = 0; at < sizeof(T); at += kCacheLine)
                    __builtin_prefetch(reinterpret_cast<const char*>(ahead) + at);
            }
        }
        const T* record = list[static_cast<int>(i)];
        // An empty place in the list gives no line at all, so the file may hold fewer lines than
        // the list has places.
        if (!record) continue;
        AppendRecord(out, *record, o);
        AppendLineEnd(out);
    }
    if (part.Closes) AppendEndTag(out, tag);
}
// The template's body is in this source file, so the versions that other files call must be
// instantiated here. A new record type needs its own line, or its callers will not link.
template void WriteSectionPart(std::string&, const TShapeList<TALine>&, const TSectionPart&,
                               const TRecordWriteOptions&);
template void WriteSectionPart(std::string&, const TShapeList<TAArc>&, const TSectionPart&,
                               const TRecordWriteOptions&);
template void WriteSectionPart(std::string&, const TShapeList<TAText>&, const TSectionPart&,
                               const TRecordWriteOptions&);
template void WriteSectionPart(std::string&, const TShapeList<TAPoint>&, const TSectionPart&,
                               const TRecordWriteOptions&);
template void WriteSectionPart(std::string&, const TShapeList<TAGazou>&, const TSectionPart&,
                               const TRecordWriteOptions&);
template void WriteSectionPart(std::string&, const TShapeList<TAPolygon>&, const TSectionPart&,
                               const TRecordWriteOptions&);

void WriteSection(std::string& out, const TShapeList<TALine>& list, const TRecordWriteOptions& o) {
    WriteListSection(out, list, o);
}
void WriteSection(std::string& out, const TShapeList<TAArc>& list, const TRecordWriteOptions& o) {
    WriteListSection(out, list, o);
}
void WriteSection(std::string& out, const TShapeList<TAText>& list, const TRecordWriteOptions& o) {
    WriteListSection(out, list, o);
}
void WriteSection(std::string& out, const TShapeList<TAPoint>& list, const TRecordWriteOptions& o) {
    WriteListSection(out, list, o);
}
void WriteSection(std::string& out, const TShapeList<TAGazou>& list, const TRecordWriteOptions& o) {
    WriteListSection(out, list, o);
}
void WriteSection(std::string& out, const TShapeList<TAPolygon>& list,
                  const TRecordWriteOptions& o) {
    WriteListSection(out, list, o);
}

// --- Readers -----------------------------------------------------------------------------------

void ParseLineRecord(const TFieldList& fields, TParsedShapes& into, const TRecordReadOptions& o) {
    // The record joins the list first and is filled there, through the reference that emplace_back
    // returns.
    ReadFields(fields, *into.Lines.emplace_back(into.Records.Make<TALine>()), kLineFields, o);
}
void ParseArcRecord(const TFieldList& fields, TParsedShapes& into, const TRecordReadOptions& o) {
    ReadFields(fields, *into.Arcs.emplace_back(into.Records.Make<TAArc>()), kArcFields, o);
}
void ParseTextRecord(const TFieldList& fields, TParsedShapes& into, const TRecordReadOptions& o) {
    auto text = into.Records.Make<TAText>();
    ReadFields(fields, *text, kTextFields, o);
    // Counted from 0, the place of the Angle row in kTextFields.
    constexpr int kAngleField = 15;
    const float angle = fields.Has(kAngleField) ? FieldFloat(fields[kAngleField]) : 0;
    // Text and angle are pushed together once both have been read, so a field that fails to
    // convert leaves neither behind and Texts[i] still belongs to TextAngles[i].
    into.Texts.push_back(std::move(text));
    into.TextAngles.push_back(angle);
}
void ParsePointRecord(const TFieldList& fields, TParsedShapes& into, const TRecordReadOptions& o) {
    ReadFields(fields, *into.Points.emplace_back(into.Records.Make<TAPoint>()), kPointFields, o);
}
void ParseImageRecord(const TFieldList& fields, TParsedShapes& into, const TRecordReadOptions& o) {
    ReadFields(fields, *into.Images.emplace_back(into.Records.Make<TAGazou>()), kImageFields, o);
}

void ParsePolygonRecord(const TFieldList& fields, TParsedShapes& into,
                        const TRecordReadOptions& o) {
    // Even a polygon without vertices has 18 fields, the fixed ones and the kind. A shorter line
    // is passed over without an error, whatever count it claims, and adds no record.
    if (fields.Count() <= kPolygonFixedFields) return;
    // An unreadable count becomes 0, so the line gives a polygon without vertices and field 17 is
    // then taken as its kind.
    const int n = FieldIntOr(fields[0], 0);
    // The count is checked against the fields the line really has before anything is made.
    const std::int64_t needed = kPolygonFixedFields + 2 * static_cast<std::int64_t>(n);
    // With n = 3 the line needs 17 + 6 = 23 fields: 22 throw, while 23 pass, since the kind may be
    // missing. The sum is made in 64 bits because twice a count such as 2000000000 does not fit an
    // int and could slip past the test.
    if (n < 0 || needed > fields.Count())
        throw EConvertError("頂点数 " + std::to_string(n) + " に見合う座標がありません（" +
                            std::to_string(fields.Count()) + " 項目）");
    auto record = into.Records.Make<TAPolygon>();
    TAPolygon& polygon = *record;
    ReadFields(fields, polygon, kPolygonFields, o);
    // Comes after the check, so a huge count in a short line cannot make it reserve memory for
    // vertices that are not there.
    polygon.Vertices.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        PolyPoint& p = polygon.Vertices[static_cast<size_t>(i)];
        p.x = FieldFloat(fields[kPolygonFixedFields + 2 * i]);
        p.y = FieldFloat(fields[kPolygonFixedFields + 2 * i + 1]);
    }
    // The cast loses nothing, as the check above has shown that needed is no larger than the field
    // count.
    const int kindField = static_cast<int>(needed);
    if (fields.Has(kindField)) {
        const int kind = FieldInt(fields[kindField]);
        // The reverse of the numbers AppendPolygonRecord writes; other numbers set no bit, and a
        // missing kind reads like 0.
        if (kind == 15)
            polygon.PartFlags |= kPartPolygonFlag;
        else if (kind == 16)
            polygon.PartFlags |= kSecondKindFlag;
    }
    into.Polygons.push_back(std::move(record));
}

// Turns the kind known at run time into the record type that the slots are laid out for, with one
// entry of counts for each part. Polygon is handled after the switch, so the function ends in a
// return for whatever value comes in.
std::vector<TRecordSlots> RecordSlotsForParts(TElementKind kind,
                                              std::span<const std::size_t> counts) {
    switch (kind) {
    case TElementKind::Line:
        return TRecordSlots::ForParts<TALine>(counts);
    case TElementKind::Arc:
        return TRecordSlots::ForParts<TAArc>(counts);
    case TElementKind::Text:
        return TRecordSlots::ForParts<TAText>(counts);
    case TElementKind::Point:
        return TRecordSlots::ForParts<TAPoint>(counts);
    case TElementKind::Image:
        return TRecordSlots::ForParts<TAGazou>(counts);
    case TElementKind::Polygon:
        break;
    }
    return TRecordSlots::ForParts<TAPolygon>(counts);
}

// While a line is parsed, line holds its index, so when a field throws the caller can tell where.
// Records go to the end of the lists, so sections read one after another add up.
void ParseElementLines(const TNativeFile& file, TElementKind kind, std::span<const int> lines,
                       TParsedShapes& into, const TRecordReadOptions& o, int& line) {
    using TParse = void (*)(const TFieldList&, TParsedShapes&, const TRecordReadOptions&);
    // Indexed by the kind's number, so the order here must follow the values of TElementKind; a
    // swapped pair would compile and read one kind's lines by another's table.
    static constexpr TParse kParsers[] = {ParseLineRecord,  ParseArcRecord,   ParseTextRecord,
                                          ParsePointRecord, ParseImageRecord, ParsePolygonRecord};
    const TParse parse = kParsers[static_cast<size_t>(kind)];
    // The lines really there bound what is reserved.
    switch (kind) {
    case TElementKind::Line:
        into.Lines.reserve(into.Lines.size() + lines.size());
        break;
    case TElementKind::Arc:
        into.Arcs.reserve(into.Arcs.size() + lines.size());
        break;
    case TElementKind::Text:
        into.Texts.reserve(into.Texts.size() + lines.size());
        // The angles grow in step with the texts, so both are reserved.
        into.TextAngles.reserve(into.TextAngles.size() + lines.size());
        break;
    case TElementKind::Point:
        into.Points.reserve(into.Points.size() + lines.size());
        break;
    case TElementKind::Image:
        into.Images.reserve(into.Images.size() + lines.size());
        break;
    case TElementKind::Polygon:
        into.Polygons.reserve(into.Polygons.size() + lines.size());
        break;
    }
    // One list serves for every line, and Split fills it afresh. That works because the parsers
    // copy texts into the records' own strings and keep no view of the fields.
    TFieldList fields;
    for (int index : lines) {
        line = index;
        fields.Split(file.Line(index));
        parse(fields, into, o);
    }
    // Reached when no line threw: -1 tells the caller that no line is being read.
    line = -1;
}

// Finding the section's lines gets the same line variable as parsing them, so a failure in either
// step is reported through one place.
void ParseElementSection(const TNativeFile& file, TElementKind kind, TParsedShapes& into,
                         const TRecordReadOptions& o, int& line) {
    const std::vector<int> lines = ClosedSectionLines(file, ElementTag(kind), line);
    ParseElementLines(file, kind, lines, into, o, line);
}

// Adds the kinds in a fixed order and frees each list before the next is begun, so the parsed
// records and their shapes are not held twice for the whole file. The lists are empty afterwards,
// and extents may be null.
void AddParsedShapes(TScaleCanvas& canvas, TParsedShapes& shapes, TShapeTarget target,
                     TFloatRect* extents) {
    AddLines(canvas, shapes.Lines, target, extents);
    ClearRecords(shapes.Lines);
    AddArcs(canvas, shapes.Arcs, target, extents);
    ClearRecords(shapes.Arcs);
    AddTexts(canvas, shapes, target, extents);
    ClearRecords(shapes.Texts);
    ClearRecords(shapes.TextAngles);
    AddPoints(canvas, shapes.Points, target, extents);
    ClearRecords(shapes.Points);
    AddImages(canvas, shapes.Images, target, extents);
    ClearRecords(shapes.Images);
    AddPolygons(canvas, shapes.Polygons, target, extents);
    ClearRecords(shapes.Polygons);
}

// The two steps touch different lists but widen the same box in shapes, so they must not run at
// the same time on one part. Different parts have boxes of their own.
void MakeParsedShapes(const TScaleCanvas& canvas, TParsedShapes& shapes, TMakeStep step) {
    if (step == TMakeStep::Texts)
        MakeTexts(canvas, shapes);
    else
        MakeAllButTexts(canvas, shapes);
}

// The last step after MakeParsedShapes. It changes the canvas, and the order of parts decides the
// order of the shapes in the drawing, so the parts have to come in file order. Each part's lists
// are empty afterwards.
void AdoptParsedShapes(TScaleCanvas& canvas, std::span<TParsedShapes* const> parts,
                       TFloatRect* extents) {
    // The lists grow once to what they will hold, not chunk by chunk.
    size_t lines = 0, arcs = 0, texts = 0, points = 0, polygons = 0;
    for (const TParsedShapes* part : parts) {
        // The sizes include slots emptied by the make steps, so the sums may be more than what is
        // adopted. Images are not counted, as they are added one by one.
        lines += part->Lines.size();
        arcs += part->Arcs.size();
        texts += part->Texts.size();
        points += part->Points.size();
        polygons += part->Polygons.size();
    }
    auto reserve = [](auto& list, size_t more) {
        // The room asked for includes what the list already holds, and a kind that no part has
        // leaves its list untouched.
        if (more > 0) list.Reserve(list.Count() + static_cast<int>(more));
    };
    reserve(canvas.Lines, lines);
    reserve(canvas.Arcs, arcs);
    reserve(canvas.Texts, texts);
    reserve(canvas.Points, points);
    reserve(canvas.Polygons, polygons);
    for (TParsedShapes* part : parts) {
        TParsedShapes& shapes = *part;
        if (extents) {
            // Widened box by box in file order: the same box as widened record by record.
            const TFloatRect& b = shapes.Box;
            extents->X1 = std::min(extents->X1, b.X1);
            extents->Y1 = std::min(extents->Y1, b.Y1);
            extents->X2 = std::max(extents->X2, b.X2);
            extents->Y2 = std::max(extents->Y2, b.Y2);
        }
        // The made records themselves are handed to the canvas, unlike in AddParsedShapes, where
        // the canvas builds a new shape from the values.
        canvas.AdoptNew(std::span(shapes.Lines));
        ClearRecords(shapes.Lines);
        canvas.AdoptNew(std::span(shapes.Arcs));
        ClearRecords(shapes.Arcs);
        canvas.AdoptNew(std::span(shapes.Texts));
        ClearRecords(shapes.Texts);
        ClearRecords(shapes.TextAngles);
        canvas.AdoptNew(std::span(shapes.Points));
        ClearRecords(shapes.Points);
        // The part's box does not cover images, since no make step has seen them, so the extents
        // are passed on and widened here.
        AddImages(canvas, shapes.Images, TShapeTarget::Drawing, extents);
        ClearRecords(shapes.Images);
        canvas.AdoptNew(std::span(shapes.Polygons));
        ClearRecords(shapes.Polygons);
    }
}
