/*
 * Defines the names, symbols, colours and formulas of the EEG bands and derived measures, and the
 * helper class that turns the band constants into a list. Colours exist as text and as a QColor
 * parsed from that text, and the formulas are strings joined from the name constants, so a renamed
 * input carries through to its formula. These constants are built at start-up in the order
 * written, so a constant must stay below those it uses.
 */
#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

// One standard EEG rhythm band.
struct RhythmRef
{
    RhythmRef() = default;
    RhythmRef(const QString& name, const QString& alias, float from, float to, const QString& colorName);

    QString name;
    QString alias;
    QString colorName;
    QColor color;
    // Band edges in Hz. Neighbouring standard bands share an edge: 8 both ends theta and starts
    // alpha.
    float from = 0.0f;
    float to = 0.0f;

    // Compares every field, the floats exactly, so two bands with equal edges but different
    // colours are unequal.
    bool operator==(const RhythmRef& other) const = default;
};

inline const QString RHYTHM_ALPHA_NAME = QStringLiteral("alpha");
inline const QString RHYTHM_ALPHA_ALIAS = QStringLiteral("\u03B1");
inline const QString RHYTHM_ALPHA_COLOR = QStringLiteral("#7C2");
// Qt reads three-digit colours by doubling each digit: #7C2 becomes #77CC22.
inline const QColor RHYTHM_ALPHA_QCOLOR = QColor::fromString(RHYTHM_ALPHA_COLOR);
inline const QString RHYTHM_BETA_NAME = QStringLiteral("beta");
inline const QString RHYTHM_BETA_ALIAS = QStringLiteral("\u03B2");
inline const QString RHYTHM_BETA_COLOR = QStringLiteral("#C21");
inline const QColor RHYTHM_BETA_QCOLOR = QColor::fromString(RHYTHM_BETA_COLOR);
inline const QString RHYTHM_DELTA_NAME = QStringLiteral("delta");
inline const QString RHYTHM_DELTA_ALIAS = QStringLiteral("\u03B4");
inline const QString RHYTHM_DELTA_COLOR = QStringLiteral("#657");
inline const QColor RHYTHM_DELTA_QCOLOR = QColor::fromString(RHYTHM_DELTA_COLOR);
inline const QString RHYTHM_GAMMA_NAME = QStringLiteral("gamma");
inline const QString RHYTHM_GAMMA_ALIAS = QStringLiteral("\u03B3");
inline const QString RHYTHM_GAMMA_COLOR = QStringLiteral("#EB0");
inline const QColor RHYTHM_GAMMA_QCOLOR = QColor::fromString(RHYTHM_GAMMA_COLOR);
inline const QString RHYTHM_THETA_NAME = QStringLiteral("theta");
inline const QString RHYTHM_THETA_ALIAS = QStringLiteral("\u03B8");
inline const QString RHYTHM_THETA_COLOR = QStringLiteral("#28D");
inline const QColor RHYTHM_THETA_QCOLOR = QColor::fromString(RHYTHM_THETA_COLOR);
// Mu has constants here but no entry in StandardRhythms().
inline const QString RHYTHM_MU_NAME = QStringLiteral("mu");
inline const QString RHYTHM_MU_ALIAS = QStringLiteral("\u03BC");
inline const QString RHYTHM_MU_COLOR = QStringLiteral("#7BF");
inline const QColor RHYTHM_MU_QCOLOR = QColor::fromString(RHYTHM_MU_COLOR);

// Same text as RHYTHM_ALPHA_COLOR but a separate constant: changing one leaves the other alone.
inline const QString MEDITATION_COLOR = QStringLiteral("#7C2");
inline const QColor MEDITATION_QCOLOR = QColor::fromString(MEDITATION_COLOR);
inline const QString CONCENTRATION_COLOR = QStringLiteral("#C30");
inline const QColor CONCENTRATION_QCOLOR = QColor::fromString(CONCENTRATION_COLOR);

inline const QString SMR_NAME = QStringLiteral("smr");
inline const QString SMR1_NAME = SMR_NAME + QStringLiteral("1");
inline const QString SMR_COLOR = QStringLiteral("#d2810d");
inline const QColor SMR_QCOLOR = QColor::fromString(SMR_COLOR);
inline const QList<QString> SMR_CHANNELS = {QStringLiteral("T3"), QStringLiteral("T4"), QStringLiteral("C3"),
                                            QStringLiteral("C4")};
// Gives "10*smr1".
inline const QString SMR_FUNC = QString::number(10.0, 'g', 6) + QStringLiteral("*") + SMR1_NAME;

inline const QString ATTENTION_NAME = QStringLiteral("attention");
inline const QString ATTENTION_COLOR = QStringLiteral("#811fe3");
inline const QColor ATTENTION_QCOLOR = QColor::fromString(ATTENTION_COLOR);
inline const QString ATTENTION_BETA_1_NAME = QStringLiteral("a_beta1");
inline const QList<QString> ATTENTION_BETA_1_CHANNELS = {QStringLiteral("F3"), QStringLiteral("F4"),
                                                         QStringLiteral("Fp1"), QStringLiteral("Fp2")};
inline const QString ATTENTION_THETA_F_NAME = QStringLiteral("a_theta_f");
inline const QList<QString> ATTENTION_THETA_F_CHANNELS = {QStringLiteral("F3"), QStringLiteral("F4"),
                                                          QStringLiteral("Fp1"), QStringLiteral("Fp2")};
// Gives "Math.min(100, 100*a_beta1/a_theta_f)". With values 3 and 4 the result is 75; with 6 and 4
// the ratio gives 150, which is capped at 100.
inline const QString ATTENTION_FUNC = QStringLiteral("Math.min(100, 100*") + ATTENTION_BETA_1_NAME
                                      + QStringLiteral("/") + ATTENTION_THETA_F_NAME + QStringLiteral(")");

// Holder of the shared static helpers of the signal core; an instance carries no state.
class BrantelCommon : public QObject
{
    Q_OBJECT
public:
    explicit BrantelCommon(QObject* parent = nullptr);

    // The list is not sorted by frequency: alpha comes first and delta fourth, so look bands up by
    // name or edges, not by position.
    static QList<RhythmRef> StandardRhythms();
    static QString dateTimeFileString(QDateTime time, bool withMilliseconds);
    // Gives mm:ss, with hh: in front from one hour on. Fractions are cut off, not rounded, and a
    // value that is not finite reads as zero.
    static QString timeToText(double seconds, bool withMilliseconds);
    // True if the folder already exists; an empty path gives false.
    static bool CreateDirIfNotExists(const QString& path);
};

Q_DECLARE_METATYPE(BrantelCommon*)
