// The header sections of the native drawing file: the numeric value tables, the section table
// and the staged reader.
#include "files/NativeHeader.h"

#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "files/CommaText.h"
#include "files/HeaderValues.h"
#include "files/NativeFields.h"
#include "files/NativeSections.h"
#include "files/PaperCodes.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// The numeric header values in the native forms: integers, floats in the 15-digit form, the
// two-decimal value as it is, the JW_CAD pointers as 0.
template <size_t N> void AppendSlots(std::string& out, const std::array<THeaderSlot, N>& table) {
    for (size_t i = 0; i < N; ++i) {
        if (i > 0) out += ',';
        const THeaderSlot& slot = table[i];
        switch (slot.Type) {
        case THeaderType::Int:
        case THeaderType::IntTrunc:
            AppendInt(out, *slot.IntField);
            break;
        case THeaderType::Real:
            AppendFloat(out, *slot.RealField);
            break;
        case THeaderType::Real2:
            out += FloatToStrF(*slot.RealField, ffFixed, 6, 2);
            break;
        case THeaderType::Pointer:
            out += '0';
            break;
        }
    }
}

// Every value from `first` on that the line has, converted strictly now and stored at Apply.
template <size_t N>
void ReadSlots(const TFieldList& fields, const std::array<THeaderSlot, N>& table, size_t first,
               THeaderChanges& changes) {
    const size_t n = std::min(static_cast<size_t>(fields.Count()), N);
    for (size_t i = first; i < n; ++i) {
        const THeaderSlot& slot = table[i];
        const std::string_view text = fields[static_cast<int>(i)];
        if (slot.IntField) {
            int* place = slot.IntField;
            const int v = FieldInt(text);
            changes.Add([place, v](TScaleCanvas&) { *place = v; });
        } else if (slot.RealField) {
            float* place = slot.RealField;
            const float v = FieldFloat(text);
            changes.Add([place, v](TScaleCanvas&) { *place = v; });
        }
    }
}

// --- Text forms ----------------------------------------------------------------------------

// The bytes of a fixed character field up to its first zero byte.
template <size_t N> std::string_view CharsOf(const std::array<char, N>& chars) {
    const void* zero = std::memchr(chars.data(), 0, N);
    const size_t length =
        zero ? static_cast<size_t>(static_cast<const char*>(zero) - chars.data()) : N;
    return {chars.data(), length};
}

// The first `limit` bytes of text (never half a pair) into a fixed field, zero-filled behind.
template <size_t N>
void StoreChars(std::array<char, N>& chars, std::string_view text, size_t limit) {
    chars.fill(0);
    const size_t length = Cp932CutLength(text, std::min(limit, N));
    std::memcpy(chars.data(), text.data(), length);
}

// --- The sections --------------------------------------------------------------------------

struct TSection {
    const char* Tag;
    void (*Write)(std::string& line, TScaleCanvas& canvas);
    void (*Read)(const TFieldList& fields, TScaleCanvas& canvas, THeaderChanges& changes);
};

// The field a section names, in the state group of the canvas that holds it.
template <class G, class M> M& FieldOf(TScaleCanvas& c, M G::*member) {
    if constexpr (std::is_same_v<G, TLayerTables>)
        return c.Layers().*member;
    else if constexpr (std::is_same_v<G, TTextState>)
        return c.TextStyle().*member;
    else {
        static_assert(std::is_same_v<G, TJwHeaderState>);
        return c.JwHeaderState().*member;
    }
}

template <auto Member> void WriteInt(std::string& line, TScaleCanvas& c) {
    AppendInt(line, FieldOf(c, Member));
}
template <auto Member> void ReadInt(const TFieldList& f, TScaleCanvas&, THeaderChanges& changes) {
    if (!f.Has(0)) return;
    const int v = FieldInt(f[0]);
    changes.Add([v](TScaleCanvas& c) { FieldOf(c, Member) = v; });
}

// A comment: unquoted unless it holds a comma, blank or leading quote; read trimmed, its first
// 30 bytes, and an empty one changes nothing.
template <auto Member> void WriteComment(std::string& line, TScaleCanvas& c) {
    AppendNameField(line, TrimLine(CharsOf(FieldOf(c, Member))));
}
template <auto Member>
void ReadComment(const TFieldList& f, TScaleCanvas&, THeaderChanges& changes) {
    if (!f.Has(0)) return;
    const std::string text(TrimLine(f[0]));
    if (text.empty()) return;
    changes.Add([text](TScaleCanvas& c) { StoreChars(FieldOf(c, Member), text, 30); });
}

void WriteHead2(std::string& line, TScaleCanvas& c) {
    AppendSlots(line, Head2Slots(c));
}
void ReadHead2(const TFieldList& f, TScaleCanvas& canvas, THeaderChanges& changes) {
    ReadSlots(f, Head2Slots(canvas), 0, changes);
    changes.Add([](TScaleCanvas& c) {
        SettleHead2(c);
        SetPaperSize(c, c.DocumentSettings().PaperSize);
    });
}
void WriteHead3(std::string& line, TScaleCanvas& c) {
    AppendSlots(line, Head3Slots(c));
}
void ReadHead3(const TFieldList& f, TScaleCanvas& canvas, THeaderChanges& changes) {
    ReadSlots(f, Head3Slots(canvas), 0, changes);
}
void WriteHead4(std::string& line, TScaleCanvas& c) {
    AppendSlots(line, Head4Slots(c));
}
// Only fields 18..24 are read back; the first seventeen are written for JW_CAD's sake alone.
void ReadHead4(const TFieldList& f, TScaleCanvas& canvas, THeaderChanges& changes) {
    ReadSlots(f, Head4Slots(canvas), 17, changes);
}

template <class TTable> void AppendTable(std::string& line, const TTable& table) {
    for (size_t i = 0; i < table.size(); ++i) {
        if (i > 0) line += ',';
        AppendInt(line, static_cast<std::int64_t>(table[i]));
    }
}

// A table of numbers: all entries written; entries from `first` on read back.
template <auto Member, size_t First> void WriteTable(std::string& line, TScaleCanvas& c) {
    AppendTable(line, FieldOf(c, Member));
}

// A show, search or write table of groups or layers as the user set it, not as the exclusive
// mode shows it now: the reader takes the tables for the user's and lets the mode hide them
// again, and a reader that knows nothing of that still has them.
template <auto Member> void WriteUserStates(std::string& line, TScaleCanvas& c) {
    AppendTable(line, c.Layers().UserLayerStates().*Member);
}

// An entry of a table of numbers. The byte tables (layer states, write layers) keep the low
// 8 bits of any integer, as they always have. A 16-bit entry (the text kinds) refuses a value
// it cannot hold like any other bad number: wrapped, a width of 43600 would read as -21936,
// and the texts of that kind would be lost at the next save.
template <class TEntry> TEntry TableEntry(std::string_view text) {
    if constexpr (sizeof(TEntry) == 1)
        return static_cast<TEntry>(FieldInt(text));
    else
        return static_cast<TEntry>(FieldIntWithin(text, std::numeric_limits<TEntry>::min(),
                                                  std::numeric_limits<TEntry>::max()));
}

template <auto Member, size_t First>
void ReadTable(const TFieldList& f, TScaleCanvas& canvas, THeaderChanges& changes) {
    auto& table = FieldOf(canvas, Member);
    using TEntry = std::remove_cvref_t<decltype(table[0])>;
    static_assert(sizeof(TEntry) == 1 || std::is_same_v<TEntry, std::int16_t>);
    const size_t n = std::min(static_cast<size_t>(f.Count()), table.size());
    for (size_t i = First; i < n; ++i) {
        const TEntry v = TableEntry<TEntry>(f[static_cast<int>(i)]);
        changes.Add([i, v](TScaleCanvas& c) { FieldOf(c, Member)[i] = v; });
    }
}

void WritePalette(std::string& line, TScaleCanvas& c) {
    for (size_t i = 0; i < c.Palette.size(); ++i) {
        if (i > 0) line += ',';
        AppendInt(line, c.Palette[i]);
    }
}
void ReadPalette(const TFieldList& f, TScaleCanvas&, THeaderChanges& changes) {
    const size_t n = std::min<size_t>(static_cast<size_t>(f.Count()), 256);
    for (size_t i = 0; i < n; ++i) {
        const TColor v = FieldColor(f[static_cast<int>(i)]);
        changes.Add([i, v](TScaleCanvas& c) { c.Palette[i] = v; });
    }
}

// The area unit of measures, a section of its own after the others (readers that do not know a
// section skip it): 0 mm2, anything else m2. A drawing without it means m2.
void WriteAreaUnit(std::string& line, TScaleCanvas& c) {
    AppendInt(line, c.DocumentSettings().DimensionSettings.Ints[kDimAreaUnit] == 0 ? 0 : 1);
}
void ReadAreaUnit(const TFieldList& f, TScaleCanvas&, THeaderChanges& changes) {
    if (!f.Has(0)) return;
    const int unit = FieldInt(f[0]) == 0 ? 0 : 1;
    changes.Add([unit](TScaleCanvas& c) {
        c.DocumentSettings().DimensionSettings.Ints[kDimAreaUnit] = unit;
    });
}

// Group scales: the float scales (kind 2) in the float form, which writes whole scales as
// whole numbers as before and keeps the fraction of others; else the int16 scales. Read as
// floats into the float scales, which then hold (kind 2), also from a short line.
void WriteGroupScales(std::string& line, TScaleCanvas& c) {
    for (size_t i = 0; i < c.Layers().GroupScales.size(); ++i) {
        if (i > 0) line += ',';
        if (c.Layers().GroupScaleKind == 2)
            AppendFloat(line, c.Layers().GroupScales[i]);
        else
            AppendInt(line, c.Layers().GroupScalesInt[i]);
    }
}
void ReadGroupScales(const TFieldList& f, TScaleCanvas&, THeaderChanges& changes) {
    const size_t n = std::min<size_t>(static_cast<size_t>(f.Count()), 16);
    for (size_t i = 0; i < n; ++i) {
        const float v = FieldFloat(f[static_cast<int>(i)]);
        changes.Add([i, v](TScaleCanvas& c) { c.Layers().GroupScales[i] = v; });
    }
    changes.Add([](TScaleCanvas& c) { c.Layers().GroupScaleKind = 2; });
}

// Group and layer names: an empty field clears a name, any other gives it its first bytes.
template <auto Member> void WriteNames(std::string& line, TScaleCanvas& c) {
    const auto& names = FieldOf(c, Member);
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) line += ',';
        AppendNameField(line, CharsOf(names[i]));
    }
}
template <auto Member>
void ReadNames(const TFieldList& f, TScaleCanvas& canvas, THeaderChanges& changes) {
    const size_t count = FieldOf(canvas, Member).size();
    const size_t n = std::min(static_cast<size_t>(f.Count()), count);
    for (size_t i = 0; i < n; ++i) {
        std::string name(f[static_cast<int>(i)]);
        changes.Add([i, name](TScaleCanvas& c) {
            auto& slot = FieldOf(c, Member)[i];
            StoreChars(slot, name, slot.size());
        });
    }
}

// Text-kind fonts: all eleven quoted (an empty one as the default font); entries 1..10 read.
void WriteFonts(std::string& line, TScaleCanvas& c) {
    for (size_t i = 0; i < c.TextStyle().TextKindFont.size(); ++i) {
        if (i > 0) line += ',';
        const std::string& font = c.TextStyle().TextKindFont[i];
        AppendQuoted(line, font.empty() ? DefaultTextKindFont() : font);
    }
}
void ReadFonts(const TFieldList& f, TScaleCanvas& canvas, THeaderChanges& changes) {
    const size_t n =
        std::min(static_cast<size_t>(f.Count()), canvas.TextStyle().TextKindFont.size());
    for (size_t i = 1; i < n; ++i) {
        std::string font(f[static_cast<int>(i)]);
        changes.Add([i, font](TScaleCanvas& c) { c.TextStyle().TextKindFont[i] = font; });
    }
}

constexpr size_t kSectionCount = 21;

using L = TLayerTables;
using S = TLayerStates;
using T = TTextState;
using J = TJwHeaderState;
// In writing and reading order.
constexpr std::array<TSection, kSectionCount> kSections = {{
    {"EDIT", WriteInt<&L::ExclusiveMode>, ReadInt<&L::ExclusiveMode>},
    {"COMMENT1", WriteComment<&J::Comment1>, ReadComment<&J::Comment1>},
    {"COMMENT2", WriteComment<&J::Comment2>, ReadComment<&J::Comment2>},
    {"HEAD2", WriteHead2, ReadHead2},
    {"HEAD3", WriteHead3, ReadHead3},
    {"HEAD4", WriteHead4, ReadHead4},
    {"FONTNO", WriteTable<&T::TextKindPen, 1>, ReadTable<&T::TextKindPen, 1>},
    {"FONTWIDTH", WriteTable<&T::TextKindWidth, 1>, ReadTable<&T::TextKindWidth, 1>},
    {"FONTHEIGHT", WriteTable<&T::TextKindHeight, 1>, ReadTable<&T::TextKindHeight, 1>},
    {"FONTSPACE", WriteTable<&T::TextKindSpace, 1>, ReadTable<&T::TextKindSpace, 1>},
    {"GROUPSCALE", WriteGroupScales, ReadGroupScales},
    {"SEARCHGROUP", WriteUserStates<&S::SearchGroup>, ReadTable<&L::SearchGroup, 0>},
    {"SEARCHLAYAR", WriteUserStates<&S::SearchLayer>, ReadTable<&L::SearchLayer, 0>},
    {"SHOWGROUP", WriteUserStates<&S::ShowGroup>, ReadTable<&L::ShowGroup, 0>},
    {"SHOWLAYAR", WriteUserStates<&S::ShowLayer>, ReadTable<&L::ShowLayer, 0>},
    {"WRITELAYAR", WriteUserStates<&S::WriteLayer>, ReadTable<&L::WriteLayer, 0>},
    {"GROUPNAME", WriteNames<&L::GroupNames>, ReadNames<&L::GroupNames>},
    {"LAYARNAME", WriteNames<&L::LayerNames>, ReadNames<&L::LayerNames>},
    {"FONTNAME", WriteFonts, ReadFonts},
    {"PALETTE", WritePalette, ReadPalette},
    {"AREAUNIT", WriteAreaUnit, ReadAreaUnit},
}};

constexpr std::array<const char*, kSectionCount>
TagsOf(const std::array<TSection, kSectionCount>& sections) {
    std::array<const char*, kSectionCount> tags{};
    for (size_t i = 0; i < sections.size(); ++i)
        tags[i] = sections[i].Tag;
    return tags;
}
constexpr std::array<const char*, kSectionCount> kTags = TagsOf(kSections);

} // namespace

void THeaderChanges::Apply(TScaleCanvas& canvas) const {
    for (const auto& change : changes_)
        change(canvas);
}

std::span<const char* const> HeaderSectionTags() {
    return kTags;
}

const std::string& DefaultTextKindFont() {
    static const std::string font = Cp932Literal("ＭＳ ゴシック");
    return font;
}

void WriteDrawingHeader(std::string& out, TScaleCanvas& canvas) {
    UpdateElementCounts(canvas);
    std::string line;
    for (const TSection& section : kSections) {
        line.clear();
        section.Write(line, canvas);
        AppendStartTag(out, section.Tag);
        out.append(TrimLine(line));
        AppendLineEnd(out);
        AppendEndTag(out, section.Tag);
    }
}

void ReadHeaderSections(const TNativeFile& file, TScaleCanvas& canvas, THeaderChanges& changes,
                        int& line) {
    TFieldList fields;
    // A drawing without its own area unit measures areas in m2.
    changes.Add(
        [](TScaleCanvas& c) { c.DocumentSettings().DimensionSettings.Ints[kDimAreaUnit] = 1; });
    for (const TSection& section : kSections) {
        for (int index : ClosedSectionLines(file, section.Tag, line)) {
            line = index;
            fields.Split(file.Line(index));
            section.Read(fields, canvas, changes);
        }
    }
    line = -1;
    changes.Add([](TScaleCanvas& c) { c.Layers().SettleReadLayerStates(); });
}
