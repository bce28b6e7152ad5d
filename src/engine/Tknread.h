// The tag reader of marked-up texts: cuts a CP932 text into start tags, end tags and text runs,
// splits a tag's inner text into attributes and resolves the entities of text runs. What the
// tags mean is left to the text renderers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Values of TTokenReader::Kind.
inline constexpr std::uint8_t kTokenEnd = 0;
inline constexpr std::uint8_t kTokenStartTag = 1;
inline constexpr std::uint8_t kTokenEndTag = 3;
inline constexpr std::uint8_t kTokenText = 4;

// One reader per text: SetSource, then NextToken until Kind is kTokenEnd. The renderers call
// it for every text of every redraw, so tokens are views and the buffers keep their capacity.
class TTokenReader {
  public:
    TTokenReader() = default;
    // Token views the reader's own buffers: a copy would point into the original.
    TTokenReader(const TTokenReader&) = delete;
    TTokenReader& operator=(const TTokenReader&) = delete;

    // Takes the text without its line feeds and carriage returns and starts at its beginning.
    // The previous token is forgotten, since it viewed the previous text.
    void SetSource(std::string_view text);
    // Reads the next token into Kind, Token and Attributes.
    void NextToken();
    void SetDelimiters(std::string_view text) { Delimiters.assign(text); }
    bool IsDelimiter(char c) const { return Delimiters.find(c) != std::string::npos; }
    // Clears list and fills it with the attributes of a tag's inner text: split at delimiters
    // outside double quotes, quotes dropped, a doubled quote inside quotes kept as one quote,
    // double-byte characters kept whole. The strings already in list are reused.
    void SplitAttributes(std::string_view text, std::vector<std::string>& list) const;

    std::string Delimiters;
    std::string Source;
    std::uint8_t Kind = kTokenEnd;
    // The whole tag with its brackets, or the text run with its entities replaced. Valid until
    // the next NextToken or SetSource.
    std::string_view Token;
    std::size_t Position = 1; // 1-based read position in Source
    // The attributes of the last tag that had an inner text.
    std::vector<std::string> Attributes;

  private:
    void ReadTag(std::size_t at);
    void ReadTextRun(std::size_t at);

    std::string runBuffer_; // a text run whose entities were replaced
};
