// The interpreter's core: reading characters and tokens, the four levels of the expression
// grammar, the statements, the label pass, the names, the error exit and the run log.
#include "macro/Macro.h"

#include "document/CommandEngine.h"
#include "document/LayerBand.h"
#include "files/CommaText.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <utility>

namespace {

bool IsLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}
bool IsLead(int c) {
    return IsLeadByte(static_cast<unsigned char>(c));
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool IsKeyword(const TMacro& m, const char* word) {
    return m.TokenKind == mtVariable && SameMacroName(m.TokenText, word);
}

// A text as a variable keeps it: at most kMacroTextBytes, never half a double-byte character.
std::string SlotText(const std::string& text) {
    return text.substr(0, Cp932CutLength(text, kMacroTextBytes));
}

std::string Printf(const char* format, double value) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, static_cast<size_t>(std::max(0, n)));
}

} // namespace

TMacro::TMacro(TCommandEngine& document) : Document(document) {
    logPath_ = ProgramFolder() + kMacroLogName;
    // A log that cannot be created leaves the runs unlogged; they run all the same.
    logging_ = SaveFileBytes(logPath_, "");
}

TMacro::~TMacro() {
    FlushLog();
}

TLayerBand& TMacro::Band() {
    if (Window) return Window->Band();
    if (!ownBand_) ownBand_ = std::make_unique<TLayerBand>(Document.SC);
    return *ownBand_;
}

void TMacro::WriteLog(std::string_view bytes) {
    log_.append(bytes);
}

void TMacro::FlushLog() {
    if (logging_) logging_ = SaveFileBytes(logPath_, log_);
}

// --- Runs ------------------------------------------------------------------------------------

int TMacro::RunMacroFile(const std::string& path) {
    std::string bytes;
    if (!LoadUserTextBytes(path, bytes)) {
        if (BeepSink) BeepSink();
        return -1;
    }
    MacroPath = path;
    RunMacroSource(std::move(bytes));
    return 0;
}

void TMacro::RunMacroSource(std::string source) {
    formula_ = false;
    StepCount = 0;
    if (!LoadSource(std::move(source))) return FlushLog();
    RunPass([this] { ScanMacroLabels(); });
    RunPass([this] { ExecuteMacro(); });
    FlushLog();
}

std::optional<std::string> TMacro::RunMacroText(std::string_view formula, std::string_view label) {
    formula_ = true;
    StepCount = 0;
    Value = 0;
    ValueText.clear();
    reportLabel_ = label;
    const bool loaded = LoadSource(std::string(formula));
    const bool ran = loaded && RunPass([this] {
                         MacroCompare();
                         while (TokenKind == mtComment || TokenKind == mtNewLine)
                             NextMacroToken();
                         if (TokenKind != mtEnd)
                             MacroErrorText("計算式には式を一つだけ書いてください");
                         if (!std::isfinite(Value))
                             MacroErrorText("計算結果が有限の数になりません");
                     });
    reportLabel_.clear();
    formula_ = false;
    if (!ran) return std::nullopt;
    const bool blank =
        std::all_of(ValueText.begin(), ValueText.end(), [](char c) { return c == ' '; });
    return blank ? FloatToStr(Value) : ValueText;
}

bool TMacro::LoadSource(std::string source) {
    ClearSlots();
    CurLine = nullptr, CurArc = nullptr, CurText = nullptr, CurPoint = nullptr;
    RawTextNext = false;
    if (source.size() > kMacroMaxSource) {
        Source.clear();
        ReadPos = 0;
        TokenText.clear();
        Report(Cp932Literal("プログラムが大きすぎます（16MBまで）"));
        return false;
    }
    // A zero byte ends the text.
    if (const size_t end = source.find('\0'); end != std::string::npos) source.resize(end);
    Source = std::move(source);
    return true;
}

template <class Pass> bool TMacro::RunPass(Pass pass) {
    Ch = ' ';
    ReadPos = 0;
    nesting_ = 0;
    try {
        NextMacroToken();
        pass();
        return true;
    } catch (const EMacroExit& exit) {
        Report(exit.what());
        return false;
    }
}

void TMacro::ClearSlots() {
    Vars.clear();
}

// --- The error exit and the log ----------------------------------------------------------------

void TMacro::MacroError(const std::string& message) {
    throw EMacroExit(message);
}

void TMacro::MacroErrorText(const char* utf8Message) {
    MacroError(Cp932Literal(utf8Message));
}

void TMacro::Report(const std::string& message) {
    if (!reportLabel_.empty()) {
        log_ += reportLabel_;
        log_ += '\n';
    }
    const size_t shown = std::min(Source.size(), ReadPos > 0 ? ReadPos - 1 : 0);
    log_.append(Source, 0, shown);
    log_ += '\n';
    log_ += Cp932Literal("エラー:") + message + Cp932Literal(", ポジション:") +
            std::to_string(ReadPos) + '\n';
    log_ += Cp932Literal("エラーキーワード:") + TokenText + '\n';
}

// --- Characters and tokens ---------------------------------------------------------------------

// One past the end reads the end mark once, so that a position taken there (a label at the very
// end) points at the end and not at the last character.
void TMacro::ReadMacroChar() {
    if (ReadPos >= Source.size()) {
        Ch = 0;
        ReadPos = Source.size() + 1;
        return;
    }
    Ch = static_cast<signed char>(Source[ReadPos++]);
    if (Ch >= 1 && Ch <= 19 && Ch != '\n') Ch = ' ';
}

void TMacro::NextMacroToken() {
    TokenText.clear();
    while (Ch == ' ')
        ReadMacroChar();
    if (Ch == '#') return ReadComment();
    if (IsDigit(Ch)) return ReadNumber();
    if (Ch == '"') return ReadQuoted(false);
    if (RawTextNext) return ReadQuoted(true);
    if (IsLetter(Ch)) return ReadName();
    TokenKind = Ch;
    if (Ch != 0) ReadMacroChar();
}

// A comment runs to the next '#' or line end, neither consumed; a backslash hides the next
// character. Reading one leaves the current value alone, so that a comment after an expression
// ("a = 1 # one") does not take its value away.
void TMacro::ReadComment() {
    TokenKind = mtComment;
    int count = 0;
    ReadMacroChar();
    while (Ch != '#' && Ch != '\n' && Ch != 0) {
        if (Ch == '\\') ReadMacroChar();
        if (Ch == 0) break;
        if (++count > 256) MacroError("TEXT must be less than 256");
        ReadMacroChar();
    }
}

// Digits and points; the value is read up to a second point, as the library conversion did.
void TMacro::ReadNumber() {
    TokenKind = mtNumber;
    std::string digits;
    while (IsDigit(Ch) || Ch == '.') {
        if (digits.size() >= 32) MacroError("NUMBER must be less than double");
        digits += static_cast<char>(Ch);
        ReadMacroChar();
    }
    size_t end = digits.find('.');
    if (end != std::string::npos) end = digits.find('.', end + 1);
    if (end == std::string::npos) end = digits.size();
    if (end > 0 && digits[end - 1] == '.') --end;
    double value = 0;
    std::from_chars(digits.data(), digits.data() + end, value);
    Value = value;
    ValueText.clear();
}

// A quoted text (up to its closing quote, which is consumed) or a raw text (up to ')'); both
// end at a line end or the end of the text. Double-byte characters are copied whole.
void TMacro::ReadQuoted(bool raw) {
    std::string text;
    if (!raw) ReadMacroChar();
    const int stop = raw ? ')' : '"';
    while (Ch != stop && Ch != '\n' && Ch != 0) {
        if (IsLead(Ch)) {
            text += static_cast<char>(Ch);
            ReadMacroChar();
            if (Ch == 0) break;
        } else if (Ch == '\\') {
            ReadMacroChar();
            if (Ch == 0) break;
            if (Ch == 'n')
                Ch = '\n';
            else if (Ch == 't')
                Ch = '\t';
        }
        text += static_cast<char>(Ch);
        if (text.size() > kMacroTextBytes) MacroError("TEXT must be less than 256");
        ReadMacroChar();
    }
    if (!raw && Ch == '"') ReadMacroChar();
    TokenKind = raw ? mtRawText : mtText;
    if (raw) RawTextNext = false;
    Value = 0;
    ValueText = std::move(text);
}

void TMacro::ReadName() {
    while (IsLetter(Ch) || IsDigit(Ch)) {
        if (TokenText.size() < kMacroNameChars) TokenText += static_cast<char>(Ch);
        ReadMacroChar();
    }
    TokenKind = MacroNameKind(TokenText);
}

// --- Expressions -------------------------------------------------------------------------------

void TMacro::MacroCompare() {
    // Every nesting (parentheses, arguments) passes here, so one count bounds the stack.
    if (nesting_ >= kMacroMaxNesting) MacroErrorText("式の入れ子が深すぎます（1000段まで）");
    ++nesting_;
    struct TLeave {
        int& depth;
        ~TLeave() { --depth; }
    } leave{nesting_};
    MacroSum();
    while (TokenKind == '=' || TokenKind == '<' || TokenKind == '>') {
        const int op = TokenKind;
        const double left = Value; // before the next token: a number token sets the value
        NextMacroToken();
        int relation = op; // '=', '<', '>', or 'n' (<>), 'l' (<=), 'g' (>=)
        if (op == '<' && TokenKind == '>')
            relation = 'n';
        else if (op == '<' && TokenKind == '=')
            relation = 'l';
        else if (op == '>' && TokenKind == '=')
            relation = 'g';
        if (relation != op) NextMacroToken();
        MacroSum();
        const double right = Value;
        bool holds = false;
        switch (relation) {
        case '=':
            holds = left == right;
            break;
        case 'n':
            holds = left != right;
            break;
        case '<':
            holds = left < right;
            break;
        case 'l':
            holds = left <= right;
            break;
        case '>':
            holds = left > right;
            break;
        default:
            holds = left >= right;
            break;
        }
        Value = holds ? 1 : 0;
    }
}

void TMacro::MacroSum() {
    const int sign = (TokenKind == '+' || TokenKind == '-') ? TokenKind : 0;
    if (sign) NextMacroToken();
    MacroTerm();
    if (sign == '-') Value = -Value;
    while (TokenKind == '+' || TokenKind == '-') {
        const int op = TokenKind;
        const double left = Value;
        NextMacroToken();
        MacroTerm();
        Value = op == '+' ? left + Value : left - Value;
    }
}

void TMacro::MacroTerm() {
    MacroFactor();
    while (TokenKind == '*' || TokenKind == '/' || TokenKind == '%') {
        const int op = TokenKind;
        const double left = Value;
        NextMacroToken();
        MacroFactor();
        if (op == '*')
            Value = left * Value;
        else if (op == '/') {
            if (Value == 0) MacroErrorText("０除算エラー");
            Value = left / Value;
        } else
            Value = Value == 0 ? 0 : std::fmod(left, Value);
    }
}

void TMacro::MacroFactor() {
    switch (TokenKind) {
    case mtFunction:
        return MacroFunction();
    case mtVariable: {
        const int slot = FindMacroName(TokenText, true);
        Value = Vars[size_t(slot)].Number;
        ValueText = Vars[size_t(slot)].Text;
        return NextMacroToken();
    }
    case mtComment: // a comment where a value should stand counts as 0 and no text
        Value = 0;
        ValueText.clear();
        return NextMacroToken();
    case mtNumber:
    case mtText:
        return NextMacroToken();
    case '(':
        NextMacroToken();
        MacroCompare();
        if (TokenKind != ')') MacroError("missing ')'");
        return NextMacroToken();
    default:
        MacroError("Expression syntax error");
    }
}

double TMacro::MacroExpr() {
    NextMacroToken();
    MacroCompare();
    return Value;
}

std::string TMacro::MacroTextExpr() {
    NextMacroToken();
    MacroCompare();
    return ValueText;
}

// --- Names -------------------------------------------------------------------------------------

int TMacro::FindMacroName(const std::string& name, bool create) {
    for (size_t i = 0; i < Vars.size(); ++i)
        if (Vars[i].Name == name) return static_cast<int>(i);
    if (Vars.size() >= size_t(kMacroMaxNames)) MacroErrorText("変数またはラベルの最大数エラー");
    if (!create) MacroErrorText("ラベルが未定義");
    Vars.push_back(varrec{name, 0, {}});
    return static_cast<int>(Vars.size() - 1);
}

// --- Statements --------------------------------------------------------------------------------

void TMacro::ScanMacroLabels() {
    while (TokenKind != mtEnd) {
        if (IsKeyword(*this, "label")) {
            NextMacroToken();
            if (TokenKind != mtVariable) MacroErrorText("構文エラー'label'");
            const int slot = FindMacroName(TokenText + ':', true);
            // The character right after the label's name.
            Vars[size_t(slot)].Number = static_cast<double>(ReadPos - 1);
        }
        NextMacroToken();
    }
}

void TMacro::ExecuteMacro() {
    while (TokenKind != mtEnd) {
        if (++StepCount > MaxSteps) MacroErrorText("ループの最大回数は320000に制限しています");
        Statement();
    }
}

void TMacro::Statement() {
    switch (TokenKind) {
    case mtVariable:
        if (IsKeyword(*this, "label")) {
            NextMacroToken();
            return NextMacroToken();
        }
        if (IsKeyword(*this, "print")) {
            NextMacroToken();
            MacroCompare();
            return WriteLog(Printf("%g\n", Value));
        }
        if (IsKeyword(*this, "input")) return InputStatement();
        if (IsKeyword(*this, "goto")) return GotoStatement();
        if (IsKeyword(*this, "if")) return IfStatement();
        if (IsKeyword(*this, "end")) MacroErrorText("正常終了\n");
        return AssignStatement();
    case mtFunction:
        return MacroFunction();
    case mtCommand:
        return MacroCommand();
    case mtComment:
    case ':':
    case mtNewLine:
        return NextMacroToken();
    default:
        MacroError(Cp932Literal("未定義構文エラー 'other'"));
    }
}

void TMacro::AssignStatement() {
    const int slot = FindMacroName(TokenText, true);
    NextMacroToken();
    if (TokenKind != '=') MacroErrorText("構文エラー '='");
    NextMacroToken();
    MacroCompare();
    Vars[size_t(slot)].Number = Value;
    Vars[size_t(slot)].Text = SlotText(ValueText);
}

void TMacro::IfStatement() {
    NextMacroToken();
    MacroCompare();
    if (!IsKeyword(*this, "then")) MacroErrorText("構文エラー'then'");
    if (Value == 0)
        while (TokenKind != mtNewLine && TokenKind != mtEnd)
            NextMacroToken();
    NextMacroToken();
}

void TMacro::GotoStatement() {
    NextMacroToken();
    if (TokenKind != mtVariable) MacroErrorText("構文エラー'goto'");
    const int slot = FindMacroName(TokenText + ':', false);
    ReadPos = static_cast<size_t>(Vars[size_t(slot)].Number);
    Ch = ' ';
    NextMacroToken();
}

// An answer that is no number ends the run with the conversion's message.
void TMacro::InputStatement() {
    NextMacroToken();
    if (TokenKind != mtVariable) return;
    const int slot = FindMacroName(TokenText, true);
    const QString prompt = QString::fromUtf8("入力してください");
    const std::optional<QString> answer = UserQuestions().InputBox(prompt, prompt, QString());
    const std::string text = answer ? QStringToCp932(*answer) : std::string();
    double number = 0;
    try {
        number = StrToFloat(text);
    } catch (const EConvertError& error) {
        MacroError(error.what());
    }
    Vars[size_t(slot)].Number = number;
    Vars[size_t(slot)].Text = SlotText(text);
    NextMacroToken();
}

// --- Helpers the functions share ---------------------------------------------------------------

namespace {

// x scaled by 10^n and taken to an integer by `toInteger`, then scaled back; a scaled value
// that 64 bits cannot hold comes back unchanged.
template <class ToInteger> double RoundDecimals(double x, int n, ToInteger toInteger) {
    const long double s = std::pow(10.0L, static_cast<long double>(n));
    if (s < 1e-6L) return 0;
    const long double k = toInteger(static_cast<long double>(x) * s);
    constexpr long double kLimit = 9223372036854775807.0L;
    if (!std::isfinite(static_cast<double>(k)) || std::fabs(k) >= kLimit) return x;
    return static_cast<double>(static_cast<long double>(static_cast<std::int64_t>(k)) / s);
}

template <class ToInteger> double RoundSignificant(double x, int n, ToInteger toInteger) {
    if (!(x > 0)) return 0;
    if (!std::isfinite(x)) return x;
    const long double lx = x;
    const long double digits = std::trunc(std::log10(lx) + 1);
    const long double s = std::pow(10.0L, static_cast<long double>(n) - digits);
    if (s < 1e-9L) return 0;
    const long double result = toInteger(lx * s) / s;
    return std::isfinite(static_cast<double>(result)) ? static_cast<double>(result) : x;
}

long double HalfDown(long double v) {
    return std::ceil(v - 0.5L);
}
long double Down(long double v) {
    return std::floor(v);
}
long double Up(long double v) {
    return std::ceil(v);
}

} // namespace

double RoundMacroDecimals(double x, int n) {
    return RoundDecimals(x, n, HalfDown);
}
double RoundMacroDecimalsDown(double x, int n) {
    return RoundDecimals(x, n, Down);
}
double RoundMacroDecimalsUp(double x, int n) {
    return RoundDecimals(x, n, Up);
}
double RoundMacroSignificant(double x, int n) {
    return RoundSignificant(x, n, HalfDown);
}
double RoundMacroSignificantDown(double x, int n) {
    return RoundSignificant(x, n, Down);
}
double RoundMacroSignificantUp(double x, int n) {
    return RoundSignificant(x, n, Up);
}

std::string MacroCommaField(std::string_view text, int n) {
    if (n < 1 || text.empty()) return {};
    TFieldList fields;
    fields.Split(text);
    return fields.Has(n - 1) ? std::string(fields[n - 1]) : std::string();
}

namespace {
TMacroFileRunner& InstalledRunner() {
    static TMacroFileRunner runner = nullptr;
    return runner;
}
} // namespace

TMacroFileRunner SetMacroFileRunner(TMacroFileRunner runner) {
    return std::exchange(InstalledRunner(), runner);
}

void RunMacroFileOn(TCommandEngine& document, const std::string& path) {
    if (TMacroFileRunner runner = InstalledRunner()) return runner(document, path);
    TMacro macro(document);
    macro.RunMacroFile(path);
}

int MacroTruncated(double value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t <= double(INT_MIN)) return INT_MIN;
    if (t >= double(INT_MAX)) return INT_MAX;
    return static_cast<int>(t);
}

bool SameMacroName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string LowerMacroName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        c = Lower(c);
    return lower;
}

int MacroNameKind(std::string_view name) {
    // Every identifier of a run is looked up here, so the two lists are one hash table.
    static const std::unordered_map<std::string, int> kinds = [] {
        std::unordered_map<std::string, int> table;
        for (std::string_view n : MacroCommandNames())
            table.emplace(LowerMacroName(n), mtCommand);
        for (std::string_view n : MacroFunctionNames())
            table[LowerMacroName(n)] = mtFunction;
        return table;
    }();
    const auto found = kinds.find(LowerMacroName(name));
    return found == kinds.end() ? mtVariable : found->second;
}
