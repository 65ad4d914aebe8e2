#pragma once

#include "core/connectionhelper.h"
#include "pipeline/ui/abstractdeviceactivatedwidget.h"

#include <QString>

class Clock;
class QPushButton;
class QTimer;

// The start/stop recording button of a live page: the record icon and "00:00" while idle, the stop icon and
// the running time while recording. The page does the recording on its two signals.
class RecorderWidget : public AbstractDeviceActivatedWidget
{
    Q_OBJECT
public:
    explicit RecorderWidget(QWidget* parent = nullptr);
    ~RecorderWidget() override;

    void onSetDevicesActive(bool active) override;

    bool isRecording() const { return m_recording; }
    qint64 startTime() const { return m_startTime; }
    double durationSeconds() const;
    void updateUI();

    QPushButton* button() const { return m_button; }
    QTimer* timer() const { return m_timer; }
    // The running time is read on its monotonic count. Not owned.
    void setClock(Clock* clock);

public slots:
    void start(bool on, bool emitSignals);
    void start(bool on) { start(on, true); }
    void start() { start(true, true); }
    void stop() { start(false, true); }

signals:
    void onStartRecord();
    void onStopRecord();

private:
    qint64 now() const;
    void applyIcon();

    bool m_recording = false;
    qint64 m_startTime = 0;
    QTimer* m_timer = nullptr;
    QPushButton* m_button = nullptr;
    ConnectionHelper m_connections;
    QString m_startText;
    QString m_stopText;
    Clock* m_clock;
};
