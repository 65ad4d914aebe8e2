#pragma once

#include "core/clock.h"
#include "settings/otsettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The card of one recording: "Experiment.exml" in the experiment folder, with "Experiment.log"
// beside it.
class ExperimentInfo : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(QDateTime DateTime READ getDateTime WRITE setDateTime RESET resetDateTime NOTIFY changedDateTime)
    Q_CLASSINFO("DateTimeEditable", "true")
    Q_CLASSINFO("DateTimeDefault", "QDateTime::currentDateTime()")

    Q_PROPERTY(double Duration READ getDuration WRITE setDuration RESET resetDuration NOTIFY changedDuration)
    Q_CLASSINFO("DurationEditable", "true")
    Q_CLASSINFO("DurationDefault", "0")

    Q_PROPERTY(double MaxDuration READ getMaxDuration WRITE setMaxDuration RESET resetMaxDuration NOTIFY
                   changedMaxDuration)
    Q_CLASSINFO("MaxDurationEditable", "true")
    Q_CLASSINFO("MaxDurationDefault", "-1")

    Q_PROPERTY(QString Title READ getTitle WRITE setTitle RESET resetTitle NOTIFY changedTitle)
    Q_CLASSINFO("TitleEditable", "true")
    Q_CLASSINFO("TitleDefault", "\"\"")

    Q_PROPERTY(QString Comment READ getComment WRITE setComment RESET resetComment NOTIFY changedComment)
    Q_CLASSINFO("CommentEditable", "true")
    Q_CLASSINFO("CommentDefault", "\"\"")

    Q_PROPERTY(QString SubjectGuid READ getSubjectGuid WRITE setSubjectGuid RESET resetSubjectGuid NOTIFY
                   changedSubjectGuid)
    Q_CLASSINFO("SubjectGuidEditable", "true")
    Q_CLASSINFO("SubjectGuidDefault", "\"\"")

    Q_PROPERTY(QString Records READ getRecords WRITE setRecords RESET resetRecords NOTIFY changedRecords)
    Q_CLASSINFO("RecordsEditable", "true")
    Q_CLASSINFO("RecordsDefault", "\"\"")

    Q_PROPERTY(QString Media READ getMedia WRITE setMedia RESET resetMedia NOTIFY changedMedia)
    Q_CLASSINFO("MediaEditable", "true")
    Q_CLASSINFO("MediaDefault", "\"\"")

    Q_PROPERTY(bool HasVezuVedo READ getHasVezuVedo WRITE setHasVezuVedo RESET resetHasVezuVedo NOTIFY
                   changedHasVezuVedo)
    Q_CLASSINFO("HasVezuVedoEditable", "true")
    Q_CLASSINFO("HasVezuVedoDefault", "false")

public:
    static const QString FILE_LIST_SEPARATOR;
    static const QString EXPERIMENT_INFO_EXT;

    // The card's date and the log's times are the clock's wall time. Not owned.
    explicit ExperimentInfo(QString path = QString(), QObject* parent = nullptr, Clock* clock = Clock::system());

    QDateTime getDateTime() const { return m_DateTime; }
    double getDuration() const { return m_Duration; }
    double getMaxDuration() const { return m_MaxDuration; }
    QString getTitle() const { return m_Title; }
    QString getComment() const { return m_Comment; }
    QString getSubjectGuid() const { return m_SubjectGuid; }
    QString getRecords() const { return m_Records; }
    QString getMedia() const { return m_Media; }
    bool getHasVezuVedo() const { return m_HasVezuVedo; }

    void setDateTime(QDateTime value);
    void setDuration(double value);
    void setMaxDuration(double value);
    void setTitle(QString value);
    void setComment(QString value);
    void setSubjectGuid(QString value);
    void setRecords(QString value);
    void setMedia(QString value);
    void setHasVezuVedo(bool value);

    void resetDateTime() { setDateTime(m_created); }
    void resetDuration() { setDuration(0); }
    void resetMaxDuration() { setMaxDuration(-1); }
    void resetTitle() { setTitle(QString()); }
    void resetComment() { setComment(QString()); }
    void resetSubjectGuid() { setSubjectGuid(QString()); }
    void resetRecords() { setRecords(QString()); }
    void resetMedia() { setMedia(QString()); }
    void resetHasVezuVedo() { setHasVezuVedo(false); }

    QStringList records() const;
    QStringList medias() const;
    bool hasRecords() const { return !records().isEmpty(); }
    bool hasMedia() const { return !medias().isEmpty(); }
    bool hasVideo() const;
    bool hasImages() const;
    QString basePath() const;
    bool hasMultipleUsers() const;

    // The log beside the card: the card path with ".exml" replaced by ".log".
    QString logPath() const;
    // One line: msecs since the epoch (negative for now), TAB, event, [TAB, text], CR LF. Control
    // characters and backslashes in the texts are escaped, so no text can forge a field or a line. No line
    // is written that would leave less than the log reserve free on the log's disk: the record files beside
    // it need that room more. False when the line was not written, lastLogError() says why.
    bool addLog(QString event, QString text = QString(), qint64 msecs = -1);
    QString lastLogError() const { return m_logError; }
    static constexpr qint64 DefaultLogReserveBytes = 64LL * 1024 * 1024;
    void setLogReserve(qint64 bytes) { m_logReserve = bytes; }
    static QString escapedLogText(const QString& text);

    bool toggleRecord(QString file, bool add);
    bool toggleMedia(QString file, bool add);
    void setRecordsList(QStringList list);
    void setMediaList(QStringList list);

    bool hasFilters(QMap<QString, QVariant> filters) const;

signals:
    void changedDateTime(QDateTime value);
    void changedDuration(double value);
    void changedMaxDuration(double value);
    void changedTitle(QString value);
    void changedComment(QString value);
    void changedSubjectGuid(QString value);
    void changedRecords(QString value);
    void changedMedia(QString value);
    void changedHasVezuVedo(bool value);

private:
    Clock* m_clock;
    QDateTime m_created;
    QDateTime m_DateTime;
    double m_Duration = 0;
    double m_MaxDuration = -1;
    QString m_Title;
    QString m_Comment;
    QString m_SubjectGuid;
    QString m_Records;
    QString m_Media;
    bool m_HasVezuVedo = false;
    qint64 m_logReserve = DefaultLogReserveBytes;
    QString m_logError;
};
