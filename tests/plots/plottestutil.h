#pragma once

// Shared by the plot tests: a pinned 96 dpi screen, generator blocks on a stepped clock, an
// in-memory data provider and pixel helpers.

#include "devices/devicetimer.h"
#include "devices/generatorvirtualdevice.h"
#include "plots/screenmetrics.h"
#include "records/generaldataprovider.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace plottest {

using Block = QList<QList<float>>;

// The worked figures are for a 96 dpi screen at pixel ratio 1; the offscreen platform says 100.
struct Screen96
{
    Screen96()
    {
        ScreenMetrics::setDotsPerInch(96);
        ScreenMetrics::setPixelRatio(1);
    }
    ~Screen96()
    {
        ScreenMetrics::setDotsPerInch(0);
        ScreenMetrics::setPixelRatio(0);
    }
};

inline QStringList names(int count, const QString& prefix = QStringLiteral("Ch"))
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << prefix + QString::number(i + 1);
    return list;
}

// The blocks a generator device delivers in the given time, on the stepped clock.
inline QList<Block> generatorBlocks(double rate, const QStringList& channels, int ms,
                                    int type = GeneratorVirtualDevice::Sine, double amplitude = 100)
{
    SteppedDeviceTimer::install(true);
    GeneratorVirtualDevice::resetSharedState();
    QList<Block> blocks;
    {
        GeneratorVirtualDevice device;
        device.setSettings(rate, 10, 1, amplitude, channels, type, 0, 0, 0);
        QObject::connect(&device, &AbstractDevice::dataReady, [&](Block block) { blocks.append(block); });
        device.start(0);
        SteppedDeviceTimer::advance(50 + ms);
        device.stop();
    }
    SteppedDeviceTimer::install(false);
    return blocks;
}

inline Block constantBlock(int channels, int samples, float value)
{
    return Block(channels, QList<float>(samples, value));
}

// A record held in memory, in the provider's terms.
class MemoryProvider : public GeneralDataProvider
{
public:
    MemoryProvider(float rate, QStringList names, Block samples, QMap<double, QString> markers = {})
        : m_rate(rate)
        , m_names(std::move(names))
        , m_samples(std::move(samples))
        , m_markers(std::move(markers))
    {
    }

    bool isValid() override { return true; }
    float getSamplingRate() override { return m_rate; }
    float getDurationSeconds() override { return m_rate > 0 ? getDurationSamples() / m_rate : 0; }
    qint32 getDurationSamples() override { return m_samples.isEmpty() ? 0 : qint32(m_samples.first().size()); }
    qint32 getChannelCount() override { return qint32(m_samples.size()); }
    QStringList getChannelNames() override { return m_names; }
    QStringList getChannelTypes() override { return QStringList(m_names.size(), QStringLiteral("EEG")); }
    QList<float> getSingleChannelDataSamples(unsigned int channel, unsigned int start, int end) override
    {
        ++requests;
        if (channel >= unsigned(m_samples.size()))
            return {};
        const QList<float>& all = m_samples.at(channel);
        const qsizetype last = (end < 0 || end > all.size()) ? all.size() : end;
        if (last <= qsizetype(start))
            return {};
        return all.mid(start, last - start);
    }
    QMap<double, QString> getMarkers() override { return m_markers; }

    int requests = 0;

private:
    float m_rate;
    QStringList m_names;
    Block m_samples;
    QMap<double, QString> m_markers;
};

// Shown without a window, so that resizes arrive at once and nothing paints until asked to.
inline void place(QWidget& widget, int width, int height)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    widget.resize(width, height);
}

inline QImage grabImage(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Columns of the image in [x0, x1] where some pixel of the column has the colour.
inline bool columnHasColor(const QImage& image, int x, QColor color, int y0 = 0, int y1 = -1)
{
    if (y1 < 0)
        y1 = image.height() - 1;
    for (int y = y0; y <= y1; ++y)
        if (image.pixelColor(x, y) == color)
            return true;
    return false;
}

inline int countColor(const QImage& image, QColor color, QRect area = QRect())
{
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == color)
                ++count;
    return count;
}

} // namespace plottest

namespace plottest {

// True when every pixel that the text fully inks, drawn alone at that baseline and pixel size,
// has the text's colour in the image (edge pixels blend with whatever lies beneath and are not
// compared). The number of compared pixels goes to inked.
inline bool showsText(const QImage& image, const QString& text, int pixelSize, QPoint baseline, QColor color,
                      bool bold = false, int* inked = nullptr)
{
    QImage layer(image.size(), QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(font);
        p.setPen(color);
        p.drawText(baseline, text);
    }
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(layer.pixel(x, y)) < 255)
                continue;
            ++count;
            const QColor got = image.pixelColor(x, y);
            if (qAbs(got.red() - color.red()) > 3 || qAbs(got.green() - color.green()) > 3 ||
                qAbs(got.blue() - color.blue()) > 3)
                return false;
        }
    if (inked)
        *inked = count;
    return count > 0;
}

} // namespace plottest
