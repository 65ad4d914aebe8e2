#pragma once

#include "dormant/formulamachine.h"

#include <QByteArray>
#include <QString>

#include <exception>

// Conditions as text: comparisons, && and ||, the words true and false, a "!" before an operand, arithmetic and
// parentheses; the answer is whether the result differs from 0. Every operand is a literal.
class BooleanEvaluate
{
public:
    class EvaluateException : public std::exception
    {
    public:
        explicit EvaluateException(QString text) : message(std::move(text)) {}
        QString message;
    };

    BooleanEvaluate();

    void resetEvaluate();
    bool makeCalculate(QString formula, bool& ok);
    QString getErrorString();
    double calc(double a, double b, const QByteArray& op);

private:
    using Machine = formulamachine::Machine<EvaluateException>;

    QString m_error;
    double m_result = 0;
    Machine m_machine{"BooleanEvaluate"};
};

QByteArray valueToString1(double value);
bool testBooleanEvaluate();
