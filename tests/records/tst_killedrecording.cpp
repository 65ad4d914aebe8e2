#include "records/annotationjournal.h"
#include "records/edfreader.h"
#include "records/edfwriter.h"
#include "records/interruptedrecord.h"
#include "recordtestutil.h"
#include "skips.h"

#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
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

// How the child annotates: `perBlock` annotations 5 ms apart before every `every`-th block, the first at that
// block's start.
struct Pace
{
    int every = 3;
    int perBlock = 1;
    qint64 onsetMs(int n) const { return qint64(n / perBlock) * every * 1000 * kBlock / kRate + (n % perBlock) * 5; }
};

// The child: records block after block with its annotations, and reports (whole records, annotations made)
// after each block. With hold > -1 it waits to be killed once that many records are whole; otherwise it runs
// on until it is killed.
[[noreturn]] void record(const QString& path, int hold, int report, int wait, Pace pace)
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
        for (int k = 0; b % pace.every == 0 && k < pace.perBlock; k++)
            if (w.addAnnotation(note(made), int(pace.onsetMs(made))) >= 0)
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
    int made = 0;    // annotations it had reported accepted
    bool ok = false;
};

// Starts the child, reads its reports until it has `atLeast` whole records, kills it with SIGKILL.
Killed recordAndKill(const QString& path, int hold, int atLeast, Pace pace)
{
    int report[2], wait[2];
    if (pipe(report) || pipe(wait))
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        close(wait[1]);
        record(path, hold, report[1], wait[0], pace);
    }
    close(report[1]);
    close(wait[0]);
    Killed k;
    int message[2] = {0, 0};
    while (read(report[0], message, sizeof(message)) == sizeof(message)) {
        k.records = message[0];
        k.made = message[1];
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

// Every TAL text of a record as the independent reader sees it, with its onset in microseconds from the first
// sample.
QMap<QString, qint64> independentNotes(const QJsonObject& info)
{
    QMap<QString, qint64> notes;
    for (const auto& rec : info["tals"].toArray())
        for (const auto& sig : rec.toArray())
            for (const auto& tal : sig.toArray())
                for (const auto& t : tal.toObject()["texts"].toArray())
                    if (!t.toString().isEmpty())
                        notes.insert(t.toString(), onsetFromStartUs(info, tal.toObject()));
    return notes;
}

} // namespace

// A recording killed at any moment keeps its header, every whole record and every annotation made before
// the last whole record, for the independent reader as for ours; the rest of its annotations are in its
// journal, and finishing it puts every one of them into the file at its onset.
class TestKilledRecording : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void killedAtSeveralMoments_data()
    {
        QTest::addColumn<int>("hold");
        QTest::addColumn<int>("atLeast");
        QTest::addColumn<int>("every");
        QTest::addColumn<int>("perBlock");
        QTest::newRow("right after the open") << 0 << 0 << 3 << 1;
        QTest::newRow("after the first record") << 1 << 1 << 3 << 1;
        QTest::newRow("after seven records") << 7 << 7 << 3 << 1;
        QTest::newRow("while writing, early") << -1 << 2 << 3 << 1;
        QTest::newRow("while writing, later") << -1 << 40 << 3 << 1;
        // more than the annotation signals carry as the records go out
        QTest::newRow("200 a second, after seven records") << 7 << 7 << 1 << 20;
        QTest::newRow("200 a second, while writing") << -1 << 30 << 1 << 20;
    }

    void killedAtSeveralMoments()
    {
        QFETCH(int, hold);
        QFETCH(int, atLeast);
        QFETCH(int, every);
        QFETCH(int, perBlock);
        const Pace pace{every, perBlock};
        const QString p = m_dir.filePath(QString("killed-%1-%2-%3.edf").arg(hold).arg(atLeast).arg(perBlock));
        const Killed k = recordAndKill(p, hold, atLeast, pace);
        QVERIFY(k.ok);

        const QJsonObject info = independentRead(p);
        QVERIFY(!info.isEmpty());
        QCOMPARE(info["records_field"].toString(), QString("-1      "));
        const int whole = info["records_in_size"].toInt();
        if (hold >= 0)
            QCOMPARE(whole, hold);
        QVERIFY(whole >= k.records);
        QCOMPARE(info["signals"].toArray().size(), kChannels + 2);

        // in the file: annotations timed before the end of the last whole record, and none after it; all of
        // them while the records carry them as they come
        QSet<QString> expected;
        for (int n = 0; pace.onsetMs(n) < whole * 1000; n++)
            expected << note(n);
        const QList<QString> killedNotes = independentNotes(info).keys();
        const QSet<QString> inFile(killedNotes.begin(), killedNotes.end());
        QVERIFY((inFile - expected).isEmpty());
        if (perBlock == 1)
            QCOMPARE(inFile, expected);

        EDFReader r(p);
        QVERIFY2(r.open(), qPrintable(r.lastError()));
        QCOMPARE(r.durationSeconds, double(whole));
        QCOMPARE(r.channelCount, kChannels);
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
        r.close();

        // finished as the next start does it: every annotation the child was told was kept, at its onset,
        // those after the last whole second in that second, added without signal
        const QList<AnnotationJournal::Entry> journal = AnnotationJournal::read(AnnotationJournal::pathFor(p));
        const bool tail = std::any_of(journal.cbegin(), journal.cend(),
                                      [&](const AnnotationJournal::Entry& e) { return e.onsetUs >= whole * 1000000LL; });
        const InterruptedRecord::Result result = InterruptedRecord::finish(p);
        QVERIFY2(result.finished, qPrintable(result.error));
        QCOMPARE(result.secondAdded, tail);
        const int kept = whole + (tail ? 1 : 0);
        QCOMPARE(result.records, qint64(kept));
        QVERIFY(!QFile::exists(AnnotationJournal::pathFor(p)));
        const QJsonObject finished = independentRead(p);
        QCOMPARE(finished["records_field"].toString().trimmed().toInt(), kept);
        QCOMPARE(finished["size_remainder"].toInt(), 0);
        const QMap<QString, qint64> notes = independentNotes(finished);
        for (int n = 0; n < k.made; n++)
            QVERIFY2(notes.value(note(n), -1) == pace.onsetMs(n) * 1000, qPrintable(note(n)));
        // and those it made after its last report where they belong
        for (auto it = notes.cbegin(); it != notes.cend(); ++it)
            QCOMPARE(it.value(), pace.onsetMs(it.key().section(' ', 1).toInt()) * 1000);

        // MNE for the annotations that came faster than the records carry them
        if (perBlock == 1)
            return;
        bool missing = false;
        QString error;
        const QJsonObject mne = runScript("mnecheck.py", {p}, &missing, &error)[p].toObject();
        if (missing)
            SIGMORA_SKIP_MISSING("MNE-Python is not installed");
        QVERIFY2(!mne.isEmpty() && !mne.contains("error"), qPrintable(error + mne["error"].toString()));
        QCOMPARE(mne["data"].toArray()[0].toArray().size(), kept * kRate);
        QMap<QString, qint64> seen;
        for (const QJsonValue& a : mne["annotations"].toArray())
            seen.insert(a.toArray()[2].toString(), std::llround(a.toArray()[0].toDouble() * 1e6));
        for (int n = 0; n < k.made; n++)
            QVERIFY2(seen.value(note(n), -1) == pace.onsetMs(n) * 1000, qPrintable(note(n)));
    }
};

QTEST_GUILESS_MAIN(TestKilledRecording)
#include "tst_killedrecording.moc"
