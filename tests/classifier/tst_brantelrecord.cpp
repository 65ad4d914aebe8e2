// The acquisition facade's records, read from outside: the ".edf" by the struct reader of the record tests
// and by MNE, the ".log" by awk; pauses, pending events and added files on the stepped clock.

#include "facadetestutil.h"

#include "simulators/simulatedheadset.h"
#include "records/ardwriter.h"
#include "skips.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace facadetest;

namespace {

// Awk splits each row at its tabs and prints the second field. Rows without one are dropped, so
// list positions count only the rows that carry a key. The log ends its lines with "\r\n" and awk
// leaves the "\r" on the last field, so a key compares exactly only while a value column follows
// it. If awk cannot run, the list is empty.
QStringList logKeys(const QString& path)
{
    QProcess awk;
    awk.start("awk", {"-F", "\t", "{ print $2 }", path});
    awk.waitForFinished(10000);
    return QString::fromUtf8(awk.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The file is read without text translation, so a match can include the "\r\n" ending. An
// unreadable file gives an empty string, which would satisfy a negated contains(); pair such a
// check with a positive one on the same text.
QString text(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool consoleHas(const ConsoleLog& console, const QString& part)
{
    for (const QString& entry : console.entries())
        if (entry.contains(part))
            return true;
    return false;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. Each one builds its own Session
// and temporary folder, so no record or device state passes from one test to the next.
class TestBrantelRecord : public QObject
{
    Q_OBJECT
private slots:
    void fileSetFromOutside();
    void withoutExtras();
    void pendingEventsJoinTheNextRecord();
    void pauseAndContinue();
    void addedFiles();
    void fractionalRateIsRefused();
    void reconnectionPausesAndContinues();
    void embedderFillsTheHeaderAndTheIndexTable();
};

void TestBrantelRecord::fileSetFromOutside()
{
    if (!QFile::exists(QStringLiteral(SIGMORA_PYTHON)))
        SIGMORA_SKIP_MISSING("python3 is not installed");
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    Session s;
    s.core->setDataFolder(dir.path() + "/");
    QVERIFY(s.startGenerator());
    QVERIFY(s.core->startSpectrumCalculation(1, 0.5, 10));
    QSignalSpy started(s.core.get(), &BrantelCore::recordStarted);
    QSignalSpy duration(s.core.get(), &BrantelCore::recordDurationChanged);
    // With an empty name the facade builds the base path from the data folder and the stepped
    // clock, which is why the exact timestamp can be compared below. The true argument asks for
    // the ".ard" table too.
    const QString edf = s.core->startRecord(QString(), true);
    const QString base = dir.path() + "/2024.05.07-08.09.10.011";
    QCOMPARE(edf, base + ".edf");
    QCOMPARE(s.core->lastRecordFileName(), base);
    QCOMPARE(started.count(), 1);
    QVERIFY(s.core->isRecording());
    run(4000, 50);
    // Changing a filter during the record must leave an annotation with the whole filter state,
    // which both readers look for later.
    s.core->setBSF2(60, true);
    run(3000, 50);
    // This spy is created after the filter change, so the count of one belongs to the manual
    // annotation alone. The -1 returned here is no failure: the text is still signalled and later
    // found in the file.
    QSignalSpy annotated(s.core.get(), &BrantelCore::newAnnotation);
    QCOMPARE(s.core->addAnnotation("eyes closed", -1, -1), -1);
    QCOMPARE(annotated.count(), 1);
    run(1000, 50);
    QVERIFY(duration.count() > 0);
    // The clock has advanced 4 + 3 + 1 = 8 s, while the counter is expected to show 7.0. The
    // sample check at the end matches that: 7 s at 250 Hz is 1750 samples, taken as a lower bound.
    QCOMPARE(s.core->currentRecordDuration(), 7.0f);
    QSignalSpy stopped(s.core.get(), &BrantelCore::recordStopped);
    const QStringList files = s.core->stopRecord();
    QCOMPARE(files, QStringList({base + ".edf", base + ".log", base + ".ard"}));
    QCOMPARE(stopped.count(), 1);
    QVERIFY(!s.core->isRecording());
    QCOMPARE(s.core->currentRecordDuration(), 0.0f);

    const QStringList keys = logKeys(base + ".log");
    QCOMPARE(keys.mid(0, 10), QStringList({"Device", "Date", "Timestamp", "Frequency", "Channels", "ChannelCount",
                                           "HPF", "LPF", "BSF", "BSF2"}));
    QCOMPARE(keys.last(), QString("StopRecord"));
    QVERIFY(text(base + ".log").contains("\tChannels\tO1,O2,Fp1\r\n"));
    const QString ard = text(base + ".ard");
    QVERIFY(ard.section('\n', 0, 0).contains("alpha_O1"));
    // The first line holds the column names, so more than five line breaks means at least five
    // rows of values.
    QVERIFY(ard.count('\n') > 5);

    QString skip;
    const QJsonObject answer = check({{"edf", edf}}, &skip);
    if (!skip.isEmpty())
        SIGMORA_SKIP_MISSING(skip);
    const QJsonObject st = answer["struct"].toObject();
    QCOMPARE(strings(st["labels"]), QStringList({"O1", "O2", "Fp1"}));
    // 250 samples in a data record lasting 1 s give the 250 Hz that MNE must report on its own
    // below.
    QCOMPARE(st["samples_per_record"].toArray(), QJsonArray({250, 250, 250}));
    QCOMPARE(st["duration_field"].toString(), QString("1"));
    const QStringList annotations = strings(st["annotations"]);
    QVERIFY2(annotations.contains("LP:40.0;HP:2.0;BS:50.0;BS2:60.0;"), qPrintable(annotations.join('|')));
    QVERIFY(annotations.contains("eyes closed"));
    QVERIFY(strings(st["prefilter"]).first().contains("BS"));
    const QJsonObject mne = answer["mne"].toObject();
    QCOMPARE(strings(mne["labels"]), QStringList({"O1", "O2", "Fp1"}));
    QCOMPARE(mne["sfreq"].toDouble(), 250.0);
    // Two independent readers must agree on the length, so a header that only one of them
    // tolerates shows up here.
    QCOMPARE(mne["samples"].toInt(), st["samples"].toArray().first().toInt());
    QVERIFY(mne["samples"].toInt() >= 1750);
    QVERIFY(strings(mne["annotations"]).contains("LP:40.0;HP:2.0;BS:50.0;BS2:60.0;"));
}

void TestBrantelRecord::withoutExtras()
{
    if (!QFile::exists(QStringLiteral(SIGMORA_PYTHON)))
        SIGMORA_SKIP_MISSING("python3 is not installed");
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    Session s;
    // The band stop is switched off before recording, so the prefilter field must name HP but not
    // BS.
    s.core->setBSF(0, false);
    QVERIFY(s.startGenerator());
    s.core->enableRecordRawEDF(true);
    s.core->enableRecordARD(true);
    // The false argument must win over both options enabled above, so neither extra file may
    // appear. The "sub" folder does not exist yet and has to be created, and the upper-case suffix
    // must come back as ".edf".
    const QString edf = s.core->startRecord(dir.filePath("sub/one.EDF"), false);
    QCOMPARE(edf, dir.filePath("sub/one.edf"));
    run(2000, 50);
    QCOMPARE(s.core->stopRecord(), QStringList({edf, dir.filePath("sub/one.log")}));
    QVERIFY(!QFile::exists(dir.filePath("sub/one.raw.bdf")));
    QVERIFY(!QFile::exists(dir.filePath("sub/one.ard")));
    QString skip;
    const QJsonObject answer = check({{"edf", edf}}, &skip);
    if (!skip.isEmpty())
        SIGMORA_SKIP_MISSING(skip);
    const QString prefilter = strings(answer["struct"].toObject()["prefilter"]).first();
    QVERIFY2(prefilter.contains("HP") && !prefilter.contains("BS"), qPrintable(prefilter));
}

void TestBrantelRecord::pendingEventsJoinTheNextRecord()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    Session s;
    QVERIFY(s.startGenerator());
    s.core->currentDevice()->close();
    ConsoleLog console;
    QCOMPARE(s.core->addAnnotation("too early", -1, -1), -1);
    QVERIFY(consoleHas(console, "Unable to put log: REC - false, FILE: "));
    // When the record starts, "too early" is 6 s old and "near" 3 s old. Only the younger one may
    // enter the log, so the age limit lies between the two. Both are still pending just before the
    // start.
    SteppedDeviceTimer::advance(3000);
    s.core->addAnnotation("near", -1, -1);
    SteppedDeviceTimer::advance(3000);
    QCOMPARE(s.core->pendingLogItems().size(), 2);
    QSignalSpy annotated(s.core.get(), &BrantelCore::newAnnotation);
    s.core->startRecord(dir.filePath("p"), false);
    QVERIFY(s.core->pendingLogItems().isEmpty());
    s.core->stopRecord();
    const QString log = text(dir.filePath("p.log"));
    QVERIFY(log.contains("\tAnnotation\tnear\r\n"));
    // This means something only because the line above has shown that the log could be read.
    QVERIFY(!log.contains("too early"));
}

void TestBrantelRecord::pauseAndContinue()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    Session s;
    QVERIFY(s.startGenerator());
    // With no record open, both calls must refuse, and so must a second pause further down.
    QVERIFY(!s.core->pauseRecord());
    QVERIFY(!s.core->continueRecord(QString()));
    s.core->startRecord(dir.filePath("r"), false);
    run(1000, 50);
    QSignalSpy paused(s.core.get(), &BrantelCore::recordPaused);
    QSignalSpy continued(s.core.get(), &BrantelCore::recordContinued);
    QVERIFY(s.core->pauseRecord());
    QVERIFY(!s.core->pauseRecord());
    QVERIFY(s.core->isRecordPaused());
    QSignalSpy data(s.core.get(), &BrantelCore::newDataByChannel);
    const float before = s.core->currentRecordDuration();
    // 12340 ms of pause must be reported as "12.3s", both in the annotation and in the log.
    run(12340, 20);
    // blocks still flow, none reaches the record
    QVERIFY(data.count() > 100);
    QCOMPARE(s.core->currentRecordDuration(), before);
    QSignalSpy annotated(s.core.get(), &BrantelCore::newAnnotation);
    QVERIFY(s.core->continueRecord(QString()));
    QCOMPARE(paused.count(), 1);
    QCOMPARE(continued.count(), 1);
    QCOMPARE(annotated.count(), 1);
    QCOMPARE(annotated.first().first().toString(), QString("PAUSED 12.3s"));
    run(1000, 50);
    s.core->stopRecord();
    const QStringList keys = logKeys(dir.filePath("r.log"));
    const int pause = int(keys.indexOf("RECORD_PAUSE"));
    QVERIFY(pause > 0);
    // The four rows must be adjacent and in this order: the pause, its length, the continuation,
    // then the annotation made from it.
    QCOMPARE(keys.mid(pause, 4), QStringList({"RECORD_PAUSE", "PAUSED", "RECORD_CONTINUE", "Annotation"}));
    QVERIFY(text(dir.filePath("r.log")).contains("\tPAUSED\t12.3s\r\n"));
}

void TestBrantelRecord::addedFiles()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    Session s;
    // Before the first record there is no base path to attach a file to.
    QVERIFY(!s.core->addFileToRecord("txt", "early"));
    QVERIFY(s.startGenerator());
    s.core->startRecord(dir.filePath("a"), false);
    QVERIFY(s.core->addFileToRecord("notes.txt", "one"));
    ConsoleLog console;
    // a suffix naming a folder that does not exist: nothing is written, nothing is listed
    QVERIFY(!s.core->addFileToRecord("missing/x.txt", "two"));
    QVERIFY(!console.entries().isEmpty());
    const QStringList files = s.core->stopRecord();
    // The suffix is joined to the base path with a dot, "a" and "notes.txt" giving "a.notes.txt",
    // and added files are listed after the record's own.
    QCOMPARE(files.last(), dir.filePath("a.notes.txt"));
    QVERIFY(!files.join('|').contains("missing"));
    // after the stop, into the last record's base path
    QVERIFY(s.core->addFileToRecord("late", "three"));
    QCOMPARE(text(dir.filePath("a.late")), QString("three"));
}

void TestBrantelRecord::fractionalRateIsRefused()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    Session s;
    SimulatedHeadset headset("Ardena-8", 8);
    s.bt.host.addPeripheral(&headset);
    s.core->startDeviceSearch();
    pump();
    DeviceInfo info = s.found("Ardena-8");
    info.channelModes = {{8, 250.5f}};
    info.preferredChannelCount = 8;
    // The device itself may run at 250.5 Hz; only recording is refused.
    QVERIFY(s.core->startDevice(info, {}, -1));
    QCOMPARE(s.core->getCurrentDeviceFrequency(), 250.5f);
    ConsoleLog console;
    QSignalSpy recording(s.core.get(), &BrantelCore::isRecordingChanged);
    // a file declaring 250 Hz would drift half a sample each second
    QVERIFY(s.core->startRecord(dir.filePath("f"), false).isEmpty());
    QVERIFY(!s.core->isRecording());
    // The refusal must come before the recording state changes, so listeners see no brief start
    // and stop, and no ".edf" is left behind.
    QCOMPARE(recording.count(), 0);
    QVERIFY(!QFile::exists(dir.filePath("f.edf")));
    QVERIFY(consoleHas(console, "250.5"));
    s.core->stopDevice();
    s.core->stopDeviceSearch();
}

void TestBrantelRecord::reconnectionPausesAndContinues()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    Session s;
    SimulatedHeadset headset("Ardena-8", 8);
    s.bt.host.addPeripheral(&headset);
    s.core->startDeviceSearch();
    pump();
    // Both spies exist before the first start, so the two starts expected at the end are the
    // initial one and the one after the lost link.
    QSignalSpy started(s.core.get(), &BrantelCore::deviceStarted);
    QSignalSpy stopped(s.core.get(), &BrantelCore::deviceStopped);
    QVERIFY(s.core->startDevice(s.found("Ardena-8"), {}, -1));
    run(3000, 10);
    QCOMPARE(started.count(), 1);
    QVERIFY(s.core->isDeviceStarted());
    QVERIFY(!s.core->startRecord(dir.filePath("b"), false).isEmpty());
    run(2000, 10);
    QSignalSpy paused(s.core.get(), &BrantelCore::recordPaused);
    QSignalSpy continued(s.core.get(), &BrantelCore::recordContinued);
    headset.dropLinks();
    run(5000, 10);
    // the lost headset paused the record, was searched for, found, started again and let the record go on
    QCOMPARE(paused.count(), 1);
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(started.count(), 2);
    QCOMPARE(continued.count(), 1);
    QVERIFY(s.core->isRecording());
    QVERIFY(!s.core->isRecordPaused());
    QCOMPARE(s.core->currentDeviceInfo().name, QString("Ardena-8"));
    s.core->stopRecord();
    const QStringList keys = logKeys(dir.filePath("b.log"));
    QVERIFY2(keys.contains("Device reconnect"), qPrintable(keys.join('|')));
    // The headset is declared after the session and so destroyed before it; device and search are
    // stopped while it still exists.
    s.core->stopDevice();
    s.core->stopDeviceSearch();
}

void TestBrantelRecord::embedderFillsTheHeaderAndTheIndexTable()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    Session s;
    QVERIFY(s.startGenerator());
    QVERIFY(s.core->startSpectrumCalculation(1, 0.5, 10));
    QObject owner;
    // The fillers are set before startRecord, since the patient field and the column names belong
    // to the beginning of the files.
    s.core->setPatientInfoFiller(&owner, [](PatientInfo& info) { info.code = "S-07"; });
    s.core->setARDHeadersFiller(&owner, [](QStringList& columns) { columns << "marker"; });
    int rows = 0;
    // The values filler addresses its cell by column name, so "marker" must match the name added
    // by the headers filler.
    s.core->setARDValuesFiller(&owner, [&rows](ARDWriter* writer, int row) {
        writer->setValue(row, "marker", 42);
        ++rows;
    });
    const QString edf = s.core->startRecord(dir.filePath("e"), true);
    run(3000, 50);
    s.core->stopRecord();
    QVERIFY(rows > 2);
    QFile file(edf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An EDF header starts with 8 bytes of version followed by 80 bytes of patient identification.
    // Reading 88 and skipping 8 leaves just that field, whose first part is the code.
    QVERIFY(file.read(88).mid(8).startsWith("S-07 "));
    const QStringList lines = text(dir.filePath("e.ard")).split('\n', Qt::SkipEmptyParts);
    const int column = int(lines.first().split(';').indexOf("marker"));
    // indexOf gives -1 for a missing column, and 0 is refused as well because the added column
    // must follow the built-in ones.
    QVERIFY(column > 0);
    QCOMPARE(lines.at(1).split(';').at(column).toDouble(), 42.0);
}

QTEST_GUILESS_MAIN(TestBrantelRecord)
#include "tst_brantelrecord.moc"
