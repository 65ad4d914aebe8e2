/*
 * Keeps the description of an experiment as XML settings and writes a text log beside it. Record
 * and media files are stored as one text each, with one entry per line; listOf() splits it for
 * reading, and the toggle and list setters join it again. addLog() derives its path from the
 * settings file, escapes the fields so that an entry stays on one line, and refuses to write when
 * the disk would fall below m_logReserve. The reason for a refusal or file error is left in
 * m_logError.
 */
#include "studio/experimentinfo.h"

#include "core/apphelper.h"
#include "core/fileutilities.h"

#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

const QString ExperimentInfo::FILE_LIST_SEPARATOR = QStringLiteral("\n");
const QString ExperimentInfo::EXPERIMENT_INFO_EXT = QStringLiteral("exml");

namespace {

// Pieces are trimmed and blank ones dropped, so "a\r\n\r\nb" gives {"a", "b"} and an empty text
// gives an empty list.
QStringList listOf(const QString& text)
{
    QStringList items;
    const QStringList pieces = text.trimmed().split(ExperimentInfo::FILE_LIST_SEPARATOR);
    for (const QString& piece : pieces) {
        const QString item = piece.trimmed();
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

// Bytes an unprivileged writer may still put on the disk of the folder; -1 when that is not known.
qint64 freeBytes(const QString& folder)
{
    struct statvfs info;
    if (statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 are 4096000 bytes. Both are
    // widened first so that the product is formed in 64 bits.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

// Only the part after the last dot counts, in either case: "clip.old.MP4" matches a known "mp4".
// Names without a suffix never match.
bool anySuffixIn(const QStringList& entries, const QList<QString>& suffixes)
{
    for (const QString& entry : entries) {
        const QString name = QFileInfo(entry).fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
        if (suffix.isEmpty())
            continue;
        for (const QString& known : suffixes) {
            if (known.compare(suffix, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

// Members are initialised in the order of their declaration, so m_clock has to be declared before
// m_created, which reads it. Both parts of m_DateTime start from that single reading.
ExperimentInfo::ExperimentInfo(QString path, QObject* parent, Clock* clock)
    : OTSettings(path, true, parent, OTSettings::XML)
    , m_clock(clock ? clock : Clock::system())
    , m_created(m_clock->now())
    , m_DateTime{m_created, m_created}
{
}

QStringList ExperimentInfo::records() const
{
    return listOf(m_Records.value);
}

QStringList ExperimentInfo::medias() const
{
    return listOf(m_Media.value);
}

bool ExperimentInfo::hasVideo() const
{
    return anySuffixIn(medias(), AppHelper::StandardVideoFileTypes);
}

bool ExperimentInfo::hasImages() const
{
    return anySuffixIn(medias(), AppHelper::StandardImageFileTypes);
}

QString ExperimentInfo::basePath() const
{
    return FileUtilities::FolderSlash(QFileInfo(filepath).absolutePath());
}

// Several subjects share one text, separated by ';'.
bool ExperimentInfo::hasMultipleUsers() const
{
    return getSubjectGuid().contains(QLatin1Char(';'));
}

QString ExperimentInfo::logPath() const
{
    // replace() changes the string in place, so it works on a copy of filepath: "run.exml" gives
    // "run.log" in the same folder.
    QString path = filepath;
    return path.replace(QLatin1Char('.') + EXPERIMENT_INFO_EXT, QStringLiteral(".log"));
}

// Tabs separate the fields of a log line and line breaks end it, so neither may appear raw in a
// field. The backslash is doubled to keep a typed "\t" apart from an escaped tab.
QString ExperimentInfo::escapedLogText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\')
            escaped += QLatin1String("\\\\");
        else if (u == '\t')
            escaped += QLatin1String("\\t");
        else if (u == '\r')
            escaped += QLatin1String("\\r");
        else if (u == '\n')
            escaped += QLatin1String("\\n");
        else if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029 || u == 0x85)
            escaped += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

// Appends one line of time, event and, if not empty, text. A negative msecs stands for the current
// wall clock time.
bool ExperimentInfo::addLog(QString event, QString text, qint64 msecs)
{
    m_logError.clear();
    const QString path = logPath();
    if (path.isEmpty())
        return false;
    if (msecs < 0)
        msecs = m_clock->wallMs();
    QString line = QString::number(msecs) + QLatin1Char('\t') + escapedLogText(event);
    if (!text.isEmpty())
        line += QLatin1Char('\t') + escapedLogText(text);
    line += QLatin1String("\r\n");
    const QByteArray bytes = line.toUtf8();
    const qint64 free = freeBytes(QFileInfo(path).absolutePath());
    // Tests what would be left after the line: with a reserve of 1000 bytes, 1040 free and a line
    // of 50, 990 is too little. An unknown amount (-1) does not stop the log.
    if (free >= 0 && free - bytes.size() < m_logReserve) {
        m_logError = tr("the disk has less than %1 MB free, which the record files keep").arg(double(m_logReserve) / (1024 * 1024), 0, 'g', 3);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_logError = file.errorString();
        return false;
    }
    const bool written = file.write(bytes) == bytes.size();
    // Closing flushes the buffer, so a full disk may show only now; error() is therefore asked
    // afterwards.
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        m_logError = file.errorString();
        return false;
    }
    return true;
}

// When the helper reports false, the stored text is left untouched.
bool ExperimentInfo::toggleRecord(QString file, bool add)
{
    QStringList list = records();
    if (!toogleItemInStringList(list, file, add))
        return false;
    setRecords(list.join(FILE_LIST_SEPARATOR));
    return true;
}

bool ExperimentInfo::toggleMedia(QString file, bool add)
{
    QStringList list = medias();
    if (!toogleItemInStringList(list, file, add))
        return false;
    setMedia(list.join(FILE_LIST_SEPARATOR));
    return true;
}

// An entry must not contain a line break, or records() would return it as two.
void ExperimentInfo::setRecordsList(QStringList list)
{
    setRecords(list.join(FILE_LIST_SEPARATOR));
}

void ExperimentInfo::setMediaList(QStringList list)
{
    setMedia(list.join(FILE_LIST_SEPARATOR));
}

bool ExperimentInfo::hasFilters(QMap<QString, QVariant> filters) const
{
    Q_UNUSED(filters)
    return true;
}

#define SETTINGS_KEY_CLASS ExperimentInfo
SETTINGS_KEY_DEFINITIONS(EXPERIMENT_INFO_KEYS)

#undef SETTINGS_KEY_CLASS
