#include "dsp/custommathalgorithm.h"

#include "core/clock.h"
#include "dsp/formulawatchdog.h"
#include "dsp/rhythmnormalizer.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QJSEngine>
#include <QJSValue>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Made known to the translation tools; the editors show them translated.
[[maybe_unused]] const char* const translatableKeys[] = {
    QT_TRANSLATE_NOOP("CMA", "minLow"),
    QT_TRANSLATE_NOOP("CMA", "maxLow"),
    QT_TRANSLATE_NOOP("CMA", "nLow"),
    QT_TRANSLATE_NOOP("CMA", "minTop"),
    QT_TRANSLATE_NOOP("CMA", "maxTop"),
    QT_TRANSLATE_NOOP("CMA", "nTop"),
    QT_TRANSLATE_NOOP("CMA", "smoothing"),
    QT_TRANSLATE_NOOP("CMA", "AutoNorm"),
};

bool identifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool identifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// A value as the program text has it, read back as the engine reads it: six significant digits, a zero
// without its sign. Read without the locale's parser, which took longer than the call of the formula.
double asWritten(double v)
{
    if (!std::isfinite(v))
        return v;
    const QString text = QString::number(v, 'g', 6);
    char digits[32];
    const qsizetype n = qMin<qsizetype>(text.size(), qsizetype(sizeof digits));
    for (qsizetype i = 0; i < n; ++i)
        digits[i] = char(text[i].unicode());
    double read = 0;
    const auto [end, error] = std::from_chars(digits, digits + n, read);
    return error == std::errc() && end == digits + n ? read : text.toDouble();
}

QString jsNumber(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return QString::number(v, 'g', 6);
}

// Reads an integer count: a fraction or a value beyond 32 bits counts as absent.
int jsonCount(const QJsonObject& o, const QString& key, int fallback)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return fallback;
    return int(d);
}

double jsonNumber(const QJsonObject& o, const QString& key, double fallback)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

} // namespace

CustomMathAlgorithm::CustomMathAlgorithm(const QString& name, const QString& color, const QString& formula,
                                         QObject* parent)
    : CustomBCIAlgorithm(parent)
    , m_clock(Clock::system())
{
    m_dataType = DataType_Results;
    m_name = name;
    m_color = color;
    m_formula = formula;
}

CustomMathAlgorithm::~CustomMathAlgorithm() = default;

void CustomMathAlgorithm::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
}

void CustomMathAlgorithm::setFunc(const QString& formula)
{
    forgetFormula();
    m_formula = formula;
    emit propertyChanged(QStringLiteral("func"));
}

void CustomMathAlgorithm::setLimitTo100(bool on)
{
    m_limitTo100 = on;
    emit propertyChanged(QStringLiteral("limitTo100"));
}

void CustomMathAlgorithm::setAutoNorm(bool on)
{
    m_autoNorm = on;
    emit propertyChanged(QStringLiteral("autoNorm"));
}

void CustomMathAlgorithm::manageNorm()
{
    normalizer.reset();
    if (!m_autoNorm)
        return;
    const int history = qMin(qMax(nLow, nTop), 100);
    normalizer = std::make_unique<RhythmNormalizer>(float((minLow + maxLow) / 2), float((minTop + maxTop) / 2),
                                                    float(minLow), float(maxLow), nLow, float(minTop), float(maxTop),
                                                    nTop, history, smoothing, m_limitTo100);
}

QList<QString> CustomMathAlgorithm::valueKeys()
{
    return {CMA_MIN_LOW, CMA_MAX_LOW, CMA_N_LOW, CMA_MIN_TOP, CMA_MAX_TOP, CMA_N_TOP, CMA_SMOOTHING};
}

double CustomMathAlgorithm::val(const QString& key) const
{
    if (key == CMA_MIN_LOW) return minLow;
    if (key == CMA_MAX_LOW) return maxLow;
    if (key == CMA_N_LOW) return nLow;
    if (key == CMA_MIN_TOP) return minTop;
    if (key == CMA_MAX_TOP) return maxTop;
    if (key == CMA_N_TOP) return nTop;
    if (key == CMA_SMOOTHING) return smoothing;

    struct Limits { double def, min, max, prec; };
    static const QHash<QString, Limits> limits = {
        {CMA_MIN_LOW, {def_minLow, min_minLow, max_minLow, prec_minLow}},
        {CMA_MAX_LOW, {def_maxLow, min_maxLow, max_maxLow, prec_maxLow}},
        {CMA_N_LOW, {def_nLow, min_nLow, max_nLow, prec_nLow}},
        {CMA_MIN_TOP, {def_minTop, min_minTop, max_minTop, prec_minTop}},
        {CMA_MAX_TOP, {def_maxTop, min_maxTop, max_maxTop, prec_maxTop}},
        {CMA_N_TOP, {def_nTop, min_nTop, max_nTop, prec_nTop}},
        {CMA_SMOOTHING, {def_smoothing, min_smoothing, max_smoothing, prec_smoothing}},
    };
    for (const char* prefix : {"def", "min", "max", "prec"}) {
        const QLatin1String p(prefix);
        if (!key.startsWith(p))
            continue;
        const auto it = limits.constFind(key.mid(p.size()));
        if (it == limits.constEnd())
            continue;
        if (p == QLatin1String("def")) return it->def;
        if (p == QLatin1String("min")) return it->min;
        if (p == QLatin1String("max")) return it->max;
        return it->prec;
    }
    return 0;
}

void CustomMathAlgorithm::setVal(const QString& key, double value)
{
    auto count = [](double v) {
        if (!std::isfinite(v))
            return 0;
        return int(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
    };
    if (key == CMA_MIN_LOW) minLow = value;
    else if (key == CMA_MAX_LOW) maxLow = value;
    else if (key == CMA_N_LOW) nLow = count(value);
    else if (key == CMA_MIN_TOP) minTop = value;
    else if (key == CMA_MAX_TOP) maxTop = value;
    else if (key == CMA_N_TOP) nTop = count(value);
    else if (key == CMA_SMOOTHING) smoothing = count(value);
    emit propertyChanged(key);
}

// The result values enter the program as whole identifiers, each in parentheses: a name never
// changes part of another word ("at" in "Math"), a property after a dot is left alone, and a
// negative value after a minus stays a subtraction. Names match ignoring letter case; of two
// names that differ only in case, the later one in map order wins, as before.
void CustomMathAlgorithm::parseFormula()
{
    m_tokens.clear();
    m_names.clear();
    const QString& text = m_formula;
    QList<QString> words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        Token t;
        t.from = i;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            ++i;
            while (i < n && text[i] != c) {
                if (text[i] == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
            t.kind = Token::Quoted;
            t.closed = i < n;
            i = qMin(i + 1, n);
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text[i + 1].isDigit())) {
            ++i;
            while (i < n && (identifierPart(text[i]) || text[i] == QLatin1Char('.')))
                ++i;
            t.kind = Token::Number;
        } else if (identifierStart(c)) {
            ++i;
            while (i < n && identifierPart(text[i]))
                ++i;
            qsizetype before = t.from - 1;
            while (before >= 0 && text[before].isSpace())
                --before;
            const QString word = text.mid(t.from, i - t.from);
            words << word;
            if (before >= 0 && text[before] == QLatin1Char('.')) {
                t.kind = Token::Member;
            } else {
                t.kind = Token::Name;
                const QString folded = word.toCaseFolded();
                t.name = int(m_names.indexOf(folded));
                if (t.name < 0) {
                    t.name = int(m_names.size());
                    m_names << folded;
                }
            }
        } else {
            ++i;
            t.kind = Token::Char;
        }
        t.length = i - t.from;
        m_tokens.push_back(t);
    }
    // the compiled function's parameters take a prefix no word of the formula starts with
    m_parameterPrefix = QStringLiteral("__v");
    while (std::any_of(words.cbegin(), words.cend(),
                       [this](const QString& w) { return w.startsWith(m_parameterPrefix); }))
        m_parameterPrefix.prepend(QLatin1Char('_'));
    m_bound.assign(size_t(m_names.size()), 0);
    m_values.assign(size_t(m_names.size()), 0.0);
    m_compiledFor.clear();
    m_compileTried = false;
    m_compiled.reset();
    m_parsed = true;
}

void CustomMathAlgorithm::bindResults(const QMap<QString, double>& results)
{
    std::fill(m_bound.begin(), m_bound.end(), 0);
    qsizetype open = m_names.size();
    for (auto it = results.constEnd(); open > 0 && it != results.constBegin();) {
        --it;
        const QString folded = it.key().toCaseFolded();
        for (qsizetype k = 0; k < m_names.size(); ++k) {
            if (!m_bound[size_t(k)] && m_names[k] == folded) {
                m_bound[size_t(k)] = 1;
                m_values[size_t(k)] = it.value();
                --open;
            }
        }
    }
}

QString CustomMathAlgorithm::programText() const
{
    const QString& text = m_formula;
    QString out;
    out.reserve(text.size() + 16);
    for (const Token& t : m_tokens) {
        if (t.kind == Token::Name && m_bound[size_t(t.name)])
            out += QLatin1Char('(') + jsNumber(m_values[size_t(t.name)]) + QLatin1Char(')');
        else
            out += QStringView(text).mid(t.from, t.length);
    }
    return out;
}

QString CustomMathAlgorithm::lastProgram() const
{
    if (m_programOutdated) {
        m_lastProgram = programText();
        m_programOutdated = false;
    }
    return m_lastProgram;
}

void CustomMathAlgorithm::forgetFormula()
{
    // the text of the last evaluation stays what it was
    lastProgram();
    m_parsed = false;
    m_tokens.clear();
    m_names.clear();
    m_compiled.reset();
    m_compiledFor.clear();
    m_compileTried = false;
}

namespace {

bool lineTerminator(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
}

bool blank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v') || c == QLatin1Char('\f')
           || c == QChar(0xA0) || c == QChar(0xFEFF) || c.category() == QChar::Separator_Space;
}

// Words that would read differently inside a function than in a program of their own (a declaration, a
// statement, this, arguments, eval, a stack trace), left to the text's own evaluation.
bool textOnlyWord(const QString& w)
{
    static const QSet<QString> words = {
        "arguments", "async", "await", "break", "case", "catch", "class", "const", "continue", "debugger",
        "default", "delete", "do", "else", "enum", "eval", "export", "extends", "finally", "for", "function",
        "Function", "if", "implements", "import", "interface", "let", "new", "package", "private", "protected",
        "public", "return", "static", "super", "switch", "this", "throw", "try", "var", "while", "with", "yield"};
    return words.contains(w) || w.endsWith(QLatin1String("Error"));
}

} // namespace

// Whether the formula, with the names bound now, is one plain expression: no statement, declaration,
// assignment, function, comment, regular expression, template or line break, its brackets and conditionals
// closed. Only such a formula reads the same as the body of a function of its names as on its own, with the
// values written in; any other is evaluated as text.
bool CustomMathAlgorithm::plainExpression() const
{
    const QString& text = m_formula;
    const qsizetype n = text.size();
    auto at = [&text, n](qsizetype i) { return i < n ? text[i] : QChar(); };
    bool operand = true;
    bool any = false;
    // A call straight after a name or a closing parenthesis: with a value written in, the text calls the
    // global NaN or Infinity by name where the function would call a value, and says so in other words.
    bool calls = false;
    std::vector<int> conditionals{0};
    std::vector<QChar> brackets;
    for (size_t k = 0; k < m_tokens.size(); ++k) {
        const Token& t = m_tokens[k];
        switch (t.kind) {
        case Token::Quoted:
            if (!t.closed || text[t.from] == QLatin1Char('`'))
                return false;
            operand = false;
            any = true;
            continue;
        case Token::Number:
        case Token::Member:
            operand = false;
            any = true;
            continue;
        case Token::Name: {
            any = true;
            if (m_bound[size_t(t.name)]) {
                operand = false;
                calls = true;
                continue;
            }
            const QString word = text.mid(t.from, t.length);
            if (textOnlyWord(word))
                return false;
            operand = word == QLatin1String("typeof") || word == QLatin1String("void") || word == QLatin1String("in")
                      || word == QLatin1String("instanceof");
            continue;
        }
        case Token::Char:
            break;
        }
        const QChar c = text[t.from];
        const qsizetype i = t.from;
        // a punctuator of several characters takes the tokens of its further characters
        auto take = [&k](int more) { k += size_t(more); };
        if (lineTerminator(c))
            return false;
        if (blank(c))
            continue;
        any = true;
        if (c == QLatin1Char('(') && calls)
            return false;
        calls = c == QLatin1Char(')');
        switch (c.unicode()) {
        case '(':
        case '[':
            brackets.push_back(c);
            conditionals.push_back(0);
            operand = true;
            break;
        case ')':
        case ']':
            if (brackets.empty() || brackets.back() != (c == QLatin1Char(')') ? QLatin1Char('(') : QLatin1Char('['))
                || conditionals.back() != 0)
                return false;
            brackets.pop_back();
            conditionals.pop_back();
            operand = false;
            break;
        case ',':
            operand = true;
            break;
        case '.':
            if (at(i + 1) == QLatin1Char('.') && at(i + 2) == QLatin1Char('.'))
                take(2);
            operand = true;
            break;
        case '?':
            if (at(i + 1) == QLatin1Char('?')) {
                if (at(i + 2) == QLatin1Char('='))
                    return false;
                take(1);
            } else if (at(i + 1) == QLatin1Char('.') && !at(i + 2).isDigit()) {
                // an optional call is left to the text, as a call of a value is
                qsizetype next = i + 2;
                while (next < n && blank(text[next]))
                    ++next;
                if (at(next) == QLatin1Char('('))
                    return false;
                take(1);
            } else {
                ++conditionals.back();
            }
            operand = true;
            break;
        case ':':
            if (conditionals.back() == 0)
                return false;
            --conditionals.back();
            operand = true;
            break;
        case '=':
            // only the equality tests: an assignment or an arrow is left to the text
            if (at(i + 1) != QLatin1Char('='))
                return false;
            take(at(i + 2) == QLatin1Char('=') ? 2 : 1);
            operand = true;
            break;
        case '!':
            if (at(i + 1) == QLatin1Char('='))
                take(at(i + 2) == QLatin1Char('=') ? 2 : 1);
            operand = true;
            break;
        case '<':
            if (at(i + 1) == QLatin1Char('!'))
                return false;
            if (at(i + 1) == QLatin1Char('<')) {
                if (at(i + 2) == QLatin1Char('='))
                    return false;
                take(1);
            } else if (at(i + 1) == QLatin1Char('=')) {
                take(1);
            }
            operand = true;
            break;
        case '>': {
            int run = 1;
            while (run < 3 && at(i + run) == QLatin1Char('>'))
                ++run;
            if (at(i + run) == QLatin1Char('=')) {
                if (run > 1)
                    return false;
                ++run;
            }
            take(run - 1);
            operand = true;
            break;
        }
        case '+':
        case '-':
            if (at(i + 1) == c || at(i + 1) == QLatin1Char('='))
                return false;
            operand = true;
            break;
        case '*':
            if (at(i + 1) == QLatin1Char('*'))
                take(1);
            if (at(i + 1 + (at(i + 1) == QLatin1Char('*') ? 1 : 0)) == QLatin1Char('='))
                return false;
            operand = true;
            break;
        case '/':
            // a comment, a regular expression where a value is due, or a division that assigns
            if (at(i + 1) == QLatin1Char('/') || at(i + 1) == QLatin1Char('*') || at(i + 1) == QLatin1Char('=')
                || operand)
                return false;
            operand = true;
            break;
        case '%':
        case '^':
            if (at(i + 1) == QLatin1Char('='))
                return false;
            operand = true;
            break;
        case '&':
        case '|':
            if (at(i + 1) == c)
                take(1);
            if (at(i + 1 + (at(i + 1) == c ? 1 : 0)) == QLatin1Char('='))
                return false;
            operand = true;
            break;
        case '~':
            operand = true;
            break;
        default:
            // braces, semicolons, backslashes and anything else unusual
            return false;
        }
    }
    return any && !operand && brackets.empty() && conditionals.back() == 0;
}

// The formula as a function of its bound names, compiled once for each set of names the results bind (the
// results of a device keep their names from step to step); null when the formula is to be evaluated as text.
const QJSValue* CustomMathAlgorithm::compiledFunction()
{
    if (m_compileTried && m_compiledFor == m_bound)
        return m_compiled.get();
    m_compileTried = true;
    m_compiledFor = m_bound;
    m_compiled.reset();
    if (!plainExpression())
        return nullptr;
    const QString& text = m_formula;
    QStringList parameters;
    for (qsizetype k = 0; k < m_names.size(); ++k) {
        if (m_bound[size_t(k)])
            parameters << m_parameterPrefix + QString::number(k);
    }
    // on the first line, as the text on its own: an error's line number is the same
    QString source = QStringLiteral("(function (") + parameters.join(QStringLiteral(", "))
                     + QStringLiteral(") { return (");
    for (const Token& t : m_tokens) {
        if (t.kind == Token::Name && m_bound[size_t(t.name)])
            source += QLatin1Char('(') + m_parameterPrefix + QString::number(t.name) + QLatin1Char(')');
        else
            source += QStringView(text).mid(t.from, t.length);
    }
    source += QStringLiteral("\n); })");
    QJSValue function = engine->evaluate(source, QString(), 1);
    // a formula that does not compile gives its own error from its own text
    if (function.isError() || !function.isCallable())
        return nullptr;
    m_compiled = std::make_unique<QJSValue>(std::move(function));
    return m_compiled.get();
}

double CustomMathAlgorithm::internalProcessResults(QMap<QString, double>& results)
{
    m_lastError.clear();
    if (!m_parsed)
        parseFormula();
    bindResults(results);
    m_programOutdated = true;
    if (!engine)
        engine = std::make_unique<QJSEngine>();
    const QJSValue* function = compiledFunction();
    m_lastRanCompiled = function != nullptr;

    QJSValueList arguments;
    if (function) {
        // each value as the text has it: six significant digits, a zero without its sign
        for (size_t k = 0; k < m_bound.size(); ++k) {
            if (!m_bound[k])
                continue;
            const double v = m_values[k];
            arguments << QJSValue(asWritten(v));
        }
    }
    FormulaWatchdog& watchdog = FormulaWatchdog::instance();
    const quint64 token = watchdog.arm(engine.get(), evaluationTimeoutMs);
    const QJSValue value = function ? function->call(arguments) : engine->evaluate(lastProgram(), QString(), 1);
    const bool timedOut = watchdog.disarm(token);
    if (timedOut)
        engine->setInterrupted(false);

    if (value.isError()) {
        m_lastError = timedOut ? tr("The formula did not finish within %1 ms").arg(evaluationTimeoutMs)
                               : value.toString();
        return 0;
    }
    double v = value.toNumber();
    if (m_maximum > m_minimum) {
        if (v < m_minimum)
            v = m_minimum;
        if (v > m_maximum)
            v = m_maximum;
    }
    if (!std::isfinite(v)) {
        m_lastError = tr("The formula gave no finite number");
        return 0;
    }
    if (normalizer)
        return double(normalizer->addValue(float(v), m_clock->wallMs()));
    if (m_limitTo100 && v > 100)
        v = 100;
    return v;
}

void CustomMathAlgorithm::internalVariantList(CustomVariantList& list)
{
    list.append({QStringLiteral("type"), QVariant(QStringLiteral("Math"))});
    list.append({QStringLiteral("func"), QVariant(m_formula)});
    if (m_autoNorm)
        list.append({QStringLiteral("autoNorm"), QVariant(true)});
    if (m_limitTo100)
        list.append({QStringLiteral("limitTo100"), QVariant(true)});
    for (const QString& key : valueKeys())
        list.append({key, QVariant(val(key))});
}

CustomMathAlgorithm* CustomMathAlgorithm::fromJsonString(const QString& line, bool strict)
{
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8());
    if (!doc.isObject() || doc.object().isEmpty())
        return nullptr;
    const QJsonObject o = doc.object();
    const QString type = o.value(QStringLiteral("type")).toString();
    if (type.isEmpty() || type.compare(QStringLiteral("Math"), Qt::CaseInsensitive) != 0)
        return nullptr;
    const QString name = o.value(QStringLiteral("name")).toString();
    const QString color = o.value(QStringLiteral("color")).toString();
    const QString func = o.value(QStringLiteral("func")).toString();
    if (strict && (name.isEmpty() || color.isEmpty() || func.isEmpty()))
        return nullptr;
    auto* index = new CustomMathAlgorithm(name, color, func);
    index->m_limitTo100 = o.value(QStringLiteral("limitTo100")) == QJsonValue(true);
    index->minLow = jsonNumber(o, CMA_MIN_LOW, def_minLow);
    index->maxLow = jsonNumber(o, CMA_MAX_LOW, def_maxLow);
    index->minTop = jsonNumber(o, CMA_MIN_TOP, def_minTop);
    index->maxTop = jsonNumber(o, CMA_MAX_TOP, def_maxTop);
    index->nLow = jsonCount(o, CMA_N_LOW, def_nLow);
    index->nTop = jsonCount(o, CMA_N_TOP, def_nTop);
    index->smoothing = jsonCount(o, CMA_SMOOTHING, def_smoothing);
    const QJsonValue autoNorm = o.value(QStringLiteral("autoNorm"));
    if (!autoNorm.isUndefined() && !autoNorm.isNull()) {
        index->setAutoNorm(autoNorm.isBool() && autoNorm.toBool());
        index->manageNorm();
    }
    if (o.contains(QStringLiteral("hidden")))
        index->m_visibleToControl = false;
    return index;
}
