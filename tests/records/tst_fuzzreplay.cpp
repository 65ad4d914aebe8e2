#include "../fuzz/edfinput.h"
#include "testfolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Replays the fuzzer's seed files and every input that once crashed it.
class TestFuzzReplay : public QObject
{
    Q_OBJECT
private slots:
    void replay_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* folder : {"fuzz-corpus", "fuzz"}) {
            const QDir dir(SIGMORA_TEST_DATA_DIR + QStringLiteral("/records/") + folder);
            for (const QString& name : dir.entryList(QDir::Files))
                QTest::newRow(qPrintable(QString(folder) + "/" + name)) << dir.filePath(name);
        }
    }

    void replay()
    {
        QFETCH(QString, file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTemporaryDir dir;
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        edfinput::readBytes(dir.filePath("input.edf"), f.readAll());
        qInstallMessageHandler(nullptr);
        QCOMPARE(edflib_get_number_of_open_files(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
