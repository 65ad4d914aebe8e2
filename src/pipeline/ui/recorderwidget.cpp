/*
 * Toggles a recording state from a flat button and shows the elapsed time on it while that state
 * is on. Clicks and the public slots all meet in the two-argument start(), which notes the start
 * time, runs the refresh timer and emits the signal the page acts on. Elapsed time is the
 * difference between two readings of m_clock, so both have to come from the same clock.
 */
#include "pipeline/ui/recorderwidget.h"

#include "core/clock.h"
#include "core/texthelper.h"
#include "widgets/npushbutton.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

RecorderWidget::RecorderWidget(QWidget* parent)
    : AbstractDeviceActivatedWidget(parent)
    , m_connections(QString())
    , m_clock(Clock::system())
{
    m_startText = QCoreApplication::translate("Generic", "Start record");
    m_stopText = QCoreApplication::translate("Generic", "Stop record");

    m_timer = new QTimer(this);
    m_timer->setInterval(200);
    m_connections << connect(m_timer, &QTimer::timeout, this, [this]() {
        if (m_recording && m_button)
            m_button->setText(TextHelper::TimeToText((now() - m_startTime) / 1000.0, false));
    });

    m_button = UIHelper::btn(QStringLiteral(":/resources/icons/record.svg"), QStringLiteral("00:00"), m_startText,
                             QSize(24, 24));
    m_button->setParent(this);
    m_button->setStyleSheet(QStringLiteral("QPushButton { padding: 0; text-align: left }"));
    m_button->setFlat(true);
    connect(m_button, &QPushButton::clicked, this, [this]() { start(!m_recording, true); });

    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);

    // The icon is recoloured for the theme, so it follows theme changes as well as state changes.
    StyleHelper::Link(this, [this]() { applyIcon(); }, false);
}

RecorderWidget::~RecorderWidget()
{
    // The timer is a child deleted only by the base class destructor, after the members its
    // handler reads are gone, so it is stopped here first.
    m_timer->stop();
    m_connections.clear();
}

void RecorderWidget::setClock(Clock* clock)
{
    // Null falls back to the system clock. Change clocks while idle, since m_startTime is a count
    // of the clock in use at the start.
    m_clock = clock ? clock : Clock::system();
}

qint64 RecorderWidget::now() const
{
    return m_clock->monotonicMs();
}

void RecorderWidget::onSetDevicesActive(bool active)
{
    // Only the button is disabled; a running recording goes on.
    if (m_button)
        m_button->setEnabled(active);
}

double RecorderWidget::durationSeconds() const
{
    // A start at 5000 ms and a count of 12500 ms give 7.5. A stop leaves m_startTime as it was, so
    // the value keeps growing afterwards.
    return (now() - m_startTime) / 1000.0;
}

void RecorderWidget::start(bool on, bool emitSignals)
{
    // Every caller asks for the signals; a silent change would leave the page out of step with the button.
    if (!emitSignals || on == m_recording)
        return;
    // The state changes before the signal goes out, so a slot that asks isRecording() gets the new
    // answer.
    m_recording = on;
    m_button->setText(QStringLiteral("00:00"));
    if (on) {
        m_startTime = now();
        m_timer->start();
        emit onStartRecord();
    } else {
        m_timer->stop();
        emit onStopRecord();
    }
    updateUI();
}

void RecorderWidget::updateUI()
{
    if (!m_button)
        return;
    m_button->setText(QStringLiteral("00:00"));
    applyIcon();
}

void RecorderWidget::applyIcon()
{
    if (!m_button)
        return;
    if (m_recording) {
        m_button->setIcon(StyleHelper::ColoredIcon(QStringLiteral(":/resources/icons/stop-record.svg"),
                                                   QStringLiteral("#FFF"), QStringLiteral("#303030")));
        m_button->setToolTip(m_stopText);
    } else {
        m_button->setIcon(StyleHelper::ColoredIcon(QStringLiteral(":/resources/icons/record.svg"),
                                                   QStringLiteral("#FFF"), QStringLiteral("#303030")));
        m_button->setToolTip(m_startText);
    }
}
