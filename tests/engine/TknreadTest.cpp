// The tag reader: token streams of marked-up texts, attribute splitting with quotes, CP932
// texts whose trail bytes look like markup characters, and random bytes.
#include "engine/Tknread.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One token as "text ...", "start <tag> [a|b]" or "end </tag> [a|b]".
std::string Describe(const TTokenReader& reader) {
    // The text case returns without the attributes, because the reader may still hold the list of
    // an earlier tag: in "<B>x<>y" the empty tag after the run shows [B] again.
    std::string line;
    switch (reader.Kind) {
    case kTokenText:
        return "text " + std::string(reader.Token);
    case kTokenStartTag:
        line = "start ";
        break;
    case kTokenEndTag:
        line = "end ";
        break;
    default:
        // A kind outside the three above becomes visible text, so the comparison with the expected
        // stream fails and shows its number.
        return "kind " + std::to_string(reader.Kind);
    }
    line += std::string(reader.Token) + " [";
    // The strings are joined without escaping. An empty last attribute shows as a bar with nothing
    // after it, as in [br|], while an empty list and a list of one empty string both print as [].
    for (std::size_t i = 0; i < reader.Attributes.size(); ++i) {
        if (i > 0) line += '|';
        line += reader.Attributes[i];
    }
    return line + "]";
}

// Reads the whole text; a reader that does not reach the end within one token per byte fails.
std::vector<std::string> ReadAll(TTokenReader& reader, const std::string& text) {
    reader.SetSource(text);
    std::vector<std::string> tokens;
    // At most size + 2 calls are made, so a three-byte text gets five. A reader that never reports
    // the end then fails the test and does not hang it.
    for (std::size_t guard = 0; guard <= text.size() + 1; ++guard) {
        reader.NextToken();
        // The end itself is not stored, so an empty text gives an empty list.
        if (reader.Kind == kTokenEnd) return tokens;
        tokens.push_back(Describe(reader));
    }
    // This failure is not fatal, so the tokens read so far still reach the caller. The fatal gtest
    // assertions do not compile in a function that returns a value.
    ADD_FAILURE() << "no end of text for \"" << text << "\"";
    return tokens;
}

std::string Join(const std::vector<std::string>& tokens) {
    std::string all;
    for (const std::string& token : tokens)
        all += "\n  " + token;
    return all;
}

// A text and the exact stream expected from it, in the notation of Describe and without the final
// end token.
struct TStreamCase {
    const char* name;
    std::string source;
    std::vector<std::string> tokens;
};

void ExpectStreams(const std::vector<TStreamCase>& cases) {
    for (const TStreamCase& c : cases) {
        // Each case needs its own reader: a tag such as <> keeps the attributes of the tag before
        // it, so a shared reader could let one case change the result of the next.
        TTokenReader reader;
        std::vector<std::string> tokens = ReadAll(reader, c.source);
        EXPECT_EQ(tokens, c.tokens) << c.name << ": got" << Join(tokens);
    }
}

// Double-byte characters whose trail byte is a character with a meaning in markup or in the
// renderers' markers, built from explicit bytes.
struct TPairChar {
    const char* name;
    // A hex escape takes in every hex digit that follows it, so a byte followed by a letter such
    // as B needs a second escape or a split literal.
    std::string bytes;
};
// clang-format off
const TPairChar kPairChars[] = {
    {"hyo (trail \\)", "\x95\x5C"},
    {"so (trail \\)", "\x83\x5C"},
    {"slash (trail ^)", "\x81\x5E"},
    {"minus (trail |)", "\x81\x7C"},
    {"long vowel (trail [)", "\x81\x5B"},
    {"hyphen (trail ])", "\x81\x5D"},
    {"plus (trail {)", "\x81\x7B"},
    {"plus-minus (trail})", "\x81\x7D"},
    {"space (trail @)", "\x81\x40"},
};
// clang-format on

} // namespace

TEST(TTokenReader, TokenStreams) {
    // Token keeps the quotes and blanks of the tag, while Attributes holds the split strings
    // without quotes. In "<br />" the blank ends "br" and the slash before the bracket is dropped,
    // which leaves an empty second attribute. The leading x in the single-tag cases matters: a tag
    // that is the whole text reports only its kind.
    ExpectStreams({
        {"tags between runs",
         "ab<b>cd</b>",
         {"text ab", "start <b> [b]", "text cd", "end </b> [/b]"}},
        {"empty text", "", {}},
        {"line breaks removed", "a\r\nb", {"text ab"}},
        {"line breaks inside a tag", "x<\nB\r>y", {"text x", "start <B> [B]", "text y"}},
        {"self-closing tag", "x<br/>y", {"text x", "start <br/> [br]", "text y"}},
        {"self-closing tag with blank", "x<br />y", {"text x", "start <br /> [br|]", "text y"}},
        {"two blanks give no empty attribute", "x<B  I>", {"text x", "start <B  I> [B|I]"}},
        {"trailing blank gives a final empty attribute", "x<B >", {"text x", "start <B > [B|]"}},
        {"a tab is dropped, not a separator", "x<B\tI>", {"text x", "start <B\tI> [BI]"}},
        {"quoted value keeps its blank",
         "x<font face=\"MS Gothic\" B>y",
         {"text x", "start <font face=\"MS Gothic\" B> [font|face=MS Gothic|B]", "text y"}},
        {"fewer attributes than the tag before",
         "x<a b c>y<d>",
         {"text x", "start <a b c> [a|b|c]", "text y", "start <d> [d]"}},
        {"tag after tag", "<B><I>x", {"start <B> [B]", "start <I> [I]", "text x"}},
    });
}

TEST(TTokenReader, Entities) {
    // Tags are found before entities are replaced, so "&lt;x&gt;" is one run reading <x> and not a
    // tag. Only the lt and gt forms listed here are replaced; &amp; stays as written.
    ExpectStreams({
        {"lt and gt", "&lt;x&gt;", {"text <x>"}},
        {"numeric lt", "a&#60;b", {"text a<b"}},
        {"numeric gt", "a&#62;b", {"text a>b"}},
        {"every occurrence", "&lt;&lt;&gt;&#62;&#60;", {"text <<>><"}},
        {"case-sensitive", "&LT;&Gt;", {"text &LT;&Gt;"}},
        {"unknown entities stay", "&amp;&quot;&#61;", {"text &amp;&quot;&#61;"}},
        {"no semicolon", "a&lt", {"text a&lt"}},
        {"replacement makes no new entity", "&&lt;gt;", {"text &<gt;"}},
        {"entity per run", "&lt;<B>&gt;", {"text <", "start <B> [B]", "text >"}},
        {"tags keep their entities", "x<a t=&lt;>", {"text x", "start <a t=&lt;> [a|t=&lt;]"}},
    });
}

// What the reader does with a text that is not well-formed: always a bounded stream.
TEST(TTokenReader, MalformedMarkup) {
    // A lead byte claims the byte after it, even one that CP932 does not allow as a trail byte. In
    // "x<B\x81>y" the bracket belongs to the pair, so the tag is never closed and runs to the end
    // of the text. In "\x81&lt;" the ampersand is taken the same way and no entity is left.
    ExpectStreams({
        {"a text that is one tag reports only the kind", "<B>", {"start  []"}},
        {"a text that is one end tag", "</B>", {"end  []"}},
        {"lone less-than at the end stays in the run", "ab<", {"text ab<"}},
        {"lone less-than alone", "<", {"start  []"}},
        {"less-than after a tag opens a tag", "<B><", {"start <B> [B]", "start < [B]"}},
        {"less-than and slash at the end", "x</", {"text x", "end </ [/]"}},
        {"unterminated tag keeps all its characters", "x<B", {"text x", "start <B [B]"}},
        {"unterminated end tag", "x</color", {"text x", "end </color [/color]"}},
        {"empty tag keeps the previous attributes",
         "<B>x<>y",
         {"start <B> [B]", "text x", "start <> [B]", "text y"}},
        {"empty end tag keeps the previous attributes",
         "<B>x</>y",
         {"start <B> [B]", "text x", "end </> [B]", "text y"}},
        {"double slash", "x<//>", {"text x", "end <//> [/]"}},
        {"unterminated quote ends with the tag",
         "x<a t=\"b c>y",
         {"text x", "start <a t=\"b c> [a|t=b c]", "text y"}},
        {"less-than inside a tag", "a<<b>", {"text a", "start <<b> [<b]"}},
        {"greater-than in a run", "a>b", {"text a>b"}},
        {"lead byte at the end of a run", "ab\x81", {"text ab\x81"}},
        {"lead byte at the end of a tag", "x<B\x81", {"text x", "start <B\x81 [B\x81]"}},
        {"lead byte pairs with the greater-than",
         "x<B\x81>y",
         {"text x", "start <B\x81>y [B\x81>y]"}},
        {"lead byte pairs with the ampersand", "\x81&lt;", {"text \x81&lt;"}},
    });
}

TEST(TTokenReader, SetSourceForgetsThePreviousText) {
    TTokenReader reader;
    // This leaves color=FF0000 in the attribute list. The next text is a single tag, for which the
    // reader reports only the kind, so a list that SetSource had not cleared would show up in the
    // result.
    ReadAll(reader, "x<color=FF0000>");
    EXPECT_EQ(ReadAll(reader, "<B>"), std::vector<std::string>{"start  []"});
}

TEST(TTokenReader, DoubleByteCharactersStayWhole) {
    for (const TPairChar& pair : kPairChars) {
        const std::string& c = pair.bytes;
        // The pair stands in each position where its trail byte could be misread: in a run,
        // doubled, inside quotes, as attribute name and value, right before "/>" and right before
        // an entity. The slash must still be dropped and the entity still replaced.
        std::string source = c + "<B>" + c + c + "</B><font face=\"" + c + " " + c + "\" " + c +
                             "=" + c + "/>" + c + "&lt;";
        std::vector<std::string> expected = {
            "text " + c,
            "start <B> [B]",
            "text " + c + c,
            "end </B> [/B]",
            "start <font face=\"" + c + " " + c + "\" " + c + "=" + c + "/> [font|face=" + c + " " +
                c + "|" + c + "=" + c + "]",
            "text " + c + "<",
        };
        TTokenReader reader;
        std::vector<std::string> tokens = ReadAll(reader, source);
        EXPECT_EQ(tokens, expected) << pair.name << ": got" << Join(tokens);
    }
}

TEST(TTokenReader, SplitAttributes) {
    struct TCase {
        const char* name;
        std::string delimiters;
        std::string text;
        std::vector<std::string> attributes;
    };
    // A doubled quote stands for one quote only inside an open quoted part. Thus t="" opens and
    // closes to give "t=", while four quotes open, yield one quote and close. Even an empty text
    // gives one empty string, so the result list is never empty in these cases.
    const TCase cases[] = {
        {"word and quoted value", " ", "B face=\"MS Gothic\"", {"B", "face=MS Gothic"}},
        {"doubled quote inside quotes", " ", "t=\"say \"\"hi\"\"\"", {"t=say \"hi\""}},
        {"empty quoted value", " ", "t=\"\" B", {"t=", "B"}},
        {"quotes in the middle of a word", " ", "a\"b c\"d", {"ab cd"}},
        {"only a doubled quote", " ", "\"\"\"\"", {"\""}},
        {"unterminated quote", " ", "a \"b c", {"a", "b c"}},
        {"empty text", " ", "", {""}},
        {"only blanks", " ", "   ", {""}},
        {"other delimiters", ",;", "a, b;c", {"a", "b", "c"}},
        {"blank is dropped when not a delimiter", ",", "a b,c", {"ab", "c"}},
        {"lead byte takes a quote", " ", "a=\x81\"b c\"", {"a=\x81\"b", "c"}},
        {"lead byte takes a delimiter", " ", "\x81 x", {"\x81 x"}},
        {"lead byte at the end", " ", "a \x95", {"a", "\x95"}},
    };
    for (const TCase& c : cases) {
        TTokenReader reader;
        reader.SetDelimiters(c.delimiters);
        // Five old strings are more than any case expects, so the split must shrink the list as
        // well as overwrite it.
        std::vector<std::string> list = {"stale", "strings", "from", "before", "here"};
        reader.SplitAttributes(c.text, list);
        EXPECT_EQ(list, c.attributes) << c.name;
    }
}

// Random bytes, weighted toward the characters with a meaning: every text ends within one
// token per byte, positions only move forward and the sanitizers see no stray access.
TEST(TTokenReader, RandomBytesEndCleanly) {
    const char alphabet[] = "<>/&\"; lt;gt;#60;#62;=B\r\n\x81\x95\xE0\xFC\x5C\x40";
    // The fixed seed repeats the same texts on each run with the same standard library, so a
    // reported case number can be found again. An extra draw anywhere in the loop changes all
    // later texts.
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> length(0, 48);
    // The array ends with a zero byte, so the last usable index is its size minus two.
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::bernoulli_distribution fromAlphabet(0.8);
    // One reader serves all the texts, so anything SetSource failed to reset would be carried into
    // the next one.
    TTokenReader reader;
    for (int n = 0; n < 20000; ++n) {
        std::string text(static_cast<std::size_t>(length(random)), '\0');
        for (char& b : text)
            b = static_cast<char>(fromAlphabet(random) ? alphabet[pick(random)] : anyByte(random));
        reader.SetSource(text);
        std::size_t tokens = 0;
        for (;;) {
            // Position counts from 1. For "ab<B>" the first token moves it from 1 to 3, and the
            // span below starts at offset 0 with length 2.
            std::size_t before = reader.Position;
            reader.NextToken();
            if (reader.Kind == kTokenEnd) break;
            // Strict growth is what ends this loop, which has no counter of its own: a reader that
            // stands still fails here.
            ASSERT_GT(reader.Position, before) << "case " << n;
            // The bound uses the reader's Source, not text, because line breaks are removed from
            // it and it can be shorter.
            ASSERT_LE(++tokens, reader.Source.size()) << "case " << n;
            ASSERT_TRUE(reader.Kind == kTokenStartTag || reader.Kind == kTokenEndTag ||
                        reader.Kind == kTokenText)
                << "case " << n;
            // Tags and runs without entities are the text they were read from.
            std::string_view span =
                std::string_view(reader.Source).substr(before - 1, reader.Position - before);
            // A run with an ampersand may hold a replaced entity, where four bytes such as "&lt;"
            // become one, so it cannot be compared with its span.
            bool raw = reader.Kind != kTokenText || span.find('&') == std::string_view::npos;
            // A tag that fills the whole source leaves Token empty, so it is excluded too.
            bool wholeTag = reader.Kind != kTokenText && span.size() == reader.Source.size();
            if (raw && !wholeTag) {
                ASSERT_EQ(reader.Token, span) << "case " << n;
            }
        }
        std::vector<std::string> list;
        reader.SetDelimiters(" ;");
        // The split gets the raw bytes, line breaks included, and must give at least one string
        // even when the text is empty.
        reader.SplitAttributes(text, list);
        ASSERT_FALSE(list.empty()) << "case " << n;
    }
}
