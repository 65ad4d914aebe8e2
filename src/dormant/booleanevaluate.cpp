/*
 * Evaluates a condition given as text and answers whether its value differs from 0.
 * makeCalculate() strips the spaces and has the machine cut the text into operands and operators
 * with cutAt(), order them as postfix with popsTop(), and work them out through operandValue() and
 * calc(). Truth values travel as the numbers 1 and 0, so comparisons, logic and arithmetic can be
 * mixed freely. The machine and the last result are members, reset at the start of each run, so
 * one object can serve many formulas in turn.
 */
#include "dormant/booleanevaluate.h"

#include "dormant/dormantlog.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {

// Gives the length of the operator or parenthesis that starts at this byte, or 0 when the byte
// belongs to an operand. Pairs are tried first, otherwise ">=" would be cut as ">" and leave "="
// behind. A "!" without "=" is no cut, so "!true" stays one operand.
int cutAt(const QByteArray& bytes, qsizetype at)
{
    static const char* const pairs[] = {"&&", "||", "==", "!=", ">=", "<="};
    if (at + 1 < bytes.size()) {
        for (const char* pair : pairs) {
            if (bytes.at(at) == pair[0] && bytes.at(at + 1) == pair[1])
                return 2;
        }
    }
    switch (bytes.at(at)) {
    case '(':
    case ')':
    case '+':
    case '-':
    case '*':
    case '/':
    case '<':
    case '>':
        return 1;
    default:
        return 0;
    }
}

// Comparisons and logic share the lowest class and group from the right.
int priority(const QByteArray& op)
{
    if (op == "*" || op == "/")
        return 3;
    if (op == "+" || op == "-")
        return 2;
    return 1;
}

// Decides whether the operator on the stack is applied before the incoming one is pushed. Equal
// arithmetic operators pop, so 8-3-2 is (8-3)-2, or 3. In the lowest class equals stay, so
// false||true&&false is false||(true&&false), and 3<5&&true is 3<(5&&true), which is 3<1 and
// false. Comparisons joined by logic therefore need their own parentheses.
bool popsTop(const QByteArray& top, const QByteArray& incoming)
{
    const int incomingPriority = priority(incoming);
    if (incomingPriority == 1)
        return priority(top) > 1;
    return priority(top) >= incomingPriority;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

double operandValue(QByteArray text)
{
    const bool negated = text.startsWith('!');
    if (negated)
        text.remove(0, 1);
    double value;
    if (text == "true")
        value = 1;
    else if (text == "false")
        value = 0;
    else
        value = formulamachine::leadingNumber(text);
    if (!negated)
        return value;
    // Negation yields a truth value and not a number: "!5" gives 0 and "!0" gives 1.
    return value > 0 ? 0 : 1;
}

} // namespace

BooleanEvaluate::BooleanEvaluate()
{
    resetEvaluate();
}

void BooleanEvaluate::resetEvaluate()
{
    m_machine.reset();
    m_result = 0;
}

double BooleanEvaluate::calc(double a, double b, const QByteArray& op)
{
    if (op == "*")
        return a * b;
    if (op == "+")
        return a + b;
    if (op == "-")
        return a - b;
    if (op == "/") {
        if (b == 0)
            m_machine.fail("calc division by zero");
        return a / b;
    }
    // From here on the bool results convert to 1 or 0, which lets ((7+3)==10)!=0 compare the
    // outcome of a comparison with a number.
    if (op == "<")
        return a < b;
    if (op == ">")
        return a > b;
    if (op == "<=")
        return a <= b;
    if (op == ">=")
        return a >= b;
    if (op == "==")
        return a == b;
    if (op == "!=")
        return a != b;
    if (op == "&&")
        return a != 0 && b != 0;
    if (op == "||")
        return a != 0 || b != 0;
    if (op == "^")
        return std::pow(a, b);
    return 0;
}

// A false answer has two meanings: the condition does not hold, or the evaluation failed. Only ok
// tells them apart, and getErrorString() returns the text that goes with it.
bool BooleanEvaluate::makeCalculate(QString formula, bool& ok)
{
    const QByteArray bytes = formula.remove(QLatin1Char(' ')).toUtf8();
    resetEvaluate();
    ok = Machine::guarded(
        [&] {
            m_machine.scan(
                bytes, cutAt, [this](const QByteArray& token) { m_machine.addOperand(token); },
                [this](const QByteArray& cut) { m_machine.addCut(cut, popsTop); });
            m_machine.finish();
            const QList<formulamachine::Entry>& postfix = m_machine.postfix;
            // A lone operand such as "true" or "!false" has no operator to apply, so its value is
            // taken directly.
            if (postfix.size() == 1 && postfix.first().kind == formulamachine::Entry::Operand) {
                m_result = operandValue(postfix.first().text);
                return;
            }
            // The first function tells operands from operators in the postfix list. Operators have
            // at most two bytes and do not start with a digit, so "true" passes by its length,
            // "10" by its first digit, and "&&" by neither.
            const QByteArray top = m_machine.evaluate(
                [](const QByteArray& text) { return text.size() > 2 || isDigit(text.at(0)); }, operandValue,
                [this](double a, double b, const QByteArray& op) { return calc(a, b, op); });
            // The machine returns its last entry as text, so the number is read back from it.
            m_result = formulamachine::leadingNumber(top);
        },
        m_error);
    // A NaN differs from 0 too.
    return ok && m_result != 0;
}

QString BooleanEvaluate::getErrorString()
{
    return m_error;
}

QByteArray valueToString1(double value)
{
    return formulamachine::formatG(value);
}

bool testBooleanEvaluate()
{
    struct Case
    {
        QByteArray formula;
        bool expected;
    };
    QList<Case> cases = {
        {"2>1", true},
        {"2<5", true},
        {"2==3.22", false},
        {"3>=3", true},
        {"4<2", false},
        {"5>10", false},
        {"4<=2", false},
        {"5>=10", false},
        {"(4>2)&&(3<5)", true},
        {"(7>1)&&true", true},
        {"(5>2)&&false", false},
        {"true||(8==8)", true},
        {"(7>=6) != false", true},
        {"(4==4)!=false", true},
        {"(2 > 2)!=true", true},
        {"(2 <= 2)!=1", false},
        {"false != (5 < 2)", false},
        {"true", true},
        {"false", false},
        {"0", false},
        {"1", true},
        {"!true", false},
        {"!false", true},
        {"true||0", true},
        {"1||true", true},
        {"false||false", false},
        {"false&&true", false},
        {"1&&1", true},
        {"1&&true", true},
        {"false||true||false", true},
        {"false||true&&false", false},
        {"true&&(true||false)", true},
        {"(true)", true},
        {"(true)||(false)", true},
        {"((true)&&(false))", false},
        {"true != false", true},
        {"(5+5)>7.9", true},
        {"(5*2)!=2", true},
        {"((false)||(5>2))&&(((7+3)==10)!=0)", true},
    };
    // Sorting makes the log run in the order of the formulas, wherever a case stands in the table.
    std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.formula < b.formula; });
    BooleanEvaluate evaluate;
    bool all = true;
    for (const Case& c : std::as_const(cases)) {
        bool ok = false;
        const bool answer = evaluate.makeCalculate(QString::fromLatin1(c.formula), ok);
        qCDebug(lcDormant).noquote() << (ok ? "CORRECT" : "BAD") << ('"' + c.formula + '"') << "="
                                     << (c.expected ? "true" : "false") << "->" << (ok ? "true" : "false");
        // A mismatch is remembered but does not end the loop, so the log covers the whole table.
        all = all && answer == c.expected;
    }
    return all;
}
