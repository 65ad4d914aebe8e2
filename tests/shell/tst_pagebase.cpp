/*
 * Builds FakePage objects directly and checks what they report when new, after an argument is set
 * and after finishing. Each test makes its own page, so no state passes between them, and the
 * signal spies are attached before the calls they count.
 */
#include "fakepages.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// The page base: identity, argument, tab id and the orderly finish.
class TestPageBase : public QObject
{
    Q_OBJECT
private slots:
    void newPage()
    {
        FakePage page(QStringLiteral("PageDatabase"), false, false);
        QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"))
                    .match(page.id())
                    .hasMatch());
        QCOMPARE(page.objectName(), QStringLiteral("page"));
        QVERIFY(page.argument().isEmpty());
        QVERIFY(page.tooltip().isEmpty());
        QVERIFY(page.commands().isEmpty());
        QCOMPARE(page.tabId(), QStringLiteral("PageDatabase"));
        QVERIFY(page.isUnique());
        // Same type and flags, so only the instance can make the ids differ.
        QVERIFY(FakePage(QStringLiteral("PageDatabase"), false, false).id() != page.id());
        // Untranslated types show as themselves.
        QCOMPARE(page.AbstractPage::title(), QStringLiteral("PageDatabase"));
    }

    void argument()
    {
        FakePage page(SG_PAGE_VIEWRECORD, false, false);
        const QString id = page.id();
        QSignalSpy changed(&page, &AbstractPage::argumentChanged);
        page.setArgument(QStringLiteral("/data/run (2)/a.edf"));
        // Setting an equal value again must stay silent: the count remains 1, carrying the empty
        // old value and the new path.
        page.setArgument(QStringLiteral("/data/run (2)/a.edf"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toString(), QString());
        QCOMPARE(changed.first().at(1).toString(), QStringLiteral("/data/run (2)/a.edf"));
        // The path's own parentheses enter the tab id unescaped, so the argument ends at the last
        // one, not the first.
        QCOMPARE(page.tabId(), QStringLiteral("PageViewRecord(/data/run (2)/a.edf)"));
        QCOMPARE(page.id(), id);
    }

    void finishRunsTheHookThenAnnounces()
    {
        FakePage page(SG_PAGE_START, false, false);
        QSignalSpy finished(&page, &AbstractPage::onFinish);
        page.finish();
        // A repeated finish is not swallowed: hook and signal both reach 2.
        page.finish();
        QCOMPARE(page.finishes, 2);
        QCOMPARE(finished.count(), 2);
    }
};

QTEST_MAIN(TestPageBase)
#include "tst_pagebase.moc"
#include "moc_fakepages.cpp"
