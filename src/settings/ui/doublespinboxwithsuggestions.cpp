/*
 * Replaces the fixed step of a QDoubleSpinBox with moves along a list of suggested values, and
 * keeps the ordinary step while that list is empty.
 */
#include "settings/ui/doublespinboxwithsuggestions.h"

#include <cmath>

DoubleSpinBoxWithSuggestions::DoubleSpinBoxWithSuggestions(QWidget* parent)
    : QDoubleSpinBox(parent)
{
}

void DoubleSpinBoxWithSuggestions::setSuggestions(QList<double> suggestions)
{
    m_suggestions = std::move(suggestions);
}

void DoubleSpinBoxWithSuggestions::stepBy(int steps)
{
    if (m_suggestions.isEmpty()) {
        QDoubleSpinBox::stepBy(steps);
        return;
    }
    // Step from the suggestion nearest to the value, so odd values snap onto the list.
    const double current = value();
    qsizetype nearest = 0;
    double best = std::abs(m_suggestions.first() - current);
    for (qsizetype i = 1; i < m_suggestions.size(); ++i) {
        const double d = std::abs(m_suggestions.at(i) - current);
        // The strict comparison keeps the earlier entry on a tie.
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // With 1, 2, 5 and the value 2.4 the nearest entry is 2, so one step up gives 5 and one down
    // gives 1. Steps past either end stop at the end entry.
    const qsizetype target = qBound<qsizetype>(0, nearest + steps, m_suggestions.size() - 1);
    setValue(m_suggestions.at(target));
}
