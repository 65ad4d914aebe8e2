#pragma once

#include <QDoubleSpinBox>
#include <QList>

// A real-number spin box whose arrows and step keys walk a list of suggested values.
class DoubleSpinBoxWithSuggestions : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit DoubleSpinBoxWithSuggestions(QWidget* parent = nullptr);

    void setSuggestions(QList<double> suggestions);
    QList<double> suggestions() const { return m_suggestions; }

    void stepBy(int steps) override;

private:
    QList<double> m_suggestions;
};
