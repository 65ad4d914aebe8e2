// A studio killed with SIGKILL in the middle of a recording: its record file still opens in the independent
// reader with every whole second and every annotation written before the last of them, the card is there, and
// the next start finishes the experiment. A studio told to end with SIGTERM finishes it as a stop does.

#include <QCoreApplication>
#include "testfolders.h"
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

QJsonObject python(const QStringList& arguments)
{
    QProcess process;
    process.start(SIGMORA_PYTHON, arguments);
    process.waitForFinished(60000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// The record as the independent reader sees it.
QJsonObject edfCheck(const QString& path)
{
    return python({SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../records/edfcheck.py"), path});
}

// The fields of an XML file's root as Python's parser reads them.
QJsonObject xmlFields(const QString& path)
{
    return python({"-c",
                   "import sys, json, xml.etree.ElementTree as E\n"
                   "root = E.parse(sys.argv[1]).getroot()\n"
                   "print(json.dumps({'root': root.tag, **{c.tag: (c.text or '') for c in root}}))",
                   path});
}

struct Helper
{
    QProcess process;
    QString folder;
    int seconds = 0;

    bool start(const QString& home, const QStringList& mode = {})
    {
        process.setProgram(SIGMORA_RECORD_HELPER);
        process.setArguments(QStringList{home} + mode);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start();
        return process.waitForStarted(10000);
    }
    // Reads its lines until it has finished the given second.
    bool waitFor(int second)
    {
        QByteArray pending;
        while (seconds < second) {
            if (!process.waitForReadyRead(30000))
                return false;
            pending += process.readAllStandardOutput();
            while (pending.contains('\n')) {
                const int end = int(pending.indexOf('\n'));
                const QString line = QString::fromUtf8(pending.left(end));
                pending.remove(0, end + 1);
                if (line.startsWith("folder "))
                    folder = line.mid(7);
                else if (line.startsWith("second "))
                    seconds = line.mid(7).toInt();
            }
        }
        return true;
    }
};

} // namespace

class TestKilledRecording : public QObject
{
    Q_OBJECT

private slots:
    void everyWholeSecondSurvivesAKill()
    {
        QTemporaryDir home;
        Helper helper;
        QVERIFY(helper.start(home.path()));
        QVERIFY2(helper.waitFor(4), "the helper stopped talking");
        // SIGKILL: no handler, no close, whatever the helper is writing at this moment
        helper.process.kill();
        QVERIFY(helper.process.waitForFinished(10000));
        QCOMPARE(helper.process.exitStatus(), QProcess::CrashExit);

        const QString folder = helper.folder;
        QVERIFY(!folder.isEmpty());
        QVERIFY(QFileInfo::exists(folder + "Experiment.exml"));
        QJsonObject record = edfCheck(folder + "Cap 7.edf");
        QVERIFY(!record.isEmpty());
        const int records = record.value("records_in_size").toInt();
        QVERIFY2(records >= helper.seconds, qPrintable(QString("%1 records for %2 seconds").arg(records).arg(helper.seconds)));
        QCOMPARE(record.value("records_field").toString().trimmed(), QString("-1"));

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

        // The next start finishes it: the count its whole records make, the card's duration from them.
        Helper next;
        QVERIFY(next.start(home.path(), {"start"}));
        QVERIFY(next.process.waitForFinished(30000));
        QCOMPARE(next.process.exitCode(), 0);
        const QString console = QString::fromUtf8(next.process.readAllStandardOutput());
        QVERIFY2(console.contains(QString("The experiment %1 was interrupted").arg(QDir(folder).dirName())),
                 qPrintable(console));
        record = edfCheck(folder + "Cap 7.edf");
        const int kept = record.value("records_in_size").toInt();
        QVERIFY(kept >= records);
        QCOMPARE(record.value("records_field").toString().trimmed(), QString::number(kept));
        QCOMPARE(record.value("size_remainder").toInt(), 0);
        QCOMPARE(xmlFields(folder + "Experiment.exml").value("Duration").toString().toDouble(), double(kept));
        QVERIFY(!QFileInfo::exists(folder + "Experiment.lock"));

        // and a start after that finds nothing more to do
        Helper third;
        QVERIFY(third.start(home.path(), {"start"}));
        QVERIFY(third.process.waitForFinished(30000));
        QVERIFY(!third.process.readAllStandardOutput().contains("interrupted"));
    }

    // SIGTERM closes the studio's window as its close button does: the recording stops and the experiment is
    // finished, card duration and scene included.
    void aTerminatedRecordingIsFinished()
    {
        QTemporaryDir home;
        Helper helper;
        QVERIFY(helper.start(home.path(), {"window"}));
        QVERIFY2(helper.waitFor(6), "the helper stopped talking");
        ::kill(pid_t(helper.process.processId()), SIGTERM);
        QVERIFY(helper.process.waitForFinished(30000));
        QCOMPARE(helper.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.process.exitCode(), 0);

        const QString folder = helper.folder;
        const QJsonObject card = xmlFields(folder + "Experiment.exml");
        QVERIFY2(card.value("Duration").toString().toDouble() > 0, qPrintable(card.value("Duration").toString()));
        QCOMPARE(card.value("Records").toString(), QString("Cap 7.edf"));
        QVERIFY(QFileInfo::exists(folder + "Scene.xml"));
        QVERIFY(!xmlFields(folder + "Scene.xml").value("root").toString().isEmpty());
        const QJsonObject record = edfCheck(folder + "Cap 7.edf");
        const int records = record.value("records_in_size").toInt();
        QVERIFY(records >= helper.seconds);
        QCOMPARE(record.value("records_field").toString().trimmed(), QString::number(records));
        QCOMPARE(record.value("size_remainder").toInt(), 0);
        QVERIFY(!QFileInfo::exists(folder + "Experiment.lock"));
    }
};

QTEST_GUILESS_MAIN(TestKilledRecording)
#include "tst_killedrecording.moc"
