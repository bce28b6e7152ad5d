// The built-in functions of the macro language: one table of names, each with the body that
// reads its own arguments from the token stream and leaves its result in the current value.
// `MacroFunction` dispatches by name and makes the closing ")" test every call shares.
#include "macro/Macro.h"

#include "document/CommandEngine.h"
#include "document/Mode.h"
#include "engine/Expression.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "macro/MacroFormats.h"
#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/IniFile.h"
#include "platform/ModalResult.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <unordered_map>

namespace {

using TBody = void (*)(TMacro& m, std::string_view name);

// --- Call forms ----------------------------------------------------------------------------

// Argument n of a function whose argument errors are numbered: "(" before the first, "," before
// each further one.
void Argument(TMacro& m, std::string_view name, int n, bool oneArgument = false) {
    // TokenKind still holds the separator that the previous argument's evaluation stopped on. From
    // the third argument on, the ordinal stays at the last text of the table, which std::min(n, 3)
    // - 1 keeps in bounds.
    if (m.TokenKind != (n == 1 ? '(' : ',')) {
        static const char* const kOrdinals[] = {"第1引数エラー", "第2引数エラー", "第3引数エラー"};
        m.MacroError(std::string(name) +
                     Cp932Literal(oneArgument ? "引数エラー" : kOrdinals[std::min(n, 3) - 1]));
    }
    // Steps past the separator, then evaluates one expression into Value and ValueText. It stops
    // on the next separator or the ")", which the next Argument call or the closing test in
    // MacroFunction checks.
    m.NextMacroToken();
    m.MacroCompare();
}
// Value is overwritten by the next argument, so a body has to take this result before it reads on.
double NumberArgument(TMacro& m, std::string_view name, int n) {
    Argument(m, name, n);
    return m.Value;
}
// Returns a copy, because evaluating the next argument writes ValueText again.
std::string TextArgument(TMacro& m, std::string_view name, int n) {
    Argument(m, name, n);
    return m.ValueText;
}

// The plain form: without "(" the function does nothing and the call falls to the closing test.
bool Opened(const TMacro& m) {
    // When this is false the body returns with the token unread, so anything but ")" at that place
    // ends in the "missing ')'" error of MacroFunction.
    return m.TokenKind == '(';
}
// The drawing's functions insist on their "(".
void RequireOpen(TMacro& m) {
    if (m.TokenKind != '(') m.MacroError("missing '('");
}
// A function without arguments: its "(" and the token after it.
void NoArguments(TMacro& m) {
    // With an empty argument list the token after "(" is the ")" that MacroFunction tests for.
    RequireOpen(m);
    m.NextMacroToken();
}
// The functions that take any separators.
void RequireOpenAny(TMacro& m) {
    if (m.TokenKind != '(') m.MacroErrorText("'('が必要です");
}

// --- Texts ---------------------------------------------------------------------------------

// Byte length of the character at i (a double-byte character counts whole).
size_t CharLength(std::string_view s, size_t i) {
    // A lead byte standing last in the text counts as one byte, so walks that add this length stop
    // exactly at s.size(). The index i must lie inside the text.
    return IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}
int CharCount(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i))
        ++n;
    return n;
}
// The byte offset of character k (0-based); the end when k is past the last.
size_t ByteOfChar(std::string_view s, int k) {
    // A k of zero or less gives offset 0. The walk has to start at the front, since in CP932 a
    // byte alone doesn't tell whether it begins a character or ends one.
    size_t i = 0;
    for (; k > 0 && i < s.size(); --k)
        i += CharLength(s, i);
    return i;
}
// Characters p (1-based, raised to 1) .. p+n-1 of s.
std::string CharCopy(std::string_view s, int p, int n) {
    // Raising p doesn't shorten n: on "abcdef", p = 0 with n = 3 copies "abc". A start past the
    // end gives from = s.size() and so an empty copy. The second walk begins at from, which is a
    // character start, so both ends fall between characters.
    if (n <= 0) return {};
    p = std::max(p, 1);
    const size_t from = ByteOfChar(s, p - 1);
    const size_t to = ByteOfChar(s.substr(from), n) + from;
    return std::string(s.substr(from, to - from));
}

// Without the unsigned cast, bytes from 0x80 up would be negative where char is signed, and
// double-byte characters would be trimmed as blanks.
bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// A text result that is "cut": at most 254 bytes, then blanks and control characters trimmed.
std::string Cut(std::string_view s) {
    // The length cut comes before the trimming, so blanks at the front use up part of the 254
    // bytes: ten of them leave at most 244 bytes of text. Trimming bytewise from the back can't
    // split a character, as CP932 trail bytes start at 0x40.
    s = s.substr(0, Cp932CutLength(s, 254));
    while (!s.empty() && IsTrimmed(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsTrimmed(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}
// A built text held to kMacroValueBytes.
void Hold(std::string& s) {
    // Cuts without trimming, unlike Cut, so ins and join keep blanks at the ends of their results.
    s.resize(Cp932CutLength(s, kMacroValueBytes));
}

// Every occurrence of old replaced by new, built only as far as the cut result can reach.
std::string ReplacedForCut(std::string_view s, std::string_view old, std::string_view with) {
    // An empty old would match at every position and move i by nothing, so the loop would make no
    // progress.
    if (old.empty()) return std::string(s);
    std::string out;
    size_t i = 0;
    // Stops once more than 508 bytes are built. Cut looks at the first 254 bytes alone, so what is
    // left out here can't change the final text.
    while (i < s.size() && out.size() <= 254 + 254) {
        // The comparison is made where a character starts, since i moves by whole characters. A
        // one-byte old such as "\" thus doesn't match the trail byte of a double-byte character,
        // which can have the same value.
        if (s.substr(i, old.size()) == old) {
            // One insertion adds at most 509 bytes, so out ends at 508 + 509 = 1017 bytes or less,
            // however long the replacement is. A character split at that cap lies beyond the reach
            // of Cut.
            out.append(with.substr(0, 255 + 254));
            i += old.size();
        } else {
            const size_t step = CharLength(s, i);
            out.append(s.substr(i, step));
            i += step;
        }
    }
    return out;
}

// --- The fixed-seed generator of rand ---------------------------------------------------------

unsigned& RandomState() {
    // One state for the whole program, shared by Rand and SeedMacroRandom through the reference.
    // It starts at 1, so the sequence of rand is the same in each run until a seed is set.
    static unsigned state = 1;
    return state;
}

// --- Arithmetic ----------------------------------------------------------------------------

template <double (*F)(double)> void Plain(TMacro& m, std::string_view) {
    // MacroExpr is called while "(" is still the current token and steps past it itself, whereas
    // Argument advances before it calls MacroCompare. When "(" is absent, Value is left as it was.
    if (Opened(m)) m.Value = F(m.MacroExpr());
}
// The std functions are overloaded, so these wrappers give the templates a single double(double)
// function to take as an argument. Angles are in radians.
double Sin(double x) {
    return std::sin(x);
}
double Cos(double x) {
    return std::cos(x);
}
double Tan(double x) {
    return std::tan(x);
}
double Atan(double x) {
    return std::atan(x);
}
double Abs(double x) {
    return std::fabs(x);
}
// Shares its rounding with the table's "round" called without a second argument, so the two agree
// on each value.
double Int(double x) {
    return RoundMacroDecimals(x, 0);
}

// A function defined on part of the line: outside it the run ends with the range message.
template <double (*F)(double), bool (*Inside)(double)>
void Ranged(TMacro& m, std::string_view name) {
    if (!Opened(m)) return;
    const double x = m.MacroExpr();
    // The test comes before F is applied. A NaN fails every comparison in the range tests, so it
    // is refused here as well.
    if (!Inside(x)) m.MacroError(std::string(name) + Cp932Literal("()の引数の範囲エラー"));
    m.Value = F(x);
}
bool UnitRange(double x) {
    return x >= -1 && x <= 1;
}
// Zero is excluded because its logarithm is minus infinity, while NotNegative lets it through for
// the square root.
bool Positive(double x) {
    return x > 0;
}
bool NotNegative(double x) {
    return x >= 0;
}
double Asin(double x) {
    return std::asin(x);
}
double Acos(double x) {
    return std::acos(x);
}
double Ln(double x) {
    return std::log(x);
}
double Log10(double x) {
    return std::log10(x);
}
double Sqrt(double x) {
    return std::sqrt(x);
}

void Exp(TMacro& m, std::string_view) {
    if (!Opened(m)) return;
    const double r = std::exp(m.MacroExpr());
    // The limit lies between exp(709), which still fits a double, and exp(710), which doesn't. A
    // large negative argument gives 0 without an error.
    if (std::isinf(r)) m.MacroErrorText("exp()によるオーバーフロー");
    m.Value = r;
}

void Mod(TMacro& m, std::string_view) {
    if (!Opened(m)) return;
    const double x = m.MacroExpr();
    // The divisor loses its fraction first: 7.5 by 2.9 becomes fmod(7.5, 2) = 1.5. A missing
    // divisor, or one between -1 and 1, becomes 0 and the result is 0 instead of the NaN of fmod.
    // The sign follows x, so -7 by 3 gives -1.
    const double y = m.TokenKind == ',' ? std::trunc(m.MacroExpr()) : 0;
    m.Value = (y == 0 || std::isnan(y)) ? 0 : std::fmod(x, y);
}

void Rand(TMacro& m, std::string_view) {
    if (Opened(m)) m.NextMacroToken();
    unsigned& state = RandomState();
    // Unsigned overflow wraps modulo 2^32, and the generator relies on it. The result is taken
    // from bits 16 to 30 and lies in 0..32767. From state 1 the new state is 2745024, and shifted
    // right by 16 that gives 41.
    state = state * 214013u + 2531011u;
    m.Value = static_cast<double>((state >> 16) & 0x7fff);
}

// min and max; a single argument is the answer.
template <bool Max> void MinMax(TMacro& m, std::string_view) {
    if (!Opened(m)) return;
    const double x = m.MacroExpr();
    // When no comma follows, y takes the value of x, so the comparison below returns the single
    // argument for both min and max.
    const double y = m.TokenKind == ',' ? m.MacroExpr() : x;
    m.Value = Max ? (x >= y ? x : y) : (y < x ? y : x);
}

void Val(TMacro& m, std::string_view) {
    if (!Opened(m)) return;
    const std::string s = m.MacroTextExpr();
    // The view points into s, which has to live until the evaluation is done. The trimmed text
    // goes to the expression evaluator, not to a plain number reader.
    std::string_view t = s;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    m.Value = static_cast<double>(EvaluateExpression(t, kExpressionKey));
}

template <double (*Round)(double, int)> void Rounding(TMacro& m, std::string_view) {
    if (!Opened(m)) return;
    const double x = m.MacroExpr();
    // Without a second argument the count is 0. The six rounding rows of the table share this body
    // and differ in the Round function alone.
    const int n = m.TokenKind == ',' ? MacroTruncated(m.MacroExpr()) : 0;
    m.Value = Round(x, n);
}

// --- Texts ---------------------------------------------------------------------------------

void Len(TMacro& m, std::string_view) {
    if (!Opened(m)) return;
    // Advances and compares by hand rather than through MacroExpr, because the result needed is
    // ValueText. The length is in characters: a double-byte character and an "A" count 2, not 3.
    m.NextMacroToken();
    m.MacroCompare();
    m.Value = MacroCharCount(m.ValueText);
}
void Str(TMacro& m, std::string_view) {
    if (!Opened(m)) return;
    // The argument is evaluated before the conversion starts to write, so passing ValueText as the
    // target doesn't disturb the reading.
    SetMacroNumberText(m.ValueText, m.MacroExpr());
}
void Left(TMacro& m, std::string_view name) {
    const std::string s = TextArgument(m, name, 1);
    // The characters are counted before the trimming, so left("  ab", 3) copies "  a" and gives
    // "a". A count of zero or less gives an empty text.
    m.ValueText = Cut(CharCopy(s, 1, MacroTruncated(NumberArgument(m, name, 2))));
}
void Right(TMacro& m, std::string_view name) {
    const std::string s = TextArgument(m, name, 1);
    const int n = MacroTruncated(NumberArgument(m, name, 2));
    const int count = CharCount(s);
    // With 5 characters and n = 2 the copy starts at character 4. The whole text is taken when n
    // reaches the count, and a count of zero or less falls to the empty result of CharCopy.
    m.ValueText = Cut(n >= count ? s : CharCopy(s, count - n + 1, n));
}
void Mid(TMacro& m, std::string_view name) {
    const std::string s = TextArgument(m, name, 1);
    const int p = MacroTruncated(NumberArgument(m, name, 2));
    // A start below 1 counts as 1 with n unchanged, by the rule of CharCopy.
    m.ValueText = Cut(CharCopy(s, p, MacroTruncated(NumberArgument(m, name, 3))));
}
void Ins(TMacro& m, std::string_view name) {
    std::string s = TextArgument(m, name, 1);
    const std::string t = TextArgument(m, name, 2);
    const int p = std::max(1, MacroTruncated(NumberArgument(m, name, 3)));
    // A position past the end gives the byte length of s, so the text is appended: "X" at 2 in
    // "abc" gives "aXbc", and at 9 "abcX". The length limit applies after the insertion, so a long
    // insert pushes out the tail of s.
    s.insert(ByteOfChar(s, p - 1), t);
    Hold(s);
    m.ValueText = std::move(s);
}
void Del(TMacro& m, std::string_view name) {
    std::string s = TextArgument(m, name, 1);
    const int p = MacroTruncated(NumberArgument(m, name, 2));
    const int n = MacroTruncated(NumberArgument(m, name, 3));
    // Unlike mid, a position below 1 isn't raised: the text then comes back unchanged. An n beyond
    // the end removes the rest, since ByteOfChar stops at the end of the text.
    if (p >= 1 && p <= CharCount(s) && n > 0) {
        const size_t from = ByteOfChar(s, p - 1);
        s.erase(from, ByteOfChar(std::string_view(s).substr(from), n));
    }
    m.ValueText = std::move(s);
}
void Pos(TMacro& m, std::string_view name) {
    const std::string s = TextArgument(m, name, 1);
    const std::string t = TextArgument(m, name, 2);
    const size_t at = FindSubstring(s, t);
    // Turns the byte offset into a 1-based character position by counting the characters in front
    // of the match. A match at offset 3 after one double-byte and one single-byte character gives
    // 3, and 0 means not found.
    m.Value = at == std::string::npos ? 0 : CharCount(std::string_view(s).substr(0, at)) + 1;
}
void Replace(TMacro& m, std::string_view name) {
    const std::string s = TextArgument(m, name, 1);
    const std::string old = TextArgument(m, name, 2);
    const std::string with = TextArgument(m, name, 3);
    m.ValueText = Cut(ReplacedForCut(s, old, with));
}
void Join(TMacro& m, std::string_view name) {
    std::string s = TextArgument(m, name, 1);
    Argument(m, name, 2);
    // The second text is still in ValueText and is read from there, so the move into ValueText has
    // to come after the join.
    JoinMacroText(s, m.ValueText);
    m.ValueText = std::move(s);
}
void Trim(TMacro& m, std::string_view name) {
    // The flag picks the error text without an ordinal, as the function takes a single argument.
    Argument(m, name, 1, true);
    m.ValueText = Cut(m.ValueText);
}
void Comp(TMacro& m, std::string_view name) {
    // Both texts are converted and lowered first, so case doesn't count. The two arguments are
    // read in separate statements because the order of reading from the token stream matters.
    const QString s = Cp932ToQString(TextArgument(m, name, 1)).toLower();
    const QString t = Cp932ToQString(TextArgument(m, name, 2)).toLower();
    const int order = s.localeAwareCompare(t);
    // localeAwareCompare promises no more than a sign, so the result is brought to -1, 0 or 1. The
    // order depends on the locale of the system.
    m.Value = order < 0 ? -1 : order > 0 ? 1 : 0;
}
void CommaTextPos(TMacro& m, std::string_view name) {
    const std::string s = TextArgument(m, name, 1);
    const int n = MacroTruncated(NumberArgument(m, name, 2));
    m.ValueText = MacroCommaField(s, n);
    // Value still holds the field number from the second argument, so it is reset for a result
    // that is a text.
    m.Value = 0;
}
// The class tests of the first byte: 256 letter, 4 digit.
template <int Kinds> void CharClass(TMacro& m, std::string_view) {
    if (!Opened(m)) return;
    const std::string s = m.MacroTextExpr();
    // An empty text gives byte 0, which is in neither class, so the result is 0.
    const int c = s.empty() ? 0 : static_cast<unsigned char>(s[0]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    // Kinds is a mask: 260 is 256 + 4 and asks for both classes. With it "a" gives 256 and "7"
    // gives 4, so callers should test for nonzero rather than for 1.
    m.Value = (Kinds & 256) && letter ? 256 : (Kinds & 4) && digit ? 4 : 0;
}
template <bool Double> void CharWidth(TMacro& m, std::string_view) {
    if (!Opened(m)) return;
    const std::string s = m.MacroTextExpr();
    // An empty text gives 0 for both widths, so the two functions aren't exact opposites. A lone
    // lead byte counts as single width.
    m.Value = !s.empty() && (CharLength(s, 0) == 2) == Double ? 1 : 0;
}
void Format(TMacro& m, std::string_view) {
    if (!Opened(m)) return;
    const double x = m.MacroExpr();
    // The width can be read only after a pattern, since each optional part is looked for at the
    // comma that follows the one before it.
    const std::string pattern = m.TokenKind == ',' ? m.MacroTextExpr() : std::string();
    const int width = m.TokenKind == ',' ? MacroTruncated(m.MacroExpr()) : 0;
    std::string text = FormatMacroFloat(x, pattern);
    const size_t padded = static_cast<size_t>(std::clamp(width, 0, 255));
    // Blanks go in front, so numbers line up on the right: "1.50" with width 8 gets four of them.
    // A text longer than the width stays whole. Widths are bytes and are limited to 0..255.
    if (text.size() < padded) text.insert(0, padded - text.size(), ' ');
    m.ValueText = std::move(text);
}
void Iif(TMacro& m, std::string_view name) {
    // All three arguments are evaluated, whatever the condition says, so calls with effects in the
    // branch that isn't chosen run too.
    const double c = NumberArgument(m, name, 1);
    Argument(m, name, 2);
    const double a = m.Value;
    std::string aText = m.ValueText;
    Argument(m, name, 3);
    // Value and ValueText already hold the third argument, so the second is put back just when the
    // condition counts as true. Magnitudes below 1e-6 are false, which absorbs rounding remains:
    // 0.0000005 selects the third.
    if (std::fabs(c) >= 1e-6) m.Value = a, m.ValueText = std::move(aText);
}

// --- Dialogs, date and the value file ----------------------------------------------------------

void InputBoxFunction(TMacro& m, std::string_view name) {
    const QString caption = MacroTextToQString(TextArgument(m, name, 1));
    const QString prompt = MacroTextToQString(TextArgument(m, name, 2));
    const QString initial = MacroTextToQString(TextArgument(m, name, 3));
    const std::optional<QString> answer = UserQuestions().InputBox(caption, prompt, initial);
    // A cancelled box ends the run after the message. The error call must not return, because the
    // answer is dereferenced right below it.
    if (!answer) {
        UserQuestions().ShowMessage(QString(), QString::fromUtf8("処理は中止されました"),
                                    TMessageKind::Information);
        m.MacroErrorText("inputbox中止処理");
    }
    m.ValueText = QStringToCp932(*answer);
}
void YesNo(TMacro& m, std::string_view name) {
    Argument(m, name, 1, true);
    const int answer = UserQuestions().AskYesNo(
        QString::fromUtf8("確認"), MacroTextToQString(m.ValueText), TMessageKind::Confirmation);
    // Any answer other than yes gives 0.
    m.Value = answer == mrYes ? 1 : 0;
}
void OutputBox(TMacro& m, std::string_view name) {
    Argument(m, name, 1);
}
void Today(TMacro& m, std::string_view name) {
    const std::string pattern = TextArgument(m, name, 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form fills our own structure instead of one shared by the process. The year
    // counts from 1900 and the month from 0, hence the additions below.
    localtime_r(&now, &local);
    m.ValueText = FormatMacroDate(pattern, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}
void OpenBox(TMacro& m, std::string_view) {
    RequireOpenAny(m);
    TFileDialogRequest request;
    request.Title = MacroTextToQString(m.MacroTextExpr());
    request.Folder = m.MacroTextExpr();
    request.Filter = MacroTextToQString(m.MacroTextExpr());
    const TFileDialogResult result = FileDialogs().Open(request);
    // Cancelling isn't an error here, unlike in inputbox: the macro goes on with an empty text,
    // which it can test for.
    if (!result.Accepted || result.Files.empty()) {
        UserQuestions().ShowMessage(QString(),
                                    QString::fromUtf8("ファイル名の選択はキャンセルされました。"),
                                    TMessageKind::Information);
        m.ValueText.clear();
        return;
    }
    m.ValueText = result.Files.front();
}
// The object is made anew for each read, so the interpreter holds none between calls.
TIniFile ValueFile() {
    return TIniFile(ProgramFolder() + kMacroValueFileName);
}
void LoadFromVal(TMacro& m, std::string_view) {
    RequireOpenAny(m);
    const std::string key = m.MacroTextExpr();
    // The fallback is evaluated even when the key exists, since its tokens have to be consumed. It
    // is narrowed to float, so 0.1 comes back as about 0.1000000015.
    const double fallback = static_cast<float>(m.MacroExpr());
    m.Value = ValueFile().ReadFloat("VAL", key, fallback);
}
void LoadFromText(TMacro& m, std::string_view) {
    RequireOpenAny(m);
    const std::string key = m.MacroTextExpr();
    const std::string fallback = m.MacroTextExpr();
    m.ValueText = ValueFile().ReadString("TEXT", key, fallback);
}

// --- The drawing and the document window -------------------------------------------------------

TScaleCanvas& Canvas(TMacro& m) {
    return m.Document.SC;
}

template <int (TScaleCanvas::*Count)()> void ShapeCount(TMacro& m, std::string_view) {
    // The counter is a template argument, so one body serves the four count rows of the table.
    NoArguments(m);
    m.Value = (Canvas(m).*Count)();
}
void GetTextText(TMacro& m, std::string_view) {
    RequireOpen(m);
    const TAText* text = Canvas(m).GetText(MacroTruncated(m.MacroExpr()));
    // An index without a text shape gives an empty result, not an error.
    const std::string_view body = text ? std::string_view(text->TEXT) : std::string_view();
    m.ValueText = std::string(body.substr(0, Cp932CutLength(body, 256)));
}
template <long double (TScaleCanvas::*Sum)(const std::string&)>
void SumOf(TMacro& m, std::string_view) {
    RequireOpen(m);
    // The flag has to be set before the token is read: the argument then arrives as written,
    // without being evaluated. ValueText carries it to the canvas and is cleared afterwards, and
    // the last advance brings the ")" for the closing test.
    m.RawTextNext = true;
    m.NextMacroToken();
    m.Value = static_cast<double>((Canvas(m).*Sum)(m.ValueText));
    m.ValueText.clear();
    m.NextMacroToken();
}
// A name slot of the layer tables, up to its first zero byte.
template <size_t N> std::string SlotName(const std::array<char, N>& slot) {
    size_t n = 0;
    // The bound is tested before the byte, so a slot filled to its last byte without a zero is
    // read whole.
    while (n < N && slot[n] != 0)
        ++n;
    return std::string(slot.data(), n);
}
void LayerName(TMacro& m, std::string_view) {
    if (!Opened(m)) return;
    m.NextMacroToken();
    const TLayerTables& t = Canvas(m).Layers();
    // The current index is checked against the table. When it is outside, no name is set.
    if (t.CurrentLayer >= 0 && t.CurrentLayer < int(t.LayerNames.size()))
        m.ValueText = SlotName(t.LayerNames[size_t(t.CurrentLayer)]);
}
void GroupName(TMacro& m, std::string_view) {
    if (!Opened(m)) return;
    m.NextMacroToken();
    const TLayerTables& t = Canvas(m).Layers();
    if (t.CurrentGroup >= 0 && t.CurrentGroup < int(t.GroupNames.size()))
        m.ValueText = SlotName(t.GroupNames[size_t(t.CurrentGroup)]);
}
void GetScale(TMacro& m, std::string_view) {
    NoArguments(m);
    const double scale = Canvas(m).Layers().CurrentScale;
    // A scale of 0.01 gives 100. Zero, negative and tiny values count as 1, which keeps the
    // division finite.
    m.Value = 1 / (scale < 1e-6 ? 1 : scale);
}

// A value chosen by a member name (case ignored); 0 for any other name.
struct TNamedValue {
    const char* Name;
    double Value;
};
// The caller builds the whole list before the search begins, so every member in it is read on each
// call. The shape behind it must therefore exist, whichever name is asked for.
double Named(std::string_view name, std::initializer_list<TNamedValue> values) {
    for (const TNamedValue& v : values)
        if (SameMacroName(name, v.Name)) return v.Value;
    return 0;
}
// The functions that read a value of the window by a name in their argument.
template <double (*Read)(TMacro& m, std::string_view member)>
void ByName(TMacro& m, std::string_view) {
    RequireOpen(m);
    // The name is an evaluated text expression here, while the shape access takes its member as
    // raw text. It is cleared below so that it isn't taken for a text result.
    const std::string member = m.MacroTextExpr();
    m.Value = Read(m, member);
    m.ValueText.clear();
}
double AreaValue(TMacro& m, std::string_view s) {
    const THatchArea& a = m.Document.Area;
    return Named(
        s, {{"X1", a.X1}, {"Y1", a.Y1}, {"X2", a.X2}, {"Y2", a.Y2}, {"X0", a.X0}, {"Y0", a.Y0}});
}
double PointValue(TMacro& m, std::string_view s) {
    return Named(s, {{"X", m.PointX}, {"Y", m.PointY}});
}
double MouseValue(TMacro& m, std::string_view s) {
    const TCommandEngine& d = m.Document;
    return Named(s, {{"GX1", d.GX1}, {"GY1", d.GY1}, {"GX2", d.GX2}, {"GY2", d.GY2}});
}
double ModeValue(TMacro& m, std::string_view s) {
    return SameMacroName(s, "MACRO") && m.Document.CommandMode == cmMacro ? 1 : 0;
}
// Serves both get_line and LINE(i), so a name added here becomes known to the two of them.
double LineMembers(const TALine& l, std::string_view s) {
    return Named(s, {{"X1", l.X1},
                     {"Y1", l.Y1},
                     {"X2", l.X2},
                     {"Y2", l.Y2},
                     {"COLOR", double(l.COLOR)},
                     {"STYLE", double(l.STYLE)},
                     {"LAYAR", double(l.LAYAR)}});
}
// get_line: without a current line nothing is set.
void GetLine(TMacro& m, std::string_view) {
    RequireOpen(m);
    // Read before the line is looked at, so the token stream stays in step when there is none.
    const std::string member = m.MacroTextExpr();
    if (const TALine* line = Canvas(m).CurrentLine) {
        m.Value = LineMembers(*line, member);
        m.ValueText.clear();
    }
}
void GetLevel(TMacro& m, std::string_view) {
    NoArguments(m);
    m.Value = m.Document.CommandStep;
}
void GetKey(TMacro& m, std::string_view) {
    NoArguments(m);
    const int key = m.Document.MacroKey;
    // Other key values are reported as 0, the same as no key.
    m.Value = (key == 1 || key == 2 || key == 27) ? key : 0;
}
template <bool Y> void HatchOrigin(TMacro& m, std::string_view) {
    NoArguments(m);
    m.Value = Y ? m.Document.Area.Y0 : m.Document.Area.X0;
}

// --- Shape access: LINE(i).m, ARC(i).m, TEXT(i).m, POINT(i).m -----------------------------------

double ArcMembers(const TAArc& a, std::string_view s) {
    return Named(s, {{"X", a.X},
                     {"Y", a.Y},
                     {"R", a.R},
                     {"SA", a.SA},
                     {"EA", a.EA},
                     {"TA", a.TA},
                     {"SX", a.SX},
                     {"SY", a.SY},
                     {"EX", a.EX},
                     {"EY", a.EY},
                     {"COLOR", double(a.COLOR)},
                     {"STYLE", double(a.STYLE)},
                     {"LAYAR", double(a.LAYAR)}});
}
// Holds the numeric members. The string of a text shape is handled in ShapeMember, as Named can
// return nothing but a double.
double TextMembers(const TAText& t, std::string_view s) {
    return Named(s, {{"X1", t.X1},
                     {"Y1", t.Y1},
                     {"X2", t.X2},
                     {"Y2", t.Y2},
                     {"X3", t.X3},
                     {"Y3", t.Y3},
                     {"X4", t.X4},
                     {"Y4", t.Y4},
                     {"WIDTH", t.WIDTH},
                     {"HEIGHT", t.HEIGHT},
                     {"DISTANCE", t.DISTANCE},
                     {"COLOR", double(t.COLOR)},
                     {"NO", double(t.NO)},
                     {"LAYAR", double(t.LAYAR)}});
}
double PointMembers(const TAPoint& p, std::string_view s) {
    return Named(s,
                 {{"X", p.X}, {"Y", p.Y}, {"COLOR", double(p.COLOR)}, {"LAYAR", double(p.LAYAR)}});
}

// What one kind gives the shape access: its getter, its cursor in the interpreter, its members,
// its delete.
template <class T> struct TShapeAccess;
template <> struct TShapeAccess<TALine> {
    static TALine* Get(TScaleCanvas& sc, int i) { return sc.GetLine(i); }
    // A reference to the pointer, so that ShapeAccess can set the cursor and ShapeMember can reset
    // it through the same function.
    static TALine*& Cursor(TMacro& m) { return m.CurLine; }
    static double Member(const TALine& l, std::string_view s) { return LineMembers(l, s); }
    // Passes on what the canvas returns for the removed shape, which ShapeMember hands to
    // KeepDetached.
    static auto Delete(TScaleCanvas& sc, TALine* l) { return sc.DeleteLine(l); }
};
template <> struct TShapeAccess<TAArc> {
    static TAArc* Get(TScaleCanvas& sc, int i) { return sc.GetArc(i); }
    static TAArc*& Cursor(TMacro& m) { return m.CurArc; }
    static double Member(const TAArc& a, std::string_view s) { return ArcMembers(a, s); }
    static auto Delete(TScaleCanvas& sc, TAArc* a) { return sc.DeleteArc(a); }
};
template <> struct TShapeAccess<TAText> {
    static TAText* Get(TScaleCanvas& sc, int i) { return sc.GetText(i); }
    static TAText*& Cursor(TMacro& m) { return m.CurText; }
    static double Member(const TAText& t, std::string_view s) { return TextMembers(t, s); }
    static auto Delete(TScaleCanvas& sc, TAText* t) { return sc.DeleteText(t); }
};
template <> struct TShapeAccess<TAPoint> {
    static TAPoint* Get(TScaleCanvas& sc, int i) { return sc.GetPoint(i); }
    static TAPoint*& Cursor(TMacro& m) { return m.CurPoint; }
    static double Member(const TAPoint& p, std::string_view s) { return PointMembers(p, s); }
    static auto Delete(TScaleCanvas& sc, TAPoint* p) { return sc.DeletePoint(p); }
};

template <class T> void ShapeMember(TMacro& m, T& shape, const std::string& member) {
    using A = TShapeAccess<T>;
    if (SameMacroName(member, "DELETE")) {
        // Refused before anything is touched, so evaluating a formula leaves the drawing
        // unchanged.
        if (m.FormulaRun()) m.MacroErrorText("計算式では図形を削除できません");
        // The record may still be observed by a command of the window: it is kept, not freed.
        Canvas(m).KeepDetached(A::Delete(Canvas(m), &shape));
        // ShapeAccess has just pointed the cursor at this shape. Left in place, it would go on
        // naming a shape that is no longer in the drawing.
        A::Cursor(m) = nullptr;
        m.Value = 0;
        m.ValueText.clear();
        return;
    }
    // Decided at compile time, because the other shape types need not have a TEXT field for this
    // template to compile.
    if constexpr (std::is_same_v<T, TAText>) {
        if (SameMacroName(member, "TEXT")) {
            m.Value = 0;
            m.ValueText = shape.TEXT;
            return;
        }
    }
    m.Value = A::Member(shape, member);
    m.ValueText.clear();
}

template <class T> void ShapeAccess(TMacro& m, std::string_view) {
    using A = TShapeAccess<T>;
    RequireOpen(m);
    T* shape = A::Get(Canvas(m), MacroTruncated(m.MacroExpr()));
    // Set before the member is read, so a delete can reset it afterwards. An index without a shape
    // makes the cursor null.
    A::Cursor(m) = shape;
    m.NextMacroToken();
    if (m.TokenKind != '.') return;
    m.RawTextNext = true;
    m.NextMacroToken();
    // The raw token (kind ')') is the call's closing token. A member at a line end ends before
    // the carriage return of a CR LF break, so that files written on Windows read their members.
    std::string member = m.ValueText;
    // Names are compared as a whole, so blanks between the member and the next token have to go
    // first.
    while (!member.empty() && member.back() == ' ')
        member.pop_back();
    // The member has been read by now even when there is no shape, so parsing continues at the
    // right place and just the access is skipped.
    if (shape) ShapeMember(m, *shape, member);
}

// --- The table ---------------------------------------------------------------------------------

struct TFunctionRow {
    std::string_view Name;
    // Gets the name as spelled in the table, and the argument errors quote that spelling rather
    // than the one in the macro.
    TBody Body;
    bool Asks = false; // asks the user: refused in a formula
};

// clang-format off
const TFunctionRow kFunctions[] = {
    {"sin", Plain<Sin>},
    {"cos", Plain<Cos>},
    {"tan", Plain<Tan>},
    {"asin", Ranged<Asin, UnitRange>},
    {"acos", Ranged<Acos, UnitRange>},
    {"atan", Plain<Atan>},
    {"ln", Ranged<Ln, Positive>},
    {"log", Ranged<Log10, Positive>},
    {"exp", Exp},
    {"int", Plain<Int>},
    {"abs", Plain<Abs>},
    {"mod", Mod},
    {"rand", Rand},
    {"min", MinMax<false>},
    {"max", MinMax<true>},
    {"val", Val},
    {"sqrt", Ranged<Sqrt, NotNegative>},
    {"round", Rounding<RoundMacroDecimals>},
    {"roundUp", Rounding<RoundMacroDecimalsUp>},
    {"rounddown", Rounding<RoundMacroDecimalsDown>},
    {"roundcase", Rounding<RoundMacroSignificant>},
    {"roundcaseUp", Rounding<RoundMacroSignificantUp>},
    {"roundcasedown", Rounding<RoundMacroSignificantDown>},
    {"len", Len},
    {"str", Str},
    {"left", Left},
    {"right", Right},
    {"mid", Mid},
    {"isalpha", CharClass<256>},
    {"isdigit", CharClass<4>},
    {"isalnum", CharClass<260>},
    {"ishan", CharWidth<false>},
    {"iszen", CharWidth<true>},
    {"ins", Ins},
    {"del", Del},
    {"pos", Pos},
    {"commatextpos", CommaTextPos},
    {"trim", Trim},
    {"ltrim", Trim},
    {"rtrim", Trim},
    {"join", Join},
    {"replace", Replace},
    {"inputbox", InputBoxFunction, true},
    {"yesno", YesNo, true},
    {"outputbox", OutputBox},
    {"comp", Comp},
    {"today", Today},
    {"get_point", ByName<PointValue>},
    {"get_key", GetKey},
    {"get_layar_name", LayerName},
    {"get_group_name", GroupName},
    {"get_line_count", ShapeCount<&TScaleCanvas::GetLineCount>},
    {"get_arc_count", ShapeCount<&TScaleCanvas::GetArcCount>},
    {"get_text_count", ShapeCount<&TScaleCanvas::GetTextCount>},
    {"get_point_count", ShapeCount<&TScaleCanvas::GetPointCount>},
    {"get_text_text", GetTextText},
    {"get_hatch_X0", HatchOrigin<false>},
    {"get_hatch_Y0", HatchOrigin<true>},
    {"get_scale", GetScale},
    {"get_area", ByName<AreaValue>},
    {"get_line", GetLine},
    {"LINE", ShapeAccess<TALine>},
    {"ARC", ShapeAccess<TAArc>},
    {"TEXT", ShapeAccess<TAText>},
    {"POINT", ShapeAccess<TAPoint>},
    {"get_mode", ByName<ModeValue>},
    {"get_level", GetLevel},
    {"get_mouse", ByName<MouseValue>},
    {"load_from_val", LoadFromVal},
    {"load_from_text", LoadFromText},
    {"openbox", OpenBox, true},
    {"linesumof", SumOf<&TScaleCanvas::LineSumOf>},
    {"textsumof", SumOf<&TScaleCanvas::TextSumOf>},
    {"format", Format},
    {"iif", Iif},
};
// clang-format on

const TMacroRows<TFunctionRow>& Rows() {
    // Built on the first call and kept until the program ends. MacroFunction stores row pointers
    // in the name cache, so the rows must not move or be rebuilt.
    static const TMacroRows<TFunctionRow> rows(kFunctions);
    return rows;
}

} // namespace

// A whole number of at most 15 digits reads in the general format as its digits alone, which
// the integer conversion writes at a fraction of the cost.
void SetMacroNumberText(std::string& text, double x) {
    // The size test comes first and keeps the cast within long long. NaN and infinity fail it and
    // go to the general form. A negative zero passes and is written as "0". The buffer needs at
    // most 16 characters, a sign and 15 digits.
    if (std::fabs(x) < 1e15 && x == std::trunc(x)) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(x));
        text.assign(digits, end.ptr);
        return;
    }
    text = Cut(FloatToStr(x));
}

int MacroCharCount(std::string_view text) {
    return CharCount(text);
}

void JoinMacroText(std::string& first, std::string_view second) {
    // The limit is applied to the joined text, so what is lost comes from its end.
    first += second;
    Hold(first);
}

std::span<const std::string_view> MacroFunctionNames() {
    return Rows().Names();
}

void SeedMacroRandom(unsigned seed) {
    // Equal seeds give equal sequences. A seed of 1 restarts the one the program begins with.
    RandomState() = seed;
}

void TMacro::MacroFunction() {
    // The slot may be absent, and then the name is searched for on each call. Otherwise the row
    // found first is reused when the same name is reached again, as in a loop.
    const void** kept = NameRowCache();
    const auto* row = static_cast<const TFunctionRow*>(kept ? *kept : nullptr);
    if (!row) {
        // The name has to be looked up while it is still the current token, before the advance
        // below moves to the "(".
        row = Rows().Find(TokenText());
        if (kept) *kept = row;
    }
    // An unknown name stores null in the slot, which reads as not yet searched, so it ends here
    // each time. The error call must not return, since row is dereferenced next.
    if (!row) MacroError("Expression syntax error");
    // Tested before the arguments are read, so a refused function evaluates nothing.
    if (FormulaRun() && row->Asks) MacroErrorText("計算式では使えない関数です");
    NextMacroToken();
    // Each body must leave the closing ")" as the current token, not step past it. The advance at
    // the end then gives the caller the token after the call.
    row->Body(*this, row->Name);
    if (TokenKind != ')') MacroError("missing ')'");
    NextMacroToken();
}
