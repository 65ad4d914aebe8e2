/*
 * Routes each kind of input to one overridable hook and records what comes back. A process method
 * checks that the index consumes its kind, applies the quality gate if it was given a quality
 * list, calls its hook and hands the value to setResult. A call that fails a check still hands
 * over 0, so an old result does not linger. The base hooks return 0; a subclass overrides the one
 * that matches m_dataType. The text form is built from toHashVariant, to which the subclass adds
 * its own entries.
 */
#include "dsp/custombcialgorithm.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

CustomBCIAlgorithm::CustomBCIAlgorithm(QObject* parent) : QObject(parent)
{
}

CustomBCIAlgorithm::~CustomBCIAlgorithm() = default;

void CustomBCIAlgorithm::setName(const QString& name)
{
    m_name = name;
    emit propertyChanged(QStringLiteral("name"));
}

void CustomBCIAlgorithm::setColor(const QString& color)
{
    m_color = color;
    emit propertyChanged(QStringLiteral("color"));
}

void CustomBCIAlgorithm::setVisibleToControl(bool visible)
{
    m_visibleToControl = visible;
    emit propertyChanged(QStringLiteral("visibleToControl"));
}

// Only stores the range and, unlike the setters above, emits no propertyChanged;
// CustomMathAlgorithm applies the clamp while it evaluates.
void CustomBCIAlgorithm::setMinMax(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void CustomBCIAlgorithm::updateChannelInfo(QList<QString> names)
{
    m_deviceChannelNames = names;
}

double CustomBCIAlgorithm::setResult(double value)
{
    m_result = value;
    return m_result;
}

void CustomBCIAlgorithm::internalVariantList(CustomVariantList&)
{
}

double CustomBCIAlgorithm::internalProcessData(QList<QList<float>>&)
{
    return 0;
}

double CustomBCIAlgorithm::internalProcessSpectrum(QList<QList<float>>&, float, QList<int>)
{
    return 0;
}

double CustomBCIAlgorithm::internalProcessRhythms(QList<StandardRhythmSample>&)
{
    return 0;
}

double CustomBCIAlgorithm::internalProcessResults(QMap<QString, double>&)
{
    return 0;
}

// Quality must be strictly above 50, and indexes outside the list are skipped. With channels {0,
// 2, 5} and quality {80, 90, 50}, only 0 is found: channel 2 sits at the limit and 5 is out of
// range.
bool CustomBCIAlgorithm::isQualityGood(QList<int>& quality, QList<int>* good)
{
    // This early return leaves good untouched.
    if (quality.isEmpty() || m_channelIndexes.isEmpty())
        return true;
    QList<int> found;
    for (int c : std::as_const(m_channelIndexes)) {
        if (c >= 0 && c < quality.size() && quality[c] > 50)
            found.append(c);
    }
    if (good)
        *good = found;
    return !found.isEmpty();
}

double CustomBCIAlgorithm::processData(QList<QList<float>>& data, QList<int> quality)
{
    double value = 0;
    if (m_dataType == DataType_Data && isQualityGood(quality, nullptr))
        value = internalProcessData(data);
    return setResult(value);
}

double CustomBCIAlgorithm::processSpectrumData(QList<QList<float>>& spectra, float step, QList<int> quality)
{
    double value = 0;
    if (m_dataType == DataType_Spectrum) {
        QList<int> good;
        // When there was nothing to check, the gate passes with good still empty, so an override
        // must not read an empty list as "every channel is bad".
        if (isQualityGood(quality, &good))
            value = internalProcessSpectrum(spectra, step, good);
    }
    return setResult(value);
}

double CustomBCIAlgorithm::processRhythms(QList<StandardRhythmSample>& rhythms, QList<int> quality)
{
    double value = 0;
    if (m_dataType == DataType_Rhythms && isQualityGood(quality, nullptr))
        value = internalProcessRhythms(rhythms);
    return setResult(value);
}

double CustomBCIAlgorithm::processResults(QMap<QString, double>& results)
{
    double value = 0;
    if (m_dataType == DataType_Results)
        value = internalProcessResults(results);
    return setResult(value);
}

CustomVariantList CustomBCIAlgorithm::toHashVariant()
{
    CustomVariantList list;
    list.append({QStringLiteral("name"), QVariant(name())});
    list.append({QStringLiteral("color"), QVariant(color())});
    // Written only when hidden, because CustomMathAlgorithm::fromJsonString tests for the key
    // alone: even a false value would hide the index.
    if (!m_visibleToControl)
        list.append({QStringLiteral("hidden"), QVariant(true)});
    internalVariantList(list);
    return list;
}

namespace {

QString jsonQuoted(const QString& text)
{
    // Qt's writer does the JSON escaping; strip the array brackets around the one string.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Compact output puts no whitespace around the brackets, so dropping the first and last byte
    // leaves exactly the quoted string.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace

QString CustomBCIAlgorithm::toJsonString()
{
    QStringList parts;
    for (const auto& [key, value] : toHashVariant()) {
        QString text;
        switch (value.metaType().id()) {
        case QMetaType::Bool:
            text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            break;
        // Six significant digits are kept: 1234567 is written as 1.23457e+06 and reads back as
        // 1234570.
        case QMetaType::Double:
            // The line must stay JSON: a value that is not a number reads back as the default.
            text = std::isfinite(value.toDouble()) ? QString::number(value.toDouble(), 'g', 6) : QStringLiteral("null");
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            text = value.toString().trimmed();
            break;
        // A float also lands here and becomes a quoted string, so numeric entries should be
        // appended as double or an integer type.
        default:
            text = jsonQuoted(value.toString().trimmed());
            break;
        }
        parts.append(jsonQuoted(key) + QStringLiteral(":") + text);
    }
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}
