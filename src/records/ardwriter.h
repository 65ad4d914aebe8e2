#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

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

    // The position of a column by its name, -1 for none; setting by position skips the search.
    int column(const QString& name) const;
    void setValue(int row, int column, const QVariant& value);
    // The columns of each channel's alpha, beta, gamma, delta, theta, spectrum power and quality, in that order,
    // -1 where the table has none; kept until other channel names are asked for.
    using ChannelColumns = std::array<int, 7>;
    const std::vector<ChannelColumns>& channelColumns(const QList<QString>& channels);
    ChannelColumns columnsOf(const QString& channel) const;

private:
    NumericTableCSV* m_table = nullptr;
    QString m_path;
    QHash<QString, int> m_columns;
    QList<QString> m_columnsOf;
    std::vector<ChannelColumns> m_channelColumns;
    // rows counted so far; the table holds only the last of them, the earlier ones are in the file
    int m_rows = 0;
};
