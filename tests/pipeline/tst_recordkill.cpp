// A processor recording in a child process that is killed with SIGKILL: the files it leaves hold every whole
// second, every annotation made before the last of them, and every index row, as an independent reader sees them.

#include "pipeline/deviceprocessor.h"
#include "pipelinetestutil.h"

#include "core/clock.h"
#include "devices/devicetimer.h"
#include "devices/generatorvirtualdevice.h"
#include "skips.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <iostream>

namespace {

// Records 5.5 s of a headset with four annotations, says "ready", and waits to be killed.
int recordUntilKilled(const QString& folder)
{
    GeneratorVirtualDevice::resetSharedState();
    SteppedDeviceTimer::install(true);
    SteppedDeviceTimer::setNow(1714550400000);
    GeneratorVirtualDevice headset;
    headset.setSettings(250, 10, 0, 50, {"Fp1", "Fp2", "O1", "O2"}, GeneratorVirtualDevice::Sine, 2, 0, 0);
    DeviceProcessor p(&headset, folder + "/devices");
    p.setClock(SteppedDeviceTimer::sharedClock());
    if (!p.startRecord(DeviceProcessor::recordFilePath(folder, headset.name())))
        return 2;
    headset.start(0);
    for (int tick = 1; tick <= 110; ++tick) {
        SteppedDeviceTimer::advance(50);
        QCoreApplication::sendPostedEvents();
        if (tick % 20 == 0 && tick <= 80)
            p.addAnnotation(QStringLiteral("mark %1").arg(tick / 20));
    }
    std::cout << "ready" << std::endl;
    // the parent kills us here; nothing below runs
    std::getchar();
    return 0;
}

} // namespace

class TestRecordKill : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileRecording()
    {
        if (!QFile::exists(QStringLiteral(SIGMORA_PYTHON)))
            SIGMORA_SKIP_MISSING("python3 is not installed");
        QTemporaryDir dir;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--record-until-killed", dir.path()});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        while (!said.contains("ready") && child.waitForReadyRead(60000))
            said += child.readAllStandardOutput();
        QVERIFY2(said.contains("ready"), child.readAllStandardError().constData());
        child.kill();
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QString error;
        const QJsonObject edf = pipetest::independentRead(dir.filePath("GeneratorDevice.edf"), &error);
        QVERIFY2(!edf.isEmpty(), qPrintable(error));
        QCOMPARE(edf["records_in_size"].toInt(), 5);
        QCOMPARE(edf["size_remainder"].toInt(), 0);
        QStringList texts;
        for (const QJsonValue& record : edf["tals"].toArray())
            for (const QJsonValue& signal : record.toArray())
                for (const QJsonValue& tal : signal.toArray())
                    for (const QJsonValue& t : tal.toObject()["texts"].toArray())
                        if (!t.toString().isEmpty())
                            texts << t.toString();
        QCOMPARE(texts, (QStringList{"mark 1", "mark 2", "mark 3", "mark 4"}));
        // every whole second of every channel, as written
        const QJsonArray first = edf["physical"].toObject()["0"].toArray();
        QCOMPARE(first.size(), 5 * 250);

        // the index table keeps every row: the first window at 4 s, then one per 0.2 s
        QFile ard(dir.filePath("GeneratorDevice.ard"));
        QVERIFY(ard.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = ard.readAll().split('\n');
        const int columns = int(lines[0].count(';'));
        int rows = 0;
        for (int i = 1; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            QCOMPARE(int(lines[i].count(';')), columns);
            ++rows;
        }
        QCOMPARE(rows, 8);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--record-until-killed")
        return recordUntilKilled(QString::fromLocal8Bit(argv[2]));
    TestRecordKill test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recordkill.moc"
