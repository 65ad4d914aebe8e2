#include "stimulus/abstractvezuvedovisualitem.h"

#include <QCoreApplication>

const QColor AbstractVezuVedoVisualItem::DefaultBackground = QColor(0x333333);

QString AbstractVezuVedoVisualItem::tr_DelayAfter;
QString AbstractVezuVedoVisualItem::tr_DelayBefore;
QString AbstractVezuVedoVisualItem::tr_BackgroundColor;
QString AbstractVezuVedoVisualItem::tr_ImagePath;
QString AbstractVezuVedoVisualItem::tr_ImageFit;
QString AbstractVezuVedoVisualItem::tr_ShowBackgroundOnDelay;
QString AbstractVezuVedoVisualItem::tr_CanUserGoForward;

AbstractVezuVedoVisualItem::AbstractVezuVedoVisualItem(QObject* parent)
    : VezuVedoItem(parent)
{
    if (tr_DelayAfter.isEmpty())
        retranslate();
}

void AbstractVezuVedoVisualItem::setDelayAfter(double value)
{
    value = bounded(DelayMinimum, value, DelayMaximum);
    storeItemValue(m_DelayAfter, value, &AbstractVezuVedoVisualItem::changedDelayAfter, "DelayAfter");
}

void AbstractVezuVedoVisualItem::setDelayBefore(double value)
{
    value = bounded(DelayMinimum, value, DelayMaximum);
    storeItemValue(m_DelayBefore, value, &AbstractVezuVedoVisualItem::changedDelayBefore, "DelayBefore");
}

void AbstractVezuVedoVisualItem::setBackgroundColor(QColor value)
{
    storeItemValue(m_BackgroundColor, value, &AbstractVezuVedoVisualItem::changedBackgroundColor, "BackgroundColor");
}

void AbstractVezuVedoVisualItem::setImagePath(QString value)
{
    storeItemValue(m_ImagePath, value, &AbstractVezuVedoVisualItem::changedImagePath, "ImagePath");
}

void AbstractVezuVedoVisualItem::setImageFit(VezuVedoItem::ObjectFit value)
{
    storeItemValue(m_ImageFit, value, &AbstractVezuVedoVisualItem::changedImageFit, "ImageFit");
}

void AbstractVezuVedoVisualItem::setShowBackgroundOnDelay(bool value)
{
    storeItemValue(m_ShowBackgroundOnDelay, value, &AbstractVezuVedoVisualItem::changedShowBackgroundOnDelay, "ShowBackgroundOnDelay");
}

void AbstractVezuVedoVisualItem::setCanUserGoForward(bool value)
{
    storeItemValue(m_CanUserGoForward, value, &AbstractVezuVedoVisualItem::changedCanUserGoForward, "CanUserGoForward");
}

double AbstractVezuVedoVisualItem::computedDurationSeconds()
{
    return m_DelayBefore + getDuration() + m_DelayAfter;
}

void AbstractVezuVedoVisualItem::retranslate()
{
    const auto t = [](const char* text) { return QCoreApplication::translate("Generic", text); };
    tr_DelayAfter = t("DelayAfter");
    tr_DelayBefore = t("DelayBefore");
    tr_BackgroundColor = t("BackgroundColor");
    tr_ImagePath = t("ImagePath");
    tr_ImageFit = t("ImageFit");
    tr_ShowBackgroundOnDelay = t("ShowBackgroundOnDelay");
    tr_CanUserGoForward = t("CanUserGoForward");
}
