/*
 * Calculates arithmetic text: spaces are stripped, the bytes are cut into operands and operators,
 * put into postfix order by priority and run on a stack of texts. Analysis uses the same cutting
 * but only collects the variable names, whose values must be set before a calculation meets them.
 * Both paths share one machine, so each resets it first, and both turn an exception into the kept
 * error text and a false answer.
 */
#include "dormant/evaluate.h"

#include <cmath>

const QByteArray Evaluate::Unset = QByteArrayLiteral("####");

namespace {

bool isCut(char c)
{
    return c == '(' || c == ')' || c == '+' || c == '-' || c == '*' || c == '/';
}

int cutAt(const QByteArray& bytes, qsizetype at)
{
    return isCut(bytes.at(at)) ? 1 : 0;
}

int priority(const QByteArray& op)
{
    return op == "*" || op == "/" ? 2 : 1;
}

bool popsTop(const QByteArray& top, const QByteArray& incoming)
{
    // Equal priorities pop too, which groups operators from the left: 10-4-3 is (10-4)-3 = 3,
    // where a strict comparison would give 10-(4-3) = 9.
    return priority(top) >= priority(incoming);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An optional sign, then digits and points only, the first of them a digit or a point.
bool isNumber(const QByteArray& token)
{
    const qsizetype start = token.startsWith('-') ? 1 : 0;
    // An empty token or a lone "-" has no digits to check and is not a number.
    if (start >= token.size())
        return false;
    for (qsizetype i = start; i < token.size(); ++i) {
        if (!isDigit(token.at(i)) && token.at(i) != '.')
            return false;
    }
    return true;
}

QByteArray withoutSpaces(QString text)
{
    // Only the space character goes, so "1 2" reads as 12 while a tab stays in its token.
    return text.remove(QLatin1Char(' ')).toUtf8();
}

} // namespace

Evaluate::Evaluate()
{
    resetEvaluate();
}

void Evaluate::resetEvaluate()
{
    m_machine.reset();
    m_result = 0;
}

double Evaluate::calc(double a, double b, char op)
{
    switch (op) {
    case '*':
        return a * b;
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '/':
        // The exception ends the run; calculate catches it and answers 0 with ok false.
        if (b == 0)
            m_machine.fail("calc division by zero");
        return a / b;
    // Reached only by a direct call: isCut does not split at '^', so in a formula it stays inside
    // an operand.
    case '^':
        return std::pow(a, b);
    default:
        return 0;
    }
}

void Evaluate::addValue(const QByteArray& token)
{
    // Variables come from the last analysis, so a formula passed straight to makeCalculate can use
    // them as well.
    const auto variable = m_variables.constFind(token);
    if (variable != m_variables.constEnd()) {
        if (*variable == Unset)
            throw EvaluateException(QStringLiteral("Evaluate::addValue uninitialized variable ")
                                    + QString::fromUtf8(token));
        // The stored text itself becomes the operand; it is read as a number only when the postfix
        // list runs.
        m_machine.addOperand(*variable);
        return;
    }
    if (!isNumber(token))
        m_machine.fail("addValue Unknown variable");
    m_machine.addOperand(token);
}

void Evaluate::convert(const QByteArray& bytes)
{
    m_machine.scan(
        bytes, cutAt, [this](const QByteArray& token) { addValue(token); },
        [this](const QByteArray& cut) { m_machine.addCut(cut, popsTop); });
    m_machine.finish();
}

double Evaluate::calculate(const QByteArray& bytes, bool& ok)
{
    // A run that failed halfway leaves entries in the machine, which would otherwise be mixed into
    // this one.
    resetEvaluate();
    ok = Machine::guarded(
        [&] {
            convert(bytes);
            // A one-byte operand must be a digit, which rejects a lone "." that isNumber lets
            // through. Operator results are kept as six-digit text: 1234567+0 gives 1234570, while
            // 1234567 alone stays exact.
            const QByteArray top = m_machine.evaluate(
                [](const QByteArray& text) { return text.size() != 1 || isDigit(text.at(0)); },
                formulamachine::leadingNumber,
                [this](double a, double b, const QByteArray& op) { return calc(a, b, op.at(0)); });
            // An empty formula leaves an empty text here, which reads as 0 with ok true.
            m_result = formulamachine::leadingNumber(top);
        },
        m_error);
    return ok ? m_result : 0;
}

double Evaluate::makeCalculate(QString formula, bool& ok)
{
    return calculate(withoutSpaces(formula), ok);
}

double Evaluate::makeCalculate(bool& ok)
{
    return calculate(withoutSpaces(m_formula), ok);
}

void Evaluate::addElements(const QByteArray& bytes)
{
    QByteArray token;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (!isCut(c)) {
            token += c;
        } else if (c == '(') {
            m_elements << QByteArray(1, c) << token;
            token.clear();
        } else {
            m_elements << token << QByteArray(1, c);
            token.clear();
        }
        if (i == bytes.size() - 1)
            m_elements << token;
    }
}

bool Evaluate::makeAnalyzeFormula(QString formula, QList<QString>& variables)
{
    if (formula == m_formula)
        return true;
    m_formula = formula;
    m_variables.clear();
    const QByteArray bytes = withoutSpaces(formula);
    resetEvaluate();
    const bool analysed = Machine::guarded(
        [&] {
            addElements(bytes);
            // Cuts are ignored, so an unmatched ")" is not noticed until the formula is
            // calculated.
            m_machine.scan(
                bytes, cutAt,
                [this](const QByteArray& token) {
                    // The map keeps a repeated name once and in byte order: "b+a*b" yields a, then
                    // b, both without a value.
                    if (!isNumber(token))
                        m_variables.insert(token, Unset);
                },
                [](const QByteArray&) {});
        },
        m_error);
    if (!analysed)
        return false;
    for (auto it = m_variables.constBegin(); it != m_variables.constEnd(); ++it)
        variables.append(QString::fromUtf8(it.key()));
    return true;
}

bool Evaluate::getAllElements(QList<QString>& elements)
{
    for (const QByteArray& element : std::as_const(m_elements))
        elements.append(QString::fromUtf8(element));
    return !m_elements.isEmpty();
}

bool Evaluate::setVariablesValue(QString name, QString value)
{
    const auto variable = m_variables.find(name.toUtf8());
    if (variable == m_variables.end())
        return false;
    *variable = value.toUtf8();
    return true;
}

bool Evaluate::isReady()
{
    // A formula without variables is ready at once.
    for (const QByteArray& value : std::as_const(m_variables)) {
        if (value == Unset)
            return false;
    }
    return true;
}

QString Evaluate::getErrorString()
{
    // Meaningful after a call that answered false; a later success does not clear it.
    return m_error;
}

QByteArray valueToString(double value)
{
    return formulamachine::formatG(value);
}

bool testEvaluate()
{
    struct Case
    {
        double expected;
        const char* formula;
    };
    static const Case cases[] = {
        {0, "0*100/2"},
        {1, "-2/-2"},
        {4, "4"},
        {6, "(8+2*5)/(1+3*2-4)"},
        {10, "(3+7)*9-(3+7)*8"},
        {15, "((1+2)*4)+3"},
        {78, "11*6-(-10+4)*2"},
        {119, "3+7*9-3+7*8"},
    };
    Evaluate evaluate;
    for (const Case& c : cases) {
        bool ok = false;
        // Exact comparison works because these results are small whole numbers, which the
        // six-digit texts hold unchanged.
        if (evaluate.makeCalculate(QString::fromLatin1(c.formula), ok) != c.expected)
            return false;
    }
    return true;
}
