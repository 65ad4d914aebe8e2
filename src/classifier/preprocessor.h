#pragma once

#include <QList>
#include <QObject>

class QRandomGenerator;

// Base of the feature stages: turns a window (one row per channel) into feature rows. It can also
// collect signal and find an ICA unmixing matrix for subclasses that apply one.
class Preprocessor : public QObject
{
    Q_OBJECT
public:
    explicit Preprocessor(QObject* parent = nullptr);

    void setFs(int fs) { m_fs = fs; }
    int getFs() const { return m_fs; }
    void setICA(QList<QList<float>>& matrix);
    bool isICAReady() const { return m_icaReady; }
    QList<QList<float>> icaMatrix() const { return m_icaMatrix; }
    // The start vectors of the ICA; the process-wide generator when none is set. Not owned.
    void setRandomGenerator(QRandomGenerator* random) { m_random = random; }

    virtual QList<QList<float>> doPreprocess(QList<QList<float>>* input) = 0;

signals:
    void ICACalculated();

public slots:
    void CollectICABuffer(QList<QList<float>>& in_input);
    void CalcICA();

protected:
    int m_fs = 0;
    bool m_icaReady = false;
    QList<QList<float>> m_icaMatrix;
    QList<QList<float>> m_icaBuffer;
    QRandomGenerator* m_random = nullptr;
};
