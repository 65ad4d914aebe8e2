#include "viewer/pageviewrecordsettings.h"

#include <QCoreApplication>

QString PageViewRecordSettings::tr_EMGShowViewedAverage;
QString PageViewRecordSettings::tr_EMGShowTotalAverage;
QString PageViewRecordSettings::tr_VisualEmgLowerLimit;
QString PageViewRecordSettings::tr_VisualEmgUpperLimit;

#define STORE_SETTING(X)                                                                                               \
    if (m_##X == value)                                                                                                \
        return;                                                                                                        \
    m_##X = value;                                                                                                     \
    emit changed##X(value);                                                                                            \
    changedProperty(QStringLiteral(#X));

PageViewRecordSettings::PageViewRecordSettings(QString file, QObject* parent)
    : OTSettings(file, true, parent, OTSettings::XML)
{
    retranslate();
}

void PageViewRecordSettings::retranslate()
{
    const auto t = [](const char* text) { return QCoreApplication::translate("Generic", text); };
    tr_EMGShowViewedAverage = t("EMGShowViewedAverage");
    tr_EMGShowTotalAverage = t("EMGShowTotalAverage");
    tr_VisualEmgLowerLimit = t("VisualEmgLowerLimit");
    tr_VisualEmgUpperLimit = t("VisualEmgUpperLimit");
}

void PageViewRecordSettings::setEMGShowViewedAverage(bool value)
{
    STORE_SETTING(EMGShowViewedAverage)
}

void PageViewRecordSettings::setEMGShowTotalAverage(bool value)
{
    STORE_SETTING(EMGShowTotalAverage)
}

void PageViewRecordSettings::setVisualEmgLowerLimit(double value)
{
    value = bounded(0, value, 500);
    STORE_SETTING(VisualEmgLowerLimit)
}

void PageViewRecordSettings::setVisualEmgUpperLimit(double value)
{
    value = bounded(0, value, 500);
    STORE_SETTING(VisualEmgUpperLimit)
}

double PageViewRecordSettings::emgLevel(double sample) const
{
    const double lower = m_VisualEmgLowerLimit;
    const double upper = m_VisualEmgUpperLimit;
    if (sample < lower)
        return 0;
    if (sample > upper)
        return 1;
    // Equal limits leave no range between them: a sample at the limit counts as reached.
    if (upper <= lower)
        return 1;
    return (sample - lower) / (upper - lower);
}
