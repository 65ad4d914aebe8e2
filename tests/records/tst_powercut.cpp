#include "core/clock.h"
#include "records/annotationjournal.h"
#include "records/edfreader.h"
#include "records/edfwriter.h"
#include "records/filesync.h"
#include "records/interruptedrecord.h"
#include "recordtestutil.h"
#include "skips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

using namespace recordtest;

namespace {

// What the disk holds through a power cut: each file as it stood at its last sync, and nothing of what was
// written after it. It stands in for fdatasync, and notes every call in order.
class Disk
{
public:
    struct Call
    {
        QString path;
        std::thread::id thread;
        bool journalThere = false;
    };

    int sync(int fd)
    {
        const QString link = QString("/proc/self/fd/%1").arg(fd);
        const QString path = QFileInfo(link).symLinkTarget();
        std::lock_guard lock(m_mutex);
        m_calls.append({path, std::this_thread::get_id(), QFile::exists(AnnotationJournal::pathFor(path))});
        if (m_failing.contains(path)) {
            errno = EIO;
            return -1;
        }
        if (!QFileInfo(path).isDir())
            m_files[path] = readFile(link);
        return 0;
    }

    void fail(const QString& path)
    {
        std::lock_guard lock(m_mutex);
        m_failing << path;
    }
    QMap<QString, QByteArray> files() const
    {
        std::lock_guard lock(m_mutex);
        return m_files;
    }
    QList<Call> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex;
    QMap<QString, QByteArray> m_files;
    QList<Call> m_calls;
    QStringList m_failing;
};

} // namespace

class TestPowerCut : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Steps the clock to the next second of the syncs and waits for the pass it makes.
    static bool nextPass(SteppedClock& clock, FileSync& sync, qint64 ms)
    {
        const qint64 before = sync.passes();
        clock.advanceMs(ms);
        sync.wake();
        return sync.waitForPass(before, 30000);
    }

private slots:
    // A power cut keeps what the last pass synced: every second recorded before it and every annotation
    // answered before it, placed by the next start and read back by the studio's reader and by MNE; what
    // came after it is lost. The passes run on a thread of their own.
    void aPowerCutLosesAtMostTheLastSecond()
    {
        SteppedClock clock;
        Disk disk;
        FileSync sync(&clock, [&disk](int fd) { return disk.sync(fd); });
        const QString folder = path("recording/");
        QVERIFY(QDir().mkpath(folder));
        const QString p = folder + "cut.edf";
        EDFWriter w(p, labels(2), 100, {}, {}, &clock);
        w.setFileSync(&sync);
        QVERIFY(w.isFileOpen());

        QList<QPair<qint64, QString>> answered;
        QList<QPair<qint64, QString>> synced;
        constexpr int seconds = 5;
        for (int s = 0; s < seconds; ++s) {
            for (int k = 0; k < 10; ++k) {
                const QString text = QString("mark %1").arg(s * 10 + k);
                const int onset = w.addAnnotation(text);
                QCOMPARE(onset, s * 1000 + k * 95);
                answered.append({onset * 1000LL, text});
                clock.advanceMs(95);
            }
            w.writeData(block(2, s * 100, 100));
            QVERIFY(nextPass(clock, sync, 50));
            synced = answered;
        }
        const std::thread::id here = std::this_thread::get_id();
        for (const Disk::Call& call : disk.calls())
            QVERIFY2(call.thread != here, qPrintable(call.path));
        QVERIFY(w.addAnnotation("after the last pass") >= 0);
        w.writeData(block(2, seconds * 100, 50));

        // the power goes: what the disk holds lies where the next start finds it
        const QString after = path("after/");
        QVERIFY(QDir().mkpath(after));
        const QMap<QString, QByteArray> disk0 = disk.files();
        QCOMPARE(disk0.keys(), QStringList({p, AnnotationJournal::pathFor(p)}));
        for (auto it = disk0.cbegin(); it != disk0.cend(); ++it) {
            QFile f(after + QFileInfo(it.key()).fileName());
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(it.value()) == it.value().size());
        }
        const QString cut = after + "cut.edf";
        const InterruptedRecord::Result result = InterruptedRecord::finish(cut);
        QVERIFY2(result.finished, qPrintable(result.error));
        QCOMPARE(result.records, qint64(seconds));

        EDFReader reader(cut);
        QVERIFY(reader.open());
        QCOMPARE(reader.durationSeconds, double(seconds));
        QList<QPair<qint64, QString>> ours;
        for (const edf_annotation_struct& a : reader.annotations)
            ours.append({a.onset / 10, QString::fromUtf8(a.text)});
        std::sort(ours.begin(), ours.end());
        QCOMPARE(ours, synced);
        reader.close();

        bool missing = false;
        QString error;
        const QJsonObject mne = runScript("mnecheck.py", {cut}, &missing, &error)[cut].toObject();
        if (missing)
            SIGMORA_SKIP_MISSING("MNE-Python is not installed");
        QVERIFY2(!mne.isEmpty() && !mne.contains("error"), qPrintable(error + mne["error"].toString()));
        QCOMPARE(mne["data"].toArray()[0].toArray().size(), seconds * 100);
        QList<QPair<qint64, QString>> theirs;
        for (const auto& e : mne["annotations"].toArray())
            theirs.append({std::llround(e.toArray()[0].toDouble() * 1e6), e.toArray()[2].toString()});
        std::sort(theirs.begin(), theirs.end());
        QCOMPARE(theirs, synced);
    }

    // A stop syncs the finished record before its journal goes, so a power cut after it keeps the file as it
    // was closed.
    void theStopSyncsTheRecordBeforeItsJournalGoes()
    {
        SteppedClock clock;
        Disk disk;
        FileSync sync(&clock, [&disk](int fd) { return disk.sync(fd); });
        const QString p = path("stop.edf");
        EDFWriter w(p, labels(2), 100, {}, {}, &clock);
        w.setFileSync(&sync);
        QCOMPARE(w.addAnnotation("kept", 100), 100);
        w.writeData(block(2, 0, 150));
        QVERIFY(w.close(true));
        QVERIFY(!QFile::exists(AnnotationJournal::pathFor(p)));
        QList<Disk::Call> ofRecord;
        for (const Disk::Call& call : disk.calls())
            if (call.path == p)
                ofRecord << call;
        QVERIFY(!ofRecord.isEmpty());
        QVERIFY(ofRecord.last().journalThere);
        QCOMPARE(disk.files().value(p), readFile(p));
    }

    // A copy that stands in only while it is viewed (the refiltered copy) costs the disk no sync, neither in the
    // passes nor at its close; it is the same file.
    void aCopyForViewingIsNeverSynced()
    {
        SteppedClock clock;
        Disk disk;
        FileSync sync(&clock, [&disk](int fd) { return disk.sync(fd); });
        const QString p = path("viewed.edf");
        // a recording beside it keeps the passes going
        EDFWriter recording(path("recorded.edf"), labels(2), 100, {}, {}, &clock);
        recording.setFileSync(&sync);
        EDFWriter w(p, labels(2), 100, {}, {}, &clock);
        w.setFileSync(&sync);
        w.setSynced(false);
        QCOMPARE(w.addAnnotation("kept", 100), 100);
        w.writeData(block(2, 0, 150));
        recording.writeData(block(2, 0, 150));
        QVERIFY(nextPass(clock, sync, 1000));
        w.writeData(block(2, 150, 100));
        QVERIFY(w.close(true));
        QVERIFY(recording.close(true));
        QStringList synced;
        for (const Disk::Call& call : disk.calls())
            synced << call.path;
        QVERIFY2(synced.contains(path("recorded.edf")), qPrintable(synced.join(' ')));
        QVERIFY2(!synced.contains(p) && !synced.contains(AnnotationJournal::pathFor(p)), qPrintable(synced.join(' ')));
        EDFReader reader(p);
        QVERIFY(reader.open());
        QCOMPARE(reader.edfHeader().datarecord_count, qint64(3));
    }

    // The disk refusing a sync is a failed write: the recording ends with the reason, while recording as at
    // the stop, and the journal stays for the next start.
    void aRefusedSyncEndsTheRecording_data()
    {
        QTest::addColumn<bool>("atTheStop");
        QTest::newRow("while recording") << false;
        QTest::newRow("at the stop") << true;
    }
    void aRefusedSyncEndsTheRecording()
    {
        QFETCH(bool, atTheStop);
        SteppedClock clock;
        Disk disk;
        FileSync sync(&clock, [&disk](int fd) { return disk.sync(fd); });
        const QString p = path(atTheStop ? "refused-stop.edf" : "refused.edf");
        EDFWriter w(p, labels(2), 100, {}, {}, &clock);
        w.setFileSync(&sync);
        QSignalSpy failed(&w, &EDFWriter::recordFailed);
        QCOMPARE(w.addAnnotation("kept", 100), 100);
        w.writeData(block(2, 0, 100));
        disk.fail(p);
        if (atTheStop) {
            QVERIFY(!w.close(true));
        } else {
            QVERIFY(nextPass(clock, sync, 1000));
            w.writeData(block(2, 100, 100));
            QVERIFY(!w.isFileOpen());
        }
        QCOMPARE(failed.count(), 1);
        const QString reason = failed[0][1].toString();
        QVERIFY2(reason.contains(p + " could not be written to the disk") && reason.contains(strerror(EIO)),
                 qPrintable(reason));
        QVERIFY(QFile::exists(AnnotationJournal::pathFor(p)));
    }
};

QTEST_GUILESS_MAIN(TestPowerCut)
#include "tst_powercut.moc"
