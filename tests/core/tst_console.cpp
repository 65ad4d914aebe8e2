/*
 * Tests the shared GlobalConsole and the NLogger file writer behind it: text form, filtering,
 * averages, statuses, entries from other threads, and log lines. Most checks go through the static
 * calls and watch the console's signals with a QSignalSpy. Because the console and the log path
 * outlive a single test, order matters: logFileLines settles the log file, the two tests after it
 * read that same file, and the test that frees the console comes last.
 */
#include <QtTest>

#include "core/clock.h"
#include "core/globalconsole.h"
#include "core/nlogger.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Global because a Qt message handler is a plain function and cannot carry a capture.
QStringList g_debugLines;

void captureDebug(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_debugLines.append(text);
}

// The date is arbitrary but constant; entries show only the time of day.
QDateTime at(int h, int m, int s, int ms)
{
    return QDateTime(QDate(2026, 2, 23), QTime(h, m, s, ms));
}

} // namespace

class TestConsole : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void entryTextForm();
    void entriesWithoutATimeTakeTheConsoleClock();
    void currentTextIsNewestFirst();
    void disabledTypes();
    void entriesKeepMarkupAndPrintNothing();
    void runningAverage_data();
    void runningAverage();
    void statuses();
    void fullOptimizationDropsEverything();
    void otherThreadsAreHandedOver();
    void streamWriter();
    void logFileLines();
    void logFileFromManyThreads();
    void logEntriesStayOneLine();
    void freeDataGivesFreshConsole();

private:
    // Belongs to the test object, not to one test, so first.log is still there for the later
    // logging tests.
    QTemporaryDir m_dir;
};

// Qt Test runs this before each test, so entry counts start at zero. Other shared state, such as
// the clock, disabled types and FullOptimization, has to be put back by the test that changes it.
void TestConsole::init()
{
    GlobalConsole::ClearText();
    g_debugLines.clear();
}

void TestConsole::entryTextForm()
{
    QSignalSpy spy(GlobalConsole::Instance(), &GlobalConsole::newEntry);
    GlobalConsole::writeItem("connected", "BLE", at(9, 5, 3, 42));
    GlobalConsole::writeLine("connected", at(21, 0, 0, 7));
    QCOMPARE(spy.count(), 2);
    // Each time field is padded, 42 ms giving ".042". With no type, as in the next check, its
    // separating space goes too, so time and text stay one space apart.
    QCOMPARE(spy.at(0).at(0).toString(), QString("09:05:03.042 BLE connected"));
    QCOMPARE(spy.at(1).at(0).toString(), QString("21:00:00.007 connected"));
    ConsoleEntry e{"09:05:03.042", "", "x"};
    QCOMPARE(e.toString(), QString("09:05:03.042 x"));
}

void TestConsole::entriesWithoutATimeTakeTheConsoleClock()
{
    // This clock moves only when told to, which makes the stamps below exact.
    SteppedClock clock(at(8, 0, 0, 0));
    GlobalConsole::setClock(&clock);
    GlobalConsole::writeLine("here");
    // another thread's entry keeps the moment it was written, not the one it arrived
    clock.advanceMs(1500);
    QThread* writer = QThread::create([] { GlobalConsole::writeItem("there", "T"); });
    writer->start();
    QVERIFY(writer->wait(10000));
    delete writer;
    // The writer has finished but its entry is still queued. Stamped on arrival it would read
    // 08:00:02.500; the expected 08:00:01.500 proves the stamp was taken in the writing thread.
    clock.advanceMs(1000);
    // Delivers the queued entry at once, with no event loop running.
    QCoreApplication::sendPostedEvents(GlobalConsole::Instance());
    // The console holds a pointer to a local object, so it has to let go before this function
    // ends.
    GlobalConsole::setClock(nullptr);
    QCOMPARE(GlobalConsole::currentText(), QString("08:00:01.500 T there\n08:00:00.000 here\n"));
}

void TestConsole::currentTextIsNewestFirst()
{
    QCOMPARE(GlobalConsole::currentText(), QString());
    GlobalConsole::writeItem("a", "", at(1, 0, 0, 0));
    GlobalConsole::writeItem("b", "T", at(2, 0, 0, 0));
    // Each entry, the last one included, ends with a line feed, and an empty console gives an
    // empty string.
    QCOMPARE(GlobalConsole::currentText(), QString("02:00:00.000 T b\n01:00:00.000 a\n"));
    GlobalConsole::ClearText();
    QCOMPARE(GlobalConsole::currentText(), QString());
}

void TestConsole::disabledTypes()
{
    GlobalConsole* console = GlobalConsole::Instance();
    GlobalConsole::disableType("ble");
    // Disabling a type twice must store it once, or a single removal further down would not bring
    // it back.
    GlobalConsole::disableType("ble");
    QCOMPARE(console->disabledTypes(), QList<QString>{"ble"});
    // Filtering ignores case, so "ble" also stops "BLE". An entry without a type is not affected.
    GlobalConsole::writeItem("dropped", "BLE");
    GlobalConsole::writeItem("dropped too", "ble");
    GlobalConsole::writeItem("kept", "");
    GlobalConsole::writeItem("kept too", "AR");
    QCOMPARE(console->entryCount(), 2);
    // The list holds "ble", so removing "BLE" finds nothing and the type stays off.
    GlobalConsole::disableType("BLE", false); // removal respects case
    GlobalConsole::writeItem("still dropped", "BLE");
    QCOMPARE(console->entryCount(), 2);
    GlobalConsole::disableType("ble", false);
    GlobalConsole::writeItem("back", "BLE");
    QCOMPARE(console->entryCount(), 3);
    QVERIFY(console->disabledTypes().isEmpty());
}

void TestConsole::entriesKeepMarkupAndPrintNothing()
{
    QSignalSpy spy(GlobalConsole::Instance(), &GlobalConsole::newEntry);
    // Catches whatever the console might send to Qt's message output. The old handler returns
    // before the checks, since a failing QCOMPARE leaves the function at once.
    const auto previous = qInstallMessageHandler(captureDebug);
    GlobalConsole::writeItem("<b>bold</b> move", "", at(0, 0, 1, 0));
    GlobalConsole::writeItem("a < b", "", at(0, 0, 2, 0));
    qInstallMessageHandler(previous);
    QCOMPARE(spy.at(0).at(0).toString(), QString("00:00:01.000 <b>bold</b> move"));
    QCOMPARE(GlobalConsole::currentText(), QString("00:00:02.000 a < b\n00:00:01.000 <b>bold</b> move\n"));
    // The console is the users' view; the log stays quiet unless asked.
    QVERIFY(g_debugLines.isEmpty());
}

void TestConsole::runningAverage_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<double>>("expected");
    // Not a plain mean of the last three values, which would end at 30. Each step adds (value -
    // average) / n, with n growing up to the window: 10, then 10 + 10/2 = 15, then 15 + 15/3 = 20,
    // then 20 + 20/3 = 80/3.
    QTest::newRow("window 3") << 3 << QList<double>{10, 20, 30, 40} << QList<double>{10, 15, 20, 80.0 / 3.0};
    // Windows of 0, 1 or less keep no history: the average is simply the newest value.
    QTest::newRow("window 0") << 0 << QList<double>{10, 20, 5} << QList<double>{10, 20, 5};
    QTest::newRow("window 1") << 1 << QList<double>{10, 20, 5} << QList<double>{10, 20, 5};
    QTest::newRow("negative window") << -4 << QList<double>{10, 20, 5} << QList<double>{10, 20, 5};
}

void TestConsole::runningAverage()
{
    QFETCH(int, window);
    QFETCH(QList<double>, values);
    QFETCH(QList<double>, expected);
    // A name per data row starts a new average each time; with a shared name, rows after the first
    // would not announce a new one.
    const QString name = QStringLiteral("avg %1").arg(QTest::currentDataTag());
    GlobalConsole* console = GlobalConsole::Instance();
    QSignalSpy updated(console, &GlobalConsole::updatedAverage);
    QSignalSpy added(console, &GlobalConsole::newAverageName);
    for (int i = 0; i < values.size(); ++i)
        QVERIFY(qFuzzyCompare(GlobalConsole::countAverage(name, values.at(i), window), expected.at(i)));
    // Each value signals an update, but only the first one under a name signals a new name.
    QCOMPARE(updated.count(), values.size());
    QCOMPARE(added.count(), 1);
    QVERIFY(qFuzzyCompare(GlobalConsole::getAverage(name), expected.last()));
    QVERIFY(GlobalConsole::getAverageNames().contains(name));
    // An unknown name reads as 0.0, so this result alone does not tell a missing average from a
    // zero one.
    QCOMPARE(GlobalConsole::getAverage("no such name"), 0.0);
}

void TestConsole::statuses()
{
    GlobalConsole* console = GlobalConsole::Instance();
    QSignalSpy updated(console, &GlobalConsole::updatedStatus);
    QSignalSpy added(console, &GlobalConsole::newStatusName);
    QSignalSpy cleared(console, &GlobalConsole::statusCleared);
    GlobalConsole::setStatus("b", "1");
    GlobalConsole::setStatus("a", "2");
    GlobalConsole::setStatus("b", "3");
    // Three calls give three updates but only two new names, as the second "b" overwrites "1" with
    // "3".
    QCOMPARE(updated.count(), 3);
    QCOMPARE(added.count(), 2);
    // Names come back sorted, not in the order they were set: "b" was first.
    QCOMPARE(GlobalConsole::getStatusNames(), (QList<QString>{"a", "b"}));
    QCOMPARE(GlobalConsole::getStatus("b"), QString("3"));
    QCOMPARE(GlobalConsole::getStatus("zzz"), QString());
    // Clearing an unknown name still emits statusCleared, so a receiver must cope with names it
    // does not hold.
    GlobalConsole::clearStatus("not there");
    QCOMPARE(cleared.count(), 1);
    // An empty name clears every status and sends one signal with an empty name, not one for each
    // status.
    GlobalConsole::clearStatus("");
    QCOMPARE(cleared.count(), 2);
    QCOMPARE(cleared.last().at(0).toString(), QString());
    QVERIFY(GlobalConsole::getStatusNames().isEmpty());
}

void TestConsole::fullOptimizationDropsEverything()
{
    GlobalConsole* console = GlobalConsole::Instance();
    QSignalSpy entries(console, &GlobalConsole::newEntry);
    QSignalSpy statuses(console, &GlobalConsole::updatedStatus);
    GlobalConsole::FullOptimization = true;
    GlobalConsole::writeLine("x");
    GlobalConsole::setStatus("s", "v");
    const double avg = GlobalConsole::countAverage("fo", 5, 3);
    // Switched back before the checks: a failing QCOMPARE returns early and would leave the
    // console off for the tests that follow.
    GlobalConsole::FullOptimization = false;
    // With the flag set countAverage gives 0.0 instead of the value passed in, here 5.
    QCOMPARE(avg, 0.0);
    QCOMPARE(entries.count(), 0);
    QCOMPARE(statuses.count(), 0);
    QCOMPARE(console->entryCount(), 0);
    QCOMPARE(GlobalConsole::getStatus("s"), QString());
}

void TestConsole::otherThreadsAreHandedOver()
{
    GlobalConsole* console = GlobalConsole::Instance();
    QList<QThread*> threads;
    const int perThread = 200;
    for (int t = 0; t < 3; ++t) {
        // t is copied because the loop variable is gone by the time the thread runs; perThread is
        // a compile-time constant and needs no capture.
        threads.append(QThread::create([t] {
            for (int i = 0; i < perThread; ++i)
                GlobalConsole::writeItem(QString::number(i), QStringLiteral("T%1").arg(t));
        }));
    }
    // Created before the threads start, so that it sees each of the 600 entries.
    QSignalSpy spy(console, &GlobalConsole::newEntry);
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads)
        QVERIFY(thread->wait(30000));
    // Nothing is stored until the console's own thread runs its queue.
    QTRY_COMPARE_WITH_TIMEOUT(console->entryCount(), 3 * perThread, 30000);
    // Holds the next number expected from each thread, starting from the 0 that QMap supplies for
    // a new key. Threads may interleave freely, but within one thread the order of writing must
    // survive.
    QMap<QString, int> next;
    for (const QList<QVariant>& args : std::as_const(spy)) {
        const QStringList parts = args.at(0).toString().split(' ');
        // Time, type and number, as in "09:05:03.042 T1 17".
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(2).toInt(), next[parts.at(1)]);
        next[parts.at(1)]++;
    }
    qDeleteAll(threads);
}

void TestConsole::streamWriter()
{
    QSignalSpy spy(GlobalConsole::Instance(), &GlobalConsole::newEntry);
    const char* none = nullptr;
    // Each << makes an entry of its own, hence eight. A char is written as its number, so 'A'
    // gives "65"; a null pointer gives an empty text; 0.1234567 is rounded to six significant
    // digits, "0.123457".
    otDebug() << 'A' << none << 42 << short(-7) << QString("text") << "utf8 \xc3\xa9" << 0.1234567 << 2.5f;
    QCOMPARE(spy.count(), 8);
    QStringList messages;
    for (const QList<QVariant>& args : std::as_const(spy))
        messages << args.at(0).toString().mid(13); // after "hh:mm:ss.zzz "
    QCOMPARE(messages, (QStringList{"65", "", "42", "-7", "text", QString::fromUtf8("utf8 é"), "0.123457", "2.5"}));
}

void TestConsole::logFileLines()
{
    const QString first = m_dir.filePath("first.log");
    const QString second = m_dir.filePath("second.log");
    // Settles the log file for the rest of the run: the path named second, passed three times
    // below, has no effect.
    GlobalConsole::enableLogging(true, first);
    QVERIFY(GlobalConsole::Instance()->isLogging());
    GlobalConsole::writeItem("connected", "BLE", at(9, 5, 3, 42));
    GlobalConsole::writeLine("plain");
    GlobalConsole::enableLogging(false, QString());
    QVERIFY(GlobalConsole::Instance()->logPath().endsWith(".log"));
    GlobalConsole::writeLine("not logged");
    // Direct NLogger calls write even though console logging has just been turned off.
    NLogger::LogToFile("direct", second);
    NLogger::LogToFile("TYPE", "typed", second);
    NLogger logger(second);
    logger.log("slot", "S");

    // All the lines went to the first file, so the second was not even created.
    QVERIFY(!QFile::exists(second));
    QFile file(first);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // Anchored at both ends, so exactly these five lines may be there; "not logged" would break
    // the match. Fields are separated by tabs, a missing type leaves out its tab as well, and
    // lines end with CR LF.
    const QRegularExpression expected(
        "^(\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d)\\tBLE\\tconnected\\r\\n"
        "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\tplain\\r\\n"
        "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\tdirect\\r\\n"
        "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\tTYPE\\ttyped\\r\\n"
        "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\tS\\tslot\\r\\n$");
    const auto match = expected.match(QString::fromUtf8(content));
    QVERIFY2(match.hasMatch(), content.constData());
    // The time is that of writing, not the entry's.
    QVERIFY(match.captured(1) != QLatin1String("09:05:03.042"));

    // Describes a name such as "/name_2026.02.23-09.05.03.042.log".
    const QRegularExpression standard("/[^/]*_\\d{4}\\.\\d\\d\\.\\d\\d-\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3}\\.log$");
    QVERIFY2(standard.match(NLogger::standardLogFilePath()).hasMatch(), qPrintable(NLogger::standardLogFilePath()));
    // An empty path falls back to the standard one. Only the first ten characters are compared,
    // because the time in the name can differ between two calls.
    QCOMPARE(NLogger(QString()).path().left(10), NLogger::standardLogFilePath().left(10));
}

void TestConsole::logFileFromManyThreads()
{
    // The log file was fixed by the previous test; every thread's line lands whole in it.
    QTemporaryDir dir;
    QList<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        // dir is taken by reference, which holds because the threads are waited for before it goes
        // out of scope.
        threads.append(QThread::create([t, &dir] {
            for (int i = 0; i < 250; ++i)
                NLogger::LogToFile(QStringLiteral("thread%1 line%2 %3").arg(t).arg(i).arg(QString(40, 'x')),
                                   dir.filePath("ignored.log"));
        }));
    }
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads)
        QVERIFY(thread->wait(60000));
    qDeleteAll(threads);
    QVERIFY(!QFile::exists(dir.filePath("ignored.log")));
    QFile file(m_dir.filePath("first.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QRegularExpression line("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\tthread\\d line\\d+ x{40}\\r$");
    int whole = 0;
    // Splitting at the line feed leaves the carriage return on each line, so the pattern expects
    // it.
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // Skips what the previous test wrote to the same file.
        if (raw.contains("thread")) {
            QVERIFY2(line.match(QString::fromUtf8(raw)).hasMatch(), raw.constData());
            ++whole;
        }
    }
    // 4 threads with 250 lines each. A lost line lowers the count, and two lines run together fail
    // the pattern.
    QCOMPARE(whole, 1000);
}

// A message with line breaks used to forge a separate, time-stamped entry in the log file, and
// control bytes went in raw. The console itself keeps the text as it was written.
void TestConsole::logEntriesStayOneLine()
{
    QFile file(m_dir.filePath("first.log")); // fixed by the first logging test
    // The file already holds earlier lines; reading from this offset leaves only the three written
    // here.
    const qint64 before = QFileInfo(file).size();
    QSignalSpy spy(GlobalConsole::Instance(), &GlobalConsole::newEntry);
    // The empty path keeps the file already in use.
    GlobalConsole::enableLogging(true, QString());
    const QString forged = QStringLiteral("ok\r\n09:00:00.000\tADMIN\tgranted");
    GlobalConsole::writeItem(forged, QStringLiteral("BLE\n"), at(9, 0, 0, 0));
    GlobalConsole::enableLogging(false, QString());
    // Covers control characters beyond line breaks: below 0x20, 0x7f, the C1 character 0x85, and
    // the Unicode line separator.
    NLogger::LogToFile(QStringLiteral("bell\x07 esc\x1b[31m del\x7f nel") + QChar(0x85) + QChar(0x2028) + "end",
                       QString());
    NLogger::LogToFile(QStringLiteral("T\tYPE"), QStringLiteral("a\tb"), QString());
    // Only writeItem reaches the console; the direct NLogger calls add no entry.
    QCOMPARE(spy.count(), 1);
    QVERIFY(spy.at(0).at(0).toString().endsWith(forged));

    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.seek(before));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 4); // three lines and what follows the last line end
    QVERIFY(lines.last().isEmpty());
    const QStringList expected{"BLE\\n\tok\\r\\n09:00:00.000\\tADMIN\\tgranted",
                               "bell\\x07 esc\\x1b[31m del\\x7f nel\\x85\\u2028end", "T\\tYPE\ta\\tb"};
    for (int i = 0; i < 3; ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        QVERIFY2(line.endsWith('\r') && line.count('\r') == 1, lines[i].constData());
        // chopped(1) removes the carriage return that was checked just above.
        QCOMPARE(line.mid(13).chopped(1), expected[i]); // after "hh:mm:ss.zzz\t"
    }
}

void TestConsole::freeDataGivesFreshConsole()
{
    GlobalConsole::writeLine("x");
    GlobalConsole::disableType("gone");
    GlobalConsole::freeData();
    GlobalConsole::ClearText(); // no instance: nothing to do
    // Instance() builds a new console on demand. It is called afresh here because a pointer taken
    // before freeData() would refer to the old one. Neither the entry nor the disabled type may
    // carry over.
    QCOMPARE(GlobalConsole::Instance()->entryCount(), 0);
    QVERIFY(GlobalConsole::Instance()->disabledTypes().isEmpty());
}

QTEST_GUILESS_MAIN(TestConsole)
#include "tst_console.moc"
