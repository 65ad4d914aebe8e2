#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// A recorded signal as offline views read it: channel sample lists cut by seconds or by sample
// positions, with rate, duration, names and markers. End positions are exclusive; a negative end
// means the end of the record.
class GeneralDataProvider : public QObject
{
    Q_OBJECT
public:
    explicit GeneralDataProvider(QObject* parent = nullptr);
    ~GeneralDataProvider() override;

public slots:
    virtual bool isValid() = 0;
    virtual float getSamplingRate() = 0;
    virtual float getDurationSeconds() = 0;
    virtual qint32 getDurationSamples() = 0;
    virtual qint32 getChannelCount() = 0;
    virtual QStringList getChannelNames() = 0;
    virtual QStringList getChannelTypes() = 0;
    // Seconds become samples as the whole part of rate × time; an end of 0 or less means the end.
    virtual QList<float> getSingleChannelData(int channel, double startSeconds, double endSeconds);
    virtual QList<QList<float>> getData(double startSeconds, double endSeconds);
    virtual QList<float> getSingleChannelDataSamples(unsigned int channel, unsigned int startSample,
                                                     int endSample) = 0;
    virtual QList<QList<float>> getDataSamples(unsigned int startSample, int endSample);
    // Onset in seconds → text.
    virtual QMap<double, QString> getMarkers() = 0;
};
