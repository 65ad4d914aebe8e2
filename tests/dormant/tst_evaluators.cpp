/*
 * Runs two formula evaluators, one that yields a number and one that yields a truth value, against
 * tables of formula, expected result and error text. Qt Test feeds the rows of a slot ending in
 * _data to the slot of the same name without that ending. The other slots follow one evaluator
 * object through several calls: a formula is analysed, its variables get values, and the result is
 * then calculated, with the error text checked where a step fails.
 */
#include "dormant/booleanevaluate.h"
#include "dormant/evaluate.h"

#include <QTest>

class TestEvaluators : public QObject
{
    Q_OBJECT

private slots:
    void arithmeticSelfTest() { QVERIFY(testEvaluate()); }

    void arithmetic_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("error");
        const QString none;
        // A formula with nothing in it counts as a success with the result 0, not as an error.
        QTest::newRow("empty") << "" << 0.0 << none;
        QTest::newRow("spaces only") << "   " << 0.0 << none;
        QTest::newRow("one number") << "5" << 5.0 << none;
        QTest::newRow("minus chain from the left") << "5-3-1-1" << 0.0 << none;
        // Equal priorities group from the left: 2*3 is 6, 6/4 is 1.5, and 1.5*5 is 7.5. Grouped
        // from the right, the result would be 0.3.
        QTest::newRow("times and divide from the left") << "2*3/4*5" << 7.5 << none;
        QTest::newRow("priorities") << "3+7*9-3+7*8" << 119.0 << none;
        // The braces give -6, so this is 66 - (-6*2) = 66 + 12 = 78. The minus after the opening
        // brace is a sign, the one before the braces an operator.
        QTest::newRow("spaces inside") << " 11 * 6 - ( -10 + 4 ) * 2 " << 78.0 << none;
        QTest::newRow("sign after an operator") << "(1)*-2" << -2.0 << none;
        QTest::newRow("minus after a brace") << "(1+2)-3" << 0.0 << none;
        QTest::newRow("six digits") << "1/3" << 0.333333 << none;
        // An intermediate result is cut to six significant digits before the next operator uses
        // it: 1/3 becomes 0.333333, and three times that is 0.999999 and not 1.
        QTest::newRow("six digits on the way") << "1/3*3" << 0.999999 << none;
        // The sum 1000001 needs seven digits, so it comes back as 1e+06; valueText() checks the
        // same rounding on its own.
        QTest::newRow("a million and one") << "1000000+1" << 1000000.0 << none;
        QTest::newRow("two points") << "1.2.3+1" << 2.2 << none;
        QTest::newRow("operand before a brace") << "2(3)" << 3.0 << none;
        // A minus directly before a brace is not applied to the brace's result; the formula fails
        // instead.
        QTest::newRow("sign before a brace") << "-(1+2)" << 0.0 << "Evaluate::addValue Unknown variable";
        QTest::newRow("exponent") << "1e3+1" << 0.0 << "Evaluate::addValue Unknown variable";
        QTest::newRow("leading plus") << "+1" << 0.0 << "Evaluate::parce incorrect data";
        QTest::newRow("leading plus in a brace") << "(+1" << 0.0 << "Evaluate::parce incorrect data";
        QTest::newRow("ends on an operator") << "1+" << 0.0 << "Evaluate::takeLastSymbols last symbols is empty";
        QTest::newRow("ends on an operator after a brace")
            << "(1)+" << 0.0 << "Evaluate::takeLastSymbols last symbols is empty";
        QTest::newRow("closing without opening") << "1)" << 0.0 << "Evaluate::processBackBrace front brace not found";
        QTest::newRow("unclosed brace") << "(1" << 0.0 << "Evaluate::isZnak unknown symbols";
        QTest::newRow("a point alone") << "." << 0.0 << "Evaluate::isZnak unknown symbols";
        // The divisor becomes zero only once the brace is worked out, so the check has to happen
        // during calculation, not while the text is read.
        QTest::newRow("division by zero") << "6/(3-3)" << 0.0 << "Evaluate::calc division by zero";
        QTest::newRow("operator without operands") << "1*+2" << 0.0 << "Evaluate::takeLastValue stack is empty";
    }

    void arithmetic()
    {
        QFETCH(QString, formula);
        QFETCH(double, expected);
        QFETCH(QString, error);
        Evaluate evaluate;
        // Starts as the opposite of the outcome the row expects, so the test passes only if
        // makeCalculate() sets the flag itself, on success as well as on failure.
        bool ok = !error.isEmpty();
        const double result = evaluate.makeCalculate(formula, ok);
        QCOMPARE(ok, error.isEmpty());
        // The rows with an error expect 0.0, so a failed calculation must return 0. For doubles
        // QCOMPARE allows a tiny relative difference, far too small to let 0.999999 pass as 1.
        QCOMPARE(result, expected);
        QCOMPARE(evaluate.getErrorString(), error);
    }

    // The error text is not cleared by a later success, so a caller has to judge by the flag and
    // not by whether the text is empty.
    void errorTextOutlivesASuccess()
    {
        Evaluate evaluate;
        bool ok = true;
        evaluate.makeCalculate("1+", ok);
        QVERIFY(!ok);
        QCOMPARE(evaluate.makeCalculate("2*2", ok), 4.0);
        QVERIFY(ok);
        QCOMPARE(evaluate.getErrorString(), QStringLiteral("Evaluate::takeLastSymbols last symbols is empty"));
    }

    void variables()
    {
        Evaluate evaluate;
        QList<QString> names{"kept"};
        // Names are appended to the caller's list in order of first appearance, and each is
        // entered once: a occurs twice in the formula but once in the list, and the entry already
        // there stays.
        QVERIFY(evaluate.makeAnalyzeFormula("a + b*a", names));
        QCOMPARE(names, (QList<QString>{"kept", "a", "b"}));
        QVERIFY(!evaluate.isReady());

        bool ok = true;
        // Neither variable has a value yet; the error names a, the first one in the formula.
        evaluate.makeCalculate(ok);
        QVERIFY(!ok);
        QCOMPARE(evaluate.getErrorString(), QStringLiteral("Evaluate::addValue uninitialized variable a"));

        QVERIFY(evaluate.setVariablesValue("a", "2"));
        QVERIFY(evaluate.setVariablesValue("b", "3"));
        // A name that does not occur in the analysed formula is refused.
        QVERIFY(!evaluate.setVariablesValue("c", "1"));
        QVERIFY(evaluate.isReady());
        // With a = 2 and b = 3 the product goes first: 2 + 3*2 = 8.
        QCOMPARE(evaluate.makeCalculate(ok), 8.0);
        QVERIFY(ok);

        // The same formula again is taken as analysed: nothing appended, the values stay.
        QList<QString> again;
        QVERIFY(evaluate.makeAnalyzeFormula("a + b*a", again));
        QVERIFY(again.isEmpty());
        QCOMPARE(evaluate.makeCalculate(ok), 8.0);

        // A value of one character that is no digit is no operand.
        QVERIFY(evaluate.setVariablesValue("b", "+"));
        evaluate.makeCalculate(ok);
        QVERIFY(!ok);
        QCOMPARE(evaluate.getErrorString(), QStringLiteral("Evaluate::isZnak unknown symbols"));
    }

    void signedNamesAndFailedAnalyses()
    {
        Evaluate evaluate;
        QList<QString> names;
        // A minus at the start becomes part of the name, so a value for this variable has to be
        // set under "-x" and not under "x".
        QVERIFY(evaluate.makeAnalyzeFormula("-x*2+y1", names));
        QCOMPARE(names, (QList<QString>{"-x", "y1"}));

        // A failed analysis still stores the formula: asked again, it counts as done.
        QList<QString> none;
        QVERIFY(!evaluate.makeAnalyzeFormula("+x", none));
        QCOMPARE(evaluate.getErrorString(), QStringLiteral("Evaluate::parce incorrect data"));
        QVERIFY(evaluate.makeAnalyzeFormula("+x", none));
        QVERIFY(none.isEmpty());
        // This text differs from the stored one, so it is analysed afresh and its fault is
        // reported.
        QVERIFY(!evaluate.makeAnalyzeFormula("x*", none));
        QCOMPARE(evaluate.getErrorString(), QStringLiteral("Evaluate::takeLastSymbols last symbols is empty"));
    }

    void elementsOfEveryAnalysis()
    {
        Evaluate evaluate;
        QList<QString> elements;
        QVERIFY(!evaluate.getAllElements(elements));
        QList<QString> names;
        evaluate.makeAnalyzeFormula("a*(b+c)", names);
        QVERIFY(evaluate.getAllElements(elements));
        // Each brace is followed by an empty entry, which makes nine entries for seven symbols.
        // The offset used below depends on that count.
        QCOMPARE(elements, (QList<QString>{"a", "*", "(", "", "b", "+", "c", ")", ""}));
        evaluate.makeAnalyzeFormula("x-1", names);
        elements.clear();
        evaluate.getAllElements(elements);
        // The caller's list was cleared, yet the nine entries of the first formula still come
        // before the new ones: the evaluator itself gathers the elements of successive analyses.
        QCOMPARE(elements.mid(9), (QList<QString>{"x", "-", "1"}));
    }

    void valueText()
    {
        QCOMPARE(valueToString(1.0 / 3), QByteArray("0.333333"));
        // Seven digits do not fit into six significant ones, so the text switches to exponent form
        // and the final 1 is lost.
        QCOMPARE(valueToString(1000001), QByteArray("1e+06"));
        QCOMPARE(valueToString(-2.5), QByteArray("-2.5"));
        QCOMPARE(valueToString1(100), QByteArray("100"));
    }

    void booleanSelfTest() { QVERIFY(testBooleanEvaluate()); }

    void boolean_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("empty") << "" << false << none;
        QTest::newRow("true") << "true" << true << none;
        QTest::newRow("a number") << "2" << true << none;
        QTest::newRow("zero with a point") << "0.0" << false << none;
        // An unknown word is simply false here and raises no error, unlike an unknown name in the
        // arithmetic evaluator.
        QTest::newRow("a word") << "abc" << false << none;
        QTest::newRow("negated number") << "!1" << false << none;
        // The sums are worked out first, giving 3<2, which is false. Comparing first would give
        // 1+0+1, and a number other than zero counts as true.
        QTest::newRow("arithmetic first") << "1+2<1+1" << false << none;
        QTest::newRow("arithmetic on the right") << "1<2+3" << true << none;
        // Without braces the operators group from the right. Taking true as 1, 3<4 gives 1, 2&&1
        // gives 1, and 1<1 is false. The braced row below gives the usual reading.
        QTest::newRow("lowest class from the right") << "1<2&&3<4" << false << none;
        QTest::newRow("braced") << "(1<2)&&(3<4)" << true << none;
        QTest::newRow("signed number") << "-10<1" << true << none;
        QTest::newRow("two-byte signed number") << "-2<1" << false << "BooleanEvaluate::isZnak unknown symbols";
        QTest::newRow("negated brace") << "!(1<2)" << false << "BooleanEvaluate::isZnak unknown symbols";
        QTest::newRow("ends on an operator") << "true&&" << false
                                             << "BooleanEvaluate::takeLastSymbols last symbols is empty";
        QTest::newRow("unclosed brace") << "(true" << false << "BooleanEvaluate::isZnak unknown symbols";
        QTest::newRow("division by zero") << "1/0>1" << false << "BooleanEvaluate::calc division by zero";
        QTest::newRow("leading plus") << "+1>0" << false << "BooleanEvaluate::parce incorrect data";
        QTest::newRow("closing without opening")
            << "1)" << false << "BooleanEvaluate::processBackBrace front brace not found";
    }

    void boolean()
    {
        QFETCH(QString, formula);
        QFETCH(bool, expected);
        QFETCH(QString, error);
        BooleanEvaluate evaluate;
        bool ok = !error.isEmpty();
        // The rows with an error expect false, so the result alone cannot tell a false formula
        // from a failed one; the flag has to be read too.
        QCOMPARE(evaluate.makeCalculate(formula, ok), expected);
        QCOMPARE(ok, error.isEmpty());
        QCOMPARE(evaluate.getErrorString(), error);
    }
};

// This main sets up no GUI application, so the test runs without a display. The moc include after
// it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestEvaluators)
#include "tst_evaluators.moc"
