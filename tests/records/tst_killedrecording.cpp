#include "records/edfreader.h"
#include "records/edfwriter.h"
#include "recordtestutil.h"

#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace recordtest;

namespace {
constexpr int kChannels = 4;
constexpr int kRate = 250;
constexpr int kBlock = 25; // a tenth of a second, as a device delivers it

float sample(int channel, long long k) { return float(std::round(100.0 * (50.0 * std::sin(0.01 * k) + 10 * channel)) / 100.0); }

QString note(int n) { return QString("note %1").arg(n); }

// The child: records block after block, an annotation before every third block timed at that block's
// start, and reports (whole records, annotations made) after each block. With hold > -1 it waits to be
// killed once that many records are whole; otherwise it runs on until it is killed.
[[noreturn]] void record(const QString& path, int hold, int report, int wait)
{
    EDFWriter w(path, {"C3", "C4", "O1", "O2"}, kRate);
    int made = 0;
    const auto tell = [&] {
        const int message[2] = {int(w.getDurationSeconds()), made};
        if (write(report, message, sizeof(message)) != sizeof(message))
            _exit(2);
    };
    tell();
    QList<float> data(kChannels * kBlock);
    for (long long b = 0; b < 100000; b++) {
        if (hold >= 0 && int(w.getDurationSeconds()) >= hold) {
            char c;
            while (read(wait, &c, 1) < 0) {
            }
            _exit(0);
        }
        if (b % 3 == 0 && w.addAnnotation(note(made), int(b * 1000 * kBlock / kRate)) >= 0)
            made++;
        for (int c = 0; c < kChannels; c++)
            for (int k = 0; k < kBlock; k++)
                data[c * kBlock + k] = sample(c, b * kBlock + k);
        w.writeData(kBlock, data.constData());
        tell();
    }
    _exit(0);
}

struct Killed
{
    int records = 0; // whole records the child had reported before the kill
    bool ok = false;
};

// Starts the child, reads its reports until it has `atLeast` whole records, kills it with SIGKILL.
Killed recordAndKill(const QString& path, int hold, int atLeast)
{
    int report[2], wait[2];
    if (pipe(report) || pipe(wait))
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        close(wait[1]);
        record(path, hold, report[1], wait[0]);
    }
    close(report[1]);
    close(wait[0]);
    Killed k;
    int message[2] = {0, 0};
    while (read(report[0], message, sizeof(message)) == sizeof(message)) {
        k.records = message[0];
        if (k.records >= atLeast)
            break;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(report[0]);
    close(wait[1]);
    k.ok = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return k;
}
} // namespace

// A recording killed at any moment keeps its header, every whole record and every annotation made before
// the last whole record, for the independent reader as for ours.
class TestKilledRecording : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void killedAtSeveralMoments_data()
    {
        QTest::addColumn<int>("hold");
        QTest::addColumn<int>("atLeast");
        QTest::newRow("right after the open") << 0 << 0;
        QTest::newRow("after the first record") << 1 << 1;
        QTest::newRow("after seven records") << 7 << 7;
        QTest::newRow("while writing, early") << -1 << 2;
        QTest::newRow("while writing, later") << -1 << 40;
    }

    void killedAtSeveralMoments()
    {
        QFETCH(int, hold);
        QFETCH(int, atLeast);
        const QString p = m_dir.filePath(QString("killed-%1-%2.edf").arg(hold).arg(atLeast));
        const Killed k = recordAndKill(p, hold, atLeast);
        QVERIFY(k.ok);

        const QJsonObject info = independentRead(p);
        QVERIFY(!info.isEmpty());
        QCOMPARE(info["records_field"].toString(), QString("-1      "));
        const int whole = info["records_in_size"].toInt();
        if (hold >= 0)
            QCOMPARE(whole, hold);
        QVERIFY(whole >= k.records);
        QCOMPARE(info["signals"].toArray().size(), kChannels + 2);

        // every annotation timed before the end of the last whole record, and none after it
        QSet<QString> expected;
        for (int n = 0; n * 3 * 100 < whole * 1000; n++)
            expected << note(n);
        QSet<QString> outside;
        for (const auto& rec : info["tals"].toArray())
            for (const auto& sig : rec.toArray())
                for (const auto& tal : sig.toArray())
                    for (const auto& t : tal.toObject()["texts"].toArray())
                        if (!t.toString().isEmpty())
                            outside << t.toString();
        QCOMPARE(outside, expected);

        EDFReader r(p);
        QVERIFY2(r.open(), qPrintable(r.lastError()));
        QCOMPARE(r.durationSeconds, double(whole));
        QCOMPARE(r.channelCount, kChannels);
        QSet<QString> ours;
        for (const auto& a : r.annotations)
            ours << QString::fromUtf8(a.text);
        QCOMPARE(ours, expected);
        for (const auto& a : r.annotations) {
            const int n = QString::fromUtf8(a.text).section(' ', 1).toInt();
            QCOMPARE(a.onset, qint64(n) * 3 * 100 * 10000);
        }
        const double step = 4000.0 / 65535.0;
        for (int c = 0; c < kChannels; c++) {
            const QList<double> got = r.getChannelData(unsigned(c), 0, qint64(whole) * kRate);
            const QJsonArray theirs = info["physical"].toObject()[QString::number(c)].toArray();
            QCOMPARE(theirs.size(), got.size());
            for (int i = 0; i < got.size(); i += 7) {
                QVERIFY(std::fabs(got[i] - sample(c, i)) <= step);
                QVERIFY(std::fabs(theirs[i].toDouble() + sample(c, i)) <= step);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestKilledRecording)
#include "tst_killedrecording.moc"
