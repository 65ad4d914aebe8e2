#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QThread;

// Named results of a decision stage ("Class", "rate_" + class index).
using ProcessResult = QMap<QString, float>;

// Base of the trainable decision stages: collects labelled training vectors, trains and classifies
// feature blocks. The base does nothing with them.
class Processor : public QObject
{
    Q_OBJECT
public:
    explicit Processor(QObject* parent = nullptr);

    void setFs(int fs) { m_fs = fs; }
    int getFs() const { return m_fs; }
    // The thread a subclass trains on; not owned.
    void setQThread(QThread* thread) { m_thread = thread; }
    // The labels sorted ascending, each once.
    void getUniqueLabels(QList<int>& out) const;
    virtual ProcessResult results() const { return m_results; }
    // Why the last training or recognition failed; empty after a success.
    virtual QString lastError() const { return {}; }

public slots:
    virtual void postTrain() {}
    virtual bool doValidate() { return true; }
    virtual void preTrain(QList<QList<float>>&) {}
    virtual void preTrain(QList<QList<float>>&, int) {}
    virtual void passThrough(QList<QList<float>>*, QList<QList<float>>*) {}

signals:
    void newResults(ProcessResult result);

protected:
    ProcessResult m_results;
    int m_fs = 0;
    QThread* m_thread = nullptr;
    QList<int> m_labels;
    QList<QList<float>> m_trainVectors;
};
