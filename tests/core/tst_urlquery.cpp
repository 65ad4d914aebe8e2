/*
 * Runs UrlQuery::parse on one URL per data row and compares the map it returns with the expected
 * one. Qt Test calls parse() once for each row of parse_data(), which hands over the URL and the
 * expected names and values.
 */
#include <QtTest>

#include "core/urlquery.h"

class TestUrlQuery : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

void TestUrlQuery::parse_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QVariantMap>("expected");
    QTest::newRow("plain and percent") << "cmd?a=1&b=x%20y" << QVariantMap{{"a", "1"}, {"b", "x y"}};
    // The first = ends the name, so a==b= gives the name a and the value =b= with its later signs
    // kept.
    QTest::newRow("only first = splits") << "cmd?a==b=" << QVariantMap{{"a", "=b="}};
    QTest::newRow("empty name and piece skipped") << "cmd?=x&&y" << QVariantMap{{"y", ""}};
    QTest::newRow("name trimmed, value not") << "cmd? k =v " << QVariantMap{{"k", "v "}};
    QTest::newRow("later duplicate wins") << "cmd?a=1&a=2" << QVariantMap{{"a", "2"}};
    QTest::newRow("plus stays plus") << "cmd?a=1+2" << QVariantMap{{"a", "1+2"}};
    QTest::newRow("no question mark") << "a=1" << QVariantMap{};
    QTest::newRow("utf-8 bytes") << "cmd?n=%C3%A9" << QVariantMap{{"n", QString::fromUtf8("\xC3\xA9")}};
    QTest::newRow("fragment kept in value") << "cmd?a=1#top" << QVariantMap{{"a", "1#top"}};
    QTest::newRow("first question mark only") << "cmd?q=what?&x" << QVariantMap{{"q", "what?"}, {"x", ""}};
    QTest::newRow("encoded name") << "cmd?my%20key=1" << QVariantMap{{"my key", "1"}};
}

void TestUrlQuery::parse()
{
    QFETCH(QString, url);
    QFETCH(QVariantMap, expected);
    const QMap<QString, QString> parsed = UrlQuery::parse(url);
    // The names are compared first because value() returns an empty string for a missing name,
    // which would pass for an expected empty value such as y's.
    QCOMPARE(parsed.keys(), expected.keys());
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QCOMPARE(parsed.value(it.key()), it.value().toString());
}

QTEST_GUILESS_MAIN(TestUrlQuery)
#include "tst_urlquery.moc"
