/*
 * Builds, edits and serialises an ordered list of channels held as owning pointers. The
 * constructors fill the list from JSON, from text with one channel per line, or from pointers
 * handed over, and the destructor deletes what is still in it. Indexes here count from 0, while
 * the numbers given out by rebuildMontageChannelList and getECGChannel count from 1. The filter
 * methods pass the call on to the filter settings inside each channel.
 */
#include "records/montage.h"

#include <QJsonArray>

Montage::Montage() = default;

// During construction the call reaches Montage's own fromJson, even when a derived class overrides
// it.
Montage::Montage(const QJsonObject& object) { fromJson(object); }

Montage::Montage(const QString& text) { makeNewListFromFile(text); }

Montage::Montage(const QList<AmplifierChannel*>& channels)
    : m_channels(channels)
{
}

Montage::Montage(Montage&& other) noexcept
    : m_fileName(std::move(other.m_fileName))
    , m_montageName(std::move(other.m_montageName))
    , m_channels(std::move(other.m_channels))
    , m_sampleFreq(other.m_sampleFreq)
{
    // The other list must end up empty, or its destructor would delete the channels that now
    // belong here.
    other.m_fileName.clear();
    other.m_montageName.clear();
    other.m_channels.clear();
    other.m_sampleFreq = 0;
}

Montage::~Montage()
{
    removeChannelFilterList();
    qDeleteAll(m_channels);
}

QJsonObject Montage::toJson() const
{
    QJsonArray list;
    for (const AmplifierChannel* c : m_channels)
        list.append(c->toJson());
    QJsonObject o;
    o["chan_list"] = list;
    o["file_name"] = m_fileName;
    o["name"] = m_montageName;
    return o;
}

void Montage::fromJson(const QJsonObject& object)
{
    if (object.contains("name")) {
        m_montageName = object.value("name").toString();
        // The file name follows from the name: "rest" gives "rest.xml", and a name that already
        // contains ".xml" is used unchanged.
        m_fileName = m_montageName.contains(".xml") ? m_montageName : m_montageName + ".xml";
    }
    if (object.contains("chan_list")) {
        for (const QJsonValue& v : object.value("chan_list").toArray())
            m_channels.append(new AmplifierChannel(v.toObject()));
    }
}

void Montage::clearChannel()
{
    qDeleteAll(m_channels);
    m_channels.clear();
}

void Montage::push_back(AmplifierChannel* channel) { m_channels.append(channel); }

void Montage::insert(int i, AmplifierChannel* channel)
{
    // An index equal to the size appends; outside the range the channel is not taken and stays
    // with the caller.
    if (i < 0 || i > size())
        return;
    m_channels.insert(i, channel);
}

AmplifierChannel* Montage::erase(int i)
{
    if (i < 0 || i >= size())
        return nullptr;
    // Just the pointer leaves the list: the channel is not deleted, unlike in removeChannel. The
    // return is the channel that moved into place i, or null when the last one went.
    m_channels.removeAt(i);
    return i < size() ? m_channels[i] : nullptr;
}

void Montage::removeChannel(int i)
{
    if (i < 0 || i >= size())
        return;
    delete m_channels.takeAt(i);
}

// Reserves room without changing size().
void Montage::resize(unsigned n) { m_channels.reserve(qsizetype(n)); }

AmplifierChannel* Montage::operator[](int i) const
{
    if (i < 0 || i >= size())
        return nullptr;
    return m_channels[i];
}

int Montage::getIndexByName(const QString& name) const
{
    for (int i = 0; i < size(); i++)
        if (m_channels[i]->getName() == name)
            return i;
    return -1;
}

QList<QString> Montage::getChannelNames() const
{
    QList<QString> names;
    for (const AmplifierChannel* c : m_channels)
        names << c->getName();
    return names;
}

QSet<int> Montage::getECGChannel() const
{
    QSet<int> set;
    for (int i = 0; i < size(); i++)
        if (m_channels[i]->getChannelType() == ECG)
            set.insert(i + 1);
    return set;
}

void Montage::makeChannelDataList(QList<ChannelData>& list) const
{
    list.resize(size());
    for (int i = 0; i < size(); i++)
        list[i].name = m_channels[i]->getName();
}

void Montage::setCurrentSampleFreq(float frequency)
{
    m_sampleFreq = frequency;
    for (AmplifierChannel* c : m_channels)
        c->getFilterRef().samplingFrequency = frequency;
}

void Montage::createChannelFilterList()
{
    for (AmplifierChannel* c : m_channels)
        c->getFilterRef().fillFilterList();
}

void Montage::removeChannelFilterList()
{
    for (AmplifierChannel* c : m_channels)
        c->getFilterRef().removeFilters();
}

void Montage::copyChannels(QList<AmplifierChannel*>& target) const
{
    // The old channels of target are deleted first, so target must not be this montage's own list.
    qDeleteAll(target);
    target.clear();
    for (AmplifierChannel* c : m_channels)
        target.append(new AmplifierChannel(c));
}

void Montage::rebuildMontageChannelList()
{
    for (int i = 0; i < size(); i++)
        m_channels[i]->setIndex(i + 1);
}

void Montage::makeNewListFromFile(const QString& text)
{
    const QStringList lines = text.split('\n', Qt::KeepEmptyParts);
    clearChannel();
    for (const QString& line : lines)
        if (!line.isEmpty())
            m_channels.append(new AmplifierChannel(line));
}
