#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdlib>

namespace sigmoratest {

// A BDF of `leads` ECG leads ("ECG 1" on), ten seconds at 250 Hz with a narrow 1.5 mV beat every 0.8 s in each,
// written byte by byte from the published format. The R-peak annotation leaves a fifth of it without usable beats,
// so the ECG page shows its noise note.
inline bool writeLeadsRecord(const QString& path, int leads)
{
    auto field = [](const QByteArray& text, int width) { return text.leftJustified(width, ' ', true); };
    auto each = [&](const QByteArray& text, int width) { return field(text, width).repeated(leads); };
    const int rate = 250;
    const int seconds = 10;
    QByteArray header = "\xff" + field("BIOSEMI", 7) + field("X X X X", 80) + field("Startdate 01-JAN-2024 X X X", 80)
                        + field("01.01.24", 8) + field("10.00.00", 8) + field(QByteArray::number(256 * (leads + 1)), 8)
                        + field("24BIT", 44) + field(QByteArray::number(seconds), 8) + field("1", 8)
                        + field(QByteArray::number(leads), 4);
    QByteArray labels;
    for (int i = 0; i < leads; ++i)
        labels += field("ECG " + QByteArray::number(i + 1), 16);
    header += labels + each("", 80) + each("uV", 8) + each("-8388608", 8) + each("8388607", 8) + each("-8388608", 8)
              + each("8388607", 8) + each("", 80) + each(QByteArray::number(rate), 8) + each("", 32);
    QByteArray data;
    for (int second = 0; second < seconds; ++second) {
        for (int lead = 0; lead < leads; ++lead) {
            for (int n = second * rate; n < (second + 1) * rate; ++n) {
                const int phase = n % 200;
                const int value = phase < 10 ? 1500 - 300 * std::abs(phase - 5) : 0;
                data.append(char(value & 0xff)).append(char((value >> 8) & 0xff)).append(char((value >> 16) & 0xff));
            }
        }
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(header + data) == header.size() + data.size();
}

} // namespace sigmoratest
