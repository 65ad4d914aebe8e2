#pragma once

#include "core/clock.h"
#include "settings/otsettings.h"
#include "settings/settingskey.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// clang-format off
#define EXPERIMENT_INFO_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                        \
    KEY_TEXT(QDateTime, DateTime, {}, "QDateTime::currentDateTime()")                                                  \
    KEY(double, Duration, 0)                                                                                           \
    KEY(double, MaxDuration, -1)                                                                                       \
    KEY(QString, Title, "")                                                                                            \
    KEY(QString, Comment, "")                                                                                          \
    KEY(QString, SubjectGuid, "")                                                                                      \
    KEY(QString, Records, "")                                                                                          \
    KEY(QString, Media, "")                                                                                            \
    KEY(bool, HasVezuVedo, false)
// clang-format on

// The card of one recording: "Experiment.exml" in the experiment folder, with "Experiment.log"
// beside it.
class ExperimentInfo : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(EXPERIMENT_INFO_KEYS)

public:
    static const QString FILE_LIST_SEPARATOR;
    static const QString EXPERIMENT_INFO_EXT;

    // The card's date and the log's times are the clock's wall time. Not owned.
    explicit ExperimentInfo(QString path = QString(), QObject* parent = nullptr, Clock* clock = Clock::system());

    SETTINGS_KEY_INTERFACE(EXPERIMENT_INFO_KEYS)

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
    SETTINGS_KEY_SIGNALS(EXPERIMENT_INFO_KEYS)

private:
    Clock* m_clock;
    QDateTime m_created;
    SETTINGS_KEY_MEMBERS(EXPERIMENT_INFO_KEYS)
    qint64 m_logReserve = DefaultLogReserveBytes;
    QString m_logError;
};
