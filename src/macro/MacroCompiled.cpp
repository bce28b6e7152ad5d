// Compiled expressions of the macro interpreter. Once a looping run has read an expression
// through the grammar (MacroCompare), its kept tokens are compiled into steps on a stack of
// numbers; the next time the run reaches the expression's first token, the steps compute the
// value and the text the grammar would leave, and the token after the expression becomes current
// as reading it would make it. Only expressions whose reading has no side effects are compiled:
// numbers, variables that already have their slot, texts, the operators, parentheses and the
// calls of `str`, `len` and `join`. A division by zero, or nesting the grammar would refuse,
// hands the expression back to the grammar, which then fails exactly as it does.
// The statements made of such expressions, and the separators, labels and gotos between them,
// are planned in turn, so that a loop runs from plan to plan (RunPlanned).
#include "macro/Macro.h"

#include "platform/EscPoller.h"

#include <algorithm>
#include <cmath>

namespace {

// The binary operators come in four forms: on the two numbers on top of the stack, on the top
// and a number or a variable whose text nothing reads (the step that would push it folded in),
// and on such a variable and number, pushed.
enum TStepOp : std::uint8_t {
    opAdd,
    opSubtract,
    opMultiply,
    opDivide,
    opModulo,
    opEqual,
    opNotEqual,
    opLess,
    opLessEqual,
    opGreater,
    opGreaterEqual,
    kBinaryOps,
    kWithNumber = 16, // opAdd + kWithNumber: the top plus the step's number
    kWithVariable = 32,
    kVariableWithNumber = 48, // the step's variable plus its number, pushed
    opNumber = 64,            // pushed, its text (none) made current
    opVariable,
    opText,
    opNumberOnly, // pushed, the current text left as it is: a later step replaces it unread
    opVariableOnly,
    opTextOnly,
    opNegate,
    opStr,
    opLen,
    opHold, // `join`'s first text set aside while the second is evaluated
    opJoin,
};

bool IsBinary(int op) {
    return op >= 0 && op < kBinaryOps;
}

// What the grammar computes for a binary operator. A remainder of whole numbers that 53 bits
// hold, the left not negative (nor -0) and the right positive, is the integer remainder, which
// is what fmod gives for them.
template <int Op> double Combine(double left, double right) {
    if constexpr (Op == opAdd) return left + right;
    if constexpr (Op == opSubtract) return left - right;
    if constexpr (Op == opMultiply) return left * right;
    if constexpr (Op == opDivide) return left / right;
    if constexpr (Op == opModulo) {
        constexpr double kWhole = 9007199254740992.0; // 2^53
        if (right == 0) return 0;
        if (!std::signbit(left) && right > 0 && left < kWhole && right < kWhole) {
            const auto l = static_cast<std::int64_t>(left), r = static_cast<std::int64_t>(right);
            // The 32-bit division takes a fraction of the 64-bit one's time.
            if (double(l) == left && double(r) == right)
                return l <= UINT32_MAX && r <= UINT32_MAX
                           ? double(std::uint32_t(l) % std::uint32_t(r))
                           : double(l % r);
        }
        return std::fmod(left, right);
    }
    if constexpr (Op == opEqual) return left == right ? 1 : 0;
    if constexpr (Op == opNotEqual) return left != right ? 1 : 0;
    if constexpr (Op == opLess) return left < right ? 1 : 0;
    if constexpr (Op == opLessEqual) return left <= right ? 1 : 0;
    if constexpr (Op == opGreater) return left > right ? 1 : 0;
    if constexpr (Op == opGreaterEqual) return left >= right ? 1 : 0;
}

// Longer expressions and deeper ones are left to the grammar.
constexpr int kMaxCompiledTokens = 4096;
constexpr int kMaxCompiledDepth = 64;

} // namespace

// Walks the kept tokens from an expression's first one along the links the grammar's reading
// made, as the grammar reads them, and writes the steps.
class TMacro::TExpressionCompiler {
  public:
    TExpressionCompiler(TMacro& m, int first) : m_(m), at_(first) {}

    // The steps into `steps`; false when the expression is not of the compiled kind or does not
    // end at `end`.
    bool Compile(int end, std::vector<TCompiledStep>& steps) {
        steps_ = &steps;
        return Compare(1) && at_ == end;
    }
    int Depth() const { return depth_; }
    int StackSize() const { return maxStack_; }
    int Holds() const { return maxHolds_; }

  private:
    const TKeptToken& Token() const { return m_.tokens_[size_t(at_)]; }
    int Kind() const { return Token().Kind; }
    bool Advance() {
        const int next = Token().Next;
        if (next < 0 || ++read_ > kMaxCompiledTokens) return false;
        at_ = next;
        return true;
    }
    void Emit(TStepOp op, int stack, std::uint32_t ref = 0, double number = 0,
              std::uint16_t length = 0) {
        TCompiledStep step;
        step.Op = op;
        step.Ref = ref;
        step.Number = number;
        step.Length = length;
        steps_->push_back(step);
        stack_ += stack;
        maxStack_ = std::max(maxStack_, stack_);
    }

    bool Compare(int level) {
        if (level > kMaxCompiledDepth) return false;
        depth_ = std::max(depth_, level);
        if (!Sum(level)) return false;
        while (Kind() == '=' || Kind() == '<' || Kind() == '>') {
            const int op = Kind();
            if (!Advance()) return false;
            int relation = op;
            if (op == '<' && Kind() == '>')
                relation = 'n';
            else if (op == '<' && Kind() == '=')
                relation = 'l';
            else if (op == '>' && Kind() == '=')
                relation = 'g';
            if (relation != op && !Advance()) return false;
            if (!Sum(level)) return false;
            switch (relation) {
            case '=':
                Emit(opEqual, -1);
                break;
            case 'n':
                Emit(opNotEqual, -1);
                break;
            case '<':
                Emit(opLess, -1);
                break;
            case 'l':
                Emit(opLessEqual, -1);
                break;
            case '>':
                Emit(opGreater, -1);
                break;
            default:
                Emit(opGreaterEqual, -1);
                break;
            }
        }
        return true;
    }

    bool Sum(int level) {
        const int sign = (Kind() == '+' || Kind() == '-') ? Kind() : 0;
        if (sign && !Advance()) return false;
        if (!Term(level)) return false;
        if (sign == '-') Emit(opNegate, 0);
        while (Kind() == '+' || Kind() == '-') {
            const int op = Kind();
            if (!Advance() || !Term(level)) return false;
            Emit(op == '+' ? opAdd : opSubtract, -1);
        }
        return true;
    }

    bool Term(int level) {
        if (!Factor(level)) return false;
        while (Kind() == '*' || Kind() == '/' || Kind() == '%') {
            const int op = Kind();
            if (!Advance() || !Factor(level)) return false;
            Emit(op == '*' ? opMultiply : op == '/' ? opDivide : opModulo, -1);
        }
        return true;
    }

    bool Factor(int level) {
        const TKeptToken& token = Token();
        if (token.Raw) return false;
        switch (token.Kind) {
        case mtNumber:
            Emit(opNumber, 1, 0, m_.numbers_[token.Ref]);
            return Advance();
        case mtText:
            Emit(opText, 1, token.Ref, 0, token.Length);
            return Advance();
        case mtVariable: {
            // The slot the grammar's reading gave the name; without one, reading would add it.
            const int slot = m_.names_[token.Ref].Slot;
            if (slot < 0 || size_t(slot) >= m_.Vars.size()) return false;
            Emit(opVariable, 1, std::uint32_t(slot));
            return Advance();
        }
        case '(':
            return Advance() && Compare(level + 1) && Closed();
        case mtFunction:
            return Call(level);
        default:
            return false;
        }
    }

    bool Closed() { return Kind() == ')' && Advance(); }

    // `str(x)`, `len(x)` and `join(x, y)` as their bodies read them.
    bool Call(int level) {
        const std::string name = LowerMacroName(m_.names_[Token().Ref].Text);
        const bool join = name == "join";
        if (name != "str" && name != "len" && !join) return false;
        if (!Advance() || Kind() != '(' || !Advance() || !Compare(level + 1)) return false;
        if (join) {
            if (Kind() != ',') return false;
            Emit(opHold, -1);
            maxHolds_ = std::max(maxHolds_, ++holds_);
            if (!Advance() || !Compare(level + 1)) return false;
            Emit(opJoin, 0);
            --holds_;
        } else
            Emit(name == "str" ? opStr : opLen, 0);
        return Closed();
    }

    TMacro& m_;
    int at_;
    std::vector<TCompiledStep>* steps_ = nullptr;
    int read_ = 0;
    int depth_ = 0;
    int stack_ = 0, maxStack_ = 0;
    int holds_ = 0, maxHolds_ = 0;
};

namespace {

// Marks the texts nothing reads (a later step replaces them first) and folds a number or a
// variable pushed only for its number into the binary operator that takes it.
// The leaf that leaves the expression's text, when no text step follows it, is taken out as the
// final text (its step kept for its number).
template <class Step, class Expression>
void Optimize(std::vector<Step>& steps, size_t from, Expression& expression) {
    bool read = true; // the expression's text is read at its end
    bool last = true; // no step that touches the text seen yet
    for (size_t i = steps.size(); i-- > from;) {
        Step& step = steps[i];
        switch (step.Op) {
        case opNumber:
        case opVariable:
        case opText:
            if (last) {
                expression.HasFinalText = true;
                expression.FinalText = step;
            }
            if (!read || last) step.Op = std::uint8_t(step.Op - opNumber + opNumberOnly);
            read = false;
            last = false;
            break;
        case opStr:
            read = false;
            last = false;
            break;
        case opLen:
        case opHold:
        case opJoin:
            read = true;
            last = false;
            break;
        default:
            break;
        }
    }
    size_t to = from;
    for (size_t i = from; i < steps.size(); ++i) {
        Step step = steps[i];
        if (i + 1 < steps.size() && IsBinary(steps[i + 1].Op) &&
            (step.Op == opNumberOnly || step.Op == opVariableOnly)) {
            step.Op = std::uint8_t(steps[i + 1].Op +
                                   (step.Op == opNumberOnly ? kWithNumber : kWithVariable));
            ++i;
        }
        if (to > from && IsBinary(step.Op - kWithNumber) && steps[to - 1].Op == opVariableOnly) {
            step.Op = std::uint8_t(step.Op - kWithNumber + kVariableWithNumber);
            step.Ref = steps[--to].Ref;
        }
        steps[to++] = step;
    }
    steps.resize(to);
}

} // namespace

// Compiles the expression the grammar read from token `first` up to token `end`; an expression
// of another kind is marked, so that it is not tried again.
void TMacro::CompileExpression(int first, int end) {
    if (compiledAt_.size() < tokens_.size()) compiledAt_.resize(tokens_.size(), -1);
    if (compiledAt_[size_t(first)] != -1) return;
    compiledAt_[size_t(first)] = -2;
    const size_t from = compiledSteps_.size();
    TExpressionCompiler compiler(*this, first);
    if (!compiler.Compile(end, compiledSteps_) || compiledSteps_.size() == from) {
        compiledSteps_.resize(from);
        return;
    }
    TCompiledExpression expression;
    Optimize(compiledSteps_, from, expression);
    expression.First = std::uint32_t(from);
    expression.Steps = std::uint32_t(compiledSteps_.size() - from);
    expression.Start = first;
    expression.End = end;
    expression.Depth = compiler.Depth();
    // One more than the stack needs: a folded operator reads its operand in place.
    if (stack_.size() <= size_t(compiler.StackSize()))
        stack_.resize(size_t(compiler.StackSize()) + 1);
    if (heldTexts_.size() < size_t(compiler.Holds())) heldTexts_.resize(size_t(compiler.Holds()));
    compiled_.push_back(expression);
    compiledAt_[size_t(first)] = int(compiled_.size() - 1);
}

// The compiled expression after the current name and the "=" kept after it, or -1.
int TMacro::CompiledAssignment() const {
    if (current_ < 0 || RawTextNext || !CompileExpressions) return -1;
    const int equals = tokens_[size_t(current_)].Next;
    if (equals < 0 || tokens_[size_t(equals)].Kind != '=') return -1;
    const int start = tokens_[size_t(equals)].Next;
    return start >= 0 && size_t(start) < compiledAt_.size() ? compiledAt_[size_t(start)] : -1;
}

// Runs a compiled expression; false (with its first token current again) when the grammar must
// evaluate it instead.
bool TMacro::RunCompiled(int index) {
    const TCompiledExpression& expression = compiled_[size_t(index)];
    const bool done = EvaluateCompiled(expression);
    TakeToken(done ? expression.End : expression.Start);
    return done;
}

// The value and the text of a compiled expression, the tokens left as they are; false when the
// grammar must evaluate it instead.
bool TMacro::EvaluateCompiled(const TCompiledExpression& expression) {
    if (nesting_ + expression.Depth > kMacroMaxNesting) return false;
    double* top = stack_.data() - 1;
    std::string* held = heldTexts_.data();
    const TCompiledStep* step = compiledSteps_.data() + expression.First;
    for (const TCompiledStep* const last = step + expression.Steps; step != last; ++step) {
        // The right operand of a binary operator in each form: popped, the step's number, or
        // the number of the step's variable.
        const auto popped = [&] { return *top--; };
        const auto number = [&] { return step->Number; };
        const auto variable = [&] { return Vars[step->Ref].Number; };
        const auto binary = [&]<int Op>(auto right) {
            const double r = right();
            if (Op == opDivide && r == 0) return false; // the grammar reports it where it stands
            *top = Combine<Op>(*top, r);
            return true;
        };
        const auto pushed = [&]<int Op>() {
            *++top = Vars[step->Ref].Number;
            return binary.template operator()<Op>(number);
        };
        bool done = true;
        switch (step->Op) {
        case opNumber:
            *++top = step->Number;
            ValueText.clear();
            break;
        case opVariable: {
            const varrec& slot = Vars[step->Ref];
            *++top = slot.Number;
            ValueText = slot.Text;
            break;
        }
        case opText:
            *++top = 0;
            ValueText.assign(textPool_, step->Ref, step->Length);
            break;
        case opNumberOnly:
            *++top = step->Number;
            break;
        case opVariableOnly:
            *++top = Vars[step->Ref].Number;
            break;
        case opTextOnly:
            *++top = 0;
            break;
        case opNegate:
            *top = -*top;
            break;
        case opStr:
            SetMacroNumberText(ValueText, *top);
            break;
        case opLen:
            *top = MacroCharCount(ValueText);
            break;
        case opHold: // copied, not swapped: a swap of short texts copies them three times
            --top;
            (held++)->assign(ValueText);
            break;
        case opJoin:
            --held;
            JoinMacroText(*held, ValueText);
            ValueText.assign(*held);
            break;
        // clang-format off
        case opAdd: binary.operator()<opAdd>(popped); break;
        case opSubtract: binary.operator()<opSubtract>(popped); break;
        case opMultiply: binary.operator()<opMultiply>(popped); break;
        case opDivide: done = binary.operator()<opDivide>(popped); break;
        case opModulo: binary.operator()<opModulo>(popped); break;
        case opEqual: binary.operator()<opEqual>(popped); break;
        case opNotEqual: binary.operator()<opNotEqual>(popped); break;
        case opLess: binary.operator()<opLess>(popped); break;
        case opLessEqual: binary.operator()<opLessEqual>(popped); break;
        case opGreater: binary.operator()<opGreater>(popped); break;
        case opGreaterEqual: binary.operator()<opGreaterEqual>(popped); break;
        case opAdd + kWithNumber: binary.operator()<opAdd>(number); break;
        case opSubtract + kWithNumber: binary.operator()<opSubtract>(number); break;
        case opMultiply + kWithNumber: binary.operator()<opMultiply>(number); break;
        case opDivide + kWithNumber: done = binary.operator()<opDivide>(number); break;
        case opModulo + kWithNumber: binary.operator()<opModulo>(number); break;
        case opEqual + kWithNumber: binary.operator()<opEqual>(number); break;
        case opNotEqual + kWithNumber: binary.operator()<opNotEqual>(number); break;
        case opLess + kWithNumber: binary.operator()<opLess>(number); break;
        case opLessEqual + kWithNumber: binary.operator()<opLessEqual>(number); break;
        case opGreater + kWithNumber: binary.operator()<opGreater>(number); break;
        case opGreaterEqual + kWithNumber: binary.operator()<opGreaterEqual>(number); break;
        case opAdd + kWithVariable: binary.operator()<opAdd>(variable); break;
        case opSubtract + kWithVariable: binary.operator()<opSubtract>(variable); break;
        case opMultiply + kWithVariable: binary.operator()<opMultiply>(variable); break;
        case opDivide + kWithVariable: done = binary.operator()<opDivide>(variable); break;
        case opModulo + kWithVariable: binary.operator()<opModulo>(variable); break;
        case opEqual + kWithVariable: binary.operator()<opEqual>(variable); break;
        case opNotEqual + kWithVariable: binary.operator()<opNotEqual>(variable); break;
        case opLess + kWithVariable: binary.operator()<opLess>(variable); break;
        case opLessEqual + kWithVariable: binary.operator()<opLessEqual>(variable); break;
        case opGreater + kWithVariable: binary.operator()<opGreater>(variable); break;
        case opGreaterEqual + kWithVariable: binary.operator()<opGreaterEqual>(variable); break;
        case opAdd + kVariableWithNumber: pushed.operator()<opAdd>(); break;
        case opSubtract + kVariableWithNumber: pushed.operator()<opSubtract>(); break;
        case opMultiply + kVariableWithNumber: pushed.operator()<opMultiply>(); break;
        case opDivide + kVariableWithNumber: done = pushed.operator()<opDivide>(); break;
        case opModulo + kVariableWithNumber: pushed.operator()<opModulo>(); break;
        case opEqual + kVariableWithNumber: pushed.operator()<opEqual>(); break;
        case opNotEqual + kVariableWithNumber: pushed.operator()<opNotEqual>(); break;
        case opLess + kVariableWithNumber: pushed.operator()<opLess>(); break;
        case opLessEqual + kVariableWithNumber: pushed.operator()<opLessEqual>(); break;
        case opGreater + kVariableWithNumber: pushed.operator()<opGreater>(); break;
        case opGreaterEqual + kVariableWithNumber: pushed.operator()<opGreaterEqual>(); break;
        // clang-format on
        default:
            break;
        }
        if (!done) return false;
    }
    Value = *top;
    if (expression.HasFinalText) {
        const TCompiledStep& text = expression.FinalText;
        if (text.Op == opVariable)
            ValueText = Vars[text.Ref].Text;
        else if (text.Op == opText)
            ValueText.assign(textPool_, text.Ref, text.Length);
        else
            ValueText.clear();
    }
    return true;
}

namespace {

enum TPlanKind : std::uint8_t { psPass, psAssign, psPrint, psIf, psGoto };

bool SetsValue(int kind) {
    return kind == mtNumber || kind == mtText;
}

} // namespace

// The plan of the statement at a kept token, made once what it needs is known: -2 when the
// statement is of another kind, -1 while a token it needs was not read yet or its expression was
// not tried yet (the statement then runs the grammar's way, which settles both).
int TMacro::PlanStatement(int at) {
    if (planAt_.size() < tokens_.size()) planAt_.resize(tokens_.size(), -1);
    if (planAt_[size_t(at)] != -1) return planAt_[size_t(at)];
    const TKeptToken& token = tokens_[size_t(at)];
    const auto next = [&](int index) { return index < 0 ? -1 : int(tokens_[size_t(index)].Next); };
    const auto expressionAt = [&](int start) {
        return start >= 0 && size_t(start) < compiledAt_.size() ? int(compiledAt_[size_t(start)])
                                                                : -1;
    };
    TStatementPlan plan;
    int known = -2; // -2 never, -1 not yet, 0 planned
    if (token.Raw) {
    } else if (token.Kind == mtNewLine || token.Kind == ':' || token.Kind == mtComment) {
        plan.Kind = psPass;
        plan.Next = token.Next;
        known = plan.Next >= 0 ? 0 : -1;
    } else if (token.Kind == mtVariable) {
        const TKeptName& name = names_[token.Ref];
        switch (name.Keyword) {
        case kwNone: {
            const int equals = token.Next;
            if (name.Slot < 0 || size_t(name.Slot) >= Vars.size() || equals < 0) {
                known = -1;
                break;
            }
            if (tokens_[size_t(equals)].Kind != '=') break;
            plan.Kind = psAssign;
            plan.Ref = name.Slot;
            plan.Expression = expressionAt(next(equals));
            known = plan.Expression >= 0 ? 0 : plan.Expression;
            break;
        }
        case kwLabel: {
            const int labelName = token.Next;
            plan.Kind = psPass;
            plan.Next = next(labelName);
            known = labelName >= 0 && SetsValue(tokens_[size_t(labelName)].Kind) ? -2
                    : plan.Next >= 0                                             ? 0
                                                                                 : -1;
            break;
        }
        case kwPrint:
        case kwIf:
            plan.Kind = name.Keyword == kwPrint ? psPrint : psIf;
            plan.Expression = expressionAt(token.Next);
            known = plan.Expression >= 0 ? 0 : plan.Expression;
            if (known == 0 && plan.Kind == psIf) {
                // A condition not followed by "then" fails as the grammar says.
                const TKeptToken& then = tokens_[size_t(compiled_[size_t(plan.Expression)].End)];
                if (then.Raw || then.Kind != mtVariable || names_[then.Ref].Keyword != kwThen)
                    known = -2;
            }
            break;
        case kwGoto:
            plan.Kind = psGoto;
            plan.Ref = token.Next;
            known = plan.Ref < 0 ? -1 : tokens_[size_t(plan.Ref)].Kind == mtVariable ? 0 : -2;
            if (known == 0) plan.Ref = int(tokens_[size_t(plan.Ref)].Ref);
            break;
        default:
            break;
        }
    }
    if (known == 0) {
        plans_.push_back(plan);
        known = int(plans_.size() - 1);
    }
    planAt_[size_t(at)] = known;
    return known;
}

// The token after the line an if skips, from `then` along the kept links, and the last token on
// it that sets the value; false while a link is missing or the program ends on that line.
bool TMacro::FindElse(TStatementPlan& plan, int then) {
    int valueToken = -1;
    for (int at = tokens_[size_t(then)].Next; at >= 0; at = tokens_[size_t(at)].Next) {
        const TKeptToken& token = tokens_[size_t(at)];
        if (token.Kind == mtEnd) return false;
        if (token.Kind == mtNewLine) {
            if (token.Next < 0) return false;
            plan.Else = token.Next;
            plan.ElseValue = valueToken;
            return true;
        }
        if (SetsValue(token.Kind)) valueToken = at;
    }
    return false;
}

bool TMacro::RunPlanned() {
    if (current_ < 0 || RawTextNext || !CompileExpressions) return false;
    if (tokens_[size_t(current_)].End != ReadPos) return false;
    int at = current_;
    bool ran = false;
    for (;;) {
        int index = size_t(at) < planAt_.size() ? planAt_[size_t(at)] : -1;
        if (index == -1) index = PlanStatement(at);
        if (index < 0) {
            if (ran) TakeToken(at);
            return ran;
        }
        TStatementPlan& plan = plans_[size_t(index)];
        if (++StepCount > MaxSteps) {
            TakeToken(at);
            StepCapReached();
        }
        if (EscPressed()) {
            TakeToken(at);
            InterruptRun();
        }
        ran = true;
        switch (plan.Kind) {
        case psPass:
            at = plan.Next;
            break;
        case psAssign:
        case psPrint: {
            const TCompiledExpression& expression = compiled_[size_t(plan.Expression)];
            const bool done = EvaluateCompiled(expression);
            if (!done) {
                TakeToken(expression.Start);
                MacroCompare();
            }
            if (plan.Kind == psAssign)
                AssignValue(Vars[size_t(plan.Ref)]);
            else
                PrintValue();
            if (!done) return true;
            at = expression.End;
            break;
        }
        case psIf: {
            const TCompiledExpression& expression = compiled_[size_t(plan.Expression)];
            const int then = expression.End;
            if (!EvaluateCompiled(expression)) {
                TakeToken(expression.Start);
                MacroCompare();
                IfBranch();
                return true;
            }
            const int taken = Value != 0                               ? tokens_[size_t(then)].Next
                              : plan.Else >= 0 || FindElse(plan, then) ? plan.Else
                                                                       : -1;
            if (taken < 0) {
                TakeToken(then);
                IfBranch();
                return true;
            }
            if (Value == 0 && plan.ElseValue >= 0) TakeTokenValue(tokens_[size_t(plan.ElseValue)]);
            at = taken;
            break;
        }
        default: { // psGoto: the label found before, still where it was
            const TKeptName& name = names_[size_t(plan.Ref)];
            const int slot = name.LabelSlot;
            if (slot < 0 || size_t(slot) >= Vars.size() || name.Jump < 0 ||
                name.JumpPos != Vars[size_t(slot)].Number) {
                TakeToken(at);
                GotoStatement();
                return true;
            }
            at = name.Jump;
            break;
        }
        }
    }
}
