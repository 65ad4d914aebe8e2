#include "dsp/customrhythmalgorithm.h"

#include "core/otmath.h"
#include "core/texthelper.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

namespace {

// Made known to the translation tools; the list editor shows them translated.
[[maybe_unused]] const char* const translatableKeys[] = {
    QT_TRANSLATE_NOOP("CalculationMode", "Calculate_Max"),
    QT_TRANSLATE_NOOP("CalculationMode", "Calculate_Min"),
    QT_TRANSLATE_NOOP("CalculationMode", "Calculate_Average"),
};

} // namespace

CustomRhythmAlgorithm::CustomRhythmAlgorithm(const QString& name, const QString& color, double low, double high,
                                             const QString& channels, CalculationMode mode, QObject* parent)
    : CustomBCIAlgorithm(parent)
{
    static const bool registered = [] {
        qRegisterMetaType<CustomRhythmAlgorithm::CalculationMode>("CalculationMode");
        return true;
    }();
    Q_UNUSED(registered);
    m_dataType = DataType_Spectrum;
    m_name = name;
    m_freqLow = low;
    m_freqHi = high;
    m_channels = channels.trimmed();
    m_mode = mode;
    m_color = color;
    updateChannelInfo({});
}

CustomRhythmAlgorithm::~CustomRhythmAlgorithm() = default;

void CustomRhythmAlgorithm::setFreqLow(double value)
{
    m_freqLow = value;
    emit propertyChanged(QStringLiteral("FrequencyLow"));
}

void CustomRhythmAlgorithm::setFreqHi(double value)
{
    m_freqHi = value;
    emit propertyChanged(QStringLiteral("FrequencyHigh"));
}

void CustomRhythmAlgorithm::setChannelNames(const QString& channels)
{
    m_channels = channels;
    emit propertyChanged(QStringLiteral("channelNames"));
}

void CustomRhythmAlgorithm::setMode(CalculationMode mode)
{
    m_mode = mode;
    emit propertyChanged(QStringLiteral("Mode"));
}

void CustomRhythmAlgorithm::updateChannelInfo(QList<QString> names)
{
    CustomBCIAlgorithm::updateChannelInfo(names);
    m_channelIndexes.clear();
    if (m_channels.isEmpty()) {
        for (int i = 0; i < names.size(); ++i)
            m_channelIndexes.append(i);
        return;
    }
    const QStringList parts = TextHelper::splitAndTrim(m_channels, QStringLiteral(","));
    for (const QString& part : parts) {
        bool isNumber = false;
        int position = part.toInt(&isNumber, 10);
        if (!isNumber)
            position = int(names.indexOf(part));
        if (position < 0 && !isNumber)
            continue;
        if (!m_channelIndexes.contains(position))
            m_channelIndexes.append(position);
    }
}

double CustomRhythmAlgorithm::internalProcessSpectrum(QList<QList<float>>& spectra, float step, QList<int> good)
{
    if (good.isEmpty() && m_channelIndexes.isEmpty())
        return 0;
    const QList<int>& channels = good.isEmpty() ? m_channelIndexes : good;
    QList<double> shares;
    for (int c : channels) {
        if (c < 0 || c >= spectra.size())
            continue;
        const QList<float>& spectrum = spectra[c];
        double total = 0, band = 0, f = 0;
        for (qsizetype k = 0; k < spectrum.size(); ++k) {
            const double v = spectrum[k];
            total += v;
            if (f >= m_freqLow && f <= m_freqHi)
                band += v;
            f += double(step);
        }
        if (total > 0)
            shares.append(band * 100.0 / total);
    }
    if (shares.isEmpty())
        return 0;
    double smallest = 0, largest = 0;
    minmax(shares, smallest, largest);
    switch (m_mode) {
    case Calculate_Max:
        return largest;
    case Calculate_Min:
        return smallest;
    default:
        return average(shares);
    }
}

void CustomRhythmAlgorithm::internalVariantList(CustomVariantList& list)
{
    list.append({QStringLiteral("type"), QVariant(QStringLiteral("Rhythm"))});
    list.append({QStringLiteral("frequencyLow"), QVariant(m_freqLow)});
    list.append({QStringLiteral("frequencyHigh"), QVariant(m_freqHi)});
    list.append({QStringLiteral("channels"), QVariant(m_channels)});
    const char* key = QMetaEnum::fromType<CalculationMode>().valueToKey(m_mode);
    QString mode = key ? QString::fromLatin1(key) : QString();
    mode.remove(QStringLiteral("Calculate_"));
    list.append({QStringLiteral("mode"), QVariant(mode)});
}

CustomRhythmAlgorithm* CustomRhythmAlgorithm::fromJsonString(const QString& line, bool strict)
{
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8());
    if (!doc.isObject() || doc.object().isEmpty())
        return nullptr;
    const QJsonObject o = doc.object();
    const QString type = o.value(QStringLiteral("type")).toString();
    if (type.isEmpty() || type.compare(QStringLiteral("Rhythm"), Qt::CaseInsensitive) != 0)
        return nullptr;
    const QString name = o.value(QStringLiteral("name")).toString();
    const QString color = o.value(QStringLiteral("color")).toString();
    const QString channels = o.value(QStringLiteral("channels")).toString();
    const QString modeText = o.value(QStringLiteral("mode")).toString();
    const float low = float(o.value(QStringLiteral("frequencyLow")).toDouble(0));
    const float high = float(o.value(QStringLiteral("frequencyHigh")).toDouble(0));
    if (strict && (name.isEmpty() || color.isEmpty() || !(low < high)))
        return nullptr;
    CalculationMode mode = Calculate_Average;
    if (modeText.startsWith(QStringLiteral("Max"), Qt::CaseInsensitive))
        mode = Calculate_Max;
    else if (modeText.startsWith(QStringLiteral("Min"), Qt::CaseInsensitive))
        mode = Calculate_Min;
    auto* index = new CustomRhythmAlgorithm(name, color, low, high, channels, mode);
    if (o.contains(QStringLiteral("hidden")))
        index->m_visibleToControl = false;
    return index;
}
