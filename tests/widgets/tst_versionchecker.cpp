/*
 * Runs the shared VersionChecker against a local stub server and a clock stepped by hand, covering
 * the query, the parsing and size limits of answers, request spacing, time-outs, periodic checks
 * and version numbers. The checker, its address and its time-out outlive a single slot: init
 * resets the server, the address and the spacing, while slots that shorten the time-out set it
 * back to 2000 ms themselves. Asynchronous checks answer through the event loop, so a slot spies
 * on versionFound, starts a check and waits in waitForAnswer. Spacing follows the stepped clock,
 * but time-outs and the periodic timer run in real time, so many slots need advance between two
 * checks.
 */
#include "core/abstractsettings.h"
#include "core/apphelper.h"
#include "core/clock.h"
#include "widgets/versionchecker.h"

#include "stubupdateserver.h"

#include <QtTest>

namespace {

// The smallest settings object: one text property by name.
class AddressSettings : public AbstractSettings
{
public:
    QString address;
    AbstractMetaDescriptor* metaDescriptor() override { return nullptr; }
    // Names other than the one property fall back to the caller's default.
    QVariant getValue(QString name, QVariant defaultValue) override
    {
        return name == "UpdateServer" ? QVariant(address) : defaultValue;
    }
    bool setValue(QString name, QVariant value) override
    {
        // An unknown name or an unchanged value is refused without a signal, so propertyChanged
        // stands for a real change.
        if (name != "UpdateServer" || value.toString() == address)
            return false;
        // Stored before the signal goes out, so a receiver that reads the property back gets the
        // new address.
        address = value.toString();
        emit propertyChanged(name);
        return true;
    }
};

} // namespace

// Qt Test runs the slots in the order declared, and periodicChecking depends on its place: it
// expects that no periodic check was started before it, and it leaves the timer running for the
// slots that follow.
class TestVersionChecker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void requestCarriesQueryInOrder();
    void answerFlags_data();
    void answerFlags();
    void spacingAndOutstandingRequest();
    void noAddressNoRequest();
    void addressFollowsSetting();
    void hungRequestTimesOut();
    void drippingAnswerTimesOut();
    void oversizedAnswers_data();
    void oversizedAnswers();
    void failedConnectionStillAnnounces();
    void blockingCheck();
    void periodicChecking();
    void zero4Numbers_data();
    void zero4Numbers();

private:
    // Moves the checker's idea of time without waiting. Real timers, such as the request time-out,
    // do not notice it.
    void advance(qint64 seconds) { m_clock.advanceMs(seconds * 1000); }
    void waitForAnswer(QSignalSpy& spy, int count);

    StubUpdateServer m_server;
    // The checker receives the address of this clock, so it has to stay alive for as long as
    // checks can run.
    SteppedClock m_clock;
};

void TestVersionChecker::initTestCase()
{
    QCoreApplication::setApplicationName("Sigmora Lab");
    // Four parts on purpose: the query is expected to carry only the first three, 1.7.25. The
    // space in the name above likewise serves the encoding check.
    QCoreApplication::setApplicationVersion("1.7.25.3");
    QVERIFY(m_server.start());
    VersionChecker::Instance()->setClock(&m_clock);
    VersionChecker::setRequestTimeout(2000);
}

void TestVersionChecker::init()
{
    // Every test starts well clear of the previous request.
    advance(100);
    m_server.hang = false;
    m_server.drip = false;
    // Slots compare the number of requests with small fixed values, so each has to begin with an
    // empty record.
    m_server.targets.clear();
    m_server.body = R"({"valid":true,"version":"2.0.1","link":"https://example.org/get"})";
    VersionChecker::baseUrl = m_server.base();
    // Waits out a request that an earlier slot left under way; while one is outstanding a new
    // check would be refused.
    QTRY_VERIFY(VersionChecker::Instance()->isReady());
}

// Runs the event loop until the spy holds exactly this many signals. The 5000 ms exceed the usual
// time-out of 2000 ms, so even a request that hangs is announced within the wait.
void TestVersionChecker::waitForAnswer(QSignalSpy& spy, int count)
{
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), count, 5000);
}

void TestVersionChecker::requestCarriesQueryInOrder()
{
    QSignalSpy found(VersionChecker::Instance(), &VersionChecker::versionFound);
    VersionChecker::FindNewVersionAsync();
    waitForAnswer(found, 1);
    QCOMPARE(m_server.requests(), 1);

    // The recorded target holds only path and query, so a made-up host is put in front to let QUrl
    // take it apart.
    const QUrl url("http://host" + QString::fromLatin1(m_server.targets.first()));
    QCOMPARE(url.path(), QString("/repo/version.php"));
    const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    QStringList keys;
    for (const auto& item : items)
        keys << item.first;
    QCOMPARE(keys, QStringList({"app", "version", "locale", "platform", "os", "osversion"}));
    QCOMPARE(items.at(0).second, QString("Sigmora Lab"));
    QCOMPARE(items.at(1).second, QString("1.7.25"));
    QCOMPARE(items.at(2).second, QLocale::system().name());
    QCOMPARE(items.at(3).second, AppHelper::OS());
    QCOMPARE(items.at(4).second, AppHelper::OSName());
    QCOMPARE(items.at(5).second, AppHelper::OSVersion());
    // The space of the name travels percent-encoded.
    QVERIFY(m_server.targets.first().contains("app=Sigmora%20Lab&"));

    // The signal carries the result as its first argument, and LastVersion keeps the same answer
    // for later callers.
    const VersionInfo info = found.first().first().value<VersionInfo>();
    QVERIFY(info.valid);
    QCOMPARE(info.version, QString("2.0.1"));
    QCOMPARE(VersionChecker::LastVersion().link, QString("https://example.org/get"));
}

void TestVersionChecker::answerFlags_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("critical");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("date");

    QTest::newRow("valid and version only") << QByteArray(R"({"valid":true,"version":"2.1"})") << true << false
                                            << "2.1" << "";
    // Only a JSON true counts as set. The text "true" and the number 1 both read as false, and a
    // numeric version reads as empty text.
    QTest::newRow("flag as text is false") << QByteArray(R"({"valid":"true","critical":"true","version":"2.1"})")
                                           << false << false << "2.1" << "";
    QTest::newRow("flag as number is false") << QByteArray(R"({"valid":1,"version":3})") << false << false << ""
                                             << "";
    // Adjacent literals are joined into one body. The unknown key "other" is ignored.
    QTest::newRow("all keys") << QByteArray(R"({"valid":true,"critical":true,"version":"3.0","date":"2026-12-01",)"
                                            R"("link":"https://x","changelog":"c","info":"i","other":5})")
                              << true << true << "3.0" << "2026-12-01";
    QTest::newRow("empty body") << QByteArray() << false << false << "" << "";
    // Well-formed JSON but not an object, so it ends like the empty body and the HTML page: every
    // field at its default.
    QTest::newRow("array") << QByteArray("[1,2]") << false << false << "" << "";
    QTest::newRow("html error page") << QByteArray("<html>502</html>") << false << false << "" << "";
}

void TestVersionChecker::answerFlags()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    QFETCH(bool, critical);
    QFETCH(QString, version);
    QFETCH(QString, date);

    const VersionInfo info = VersionChecker::parseVersionInfo(body);
    QCOMPARE(info.valid, valid);
    QCOMPARE(info.critical, critical);
    QCOMPARE(info.version, version);
    QCOMPARE(info.date, date);

    // The same answer through the service.
    m_server.body = body;
    QSignalSpy found(VersionChecker::Instance(), &VersionChecker::versionFound);
    VersionChecker::FindNewVersionAsync();
    // One signal is expected in every row, so unusable answers are announced too, with valid
    // false.
    waitForAnswer(found, 1);
    QCOMPARE(VersionChecker::LastVersion().valid, valid);
    QCOMPARE(VersionChecker::LastVersion().version, version);
}

void TestVersionChecker::spacingAndOutstandingRequest()
{
    QSignalSpy found(VersionChecker::Instance(), &VersionChecker::versionFound);
    m_server.hang = true;
    VersionChecker::FindNewVersionAsync();
    // The request must have reached the server before the next call; only then is that call
    // refused because of an outstanding request.
    QTRY_COMPARE(m_server.requests(), 1);
    // Outstanding: refused even long after. A second request would hang as well: none has come by the time
    // the first one's time-out ends it.
    advance(60);
    VersionChecker::FindNewVersionAsync();
    waitForAnswer(found, 1);
    QCOMPARE(m_server.requests(), 1);
    // The time-out ends the request with an ordinary announcement that carries an invalid result.
    QVERIFY(!found.first().first().value<VersionInfo>().valid);

    m_server.hang = false;
    // Moves past the spacing counted from the hung request, so the next check goes out.
    advance(10);
    VersionChecker::FindNewVersionAsync(); // sent at T
    waitForAnswer(found, 2);
    advance(4);                            // answer arrived, but only 4 s after the request
    VersionChecker::FindNewVersionAsync();
    QVERIFY(VersionChecker::Instance()->isReady()); // refused: no request under way
    QCOMPARE(m_server.requests(), 2);
    QCOMPARE(found.count(), 2);
    advance(1);                            // 5 s after the request
    // 4 + 1 = 5 seconds after T: the limit is inclusive, so a check at exactly 5 s is sent.
    VersionChecker::FindNewVersionAsync();
    waitForAnswer(found, 3);
    QCOMPARE(m_server.requests(), 3);
}

void TestVersionChecker::noAddressNoRequest()
{
    QSignalSpy found(VersionChecker::Instance(), &VersionChecker::versionFound);
    // Empty, blank, wrong scheme twice, and no scheme: each has to be turned down before anything
    // is sent.
    const QStringList bases{"", "   ", "ftp://127.0.0.1/repo/version.php", "file:///etc/passwd", "not a url"};
    for (const QString& base : bases) {
        VersionChecker::baseUrl = base;
        // Rules out the spacing, so a refusal here is due to the address alone.
        advance(10);
        VersionChecker::FindNewVersionAsync();
        QVERIFY(VersionChecker::Instance()->isReady());
        QVERIFY(!VersionChecker::findNewVersion("en_US").valid);
    }
    QCOMPARE(found.count(), 0);
    QCOMPARE(m_server.requests(), 0);

    // A refused call left no trace: the next configured check goes out at once.
    VersionChecker::baseUrl = m_server.base();
    // The clock has not moved since the last refused call. Had that call noted its time, the
    // spacing rule would refuse this one.
    VersionChecker::FindNewVersionAsync();
    waitForAnswer(found, 1);
}

void TestVersionChecker::addressFollowsSetting()
{
    AddressSettings settings;
    // Linking copies the current value at once: the setting is still empty, so the address set by
    // init is gone. Later changes arrive through propertyChanged, and clearing the setting clears
    // the address as well.
    VersionChecker::InterlinkBaseUrl(&settings, "UpdateServer");
    QVERIFY(VersionChecker::baseUrl.isEmpty());
    QSignalSpy found(VersionChecker::Instance(), &VersionChecker::versionFound);
    VersionChecker::FindNewVersionAsync();
    QVERIFY(VersionChecker::Instance()->isReady()); // refused: no request under way
    QCOMPARE(m_server.requests(), 0);

    settings.setValue("UpdateServer", m_server.base());
    QCOMPARE(VersionChecker::baseUrl, m_server.base());
    VersionChecker::FindNewVersionAsync();
    waitForAnswer(found, 1);
    QCOMPARE(m_server.requests(), 1);
    settings.setValue("UpdateServer", QString());
    QVERIFY(VersionChecker::baseUrl.isEmpty());
    VersionChecker::baseUrl = m_server.base();
}

void TestVersionChecker::hungRequestTimesOut()
{
    QSignalSpy found(VersionChecker::Instance(), &VersionChecker::versionFound);
    m_server.hang = true;
    // A short real time-out keeps the slot quick. It is restored at the end because init does not
    // touch it.
    VersionChecker::setRequestTimeout(300);
    VersionChecker::FindNewVersionAsync();
    waitForAnswer(found, 1);
    QVERIFY(!VersionChecker::LastVersion().valid);
    QVERIFY(VersionChecker::Instance()->isReady());

    // Later checks are not blocked by the hung one.
    m_server.hang = false;
    // The hung request took real time but no stepped time, so without this the spacing rule would
    // refuse the next check.
    advance(10);
    VersionChecker::FindNewVersionAsync();
    waitForAnswer(found, 2);
    QVERIFY(VersionChecker::LastVersion().valid);
    VersionChecker::setRequestTimeout(2000);
}

// The time-out used to count only silence: a server dripping one byte a second kept the check
// busy long past it.
void TestVersionChecker::drippingAnswerTimesOut()
{
    QSignalSpy found(VersionChecker::Instance(), &VersionChecker::versionFound);
    m_server.drip = true; // the answer would take about 7 s
    VersionChecker::setRequestTimeout(300);
    // Measures real time, since m_clock moves only when told to.
    QElapsedTimer clock;
    clock.start();
    VersionChecker::FindNewVersionAsync();
    waitForAnswer(found, 1);
    // The bound lies between the time-out of 300 ms and the roughly 7 s of the whole answer, so
    // waiting for the last byte fails the test even on a slow machine.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!VersionChecker::LastVersion().valid);
    QVERIFY(VersionChecker::Instance()->isReady());
    clock.restart();
    // The blocking check is held to the same bound, measured from the restart.
    QVERIFY(!VersionChecker::findNewVersion("de_DE").valid);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    VersionChecker::setRequestTimeout(2000);
}

void TestVersionChecker::oversizedAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("changelogSize");
    // Pastes the texts into the JSON unescaped, so they must not contain quotes or backslashes.
    auto answer = [](const QByteArray& version, const QByteArray& link, const QByteArray& changelog) {
        return R"({"valid":true,"version":")" + version + R"(","link":")" + link + R"(","changelog":")" + changelog
            + R"("})";
    };
    const QByteArray link = "https://example.org/get";
    QTest::newRow("5 MB version") << answer(QByteArray(5 * 1024 * 1024, '9'), link, "") << false << 0;
    // The version limit sits between this row and the next: 64 characters pass, 65 make the whole
    // answer invalid.
    QTest::newRow("65-character version") << answer(QByteArray(65, '1'), link, "") << false << 0;
    QTest::newRow("64-character version") << answer(QByteArray(64, '1'), link, "") << true << 0;
    // 20 + 3000 = 3020 characters of link also invalidate the answer.
    QTest::newRow("long link") << answer("2.0", "https://example.org/" + QByteArray(3000, 'a'), "") << false << 0;
    // The change log is treated more mildly: 100000 characters are cut to 65536 and the answer
    // stays valid.
    QTest::newRow("long change log is cut") << answer("2.0", link, QByteArray(100000, 'c')) << true << 65536;
    // 300 * 1024 = 307200 blanks after the object leave it well-formed JSON, so only the limit on
    // the total size can reject it.
    QTest::newRow("padding past the limit") << answer("2.0", link, "") + QByteArray(300 * 1024, ' ') << false << 0;
}

// A 5 MB version text used to be accepted whole.
void TestVersionChecker::oversizedAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    QFETCH(int, changelogSize);
    m_server.body = body;
    QSignalSpy found(VersionChecker::Instance(), &VersionChecker::versionFound);
    VersionChecker::FindNewVersionAsync();
    waitForAnswer(found, 1);
    const VersionInfo info = VersionChecker::LastVersion();
    QCOMPARE(info.valid, valid);
    QCOMPARE(int(info.changelog.size()), changelogSize);
    // A rejected answer is dropped whole, not just the field that was too long.
    if (!valid)
        QVERIFY(info.version.isEmpty() && info.link.isEmpty());
    // The parser applies the same limits when called directly, without the network part.
    QCOMPARE(VersionChecker::parseVersionInfo(body).valid, valid);
}

void TestVersionChecker::failedConnectionStillAnnounces()
{
    // Bound and never listened on, the port refuses connections, and no other program can take it meanwhile.
    QTcpSocket closed;
    // Port 0 lets the system choose a free port. The socket has to live until the end of the slot
    // to keep it reserved.
    QVERIFY(closed.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const quint16 port = closed.localPort();
    VersionChecker::baseUrl = QString("http://127.0.0.1:%1/repo/version.php").arg(port);
    QSignalSpy found(VersionChecker::Instance(), &VersionChecker::versionFound);
    VersionChecker::FindNewVersionAsync();
    waitForAnswer(found, 1);
    QVERIFY(!found.first().first().value<VersionInfo>().valid);
}

void TestVersionChecker::blockingCheck()
{
    QSignalSpy found(VersionChecker::Instance(), &VersionChecker::versionFound);
    m_server.body = R"({"valid":true,"version":"9.9"})";
    const VersionInfo info = VersionChecker::findNewVersion("de_DE");
    QVERIFY(info.valid);
    QCOMPARE(info.version, QString("9.9"));
    QCOMPARE(VersionChecker::LastVersion().version, QString("9.9"));
    // The blocking check returns its result and updates LastVersion but announces nothing, so
    // listeners to versionFound do not hear of it.
    QCOMPARE(found.count(), 0);
    QVERIFY(m_server.targets.first().contains("&locale=de_DE&"));

    // A hung service gives up after the time-out instead of waiting for ever.
    m_server.hang = true;
    VersionChecker::setRequestTimeout(300);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!VersionChecker::findNewVersion("de_DE").valid);
    QVERIFY(timer.elapsed() < 3000);
    VersionChecker::setRequestTimeout(2000);
}

void TestVersionChecker::periodicChecking()
{
    QSignalSpy found(VersionChecker::Instance(), &VersionChecker::versionFound);
    // -1 is reported until checking is first started; a start with false leaves it so and sends
    // nothing.
    QCOMPARE(VersionChecker::checkInterval(), -1);
    VersionChecker::StartChecking(false, 600);
    QCOMPARE(VersionChecker::checkInterval(), -1);
    QCOMPARE(m_server.requests(), 0);

    VersionChecker::StartChecking(true, 600);
    QCOMPARE(VersionChecker::checkInterval(), 600000);
    waitForAnswer(found, 1); // asks at once

    // The running timer takes the new period, but the check asked for at once falls under the
    // spacing rule: the clock has not moved since the first request. The same holds for the next
    // start.
    VersionChecker::StartChecking(true, 5);
    QCOMPARE(VersionChecker::checkInterval(), 5000);
    VersionChecker::StartChecking(true, 0);
    QCOMPARE(VersionChecker::checkInterval(), 5000);
    advance(10);
    // 0 and 1 second both end at 5000 ms, the period already in force. Thanks to the step before
    // it, this start also sends a check.
    VersionChecker::StartChecking(true, 1);
    QCOMPARE(VersionChecker::checkInterval(), 5000);
    waitForAnswer(found, 2);

    // The timer itself asks again after its period.
    advance(10);
    // 8000 ms leave three seconds of slack over the period of 5000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(found.count(), 3, 8000);
    // Stopping is not offered: a false start leaves it running.
    VersionChecker::StartChecking(false, 600);
    QCOMPARE(VersionChecker::checkInterval(), 5000);
    // Puts the timer back to ten minutes so that it does not fire during the remaining slots.
    VersionChecker::StartChecking(true, 600);
}

void TestVersionChecker::zero4Numbers_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("text");

    // The last two parts take four digits each: 1 * 100000000 + 7 * 10000 + 25 = 100070025. The
    // text form is padded with zeros to nine digits.
    QTest::newRow("three parts") << "1.7.25" << qint64(100070025) << "100070025";
    QTest::newRow("leading zero part") << "0.7.25" << qint64(70025) << "000070025";
    QTest::newRow("empty") << "" << qint64(0) << "000000000";
    // An empty part counts as 0 but keeps its place, as does the unreadable x in the last row.
    QTest::newRow("empty middle") << "1..2" << qint64(100000002) << "100000002";
    // Places are counted from the right, so 2 lands in the middle: 2 * 10000 + 0 = 20000, the
    // number that 0.2.0 would give.
    QTest::newRow("two parts by position") << "2.0" << qint64(20000) << "000020000";
    QTest::newRow("unreadable part") << "1.x.3" << qint64(100000003) << "100000003";
}

void TestVersionChecker::zero4Numbers()
{
    QFETCH(QString, version);
    QFETCH(qint64, number);
    QFETCH(QString, text);
    QCOMPARE(VersionChecker::versionToZero4Number(version), number);
    QCOMPARE(VersionChecker::versionToZero4String(version), text);

    QCOMPARE(VersionChecker::versionFromZero4String("100070025"), QString("1.7.25"));
    QCOMPARE(VersionChecker::versionFromZero4String("123"), QString("0.0.123"));
    QCOMPARE(VersionChecker::versionFromZero4String("100000005"), QString("1.0.5"));
    // Missing leading zeros do no harm: the last four digits give 25, the 7 before them is the
    // middle part, and the first part is 0. Text that is no number gives 0.0.0.
    QCOMPARE(VersionChecker::versionFromZero4String("70025"), QString("0.7.25"));
    QCOMPARE(VersionChecker::versionFromZero4String("junk"), QString("0.0.0"));
}

// Sockets, timers and the event loop need only a QCoreApplication, so no display is required.
QTEST_GUILESS_MAIN(TestVersionChecker)
#include "tst_versionchecker.moc"
#include "moc_stubupdateserver.cpp"
