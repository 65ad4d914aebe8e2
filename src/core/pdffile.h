#pragma once

#include <QPageLayout>
#include <QSaveFile>
#include <QString>

#include <memory>

class QPdfWriter;

// A PDF written beside its place and put there only once the whole of it reached the disk: a file of that name
// from before stays as it was until then, and a failure is told in the system's words (a full disk, say).
// Qt's PDF output neither asks whether its writes went through nor minds a write cut short.
class PdfFile
{
public:
    // Pages of the layout at the resolution given, in dots per inch.
    PdfFile(const QString& target, const QPageLayout& layout, int resolution);
    // A file not put in place goes with the object.
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // The device to paint the pages on; null when the file could not be begun (errorString() says why).
    QPdfWriter* writer() const { return m_writer.get(); }
    // Once the painter on the writer has ended: true with the file in place, else false with the reason.
    bool commit();
    QString errorString() const { return m_error; }

private:
    class Sink;
    QSaveFile m_file;
    std::unique_ptr<Sink> m_sink;
    std::unique_ptr<QPdfWriter> m_writer;
    QString m_error;
};
