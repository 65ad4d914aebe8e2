#pragma once

#include "dsp/custombcialgorithm.h"

#include <memory>

class Clock;
class QJSEngine;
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
    // The program text the last evaluation ran, with the result values bound in.
    QString lastProgram() const { return m_lastProgram; }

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
    QString bindResults(const QMap<QString, double>& results) const;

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
    QString m_lastProgram;
    Clock* m_clock;
};
