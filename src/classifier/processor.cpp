/*
 * Makes ProcessResult known to Qt's meta-type system and reduces the training labels to a sorted
 * set.
 */
#include "classifier/processor.h"

#include <algorithm>

Processor::Processor(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<ProcessResult>("ProcessResult");
}

void Processor::getUniqueLabels(QList<int>& out) const
{
    out = m_labels;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
