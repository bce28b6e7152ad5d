// The comma-text rule of the native text files: a data line split into fields (commas and
// ASCII blanks separate them, double-quoted fields hold doubled quotes), and the writing forms
// that such a split gives back unchanged. Double-byte CP932 characters are stepped over whole,
// so their second byte never counts as a comma, quote or blank.
#pragma once

#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The fields of one line. Fields are views into the line, or into the list's own buffer for a
// quoted field whose doubled quotes had to be collapsed; they stay valid until the next Split
// and as long as the line does. One list is meant to be reused for every line of a file.
class TFieldList {
  public:
    // Splits by the rule: leading bytes 1..32 are skipped; a field that begins with a double
    // quote runs to the closing quote (a doubled quote stands for one; no closing quote runs to
    // the end); any other field runs up to a comma or a byte below '!'; after a field, bytes
    // 1..32 are skipped and one comma with the bytes 1..32 after it; a comma that ends the line
    // adds an empty last field. A zero byte ends the line. An empty line holds one empty field,
    // as the readers have always seen it. A lead byte pairs only with a byte that can end a
    // pair; a lone one comes back as '?', so no quote, comma or blank is ever swallowed and a
    // text written back reads the same.
    void Split(std::string_view line);

    int Count() const { return static_cast<int>(fields_.size()); }
    bool Has(int index) const { return index >= 0 && index < Count(); }
    // 0-based; the caller checks the index against Count().
    std::string_view operator[](int index) const { return fields_[static_cast<size_t>(index)]; }

  private:
    // One view per field (16 bytes), so a line of nothing but commas costs a bounded multiple
    // of its own length.
    std::vector<std::string_view> fields_;
    std::string buffer_;
};

// Called, when set, by every Split between cutting the line at its first zero byte and scanning
// it, with the line as cut. Tests change the line's bytes there, as another program cutting a
// mapped file short changes them under a reader; the program sets none.
using TSplitProbe = void (*)(std::string_view line);
void SetSplitProbe(TSplitProbe probe);

// The first field of a line by the same rule, without splitting the rest; empty when the line
// holds none. Quoted first fields come back with their quotes collapsed in `scratch`.
std::string_view FirstField(std::string_view line, std::string& scratch);

// What a text or name holds so that a native file carries it: a zero byte, a line feed or a
// carriage return, each of which ends a line of the file, becomes a blank (what the text shows
// in its place); a lead byte without its trail byte becomes '?', as the split gives it back.
// Every other byte, the tab included, a quoted field carries as it stands. The writers write
// every text and name in this form, and the readers of the other formats put texts and names
// into a drawing in it, so that a drawing saved and opened again is the same.
bool IsCarriedText(std::string_view text);
void CarryText(std::span<char> text);
std::string CarriedText(std::string_view text);
// The same for a fixed character field, up to its first zero byte (which ends it).
template <size_t N> void CarryChars(std::array<char, N>& chars) {
    const void* zero = std::memchr(chars.data(), 0, N);
    CarryText({chars.data(),
               zero ? static_cast<size_t>(static_cast<const char*>(zero) - chars.data()) : N});
}

// A text between double quotes with every double quote in it doubled, in the carried form.
void AppendQuoted(std::string& out, std::string_view text);
// A name or comment in the carried form: as it stands when the split gives it back whole, else
// quoted (when it holds a comma, a blank or control byte, or begins with a double quote).
void AppendNameField(std::string& out, std::string_view text);
// The line without leading and trailing blanks and control bytes (bytes 0..32).
std::string_view TrimLine(std::string_view line);
