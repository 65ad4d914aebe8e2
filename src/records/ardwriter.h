#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class NumericTableCSV;

// The index table beside an EEG headset record: one row of rhythms, indices and qualities per block.
class ARDWriter : public QObject
{
    Q_OBJECT
public:
    explicit ARDWriter(QObject* parent = nullptr);
    ~ARDWriter() override;

    static const QString HEADER_TIMESTAMP;
    static const QString HEADER_MEDITATION;
    static const QString HEADER_MEDITATION_THR_MIN;
    static const QString HEADER_MEDITATION_THR_MAX;
    static const QString HEADER_THR_MIN;
    static const QString HEADER_THR_MAX;
    static const QString HEADER_CONCENTRATION;
    static const QString HEADER_CONCENTRATION_THR_MIN;
    static const QString HEADER_CONCENTRATION_THR_MAX;
    static const QString HEADER_SPECTRUM_POWER;
    static const QString HEADER_QUALITY;

    // False when there are no channels or a given file cannot be created.
    bool startRecord(const QString& path, const QList<QString>& channels, const QList<QString>& extras,
                     bool withQuality);
    int count() const;
    void setValue(int row, const QString& column, const QVariant& value);
    void writeLastRow();
    bool stopRecord();

private:
    NumericTableCSV* m_table = nullptr;
    QString m_path;
};
