/*
 * Checks that number formatting follows the system locale's decimal comma in fixed, trimmed and
 * exponent notation. The locale variables are set in main before the application object exists,
 * because Qt takes the system locale from them.
 */
#include "core/texthelper.h"

#include <QTest>

// Runs under a locale whose decimal separator is a comma, chosen before anything reads the system locale.
class TestNumToStrLocale : public QObject
{
    Q_OBJECT
private slots:
    void decimalComma_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("trimZeros");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fixed") << 0.25 << 2 << false << "0,25";
        QTest::newRow("trimmed") << 2.50 << 2 << true << "2,5";
        QTest::newRow("trimmed to integer") << 2.0 << 2 << true << "2";
        QTest::newRow("exponent") << 1234567.0 << -1 << false << "1,23457e+06";
        QTest::newRow("integer") << 12.0 << 0 << false << "12";
    }
    void decimalComma()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, trimZeros);
        QFETCH(QString, expected);
        // Checked before the formatting, so a locale that was not picked up shows here and not as
        // a wrong number.
        QCOMPARE(TextHelper::numDecimalSeparator(), QString(","));
        QCOMPARE(TextHelper::numToStr(value, decimals, trimZeros), expected);
    }
};

int main(int argc, char** argv)
{
    // LC_ALL outranks the other locale variables, so a value inherited from the calling shell
    // cannot win.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LC_NUMERIC", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    QCoreApplication app(argc, argv);
    TestNumToStrLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_numtostrlocale.moc"
