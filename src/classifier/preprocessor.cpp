/*
 * Gathers signal row by row and turns it into an unmixing matrix on request, or takes a ready
 * matrix through setICA. Stacks pile up in m_icaBuffer until CalcICA trains on all of them, stores
 * the result, empties the buffer and signals the end.
 */
#include "classifier/preprocessor.h"

#include "classifier/brantelexception.h"
#include "classifier/classifierlog.h"
#include "classifier/dimreduction.h"

Preprocessor::Preprocessor(QObject* parent)
    : QObject(parent)
{
}

void Preprocessor::setICA(QList<QList<float>>& matrix)
{
    m_icaMatrix = matrix;
    m_icaReady = true;
}

void Preprocessor::CollectICABuffer(QList<QList<float>>& in_input)
{
    // CalcICA leaves the buffer without rows, so the first stack after it creates them again.
    if (m_icaBuffer.size() < in_input.size())
        m_icaBuffer.resize(in_input.size());
    for (int i = 0; i < in_input.size(); ++i)
        m_icaBuffer[i].append(in_input[i]);
}

void Preprocessor::CalcICA()
{
    // A slot: nothing thrown may leave it. A buffer the toolbox cannot unmix gives no matrix.
    QList<QList<float>> matrix;
    try {
        matrix = DimReduction::TrainICA(m_icaBuffer, -1, m_random);
    } catch (const BrantelException& e) {
        qCWarning(lcClassifier) << "ICA failed:" << e.whatHappened();
    }
    m_icaMatrix = matrix;
    if (!matrix.isEmpty() && matrix.size() == m_icaBuffer.size())
        m_icaReady = true;
    m_icaBuffer.clear();
    emit ICACalculated();
}
