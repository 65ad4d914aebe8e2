/*
 * Appends annotations to a text file as lines of onset, duration and text, and reads such a file
 * back. The file is opened by the first append and stays open until the object is destroyed.
 * append keeps the length of the whole lines written so far, so that a failed write can be cut
 * back to the last line end. Both directions pass the text through storedText, so an entry read
 * back compares equal to what was stored.
 */
#include "records/annotationjournal.h"

#include "records/edflib.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("AnnotationJournal", text);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

} // namespace

QString AnnotationJournal::pathFor(const QString& recordPath)
{
    return recordPath + QStringLiteral(".journal");
}

AnnotationJournal::AnnotationJournal(const QString& recordPath)
    : m_path(pathFor(recordPath))
{
}

AnnotationJournal::~AnnotationJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray AnnotationJournal::storedText(const QByteArray& utf8)
{
    // The cleaning works in place, so it is done on a copy and the byte length stays the same.
    QByteArray text = utf8;
    edflib_clean_annotation_text(text.data(), int(text.size()));
    return text;
}

bool AnnotationJournal::append(const Entry& entry)
{
    m_error.clear();
    // Set once a partial line could not be removed; from then on every append is refused, since a
    // new line would join the remains.
    if (m_broken) {
        m_error = tr("its journal could not be written");
        return false;
    }
    if (m_fd < 0) {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            m_error = tr("its journal could not be created: %1").arg(systemError(errno));
            return false;
        }
        // The journal may hold lines from before, so the length to cut back to starts at its
        // present end.
        m_size = ::lseek(m_fd, 0, SEEK_END);
    }
    // The text goes last because it may hold spaces; its line breaks were replaced by storedText,
    // so one entry stays one line.
    const QByteArray line = QByteArray::number(entry.onsetUs) + ' ' + QByteArray::number(entry.durationUs) + ' '
                            + storedText(entry.text) + '\n';
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(m_fd, line.constData() + done, size_t(line.size() - done));
        // A signal interrupted the call before any byte was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The error is saved before ftruncate can overwrite errno. A write of 0 bytes sets no
            // errno and is reported as a full disk.
            const int error = n < 0 ? errno : ENOSPC;
            // a line cut short would run into the next one: none follows it
            if (done > 0 && ::ftruncate(m_fd, off_t(m_size)) != 0)
                m_broken = true;
            m_error = tr("its journal could not be written: %1").arg(systemError(error));
            return false;
        }
        done += n;
    }
    // Moved only after a whole line, so it marks a line end whenever append starts.
    m_size += line.size();
    return true;
}

QList<AnnotationJournal::Entry> AnnotationJournal::read(const QString& journalPath, QList<int>* damagedLines)
{
    QList<Entry> entries;
    QList<int> bad;
    QFile file(journalPath);
    // A file that cannot be opened gives no entries and no damaged lines.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray all = file.readAll();
        qsizetype from = 0;
        for (int number = 1; from < all.size(); ++number) {
            const qsizetype end = all.indexOf('\n', from);
            // Each line is written with its newline, so a tail without one was cut short and is
            // not parsed.
            if (end < 0) {
                bad.append(number);
                break;
            }
            const QByteArray line = all.mid(from, end - from);
            from = end + 1;
            const qsizetype first = line.indexOf(' ');
            // For "1500000 -1 Eyes closed" the spaces are at 7 and 10: the onset is 1500000, the
            // duration -1 and the text all that follows, later spaces included.
            const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
            bool onsetOk = false, durationOk = false;
            Entry e;
            e.line = number;
            if (second > 0) {
                e.onsetUs = line.left(first).toLongLong(&onsetOk);
                e.durationUs = line.mid(first + 1, second - first - 1).toLongLong(&durationOk);
                // a damaged line, or one of an older studio, may hold what no reader takes
                e.text = storedText(line.mid(second + 1));
            }
            if (!onsetOk || !durationOk) {
                bad.append(number);
                continue;
            }
            entries.append(e);
        }
    }
    if (damagedLines)
        *damagedLines = bad;
    return entries;
}
