#pragma once

#include <QList>
#include <QString>
#include <QThread>

// Hands recorded or live signal to a solver model as a stream of short stacks (one row per
// channel), each with the label of the state it belongs to. The thread itself is never started;
// the class uses only its object and signal machinery.
class DataSource : public QThread
{
    Q_OBJECT
public:
    // One montage channel: the active input g1 minus the reference g2 (none when g2 <= 0), scaled.
    struct Channel
    {
        QString name;
        int g1 = 0;
        int g2 = -1;
        double scale = 1.0;
    };

    // Labels: 0 one per sample, 1 one per file, 2 none.
    enum LabelMode {
        LabelsPerSample = 0,
        LabelsPerFile = 1,
        NoLabels = 2
    };

    DataSource();
    DataSource(double stackSeconds, int samplingRate, QList<DataSource::Channel> channels, QObject* parent = nullptr);

    // The current stack becomes one row per montage channel.
    void doMontage(QList<QList<double>>& input);
    QList<QList<double>> currentStack() const { return m_currentStack; }
    int labelMode() const { return m_labelMode; }
    double stackLength() const { return m_stackLength; }
    int samplingRate() const { return m_samplingRate; }
    QList<int> labels() const { return m_labels; }

    virtual void sendData(bool realTime) = 0;

signals:
    void receivedNewStack(QList<QList<double>> stack, int label);
    void endOfData();

public slots:
    virtual void Send() = 0;

protected:
    QList<QList<double>> m_currentStack;
    QList<int> m_labels;
    int m_labelMode = NoLabels;
    double m_stackLength = 0;
    int m_samplingRate = 0;
    QList<DataSource::Channel> m_channels;
};
