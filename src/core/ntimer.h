#pragma once

#include <QTimer>

// A QTimer that names itself on the debug output when it is stopped.
class NTimer : public QTimer
{
    Q_OBJECT
public:
    explicit NTimer(QObject* parent = nullptr);
    ~NTimer() override;

public slots:
    void start(int msec);
    void start();
    void stop();
};
