/*
 * Hands out readers by path and keeps two maps in step: the reader of each path and the names of
 * those holding it. A request adds the owner's name, and a release takes it off and deletes the
 * reader once no name is left. Callers therefore hold plain pointers that stay valid only until
 * the last release of that path. Resaving stands apart and uses a reader of its own.
 */
#include "records/edfreaderdepo.h"

#include "records/edfreader.h"
#include "records/edfwriter.h"

#include <cmath>

EDFReaderDepo::EDFReaderDepo(QObject* parent)
    : QObject(parent)
{
}

EDFReaderDepo::~EDFReaderDepo()
{
    for (EDFReader* r : std::as_const(m_readers)) {
        r->close();
        delete r;
    }
}

EDFReaderDepo* EDFReaderDepo::Instance()
{
    // Built on the first call; nothing here deletes it.
    static EDFReaderDepo* depo = new EDFReaderDepo(nullptr);
    return depo;
}

EDFReader* EDFReaderDepo::reader(const QString& path, const QString& owner)
{
    if (!m_readers.contains(path))
        m_readers.insert(path, new EDFReader(path, nullptr));
    auto it = m_owners.find(path);
    if (it != m_owners.end()) {
        // An owner counts once however often it asks, so a single close lets go of all its
        // requests.
        if (!it->contains(owner))
            it->append(owner);
    } else {
        m_owners.insert(path, {owner});
    }
    return m_readers.value(path);
}

void EDFReaderDepo::close(const QString& path, const QString& owner)
{
    if (!m_readers.contains(path))
        return;
    auto it = m_owners.find(path);
    if (it != m_owners.end() && it->contains(owner)) {
        it->removeAll(owner);
        if (!it->isEmpty())
            return;
    } else if (it != m_owners.end() && !it->isEmpty()) {
        // A name that holds nothing cannot take the reader from those that do.
        return;
    }
    EDFReader* r = m_readers.take(path);
    m_owners.remove(path);
    r->close();
    delete r;
}

void EDFReaderDepo::closeEvery(const QString& path)
{
    if (!m_readers.contains(path) || !m_owners.contains(path))
        return;
    // Works on a copy, since close() edits and finally removes the list.
    const QList<QString> owners = m_owners.value(path);
    for (const QString& owner : owners)
        close(path, owner);
}

void EDFReaderDepo::closeAll()
{
    // The readers stay in the map with their owners, so pointers handed out still point to live
    // objects.
    for (EDFReader* r : std::as_const(m_readers))
        r->close();
}

void EDFReaderDepo::close(EDFReader* reader)
{
    if (reader)
        reader->close();
}

QList<QString> EDFReaderDepo::openedFiles() const { return m_readers.keys(); }

bool EDFReaderDepo::resave(const QString& source, const QString& destination)
{
    EDFReader reader(source, nullptr);
    if (!reader.open())
        return false;
    const QList<QString> names = reader.getChannelNames();
    const int rate = int(reader.samplingRate);
    auto* writer = new EDFWriter(destination, names, rate, {}, {});
    if (!writer->isFileOpen()) {
        delete writer;
        reader.close();
        return false;
    }
    PatientInfo patient = reader.patientInfo();
    writer->setPatientInfo(patient);
    // Rounded up to keep a partial last second: 10.2 s gives 11 blocks.
    const long long seconds = (long long)std::ceil(reader.durationSeconds);
    for (long long s = 0; s < seconds; s++) {
        QList<QList<float>> block;
        for (int c = 0; c < names.size(); c++)
            block << reader.getChannelDataFloat(unsigned(c), s * rate, rate);
        writer->writeData(block);
    }
    const bool closed = writer->close(true);
    delete writer;
    reader.close();
    return closed && seconds > 0;
}
