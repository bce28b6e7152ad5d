// TDXFin: the DXF reader. One pass over the groups fills plain records (header values, layer
// and line-type tables, block definitions, the entities of model space); a second step turns
// the records into shapes of the canvas, expanding block references with their transforms.
#include "files/Dxfin.h"

#include "engine/RecordArena.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "files/CommaText.h"
#include "files/DxfGroups.h"
#include "files/DxfShapes.h"
#include "files/ParallelWork.h"
#include "files/Scalecanvasio.h"
#include "platform/Cp932.h"
#include "platform/PathForm.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Extents written by a program that had nothing to measure.
constexpr double kUnsetExtent = 1e19;
// Block references within references, at most.
constexpr int kMaxBlockDepth = 16;
// Room reserved ahead for a polyline's vertices, whatever its count claims.
constexpr int kMaxReservedVertices = 4096;

enum class TKind : unsigned char {
    Line,
    Point,
    Circle,
    Arc,
    Ellipse,
    Text,
    MText,
    Attrib,
    LwPolyline,
    Polyline,
    Insert,
    Dimension,
};

// What an entity holds besides its kind, style, flags, first two points, name and vertices: an
// entity whose other fields all keep these values stores none of them.
struct TEntityExtra {
    // The extrusion direction (normalised) and the height above the object plane (group 30, or
    // 38 of a LWPOLYLINE): entities kept in object coordinates lie in the plane it gives.
    std::array<double, 3> Extrusion{0, 0, 1};
    double Z = 0;
    double MajorZ = 0; // ELLIPSE: the z of the major axis end
    double F40 = 0, F41 = 1, F42 = 1, F44 = 0, F45 = 0, F50 = 0, F51 = 0;
    int I71 = 0, I72 = 0, I73 = 0, I74 = 0;
};
// Compared byte for byte with the defaults: no padding may hide in it.
static_assert(sizeof(TEntityExtra) == 12 * sizeof(double) + 4 * sizeof(int));
const TEntityExtra kDefaultExtra{};

// One entity as a record of fixed size; what only some entities hold lies in the arrays of the
// list that keeps it (TEntityList), so a file of plain lines holds little more than its points.
struct TEntity {
    static constexpr uint32_t kNoExtra = std::numeric_limits<uint32_t>::max();
    TKind Kind = TKind::Line;
    bool PaperSpace = false;
    bool HasDirection = false; // MTEXT 11/21 given
    // Position in the layer list; while a part of ENTITIES is read on a worker thread, a layer
    // the part found first is -1 - its position among the part's new layers.
    int Layer = 0;
    int LineType = 1; // the canvas's line type
    int Color = kDxfByLayer;
    int I70 = 0;
    std::array<double, 2> X{}, Y{}; // groups 10, 11 and 20, 21
    uint32_t Extra = kNoExtra;      // in the list's Extras
    // A polyline's vertices in the list's Vertices, an insert's attributes in its Attribs.
    uint32_t First = 0, Count = 0;
    // In the list's Strings: the model bytes of a text, the block an INSERT or DIMENSION names.
    uint32_t Name = 0, NameSize = 0;
};

// Entities in file order and what they hold besides their records.
struct TEntityList {
    std::vector<TEntity> Items;
    std::vector<TEntity> Attribs; // the inserts' attributes
    std::vector<TEntityExtra> Extras;
    std::vector<TDxfVertex> Vertices;
    std::string Strings;

    const TEntityExtra& ExtraOf(const TEntity& e) const {
        return e.Extra == TEntity::kNoExtra ? kDefaultExtra : Extras[e.Extra];
    }
    std::string_view NameOf(const TEntity& e) const {
        return std::string_view(Strings).substr(e.Name, e.NameSize);
    }
    std::span<const TDxfVertex> VerticesOf(const TEntity& e) const {
        return std::span<const TDxfVertex>(Vertices).subspan(e.First, e.Count);
    }
    std::span<const TEntity> AttribsOf(const TEntity& e) const {
        if (e.Kind != TKind::Insert) return {};
        return std::span<const TEntity>(Attribs).subspan(e.First, e.Count);
    }
};

// An entity while its groups are read: its record and every field it may hold.
struct TEntityFields {
    TEntity Core;
    TEntityExtra Extra;
    std::string Name;
    std::vector<TDxfVertex> Vertices;

    void Begin(TKind kind) {
        Core = TEntity{};
        Core.Kind = kind;
        Extra = kDefaultExtra;
        Name.clear();
        Vertices.clear();
    }
};

// A position or size in a list's arrays as its record keeps it.
uint32_t Index32(size_t n) {
    if (n > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    return static_cast<uint32_t>(n);
}

// Appends the entity's record to `into` and what it holds besides to the list's arrays.
void StoreEntity(TEntityList& list, TEntityFields& f, std::vector<TEntity>& into) {
    TEntity& e = f.Core;
    if (std::memcmp(&f.Extra, &kDefaultExtra, sizeof f.Extra) != 0) {
        e.Extra = Index32(list.Extras.size());
        list.Extras.push_back(f.Extra);
    }
    if (!f.Name.empty()) {
        e.Name = Index32(list.Strings.size());
        e.NameSize = Index32(f.Name.size());
        list.Strings += f.Name;
    }
    if (e.Kind == TKind::LwPolyline || e.Kind == TKind::Polyline) {
        e.First = Index32(list.Vertices.size());
        e.Count = Index32(f.Vertices.size());
        list.Vertices.insert(list.Vertices.end(), f.Vertices.begin(), f.Vertices.end());
    }
    into.push_back(e);
}

// What an entity adds to the expansion budget: the points of its shapes.
long long PointsOf(const TEntityList& list, const TEntity& e) {
    if (e.Kind == TKind::Line) return 2;
    if (e.Kind == TKind::LwPolyline || e.Kind == TKind::Polyline)
        return std::max(DxfPolylinePoints(list.VerticesOf(e), (e.I70 & 1) != 0), 1LL);
    return 1;
}

struct TBlock {
    double BaseX = 0, BaseY = 0;
    TEntityList Entities;
};

struct TLayer {
    std::string Name;
    int Aci = 7;
};

// The parsed file.
// The drawing extents a file gives.
struct TDxfExtents {
    bool HasMin = false, HasMax = false;
    double Min[2] = {0, 0}, Max[2] = {0, 0};
};

// A code page a file may name, as iconv names it; in a double-byte page a character's second
// byte may be an ASCII letter's.
struct TCodePage {
    const char* Charset;
    bool DoubleByte;
};

struct TDxfFile {
    bool Utf8 = false; // R2007 and later keep their texts in UTF-8
    // Older files keep their texts in the code page $DWGCODEPAGE names; empty for CP932.
    const TCodePage* CodePage = nullptr;
    // Characters of that code page that CP932 lacks, read as '?', in the texts and layer names
    // the drawing keeps.
    size_t Replaced = 0;
    // The extents of the HEADER section, and those a damaged file gives after it: the header's
    // win.
    TDxfExtents Extents, StrayExtents;
    std::vector<TLayer> Layers;
    std::unordered_map<std::string, int> LayerIndex;
    std::unordered_map<std::string, int> LineTypePosition;
    std::unordered_map<std::string, TBlock> Blocks;
    // The entities of model space: one list per ENTITIES section, or per part of one read on
    // several threads, in file order.
    std::vector<TEntityList> Entities;
    // Entities of model and paper space that were not read, by their name.
    TDxfUnread Unread;

    size_t EntityCount() const {
        size_t count = 0;
        for (const TEntityList& list : Entities)
            count += list.Items.size();
        return count;
    }
};

// --- Texts ---------------------------------------------------------------------------------

// A text's UTF-8 as model bytes, each character CP932 lacks as '?' counted in replaced. The
// diameter signs (U+2205, U+2300) that CAD programs put before a diameter's value are not in
// CP932: they become the φ Japanese drawings write there.
std::string Utf8TextToCp932(std::string utf8, size_t& replaced) {
    static constexpr std::string_view kPhi = "\u03C6";
    for (const std::string_view sign : {std::string_view("\u2205"), std::string_view("\u2300")})
        for (size_t at = utf8.find(sign); at != std::string::npos;
             at = utf8.find(sign, at + kPhi.size()))
            utf8.replace(at, sign.size(), kPhi);
    return Utf8ToCp932(utf8, replaced);
}

// True when a \U+XXXX escape begins at i (the four digits are checked by the reader).
bool EscapeAt(std::string_view text, size_t i) {
    return text[i] == '\\' && i + 7 <= text.size() && (text[i + 1] == 'U' || text[i + 1] == 'u') &&
           text[i + 2] == '+';
}

// The length of the character at i: a CP932 lead byte takes its trail byte along, as that may
// be a backslash's; UTF-8 bytes never are one.
size_t CharLength(std::string_view text, size_t i, bool utf8) {
    return !utf8 && IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                   IsTrailByte(static_cast<unsigned char>(text[i + 1]))
               ? 2
               : 1;
}

// Model bytes of a file's text: UTF-8 converted for the versions that use it, control
// characters dropped, \U+XXXX escapes turned into the characters they name. Characters that
// CP932 lacks, of the file's encoding or named by escapes, are counted in *replaced when given.
std::string ModelBytesOf(const TDxfFile& file, std::string_view raw, size_t* replaced) {
    size_t uncounted = 0;
    size_t& lacking = replaced ? *replaced : uncounted;
    std::string plain;
    plain.reserve(raw.size());
    for (char c : raw)
        if (static_cast<unsigned char>(c) >= 0x20) plain.push_back(c);
    // Another code page becomes CP932 first; the escapes are ASCII and pass unchanged.
    if (!file.Utf8 && file.CodePage)
        plain = CodePageToCp932(plain, file.CodePage->Charset, lacking);
    bool escaped = false;
    for (size_t i = 0; i < plain.size() && !escaped; i += CharLength(plain, i, file.Utf8))
        escaped = EscapeAt(plain, i);
    if (!escaped) {
        if (!file.Utf8) return plain;
        bool ascii = std::all_of(plain.begin(), plain.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        return ascii ? plain : Utf8TextToCp932(std::move(plain), lacking);
    }
    // With escapes the text is assembled in UTF-8 and converted once.
    std::string out;
    size_t i = 0;
    auto hexValue = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string pending; // bytes of the file's own encoding
    auto flush = [&] {
        if (pending.empty()) return;
        out += file.Utf8 ? pending : Cp932ToUtf8(pending);
        pending.clear();
    };
    while (i < plain.size()) {
        if (EscapeAt(plain, i)) {
            unsigned code = 0;
            bool ok = true;
            for (size_t k = 3; k < 7; ++k) {
                const int h = hexValue(plain[i + k]);
                if (h < 0) ok = false;
                code = code * 16 + static_cast<unsigned>(std::max(h, 0));
            }
            if (ok) {
                flush();
                AppendUtf8(out, code);
                i += 7;
                continue;
            }
        }
        const size_t length = CharLength(plain, i, file.Utf8);
        pending.append(plain, i, length);
        i += length;
    }
    flush();
    return Utf8TextToCp932(std::move(out), lacking);
}

// A text value or name as the drawing keeps it: its model bytes with the caret forms read, in
// the form a drawing file carries (no byte that ends a line of it).
std::string DecodeText(const TDxfFile& file, std::string_view raw, size_t* replaced = nullptr) {
    std::string text = DxfCaretDecoded(ModelBytesOf(file, raw, replaced));
    CarryText(text);
    return text;
}

// The code page of a $DWGCODEPAGE value, or null for CP932 and for names not known (read as
// CP932, as files without the variable are).
const TCodePage* CodePageNamed(std::string_view name) {
    struct TNamedPage {
        std::string_view Name;
        TCodePage Page;
    };
    static constexpr std::array<TNamedPage, 13> kCodePages = {{
        {"ANSI_874", {"CP874", false}},
        {"ANSI_936", {"CP936", true}},
        {"ANSI_949", {"CP949", true}},
        {"ANSI_950", {"CP950", true}},
        {"ANSI_1250", {"CP1250", false}},
        {"ANSI_1251", {"CP1251", false}},
        {"ANSI_1252", {"CP1252", false}},
        {"ANSI_1253", {"CP1253", false}},
        {"ANSI_1254", {"CP1254", false}},
        {"ANSI_1255", {"CP1255", false}},
        {"ANSI_1256", {"CP1256", false}},
        {"ANSI_1257", {"CP1257", false}},
        {"ANSI_1258", {"CP1258", false}},
    }};
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    for (const TNamedPage& page : kCodePages)
        if (SameName(page.Name, name)) return &page.Page;
    return nullptr;
}

// The key by which a file tells its layers, blocks and line types apart: the name's bytes as the
// file writes them, before any conversion, since names that differ only in characters CP932
// lacks ("Tür", "Tör") are two names to the file and would read alike ("T?r"). ASCII letters
// are folded to capitals, never a byte within a character of the file's encoding: UTF-8 and the
// single-byte pages hold none there, CP932 and the double-byte pages may.
std::string FileNameKey(const TDxfFile& file, std::string_view raw) {
    if (!file.Utf8 && !file.CodePage) return DxfNameKey(raw);
    const bool pairs = !file.Utf8 && file.CodePage->DoubleByte;
    std::string key(raw);
    for (size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (pairs && c >= 0x81) {
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z') key[i] = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

// --- Progress ------------------------------------------------------------------------------

// Steps the caller's progress window at even parts of one stage's work (bytes parsed, entities
// added): a record costs one comparison, and a step comes only when a mark is passed.
class TProgressMarks {
  public:
    TProgressMarks(TFileProgress* progress, size_t total, int steps)
        : progress_(progress), total_(total), steps_(steps) {
        if (progress_) next_ = MarkOf(1);
    }
    void Reach(size_t done) {
        if (done >= next_) Pass(done);
    }
    // The stage is over: the steps it has not taken yet.
    void Finish() {
        if (progress_) Pass(total_);
    }

  private:
    size_t MarkOf(int step) const {
        return static_cast<size_t>(static_cast<double>(total_) * step / steps_);
    }
    void Pass(size_t done) {
        while (taken_ < steps_ && done >= MarkOf(taken_ + 1)) {
            ++taken_;
            progress_->Step();
        }
        next_ = taken_ < steps_ ? MarkOf(taken_ + 1) : kNever;
    }

    static constexpr size_t kNever = std::numeric_limits<size_t>::max();
    TFileProgress* progress_;
    size_t total_;
    int steps_;
    int taken_ = 0;
    size_t next_ = kNever;
};

// The steps of a read after the first (the window shown, then the bytes loaded): three while
// the groups are parsed, two while the shapes are added.
constexpr int kParseSteps = 3;
constexpr int kAddSteps = 2;

// --- Parsing -------------------------------------------------------------------------------

// What reading one part of an ENTITIES section on a worker thread adds to the file, kept apart
// until the parts are joined in file order.
struct TPartState {
    struct TNewLayer {
        std::string Name;
        std::string Key;
        size_t Replaced; // characters of its code page that CP932 lacks
    };
    std::vector<TNewLayer> NewLayers; // layers the table lacks, in the order the part met them
    std::unordered_map<std::string, int> NewLayerIndex;
    size_t Replaced = 0;
    TDxfUnread Unread;
};

class TParser {
  public:
    TParser(std::string_view bytes, TDxfFile& file, TProgressMarks& marks, size_t partBytes)
        : bytes_(bytes), reader_(bytes), file_(file), marks_(&marks),
          partBytes_(std::max<size_t>(partBytes, 1)) {}
    void Run();

  private:
    // A reader of one part of ENTITIES, beginning at an entity after linesBefore lines of the
    // file, that adds to `part` what it would add to the file.
    TParser(std::string_view part, size_t linesBefore, TDxfFile& file, TPartState& state)
        : bytes_(part), reader_(part, linesBefore), file_(file), part_(&state) {}

    void Header();
    void ExtentGroup(std::string_view& variable, TDxfExtents& into);
    void Tables();
    void Blocks();
    void Entities();
    bool EntitiesInParts();
    // The entities up to ENDSEC (a section) or ENDBLK (a block definition). A part's reader
    // returns at the end of its bytes too; true when ENDSEC or EOF ended the entities.
    bool EntitiesOf(TEntityList& into, bool inBlock);
    bool ReadEntity(std::string_view name, TEntityList& list);
    void EntityGroups(TEntityFields& e);
    void Vertices(TEntityFields& polyline);
    void Attributes(TEntityList& list, TEntity& insert);
    void SkipRecord();
    void CountUnread(std::string_view name);
    int LayerOf(std::string_view rawName);
    int LineTypeOf(std::string_view rawName) const;
    size_t& Replaced() { return part_ ? part_->Replaced : file_.Replaced; }
    // A name as the drawing keeps it; replaced counts what its code page had and CP932 lacks.
    std::string Name(std::string_view raw, size_t* replaced = nullptr) const {
        return DecodeText(file_, raw, replaced);
    }
    // The key of a block's name. A block is never shown, its name only joins the references to
    // the definition: it is compared as the file writes it, its caret forms unread too, as
    // "(^ ^)" and "(^^)" are two names to the programs that write them.
    std::string BlockKey(std::string_view raw) const { return FileNameKey(file_, raw); }

    std::string_view bytes_;
    TDxfGroupReader reader_;
    // A part's reader only reads the file's tables and code page; what it adds goes to part_.
    TDxfFile& file_;
    TProgressMarks* marks_ = nullptr;
    TPartState* part_ = nullptr;
    size_t partBytes_ = 0; // see TDXFin::PartBytes
    TDxfGroup g_;
    TEntityFields fields_, attribFields_;
    // The last layer looked up: consecutive entities mostly share it.
    std::string lastLayerName_;
    int lastLayer_ = 0;
    bool hasLastLayer_ = false;
};

void TParser::CountUnread(std::string_view name) {
    TDxfUnread& unread = part_ ? part_->Unread : file_.Unread;
    if (auto found = unread.find(name); found != unread.end())
        ++found->second;
    else
        unread.emplace(name, 1);
}

void TParser::SkipRecord() {
    while (!reader_.AtRecordEnd())
        reader_.Next(g_);
}

int TParser::LayerOf(std::string_view rawName) {
    if (hasLastLayer_ && rawName == lastLayerName_) return lastLayer_;
    std::string key = FileNameKey(file_, rawName);
    auto found = file_.LayerIndex.find(key);
    int index = 0;
    if (found != file_.LayerIndex.end()) {
        index = found->second;
    } else if (part_) {
        // Kept apart: the parts before this one may name the layer first.
        auto [own, added] =
            part_->NewLayerIndex.emplace(key, static_cast<int>(part_->NewLayers.size()));
        if (added) {
            size_t replaced = 0;
            std::string name = Name(rawName, &replaced);
            part_->NewLayers.push_back({std::move(name), std::move(key), replaced});
        }
        index = -1 - own->second;
    } else {
        // A layer the table lacks is appended to it, as if it had been listed.
        index = static_cast<int>(file_.Layers.size());
        file_.Layers.push_back({Name(rawName, &file_.Replaced), 7});
        file_.LayerIndex.emplace(std::move(key), index);
    }
    lastLayerName_.assign(rawName);
    lastLayer_ = index;
    hasLastLayer_ = true;
    return index;
}

int TParser::LineTypeOf(std::string_view rawName) const {
    const std::string key = FileNameKey(file_, rawName);
    if (key == "CONTINUOUS" || key == "BYLAYER" || key == "BYBLOCK") return 1;
    if (const int own = DxfOwnLineType(key); own >= 0) return own;
    auto found = file_.LineTypePosition.find(key);
    if (found == file_.LineTypePosition.end()) return 0;
    return found->second % 9 + 1;
}

void TParser::Run() {
    // Header variables a damaged file, or one of another CAD library, puts outside HEADER.
    std::string_view stray;
    while (reader_.Next(g_)) {
        if (g_.Code != 0) {
            ExtentGroup(stray, file_.StrayExtents);
            continue;
        }
        stray = {};
        if (g_.Value == "EOF") return;
        if (!SameName(g_.Value, "SECTION")) continue;
        if (!reader_.Next(g_)) throw TDxfFormatError(TDxfDamage::Truncated, g_.Line);
        const std::string_view section = g_.Value;
        if (g_.Code == 2 && SameName(section, "HEADER"))
            Header();
        else if (g_.Code == 2 && SameName(section, "TABLES"))
            Tables();
        else if (g_.Code == 2 && SameName(section, "BLOCKS"))
            Blocks();
        else if (g_.Code == 2 && SameName(section, "ENTITIES"))
            Entities();
        else {
            // Any other section is passed over up to its end.
            while (reader_.Next(g_)) {
                if (g_.Code == 0 && SameName(g_.Value, "ENDSEC")) break;
                ExtentGroup(stray, file_.StrayExtents);
            }
            if (g_.Code != 0 || !SameName(g_.Value, "ENDSEC"))
                throw TDxfFormatError(TDxfDamage::Truncated, g_.Line);
        }
    }
}

void TParser::Header() {
    std::string_view variable;
    while (reader_.Next(g_)) {
        if (g_.Code == 0) {
            if (SameName(g_.Value, "ENDSEC")) return;
            continue;
        }
        if (SameName(variable, "$ACADVER") && g_.Code == 1) {
            // AC1021 (R2007) and later: texts are UTF-8.
            std::string_view v = g_.Value;
            while (!v.empty() && v.back() == ' ')
                v.remove_suffix(1);
            file_.Utf8 = v.size() >= 6 && v.substr(0, 2) == "AC" && v.substr(2) >= "1021";
        } else if (SameName(variable, "$DWGCODEPAGE") && g_.Code == 3) {
            file_.CodePage = CodePageNamed(g_.Value);
        } else {
            ExtentGroup(variable, file_.Extents);
        }
    }
    throw TDxfFormatError(TDxfDamage::Truncated, g_.Line);
}

// A group of the extents variables, wherever it stands; a "9" group names the variable the
// groups after it belong to.
void TParser::ExtentGroup(std::string_view& variable, TDxfExtents& into) {
    if (g_.Code == 9) {
        variable = g_.Value;
        return;
    }
    if (g_.Code != 10 && g_.Code != 20) return;
    const size_t axis = g_.Code == 10 ? 0 : 1;
    if (SameName(variable, "$EXTMIN")) {
        into.Min[axis] = TDxfGroupReader::Real(g_);
        into.HasMin = true;
    } else if (SameName(variable, "$EXTMAX")) {
        into.Max[axis] = TDxfGroupReader::Real(g_);
        into.HasMax = true;
    }
}

void TParser::Tables() {
    while (reader_.Next(g_)) {
        if (g_.Code != 0) continue;
        if (SameName(g_.Value, "ENDSEC")) return;
        const bool layer = SameName(g_.Value, "LAYER");
        const bool lineType = SameName(g_.Value, "LTYPE");
        if (!layer && !lineType) continue;
        std::string_view rawName;
        bool named = false;
        int aci = 7;
        while (!reader_.AtRecordEnd()) {
            reader_.Next(g_);
            if (g_.Code == 2) {
                rawName = g_.Value; // a view into the file's bytes
                named = true;
            } else if (g_.Code == 62 && layer) {
                aci = TDxfGroupReader::Integer(g_);
            }
        }
        // The table heads "TABLE / 2 LAYER" carry their name on the TABLE record, so every
        // LAYER or LTYPE record here is an entry.
        if (!named) continue;
        const std::string key = FileNameKey(file_, rawName);
        if (layer) {
            // A name listed twice keeps its first place.
            if (file_.LayerIndex.count(key)) continue;
            aci = aci >= -255 && aci <= 255 ? std::abs(aci) : 7;
            file_.LayerIndex.emplace(key, static_cast<int>(file_.Layers.size()));
            file_.Layers.push_back(
                {Name(rawName, &file_.Replaced), aci >= 1 && aci <= 255 ? aci : 7});
        } else {
            file_.LineTypePosition.emplace(key, static_cast<int>(file_.LineTypePosition.size()));
        }
    }
    throw TDxfFormatError(TDxfDamage::Truncated, g_.Line);
}

void TParser::Blocks() {
    while (reader_.Next(g_)) {
        if (g_.Code != 0) continue;
        if (SameName(g_.Value, "ENDSEC")) return;
        if (!SameName(g_.Value, "BLOCK")) continue;
        std::string name;
        TBlock block;
        while (!reader_.AtRecordEnd()) {
            reader_.Next(g_);
            if (g_.Code == 2)
                name = BlockKey(g_.Value);
            else if (g_.Code == 10)
                block.BaseX = TDxfGroupReader::Real(g_);
            else if (g_.Code == 20)
                block.BaseY = TDxfGroupReader::Real(g_);
        }
        EntitiesOf(block.Entities, true);
        // A name defined twice keeps its first definition.
        if (!name.empty()) file_.Blocks.emplace(std::move(name), std::move(block));
    }
    throw TDxfFormatError(TDxfDamage::Truncated, g_.Line);
}

// Fewer bytes than an entity of model space takes in most files (a LINE with its layer, handle
// and points takes 100 to 200).
constexpr size_t kLeastEntityBytes = 64;

// The start of a line at or after `from` that begins an entity of its own: a group 0 whose
// value begins with a letter, which no code line can, so that the "0" is a code and not a value,
// and is none of the records read with the entity before it. npos when there is none.
size_t EntityStartAfter(std::string_view bytes, size_t from) {
    size_t at = from;
    if (at > 0) {
        at = bytes.find('\n', at - 1);
        if (at == std::string_view::npos) return at;
        ++at;
    }
    while (at < bytes.size()) {
        const size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) break;
        int code = -1;
        if (ParseDxfCode(bytes.substr(at, end - at), code) && code == 0) {
            std::string_view value = bytes.substr(end + 1);
            value = value.substr(0, value.find('\n'));
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            const char c = value.empty() ? '\0' : value.front();
            const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            auto named = [&](std::string_view name) {
                return value.size() >= name.size() && SameName(value.substr(0, name.size()), name);
            };
            if (word && !named("VERTEX") && !named("SEQEND") && !named("ATTRIB")) return at;
        }
        at = end + 1;
    }
    return std::string_view::npos;
}

void TParser::Entities() {
    if (!part_ && (bytes_.size() - reader_.Position()) / 4 >= partBytes_ && EntitiesInParts())
        return;
    EntitiesOf(file_.Entities.emplace_back(), false);
}

// The section read in parts side by side. Each part begins at an entity of its own, so it
// reads as the whole section would read there; the parts up to the one that meets ENDSEC or
// EOF are joined in file order, layers the table lacks numbered as the one reader would have
// numbered them. False when a part up to there found the file damaged (or the section never
// ends): the section is then read again by the one reader, for the same message.
bool TParser::EntitiesInParts() {
    const size_t start = reader_.Position();
    const std::string_view section = bytes_.substr(start);
    std::vector<size_t> cuts{0};
    const size_t parts = section.size() / partBytes_;
    for (size_t i = 1; i < parts; ++i) {
        const size_t at = EntityStartAfter(section, std::max(i * partBytes_, cuts.back() + 1));
        if (at == std::string_view::npos) break;
        cuts.push_back(at);
    }
    cuts.push_back(section.size());
    struct TPart {
        TEntityList List;
        TPartState State;
        bool Ended = false, Damaged = false;
        size_t End = 0, Lines = 0;
        TDxfGroup Last;
    };
    std::vector<TPart> read(cuts.size() - 1);
    RunInParallel(read.size(), [&](size_t i) {
        TPart& part = read[i];
        TParser parser(section.substr(cuts[i], cuts[i + 1] - cuts[i]), 0, file_, part.State);
        try {
            part.Ended = parser.EntitiesOf(part.List, false);
        } catch (const TDxfFormatError&) {
            part.Damaged = true;
        }
        part.End = cuts[i] + parser.reader_.Position();
        part.Lines = parser.reader_.Lines();
        part.Last = parser.g_;
    });
    size_t last = 0;
    while (last < read.size() && !read[last].Ended && !read[last].Damaged)
        ++last;
    if (last == read.size() || read[last].Damaged) return false;

    size_t lines = reader_.Lines();
    for (size_t i = 0; i <= last; ++i) {
        TPart& part = read[i];
        std::vector<int> layers;
        layers.reserve(part.State.NewLayers.size());
        for (TPartState::TNewLayer& layer : part.State.NewLayers) {
            if (auto found = file_.LayerIndex.find(layer.Key); found != file_.LayerIndex.end()) {
                layers.push_back(found->second);
                continue;
            }
            file_.Replaced += layer.Replaced;
            layers.push_back(static_cast<int>(file_.Layers.size()));
            file_.LayerIndex.emplace(layer.Key, layers.back());
            file_.Layers.push_back({std::move(layer.Name), 7});
        }
        for (std::vector<TEntity>* entities : {&part.List.Items, &part.List.Attribs})
            for (TEntity& e : *entities)
                if (e.Layer < 0) e.Layer = layers[static_cast<size_t>(-1 - e.Layer)];
        file_.Replaced += part.State.Replaced;
        for (const auto& [name, count] : part.State.Unread)
            if (auto found = file_.Unread.find(name); found != file_.Unread.end())
                found->second += count;
            else
                file_.Unread.emplace(name, count);
        file_.Entities.push_back(std::move(part.List));
        if (i < last) lines += part.Lines;
    }
    g_ = read[last].Last;
    g_.Line += lines;
    reader_.MoveTo(start + read[last].End, lines + read[last].Lines);
    marks_->Reach(reader_.Position());
    return true;
}

bool TParser::EntitiesOf(TEntityList& into, bool inBlock) {
    // Room for as many records as the bytes left could hold, about: only the part of it the
    // records fill is ever touched, and they are not moved as the list grows.
    if (!inBlock && into.Items.empty())
        into.Items.reserve((bytes_.size() - reader_.Position()) / kLeastEntityBytes);
    TDxfGroup next;
    while (reader_.Peek(next)) {
        reader_.Next(g_);
        if (g_.Code != 0) continue;
        // A file that ends without closing its last section.
        if (!inBlock && g_.Value == "EOF") return true;
        if (inBlock && SameName(g_.Value, "ENDBLK")) {
            SkipRecord();
            return true;
        }
        if (SameName(g_.Value, "ENDSEC")) {
            if (inBlock) throw TDxfFormatError(TDxfDamage::Truncated, g_.Line);
            return true;
        }
        if (marks_) marks_->Reach(reader_.Position());
        const std::string_view name = g_.Value; // a view into the file's bytes
        const size_t attribs = into.Attribs.size(), extras = into.Extras.size(),
                     vertices = into.Vertices.size(), strings = into.Strings.size();
        if (!ReadEntity(name, into)) {
            if (!inBlock) CountUnread(name);
            SkipRecord();
            continue;
        }
        if (!inBlock && into.Items.back().PaperSpace) {
            // Paper space is not read: the entity goes with all it stored.
            into.Items.pop_back();
            into.Attribs.resize(attribs);
            into.Extras.resize(extras);
            into.Vertices.resize(vertices);
            into.Strings.resize(strings);
            CountUnread(name);
        }
    }
    // The end of a part's bytes.
    if (part_) return false;
    // A file cut off inside a section; an ENTITIES section that simply runs to the end of a
    // file without EOF is read as far as it goes only when no record was left open.
    throw TDxfFormatError(TDxfDamage::Truncated, g_.Line);
}

bool TParser::ReadEntity(std::string_view name, TEntityList& list) {
    struct TName {
        std::string_view Name;
        TKind Kind;
    };
    static constexpr std::array<TName, 12> kNames = {{
        {"LINE", TKind::Line},
        {"POINT", TKind::Point},
        {"CIRCLE", TKind::Circle},
        {"ARC", TKind::Arc},
        {"ELLIPSE", TKind::Ellipse},
        {"TEXT", TKind::Text},
        {"MTEXT", TKind::MText},
        {"ATTRIB", TKind::Attrib},
        {"LWPOLYLINE", TKind::LwPolyline},
        {"POLYLINE", TKind::Polyline},
        {"INSERT", TKind::Insert},
        {"DIMENSION", TKind::Dimension},
    }};
    auto found = std::find_if(kNames.begin(), kNames.end(),
                              [name](const TName& n) { return SameName(n.Name, name); });
    if (found == kNames.end()) return false;
    TEntityFields& e = fields_;
    e.Begin(found->Kind);
    if (e.Core.Kind == TKind::Insert) e.Core.I70 = e.Extra.I71 = 1; // one column, one row
    if (e.Core.Kind == TKind::MText) e.Extra.I71 = 1;               // attached at the top left
    if (e.Core.Kind == TKind::Ellipse) e.Extra.F41 = 0, e.Extra.F42 = 2 * std::numbers::pi;
    EntityGroups(e);
    if (e.Core.Kind == TKind::Polyline) Vertices(e);
    if (e.Core.Kind == TKind::Insert) Attributes(list, e.Core);
    StoreEntity(list, e, list.Items);
    return true;
}

// The groups of one entity, in whatever order they come, up to the next group 0.
void TParser::EntityGroups(TEntityFields& f) {
    TEntity& e = f.Core;
    TEntityExtra& x = f.Extra;
    const bool lw = e.Kind == TKind::LwPolyline;
    const bool mtext = e.Kind == TKind::MText;
    const bool text = e.Kind == TKind::Text || mtext || e.Kind == TKind::Attrib;
    const bool named = e.Kind == TKind::Insert || e.Kind == TKind::Dimension;
    double extrusionZ = 1, extrusionX = 0, extrusionY = 0;
    double elevation = 0;
    bool layered = false;
    std::string& body = f.Name;
    std::string textTail; // MTEXT: group 1 follows the groups 3
    while (!reader_.AtRecordEnd()) {
        reader_.Next(g_);
        const int code = g_.Code;
        if (mtext && code == 101) {
            // An embedded object follows whose groups are not the text's.
            SkipRecord();
            break;
        }
        switch (code) {
        case 1:
            if (mtext)
                textTail.assign(g_.Value);
            else if (text)
                body.assign(g_.Value);
            break;
        case 3:
            if (mtext) body.append(g_.Value);
            break;
        case 2:
            if (named) body = BlockKey(g_.Value);
            break;
        case 6:
            e.LineType = LineTypeOf(g_.Value);
            break;
        case 8:
            e.Layer = LayerOf(g_.Value);
            layered = true;
            break;
        case 10:
            if (lw)
                f.Vertices.push_back({TDxfGroupReader::Real(g_), 0, 0});
            else
                e.X[0] = TDxfGroupReader::Real(g_);
            break;
        case 20:
            if (lw) {
                if (!f.Vertices.empty()) f.Vertices.back().Y = TDxfGroupReader::Real(g_);
            } else {
                e.Y[0] = TDxfGroupReader::Real(g_);
            }
            break;
        case 11:
            e.X[1] = TDxfGroupReader::Real(g_);
            e.HasDirection = true;
            break;
        case 21:
            e.Y[1] = TDxfGroupReader::Real(g_);
            break;
        case 12:
        case 13:
        case 22:
        case 23:
            TDxfGroupReader::Real(g_); // points no shape uses, checked all the same
            break;
        case 30:
            x.Z = TDxfGroupReader::Real(g_);
            break;
        case 31:
            x.MajorZ = TDxfGroupReader::Real(g_);
            break;
        case 38:
            elevation = TDxfGroupReader::Real(g_);
            break;
        case 40:
            x.F40 = TDxfGroupReader::Real(g_);
            break;
        case 41:
            x.F41 = TDxfGroupReader::Real(g_);
            break;
        case 42:
            if (lw) {
                if (!f.Vertices.empty()) f.Vertices.back().Bulge = TDxfGroupReader::Real(g_);
            } else {
                x.F42 = TDxfGroupReader::Real(g_);
            }
            break;
        case 44:
            x.F44 = TDxfGroupReader::Real(g_);
            break;
        case 45:
            x.F45 = TDxfGroupReader::Real(g_);
            break;
        case 50:
            x.F50 = TDxfGroupReader::Real(g_);
            break;
        case 51:
            x.F51 = TDxfGroupReader::Real(g_);
            break;
        case 62:
            e.Color = TDxfGroupReader::Integer(g_);
            break;
        case 67:
            e.PaperSpace = TDxfGroupReader::Integer(g_) != 0;
            break;
        case 70:
            e.I70 = TDxfGroupReader::Integer(g_);
            break;
        case 71:
            x.I71 = TDxfGroupReader::Integer(g_);
            break;
        case 72:
            x.I72 = TDxfGroupReader::Integer(g_);
            break;
        case 73:
            x.I73 = TDxfGroupReader::Integer(g_);
            break;
        case 74:
            x.I74 = TDxfGroupReader::Integer(g_);
            break;
        case 90:
            if (lw) {
                const int declared = TDxfGroupReader::Integer(g_);
                f.Vertices.reserve(
                    static_cast<size_t>(std::clamp(declared, 0, kMaxReservedVertices)));
            }
            break;
        case 210:
            extrusionX = TDxfGroupReader::Real(g_);
            break;
        case 220:
            extrusionY = TDxfGroupReader::Real(g_);
            break;
        case 230:
            extrusionZ = TDxfGroupReader::Real(g_);
            break;
        default:
            break;
        }
    }
    if (!layered) e.Layer = LayerOf("0"); // an entity that names no layer is on layer "0"
    const double length =
        std::sqrt(extrusionX * extrusionX + extrusionY * extrusionY + extrusionZ * extrusionZ);
    // No direction at all, or none that is a number, is the default one.
    if (length > 0 && std::isfinite(length))
        x.Extrusion = {extrusionX / length, extrusionY / length, extrusionZ / length};
    if (lw) x.Z = elevation;
    if (mtext) body += textTail;
    if (text) body = DecodeText(file_, body, &Replaced());
}

// The VERTEX records of a POLYLINE, up to its SEQEND.
void TParser::Vertices(TEntityFields& polyline) {
    TDxfGroup next;
    while (reader_.Peek(next) && next.Code == 0) {
        if (SameName(next.Value, "SEQEND")) {
            reader_.Next(g_);
            SkipRecord();
            return;
        }
        if (!SameName(next.Value, "VERTEX")) return; // a polyline left without its SEQEND
        reader_.Next(g_);
        TDxfVertex v{0, 0, 0};
        int flags = 0;
        while (!reader_.AtRecordEnd()) {
            reader_.Next(g_);
            if (g_.Code == 10)
                v.X = TDxfGroupReader::Real(g_);
            else if (g_.Code == 20)
                v.Y = TDxfGroupReader::Real(g_);
            else if (g_.Code == 42)
                v.Bulge = TDxfGroupReader::Real(g_);
            else if (g_.Code == 70)
                flags = TDxfGroupReader::Integer(g_);
        }
        // Spline frame points (16) and the face records of a polyface mesh (128) are no
        // vertices of the outline.
        if ((flags & (16 | 128)) == 0) polyline.Vertices.push_back(v);
    }
}

// The ATTRIB records following an INSERT, up to their SEQEND.
void TParser::Attributes(TEntityList& list, TEntity& insert) {
    insert.First = Index32(list.Attribs.size());
    TDxfGroup next;
    while (reader_.Peek(next) && next.Code == 0) {
        if (SameName(next.Value, "SEQEND")) {
            reader_.Next(g_);
            SkipRecord();
            break;
        }
        if (!SameName(next.Value, "ATTRIB")) break;
        reader_.Next(g_);
        attribFields_.Begin(TKind::Attrib);
        EntityGroups(attribFields_);
        StoreEntity(list, attribFields_, list.Attribs);
    }
    insert.Count = Index32(list.Attribs.size() - insert.First);
}

// --- Shapes --------------------------------------------------------------------------------

// The map of an entity's own coordinates to the drawing's plane, after t. Lines, points,
// ellipses, MTEXT and 3-D polylines are in world coordinates; the other entities lie in the
// plane of their extrusion.
TDxfAffine ObjectToWorld(const TDxfAffine& t, const TEntity& e, const TEntityExtra& x) {
    const bool world = e.Kind == TKind::Line || e.Kind == TKind::Point ||
                       e.Kind == TKind::Ellipse || e.Kind == TKind::MText ||
                       (e.Kind == TKind::Polyline && (e.I70 & 8) != 0);
    const std::array<double, 3>& n = x.Extrusion;
    if (world || (n[0] == 0 && n[1] == 0 && n[2] == 1)) return t;
    return t * DxfObjectPlane(n, x.Z);
}

// What a block reference hands to the entities of its block.
struct TInherited {
    int Layer = -1; // the reference's layer, for entities on layer "0"; -1 in model space
    int Aci = 7;    // the reference's colour, for entities coloured by block
};

class TBuilder {
  public:
    TBuilder(TScaleCanvas& sc, const TDxfFile& file, TDxfShapeSink& sink, long long budget)
        : sc_(sc), file_(file), sink_(sink), budget_(budget) {}

    void Model(TProgressMarks& marks) {
        layerZero_ = -1;
        if (auto zero = file_.LayerIndex.find("0"); zero != file_.LayerIndex.end())
            layerZero_ = zero->second;
        size_t done = 0;
        for (const TEntityList& list : file_.Entities)
            for (const TEntity& e : list.Items) {
                marks.Reach(done++);
                Entity(list, e, TDxfAffine{}, TInherited{}, 0);
            }
        marks.Finish();
    }
    bool Recursive = false;  // a block that references itself was met
    bool OverBudget = false; // references stopped adding shapes
    bool TooDeep = false;    // nesting beyond the depth limit was left out

  private:
    void Entity(const TEntityList& list, const TEntity& e, const TDxfAffine& t,
                const TInherited& from, int depth);
    void Insert(const TEntityList& list, const TEntity& e, const TDxfAffine& t,
                const TInherited& from, int depth);
    void Block(std::string_view name, const TDxfAffine& t, const TInherited& from, int depth);
    void Text(const TEntityList& list, const TEntity& e, const TDxfAffine& t,
              const TDxfStyle& style);
    void Polyline(const TEntityList& list, const TEntity& e, const TDxfAffine& t,
                  const TDxfStyle& style);
    TDxfStyle StyleOf(const TEntity& e, const TInherited& from) const;
    // Entities of model space are bounded by the file's size; what blocks add is counted in
    // the points it makes (a placement counts one), since one bulged polyline placed a million
    // times would otherwise fill any memory.
    bool Spend(int depth, long long points = 1) {
        if (depth == 0) return true;
        expanded_ += points;
        if (expanded_ > budget_) {
            OverBudget = true;
            return false;
        }
        return true;
    }

    TScaleCanvas& sc_;
    const TDxfFile& file_;
    TDxfShapeSink& sink_;
    int layerZero_ = -1;
    long long budget_;
    long long expanded_ = 0;
    std::vector<const std::string*> chain_; // the blocks being expanded, outermost first
};

TDxfStyle TBuilder::StyleOf(const TEntity& e, const TInherited& from) const {
    const int layer = (e.Layer == layerZero_ && from.Layer >= 0) ? from.Layer : e.Layer;
    int aci = e.Color;
    if (aci < -kDxfByLayer || aci > kDxfByLayer) aci = kDxfByLayer; // no colour at all
    if (aci < 0) aci = -aci; // a negative colour marks a layer that is off
    if (aci == kDxfByLayer)
        aci = layer >= 0 && layer < static_cast<int>(file_.Layers.size())
                  ? file_.Layers[static_cast<size_t>(layer)].Aci
                  : 7;
    else if (aci == kDxfByBlock)
        aci = from.Aci;
    TDxfStyle style;
    style.Layer = layer;
    style.Aci = aci;
    style.Color = DxfColorToCanvas(aci);
    style.LineType = e.LineType;
    return style;
}

void TBuilder::Entity(const TEntityList& list, const TEntity& e, const TDxfAffine& t,
                      const TInherited& from, int depth) {
    if (e.Kind == TKind::Insert) {
        Insert(list, e, t, from, depth);
        return;
    }
    if (e.Kind == TKind::Dimension) {
        // A dimension is drawn by its block, already placed in world coordinates.
        const TDxfStyle style = StyleOf(e, from);
        if (e.NameSize > 0) Block(list.NameOf(e), t, {style.Layer, style.Aci}, depth + 1);
        return;
    }
    if (depth > 0 && !Spend(depth, PointsOf(list, e))) return;
    const TDxfStyle style = StyleOf(e, from);
    const TEntityExtra& x = list.ExtraOf(e);
    // Entities kept in object coordinates (circles, arcs, texts, 2-D polylines) lie in the plane
    // of their extrusion; lines, points and ellipses are in world coordinates.
    const TDxfAffine local = ObjectToWorld(t, e, x);
    switch (e.Kind) {
    case TKind::Line: {
        const auto [x1, y1] = t.Apply(e.X[0], e.Y[0]);
        const auto [x2, y2] = t.Apply(e.X[1], e.Y[1]);
        sink_.Line(style, x1, y1, x2, y2);
        break;
    }
    case TKind::Point: {
        const auto [x, y] = t.Apply(e.X[0], e.Y[0]);
        sink_.Point(style, x, y);
        break;
    }
    case TKind::Circle: {
        TDxfArc arc;
        const bool made = DxfCircularArc(local, e.X[0], e.Y[0], x.F40, 0, 360, true, arc);
        sink_.Arc(style, made, arc);
        break;
    }
    case TKind::Arc: {
        TDxfArc arc;
        const bool made = DxfCircularArc(local, e.X[0], e.Y[0], x.F40, x.F50, x.F51, false, arc);
        sink_.Arc(style, made, arc);
        break;
    }
    case TKind::Ellipse: {
        TDxfArc arc;
        const bool made = DxfEllipseArc(t, e.X[0], e.Y[0], {e.X[1], e.Y[1], x.MajorZ}, x.F40, x.F41,
                                        x.F42, x.Extrusion, arc);
        sink_.Arc(style, made, arc);
        break;
    }
    case TKind::Text:
    case TKind::MText:
    case TKind::Attrib:
        Text(list, e, e.Kind == TKind::MText ? t : local, style);
        break;
    case TKind::LwPolyline:
    case TKind::Polyline:
        Polyline(list, e, local, style);
        break;
    default:
        break;
    }
}

void TBuilder::Text(const TEntityList& list, const TEntity& e, const TDxfAffine& t,
                    const TDxfStyle& style) {
    if (e.Kind == TKind::Attrib && (e.I70 & 1) != 0) return; // an invisible attribute
    const TEntityExtra& more = list.ExtraOf(e);
    TDxfText text;
    text.Body =
        e.Kind == TKind::MText ? DxfMTextPlain(list.NameOf(e)) : DxfTextPlain(list.NameOf(e));
    double x = e.X[0], y = e.Y[0];
    double angle = more.F50;
    if (e.Kind == TKind::MText) {
        text.Anchor = DxfMTextAnchor(more.I71);
        text.Kind = sc_.TextStyle().TextNo;
        text.Vertical = more.I72 == 3 ? 1 : 0; // drawn top to bottom
        if (e.HasDirection && (e.X[1] != 0 || e.Y[1] != 0))
            angle = std::atan2(e.Y[1], e.X[1]) * 180 / std::numbers::pi;
    } else {
        // ATTRIB keeps its vertical alignment in group 74, TEXT in group 73.
        const int vertical = e.Kind == TKind::Attrib ? more.I74 : more.I73;
        text.Anchor = DxfTextAnchor(more.I72, vertical);
        text.Kind = 3;
        // Left on the baseline, aligned and fitted texts stand on their first point, every
        // other alignment on the second.
        if (!(more.I72 == 0 && vertical == 0) && more.I72 != 3 && more.I72 != 5)
            x = e.X[1], y = e.Y[1];
    }
    const auto [px, py] = t.Apply(x, y);
    text.X = px, text.Y = py;
    text.Angle = t.Direction(angle);
    sink_.Text(style, text);
}

void TBuilder::Polyline(const TEntityList& list, const TEntity& e, const TDxfAffine& t,
                        const TDxfStyle& style) {
    const int flags = e.I70;
    // Meshes and polyface meshes are surfaces, not outlines.
    if (e.Kind == TKind::Polyline && (flags & (16 | 64)) != 0) return;
    const bool closed = (flags & 1) != 0;
    sink_.Polyline(style, t, list.VerticesOf(e), closed);
}

void TBuilder::Insert(const TEntityList& list, const TEntity& e, const TDxfAffine& t,
                      const TInherited& from, int depth) {
    const TDxfStyle style = StyleOf(e, from);
    const TInherited inner{style.Layer, style.Aci};
    // Attributes stand where they were placed, in the coordinates around the reference.
    for (const TEntity& attrib : list.AttribsOf(e))
        Entity(list, attrib, t, from, depth);
    const TEntityExtra& x = list.ExtraOf(e);
    const int columns = std::max(e.I70, 1);
    const int rows = std::max(x.I71, 1);
    const TDxfAffine base = ObjectToWorld(t, e, x);
    const std::string_view name = list.NameOf(e);
    auto block = file_.Blocks.find(std::string(name));
    if (block == file_.Blocks.end()) return;
    for (int row = 0; row < rows && !OverBudget; ++row)
        for (int column = 0; column < columns && Spend(depth + 1); ++column) {
            const TDxfAffine place =
                base * TDxfAffine::Translate(e.X[0], e.Y[0]) * TDxfAffine::Rotate(x.F50) *
                TDxfAffine::Translate(column * x.F44, row * x.F45) *
                TDxfAffine::Scale(x.F41, x.F42) *
                TDxfAffine::Translate(-block->second.BaseX, -block->second.BaseY);
            Block(name, place, inner, depth + 1);
        }
}

void TBuilder::Block(std::string_view name, const TDxfAffine& t, const TInherited& from,
                     int depth) {
    auto block = file_.Blocks.find(std::string(name));
    if (block == file_.Blocks.end()) return;
    if (std::any_of(chain_.begin(), chain_.end(),
                    [&](const std::string* n) { return *n == name; })) {
        Recursive = true;
        return;
    }
    if (depth > kMaxBlockDepth) {
        TooDeep = true;
        return;
    }
    chain_.push_back(&block->first);
    const TEntityList& list = block->second.Entities;
    for (const TEntity& e : list.Items) {
        if (OverBudget) break;
        Entity(list, e, t, from, depth);
    }
    chain_.pop_back();
}

// --- Messages ------------------------------------------------------------------------------

QString FileNameOf(const std::string& path) {
    const QString name = PathToQString(path);
    const qsizetype slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    return name.mid(slash + 1);
}

QString DamageMessage(const QString& name, const TDxfFormatError& error) {
    const QString where = QStringLiteral("（%1 行目）").arg(static_cast<qulonglong>(error.Line));
    switch (error.Damage) {
    case TDxfDamage::Binary:
        return QStringLiteral("%1 はバイナリ形式の DXF ファイルです。読み込めるのはアスキー形式の "
                              "DXF ファイルだけです。アスキー形式で保存し直してください。")
            .arg(name);
    case TDxfDamage::NotDxf:
        return QStringLiteral("%1 は DXF ファイルではありません。").arg(name);
    case TDxfDamage::BadCode:
        return QStringLiteral("%1 は壊れています。グループコードでない行があります%2。")
            .arg(name, where);
    case TDxfDamage::BadNumber:
        return QStringLiteral("%1 は壊れています。数値であるべき値が数値ではありません%2。")
            .arg(name, where);
    case TDxfDamage::Truncated:
        return QStringLiteral("%1 は壊れています。ファイルが途中で終わっています%2。")
            .arg(name, where);
    }
    return {};
}

} // namespace

QString DxfReadCaption() {
    return QStringLiteral("DXF ファイルの読込");
}

void TDXFin::Finish(int result, const QString& message) {
    message_ = message;
    if (ShowMessages && !message.isEmpty())
        UserQuestions().ShowMessage(DxfReadCaption(), message,
                                    result == 0 ? TMessageKind::Warning : TMessageKind::Error);
}

int TDXFin::ReadDxf(const std::string& path) {
    // The window shows while the bytes come from the disk too.
    if (Progress) BeginFileProgress(*Progress, path, kReadingProgress);
    TFileBytes bytes;
    if (!bytes.Load(path)) {
        counts_ = {};
        Finish(-1, QStringLiteral("ファイル %1 を開けません。").arg(PathToQString(path)));
        return -1;
    }
    if (Progress) Progress->Step();
    return ReadBytes(bytes.View(), path);
}

int TDXFin::ReadDxfBytes(std::string_view bytes, const std::string& name) {
    if (Progress) BeginFileProgress(*Progress, name, kReadingProgress);
    return ReadBytes(bytes, name);
}

int TDXFin::ReadBytes(std::string_view bytes, const std::string& name) {
    counts_ = {};
    unread_.clear();
    const QString shownName = FileNameOf(name);
    TDxfFile file;
    try {
        if (IsBinaryDxf(bytes)) throw TDxfFormatError(TDxfDamage::Binary, 1);
        TProgressMarks parsed(Progress, bytes.size(), kParseSteps);
        TParser(bytes, file, parsed, PartBytes).Run();
        parsed.Finish();
    } catch (const TDxfFormatError& error) {
        // Text that fails at its very first line has no group structure at all.
        const bool notDxf = error.Damage == TDxfDamage::BadCode && error.Line <= 2;
        Finish(-1,
               DamageMessage(shownName, notDxf ? TDxfFormatError(TDxfDamage::NotDxf, 1) : error));
        return -1;
    } catch (const std::bad_alloc&) {
        Finish(-1, QStringLiteral("%1 は大きすぎて読み込めません。").arg(shownName));
        return -1;
    }
    // The header's values win over those outside it, one variable at a time.
    TDxfExtents extents = file.Extents;
    if (!extents.HasMin && file.StrayExtents.HasMin) {
        extents.HasMin = true;
        std::copy_n(file.StrayExtents.Min, 2, extents.Min);
    }
    if (!extents.HasMax && file.StrayExtents.HasMax) {
        extents.HasMax = true;
        std::copy_n(file.StrayExtents.Max, 2, extents.Max);
    }
    if (file.Layers.empty() && file.EntityCount() == 0 && file.Blocks.empty() && !extents.HasMin &&
        !extents.HasMax && bytes.find("SECTION") == std::string_view::npos) {
        Finish(-1, DamageMessage(shownName, TDxfFormatError(TDxfDamage::NotDxf, 1)));
        return -1;
    }

    // Everything was read: from here on the canvas changes.
    DxfApplyLayers(canvas_, [&] {
        std::vector<std::string> names;
        names.reserve(file.Layers.size());
        for (const TLayer& layer : file.Layers)
            names.push_back(layer.Name);
        return names;
    }());
    TDxfShapeSink sink(canvas_);
    TBuilder builder(canvas_, file, sink, MaxExpandedPoints);
    TProgressMarks added(Progress, file.EntityCount(), kAddSteps);
    {
        // The shapes are added one by one: their records share large blocks.
        const TRecordArena records;
        builder.Model(added);
    }
    counts_ = {sink.Lines(), sink.Arcs(), sink.Texts(), sink.Points(), sink.Polygons()};
    unread_ = std::move(file.Unread);

    // Extents a program wrote as "nothing measured" (±1e20) or left out give way to the
    // extents of the shapes read.
    const bool extentsSet =
        extents.HasMin && extents.HasMax && std::fabs(extents.Min[0]) < kUnsetExtent &&
        std::fabs(extents.Min[1]) < kUnsetExtent && std::fabs(extents.Max[0]) < kUnsetExtent &&
        std::fabs(extents.Max[1]) < kUnsetExtent && extents.Max[0] > extents.Min[0] &&
        extents.Max[1] > extents.Min[1];
    if (extentsSet)
        DxfSetPaper(canvas_, extents.Min[0], extents.Min[1], extents.Max[0], extents.Max[1]);
    else if (sink.HasExtent())
        DxfSetPaper(canvas_, sink.MinX(), sink.MinY(), sink.MaxX(), sink.MaxY());

    QString notice;
    if (builder.Recursive)
        notice +=
            QStringLiteral("自分自身を挿入しているブロックがあります。その挿入は省きました。");
    if (builder.TooDeep)
        notice +=
            QStringLiteral("ブロックの入れ子が %1 段を超えています。それより深い部分は省きました。")
                .arg(kMaxBlockDepth);
    if (builder.OverBudget)
        notice += QStringLiteral("ブロックの展開で図形が多くなりすぎるため、途中から省きました。");
    if (sink.Skipped() > 0)
        notice += QStringLiteral("座標が大きすぎる図形 %1 個を省きました。").arg(sink.Skipped());
    if (file.Replaced > 0)
        notice += QStringLiteral("CP932 にない文字 %1 個を「?」に置き換えました。")
                      .arg(static_cast<qulonglong>(file.Replaced));
    if (!notice.isEmpty()) notice = shownName + QStringLiteral(" : ") + notice;
    Finish(0, notice);
    return 0;
}
