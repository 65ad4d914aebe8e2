/*
 * Checks that TabIdList turns a tab id into a type and argument and back, and a list of ids into
 * one string and back, without losing characters. The parse test runs once per data row; the list
 * tests feed join() output to split() or compare against fixed text. No state is shared, so the
 * tests can run in any order.
 */
#include "shell/tabidlist.h"

#include <QTest>

// Tab ids and the saved list: whatever path a record lies at comes back unchanged.
class TestTabIds : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("tabId");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("argument");
        QTest::newRow("type alone") << "PageDatabase" << "PageDatabase" << "";
        QTest::newRow("path") << "PageECG(/data/a.edf)" << "PageECG" << "/data/a.edf";
        // The type ends at the first "(" and the argument loses just the final ")", so "(2)"
        // inside the path survives.
        QTest::newRow("inner parentheses") << "PageViewRecord(/d/run (2)/a.edf)" << "PageViewRecord" << "/d/run (2)/a.edf";
        QTest::newRow("double open kept") << "PageViewRecord(/d/x((y/a.bdf)" << "PageViewRecord" << "/d/x((y/a.bdf";
        QTest::newRow("leading open") << "PageViewRecord((a)" << "PageViewRecord" << "(a";
        // Parses like the closed form, but tabId() would give "PageECG(/a.edf)", so parse() skips
        // the rebuild check for this row.
        QTest::newRow("no closing") << "PageECG(/a.edf" << "PageECG" << "/a.edf";
        QTest::newRow("only one closing removed") << "PageECG(/a))" << "PageECG" << "/a)";
    }
    void parse()
    {
        QFETCH(QString, tabId);
        QFETCH(QString, type);
        QFETCH(QString, argument);
        QString t, a;
        TabIdList::parse(tabId, &t, &a);
        QCOMPARE(t, type);
        QCOMPARE(a, argument);
        // Every id the program makes parses back to what made it.
        if (tabId.endsWith(QLatin1Char(')')) || !tabId.contains(QLatin1Char('(')))
            QCOMPARE(TabIdList::tabId(t, a), tabId);
    }

    void plainListsStayAsTheyWere()
    {
        const QStringList ids{"PageDatabase", "PageViewRecord(/data/a (1).edf)"};
        QCOMPARE(TabIdList::join(ids), QStringLiteral("PageDatabase;PageViewRecord(/data/a (1).edf)"));
        // Empty entries, from a doubled or trailing ";", are dropped.
        QCOMPARE(TabIdList::split(QStringLiteral("PageDatabase;;PageViewRecord(/a.edf);")),
                 (QStringList{"PageDatabase", "PageViewRecord(/a.edf)"}));
        QCOMPARE(TabIdList::join({}), QString());
        QVERIFY(TabIdList::split(QString()).isEmpty());
    }

    void hostilePathsRoundTrip()
    {
        const QStringList ids{"PageStart", "PageViewRecord(/data/a;b/rec((1)).edf)", "PageECG(/x/[y];z.bdf)",
                              "PageViewRecord(/d/\"q\"\\e.edf)"};
        // A ";" inside a path would cut an id in two in the plain form, so join() must switch to
        // the bracketed one here.
        const QString text = TabIdList::join(ids);
        QVERIFY(text.startsWith(QLatin1Char('[')));
        QCOMPARE(TabIdList::split(text), ids);
        for (const QString& id : ids) {
            QString type, argument;
            TabIdList::parse(id, &type, &argument);
            QCOMPARE(TabIdList::tabId(type, argument), id);
        }
    }

    void aBracketAtTheStartIsNotMistakenForJson()
    {
        // A saved plain list never starts with "[", because a type comes first; a broken array
        // still reads as a plain list rather than losing everything.
        QCOMPARE(TabIdList::split(QStringLiteral("[PageStart;PageAbout")), (QStringList{"[PageStart", "PageAbout"}));
        // No ";" here, yet the joined text must not be misread because the first id opens with
        // "[".
        const QStringList odd{"[odd", "PageAbout"};
        QCOMPARE(TabIdList::split(TabIdList::join(odd)), odd);
    }
};

// Runs without an application object, so tests added here cannot depend on one.
QTEST_APPLESS_MAIN(TestTabIds)
#include "tst_tabids.moc"
