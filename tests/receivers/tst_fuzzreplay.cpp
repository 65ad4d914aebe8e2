/*
 * Feeds each file found in two test data folders to nodestreaminput::feed, one data row per file;
 * a file that cannot be opened or a false result fails its row.
 */
#include "../fuzz/nodestreaminput.h"
#include "testfolders.h"

#include <QDir>
#include <QTest>

// Replays the node stream fuzzer's seed files and every input that once broke it.
class TestFuzzReplay : public QObject
{
    Q_OBJECT
private slots:
    void replay_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* folder : {"fuzz-corpus", "fuzz"}) {
            const QDir dir(SIGMORA_TEST_DATA_DIR + QStringLiteral("/receivers/") + folder);
            // The folder is part of the row name, so equal file names still give distinct rows.
            for (const QString& name : dir.entryList(QDir::Files))
                QTest::newRow(qPrintable(QString(folder) + "/" + name)) << dir.filePath(name);
        }
    }

    void replay()
    {
        QFETCH(QString, file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(nodestreaminput::feed(f.readAll()));
    }
};

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
