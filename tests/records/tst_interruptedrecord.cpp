#include "records/edfwriter.h"
#include "records/interruptedrecord.h"
#include "recordtestutil.h"

#include <QTemporaryDir>
#include <QTest>

using namespace recordtest;

// A record file its writer never closed: the header says -1 records until the next start finishes it.
class TestInterruptedRecord : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void finishedFromTheRecordsOnDisk_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("EDF+") << ".edf";
        QTest::newRow("BDF+") << ".bdf";
    }
    void finishedFromTheRecordsOnDisk()
    {
        QFETCH(QString, suffix);
        const QString path = dir.filePath("open" + suffix);
        const QString killed = dir.filePath("killed" + suffix);
        EDFWriter writer(path, QList<QString>{"C3", "C4"}, 100);
        QVERIFY(writer.open());
        QList<float> second(2 * 100, 1.5f);
        for (int s = 0; s < 3; ++s)
            writer.writeData(100, second.constData());
        // what a kill leaves: the records written so far and half of the next one
        QByteArray bytes = bytesOf(path);
        QFile::remove(killed);
        QFile copy(killed);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(bytes + QByteArray(100, '\x01'));
        copy.close();
        writer.close();

        QCOMPARE(independentRead(killed).value("records_field").toString().trimmed(), QString("-1"));
        const InterruptedRecord::Result result = InterruptedRecord::finish(killed);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QVERIFY(result.interrupted && result.finished);
        QCOMPARE(result.records, 3);
        QCOMPARE(result.seconds, 3.0);
        const QJsonObject record = independentRead(killed);
        QCOMPARE(record.value("records_field").toString().trimmed(), QString("3"));
        QCOMPARE(record.value("records_in_size").toInt(), 3);
        QCOMPARE(record.value("size_remainder").toInt(), 0);
        // the closed file holds the same seconds
        QCOMPARE(bytesOf(killed).mid(256), bytesOf(path).mid(256, bytesOf(killed).size() - 256));

        // finished once, or closed by its writer: left as it is
        const QByteArray finished = bytesOf(killed);
        QVERIFY(!InterruptedRecord::finish(killed).interrupted);
        QCOMPARE(bytesOf(killed), finished);
        const QByteArray closed = bytesOf(path);
        QVERIFY(!InterruptedRecord::finish(path).finished);
        QCOMPARE(bytesOf(path), closed);
    }

    void aHeaderCutShortIsLeftAlone()
    {
        const QString path = dir.filePath("cut.edf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("0       ") + QByteArray(200, ' '));
        file.close();
        const InterruptedRecord::Result result = InterruptedRecord::finish(path);
        QVERIFY(!result.finished);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(QFileInfo(path).size(), 208);
    }
};

QTEST_GUILESS_MAIN(TestInterruptedRecord)
#include "tst_interruptedrecord.moc"
