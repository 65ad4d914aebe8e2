#pragma once

#include <QList>
#include <QObject>
#include <QString>

// A processor that turns every sample vector of a raw block (one value per channel) into one value.
class BrantelBCIProcessing : public QObject
{
    Q_OBJECT
public:
    explicit BrantelBCIProcessing(QObject* parent = nullptr);

    // One value per sample position of the channel lists; the quality list is not used.
    virtual QList<float> processSamples(QList<QList<float>>& data, QList<int> quality);
    float _processSample(QList<float>& sample);
    float lastResult() const { return m_lastResult; }
    virtual QString getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

protected:
    // The per-sample hook.
    virtual float processSample(QList<float>& sample) = 0;
    // What a processor is told of the acquisition it is fed from.
    virtual void updateChannelInfo(QList<QString> channelNames) = 0;
    virtual void setSamplingRate(float hz) = 0;
    virtual void reset() = 0;

private:
    QString m_name;
    float m_lastResult = 0;
};
