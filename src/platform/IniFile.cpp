// The ini parser works on the file's lines as they are; writes change only the lines they
// concern, so comments, blank lines and the order of everything else survive a write.
#include "platform/IniFile.h"

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/PathForm.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <QFile>
#include <cerrno>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The section name of a header line "[name]", or false for any other line.
bool SectionHeader(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.empty() || line[0] != '[') return false;
    size_t close = Cp932Find(line, ']', 1); // ']' can be the trail byte of a pair
    if (close == std::string_view::npos) return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

// The key and raw value of a "key=value" line; comments and other lines give false.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '[') return false;
    size_t equals = Cp932Find(line, '=');
    if (equals == std::string_view::npos) return false;
    key = Trim(line.substr(0, equals));
    value = line.substr(equals + 1);
    return true;
}

// The lines [first, end) of the body of the first section of that name; first = -1 when the
// section is missing.
struct TSectionSpan {
    long first = -1;
    long end = -1;
};

TSectionSpan FindSection(const std::vector<std::string>& lines, std::string_view section,
                         size_t from = 0) {
    TSectionSpan span;
    for (size_t i = from; i < lines.size(); ++i) {
        std::string_view name;
        if (!SectionHeader(lines[i], name)) continue;
        if (span.first >= 0) {
            span.end = static_cast<long>(i);
            return span;
        }
        if (Cp932SameText(name, section)) span.first = static_cast<long>(i) + 1;
    }
    if (span.first >= 0) span.end = static_cast<long>(lines.size());
    return span;
}

long FindKey(const std::vector<std::string>& lines, TSectionSpan span, std::string_view key) {
    for (long i = span.first; i >= 0 && i < span.end; ++i) {
        std::string_view name, value;
        if (KeyLine(lines[i], name, value) && Cp932SameText(name, key)) return i;
    }
    return -1;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A name whose last byte is a lead byte with no trail would take the ']' or '=' written after it
// as its trail byte, and could never be read back.
bool EndsInsidePair(std::string_view name) {
    size_t i = 0;
    while (i < name.size())
        i += IsLeadByte(static_cast<unsigned char>(name[i])) ? 2 : 1;
    return i > name.size();
}

bool ValidSection(std::string_view section) {
    return !HasLineBreak(section) && Cp932Find(section, ']') == std::string_view::npos &&
           !EndsInsidePair(section);
}

bool ValidKey(std::string_view key) {
    return !key.empty() && !HasLineBreak(key) && key[0] != ';' && key[0] != '[' &&
           Cp932Find(key, '=') == std::string_view::npos && !EndsInsidePair(key);
}

// A value that reading would alter (outer blanks, enclosing quotes) is written in quotes,
// which reading strips again.
std::string StoredValue(std::string_view value) {
    bool needsQuotes = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                                          Unquote(value).size() != value.size());
    if (!needsQuotes) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

} // namespace

std::vector<std::string> TIniFile::LoadLines() const {
    std::vector<std::string> lines;
    LoadTextFile(fileName_, lines); // a missing file reads as an empty one
    return lines;
}

bool TIniFile::LoadLinesForWrite(std::vector<std::string>& lines) {
    lines.clear();
    writeError_.clear();
    if (LoadTextFile(fileName_, lines)) return true;
    const int readError = errno;
    if (!QFile::exists(PathToQString(fileName_))) return true;
    // A file that exists but cannot be read must not be replaced by a nearly empty one.
    return Written(false, ErrorText(readError));
}

bool TIniFile::SaveLines(const std::vector<std::string>& lines) {
    std::string reason;
    const bool saved = SaveFileBytes(fileName_, JoinLines(lines), reason);
    return Written(saved, std::move(reason));
}

bool TIniFile::Written(bool written, std::string reason) {
    writeError_ = written ? std::string() : std::move(reason);
    if (failures_ == TFailures::TellUser)
        NoteUnaskedSave(fileName_, written, writeError_, QStringLiteral("設定"));
    return written;
}

bool TIniFile::ReadValue(std::string_view section, std::string_view key, std::string& value) const {
    std::vector<std::string> lines = LoadLines();
    long line = FindKey(lines, FindSection(lines, Trim(section)), Trim(key));
    if (line < 0) return false;
    std::string_view name, raw;
    KeyLine(lines[line], name, raw);
    value = Unquote(Trim(raw));
    return true;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 const std::string& defaultValue) const {
    std::string value;
    return ReadValue(section, key, value) ? value : defaultValue;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    std::string value;
    return ReadValue(section, key, value) ? StrToIntDef(value, defaultValue) : defaultValue;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key,
                           double defaultValue) const {
    std::string value;
    return ReadValue(section, key, value) ? StrToFloatDef(value, defaultValue) : defaultValue;
}

namespace {

// Sets the key of the section in the file's lines, adding the section or the key where missing.
void SetValueInLines(std::vector<std::string>& lines, std::string_view section,
                     std::string_view key, std::string_view value) {
    TSectionSpan span = FindSection(lines, section);
    long line = FindKey(lines, span, key);
    if (line >= 0) {
        // Keep the key as the file spells it.
        std::string_view name, raw;
        KeyLine(lines[line], name, raw);
        lines[line] = std::string(name) + "=" + StoredValue(value);
        return;
    }
    std::string entry = std::string(key) + "=" + StoredValue(value);
    if (span.first < 0) {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(std::move(entry));
    } else {
        // After the last non-blank line of the section, before the blank lines that part it
        // from the next one.
        long at = span.end;
        while (at > span.first && Trim(lines[at - 1]).empty())
            --at;
        lines.insert(lines.begin() + at, std::move(entry));
    }
}

} // namespace

bool TIniFile::KeyFits(std::string_view key) {
    return ValidKey(Trim(key));
}

bool TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::pair<std::string, std::string> entry{std::string(key), std::string(value)};
    return WriteStrings(section, {&entry, 1});
}

bool TIniFile::WriteStrings(std::string_view section,
                            std::span<const std::pair<std::string, std::string>> entries) {
    section = Trim(section);
    writeError_.clear();
    if (!ValidSection(section)) return false;
    for (const auto& [key, value] : entries)
        if (!KeyFits(key) || HasLineBreak(value)) return false;
    std::vector<std::string> lines;
    if (!LoadLinesForWrite(lines)) return false;
    for (const auto& [key, value] : entries)
        SetValueInLines(lines, section, Trim(key), value);
    return SaveLines(lines);
}

bool TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    return WriteString(section, key, IntToStr(value));
}

bool TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    return WriteString(section, key, FloatToStr(value));
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> lines = LoadLines();
    TSectionSpan span = FindSection(lines, Trim(section));
    std::vector<std::string> keys;
    for (long i = span.first; i >= 0 && i < span.end; ++i) {
        std::string_view name, value;
        if (!KeyLine(lines[i], name, value)) continue;
        bool seen = false;
        for (const std::string& k : keys)
            seen = seen || Cp932SameText(k, name);
        if (!seen) keys.emplace_back(name);
    }
    return keys;
}

bool TIniFile::SectionExists(std::string_view section) const {
    return !ReadSection(section).empty();
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    std::string value;
    return ReadValue(section, key, value);
}

bool TIniFile::EraseSection(std::string_view section) {
    section = Trim(section);
    std::vector<std::string> lines;
    if (!LoadLinesForWrite(lines)) return false;
    bool changed = false;
    // Every section of that name goes, so that none of them shows through afterwards.
    for (TSectionSpan span = FindSection(lines, section); span.first >= 0;
         span = FindSection(lines, section, static_cast<size_t>(span.first - 1))) {
        lines.erase(lines.begin() + (span.first - 1), lines.begin() + span.end);
        changed = true;
    }
    return !changed || SaveLines(lines);
}

bool TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    std::vector<std::string> lines;
    if (!LoadLinesForWrite(lines)) return false;
    TSectionSpan span = FindSection(lines, Trim(section));
    long line = FindKey(lines, span, Trim(key));
    if (line < 0) return true;
    while (line >= 0) {
        lines.erase(lines.begin() + line);
        --span.end;
        line = FindKey(lines, span, Trim(key));
    }
    return SaveLines(lines);
}
