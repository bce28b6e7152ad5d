// The group stream of an ASCII DXF file, read once over the loaded bytes.
#include "files/DxfGroups.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Cuts the loaded bytes into lines and pairs them into groups, a code line followed by a value
// line. Peek and Next both draw on ReadGroup and share one held group, so a group looked at is
// still the next one delivered. Values stay text until Real or Integer converts them. Damage is
// thrown as TDxfFormatError with the number of the line it was found on.
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\0';
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Texts keep their blanks; only the line end goes.
std::string_view WithoutLineEnd(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

bool IsTextCode(int code) {
    return code == 1 || code == 3;
}

} // namespace

// A group code: an optional sign and digits, within the range DXF uses.
bool ParseDxfCode(std::string_view s, int& code) {
    // Most codes are one to three digits after blanks, ending the line or before its CR.
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    const size_t first = i;
    int value = 0;
    // Stopping after four digits keeps the value from overflowing. A code such as 1071 then fails
    // the test for one to three digits and goes to the general parse below, which checks the
    // range.
    while (i < s.size() && i - first < 4 && s[i] >= '0' && s[i] <= '9')
        value = value * 10 + (s[i++] - '0');
    if (i > first && i - first < 4 && (i == s.size() || (s[i] == '\r' && i + 1 == s.size()))) {
        code = value;
        return true;
    }
    s = Trimmed(s);
    if (s.empty() || s.size() > 6) return false;
    const char* start = s.data();
    // from_chars reads a minus sign but refuses a plus.
    if (*start == '+') ++start;
    auto [end, ec] = std::from_chars(start, s.data() + s.size(), code);
    // The range test comes after the code is written: "-7" returns false yet leaves -7 in it.
    return ec == std::errc() && end == s.data() + s.size() && code >= -5 && code <= 1071;
}

TDxfGroupReader::TDxfGroupReader(std::string_view bytes) : bytes_(bytes) {
    if (bytes_.substr(0, kUtf8Mark.size()) == kUtf8Mark) pos_ = kUtf8Mark.size();
}

bool TDxfGroupReader::ReadLine(std::string_view& line) {
    if (pos_ >= bytes_.size()) return false;
    const char* start = bytes_.data() + pos_;
    const size_t left = bytes_.size() - pos_;
    const void* lf = std::memchr(start, '\n', left);
    // A last line without a line feed runs to the end of the bytes. A carriage return stays in the
    // line for the callers to strip.
    const size_t length = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : left;
    line = std::string_view(start, length);
    pos_ += length + (lf ? 1 : 0);
    ++line_;
    return true;
}

bool TDxfGroupReader::ReadGroup(TDxfGroup& group) {
    std::string_view codeLine;
    // Blank lines between groups (some writers end the file with one) are passed over.
    do {
        if (!ReadLine(codeLine)) return false;
    } while (Trimmed(codeLine).empty() && pos_ < bytes_.size());
    // The loop also stops on a blank line that ends the bytes; that is a normal end, not a bad
    // code.
    if (Trimmed(codeLine).empty()) return false;
    group.Line = line_;
    if (!ParseDxfCode(codeLine, group.Code)) throw TDxfFormatError(TDxfDamage::BadCode, line_);
    std::string_view valueLine;
    // A blank value line counts as an empty value; only running out of bytes after a code is
    // damage.
    if (!ReadLine(valueLine)) throw TDxfFormatError(TDxfDamage::Truncated, line_);
    group.Value = IsTextCode(group.Code) ? WithoutLineEnd(valueLine) : Trimmed(valueLine);
    return true;
}

bool TDxfGroupReader::Peek(TDxfGroup& group) {
    if (!hasPeeked_) {
        if (!ReadGroup(peeked_)) return false;
        hasPeeked_ = true;
    }
    group = peeked_;
    return true;
}

bool TDxfGroupReader::Next(TDxfGroup& group) {
    if (hasPeeked_) {
        hasPeeked_ = false;
        group = peeked_;
        return true;
    }
    return ReadGroup(group);
}

// The end of the bytes closes a record just as code 0 does. The group looked at stays held, so
// Next still delivers it.
bool TDxfGroupReader::AtRecordEnd() {
    TDxfGroup next;
    return !Peek(next) || next.Code == 0;
}

double TDxfGroupReader::Real(const TDxfGroup& group) {
    std::string_view s = Trimmed(group.Value);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars accepts "inf" and "nan", hence the finite test. The value stands one line below
    // its code, so the error names Line + 1.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        throw TDxfFormatError(TDxfDamage::BadNumber, group.Line + 1);
    return value;
}

int TDxfGroupReader::Integer(const TDxfGroup& group) {
    std::string_view s = Trimmed(group.Value);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) {
        // Larger than any count or flag a file means: held at the int range.
        if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return static_cast<int>(value);
    }
    // Reached by "2.9", which gives 2, and by digits too long for a long long. The limits are
    // tested before the cast, which is undefined outside the int range.
    const double real = Real(group);
    if (real >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (real <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(real);
}

bool IsBinaryDxf(std::string_view bytes) {
    return bytes.substr(0, kBinarySentinel.size()) == kBinarySentinel;
}

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}
