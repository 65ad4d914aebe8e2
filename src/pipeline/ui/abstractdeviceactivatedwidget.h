#pragma once

#include <QWidget>

// A control of a live page that only makes sense while devices are present; the page tells it whenever
// its set of devices changes.
class AbstractDeviceActivatedWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AbstractDeviceActivatedWidget(QWidget* parent = nullptr);

    bool devicesActive() const { return m_devicesActive; }

public slots:
    virtual void setDevicesActive(bool active);
    virtual void onSetDevicesActive(bool active);

private:
    bool m_devicesActive = false;
};
