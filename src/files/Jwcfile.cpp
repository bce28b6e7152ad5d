// TScaleCanvas and JW_CAD files: the checked file parsed by Jwformat is put into the canvas, and
// the canvas is written into one byte string that the platform's file replacement stores.
#include "files/Jwcfile.h"

#include "engine/DocumentSettings.h"
#include "engine/Expression.h"
#include "engine/GeometryValues.h"
#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "files/CommaText.h"
#include "files/HeaderValues.h"
#include "files/Jwformat.h"
#include "files/PaperCodes.h"
#include "files/Scalecanvasio.h"
#include "platform/Cp932.h"
#include "platform/PathForm.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <QStringList>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace {

constexpr std::string_view kPictureMark = "^@BM";
constexpr std::string_view kFontTag = "<Font=";

// A refusal, shown at once unless the caller shows it once its own windows are gone.
TJwResult Refusal(const QString& message, bool show) {
    if (show) UserQuestions().ShowMessage(JwMessageCaption(), message, TMessageKind::Error);
    return {-1, message, false};
}

TJwResult Fail(const QString& message) {
    return Refusal(message, true);
}

// --- Reading --------------------------------------------------------------------------------

// Every token a header line holds must convert into its slot; checked before the canvas
// changes, so that a bad number refuses the file whole.
template <size_t N>
bool TokensFit(const std::array<THeaderSlot, N>& table, const std::vector<std::string_view>& tokens,
               size_t first = 0) {
    for (size_t i = first; i < tokens.size() && i < N; ++i) {
        THeaderSlot probe = table[i];
        int i32 = 0;
        float f32 = 0;
        if (probe.IntField) probe.IntField = &i32;
        if (probe.RealField) probe.RealField = &f32;
        if (!StoreHeaderToken(probe, tokens[i])) return false;
    }
    return true;
}

template <size_t N>
void StoreTokens(const std::array<THeaderSlot, N>& table,
                 const std::vector<std::string_view>& tokens, size_t first = 0) {
    for (size_t i = first; i < tokens.size() && i < N; ++i)
        StoreHeaderToken(table[i], tokens[i]);
}

bool HeaderFits(TScaleCanvas& canvas, const TJwFile& f) {
    if (!TokensFit(Head2Slots(canvas), f.Tokens[0]) ||
        !TokensFit(Head3Slots(canvas), f.Tokens[1]) ||
        !TokensFit(Head4Slots(canvas), f.Tokens[2], 17))
        return false;
    // Paper divisions below 0 would turn the drawing over.
    return f.Tokens[0].size() < 31 || std::atol(std::string(f.Tokens[0][30]).c_str()) >= 0;
}

// The header lines, text kinds, group scales and layer flags of a drawing file. The paper code
// is taken only when the drawing becomes the document. Gives the file's paper scale factor.
double StoreDrawingSettings(TScaleCanvas& canvas, const TJwFile& f, bool merge) {
    canvas.Layers().GroupScaleKind = f.Variant;
    canvas.JwHeaderState().Comment1 = f.Comment1;
    canvas.JwHeaderState().Comment2 = f.Comment2;
    CarryChars(canvas.JwHeaderState().Comment1);
    CarryChars(canvas.JwHeaderState().Comment2);
    canvas.JwHeaderState().JwReserved = f.Reserved;
    const int documentPaper = canvas.DocumentSettings().PaperSize;
    StoreTokens(Head2Slots(canvas), f.Tokens[0]);
    SettleHead2(canvas);
    canvas.JwHeaderState().JwValues.PaperDivisions =
        EffectivePaperDivisions(canvas.JwHeaderState().JwValues.PaperDivisions);
    const double factor = PaperScaleFactorOf(canvas.DocumentSettings().PaperSize,
                                             canvas.JwHeaderState().JwValues.PaperDivisions);
    if (merge) canvas.DocumentSettings().PaperSize = documentPaper;
    StoreTokens(Head3Slots(canvas), f.Tokens[1]);
    StoreTokens(Head4Slots(canvas), f.Tokens[2], 17);

    canvas.TextStyle().TextKindPen = f.TextKinds[0];
    canvas.TextStyle().TextKindWidth = f.TextKinds[1];
    canvas.TextStyle().TextKindHeight = f.TextKinds[2];
    canvas.TextStyle().TextKindSpace = f.TextKinds[3];
    canvas.KeepDrawableTextKinds();
    if (f.Variant == 2)
        canvas.Layers().GroupScales = f.GroupScales;
    else
        canvas.Layers().GroupScalesInt = f.GroupScalesInt;
    canvas.Layers().SearchGroup = f.LayerStates.SearchGroup;
    canvas.Layers().SearchLayer = f.LayerStates.SearchLayer;
    canvas.Layers().ShowGroup = f.LayerStates.ShowGroup;
    canvas.Layers().ShowLayer = f.LayerStates.ShowLayer;
    canvas.Layers().WriteLayer = f.LayerStates.WriteLayer;
    // The file's tables are the user's; a drawing in the exclusive mode (one that imports a
    // drawing) shows its current layer alone again.
    canvas.Layers().SettleReadLayerStates();
    return factor;
}

// Where the records go and how they are scaled and shown.
struct TRecordTarget {
    bool Buffer = false;
    double Factor = 1;
};

// The fields of a picture text after its mark as the reader takes them (file name, width,
// height, fit mode, split at commas), or none when it takes no picture from it.
std::vector<std::string_view> PictureFields(std::string_view rest) {
    if (rest.size() >= 1024) return {};
    std::vector<std::string_view> tokens = SplitHeaderTokens(rest);
    if (tokens.size() < 4) return {};
    return tokens;
}

class TRecordAdder {
  public:
    TRecordAdder(TScaleCanvas& canvas, TRecordTarget target) : c_(canvas), t_(target) {}

    float S(float value) const { return static_cast<float>(value * t_.Factor); }
    int Visible(int layer) const {
        return t_.Buffer ||
               (c_.Layers().ShowLayer[layer] == 1 && c_.Layers().ShowGroup[layer / 16] == 1);
    }
    int Searchable(int layer) const {
        return t_.Buffer ||
               (c_.Layers().SearchLayer[layer] == 1 && c_.Layers().SearchGroup[layer / 16] == 1);
    }

    void Line(const TJwLineRecord& r) {
        auto add = t_.Buffer ? &TScaleCanvas::AddLineToBuffer : &TScaleCanvas::AddLine;
        (c_.*add)(r.Color, r.Type, S(r.X1), S(r.Y1), S(r.X2), S(r.Y2), r.Layer, Visible(r.Layer),
                  Searchable(r.Layer));
    }
    void Arc(const TJwArcRecord& r) {
        auto add = t_.Buffer ? &TScaleCanvas::AddArcToBuffer : &TScaleCanvas::AddArc;
        const auto angle = [](std::uint32_t v) { return static_cast<float>(v / 65536.0); };
        (c_.*add)(r.Color, r.Type, S(r.X), S(r.Y), S(r.R), angle(r.Start), angle(r.End),
                  static_cast<float>(r.Flatness * 0.0001), angle(r.Tilt), r.Layer, Visible(r.Layer),
                  Searchable(r.Layer));
    }
    void Point(const TJwPointRecord& r) {
        auto add = t_.Buffer ? &TScaleCanvas::AddPointToBuffer : &TScaleCanvas::AddPoint;
        (c_.*add)(r.Color, r.Layer, S(r.X), S(r.Y), Visible(r.Layer), Searchable(r.Layer));
    }
    void Text(const TJwTextRecord& r) {
        const size_t mark = FindSubstring(r.Text, kPictureMark);
        if (mark != std::string_view::npos) return Picture(r, r.Text.substr(mark + 4));
        SplitFontTag(r.Text, text_, font_);
        // A carriage return, which the file's strings may hold, and a lone lead byte become
        // what a drawing file carries.
        CarryText(text_);
        CarryText(font_);
        // Kinds beyond the table take the sizes of kind 1.
        const size_t kind = r.Kind <= 10 ? r.Kind : 1;
        auto add = t_.Buffer ? &TScaleCanvas::AddTextToBuffer : &TScaleCanvas::AddText;
        (c_.*add)(text_, 2, std::string(), (r.Flags & kVerticalFlag) ? 1 : 0, font_,
                  Visible(r.Layer), Searchable(r.Layer), r.Layer, 0, 0, 0, 0, r.Kind,
                  c_.TextStyle().TextKindPen[kind], JwTextAngle(r.X1, r.Y1, r.X2, r.Y2),
                  static_cast<float>(c_.TextStyle().TextKindWidth[kind] * 0.1L),
                  static_cast<float>(c_.TextStyle().TextKindHeight[kind] * 0.1L),
                  static_cast<float>(c_.TextStyle().TextKindSpace[kind] * 0.1L), S(r.X1), S(r.Y1));
    }

  private:
    // A picture text: file name, width, height and fit mode after the mark; the picture's
    // rectangle stands on the text's base point.
    void Picture(const TJwTextRecord& r, std::string_view rest) {
        const std::vector<std::string_view> tokens = PictureFields(rest);
        if (tokens.empty()) return;
        const double width = static_cast<double>(EvaluateExpression(tokens[1], kExpressionKey));
        const double height = static_cast<double>(EvaluateExpression(tokens[2], kExpressionKey));
        const long double modeValue = EvaluateExpression(tokens[3], kExpressionKey);
        // A size no picture can have would carry its corners beyond the float range.
        if (!(std::fabs(width) <= 1e30 && std::fabs(height) <= 1e30)) return;
        if (!(std::fabs(modeValue) < 1e9L)) return;
        const int mode = static_cast<int>(modeValue);
        auto add = t_.Buffer ? &TScaleCanvas::AddImageToBuffer : &TScaleCanvas::AddImage;
        (c_.*add)(CarriedText(tokens[0]), mode, S(r.X1), S(static_cast<float>(r.Y1 + height)),
                  S(static_cast<float>(r.X1 + width)), S(r.Y1), r.Layer, Visible(r.Layer),
                  Searchable(r.Layer));
    }

    TScaleCanvas& c_;
    TRecordTarget t_;
    std::string text_, font_;
};

// Whether a text written with these bytes comes back from TRecordAdder::Text otherwise: one
// holding the picture mark is taken for a picture (or left out), SplitFontTag cuts one holding
// the font tag, and CarryText changes a carriage return or a lone lead byte.
bool ReadsBackChanged(std::string_view text) {
    return FindSubstring(text, kPictureMark) != std::string_view::npos ||
           FindSubstring(text, kFontTag) != std::string_view::npos || !IsCarriedText(text);
}

// The file name a picture text of ImagesToJwTexts carries: what lies between the mark and its
// three numbers, which hold no comma.
std::string_view PictureTextName(std::string_view text) {
    std::string_view name = text.substr(kPictureMark.size());
    for (int field = 0; field < 3; ++field)
        name = name.substr(0, name.rfind(','));
    return name;
}

// Whether the reader gives a picture text's picture back under another name, or none: a name
// holding a comma comes back up to it.
bool PictureReadsBackChanged(std::string_view text) {
    const std::string_view name = PictureTextName(text);
    const std::vector<std::string_view> fields = PictureFields(text.substr(kPictureMark.size()));
    return fields.empty() || fields[0] != name || !IsCarriedText(name);
}

// With a progress window, a step after each kind.
void AddDrawingRecords(TScaleCanvas& canvas, const TJwFile& f, TRecordTarget target,
                       TFileProgress* progress = nullptr) {
    const auto step = [progress] {
        if (progress) progress->Step();
    };
    TRecordAdder add(canvas, target);
    for (const auto& r : f.Lines)
        add.Line(r);
    step();
    for (const auto& r : f.Arcs)
        add.Arc(r);
    step();
    for (const auto& r : f.Texts)
        add.Text(r);
    step();
    for (const auto& r : f.Points)
        add.Point(r);
    step();
}

void TakeTextKindSizes(TScaleCanvas& canvas) {
    if (canvas.TextStyle().TextNo < 0 || canvas.TextStyle().TextNo > 10) return;
    const auto k = static_cast<size_t>(canvas.TextStyle().TextNo);
    canvas.TextStyle().FontWidth = static_cast<float>(canvas.TextStyle().TextKindWidth[k] * 0.1L);
    canvas.TextStyle().FontHeight = static_cast<float>(canvas.TextStyle().TextKindHeight[k] * 0.1L);
    canvas.TextStyle().TextSpace = static_cast<float>(canvas.TextStyle().TextKindSpace[k] * 0.1L);
}

QString NotDrawingMessage() {
    return QStringLiteral("図形ファイル(.jwk)です。図面として開くことはできません。");
}
QString NotFigureMessage() {
    return QStringLiteral("図面ファイル(.jwc)です。図形として読み込むことはできません。");
}

bool Load(TScaleCanvas& canvas, const std::string& path, TJwFile& f, TJwResult& result,
          bool show = true) {
    QString message;
    if (!LoadJwFile(path, f, message)) {
        result = Refusal(message, show);
        return false;
    }
    if (f.Kind == TJwKind::Drawing && !HeaderFits(canvas, f)) {
        result =
            Refusal(QStringLiteral("JW_CADファイルのヘッダーの数値が正しくありません。"), show);
        return false;
    }
    return true;
}

// The drawing file as the document. With a progress window: begun before the bytes come from
// the disk, a step once the file is parsed, one for the settings and one per kind of shape.
TJwResult ReadDrawing(TScaleCanvas& canvas, const std::string& path, TFileProgress* progress,
                      bool show) {
    if (progress) BeginFileProgress(*progress, path, kReadingProgress);
    TJwFile f;
    TJwResult result;
    if (!Load(canvas, path, f, result, show)) return result;
    if (f.Kind != TJwKind::Drawing) return Refusal(NotDrawingMessage(), show);
    if (progress) progress->Step();

    canvas.DiscardBuffers();
    canvas.ClearShapes();
    canvas.NewDocument();
    const double factor = StoreDrawingSettings(canvas, f, false);
    SetPaperSize(canvas, canvas.DocumentSettings().PaperSize);
    const TFloatRect& p = canvas.DocumentSettings().PaperFrame;
    canvas.View().SetViewWindow(p.X1 - 3, p.Y1 - 3, p.X2 + 3, p.Y2 + 3);
    if (progress) progress->Step();
    AddDrawingRecords(canvas, f, {false, factor}, progress);
    canvas.Layers().LayerNames = f.LayerNames;
    canvas.Layers().GroupNames = f.GroupNames;
    for (auto& name : canvas.Layers().LayerNames)
        CarryChars(name);
    for (auto& name : canvas.Layers().GroupNames)
        CarryChars(name);
    TakeTextKindSizes(canvas);
    canvas.Modified = false;
    return {};
}

// --- Writing --------------------------------------------------------------------------------

// What a write had to change or leave out, for the warning.
struct TWriteNotes {
    int ClampedAttributes = 0;
    int Polygons = 0;
    int Unsavable = 0; // shapes with a coordinate the reader would refuse, once scaled
    std::vector<std::string_view> ChangedTexts; // written as they are, read back otherwise
    // The file names of the pictures whose picture texts the reader gives back otherwise.
    std::vector<std::string_view> ChangedPictures;
    bool Lossy() const {
        return Polygons > 0 || ClampedAttributes > 0 || !ChangedTexts.empty() ||
               !ChangedPictures.empty();
    }
};

TByte ClampedByte(int value, bool& clamped) {
    if (value >= 1 && value <= 9) return static_cast<TByte>(value);
    clamped = true;
    return static_cast<TByte>(value < 1 ? 1 : 9);
}

TByte LayerByte(int layer) {
    return static_cast<TByte>(layer & 0xFF);
}

// The strings of the texts as the area holds them, each ended by a zero byte, or false with
// the message of a text the format cannot hold.
template <class Texts>
bool BuildStringArea(const Texts& texts, std::string& area, std::vector<std::uint32_t>& offsets,
                     QString& message) {
    for (const auto& t : texts) {
        if (!t) continue;
        const std::string& s = t->TEXT;
        if (s.size() >= kJwMaxStringBytes ||
            s.find_first_of(std::string_view("\0\n", 2)) != std::string::npos) {
            message = QStringLiteral("JW_CADファイルに保存できない文字があります（") +
                      QString::number(kJwMaxStringBytes) +
                      QStringLiteral("バイト以上か改行を含む）：\n") +
                      Cp932ToQString(std::string_view(s).substr(0, Cp932CutLength(s, 40)));
            return false;
        }
        offsets.push_back(static_cast<std::uint32_t>(area.size()));
        area += s;
        area.push_back('\0');
        if (area.size() > kJwMaxStringArea) {
            message = QStringLiteral("文字の合計が") + QString::number(kJwMaxStringArea) +
                      QStringLiteral("バイトを超えるため、JW_CADファイルに保存できません。");
            return false;
        }
    }
    return true;
}

// Angles into 0 <= a < 360: 360 added while negative, then the remainder of division by 360.
float NormalAngle(float a) {
    double v = a;
    if (v < 0) v += 360.0 * std::ceil(-v / 360.0);
    v = std::fmod(v, 360.0);
    return static_cast<float>(v >= 360.0 ? 0.0 : v);
}

std::uint32_t AngleValue(double degrees) {
    const double v = std::trunc(degrees * 65536.0);
    return v >= 0 && v < 360.0 * 65536.0 ? static_cast<std::uint32_t>(v) : 0;
}

// The arc record. The arc's own angles are brought into 0..360 and kept so. A flatness above
// what 16 bits hold (a y axis longer than 6.5 x R) is stored as the same ellipse seen from its
// y axis: radius R x flatness, flatness 1 / flatness, tilt and angles turned by 90 degrees.
TJwArcRecord ArcRecord(TAArc& a, double scale, bool& clamped) {
    a.SA = NormalAngle(a.SA), a.EA = NormalAngle(a.EA), a.TA = NormalAngle(a.TA);
    double r = a.R, flatness = a.Flatness, start = a.SA, end = a.EA, tilt = a.TA;
    if (flatness * 10000.0 > 65535.0) {
        r *= flatness;
        flatness = 1.0 / flatness;
        tilt = NormalAngle(static_cast<float>(tilt + 90));
        start = NormalAngle(static_cast<float>(start - 90));
        end = NormalAngle(static_cast<float>(end - 90));
    }
    double stored = std::trunc(flatness * 10000.0);
    if (!(stored >= 0)) {
        stored = 0;
        clamped = true;
    }
    TJwArcRecord rec{};
    rec.X = static_cast<float>(a.X * scale), rec.Y = static_cast<float>(a.Y * scale);
    rec.R = static_cast<float>(r * scale);
    rec.Flatness = static_cast<std::uint16_t>(std::min(stored, 65535.0));
    rec.Start = AngleValue(start), rec.End = AngleValue(end), rec.Tilt = AngleValue(tilt);
    rec.Type = ClampedByte(a.STYLE, clamped);
    rec.Color = ClampedByte(a.COLOR, clamped);
    rec.Layer = LayerByte(a.LAYAR);
    return rec;
}

// The records of the four kinds, scaled by `scale` (drawing: 1 / paper factor; figure: the
// drawing scale), in the kinds' order for the file kind.
struct TRecordWriter {
    double Scale;
    TWriteNotes& Notes;
    TScaleCanvas* Countdown = nullptr; // the drawing writer counts its records off
    float S(float v) const { return static_cast<float>(v * Scale); }
    void Check(float a, float b, float c, float d) {
        Notes.Unsavable +=
            !(JwUsableValue(a) && JwUsableValue(b) && JwUsableValue(c) && JwUsableValue(d));
    }
    void Written() const {
        if (Countdown) Countdown->StepDataCount();
    }

    void Lines(std::string& out, const TShapeList<TALine>& list) {
        for (const auto& l : list) {
            if (!l) continue;
            bool clamped = false;
            const TJwLineRecord r{S(l->X1),
                                  S(l->Y1),
                                  S(l->X2),
                                  S(l->Y2),
                                  ClampedByte(l->STYLE, clamped),
                                  ClampedByte(l->COLOR, clamped),
                                  LayerByte(l->LAYAR)};
            Check(r.X1, r.Y1, r.X2, r.Y2);
            PutLineRecord(out, r);
            Notes.ClampedAttributes += clamped;
            Written();
        }
    }
    void Arcs(std::string& out, TShapeList<TAArc>& list) {
        for (const auto& a : list) {
            if (!a) continue;
            bool clamped = false;
            const TJwArcRecord r = ArcRecord(*a, Scale, clamped);
            Check(r.X, r.Y, r.R, 0);
            PutArcRecord(out, r);
            Notes.ClampedAttributes += clamped;
            Written();
        }
    }
    void Points(std::string& out, const TShapeList<TAPoint>& list) {
        for (const auto& p : list) {
            if (!p) continue;
            bool clamped = false;
            const TJwPointRecord r{S(p->X), S(p->Y), LayerByte(p->LAYAR),
                                   ClampedByte(p->COLOR, clamped)};
            Check(r.X, r.Y, 0, 0);
            PutPointRecord(out, r);
            Notes.ClampedAttributes += clamped;
            Written();
        }
    }
    // The picture texts the save added are meant to be read as pictures; any other text the
    // reader gives back otherwise is noted.
    void Texts(std::string& out, const TShapeList<TAText>& list,
               const std::vector<std::uint32_t>& offsets, std::uint32_t segment,
               std::span<TAText* const> pictureTexts) {
        const std::unordered_set<const TAText*> pictures(pictureTexts.begin(), pictureTexts.end());
        size_t i = 0;
        for (const auto& t : list) {
            if (!t) continue;
            if (!pictures.contains(t.get())) {
                if (ReadsBackChanged(t->TEXT)) Notes.ChangedTexts.push_back(t->TEXT);
            } else if (PictureReadsBackChanged(t->TEXT)) {
                Notes.ChangedPictures.push_back(PictureTextName(t->TEXT));
            }
            const TJwTextRecord r{S(t->X1),
                                  S(t->Y1),
                                  S(t->X4),
                                  S(t->Y4),
                                  {},
                                  static_cast<TByte>(t->NO & 0xFF),
                                  LayerByte(t->LAYAR),
                                  static_cast<TByte>(t->Flags & kVerticalFlag)};
            Check(r.X1, r.Y1, r.X2, r.Y2);
            PutTextRecord(out, r, segment << 16 | offsets[i++]);
            Written();
        }
    }
};

template <size_t N> std::string HeaderLine(const std::array<THeaderSlot, N>& table) {
    std::string line;
    for (const THeaderSlot& slot : table) {
        line += FormatHeaderValue(slot);
        line += ',';
    }
    return line;
}

template <size_t N> void PutBlock(std::string& out, const std::array<char, N>& block) {
    out.append(block.data(), N);
}

// What drawings and figures open with: the format's header, the two comments and the reserved
// block closed by a line end. Returns that reserved block, which the canvas keeps once the file
// is stored.
std::array<char, kJwReservedSize> PutFileOpening(std::string& out, std::string_view header,
                                                 const TScaleCanvas& canvas) {
    out.append(header);
    PutBlock(out, canvas.JwHeaderState().Comment1);
    PutBlock(out, canvas.JwHeaderState().Comment2);
    std::array<char, kJwReservedSize> reserved = canvas.JwHeaderState().JwReserved;
    reserved.back() = '\n';
    PutBlock(out, reserved);
    return reserved;
}

template <class T, size_t N> void PutInts(std::string& out, const std::array<T, N>& values) {
    for (T v : values)
        PutU16(out, static_cast<std::uint16_t>(v));
}

template <size_t N> void PutBytes(std::string& out, const std::array<TByte, N>& values) {
    out.append(reinterpret_cast<const char*>(values.data()), N);
}

TJwResult Saved(const QString& warning, bool lossy) {
    if (warning.isEmpty()) return {};
    UserQuestions().ShowMessage(JwMessageCaption(), warning, TMessageKind::Warning);
    return {0, warning, lossy};
}

// The warning for texts written as they are that the reader gives back otherwise; the first few
// are named by their first 40 bytes, as a refused text is.
QString ChangedTextsWarning(const std::vector<std::string_view>& texts) {
    constexpr size_t kNamed = 10;
    QString warning =
        QStringLiteral("次の文字 %1 個は、JW_CADファイルから読み込むと元のとおりには戻りません"
                       "（^@BM を含む文字は画像、<Font= 以降はフォント名として読まれます）：")
            .arg(texts.size());
    for (size_t i = 0; i < texts.size() && i < kNamed; ++i)
        warning += u'\n' + Cp932ToQString(texts[i].substr(0, Cp932CutLength(texts[i], 40)));
    if (texts.size() > kNamed) warning += QStringLiteral("\nほか %1 個").arg(texts.size() - kNamed);
    return warning;
}

// The warning for pictures whose picture texts come back under another name, each named by its
// file name whole, the first few.
QString ChangedPicturesWarning(const std::vector<std::string_view>& names) {
    constexpr size_t kNamed = 10;
    QString warning = QStringLiteral("次の画像 %1 個は、JW_CADファイルから読み込むと元のファイル名"
                                     "では戻りません（ファイル名はコンマの前までが読まれます）：")
                          .arg(names.size());
    for (size_t i = 0; i < names.size() && i < kNamed; ++i)
        warning += u'\n' + PathToQString(names[i]);
    if (names.size() > kNamed) warning += QStringLiteral("\nほか %1 個").arg(names.size() - kNamed);
    return warning;
}

QString WarningOf(const TWriteNotes& notes) {
    QStringList lines;
    if (notes.Polygons > 0)
        lines << QStringLiteral(
                     "ポリゴン %1 個はJW_CADファイルに保存できないため、保存されていません。")
                     .arg(notes.Polygons);
    if (notes.ClampedAttributes > 0)
        lines << QStringLiteral(
                     "色または線種が1～9の範囲にない要素 %1 個は、範囲内の値で保存しました。")
                     .arg(notes.ClampedAttributes);
    if (!notes.ChangedTexts.empty()) lines << ChangedTextsWarning(notes.ChangedTexts);
    if (!notes.ChangedPictures.empty()) lines << ChangedPicturesWarning(notes.ChangedPictures);
    return lines.join(u'\n');
}

// The file written whole, or the message naming it and the system's reason.
bool StoreFile(const std::string& path, std::string_view bytes, QString& message) {
    std::string error;
    if (SaveFileBytes(path, bytes, error)) return true;
    message = SaveFailedText(path, error);
    return false;
}

// The format holds coordinates up to 1e30 file units (paper millimetres over the paper
// factor, or times the figure's scale): a file with larger ones would never open again.
QString UnsavableMessage(int shapes) {
    return QStringLiteral("座標が大きすぎてJW_CADファイルに書けない要素が %1 個あるため、保存できま"
                          "せんでした。")
        .arg(shapes);
}

} // namespace

QString JwMessageCaption() {
    return QStringLiteral("JW_CADファイル");
}

void SplitFontTag(std::string_view stored, std::string& text, std::string& font) {
    const size_t tag = FindSubstring(stored, kFontTag);
    if (tag == std::string_view::npos) {
        text.assign(stored);
        font = Cp932Literal("ＭＳ ゴシック");
        return;
    }
    text.assign(stored.substr(0, tag));
    std::string_view name = stored.substr(tag + kFontTag.size());
    if (!name.empty()) name.remove_suffix(1);
    font.assign(name);
}

float JwTextAngle(float x1, float y1, float x2, float y2) {
    const double a = SegmentAngle(x1, y1, x2, y2);
    return static_cast<float>(std::floor(a * 100 + 0.05) * 0.01);
}

void GetCurrentTextKind(const TScaleCanvas& canvas, int& kind, float& width, float& height,
                        float& spacing) {
    kind = canvas.TextStyle().TextNo;
    if (kind < 0 || kind > 10) return;
    const auto k = static_cast<size_t>(kind);
    width = static_cast<float>(canvas.TextStyle().TextKindWidth[k] * 0.1L);
    height = static_cast<float>(canvas.TextStyle().TextKindHeight[k] * 0.1L);
    spacing = static_cast<float>(canvas.TextStyle().TextKindSpace[k] * 0.1L);
}

TJwResult ReadJwDrawing(TScaleCanvas& canvas, const std::string& path) {
    return ReadDrawing(canvas, path, nullptr, true);
}

TJwResult OpenJwDrawing(TScaleCanvas& canvas, const std::string& path, TFileProgress* progress) {
    return ReadDrawing(canvas, path, progress, false);
}

TJwResult ReadJwFigure(TScaleCanvas& canvas, const std::string& path) {
    TJwFile f;
    TJwResult result;
    if (!Load(canvas, path, f, result)) return result;
    if (f.Kind != TJwKind::Figure) return Fail(NotFigureMessage());
    canvas.Modified = true;
    AddDrawingRecords(canvas, f, {true, 1.0});
    return {};
}

TJwResult ReadJwFile(TScaleCanvas& canvas, const std::string& path) {
    const bool figure =
        path.size() >= 4 && Cp932SameText(std::string_view(path).substr(path.size() - 4), ".jwk");
    return figure ? ReadJwFigure(canvas, path) : ReadJwDrawing(canvas, path);
}

TJwResult ImportJwDrawing(TScaleCanvas& canvas, const std::string& path) {
    TJwFile f;
    TJwResult result;
    if (!Load(canvas, path, f, result)) return result;
    canvas.Modified = true;
    if (f.Kind == TJwKind::Figure) {
        AddDrawingRecords(canvas, f, {true, 1.0});
        return {};
    }
    canvas.DiscardBuffers();
    const double factor = StoreDrawingSettings(canvas, f, true);
    AddDrawingRecords(canvas, f, {true, factor});
    TakeTextKindSizes(canvas);
    canvas.Modified = false;
    return {};
}

TJwResult WriteJwDrawing(TScaleCanvas& canvas, const std::string& path,
                         std::span<TAText* const> pictureTexts) {
    canvas.Modified = true;
    UpdateElementCounts(canvas);
    TWriteNotes notes;
    notes.Polygons = canvas.GetPolygonCount();
    const TElementCounts& n = canvas.JwHeaderState().ElementCounts;
    if (n.Images + n.Lines + n.Arcs + n.Texts + n.Points == 0)
        return Fail(QStringLiteral("保存する要素がありません。"));

    std::string area;
    std::vector<std::uint32_t> offsets;
    QString message;
    if (!BuildStringArea(canvas.Texts, area, offsets, message)) return Fail(message);

    // The divisions written are always 518, so the factor is that of the paper at 518.
    const int divisions = canvas.JwHeaderState().JwValues.PaperDivisions;
    canvas.JwHeaderState().JwValues.PaperDivisions = kDefaultPaperDivisions;
    const double factor = PaperScaleFactor(canvas);
    // Token 5 counts the temporary points of the tables after line 3, which are written empty.
    THead2Slots head2 = Head2Slots(canvas);
    int noTemporaryPoints = 0;
    head2[4].IntField = &noTemporaryPoints;
    const std::string line1 = HeaderLine(head2);
    const std::string line2 = HeaderLine(Head3Slots(canvas));
    std::string line3 =
        FarPointerText(0) + ',' + FarPointerText(static_cast<unsigned>(area.size()));
    const THead4Slots head4 = Head4Slots(canvas);
    for (size_t i = 2; i < head4.size(); ++i)
        line3 += ',' + FormatHeaderValue(head4[i]);
    line3 += ',';
    if (line1.size() >= kJwLineSize || line2.size() >= kJwLineSize || line3.size() >= kJwLineSize) {
        canvas.JwHeaderState().JwValues.PaperDivisions = divisions;
        return Fail(
            QStringLiteral("ヘッダーの数値が長すぎるため、JW_CADファイルに保存できません。"));
    }

    const std::string_view header =
        canvas.Layers().GroupScaleKind == 2 ? kJwDrawingHeaderF : kJwDrawingHeader;
    std::string out;
    out.reserve(4096 + 22 * n.Lines + 32 * n.Arcs + 24 * n.Texts + area.size() + 12 * n.Points);
    const std::array<char, kJwReservedSize> reserved = PutFileOpening(out, header, canvas);
    PutHeaderLine(out, line1);
    PutHeaderLine(out, line2);
    PutHeaderLine(out, line3);
    out.append(kJwTablesSize, '\0');
    PutInts(out, canvas.TextStyle().TextKindPen);
    PutInts(out, canvas.TextStyle().TextKindWidth);
    PutInts(out, canvas.TextStyle().TextKindHeight);
    PutInts(out, canvas.TextStyle().TextKindSpace);
    if (canvas.Layers().GroupScaleKind == 2)
        for (float s : canvas.Layers().GroupScales)
            PutF32(out, s);
    else
        PutInts(out, canvas.Layers().GroupScalesInt);
    // The format keeps no exclusive mode: the tables the user set, not the mode's, are written.
    const TLayerStates user = canvas.Layers().UserLayerStates();
    PutBytes(out, user.SearchGroup);
    PutBytes(out, user.SearchLayer);
    PutBytes(out, user.ShowGroup);
    PutBytes(out, user.ShowLayer);
    PutBytes(out, user.WriteLayer);

    TRecordWriter records{1.0 / factor, notes, &canvas};
    canvas.DataCount = n.Lines + n.Arcs + n.Texts + n.Points;
    records.Lines(out, canvas.Lines);
    records.Arcs(out, canvas.Arcs);
    records.Texts(out, canvas.Texts, offsets, kJwSegment, pictureTexts);
    out += area;
    records.Points(out, canvas.Points);
    for (const auto& name : canvas.Layers().LayerNames)
        PutBlock(out, name);
    for (const auto& name : canvas.Layers().GroupNames)
        PutBlock(out, name);

    if (notes.Unsavable > 0) {
        canvas.JwHeaderState().JwValues.PaperDivisions = divisions;
        return Fail(UnsavableMessage(notes.Unsavable));
    }
    if (!StoreFile(path, out, message)) {
        canvas.JwHeaderState().JwValues.PaperDivisions = divisions;
        return Fail(message);
    }
    canvas.JwHeaderState().JwReserved = reserved;
    std::memcpy(canvas.JwHeaderState().JwHeader.data(), header.data(), kJwHeaderSize);
    // A save that could not carry everything leaves the drawing modified: the file lacks some.
    canvas.Modified = notes.Lossy();
    return Saved(WarningOf(notes), notes.Lossy());
}

TJwResult CheckJwFigureRecords(TScaleCanvas& canvas) {
    canvas.LineBuffer.Pack();
    canvas.ArcBuffer.Pack();
    canvas.PointBuffer.Pack();
    canvas.TextBuffer.Pack();
    if (canvas.LineBuffer.Empty() && canvas.ArcBuffer.Empty() && canvas.PointBuffer.Empty() &&
        canvas.TextBuffer.Empty())
        return Fail(QStringLiteral("保存する要素がありません。"));
    return {};
}

TJwResult WriteJwFigure(TScaleCanvas& canvas, const std::string& path, float baseX, float baseY,
                        float factorX, float /*factorY*/) {
    if (TJwResult empty = CheckJwFigureRecords(canvas); !empty.Ok()) return empty;
    const int lines = canvas.LineBuffer.Count(), arcs = canvas.ArcBuffer.Count();
    const int points = canvas.PointBuffer.Count(), texts = canvas.TextBuffer.Count();

    std::string area;
    std::vector<std::uint32_t> offsets;
    QString message;
    if (!BuildStringArea(canvas.TextBuffer, area, offsets, message)) return Fail(message);

    const double scale = canvas.Layers().CurrentScale;
    char line[256];
    std::snprintf(line, sizeof line, "%d,%d,%d,%d,%s,%s,%s,%d,%s", lines, arcs, points, texts,
                  ShortestFloatText(baseX).c_str(), ShortestFloatText(baseY).c_str(),
                  ShortestFloatText(static_cast<float>(factorX / scale)).c_str(),
                  static_cast<int>(area.size()),
                  ShortestFloatText(canvas.Layers().CurrentScale).c_str());

    std::string out;
    const std::array<char, kJwReservedSize> reserved = PutFileOpening(out, kJwFigureHeader, canvas);
    PutHeaderLine(out, line);

    TWriteNotes notes;
    TRecordWriter records{scale, notes};
    records.Lines(out, canvas.LineBuffer);
    records.Arcs(out, canvas.ArcBuffer);
    records.Points(out, canvas.PointBuffer);
    records.Texts(out, canvas.TextBuffer, offsets, 0, {});
    out += area;
    if (notes.Unsavable > 0) return Fail(UnsavableMessage(notes.Unsavable));
    if (!StoreFile(path, out, message)) return Fail(message);
    canvas.JwHeaderState().JwReserved = reserved;
    std::memcpy(canvas.JwHeaderState().JwHeader.data(), kJwFigureHeader.data(), kJwHeaderSize);
    return Saved(WarningOf(notes), notes.Lossy());
}
