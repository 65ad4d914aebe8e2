#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The machinery both formula evaluators share: the cut into tokens with its unary-minus, leading-plus and
// end rules, the conversion to postfix order by operator priority, and the stack of texts the postfix list is
// evaluated on. Every value passes through its "%g" text, so results keep six significant digits.
namespace formulamachine {

// "%g" with "." as the decimal point whatever the process's locale.
QByteArray formatG(double value);
// The longest leading decimal number of the text ("1.2.3" reads 1.2, "1e+06" a million), 0 without one.
double leadingNumber(const QByteArray& text);

struct Entry
{
    QByteArray text;
    enum Kind { Operand, Operator, OpenBrace } kind = Operand;
};

template<class Exception>
class Machine
{
public:
    // How many bytes of a cut start at the position: 0 when the byte belongs to an operand.
    using CutAt = std::function<int(const QByteArray& bytes, qsizetype at)>;
    // Whether the operator on top of the stack goes to the postfix list before the incoming one is pushed.
    using PopsTop = std::function<bool(const QByteArray& top, const QByteArray& incoming)>;

    explicit Machine(const char* owner) : m_owner(owner) {}

    [[noreturn]] void fail(const char* message) const
    {
        throw Exception(QString::fromLatin1(m_owner) + QStringLiteral("::") + QString::fromLatin1(message));
    }

    // Runs a calculation; a failure's message becomes the error text, and the answer is false.
    template<typename Body>
    static bool guarded(Body&& body, QString& error)
    {
        try {
            body();
            return true;
        } catch (const Exception& e) {
            error = e.message;
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        return false;
    }

    void reset()
    {
        postfix.clear();
        stack.clear();
        openBraces = 0;
    }

    // Cuts the bytes and hands every non-empty operand token and every cut to the callbacks, in order.
    void scan(const QByteArray& bytes, const CutAt& cutAt, const std::function<void(const QByteArray&)>& operand,
              const std::function<void(const QByteArray&)>& cut) const
    {
        enum class Previous { None, Operator, Open, Close } previous = Previous::None;
        QByteArray token;
        bool operandSeen = false;
        const auto take = [&] {
            if (token.isEmpty())
                return;
            operandSeen = true;
            operand(token);
            token.clear();
        };
        for (qsizetype i = 0; i < bytes.size();) {
            const int length = cutAt(bytes, i);
            if (length == 0) {
                token += bytes.at(i++);
                continue;
            }
            const QByteArray text = bytes.mid(i, length);
            i += length;
            // A minus that opens an operand position is the sign of the operand that follows.
            if (text == "-" && token.isEmpty() && previous != Previous::Close) {
                token += '-';
                continue;
            }
            if (text == "+" && token.isEmpty() && !operandSeen)
                fail("parce incorrect data");
            take();
            cut(text);
            previous = text == "(" ? Previous::Open : text == ")" ? Previous::Close : Previous::Operator;
        }
        if (bytes.isEmpty())
            return;
        if (token.isEmpty() && previous != Previous::Close)
            fail("takeLastSymbols last symbols is empty");
        take();
    }

    void addOperand(const QByteArray& text) { postfix.append({text, Entry::Operand}); }

    void addCut(const QByteArray& text, const PopsTop& popsTop)
    {
        if (text == "(") {
            stack.append(text);
            ++openBraces;
            return;
        }
        if (text == ")") {
            if (openBraces == 0)
                fail("processBackBrace front brace not found");
            while (!stack.isEmpty() && stack.last() != "(")
                postfix.append({stack.takeLast(), Entry::Operator});
            if (!stack.isEmpty())
                stack.removeLast();
            --openBraces;
            return;
        }
        while (!stack.isEmpty() && stack.last() != "(" && popsTop(stack.last(), text))
            postfix.append({stack.takeLast(), Entry::Operator});
        stack.append(text);
    }

    // What is left on the stack, an unclosed "(" among it, goes to the postfix list top first.
    void finish()
    {
        while (!stack.isEmpty()) {
            const QByteArray text = stack.takeLast();
            postfix.append({text, text == "(" ? Entry::OpenBrace : Entry::Operator});
        }
    }

    // Runs the postfix list; the answer is the text on top of the stack (empty for an empty list).
    QByteArray evaluate(const std::function<bool(const QByteArray&)>& acceptsOperand,
                        const std::function<double(const QByteArray&)>& valueOf,
                        const std::function<double(double, double, const QByteArray&)>& apply) const
    {
        QList<QByteArray> values;
        const auto pop = [&] {
            if (values.isEmpty())
                fail("takeLastValue stack is empty");
            return values.takeLast();
        };
        for (const Entry& entry : postfix) {
            if (entry.kind == Entry::Operator) {
                const double right = valueOf(pop());
                const double left = valueOf(pop());
                values.append(formatG(apply(left, right, entry.text)));
                continue;
            }
            if (entry.kind == Entry::OpenBrace || !acceptsOperand(entry.text))
                fail("isZnak unknown symbols");
            values.append(entry.text);
        }
        return values.isEmpty() ? QByteArray() : values.last();
    }

    QList<Entry> postfix;
    QList<QByteArray> stack;
    unsigned openBraces = 0;

private:
    const char* m_owner;
};

} // namespace formulamachine
