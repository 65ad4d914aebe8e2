/*
 * Turns amplitude spectra into one percentage. updateChannelInfo resolves the channel text into
 * m_channelIndexes, and internalProcessSpectrum sums each selected spectrum whole and within the
 * band, then reduces the shares to one value. The band's bin range is cached in m_band and rebuilt
 * when the step, the length or an edge differs, so the frequency setters need no invalidation of
 * their own. internalVariantList and fromJsonString use the same keys, so an index can be written
 * out and read back.
 */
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
    // A static local runs its initialiser once, so the meta type is registered by the first
    // instance and not again.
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
    // With no device names yet, only numeric entries resolve; named channels enter the list when
    // updateChannelInfo is called with the real names.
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

// Stores the text alone: the indexes in use are derived from it by updateChannelInfo.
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
    // An empty selection means every device channel.
    if (m_channels.isEmpty()) {
        for (int i = 0; i < names.size(); ++i)
            m_channelIndexes.append(i);
        return;
    }
    const QStringList parts = TextHelper::splitAndTrim(m_channels, QStringLiteral(","));
    for (const QString& part : parts) {
        bool isNumber = false;
        // A number is taken as a zero-based index, anything else is looked up by name. With names
        // Fz, Cz the text "0,Cz,1" gives 0, 1: Cz resolves to 1 and the repeat is dropped.
        int position = part.toInt(&isNumber, 10);
        if (!isNumber)
            position = int(names.indexOf(part));
        // Unknown names are dropped here, while numbers are kept unchecked because the count of
        // spectra is known only in internalProcessSpectrum, which skips those out of range.
        if (position < 0 && !isNumber)
            continue;
        if (!m_channelIndexes.contains(position))
            m_channelIndexes.append(position);
    }
}

// The frequency of bin k is the step added k times in double, as the plain sum counts it, and a bin lies in the
// band when that frequency is within both edges.
void CustomRhythmAlgorithm::findBand(float step, qsizetype bins)
{
    // The edges and the step are stored as the cache key; first and end stay 0, an empty range,
    // when no bin lies in the band.
    m_band = Band{step, bins, m_freqLow, m_freqHi, 0, 0, true};
    qsizetype first = -1, last = -1;
    double f = 0;
    for (qsizetype k = 0; k < bins; ++k) {
        if (f >= m_freqLow && f <= m_freqHi) {
            if (first < 0)
                first = k;
            else if (last != k - 1)
                m_band.whole = false;
            last = k;
        }
        // Repeated addition rather than k * step keeps the rounding equal to plainSums, so both
        // agree on a bin that falls on an edge. With step 0.5 and band 1 to 2, bins 2 to 4 match,
        // giving first 2 and end 5.
        f += double(step);
    }
    if (first >= 0) {
        m_band.first = first;
        m_band.end = last + 1;
    }
}

namespace {

// The plain sum: the whole spectrum's amplitudes and the band's, bin by bin in order.
void plainSums(const QList<float>& spectrum, float step, double low, double high, double& total, double& band)
{
    double f = 0;
    total = band = 0;
    for (qsizetype k = 0; k < spectrum.size(); ++k) {
        const double v = spectrum[k];
        total += v;
        if (f >= low && f <= high)
            band += v;
        f += double(step);
    }
}

// The same sums for up to four spectra of one length side by side, each in its own order of bins: four sums
// that wait on nothing but themselves run as fast as one.
template<int G>
void sumsSideBySide(const float* const* spectra, qsizetype bins, qsizetype first, qsizetype end, double* total,
                    double* band)
{
    // Each lane adds its own bins in ascending order in double, as plainSums does, so grouping
    // channels does not alter the rounding.
    double t[G] = {}, b[G] = {};
    for (qsizetype k = 0; k < bins; ++k)
        for (int c = 0; c < G; ++c)
            t[c] += double(spectra[c][k]);
    for (qsizetype k = first; k < end; ++k)
        for (int c = 0; c < G; ++c)
            b[c] += double(spectra[c][k]);
    for (int c = 0; c < G; ++c) {
        total[c] = t[c];
        band[c] = b[c];
    }
}

} // namespace

// A non-empty good list replaces the configured channels entirely. Returns 0 when there is no
// channel to read or none yields a share.
double CustomRhythmAlgorithm::internalProcessSpectrum(QList<QList<float>>& spectra, float step, QList<int> good)
{
    if (good.isEmpty() && m_channelIndexes.isEmpty())
        return 0;
    const QList<int>& channels = good.isEmpty() ? m_channelIndexes : good;
    m_shares.clear();
    constexpr int group = 4;
    const float* data[group];
    qsizetype bins = -1;
    int taken = 0;
    auto share = [this](double total, double band) {
        // A silent spectrum gives no share at all instead of 0, which avoids dividing by zero and
        // keeps it out of the minimum and the mean. A band sum of 3 in a total of 12 gives 25.
        if (total > 0)
            m_shares.append(band * 100.0 / total);
    };
    auto flush = [&]() {
        if (taken == 0)
            return;
        double total[group], band[group];
        // The lane count is a template argument, so it has to be a compile-time constant chosen by
        // this switch.
        switch (taken) {
        case 1: sumsSideBySide<1>(data, bins, m_band.first, m_band.end, total, band); break;
        case 2: sumsSideBySide<2>(data, bins, m_band.first, m_band.end, total, band); break;
        case 3: sumsSideBySide<3>(data, bins, m_band.first, m_band.end, total, band); break;
        default: sumsSideBySide<4>(data, bins, m_band.first, m_band.end, total, band); break;
        }
        for (int c = 0; c < taken; ++c)
            share(total[c], band[c]);
        taken = 0;
    };
    for (int c : channels) {
        if (c < 0 || c >= spectra.size())
            continue;
        const QList<float>& spectrum = spectra[c];
        if (spectrum.size() != bins) {
            // Pending spectra must be summed before bins and m_band change, since flush reads both
            // for the whole group.
            flush();
            bins = spectrum.size();
        }
        if (m_band.bins != bins || m_band.step != step || m_band.low != m_freqLow || m_band.high != m_freqHi)
            findBand(step, bins);
        if (!m_band.whole) {
            // the shares stay in channel order: the mean adds them up in it
            flush();
            double total, band;
            plainSums(spectrum, step, m_freqLow, m_freqHi, total, band);
            share(total, band);
            continue;
        }
        // Only the pointer is kept, so the spectra must stay unmodified until the flush. Five
        // channels of equal length run as a group of four here and a group of one after the loop.
        data[taken++] = spectrum.constData();
        if (taken == group)
            flush();
    }
    flush();
    if (m_shares.isEmpty())
        return 0;
    double smallest = 0, largest = 0;
    minmax(m_shares, smallest, largest);
    switch (m_mode) {
    case Calculate_Max:
        return largest;
    case Calculate_Min:
        return smallest;
    default:
        return average(m_shares);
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
    // Leaves "Max", "Min" or "Average", the short form whose beginning fromJsonString matches.
    mode.remove(QStringLiteral("Calculate_"));
    list.append({QStringLiteral("mode"), QVariant(mode)});
}

// Returns null unless the line is a JSON object of type "Rhythm" in any letter case. The result
// has no parent, so the caller takes ownership.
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
    // The edges pass through float, so a value such as 0.1 is stored with float precision; a
    // missing edge becomes 0.
    const float low = float(o.value(QStringLiteral("frequencyLow")).toDouble(0));
    const float high = float(o.value(QStringLiteral("frequencyHigh")).toDouble(0));
    // Strict reading demands a name, a colour and a lower edge truly below the upper one;
    // otherwise gaps are accepted as empty text or 0.
    if (strict && (name.isEmpty() || color.isEmpty() || !(low < high)))
        return nullptr;
    // The mean is the fallback for a missing or unrecognised mode.
    CalculationMode mode = Calculate_Average;
    if (modeText.startsWith(QStringLiteral("Max"), Qt::CaseInsensitive))
        mode = Calculate_Max;
    else if (modeText.startsWith(QStringLiteral("Min"), Qt::CaseInsensitive))
        mode = Calculate_Min;
    auto* index = new CustomRhythmAlgorithm(name, color, low, high, channels, mode);
    // The presence of the key decides, whatever its value.
    if (o.contains(QStringLiteral("hidden")))
        index->m_visibleToControl = false;
    return index;
}
