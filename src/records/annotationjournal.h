#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Every annotation a record writer accepts, on disk before the writer answers: one line each, appended to
// "<record>.journal" beside the record. A studio killed before its close, or a close that could not store
// them all, leaves it behind, and the next start places in the record what the record lacks; the writer
// removes it once the closed file holds them all.
class AnnotationJournal
{
public:
    struct Entry
    {
        qint64 onsetUs = 0;
        // negative: the annotation has no duration
        qint64 durationUs = -1;
        // as the record keeps it (storedText)
        QByteArray text;
        // of the journal, from 1
        int line = 0;
    };

    static QString pathFor(const QString& recordPath);

    explicit AnnotationJournal(const QString& recordPath);
    ~AnnotationJournal();
    AnnotationJournal(const AnnotationJournal&) = delete;
    AnnotationJournal& operator=(const AnnotationJournal&) = delete;

    // One write of one whole line, opening the file on the first; false, with errorString(), when the line
    // did not reach the file whole (nothing of it is left behind then).
    bool append(const Entry& entry);
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }
    // The open file, or -1 before the first line.
    int descriptor() const { return m_fd; }

    // The entries of a journal in their order; a line a kill or a full disk cut short, or one that does not
    // parse, is left out and its number added to *damagedLines.
    static QList<Entry> read(const QString& journalPath, QList<int>* damagedLines = nullptr);
    // The text as the journal and the record keep it: control bytes, DEL and broken UTF-8 as ".", which every
    // reader takes.
    static QByteArray storedText(const QByteArray& utf8);

private:
    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    bool m_broken = false;
    QString m_error;
};
