// The tagged sections of the native text files: a start-tag line "<TAG>", data lines and an
// end-tag line "</TAG>". TNativeFile holds the lines of a loaded file and finds the data lines
// of a section by the rules the readers have always followed; the writer helpers put sections
// out with CR LF line ends.
#pragma once

#include "platform/TextFile.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class TNativeFile {
  public:
    // Loads the file; false when it cannot be read. A large file may be `mapped` rather than
    // read (TFileBytes::LoadMapped): the reader then asks Changed() once it has converted it.
    bool Load(const std::string& path, bool mapped = false);
    // True when the file was cut short while mapped: what was read from it is not the file.
    bool Changed() const { return loaded_.Changed(); }
    // Takes the bytes of a file already in memory.
    void SetBytes(std::string bytes);

    int LineCount() const { return lineCount_; }
    std::string_view Line(int index) const;

    // The 0-based numbers of the data lines of a section, in file order. The lookup walks the
    // lines from the first and looks at each line's first field: the start tag (any letter
    // case) opens the section, the end tag stops the lookup (also before the start tag), and
    // while the section is open every other line is a data line, other tags included. So only
    // the first occurrence of a section counts and lines before the start tag are passed over.
    // A section without end tag runs to the end of the file;
    // `unterminated`, when given, is then set to the line of its start tag (else to -1), so that
    // a reader can tell a file cut short.
    std::vector<int> DataLines(std::string_view tag, int* unterminated = nullptr) const;
    // True when the first line is the identification line or any line holds a tag of
    // `tags`: the file is at least recognisably one of the native files.
    bool LooksNative(std::string_view id, const std::vector<std::string_view>& tags) const;

  private:
    // The lines of the bytes and their tag lines, a large file in parts on several threads.
    void IndexBytes(std::string_view all);

    struct TTagLine {
        int Line;
        bool End;
        size_t Name; // into names_: the tag without brackets and slash
    };
    // The tag lines among `lines`, numbered from 0 and naming into `names`.
    static void IndexLines(std::span<const std::string_view> lines, std::vector<TTagLine>& tags,
                           std::vector<std::string>& names);

    std::string bytes_; // given by SetBytes
    TFileBytes loaded_; // or read by Load
    // The lines in the parts they were found in, each part's from its first line on: a large
    // file's lines are never gathered into one list.
    struct TLinePart {
        int First = 0;
        std::vector<std::string_view> Lines;
    };
    std::vector<TLinePart> lineParts_;
    int lineCount_ = 0;
    std::vector<TTagLine> tags_; // every line whose first field looks like a tag, in order
    std::vector<std::string> names_;
};

// The data lines of a section the readers need whole: a section opened and never closed means
// the file was cut short, which throws EConvertError with `line` at its start tag.
std::vector<int> ClosedSectionLines(const TNativeFile& file, std::string_view tag, int& line);

// "<TAG>" and "</TAG>", each followed by CR LF.
void AppendStartTag(std::string& out, std::string_view tag);
void AppendEndTag(std::string& out, std::string_view tag);
inline void AppendLineEnd(std::string& out) {
    out += "\r\n";
}
