// The group stream of an ASCII DXF file: each group is a code line and a value line. The reader
// walks the bytes of a loaded file once, hands out each group as an integer code and a view of
// its value, and checks every number it is asked to convert. A damaged file raises
// TDxfFormatError with the line where the damage was found.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// What is wrong with a file, for the message the user gets.
enum class TDxfDamage {
    BadCode,   // a code line that is no group code
    BadNumber, // a value that is no number where the code wants one
    Truncated, // the file ends inside a group or a section
    Binary,    // a binary DXF
    NotDxf,    // no group structure at all
};

class TDxfFormatError : public std::runtime_error {
  public:
    TDxfFormatError(TDxfDamage damage, size_t line)
        : std::runtime_error("DXF format error"), Damage(damage), Line(line) {}
    TDxfDamage Damage;
    size_t Line; // 1-based line of the file
};

struct TDxfGroup {
    int Code = 0;
    std::string_view Value; // trimmed of blanks, except for the text codes 1 and 3
    size_t Line = 0;        // line of the code
};

class TDxfGroupReader {
  public:
    // The bytes must outlive the reader: values are views into them.
    explicit TDxfGroupReader(std::string_view bytes);
    // A part of a file's bytes that begins at a group, after linesBefore lines of the file.
    TDxfGroupReader(std::string_view part, size_t linesBefore) : bytes_(part), line_(linesBefore) {}

    // The next group without taking it; false at the end of the bytes.
    bool Peek(TDxfGroup& group);
    // Takes the next group; false at the end of the bytes.
    bool Next(TDxfGroup& group);
    // True when the next group has code 0 or there is none: the current record is complete.
    bool AtRecordEnd();
    // Bytes taken so far (a group peeked at counts as taken).
    size_t Position() const { return pos_; }
    // Lines taken so far, those before a part included.
    size_t Lines() const { return line_; }
    // Goes on from the position and line a reader of a later part of the bytes reached; a group
    // peeked at is forgotten.
    void MoveTo(size_t position, size_t lines) {
        pos_ = position;
        line_ = lines;
        hasPeeked_ = false;
    }

    // The value as a real or an integer; anything else raises BadNumber at the group's line.
    // Integers written as reals ("1.0") are accepted and truncated.
    static double Real(const TDxfGroup& group);
    static int Integer(const TDxfGroup& group);

  private:
    bool ReadGroup(TDxfGroup& group);
    bool ReadLine(std::string_view& line);

    std::string_view bytes_;
    size_t pos_ = 0;
    size_t line_ = 0;
    TDxfGroup peeked_;
    bool hasPeeked_ = false;
};

// True when the line (its line end included or not) is a group code; the code is then set.
bool ParseDxfCode(std::string_view line, int& code);
// True for the sentinel a binary DXF begins with.
bool IsBinaryDxf(std::string_view bytes);
// ASCII letters compared without regard to case.
bool SameName(std::string_view a, std::string_view b);
