/*
 * Keeps one channel's settings and carries them between a text line, a JSON object and text cells
 * addressed by column number. A text line is split and stored field by field through
 * setCurrentValue, so the field order of makeTextView has to match that method's column numbers.
 * Numbers that cannot be parsed become 0 instead of raising an error. The filter choices are plain
 * numbers where 0 means no filter; filter objects are built from them on request and belong to the
 * record that built them.
 */
#include "records/amplifierchannel.h"

#include "dsp/butterworthfilter.h"
#include "dsp/notchfilter.h"

#include <QJsonValue>

#include <algorithm>
#include <climits>
#include <cstdio>

QList<QString> AmplifierChannel::st_GroupRange;

namespace {
// Indexed by the value of ChannelType, so the order has to follow the enum; the limit of 8 in
// setTextChannelType and getTextType is the length of this table.
const char* const kTypeTexts[] = {"EEG", "ECG", "EMG", "EOG", "Resp", "GSR", "PPG", "Temp"};

// Keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 1234567 gives
// "1.23457e+06".
QString num(float v) { return QString::number(double(v), 'g', 6); }

// The whole trimmed text has to be a decimal number: " 12 " gives 12, while "12a" and an empty
// text give 0.
int toIntOrZero(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

float toFloatOrZero(const QString& text)
{
    // Trimming also takes off the newline that ends the last field of a line made by makeTextView.
    bool ok = false;
    const float v = text.trimmed().toFloat(&ok);
    return ok ? v : 0.0f;
}

int jsonInt(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    // A fraction is lost in the trip through qint64, so 2.5 differs from 2 and gives 0 instead of
    // being rounded. The range test keeps the cast to int defined.
    if (d != double(qint64(d)) || d < INT_MIN || d > INT_MAX)
        return 0;
    return int(d);
}

float jsonFloat(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? float(v.toDouble()) : 0.0f;
}

QList<QString> texts(const QList<float>& values)
{
    QList<QString> out;
    for (float v : values)
        out << num(v);
    return out;
}

// Compares floats exactly, which works because the setters put the very value they store into the
// list. A value that is not listed gives position 0, which is the "no filter" entry of the default
// lists.
int indexOf(const QList<float>& values, float v)
{
    for (int i = 0; i < values.size(); i++)
        if (values[i] == v)
            return i;
    return 0;
}
} // namespace

// Each list is in ascending order, as addNewValue keeps it, and begins with 0, the choice for no
// filter.
AmplifierChannel::Filters::Filters()
    : LPFValues{0, 20, 30, 40, 50, 60, 70}
    , HPFValues{0, 0.5f, 1, 2, 5, 10, 20, 50}
    , BSFValues{0, 50, 60}
{
}

// The filter list is already empty when the assignment runs, so there is nothing to delete, and
// the copy starts without built filters.
AmplifierChannel::Filters::Filters(const Filters& other) { *this = other; }

AmplifierChannel::Filters::~Filters() { removeFilters(); }

AmplifierChannel::Filters& AmplifierChannel::Filters::operator=(const Filters& other)
{
    if (this == &other)
        return *this;
    // built filters belong to one record only
    removeFilters();
    LPF = other.LPF;
    HPF = other.HPF;
    BSF = other.BSF;
    samplingFrequency = other.samplingFrequency;
    LPFValues = other.LPFValues;
    HPFValues = other.HPFValues;
    BSFValues = other.BSFValues;
    return *this;
}

void AmplifierChannel::Filters::fillFilterList()
{
    // Filters already built are kept as they are, so a changed cut-off or sampling frequency takes
    // effect only after removeFilters.
    if (!filters.isEmpty())
        return;
    if (LPF > 0)
        filters << new ButterworthFilter(AbstractFilter::LowPass, 4, samplingFrequency, LPF, LPF);
    if (HPF > 0)
        filters << new ButterworthFilter(AbstractFilter::HighPass, 4, samplingFrequency, HPF, HPF);
    if (BSF > 0)
        filters << new NotchFilter(samplingFrequency, BSF, 1);
}

void AmplifierChannel::Filters::removeFilters()
{
    // Clearing after the delete lets fillFilterList build again and keeps the destructor from
    // deleting the same pointers twice.
    qDeleteAll(filters);
    filters.clear();
}

void AmplifierChannel::Filters::addNewValue(QList<float>& list, float value)
{
    // Adding 35 to 0, 20, 30, 40 gives 0, 20, 30, 35, 40. A value already listed is not added
    // again, so it keeps a single position.
    if (list.contains(value))
        return;
    list.append(value);
    std::sort(list.begin(), list.end());
}

QJsonObject AmplifierChannel::Filters::toJson() const
{
    // Only the three chosen values are stored; the sampling frequency and the value lists stay
    // out.
    QJsonObject o;
    o["LPF"] = double(LPF);
    o["HPF"] = double(HPF);
    o["BSF"] = double(BSF);
    return o;
}

void AmplifierChannel::Filters::fromJson(const QJsonObject& object)
{
    LPF = jsonFloat(object, "LPF");
    HPF = jsonFloat(object, "HPF");
    BSF = jsonFloat(object, "BSF");
}

void AmplifierChannel::setDefaults()
{
    // The union has no initial value in the class, so every constructor written here calls
    // setDefaults first. Writing the 64-bit value clears G1 and G2 together.
    m_groups.value = 0;
    fillGroupRange();
}

AmplifierChannel::AmplifierChannel() { setDefaults(); }

AmplifierChannel::AmplifierChannel(const QString& line)
{
    setDefaults();
    parseStringData(line);
}

AmplifierChannel::AmplifierChannel(const QJsonObject& object)
{
    setDefaults();
    m_index = quint32(jsonInt(object, "index"));
    m_name = object.value("name").toString();
    // Any int is accepted as a type; for one outside 0..7 getTextType gives an empty text.
    m_type = ChannelType(jsonInt(object, "type"));
    m_scale = jsonFloat(object, "scale");
    m_groups.groups.G1 = quint32(jsonInt(object, "G1"));
    m_groups.groups.G2 = quint32(jsonInt(object, "G2"));
    m_filters.fromJson(object.value("filters").toObject());
}

AmplifierChannel::AmplifierChannel(unsigned int index, float scale, ChannelType type)
{
    setDefaults();
    m_index = index;
    m_scale = scale;
    m_type = type;
}

AmplifierChannel::AmplifierChannel(AmplifierChannel* other)
{
    setDefaults();
    // A null pointer leaves a channel with the default values.
    if (!other)
        return;
    m_index = other->m_index;
    m_scale = other->m_scale;
    m_groups.value = other->m_groups.value;
    // The assignment takes the choices but not the built filters, which stay with the other
    // channel, so no filter has two owners.
    m_filters = other->m_filters;
    m_type = other->m_type;
    m_name = other->m_name;
}

void AmplifierChannel::fillGroupRange()
{
    // The list is shared by all channels and filled once, with "0" to "136", so a position in it
    // equals the number it shows.
    if (!st_GroupRange.isEmpty())
        return;
    for (int i = 0; i <= 136; i++)
        st_GroupRange << QString::number(i);
}

void AmplifierChannel::getGroupValue(unsigned& g1, unsigned& g2) const
{
    g1 = m_groups.groups.G1;
    g2 = m_groups.groups.G2;
}

void AmplifierChannel::setFilterData(const Filters& filters)
{
    // Copies the chosen values alone; this channel keeps its own value lists, sampling frequency
    // and built filters.
    m_filters.LPF = filters.LPF;
    m_filters.HPF = filters.HPF;
    m_filters.BSF = filters.BSF;
}

void AmplifierChannel::setLPF(float value)
{
    // The cached view text shows this number, so it is dropped to be built again. Adding the value
    // to the choices lets getCurrentIndexLPF find it: 35 set on the default list lands at position
    // 3.
    m_filterView.clear();
    m_filters.LPF = value;
    Filters::addNewValue(m_filters.LPFValues, value);
}

void AmplifierChannel::setHPF(float value)
{
    m_filterView.clear();
    m_filters.HPF = value;
    Filters::addNewValue(m_filters.HPFValues, value);
}

void AmplifierChannel::setBSF(float value)
{
    m_filterView.clear();
    m_filters.BSF = value;
    Filters::addNewValue(m_filters.BSFValues, value);
}

QList<QString> AmplifierChannel::getLPFValues() const { return texts(m_filters.LPFValues); }
QList<QString> AmplifierChannel::getHPFValues() const { return texts(m_filters.HPFValues); }
QList<QString> AmplifierChannel::getBSFValues() const { return texts(m_filters.BSFValues); }
int AmplifierChannel::getCurrentIndexLPF() const { return indexOf(m_filters.LPFValues, m_filters.LPF); }
int AmplifierChannel::getCurrentIndexHPF() const { return indexOf(m_filters.HPFValues, m_filters.HPF); }
int AmplifierChannel::getCurrentIndexBSF() const { return indexOf(m_filters.BSFValues, m_filters.BSF); }

QString AmplifierChannel::getTextFilterView()
{
    // Built on the first call after a setter cleared it, with six decimals, as in
    // "HP:0.500000;LP:30.000000;BS:50.000000;".
    if (m_filterView.isEmpty())
        m_filterView = QString::asprintf("HP:%f;LP:%f;BS:%f;", double(m_filters.HPF), double(m_filters.LPF),
                                         double(m_filters.BSF));
    return m_filterView;
}

void AmplifierChannel::setCurrentValue(int column, const QString& text)
{
    switch (column) {
    // A negative index wraps to unsigned and getIndex turns it back: -1 is held as 4294967295 and
    // read as -1.
    case 0: m_index = quint32(toIntOrZero(text)); break;
    case 1: m_name = text; break;
    case 2: setTextChannelType(text); break;
    case 3: m_groups.groups.G1 = quint32(toIntOrZero(text)); break;
    case 4: m_groups.groups.G2 = quint32(toIntOrZero(text)); break;
    case 5: m_scale = toFloatOrZero(text); break;
    case 6: m_filters.LPF = toFloatOrZero(text); break;
    case 7: m_filters.HPF = toFloatOrZero(text); break;
    case 8: m_filters.BSF = toFloatOrZero(text); break;
    default: break;
    }
}

QString AmplifierChannel::getTextValue(int column) const
{
    switch (column) {
    case 0: return QString::number(int(m_index));
    case 1: return getTextType();
    case 2: return m_name;
    case 3: return QString::number(m_groups.groups.G1);
    case 4: return QString::number(m_groups.groups.G2);
    case 5: return num(m_scale);
    case 6: return num(m_filters.HPF);
    case 7: return num(m_filters.LPF);
    case 8: return num(m_filters.BSF);
    default: return QString();
    }
}

void AmplifierChannel::setTextChannelType(const QString& text)
{
    for (int i = 0; i < 8; i++) {
        if (text == QLatin1String(kTypeTexts[i])) {
            m_type = ChannelType(i);
            return;
        }
    }
    // The match is exact and case-sensitive, so any other text, "eeg" included, ends here as EEG.
    m_type = EEG;
}

QString AmplifierChannel::getTextType() const
{
    // The field may hold a number without a name, taken from JSON or a setter, so it is checked
    // before it indexes the table.
    const int t = int(m_type);
    return t >= 0 && t < 8 ? QString::fromLatin1(kTypeTexts[t]) : QString();
}

QByteArray AmplifierChannel::makeTextView() const
{
    // concatenated rather than formatted, so that a name holding "%1" stays as it is
    const QString line = "index=" + QString::number(int(m_index)) + ";name=" + m_name + ";type=" + getTextType()
                         + ";g1=" + QString::number(m_groups.groups.G1) + ";g2="
                         + QString::number(m_groups.groups.G2) + ";scale=" + num(m_scale) + ";LPF="
                         + num(m_filters.LPF) + ";HPF=" + num(m_filters.HPF) + ";BSO=" + num(m_filters.BSF) + "\n";
    return line.toUtf8();
}

void AmplifierChannel::parseStringData(const QString& line)
{
    // Fields are taken by position and the key before "=" is not looked at: the fourth part,
    // "g1=3", has i = 3 and sets G1 to 3. A line of fewer than 7 parts changes nothing, and a part
    // without "=" leaves its field as it was.
    const QStringList parts = line.split(';', Qt::KeepEmptyParts);
    if (parts.size() < 7)
        return;
    for (int i = 0; i < parts.size(); i++) {
        const QStringList kv = parts[i].split('=', Qt::KeepEmptyParts);
        if (kv.size() >= 2)
            setCurrentValue(i, kv[1]);
    }
}

QJsonObject AmplifierChannel::toJson() const
{
    QJsonObject o;
    o["index"] = int(m_index);
    o["name"] = m_name;
    o["type"] = int(m_type);
    o["scale"] = double(m_scale);
    // qint64 holds the full range of the unsigned 32-bit group numbers, which int does not.
    o["G1"] = qint64(m_groups.groups.G1);
    o["G2"] = qint64(m_groups.groups.G2);
    o["filters"] = m_filters.toJson();
    return o;
}
