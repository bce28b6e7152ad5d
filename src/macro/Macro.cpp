// The interpreter's core: reading characters and tokens, the four levels of the expression
// grammar, the statements, the label pass, the names, the error exit and the run log.
#include "macro/Macro.h"

#include "document/CommandEngine.h"
#include "document/LayerBand.h"
#include "files/CommaText.h"
#include "platform/Cp932.h"
#include "platform/EscPoller.h"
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

int KeywordOf(std::string_view name) {
    static constexpr std::pair<const char*, int> kWords[] = {
        {"label", kwLabel}, {"print", kwPrint}, {"input", kwInput}, {"goto", kwGoto},
        {"if", kwIf},       {"then", kwThen},   {"end", kwEnd}};
    for (const auto& [word, keyword] : kWords)
        if (SameMacroName(name, word)) return keyword;
    return kwNone;
}

bool IsName(int kind) {
    return kind == mtVariable || kind == mtFunction || kind == mtCommand;
}

// A text as a variable keeps it: at most kMacroTextBytes, never half a double-byte character.
void StoreSlotText(std::string& slot, const std::string& text) {
    slot.assign(text, 0, Cp932CutLength(text, kMacroTextBytes));
}

// Ends a run the user stopped with Esc.
constexpr char kEscMessage[] = "Escキーでマクロの実行を中断しました";

std::string Printf(const char* format, double value) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, static_cast<size_t>(std::max(0, n)));
}

} // namespace

TMacro::TMacro(TCommandEngine& document) : Document(document) {
    logPath_ = ProgramFolder() + kMacroLogName;
    // A log that cannot be created leaves the runs unlogged; they run all the same, and the user,
    // who would look there for a run's errors, is told.
    logging_ = SaveLog("");
}

bool TMacro::SaveLog(std::string_view bytes) const {
    std::string reason;
    const bool saved = SaveFileBytes(logPath_, bytes, reason);
    // A file of no bytes is made on a full disk too: it tells nothing of the room for the log,
    // and does not end the failures' string, which would tell them again at every run.
    if (saved && bytes.empty()) return true;
    NoteUnaskedSave(logPath_, saved, reason, QStringLiteral("マクロのログ"));
    return saved;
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

// The file is written only when the log has grown since it was last written: a run flushes at its
// end and again as the macro goes, and writing the same bytes a second time needs the room of a
// second copy beside the first, which a full disk refuses right after the first succeeded.
void TMacro::FlushLog() {
    if (!logging_ || log_.size() == savedLogBytes_) return;
    logging_ = SaveLog(log_);
    if (logging_) savedLogBytes_ = log_.size();
}

// --- Runs ------------------------------------------------------------------------------------

int TMacro::RunMacroFile(const std::string& path) {
    std::string bytes;
    if (!LoadUserProgramBytes(path, bytes)) {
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
        ResetKeptTokens();
        ReadPos = 0;
        tokenText_.clear();
        Report(Cp932Literal("プログラムが大きすぎます（16MBまで）"));
        return false;
    }
    // A zero byte ends the text.
    if (const size_t end = source.find('\0'); end != std::string::npos) source.resize(end);
    Source = std::move(source);
    ResetKeptTokens();
    return true;
}

// Nothing is kept until a goto runs (see GotoStatement): a program that runs straight through
// reads each token once a pass, as cheaply as keeping it would.
void TMacro::ResetKeptTokens() {
    tokens_.clear();
    std::vector<std::int32_t>().swap(tokenAt_);
    names_.clear();
    nameIndex_.clear();
    numbers_.clear();
    textPool_.clear();
    compiledSteps_.clear();
    compiled_.clear();
    compiledAt_.clear();
    plans_.clear();
    planAt_.clear();
    current_ = -1;
}

template <class Pass> bool TMacro::RunPass(Pass pass) {
    Ch = ' ';
    ReadPos = 0;
    current_ = -1;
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
    log_ += MacroPlainText(std::string_view(Source).substr(0, shown));
    log_ += '\n';
    log_ += Cp932Literal("エラー:") + message + Cp932Literal(", ポジション:") +
            std::to_string(ReadPos) + '\n';
    log_ += Cp932Literal("エラーキーワード:") + TokenText() + '\n';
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

// The token after a kept one is taken from its link once it was read there; any other read
// (the first of a pass, after a goto) finds the token kept at its position or reads it.
void TMacro::NextMacroToken() {
    if (current_ >= 0 && tokens_[size_t(current_)].End == ReadPos) {
        const size_t from = size_t(current_);
        const bool raw = RawTextNext;
        const int linked = raw ? tokens_[from].NextRaw : tokens_[from].Next;
        if (linked >= 0) return TakeToken(linked);
        const int read = ReadKeptToken(true);
        (raw ? tokens_[from].NextRaw : tokens_[from].Next) = read;
        return;
    }
    ReadKeptToken(false);
}

// Reads the token at the current state from the characters, unless one was kept at its position;
// keeps what it read (a raw text only when `keepRaw`, as the successor of the current token).
// The kept token's index, or -1 when it was not kept.
int TMacro::ReadKeptToken(bool keepRaw) {
    tokenText_.clear();
    while (Ch == ' ')
        ReadMacroChar();
    const size_t at = ReadPos;
    const int first = Ch;
    const bool raw = RawTextNext && first != '#' && !IsDigit(first) && first != '"';
    if (!raw && at < tokenAt_.size() && tokenAt_[at] >= 0) {
        TakeToken(tokenAt_[at]);
        return current_;
    }
    current_ = -1;
    if (first == '#')
        ReadComment();
    else if (IsDigit(first))
        ReadNumber();
    else if (first == '"')
        ReadQuoted(false);
    else if (raw)
        ReadQuoted(true);
    else if (IsLetter(first))
        ReadName();
    else {
        TokenKind = Ch;
        if (Ch != 0) ReadMacroChar();
    }
    if ((raw && !keepRaw) || tokenAt_.empty()) return -1;
    // Positions and counts beyond 32 bits (the program is far smaller) are not kept.
    if (ReadPos > UINT32_MAX || tokens_.size() >= size_t(INT32_MAX)) return -1;
    TKeptToken token;
    token.End = static_cast<std::uint32_t>(ReadPos);
    token.EndCh = static_cast<std::int8_t>(Ch);
    token.Kind = static_cast<std::int8_t>(TokenKind);
    token.Raw = raw;
    if (first == '"' || raw) {
        token.Ref = static_cast<std::uint32_t>(textPool_.size());
        token.Length = static_cast<std::uint16_t>(ValueText.size());
        textPool_ += ValueText;
    } else if (IsDigit(first)) {
        token.Ref = static_cast<std::uint32_t>(numbers_.size());
        numbers_.push_back(Value);
    } else if (IsLetter(first)) {
        auto [found, added] = nameIndex_.try_emplace(tokenText_, int(names_.size()));
        if (added) {
            TKeptName name;
            name.Text = tokenText_;
            name.Kind = TokenKind;
            name.Keyword = TokenKind == mtVariable ? KeywordOf(tokenText_) : kwNone;
            names_.push_back(std::move(name));
        }
        token.Ref = static_cast<std::uint32_t>(found->second);
    }
    tokens_.push_back(token);
    current_ = int(tokens_.size() - 1);
    if (!raw && at < tokenAt_.size()) tokenAt_[at] = current_;
    return current_;
}

// What reading a number or a text (a raw text too) sets beyond the position and the kind.
void TMacro::TakeTokenValue(const TKeptToken& token) {
    if (token.Kind == mtNumber && !token.Raw) {
        Value = numbers_[token.Ref];
        ValueText.clear();
        return;
    }
    Value = 0;
    ValueText.assign(textPool_, token.Ref, token.Length);
    if (token.Raw) RawTextNext = false;
}

// A kept token's name is its kept name's; a token read and not kept spells what was read.
const std::string& TMacro::TokenText() const {
    static const std::string kNone;
    if (current_ < 0) return tokenText_;
    const TKeptToken& token = tokens_[size_t(current_)];
    return !token.Raw && IsName(token.Kind) ? names_[token.Ref].Text : kNone;
}

int TMacro::Keyword() const {
    if (TokenKind != mtVariable) return kwNone;
    if (current_ >= 0 && !tokens_[size_t(current_)].Raw)
        return names_[tokens_[size_t(current_)].Ref].Keyword;
    return KeywordOf(TokenText());
}

const void** TMacro::NameRowCache() {
    if (current_ < 0) return nullptr;
    const TKeptToken& token = tokens_[size_t(current_)];
    if (token.Raw || !IsName(token.Kind)) return nullptr;
    return &names_[token.Ref].Row;
}

int TMacro::VariableSlot(bool create) {
    if (current_ < 0 || tokens_[size_t(current_)].Raw || !IsName(TokenKind))
        return FindMacroName(TokenText(), create);
    // Slots are only added during a run (they are emptied with the kept names), so a slot found
    // for a name stays that name's.
    const size_t name = tokens_[size_t(current_)].Ref;
    const int kept = names_[name].Slot;
    if (kept >= 0 && size_t(kept) < Vars.size()) return kept;
    const int slot = FindMacroName(TokenText(), create);
    names_[name].Slot = slot;
    return slot;
}

void TMacro::PollInterrupt() {
    if (EscPressed()) InterruptRun();
}

void TMacro::InterruptRun() {
    MacroErrorText(kEscMessage);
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
        if (tokenText_.size() < kMacroNameChars) tokenText_ += static_cast<char>(Ch);
        ReadMacroChar();
    }
    TokenKind = MacroNameKind(tokenText_);
}

// --- Expressions -------------------------------------------------------------------------------

void TMacro::MacroCompare() {
    // Every nesting (parentheses, arguments) passes here, so one count bounds the stack.
    if (nesting_ >= kMacroMaxNesting) MacroErrorText("式の入れ子が深すぎます（1000段まで）");
    // An expression read through once runs compiled from then on (MacroCompiled.cpp).
    const int first = CompileExpressions && !RawTextNext ? current_ : -1;
    const bool tried =
        first >= 0 && size_t(first) < compiledAt_.size() && compiledAt_[size_t(first)] != -1;
    if (tried && compiledAt_[size_t(first)] >= 0 && RunCompiled(compiledAt_[size_t(first)])) return;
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
    if (first >= 0 && !tried && current_ >= 0) CompileExpression(first, current_);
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
        const int slot = VariableSlot(true);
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
        if (Keyword() == kwLabel) {
            NextMacroToken();
            if (TokenKind != mtVariable) MacroErrorText("構文エラー'label'");
            const int slot = FindMacroName(TokenText() + ':', true);
            // The character right after the label's name.
            Vars[size_t(slot)].Number = static_cast<double>(ReadPos - 1);
        }
        NextMacroToken();
    }
}

void TMacro::StepCapReached() {
    MacroErrorText("ループの最大回数は320000に制限しています");
}

void TMacro::ExecuteMacro() {
    while (TokenKind != mtEnd) {
        // Statements read through before run from their plans (MacroCompiled.cpp).
        if (RunPlanned()) continue;
        if (++StepCount > MaxSteps) StepCapReached();
        // Every statement polls: the poller itself reads the clock only now and then.
        PollInterrupt();
        // A kept separator passes to the token linked after it, a kept name that is no keyword
        // and has its slot assigns a compiled expression: what Statement comes to, without
        // looking again.
        if (current_ >= 0 && !RawTextNext) {
            const TKeptToken& token = tokens_[size_t(current_)];
            if (!token.Raw && token.End == ReadPos) {
                if ((token.Kind == mtNewLine || token.Kind == ':' || token.Kind == mtComment) &&
                    token.Next >= 0) {
                    TakeToken(token.Next);
                    continue;
                }
                const TKeptName* name = token.Kind == mtVariable ? &names_[token.Ref] : nullptr;
                const int expression = name && name->Keyword == kwNone && name->Slot >= 0 &&
                                               size_t(name->Slot) < Vars.size()
                                           ? CompiledAssignment()
                                           : -1;
                if (expression >= 0) {
                    const size_t at = size_t(name->Slot);
                    if (!RunCompiled(expression)) MacroCompare();
                    AssignValue(Vars[at]);
                    continue;
                }
            }
        }
        Statement();
    }
}

void TMacro::Statement() {
    switch (TokenKind) {
    case mtVariable:
        switch (Keyword()) {
        case kwLabel:
            NextMacroToken();
            return NextMacroToken();
        case kwPrint:
            NextMacroToken();
            MacroCompare();
            return PrintValue();
        case kwInput:
            return InputStatement();
        case kwGoto:
            return GotoStatement();
        case kwIf:
            return IfStatement();
        case kwEnd:
            MacroErrorText("正常終了\n");
        default:
            return AssignStatement();
        }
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
    const int slot = VariableSlot(true);
    // A kept "name =" before a compiled expression goes straight to it; the expression handed
    // back leaves its first token current, where the grammar takes it.
    const int expression = CompiledAssignment();
    if (expression >= 0) {
        if (!RunCompiled(expression)) MacroCompare();
    } else {
        NextMacroToken();
        if (TokenKind != '=') MacroErrorText("構文エラー '='");
        NextMacroToken();
        MacroCompare();
    }
    AssignValue(Vars[size_t(slot)]);
}

void TMacro::AssignValue(varrec& slot) {
    slot.Number = Value;
    if (ValueText.size() <= kMacroTextBytes)
        slot.Text = ValueText; // what StoreSlotText keeps of it, without looking
    else
        StoreSlotText(slot.Text, ValueText);
}

void TMacro::PrintValue() {
    WriteLog(Printf("%g\n", Value));
}

void TMacro::IfStatement() {
    NextMacroToken();
    MacroCompare();
    IfBranch();
}

// After the condition: "then", and the rest of the line skipped when the condition is 0.
void TMacro::IfBranch() {
    if (Keyword() != kwThen) MacroErrorText("構文エラー'then'");
    if (Value == 0)
        while (TokenKind != mtNewLine && TokenKind != mtEnd)
            NextMacroToken();
    NextMacroToken();
}

// The label's slot and the token after the label are found once per name.
void TMacro::GotoStatement() {
    NextMacroToken();
    if (TokenKind != mtVariable) MacroErrorText("構文エラー'goto'");
    const bool kept = current_ >= 0 && !tokens_[size_t(current_)].Raw;
    const size_t name = kept ? tokens_[size_t(current_)].Ref : 0;
    int slot = kept ? names_[name].LabelSlot : -1;
    if (slot < 0 || size_t(slot) >= Vars.size()) {
        slot = FindMacroName(TokenText() + ':', false);
        if (kept) names_[name].LabelSlot = slot;
    }
    const double position = Vars[size_t(slot)].Number;
    ReadPos = static_cast<size_t>(position);
    Ch = ' ';
    current_ = -1;
    // The run loops (or may): from here on the tokens are kept. A token with the blank before it
    // takes about three bytes or more; room for them all is held at once and touched only as it
    // fills, so that the list is not copied as it grows.
    if (tokenAt_.empty()) {
        tokenAt_.assign(Source.size() + 2, -1);
        tokens_.reserve(Source.size() / 3 + 16);
    }
    const bool raw = RawTextNext;
    if (kept && !raw && names_[name].Jump >= 0 && names_[name].JumpPos == position)
        return TakeToken(names_[name].Jump);
    NextMacroToken();
    if (kept && !raw && current_ >= 0) {
        names_[name].Jump = current_;
        names_[name].JumpPos = position;
    }
}

// An answer that is no number ends the run with the conversion's message.
void TMacro::InputStatement() {
    NextMacroToken();
    if (TokenKind != mtVariable) return;
    const int slot = VariableSlot(true);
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
    StoreSlotText(Vars[size_t(slot)].Text, text);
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

std::string MacroPlainText(std::string_view text) {
    return PathFormToCp932(text);
}

QString MacroTextToQString(std::string_view text) {
    return Cp932ToQString(MacroPlainText(text));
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
