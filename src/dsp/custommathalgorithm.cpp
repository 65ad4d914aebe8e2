#include "dsp/custommathalgorithm.h"

#include "core/clock.h"
#include "dsp/formulawatchdog.h"
#include "dsp/rhythmnormalizer.h"

#include <QCoreApplication>
#include <QHash>
#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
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
QString CustomMathAlgorithm::bindResults(const QMap<QString, double>& results) const
{
    QHash<QString, double> byName;
    for (auto it = results.constEnd(); it != results.constBegin();) {
        --it;
        const QString folded = it.key().toCaseFolded();
        if (!byName.contains(folded))
            byName.insert(folded, it.value());
    }
    const QString& text = m_formula;
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            const qsizetype start = i++;
            while (i < n && text[i] != c) {
                if (text[i] == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
            i = qMin(i + 1, n);
            out += QStringView(text).mid(start, i - start);
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text[i + 1].isDigit())) {
            const qsizetype start = i++;
            while (i < n && (identifierPart(text[i]) || text[i] == QLatin1Char('.')))
                ++i;
            out += QStringView(text).mid(start, i - start);
        } else if (identifierStart(c)) {
            const qsizetype start = i++;
            while (i < n && identifierPart(text[i]))
                ++i;
            const QStringView word = QStringView(text).mid(start, i - start);
            qsizetype before = start - 1;
            while (before >= 0 && text[before].isSpace())
                --before;
            const bool member = before >= 0 && text[before] == QLatin1Char('.');
            const auto found = member ? byName.constEnd() : byName.constFind(word.toString().toCaseFolded());
            if (found != byName.constEnd())
                out += QLatin1Char('(') + jsNumber(found.value()) + QLatin1Char(')');
            else
                out += word;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

double CustomMathAlgorithm::internalProcessResults(QMap<QString, double>& results)
{
    m_lastError.clear();
    m_lastProgram = bindResults(results);
    if (!engine)
        engine = std::make_unique<QJSEngine>();

    FormulaWatchdog& watchdog = FormulaWatchdog::instance();
    const quint64 token = watchdog.arm(engine.get(), evaluationTimeoutMs);
    const QJSValue value = engine->evaluate(m_lastProgram, QString(), 1);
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
