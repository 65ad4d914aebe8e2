/*
 * Records from scripted devices through a DeviceProcessor and checks what ends up on disk, which
 * signals fire and what state is left after a stop or a failed start. A test builds a
 * ScriptedDevice, starts a record on a path, pushes sample blocks, and lets pipetest::deliver()
 * hand them to the processor. The record is stopped before its files are listed, parsed as text or
 * read back by an independent reader, so that the writers have finished with them. The settings
 * folder passed to a processor is kept apart from the folder being recorded into, so listings show
 * recorded files alone.
 */
#include "pipeline/deviceprocessor.h"
#include "pipeline/devicesettings.h"
#include "pipelinetestutil.h"

#include "core/clock.h"
#include "dsp/custombcialgorithm.h"
#include "records/ardwriter.h"
#include "records/edfwriter.h"
#include "skips.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

using pipetest::ScriptedDevice;

namespace {

// Returns plain files sorted by name, so a result can be compared with a literal list whatever
// order the file system gives. Subfolders are left out, and a folder that does not exist gives an
// empty list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// EDF and BDF headers pad their text fields with spaces to a fixed width, hence the trim before
// comparing.
QStringList labels(const QJsonObject& file)
{
    QStringList out;
    for (const QJsonValue& s : file["signals"].toArray())
        out << s.toObject()["label"].toString().trimmed();
    return out;
}

} // namespace

// Each slot builds its own device, processor and output folder. The member folder m_dir is shared
// between slots and serves just as the place for device settings.
class TestRecording : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Channel kind and motion sensors together decide the file set. The EEG channels O1 and O2 add
    // an .ard index table, EMG and eEMG add a .bdf beside the .edf, and ECG adds neither. Either
    // motion sensor is enough for the -acc.bdf, as the ecg row shows with gyros alone. The
    // expected names must be in sorted order, where "Dev-acc.bdf" comes before "Dev.bdf".
    void fileSets_data()
    {
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<bool>("accelerometer");
        QTest::addColumn<bool>("gyros");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("headset") << QStringList{"O1", "O2"} << false << false << QStringList{"Dev.ard", "Dev.edf"};
        QTest::newRow("emg with motion") << QStringList{"EMG1"} << true << true
                                         << QStringList{"Dev-acc.bdf", "Dev.bdf", "Dev.edf"};
        QTest::newRow("eemg") << QStringList{"eEMG1"} << false << false << QStringList{"Dev.bdf", "Dev.edf"};
        QTest::newRow("ecg") << QStringList{"ECG"} << false << true << QStringList{"Dev-acc.bdf", "Dev.edf"};
    }

    // Runs one start, a refused second start, a stop and a repeated stop, checking the signals,
    // the device's own event list, the open writers and the folder at each stage.
    void fileSets()
    {
        QFETCH(QStringList, channels);
        QFETCH(bool, accelerometer);
        QFETCH(bool, gyros);
        QFETCH(QStringList, files);
        // A fresh folder for each data row, since the listing is compared whole and files from an
        // earlier row would break it.
        QTemporaryDir dir;
        ScriptedDevice d("Dev", channels, 250);
        d.accelerometer = accelerometer;
        d.gyros = gyros;
        DeviceProcessor p(&d, m_dir.path());
        QSignalSpy prepared(&p, &DeviceProcessor::recordingPrepared);
        QSignalSpy started(&p, &DeviceProcessor::recordStarted);
        const QString path = DeviceProcessor::recordFilePath(dir.path(), "Dev");
        QVERIFY2(p.startRecord(path), qPrintable(p.lastRecordError()));
        QVERIFY(p.isRecording());
        QCOMPARE(prepared.count(), 1);
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.first().first().toString(), path);
        QCOMPARE(filesIn(dir.path()), files);
        QCOMPARE(d.recordEvents, QStringList{"started " + path});
        QVERIFY(p.edfWriter());
        // A writer pointer is non-null exactly when its file is expected, so the accessors and the
        // folder listing must agree.
        QCOMPARE(p.bdfWriter() != nullptr, files.contains("Dev.bdf"));
        QCOMPARE(p.extraEdfWriter() != nullptr, files.contains("Dev-acc.bdf"));
        QCOMPARE(p.ardWriter() != nullptr, files.contains("Dev.ard"));

        // a second start while recording opens nothing new
        EDFWriter* main = p.edfWriter();
        QVERIFY(!p.startRecord(dir.filePath("Other.edf")));
        QCOMPARE(p.edfWriter(), main);
        QCOMPARE(filesIn(dir.path()), files);

        QSignalSpy stopped(&p, &DeviceProcessor::recordStopped);
        p.stopRecord();
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!p.isRecording());
        QVERIFY(!p.edfWriter() && !p.bdfWriter() && !p.extraEdfWriter() && !p.ardWriter());
        QCOMPARE(d.recordEvents.last(), QString("finished"));
        // Stopping when nothing is being recorded must stay silent: the count remains 1.
        p.stopRecord();
        QCOMPARE(stopped.count(), 1);
    }

    // Nothing is pushed before the stops, so the checks rest on the headers alone: channel labels,
    // units and samples per record.
    void motionChannels()
    {
        if (!QFile::exists(QStringLiteral(SIGMORA_PYTHON)))
            SIGMORA_SKIP_MISSING("python3 is not installed");
        QTemporaryDir dir;
        ScriptedDevice acc("Acc", {"ECG"}, 250);
        acc.accelerometer = true;
        ScriptedDevice gyro("Gyro", {"ECG"}, 250);
        gyro.gyros = true;
        // Both processors record at the same time into one folder; the differing device names keep
        // their files and settings apart.
        DeviceProcessor a(&acc, m_dir.path()), g(&gyro, m_dir.path());
        QVERIFY(a.startRecord(dir.filePath("Acc.edf")));
        QVERIFY(g.startRecord(dir.filePath("Gyro.edf")));
        a.stopRecord();
        g.stopRecord();
        const QJsonObject ra = pipetest::independentRead(dir.filePath("Acc-acc.bdf"));
        const QJsonObject rg = pipetest::independentRead(dir.filePath("Gyro-acc.bdf"));
        // The motion file carries two annotation signals after its three axes, so the label
        // appears twice.
        QCOMPARE(labels(ra), (QStringList{"X", "Y", "Z", "BDF Annotations", "BDF Annotations"}));
        QCOMPARE(labels(rg), (QStringList{"gX", "gY", "gZ", "BDF Annotations", "BDF Annotations"}));
        QCOMPARE(ra["signals"].toArray()[0].toObject()["dimension"].toString().trimmed(), QString("mg"));
        QCOMPARE(rg["signals"].toArray()[0].toObject()["dimension"].toString().trimmed(), QString("mdps"));
        QCOMPARE(ra["signals"].toArray()[0].toObject()["samples"].toString().trimmed(), QString("100"));
    }

    // ".edf" in a folder or device name leaves the other files beside the main one.
    void onlyTheSuffixIsReplaced()
    {
        QTemporaryDir dir;
        // Nothing in the test creates this folder, so recording into it also shows that a missing
        // folder is made on the way.
        const QString folder = dir.filePath("study.edf.d");
        ScriptedDevice d("EMG.edf-1", {"EMG1"}, 250);
        d.accelerometer = true;
        DeviceProcessor p(&d, m_dir.path());
        const QString path = DeviceProcessor::recordFilePath(folder, d.name());
        QCOMPARE(path, folder + "/EMG.edf-1.edf");
        QVERIFY2(p.startRecord(path), qPrintable(p.lastRecordError()));
        p.stopRecord();
        QCOMPARE(filesIn(folder), (QStringList{"EMG.edf-1-acc.bdf", "EMG.edf-1.bdf", "EMG.edf-1.edf"}));
    }

    // The device name comes from the peer: as part of a record path it cannot leave the experiment folder.
    void hostileDeviceName()
    {
        // The expected name comes from replacing the two leading dots and both slashes with
        // underscores: "../../escape" becomes "___.._escape". The inner dots may stay, because
        // without a separator they no longer name a parent folder. The settings path must follow
        // the same rule as the record path.
        QTemporaryDir dir;
        const QString experiment = dir.filePath("experiment");
        const QString path = DeviceProcessor::recordFilePath(experiment, "../../escape");
        ScriptedDevice d("../../escape", {"O1"}, 250);
        DeviceProcessor p(&d, dir.filePath("devices"));
        QVERIFY(p.startRecord(path));
        p.stopRecord();
        QCOMPARE(filesIn(experiment), (QStringList{"___.._escape.ard", "___.._escape.edf"}));
        QCOMPARE(filesIn(dir.path()), QStringList());
        QCOMPARE(filesIn(dir.filePath("devices")), QStringList());
        QCOMPARE(p.deviceSettings()->getFilepath(), dir.filePath("devices") + "/___.._escape.xml");
    }

    // A file that cannot be opened fails the start, says why, and leaves nothing open.
    void startFailures_data()
    {
        // Each row blocks one file of the set. The channels are picked so that the blocked file is
        // one the device really needs: EMG1 for the .bdf, O1 for the .ard. The motion file is
        // wanted in each case, as the test turns the accelerometer on.
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QString>("blocked");
        QTest::newRow("main") << QStringList{"O1"} << "Dev.edf";
        QTest::newRow("raw") << QStringList{"EMG1"} << "Dev.bdf";
        QTest::newRow("motion") << QStringList{"EMG1"} << "Dev-acc.bdf";
        QTest::newRow("index table") << QStringList{"O1"} << "Dev.ard";
    }

    void startFailures()
    {
        QFETCH(QStringList, channels);
        QFETCH(QString, blocked);
        QTemporaryDir dir;
        // a folder where the file should be: no file can take its place
        QVERIFY(QDir(dir.path()).mkpath(blocked));
        ScriptedDevice d("Dev", channels, 250);
        d.accelerometer = true;
        DeviceProcessor p(&d, m_dir.path());
        QSignalSpy prepared(&p, &DeviceProcessor::recordingPrepared);
        QSignalSpy started(&p, &DeviceProcessor::recordStarted);
        QVERIFY(!p.startRecord(dir.filePath("Dev.edf")));
        // The error text has to name the file that failed, not just the path passed to
        // startRecord.
        QVERIFY2(p.lastRecordError().contains(blocked), qPrintable(p.lastRecordError()));
        QVERIFY(!p.isRecording());
        QCOMPARE(prepared.count(), 0);
        QCOMPARE(started.count(), 0);
        // Writers opened before the failing one must be released too, otherwise the retry below
        // would meet a half-open record.
        QVERIFY(!p.edfWriter() && !p.bdfWriter() && !p.extraEdfWriter() && !p.ardWriter());
        // The device must not hear of a start that did not happen.
        QVERIFY(d.recordEvents.isEmpty());
        // and a later start in a good place works
        QVERIFY(p.startRecord(dir.filePath("good/Dev.edf")));
        p.stopRecord();
    }

    // Every spectrum step of a headset writes one row of the index table, each value in its own column: the
    // channels' shares, amplitude and quality as the processor reports them, both meta indexes and every user
    // index. Each channel carries its own rhythm, so a value in a neighbour's column shows.
    void indexTableRows()
    {
        QTemporaryDir dir;
        // A stepped clock makes the timestamp column predictable; it moves only when the loop
        // below advances it.
        SteppedClock clock(QDateTime::fromMSecsSinceEpoch(1700000000000));
        const QStringList names{"O1", "O2", "Fp1"};
        ScriptedDevice d("Dev", names, 250);
        DeviceProcessor p(&d, m_dir.path());
        p.setClock(&clock);
        QVERIFY(p.startRecord(dir.filePath("Dev.edf")));
        QList<QMap<QString, double>> expected;
        // Takes a snapshot inside the signal, while the processor still holds the values of this
        // step. Reading them after the loop would give the last step's values for each row.
        connect(&p, &DeviceProcessor::newCustomAlgsReady, this, [&] {
            QMap<QString, double> row;
            row["timestamp"] = double(clock.wallMs());
            const QList<QMap<QString, float>> rhythms = p.getLastRhythms();
            // A failed check here returns from the lambda alone, so the row is not added and the
            // size check after the loop fails as well.
            QCOMPARE(rhythms.size(), names.size());
            double power = 0;
            for (int c = 0; c < names.size(); ++c) {
                for (const char* r : {"alpha", "beta", "gamma", "delta", "theta"})
                    row[QString(r) + "_" + names[c]] = rhythms[c].value(r);
                // The column holds an amplitude, the square root of the summed power, and the
                // column without a channel name is the mean of these amplitudes, not the root of a
                // mean power.
                const double amplitude = std::sqrt(rhythms[c].value("sum"));
                row["spectrum_power_" + names[c]] = amplitude;
                row["Q_" + names[c]] = p.signalQuality()[c];
                power += amplitude;
            }
            row["spectrum_power"] = power / double(names.size());
            row["meditation"] = p.meditation().result;
            row["meditation_thr_min"] = p.meditation().low;
            row["concentration"] = p.concentration().result;
            row["concentration_thr_max"] = p.concentration().top;
            // the hidden indexes have no column
            for (CustomBCIAlgorithm* index : p.getCustomAlgoritms()) {
                if (index->visibleToControl())
                    row[index->name()] = p.customResults.value(index->name());
            }
            expected << row;
        });
        // One rhythm per channel: 10 Hz is alpha for O1, 22 Hz beta for O2 and 6 Hz theta for Fp1.
        // The amplitudes differ too, 8, 14 and 20, so swapped power columns also show.
        const double hz[] = {10, 22, 6};
        for (int b = 0; b < 24; ++b) {
            QList<QList<float>> block(names.size());
            for (int c = 0; c < names.size(); ++c) {
                // The phase runs on across blocks through b * 50 + i. Restarting it at 0 would
                // break the 22 Hz wave at each block edge, as 50 samples hold 4.4 of its cycles.
                for (int i = 0; i < 50; ++i)
                    block[c] << float((8 + 6 * c) * std::sin(2 * std::numbers::pi * hz[c] * (b * 50 + i) / 250.0));
            }
            d.push(block);
            // 50 samples at 250 Hz last 200 ms, so the clock keeps pace with the data. It moves
            // before the delivery, so the processor and the snapshot read the same time.
            clock.advanceMs(200);
            pipetest::deliver();
        }
        p.stopRecord();
        // 24 blocks make 4.8 s. The first spectrum needs a 4 s window, which is 20 blocks, and
        // then each block gives one more: 4.0, 4.2, 4.4, 4.6 and 4.8 s.
        QCOMPARE(expected.size(), 5);
        QFile file(dir.filePath("Dev.ard"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Two more than the rows: the header line, and the empty piece that split leaves after the
        // final newline.
        QCOMPARE(lines.size(), expected.size() + 2);
        const QList<QByteArray> head = lines[0].split(';');
        QVERIFY(head.contains("attention") && head.contains("smr") && !head.contains("smr1"));
        for (int r = 0; r < expected.size(); ++r) {
            const QList<QByteArray> cells = lines[r + 1].split(';');
            QCOMPARE(cells.size(), head.size());
            for (auto it = expected[r].cbegin(); it != expected[r].cend(); ++it) {
                // Columns are found by header name, so their order is free. The tolerance below is
                // half of the last decimal, 0.005, plus a little for binary rounding.
                const qsizetype column = head.indexOf(it.key().toUtf8());
                QVERIFY2(column >= 0, qPrintable(it.key()));
                // two decimals in the table
                QVERIFY2(std::fabs(cells[column].toDouble() - it.value()) <= 0.00501,
                         qPrintable(QString("row %1 %2: %3, not %4").arg(r).arg(it.key(),
                                    QString::fromUtf8(cells[column])).arg(it.value())));
            }
        }
        // the rhythm each channel carries is the largest share in its row
        const QList<QByteArray> last = lines[expected.size()].split(';');
        QVERIFY(last[head.indexOf("alpha_O1")].toDouble() > 50);
        QVERIFY(last[head.indexOf("beta_O2")].toDouble() > 50);
        QVERIFY(last[head.indexOf("theta_Fp1")].toDouble() > 50);
    }

    void annotations()
    {
        QTemporaryDir dir;
        ScriptedDevice d("Dev", {"EMG1"}, 250);
        d.accelerometer = true;
        DeviceProcessor p(&d, m_dir.path());
        QSignalSpy annotated(&p, &DeviceProcessor::onAddAnnotation);
        // Without a running record an annotation is dropped: no signal now, and its text must be
        // missing from the files read at the end.
        p.addAnnotation("before", 100, 200);
        QCOMPARE(annotated.count(), 0);
        QVERIFY(p.startRecord(dir.filePath("Dev.edf")));
        // the files take the form written for them, the plots the user's own
        p.addAnnotation("Nachalo", 123456, 999999, QString::fromUtf8("Начало"));
        QCOMPARE(annotated.count(), 1);
        QCOMPARE(annotated.first().first().toString(), QString::fromUtf8("Начало"));
        // Two seconds for both streams: 250 samples at the device's rate and 100 motion samples
        // fill one record each, so the three files must all hold two records.
        for (int s = 0; s < 2; ++s) {
            d.push(pipetest::constantBlock(1, 250, 3));
            d.pushMotion(pipetest::constantBlock(3, 100, 1));
        }
        pipetest::deliver();
        p.stopRecord();
        // The skip comes late so that the signal checks above still run on a machine without
        // Python.
        if (!QFile::exists(QStringLiteral(SIGMORA_PYTHON)))
            SIGMORA_SKIP_MISSING("python3 is not installed");
        for (const char* file : {"Dev.edf", "Dev.bdf", "Dev-acc.bdf"}) {
            const QJsonObject r = pipetest::independentRead(dir.filePath(file));
            QCOMPARE(r["records_in_size"].toInt(), 2);
            QStringList texts;
            // Starts below zero so that a file with no annotation text cannot pass the range
            // check.
            double onset = -1;
            for (const QJsonValue& rec : r["tals"].toArray())
                for (const QJsonValue& signal : rec.toArray())
                    for (const QJsonValue& tal : signal.toArray()) {
                        const QJsonArray t = tal.toObject()["texts"].toArray();
                        for (const QJsonValue& text : t) {
                            // Each EDF+ or BDF+ record opens with a timekeeping entry whose text
                            // is empty; those are passed over to leave the real annotations.
                            if (!text.toString().isEmpty()) {
                                texts << text.toString();
                                onset = tal.toObject()["onset"].toString().toDouble();
                            }
                        }
                    }
            // An exact match: the Latin text once, with neither "before" nor the Cyrillic form.
            // The 60 s bound then rules out the given time, since 123456 lies beyond it whether
            // taken as seconds or as milliseconds (123.456 s).
            QCOMPARE(texts, QStringList{"Nachalo"});
            // placed at the moment of the call, not at the times given
            QVERIFY2(onset >= 0 && onset < 60, qPrintable(QString::number(onset)));
        }
    }

    // stopRecord has to take in blocks still waiting in the event queue before closing the files.
    // If it closed first, the last samples would be lost and the count would fall short of two
    // records.
    void blocksQueuedBeforeTheStopAreWritten()
    {
        QTemporaryDir dir;
        ScriptedDevice d("Dev", {"O1"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        QVERIFY(p.startRecord(dir.filePath("Dev.edf")));
        d.push(pipetest::constantBlock(1, 250, 3));
        d.push(pipetest::constantBlock(1, 250, 3));
        // the stop comes before the event loop has handed the two blocks over
        p.stopRecord();
        if (!QFile::exists(QStringLiteral(SIGMORA_PYTHON)))
            SIGMORA_SKIP_MISSING("python3 is not installed");
        QCOMPARE(pipetest::independentRead(dir.filePath("Dev.edf"))["records_in_size"].toInt(), 2);
    }

    void durationIsRelayed()
    {
        QTemporaryDir dir;
        ScriptedDevice d("Dev", {"O1"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        QSignalSpy duration(&p, &DeviceProcessor::recordDurationChanged);
        QVERIFY(p.startRecord(dir.filePath("Dev.edf")));
        // 600 samples at 250 Hz are 2.4 s, which gives one signal per whole second, two in all.
        // The remaining 100 samples do not raise the reported duration above 2.0.
        d.push(pipetest::constantBlock(1, 600, 3));
        pipetest::deliver();
        QCOMPARE(duration.count(), 2);
        QCOMPARE(duration.last().first().toDouble(), 2.0);
        // Here finish() is called in place of stopRecord() and must end the recording as well.
        p.finish();
        QVERIFY(!p.isRecording());
    }
};

// Runs with a QCoreApplication and no GUI: the tests need an event loop for queued blocks, but no
// display.
QTEST_GUILESS_MAIN(TestRecording)
#include "tst_recording.moc"
