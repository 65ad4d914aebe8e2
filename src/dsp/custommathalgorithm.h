#pragma once

#include "dsp/custombcialgorithm.h"

#include <memory>
#include <vector>

class Clock;
class QJSEngine;
class QJSValue;
class RhythmNormalizer;

inline const QString CMA_MIN_LOW = QStringLiteral("minLow");
inline const QString CMA_MAX_LOW = QStringLiteral("maxLow");
inline const QString CMA_N_LOW = QStringLiteral("nLow");
inline const QString CMA_MIN_TOP = QStringLiteral("minTop");
inline const QString CMA_MAX_TOP = QStringLiteral("maxTop");
inline const QString CMA_N_TOP = QStringLiteral("nTop");
inline const QString CMA_SMOOTHING = QStringLiteral("smoothing");

// User index defined by a JavaScript formula over the results of the other indices, clamped
// and optionally normalised to 0..100.
class CustomMathAlgorithm : public CustomBCIAlgorithm
{
    Q_OBJECT
public:
    CustomMathAlgorithm(const QString& name = QString(), const QString& color = QStringLiteral("#F00"),
                        const QString& formula = QString(), QObject* parent = nullptr);
    ~CustomMathAlgorithm() override;

    static CustomMathAlgorithm* fromJsonString(const QString& line, bool strict);

    QString getFunc() const { return m_formula; }
    void setFunc(const QString& formula);
    bool limitTo100() const { return m_limitTo100; }
    void setLimitTo100(bool on);
    bool isAutoNorm() const { return m_autoNorm; }
    void setAutoNorm(bool on);
    void manageNorm();
    bool hasNormalizer() const { return bool(normalizer); }
    RhythmNormalizer* getNormalizer() const { return normalizer.get(); }
    // The normalised values are stamped with its wall time. Not owned.
    void setClock(Clock* clock);

    static QList<QString> valueKeys();
    double val(const QString& key) const;
    void setVal(const QString& key, double value);

    // Why the last evaluation gave 0 (syntax or run-time error, time-out, no finite number);
    // empty after a successful one.
    QString lastError() const { return m_lastError; }
    // The program text the last evaluation stands for, with the result values bound in.
    QString lastProgram() const;
    // Whether the last evaluation called the formula compiled once as a function of its names, rather than
    // parsing its text with the values written in.
    bool lastRanCompiled() const { return m_lastRanCompiled; }

    // An evaluation running longer than this is interrupted and counts as an error.
    static constexpr int evaluationTimeoutMs = 250;

    static constexpr double def_minLow = 0, min_minLow = 0, max_minLow = 99;
    static constexpr double def_maxLow = 50, min_maxLow = 1, max_maxLow = 100;
    static constexpr int def_nLow = 1000, min_nLow = 2, max_nLow = 10000;
    static constexpr double def_minTop = 50, min_minTop = 1, max_minTop = 499;
    static constexpr double def_maxTop = 100, min_maxTop = 2, max_maxTop = 500;
    static constexpr int def_nTop = 100, min_nTop = 2, max_nTop = 10000;
    static constexpr int def_smoothing = 10, min_smoothing = 1, max_smoothing = 1000;
    static constexpr int prec_minLow = 2, prec_maxLow = 2, prec_nLow = 0, prec_minTop = 2, prec_maxTop = 2,
                         prec_nTop = 0, prec_smoothing = 0;

public slots:
    void internalVariantList(CustomVariantList& list) override;
    double internalProcessResults(QMap<QString, double>& results) override;

private:
    // A piece of the formula: a name a result may stand for, a property name, a quoted text, a number or one
    // other character.
    struct Token
    {
        enum Kind : unsigned char { Name, Member, Quoted, Number, Char };
        Kind kind = Char;
        bool closed = true;
        qsizetype from = 0;
        qsizetype length = 0;
        // the name's position among the distinct names (case-folded), for Name only
        int name = -1;
    };

    void parseFormula();
    void bindResults(const QMap<QString, double>& results);
    QString programText() const;
    bool plainExpression() const;
    const QJSValue* compiledFunction();
    void forgetFormula();

    QString m_formula;
    bool m_limitTo100 = false;
    bool m_autoNorm = false;
    std::unique_ptr<RhythmNormalizer> normalizer;
    double minLow = def_minLow;
    double maxLow = def_maxLow;
    int nLow = def_nLow;
    double minTop = def_minTop;
    double maxTop = def_maxTop;
    int nTop = def_nTop;
    int smoothing = def_smoothing;
    std::unique_ptr<QJSEngine> engine;
    QString m_lastError;
    // the text of the last evaluation, made when asked for
    mutable QString m_lastProgram;
    mutable bool m_programOutdated = false;
    bool m_lastRanCompiled = false;

    // The formula cut once into tokens; per name, whether the last results had a value for it, and that value.
    bool m_parsed = false;
    std::vector<Token> m_tokens;
    QList<QString> m_names;
    // the parameters' prefix, found in no word of the formula
    QString m_parameterPrefix;
    std::vector<char> m_bound;
    std::vector<double> m_values;
    // The function compiled for one set of bound names; none (null) when that set leaves the formula to be
    // evaluated as text.
    std::vector<char> m_compiledFor;
    bool m_compileTried = false;
    std::unique_ptr<QJSValue> m_compiled;
    Clock* m_clock;
};
