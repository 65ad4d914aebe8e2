#pragma once

#include "records/generaldataprovider.h"

#include <QMap>
#include <QString>

class EDFReader;

// A record file read through the shared reader depot. It can also show the record refiltered and
// rescaled: a filtered copy of the whole record is written beside it and read until the filters
// are reset; the copy can then replace the record or be saved under another name.
class EDFDataProvider : public GeneralDataProvider
{
    Q_OBJECT
public:
    explicit EDFDataProvider(const QString& path, QObject* parent = nullptr);
    ~EDFDataProvider() override;

    static constexpr const char* ownerTag = "prov";

    // Cut-offs of 0 or less leave that filter out; a gain of 1 leaves the scale. All of them off
    // shows the record itself again. False when the copy could not be made: the provider then
    // shows the record itself.
    bool applyFilters(double highPass, double lowPass, double notch, double gain);
    bool isFiltered() const;
    QMap<QString, float> getPrefilters() const;
    // An empty target (or the record's own path) replaces the record with the copy in one rename;
    // another target must not exist yet. Afterwards the provider reads the saved file.
    bool saveChanges(const QString& target);
    QString path() const { return m_path; }
    QString temporaryPath() const { return m_tempPath; }
    // The most memory a refiltering keeps its filtered values in, so that it reads and filters the record once;
    // a longer record is filtered a second time past it.
    static void setKeptValuesBytes(qint64 bytes) { s_keptValuesBytes = bytes; }
    // About how many values a refiltering reads, filters and writes at a time: a record of every channel at least.
    static void setStretchValues(qint64 values) { s_stretchValues = values; }

public slots:
    bool isValid() override { return m_valid; }
    float getSamplingRate() override;
    float getDurationSeconds() override;
    qint32 getDurationSamples() override;
    qint32 getChannelCount() override;
    QStringList getChannelNames() override;
    QStringList getChannelTypes() override;
    QList<float> getSingleChannelDataSamples(unsigned int channel, unsigned int startSample, int endSample) override;
    QMap<double, QString> getMarkers() override;

private:
    void dropCopy();
    bool writeCopy();
    bool reopenRecord();
    void resetFilters();

    static qint64 s_keptValuesBytes;
    static qint64 s_stretchValues;

    EDFReader* m_reader = nullptr;
    EDFReader* m_filtered = nullptr;
    bool m_valid = false;
    QString m_path;
    QString m_tempPath;
    double m_lowPass = 0;
    double m_highPass = 0;
    double m_notch = 0;
    double m_gain = 1;
};
