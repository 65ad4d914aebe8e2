#pragma once

#include "dormant/formulamachine.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <exception>

// Arithmetic formulas as text: decimal numbers, named variables, + - * / with the usual priorities, a sign on
// numbers and parentheses. A formula is calculated at once, or analysed into its variables first and
// calculated once each has a value. Failures never leave the object: they are kept as its error text.
class Evaluate
{
public:
    class EvaluateException : public std::exception
    {
    public:
        explicit EvaluateException(QString text) : message(std::move(text)) {}
        QString message;
    };

    Evaluate();

    void resetEvaluate();
    double makeCalculate(QString formula, bool& ok);
    // The formula last analysed, with the variables' current values.
    double makeCalculate(bool& ok);
    bool makeAnalyzeFormula(QString formula, QList<QString>& variables);
    bool getAllElements(QList<QString>& elements);
    bool setVariablesValue(QString name, QString value);
    bool isReady();
    QString getErrorString();
    double calc(double a, double b, char op);

    // The value of a variable that has none yet.
    static const QByteArray Unset;

private:
    void convert(const QByteArray& bytes);
    void addValue(const QByteArray& token);
    void addElements(const QByteArray& bytes);
    double calculate(const QByteArray& bytes, bool& ok);

    using Machine = formulamachine::Machine<EvaluateException>;

    QString m_formula;
    QString m_error;
    QList<QByteArray> m_elements;
    QMap<QByteArray, QByteArray> m_variables;
    double m_result = 0;
    Machine m_machine{"Evaluate"};
};

QByteArray valueToString(double value);
bool testEvaluate();
