/*
 * Shows a heart rate as an icon beside a text; setHeartRate() switches both together, so they
 * agree.
 */
#include "plots/heartratewidget.h"

#include "widgets/mediahelper.h"
#include "widgets/uihelper.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

HeartRateWidget::HeartRateWidget(QWidget* parent)
    : QWidget(parent)
{
    const QString heart = UIHelper::findValidResource(
        {QStringLiteral(":/Images/heart.svg"), QStringLiteral(":/resources/images/heart.svg"),
         QStringLiteral(":/ECG/heart.svg")});
    const QString heartOff = UIHelper::findValidResource(
        {QStringLiteral(":/Images/heart-off.svg"), QStringLiteral(":/resources/images/heart-off.svg"),
         QStringLiteral(":/ECG/heart-gray.svg")});

    // The order of the pages matters: setHeartRate() selects 0 for the heart and 1 for the
    // heart-off icon by index. The widget starts on 1, as no rate is known yet.
    m_icons = new QStackedWidget(this);
    m_icons->addWidget(UIHelper::GenerateIconWidget(MediaHelper::icon(heart), 24, 24));
    m_icons->addWidget(UIHelper::GenerateIconWidget(MediaHelper::icon(heartOff), 24, 24));
    m_icons->setCurrentIndex(1);
    m_text = new QLabel(this);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_icons, 0, Qt::AlignVCenter);
    layout->addWidget(m_text, 100, Qt::AlignLeft);
}

// Zero or a negative rate means unknown and empties the text, so no "0 BPM" is ever shown.
void HeartRateWidget::setHeartRate(int heartRateBPM)
{
    if (heartRateBPM <= 0) {
        m_text->clear();
        m_icons->setCurrentIndex(1);
        return;
    }
    m_text->setText(QString::number(heartRateBPM) + " " + QCoreApplication::translate("DimensionRR", "BPM"));
    m_icons->setCurrentIndex(0);
}
