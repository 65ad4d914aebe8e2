#include "core/pdffile.h"

#include "core/fileutilities.h"

#include <QByteArray>
#include <QIODevice>
#include <QPdfWriter>

// What the PDF writer hands over, gathered into blocks and written whole: a write the disk cuts short is
// tried on, so that the system says why it takes no more.
class PdfFile::Sink : public QIODevice
{
public:
    explicit Sink(QSaveFile& file)
        : m_file(file)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    // Writes what is gathered; false once anything could not be written, with reason().
    bool drain()
    {
        qsizetype done = 0;
        while (!m_failed && done < m_buffer.size()) {
            const qint64 written = m_file.write(m_buffer.constData() + done, m_buffer.size() - done);
            if (written <= 0) {
                m_failed = true;
                m_reason = m_file.errorString();
            } else {
                done += qsizetype(written);
            }
        }
        m_buffer.clear();
        return !m_failed;
    }
    QString reason() const { return m_reason; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (m_failed)
            return -1;
        m_buffer.append(data, qsizetype(length));
        if (m_buffer.size() >= kBlock && !drain())
            return -1;
        return length;
    }

private:
    static constexpr qsizetype kBlock = 1 << 16;
    QSaveFile& m_file;
    QByteArray m_buffer;
    bool m_failed = false;
    QString m_reason;
};

PdfFile::PdfFile(const QString& target, const QPageLayout& layout, int resolution)
    : m_file(target)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_error = m_file.errorString();
        return;
    }
    m_sink = std::make_unique<Sink>(m_file);
    m_writer = std::make_unique<QPdfWriter>(m_sink.get());
    m_writer->setResolution(resolution);
    m_writer->setPageLayout(layout);
}

PdfFile::~PdfFile() = default;

bool PdfFile::commit()
{
    if (!m_writer)
        return false;
    m_writer.reset();
    if (!m_sink->drain()) {
        m_error = m_sink->reason();
        m_file.cancelWriting();
        return false;
    }
    if (!FileUtilities::commitWhole(m_file)) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}
