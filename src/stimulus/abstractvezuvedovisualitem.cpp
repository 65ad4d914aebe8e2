#include "stimulus/abstractvezuvedovisualitem.h"

#include <QCoreApplication>

#define STORE_ITEM_VALUE(X)                                                                                            \
    if (m_##X == value)                                                                                                \
        return;                                                                                                        \
    m_##X = value;                                                                                                     \
    emit changed##X(value);                                                                                            \
    changedProperty(QStringLiteral(#X));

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
    STORE_ITEM_VALUE(DelayAfter)
}

void AbstractVezuVedoVisualItem::setDelayBefore(double value)
{
    value = bounded(DelayMinimum, value, DelayMaximum);
    STORE_ITEM_VALUE(DelayBefore)
}

void AbstractVezuVedoVisualItem::setBackgroundColor(QColor value)
{
    STORE_ITEM_VALUE(BackgroundColor)
}

void AbstractVezuVedoVisualItem::setImagePath(QString value)
{
    STORE_ITEM_VALUE(ImagePath)
}

void AbstractVezuVedoVisualItem::setImageFit(VezuVedoItem::ObjectFit value)
{
    STORE_ITEM_VALUE(ImageFit)
}

void AbstractVezuVedoVisualItem::setShowBackgroundOnDelay(bool value)
{
    STORE_ITEM_VALUE(ShowBackgroundOnDelay)
}

void AbstractVezuVedoVisualItem::setCanUserGoForward(bool value)
{
    STORE_ITEM_VALUE(CanUserGoForward)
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
