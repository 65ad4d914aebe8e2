// The benchmarks' device: a fixed stream of blocks, handed over only when told.
#pragma once

#include "devices/abstractdevice.h"

#include <QString>

#include <cmath>

// A device that hands over a 50 ms block of 8 channels at 250 Hz whenever it is told to.
class BenchDevice : public AbstractDevice
{
public:
    explicit BenchDevice(int index)
    {
        m_name = QStringLiteral("Bench %1").arg(index);
        m_channelNames = {"Fp1", "Fp2", "F3", "F4", "C3", "C4", "O1", "O2"};
        m_channelCount = 8;
        m_samplingRate = 250;
        setConnectedState(CONNECTED);
    }

    void tick()
    {
        // 12 and 13 samples in turn: 250 per second
        const int n = (m_ticks++ % 2) ? 13 : 12;
        QList<QList<float>> block(8, QList<float>(n));
        for (int j = 0; j < n; ++j, ++m_t)
            for (int c = 0; c < 8; ++c)
                block[c][j] = float(20 * std::sin(2 * M_PI * (8 + c) * m_t / 250.0) + 5 * std::sin(0.7 * m_t + c));
        emitSample(block);
    }

    void open() override {}
    void close() override {}
    bool start(int) override { return true; }
    bool stop() override { return true; }
    bool hasBattery() override { return false; }
    bool hasImpedance() override { return false; }
    QString deviceType() override { return QStringLiteral("Bench"); }
    QString deviceVersion() override { return QStringLiteral("1"); }

private:
    long long m_t = 0;
    int m_ticks = 0;
};

