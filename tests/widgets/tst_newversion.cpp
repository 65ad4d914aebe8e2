/*
 * Tests the update notices, a button and a menu action, against a stub server. An answer goes from
 * the server's body through the shared VersionChecker to the notices, and a click on a notice ends
 * in m_opened instead of a browser. The checker is a singleton that keeps its last answer from one
 * test to the next, so the first test relies on running before any answer is known. A stepped
 * clock replaces real waiting between requests.
 */
#include "core/apphelper.h"
#include "core/clock.h"
#include "widgets/newversionbutton.h"
#include "widgets/newversionchecker.h"
#include "widgets/newversionmenuaction.h"
#include "widgets/versionchecker.h"

#include "stubupdateserver.h"

#include <QPushButton>
#include <QtTest>

class TestNewVersion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void buttonShowsAnswer();
    void invalidAnswerHidesAndKeepsLink();
    void onlyWebLinksOpen_data();
    void onlyWebLinksOpen();
    void styles();
    void laterNoticeShowsAtOnce();
    void menuAction();

private:
    void answer(const QByteArray& body);

    StubUpdateServer m_server;
    // what the browser would have been given
    QList<QUrl> m_opened;
    SteppedClock m_clock;
};

void TestNewVersion::initTestCase()
{
    // The name reappears as the button's default lead text, as in "X 2.0.1".
    QCoreApplication::setApplicationName("X");
    QCoreApplication::setApplicationVersion("1.0.0");
    QVERIFY(m_server.start());
    // Clock and address are set before any notice exists, because a notice may send a request as
    // soon as it is made.
    VersionChecker::Instance()->setClock(&m_clock);
    VersionChecker::baseUrl = m_server.base();
    AppHelper::setDesktopOpener([this](const QUrl& url) {
        m_opened.append(url);
        return true;
    });
}

void TestNewVersion::cleanupTestCase()
{
    // The opener captures this object, so it is removed before the object goes away.
    AppHelper::setDesktopOpener({});
}

void TestNewVersion::init()
{
    // Runs before each data row as well, so the click counts in onlyWebLinksOpen start from zero.
    m_opened.clear();
}

// Sends one answer the whole way and returns once the notices have had the chance to handle it.
void TestNewVersion::answer(const QByteArray& body)
{
    // The checker reads this clock, so ten seconds pass at once; readiness is still polled because
    // an earlier request may be under way.
    m_clock.advanceMs(10000);
    QTRY_VERIFY(VersionChecker::Instance()->isReady());
    // Changed only after the checker is ready, so that an earlier request cannot pick up this
    // body.
    m_server.body = body;
    // The spy is in place before the request, so the signal cannot be missed.
    QSignalSpy found(VersionChecker::Instance(), &VersionChecker::versionFound);
    VersionChecker::FindNewVersionAsync();
    QTRY_COMPARE(found.count(), 1);
    QTest::qWait(0); // the notices hear of it through a queued connection
    QCoreApplication::processEvents();
}

void TestNewVersion::buttonShowsAnswer()
{
    // Set directly rather than through answer(), because here the new notice itself makes the
    // request.
    m_server.body = R"({"valid":true,"version":"2.0.1","link":"https://example.org/get"})";
    NewVersionButton notice;
    // Connecting after construction is early enough: the reply needs the event loop, which first
    // runs in the QTRY below.
    QSignalSpy has(&notice, &NewVersionButton::onHasNewVersionChanged);
    QPushButton* button = notice.button();
    QVERIFY(button->isHidden());
    // No answer known yet: the notice asked at once and checks every ten minutes.
    QTRY_COMPARE(has.count(), 1);
    QCOMPARE(VersionChecker::checkInterval(), 600000);
    QCOMPARE(has.first().first().toBool(), true);
    QVERIFY(!button->isHidden());
    QCOMPARE(button->text(), QString("X 2.0.1"));
    QCOMPARE(button->toolTip(), QString("Click to download new version 2.0.1"));
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m_opened, QList<QUrl>({QUrl("https://example.org/get")}));

    // A second valid answer reports again.
    answer(R"({"valid":true,"version":"2.0.2","link":"https://example.org/get2"})");
    QTRY_COMPARE(has.count(), 2);
    QCOMPARE(has.last().first().toBool(), true);
    QCOMPARE(button->text(), QString("X 2.0.2"));
}

void TestNewVersion::invalidAnswerHidesAndKeepsLink()
{
    // The version is known before the notice is made, so its text is right at once and the spy
    // counts just the invalid answer that follows.
    answer(R"({"valid":true,"version":"3.0","link":"https://example.org/three"})");
    NewVersionButton notice("New version ");
    QSignalSpy has(&notice, &NewVersionButton::onHasNewVersionChanged);
    QCOMPARE(notice.button()->text(), QString("New version 3.0"));
    answer(R"({"valid":false})");
    QTRY_COMPARE(has.count(), 1);
    QCOMPARE(has.first().first().toBool(), false);
    QVERIFY(notice.button()->isHidden());
    // The invalid answer carries no link, and the one from the last valid answer stays.
    QCOMPARE(notice.checker()->link(), QString("https://example.org/three"));
}

void TestNewVersion::onlyWebLinksOpen_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << "https://example.org/Sigmora-2.0.dmg" << true;
    QTest::newRow("http") << "http://example.org/get" << true;
    // The scheme is compared without regard to case.
    QTest::newRow("upper-case scheme") << "HTTPS://example.org/get" << true;
    QTest::newRow("file") << "file:///usr/bin/xterm" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://example.org/get" << false;
    QTest::newRow("custom scheme") << "sigmora://run" << false;
    // Three slashes leave the host empty, which is refused although the scheme is https.
    QTest::newRow("no host") << "https:///path" << false;
    QTest::newRow("relative") << "/tmp/x" << false;
    QTest::newRow("empty") << "" << false;
}

void TestNewVersion::onlyWebLinksOpen()
{
    QFETCH(QString, link);
    QFETCH(bool, opens);
    // Built as a JSON object so that whatever the row holds is escaped properly.
    QJsonObject o{{"valid", true}, {"version", "4.0"}, {"link", link}};
    answer(QJsonDocument(o).toJson(QJsonDocument::Compact));
    NewVersionButton notice;
    // The notice shows for a refused link too; it is the click that opens nothing.
    QVERIFY(!notice.button()->isHidden());
    QTest::mouseClick(notice.button(), Qt::LeftButton);
    QCOMPARE(m_opened.size(), opens ? 1 : 0);
    QCOMPARE(NewVersionChecker::isOpenableLink(link), opens);
}

void TestNewVersion::styles()
{
    answer(R"({"valid":true,"version":"5.0","link":"https://example.org"})");
    // Braces are needed: with parentheses this line would declare a function.
    NewVersionButton plain{QString(), QString()};
    QCOMPARE(plain.button()->styleSheet(), NewVersionButton::defaultButtonStyle());
    NewVersionButton styled(QString(), "QPushButton { color: red; }");
    QCOMPARE(styled.button()->styleSheet(), QString("QPushButton { color: red; }"));
    styled.setButtonStyle("color: blue;");
    QCOMPARE(styled.button()->styleSheet(), QString("color: blue;"));
    styled.setPreliminaryText("Update ");
    // The lead text set above is joined with the next version, giving "Update 5.1".
    answer(R"({"valid":true,"version":"5.1","link":"https://example.org"})");
    QTRY_COMPARE(styled.button()->text(), QString("Update 5.1"));
}

void TestNewVersion::laterNoticeShowsAtOnce()
{
    answer(R"({"valid":true,"version":"6.0","link":"https://example.org"})");
    const int requests = m_server.requests();
    // With the time moved on the checker may ask again, so a notice that sent a request would
    // raise the count.
    m_clock.advanceMs(10000);
    NewVersionButton notice;
    QVERIFY(!notice.button()->isHidden());
    QCOMPARE(notice.button()->text(), QString("X 6.0"));
    // The next answer waits for any request still out, so a request of the notice's would be counted by then.
    answer(R"({"valid":true,"version":"6.0","link":"https://example.org"})");
    // The one extra request is the one answer() made itself.
    QCOMPARE(m_server.requests(), requests + 1);
}

void TestNewVersion::menuAction()
{
    // Clears a valid version that an earlier test may have left in the shared checker.
    answer(R"({"valid":false})");
    NewVersionMenuAction action("New version available ");
    QVERIFY(!action.isVisible());
    answer(R"({"valid":true,"version":"7.0","link":"https://example.org/seven"})");
    QTRY_VERIFY(action.isVisible());
    QCOMPARE(action.text(), QString("New version available 7.0"));
    QCOMPARE(action.toolTip(), QString("Click to download new version 7.0"));
    action.trigger();
    QCOMPARE(m_opened, QList<QUrl>({QUrl("https://example.org/seven")}));
    answer(R"({"valid":false})");
    QTRY_VERIFY(!action.isVisible());
}

QTEST_MAIN(TestNewVersion)
#include "tst_newversion.moc"
#include "moc_stubupdateserver.cpp"
