// A studio killed with SIGKILL in the middle of a recording: its record file still opens in the independent
// reader with every whole second and every annotation written before the last of them, and the card is there.

#include <QCoreApplication>
#include "testfolders.h"
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestKilledRecording : public QObject
{
    Q_OBJECT

private slots:
    void everyWholeSecondSurvivesAKill()
    {
        QTemporaryDir home;
        QProcess helper;
        helper.setProgram(SIGMORA_RECORD_HELPER);
        helper.setArguments({home.path()});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        helper.setProcessEnvironment(env);
        helper.start();
        QVERIFY(helper.waitForStarted(10000));

        QString folder;
        int announced = 0;
        QByteArray pending;
        while (announced < 4) {
            QVERIFY2(helper.waitForReadyRead(30000), "the helper stopped talking");
            pending += helper.readAllStandardOutput();
            while (pending.contains('\n')) {
                const int end = int(pending.indexOf('\n'));
                const QString line = QString::fromUtf8(pending.left(end));
                pending.remove(0, end + 1);
                if (line.startsWith("folder "))
                    folder = line.mid(7);
                else if (line.startsWith("second "))
                    announced = line.mid(7).toInt();
            }
        }
        // SIGKILL: no handler, no close, whatever the helper is writing at this moment
        helper.kill();
        QVERIFY(helper.waitForFinished(10000));
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        QVERIFY(!folder.isEmpty());
        QVERIFY(QFileInfo::exists(folder + "Experiment.exml"));
        QProcess reader;
        reader.start(SIGMORA_PYTHON, {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../records/edfcheck.py"), folder + "Cap 7.edf"});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonObject record = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
        const int records = record.value("records_in_size").toInt();
        QVERIFY2(records >= announced, qPrintable(QString("%1 records for %2 seconds").arg(records).arg(announced)));

        QStringList notes;
        for (const QJsonValue& perRecord : record.value("tals").toArray())
            for (const QJsonValue& perSignal : perRecord.toArray())
                for (const QJsonValue& tal : perSignal.toArray())
                    for (const QJsonValue& text : tal.toObject().value("texts").toArray())
                        if (!text.toString().isEmpty())
                            notes << text.toString();
        // an annotation goes out with the record after it, so every one before the last whole record is there
        for (int i = 1; i < records; ++i)
            QVERIFY2(notes.contains(QString("Mark %1").arg(i)), qPrintable(notes.join('|')));
        const QJsonArray samples = record.value("signals").toArray();
        QVERIFY(samples.size() >= 4);
    }
};

QTEST_GUILESS_MAIN(TestKilledRecording)
#include "tst_killedrecording.moc"
