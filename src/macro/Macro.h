// TMacro: the interpreter of the macro language. One interpreter serves one run of a macro file
// or text, or one recalculation of a drawing's formula texts, against one document window's
// command engine (its canvas, its state, its host). This unit holds the tokenizer, the
// expression grammar, the statement loop, the names and labels, the error exit and the run log;
// the built-in functions are in MacroFunctions.cpp, the commands in MacroCommands.cpp.
#pragma once

#include "engine/ShapeRecords.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TCommandEngine;
class TLayerBand;
class TScaleCanvas;

// What the commands reach of the document window and the frame beyond the command engine: the
// group and layer band, the autosave timer, the other open drawings and the frame's text-style
// toggles. The frame gives one to every run; a run without one (tests, the fuzzing harness)
// works on a band of its own over the canvas and leaves the rest alone.
class TMacroWindow {
  public:
    virtual ~TMacroWindow() = default;
    virtual TLayerBand& Band() = 0;
    // The autosave interval in milliseconds; 0 stops autosave.
    virtual void SetSaveTimer(int milliseconds) = 0;
    // The canvases of every open document window (this one among them).
    virtual std::vector<TScaleCanvas*> OpenDrawings() = 0;
    // The frame's bold, italic, underline and strike toggles for new texts.
    struct TTextToggles {
        bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    };
    virtual TTextToggles TextToggles() const = 0;
};

// Limits of a run.
inline constexpr int kMacroMaxSteps = 320000;  // statement iterations of one run
inline constexpr int kMacroMaxNames = 199;     // variables and labels together
inline constexpr size_t kMacroTextBytes = 255; // a variable's text, a literal, a raw text
inline constexpr size_t kMacroNameChars = 30;  // an identifier's significant characters
inline constexpr int kMacroMaxNesting = 1000;  // nested expressions (parentheses, arguments)
// The largest program text held; a larger file or text is reported in the log and not run.
inline constexpr size_t kMacroMaxSource = 16u << 20;
// Texts an expression builds (join, ins) are held up to this many bytes, so nested calls cannot
// grow a value without bound; what a variable keeps is cut to kMacroTextBytes anyway.
inline constexpr size_t kMacroValueBytes = 65535;

// Token kinds.
enum TMacroTokenKind : int {
    mtEnd = 0,
    mtVariable = 1,
    mtNumber = 2,
    mtText = 3,
    mtFunction = 4,
    mtComment = 5,
    mtCommand = 6,
    mtNewLine = 10,
    mtRawText = 41, // the code of ')', so a raw token also passes a closing test
};

// The keywords of the statements, which arrive as variables.
enum TMacroKeyword : int { kwNone, kwLabel, kwPrint, kwInput, kwGoto, kwIf, kwThen, kwEnd };

// The error exit: carries the message to the end of the current pass.
class EMacroExit : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The log file of every run, in the program folder.
inline constexpr char kMacroLogName[] = "macroerr.txt";
// The value file of load_from_val / save_to_val, in the program folder.
inline constexpr char kMacroValueFileName[] = "macro.val";

class TMacro {
  public:
    explicit TMacro(TCommandEngine& document);
    ~TMacro();
    TMacro(const TMacro&) = delete;
    TMacro& operator=(const TMacro&) = delete;

    // Runs a macro file: -1 (with the exclamation beep) when it cannot be read, else 0, also
    // when the run ended through the error exit.
    int RunMacroFile(const std::string& path);
    // Runs a program text held in memory (a file's bytes, the editor's text) as statements.
    void RunMacroSource(std::string source);
    // Evaluates a formula text: one expression, nothing after it but a comment. Statements,
    // commands, deletions and the dialog functions are refused. The value as text (its text
    // part when not blank, else its number in the general format), or nothing when the formula
    // was refused or failed; the report is then in the log, under `label` when one is given.
    std::optional<std::string> RunMacroText(std::string_view formula, std::string_view label = {});

    // The log as written so far (CP932), and whether it reaches its file.
    const std::string& LogText() const { return log_; }
    bool Logging() const { return logging_; }

    // --- What the functions and commands read the token stream with ---------------------------
    struct varrec {
        std::string Name; // a label's name ends in ':'
        double Number = 0;
        std::string Text;
    };
    std::vector<varrec> Vars;
    std::string Source;
    // The name the current token spells (empty for any other token).
    const std::string& TokenText() const;
    int Ch = ' ';
    int TokenKind = mtEnd;
    size_t ReadPos = 0;
    double Value = 0;
    std::string ValueText;
    bool RawTextNext = false;
    TALine* CurLine = nullptr;
    TAArc* CurArc = nullptr;
    TAText* CurText = nullptr;
    TAPoint* CurPoint = nullptr;
    int StepCount = 0;
    int MaxSteps = kMacroMaxSteps; // lowered by the fuzzing harness only
    // Expressions a looping run evaluated are compiled and later run from their compiled form,
    // and the statements made of them run from their plans; turned off only by tests that
    // compare the two.
    bool CompileExpressions = true;
    TCommandEngine& Document;
    std::string MacroPath;
    float PointX = 0, PointY = 0;
    // The window and frame the commands reach; null runs on a band of the run's own.
    TMacroWindow* Window = nullptr;
    // The band the commands change: the window's, else one of the run's own over the canvas.
    TLayerBand& Band();

    // The exclamation beep of a file that cannot be read (installed by the frame).
    inline static void (*BeepSink)() = nullptr;

    // True while a formula text is evaluated: only reads of the drawing are allowed.
    bool FormulaRun() const { return formula_; }

    void NextMacroToken();
    // The slot of the variable named by the current token (FindMacroName on TokenText), looked
    // up once per name of the program.
    int VariableSlot(bool create);
    // Where a function or a command keeps the row it found for the current token's name, so
    // that each name of the program is looked up once; null when the token has no kept name.
    const void** NameRowCache();
    // Ends the run through the error exit when the user pressed Esc since the last poll; long
    // commands call it between their pieces of work.
    void PollInterrupt();
    [[noreturn]] void InterruptRun();
    void MacroCompare();
    double MacroExpr();
    std::string MacroTextExpr();
    [[noreturn]] void MacroError(const std::string& message);
    // The message given as UTF-8 source text, written to the log in CP932.
    [[noreturn]] void MacroErrorText(const char* utf8Message);
    int FindMacroName(const std::string& name, bool create);
    // Writes bytes to the run log.
    void WriteLog(std::string_view bytes);

    // The built-in functions (MacroFunctions.cpp) and the commands (MacroCommands.cpp); the
    // function or command named by TokenText is current.
    void MacroFunction();
    void MacroCommand();

  private:
    // Once a run jumps (a goto), every token it reads at a position is kept with the state after
    // it and the tokens read after it, so that loops take kept tokens instead of reading
    // characters again. A token reads the same from the same position (the current character
    // and the characters after it decide it), except a raw text, which is kept only as the raw
    // successor of the token before it.
    struct TKeptToken {
        std::uint32_t End = 0;     // ReadPos after the token
        std::int32_t Next = -1;    // the token read after it, when known
        std::int32_t NextRaw = -1; // the token read after it while RawTextNext is set
        std::uint32_t Ref = 0;     // a name's entry, a number's index, a text's offset in the pool
        std::uint16_t Length = 0;  // a text's length
        std::int8_t Kind = mtEnd;
        std::int8_t EndCh = 0; // Ch after the token
        bool Raw = false;
    };
    // A name of the program with what is looked up for it once.
    struct TKeptName {
        std::string Text;
        int Kind = mtVariable;
        int Keyword = 0;
        const void* Row = nullptr; // the function's or the command's row
        int Slot = -1;             // the variable's slot
        int LabelSlot = -1;        // the slot of the label of this name
        int Jump = -1;             // the token after that label
        double JumpPos = -1;       // the label's position Jump was found for
    };
    // An expression of numbers, variables, texts, the operators, parentheses and the calls of
    // `str`, `len` and `join`, compiled from its kept tokens once the grammar has read it through:
    // steps on a stack of numbers, with the current text as the grammar leaves it. It runs
    // without side effects until it ends at the token after it, so a step that would fail (a
    // division by zero) hands the expression back to the grammar, which fails as it does.
    struct TCompiledStep {
        std::uint8_t Op = 0;
        std::uint16_t Length = 0; // a text's length
        std::uint32_t Ref = 0;    // a variable's slot, a text's offset in the pool
        double Number = 0;
    };
    struct TCompiledExpression {
        std::uint32_t First = 0, Steps = 0; // its steps in compiledSteps_
        std::int32_t Start = -1, End = -1;  // its first token and the token after it
        int Depth = 0;                      // the nesting the grammar would pass through
        // The number, variable or text whose text the expression leaves, when no step after
        // it touches the text: set once at the end, its step folded like the others.
        bool HasFinalText = false;
        TCompiledStep FinalText;
    };
    class TExpressionCompiler;
    // A statement a looping run has read through, planned so that the run passes from one to
    // the next without making their tokens current: a separator, a label, an assignment, a print
    // or an `if` of a compiled expression, a goto. What reading would leave current (the
    // position, the token, its name) is set only where a statement is not run from its plan and
    // where the run ends; the value and the text are kept as the grammar leaves them throughout.
    struct TStatementPlan {
        std::uint8_t Kind = 0;
        std::int32_t Expression = -1; // the compiled expression of an assignment, print or if
        std::int32_t Ref = -1;        // an assignment's slot, a goto's name
        std::int32_t Next = -1;       // the token after a separator or a label
        std::int32_t Else = -1;       // the token after the line an if skips, once known
        std::int32_t ElseValue = -1;  // the last number or text the skipped line holds
    };
    // Runs planned statements from the current token, each counted and polled as the statement
    // loop does; false when the current statement has none (nothing done). Otherwise it returns
    // before a statement it has not counted, reading's state set.
    bool RunPlanned();
    int PlanStatement(int token);
    bool FindElse(TStatementPlan& plan, int then);
    [[noreturn]] void StepCapReached();
    bool EvaluateCompiled(const TCompiledExpression& expression);
    bool RunCompiled(int expression);
    int CompiledAssignment() const;
    void CompileExpression(int first, int end);
    void ResetKeptTokens();
    int ReadKeptToken(bool keepRaw);
    // Makes a kept token current as reading it from the characters would.
    void TakeToken(int index) {
        const TKeptToken& token = tokens_[size_t(index)];
        current_ = index;
        ReadPos = token.End;
        Ch = token.EndCh;
        TokenKind = token.Kind;
        if (token.Raw || token.Kind == mtNumber || token.Kind == mtText) TakeTokenValue(token);
    }
    void TakeTokenValue(const TKeptToken& token);
    int Keyword() const;
    void ReadMacroChar();
    void ReadComment();
    void ReadNumber();
    void ReadQuoted(bool raw);
    void ReadName();
    void MacroSum();
    void MacroTerm();
    void MacroFactor();
    void ExecuteMacro();
    void ScanMacroLabels();
    void Statement();
    void IfStatement();
    void IfBranch();
    void AssignValue(varrec& slot);
    void PrintValue();
    void GotoStatement();
    void InputStatement();
    void AssignStatement();
    void ClearSlots();
    // Takes a program text as Source, slots emptied; false (reported) when it is too large.
    bool LoadSource(std::string source);
    // Runs one pass from the start of Source; an error exit ends it and is reported (false).
    template <class Pass> bool RunPass(Pass pass);
    void Report(const std::string& message);
    void FlushLog();
    // Writes the log file; a log that cannot be written is told to the user (once for a string of
    // failures).
    bool SaveLog(std::string_view bytes) const;

    std::vector<TKeptToken> tokens_;
    std::vector<std::int32_t> tokenAt_; // the token kept at each position (-1: none yet)
    std::vector<TKeptName> names_;
    std::unordered_map<std::string, int> nameIndex_;
    std::vector<double> numbers_;
    std::string textPool_;
    std::vector<TCompiledStep> compiledSteps_;
    std::vector<TCompiledExpression> compiled_;
    std::vector<std::int32_t> compiledAt_; // per kept token: -1 not yet, -2 never, else the index
    std::vector<double> stack_;            // the compiled expressions' numbers
    std::vector<TStatementPlan> plans_;
    std::vector<std::int32_t> planAt_;     // per kept token: -1 not yet, -2 never, else the plan
    std::vector<std::string> heldTexts_;   // `join`'s first texts while its second is evaluated
    std::string tokenText_;                // the name read from the characters
    int current_ = -1;                     // the kept token that is current, -1 when none is

    std::unique_ptr<TLayerBand> ownBand_;
    std::string log_;
    std::string logPath_;
    size_t savedLogBytes_ = 0; // how much of log_ its file holds
    std::string reportLabel_; // the line before a formula's report
    bool logging_ = false;
    bool formula_ = false;
    int nesting_ = 0;
};

// The rounding helpers of the macro language, on 64-bit integers: a value whose scaled form
// 64 bits cannot hold comes back unchanged.
double RoundMacroDecimals(double x, int n);
double RoundMacroDecimalsDown(double x, int n);
double RoundMacroDecimalsUp(double x, int n);
double RoundMacroSignificant(double x, int n);
double RoundMacroSignificantDown(double x, int n);
double RoundMacroSignificantUp(double x, int n);

// A number truncated toward zero into an int; what an int cannot hold is clamped, NaN is 0.
int MacroTruncated(double value);

// What `str`, `len` and `join` make of their arguments, for the grammar and the compiled
// expressions alike: a number as text; the characters of a text (a double-byte character counts
// once); a text joined to `first`, held to kMacroValueBytes.
void SetMacroNumberText(std::string& text, double x);
int MacroCharCount(std::string_view text);
void JoinMacroText(std::string& first, std::string_view second);

// Field n (from 1) of a comma text; empty for n below 1 or past the last field.
std::string MacroCommaField(std::string_view text, int n);

// The names of the built-in functions and of the commands, as the language spells them.
std::span<const std::string_view> MacroFunctionNames();
std::span<const std::string_view> MacroCommandNames();
// A macro's texts hold a file name in the path form (platform/PathForm.h): a macro file in UTF-8
// keeps there each character CP932 lacks, so that the file it names is reached. A text that is
// no file name (for the drawing, a layer's name, a prompt, the log) gets '?' in its place, as
// CP932 writes it; MacroTextToQString is such a text as the user is shown it.
std::string MacroPlainText(std::string_view text);
QString MacroTextToQString(std::string_view text);
// Names and keywords compare without regard to ASCII case.
bool SameMacroName(std::string_view a, std::string_view b);
// The name in ASCII lower case, the key of the name tables.
std::string LowerMacroName(std::string_view name);
// Restarts the generator of `rand` (the program starts it at 1, so every start gives the same
// sequence).
void SeedMacroRandom(unsigned seed);
// Runs a macro file on a document window's engine as the frame runs the files the user starts
// (ExecuteMacroFile: a fresh interpreter, then the pen shown and the drawing marked modified);
// the frame installs that runner. Without one, a plain run of a fresh interpreter.
using TMacroFileRunner = void (*)(TCommandEngine& document, const std::string& path);
TMacroFileRunner SetMacroFileRunner(TMacroFileRunner runner);
void RunMacroFileOn(TCommandEngine& document, const std::string& path);

// A table of named rows (the functions, the commands): the names in order, and the row of a
// name without regard to case.
template <class Row> class TMacroRows {
  public:
    explicit TMacroRows(std::span<const Row> rows) {
        for (const Row& row : rows) {
            names_.push_back(row.Name);
            byName_.emplace(LowerMacroName(row.Name), &row);
        }
    }
    std::span<const std::string_view> Names() const { return names_; }
    const Row* Find(std::string_view name) const {
        const auto found = byName_.find(LowerMacroName(name));
        return found == byName_.end() ? nullptr : found->second;
    }

  private:
    std::vector<std::string_view> names_;
    std::unordered_map<std::string, const Row*> byName_;
};

// The token kind of an identifier: mtFunction, mtCommand or mtVariable (case ignored).
int MacroNameKind(std::string_view name);
