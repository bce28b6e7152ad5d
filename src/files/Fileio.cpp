// TFileIO: a JW_CAD file read into records of its own with the reading rules of the canvas's
// reader (visibility from the file's layer flags, text kinds, the text angle and box).
#include "files/Fileio.h"

#include "engine/ScaleCanvas.h"
#include "engine/Transforms.h"
#include "files/Jwcfile.h"
#include "files/Jwformat.h"
#include "files/PaperCodes.h"
#include "platform/Cp932.h"
#include "platform/UserQuestions.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr std::array<double, 32> kNewHead2 = {0,   0, 0, 0, 0, 3, 3, 1, 1, 1,  0,  3, 7, 1, 0,   0,
                                              1.5, 5, 0, 0, 0, 0, 1, 2, 3, 10, 10, 0, 0, 0, 518, 0};
// Types of the line-1 values: 'i' integer, 't' real truncated, 'r' real.
constexpr std::string_view kHead2Types = "iiiiiiiiirii"
                                         "iirrrrittttttrrrrrii";
// StoreHead2 indexes both arrays with the same i, so the type string must have one letter for each
// value.
static_assert(kHead2Types.size() == 32);

// Works on a copy and assigns it only at the end, so head is unchanged when false comes back.
// Tokens past the 32nd are ignored, and a token that is no number reads as 0.
bool StoreHead2(std::array<double, 32>& head, const std::vector<std::string_view>& tokens) {
    std::array<double, 32> values = head;
    for (size_t i = 0; i < tokens.size() && i < values.size(); ++i) {
        const std::string text(tokens[i]);
        double v = kHead2Types[i] == 'i'
                       ? static_cast<double>(std::strtol(text.c_str(), nullptr, 10))
                       : std::strtod(text.c_str(), nullptr);
        // Integers must fit an int; reals must be numbers.
        if (!std::isfinite(v) || (kHead2Types[i] != 'r' && std::fabs(v) > 2147483647.0))
            return false;
        // An integer token stops at its decimal point ("3.7" reads as 3). A 't' token is parsed as
        // a real first, so "1.5e1" gives 15, and the range check above sees it before truncation.
        if (kHead2Types[i] == 't') v = std::trunc(v);
        values[i] = v;
    }
    if (values[12] < 1) values[12] = 1;
    if (values[13] < 1) values[13] = 1;
    if (values[30] < 0) return false;
    head = values;
    return true;
}

} // namespace

TFileIO::TFileIO() {
    constexpr std::array<std::int16_t, 10> pens = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    constexpr std::array<std::int16_t, 10> sizes = {20, 25, 30, 40, 50, 60, 70, 80, 90, 100};
    constexpr std::array<std::int16_t, 10> spaces = {0, 0, 0, 5, 5, 5, 10, 10, 10, 10};
    // Text kinds are numbered from 1, hence the shift by one; the loop does not touch column 0.
    // Sizes and spaces are in tenths: kind 4 gets pen 2, width and height 4.0 and spacing 0.5.
    for (size_t k = 1; k <= 10; ++k) {
        TextKinds[0][k] = pens[k - 1];
        TextKinds[1][k] = TextKinds[2][k] = sizes[k - 1];
        TextKinds[3][k] = spaces[k - 1];
    }
    Head2 = kNewHead2;
    GroupScalesInt.fill(1);
    GroupScales.fill(1.0f);
    LayerStates.SearchGroup.fill(1);
    LayerStates.SearchLayer.fill(1);
    LayerStates.ShowGroup.fill(1);
    LayerStates.ShowLayer.fill(1);
    FontNames.fill(Cp932Literal("ＭＳ ゴシック"));
}

TFileIO::~TFileIO() = default;

// Empties the record lists only; head, text kinds, layer states and names stay.
void TFileIO::Clear() {
    Points.clear();
    Lines.clear();
    Arcs.clear();
    Texts.clear();
    Images.clear();
}

// Both refusals come before the first member is assigned, so after -1 the object is as it was. A
// drawing replaces the records and settings. Any other kind adds its records to those present,
// unscaled, under the layer states and text kinds already held.
int TFileIO::LoadJwFile(const std::string& path) {
    TJwFile f;
    QString message;
    std::array<double, 32> head = Head2;
    auto refuse = [](const QString& text) {
        UserQuestions().ShowMessage(JwMessageCaption(), text, TMessageKind::Error);
        return -1;
    };
    // The :: is needed: the plain name would find this method instead of the free function.
    if (!::LoadJwFile(path, f, message)) return refuse(message);
    if (f.Kind == TJwKind::Drawing && !StoreHead2(head, f.Tokens[0]))
        return refuse(QStringLiteral("JW_CADファイルのヘッダーの数値が正しくありません。"));

    Comment1 = f.Comment1;
    Comment2 = f.Comment2;
    Reserved = f.Reserved;
    double factor = 1;
    if (f.Kind == TJwKind::Drawing) {
        Clear();
        Variant = f.Variant;
        Head2 = head;
        // Needs the new Head2, so it follows the assignment above.
        factor = PaperScaleFactorOf(static_cast<int>(Head2[11]), static_cast<int>(Head2[30]));
        TextKinds = f.TextKinds;
        if (Variant == 2)
            GroupScales = f.GroupScales;
        else
            GroupScalesInt = f.GroupScalesInt;
        LayerStates = f.LayerStates;
        LayarNames = f.LayerNames;
        GroupNames = f.GroupNames;
    }

    const TLayerStates& s = LayerStates;
    // A layer number holds its group in the upper part, 16 layers to a group: layer 35 is in group
    // 2. Both the layer's own flag and its group's must be 1.
    auto visible = [&s](int layer) {
        return static_cast<TByte>(s.ShowLayer[layer] == 1 && s.ShowGroup[layer / 16] == 1);
    };
    auto searchable = [&s](int layer) {
        return static_cast<TByte>(s.SearchLayer[layer] == 1 && s.SearchGroup[layer / 16] == 1);
    };
    auto scaled = [factor](float v) { return static_cast<float>(v * factor); };

    for (const TJwLineRecord& r : f.Lines) {
        auto l = std::make_unique<TALine>();
        l->X1 = scaled(r.X1), l->Y1 = scaled(r.Y1), l->X2 = scaled(r.X2), l->Y2 = scaled(r.Y2);
        l->COLOR = r.Color, l->STYLE = r.Type, l->LAYAR = r.Layer;
        l->Show = visible(r.Layer), l->Search = searchable(r.Layer);
        Lines.push_back(std::move(l));
    }
    for (const TJwArcRecord& r : f.Arcs) {
        auto a = std::make_unique<TAArc>();
        a->X = scaled(r.X), a->Y = scaled(r.Y), a->R = scaled(r.R);
        // Flatness comes in ten-thousandths (10000 is a circle) and angles in 1/65536 degree
        // (5898240 is 90).
        a->Flatness = static_cast<float>(r.Flatness * 0.0001);
        a->SA = static_cast<float>(r.Start / 65536.0);
        double end = r.End / 65536.0;
        // Keeps the end angle above the start: 270 to 90 becomes 270 to 450, and equal angles
        // become a full turn, 0 to 360.
        while (end <= a->SA)
            end += 360;
        a->EA = static_cast<float>(end);
        a->TA = static_cast<float>(r.Tilt / 65536.0);
        // The end points are computed from the scaled centre and radius and the final angles, so
        // those must be set first.
        PointOnArc(a->SX, a->SY, a->X, a->Y, a->R, a->Flatness, a->SA, a->TA);
        PointOnArc(a->EX, a->EY, a->X, a->Y, a->R, a->Flatness, a->EA, a->TA);
        a->COLOR = r.Color, a->STYLE = r.Type, a->LAYAR = r.Layer;
        a->Show = visible(r.Layer), a->Search = searchable(r.Layer);
        Arcs.push_back(std::move(a));
    }
    for (const TJwPointRecord& r : f.Points) {
        auto p = std::make_unique<TAPoint>();
        p->X = scaled(r.X), p->Y = scaled(r.Y), p->COLOR = r.Color, p->LAYAR = r.Layer;
        p->Show = visible(r.Layer), p->Search = searchable(r.Layer);
        Points.push_back(std::move(p));
    }
    if (f.Texts.empty()) return 0;
    // Texts are measured and boxed by the canvas's own rules.
    TScaleCanvas measure;
    for (const TJwTextRecord& r : f.Texts) {
        // A kind above 10 takes its pen and sizes from column 1, while NO keeps the number from
        // the file.
        const size_t kind = r.Kind <= 10 ? r.Kind : 1;
        auto t = std::make_unique<TAText>();
        t->TEXT.assign(r.Text);
        t->Font = FontNames[0];
        t->NO = r.Kind;
        t->COLOR = TextKinds[0][kind];
        t->WIDTH = static_cast<float>(TextKinds[1][kind] * 0.1L);
        t->HEIGHT = static_cast<float>(TextKinds[2][kind] * 0.1L);
        t->DISTANCE = static_cast<float>(TextKinds[3][kind] * 0.1L);
        t->Anchor = 2;
        // The unscaled points serve here, as one factor for both axes leaves the direction
        // unchanged.
        const float angle = JwTextAngle(r.X1, r.Y1, r.X2, r.Y2);
        const float w = measure.MeasureTextWidth(t->TEXT, t->WIDTH, t->HEIGHT, t->DISTANCE, angle);
        // A text of zero width gets no record, so Texts may gain fewer entries than the file has.
        if (!(w != 0)) continue;
        // Only the position is scaled; width and height keep the size of the text kind. The 2 must
        // match the Anchor set above.
        const TTextCorners c =
            measure.ComputeTextBox(2, scaled(r.X1), scaled(r.Y1), w, t->HEIGHT, angle);
        t->X1 = c[0].X, t->Y1 = c[0].Y, t->X2 = c[1].X, t->Y2 = c[1].Y;
        t->X3 = c[2].X, t->Y3 = c[2].Y, t->X4 = c[3].X, t->Y4 = c[3].Y;
        // The box was made with the unrounded angle; only the stored one is rounded.
        t->Angle = RoundTextAngle(angle);
        t->LAYAR = r.Layer;
        t->Show = visible(r.Layer), t->Search = searchable(r.Layer);
        t->Flags = r.Flags & kVerticalFlag;
        Texts.push_back(std::move(t));
    }
    return 0;
}
