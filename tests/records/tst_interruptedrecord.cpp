#include "records/annotationjournal.h"
#include "records/edfwriter.h"
#include "records/interruptedrecord.h"
#include "recordtestutil.h"
#include "skips.h"

#include <QJsonArray>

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

    // Killed while the close wrote its copy with wider annotation signals: a whole copy takes the file's
    // place; one cut short goes, and the journal's annotations are placed again (a line the kill cut short
    // is not one of them). Either way the file holds every annotation at its onset, for the independent
    // reader and for MNE, and a second finishing finds nothing to do.
    void killedWhileTheCloseWroteItsCopy_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::newRow("the copy was whole") << true;
        QTest::newRow("the copy was cut short") << false;
    }
    void killedWhileTheCloseWroteItsCopy()
    {
        QFETCH(bool, whole);
        const QString path = dir.filePath(QString("closing-%1.edf").arg(whole));
        const QString journal = AnnotationJournal::pathFor(path);
        // a hundred annotations a second: more than the records carry as they go out
        EDFWriter writer(path, QList<QString>{"C3"}, 100);
        const QList<float> second(100, 1.5f);
        for (int s = 0; s < 5; ++s) {
            for (int k = 0; k < 100; ++k)
                QVERIFY(writer.addAnnotation(QString("mark %1").arg(s * 100 + k), s * 1000 + k * 10) >= 0);
            writer.writeData(100, second.constData());
        }
        // what the kill leaves: the records as they went out, the journal, and the copy
        const QByteArray open = bytesOf(path);
        const QByteArray journalled = bytesOf(journal);
        QVERIFY(writer.close());
        QVERIFY(!QFile::exists(journal));
        const QByteArray closed = bytesOf(path);
        QVERIFY(closed.size() > open.size());
        QVERIFY(writeFile(path, open));
        QVERIFY(writeFile(journal, journalled + (whole ? QByteArray() : QByteArray("4990000 -1 mark 9"))));
        QVERIFY(writeFile(InterruptedRecord::copyPath(path), whole ? closed : closed.left(closed.size() / 2)));

        const InterruptedRecord::Result result = InterruptedRecord::finish(path);
        QVERIFY2(result.finished, qPrintable(result.error));
        QCOMPARE(result.copyUsed, whole);
        QCOMPARE(result.copyDropped, !whole);
        QCOMPARE(result.placed > 0, !whole);
        QCOMPARE(result.unplaced, 0);
        QCOMPARE(result.records, 5);
        if (whole)
            QCOMPARE(bytesOf(path), closed);
        QVERIFY(!QFile::exists(InterruptedRecord::copyPath(path)) && !QFile::exists(journal));

        QList<QPair<qint64, QString>> made;
        for (int n = 0; n < 500; ++n)
            made.append({qint64(n / 100) * 1000000 + (n % 100) * 10000, QString("mark %1").arg(n)});
        const QJsonObject record = independentRead(path);
        QCOMPARE(record.value("records_field").toString().trimmed(), QString("5"));
        QCOMPARE(record.value("size_remainder").toInt(), 0);
        QList<QPair<qint64, QString>> theirs;
        for (const auto& rec : record["tals"].toArray())
            for (const auto& sig : rec.toArray())
                for (const auto& tal : sig.toArray())
                    for (const auto& t : tal.toObject()["texts"].toArray())
                        if (!t.toString().isEmpty())
                            theirs.append({std::llround(tal.toObject()["onset"].toString().toDouble() * 1e6), t.toString()});
        std::sort(theirs.begin(), theirs.end());
        QCOMPARE(theirs, made);
        bool missing = false;
        QString error;
        const QJsonObject mne = runScript("mnecheck.py", {path}, &missing, &error)[path].toObject();
        if (!missing) {
            QVERIFY2(!mne.isEmpty() && !mne.contains("error"), qPrintable(error + mne["error"].toString()));
            QList<QPair<qint64, QString>> seen;
            for (const QJsonValue& a : mne["annotations"].toArray())
                seen.append({std::llround(a.toArray()[0].toDouble() * 1e6), a.toArray()[2].toString()});
            std::sort(seen.begin(), seen.end());
            QCOMPARE(seen, made);
        }

        const QByteArray finished = bytesOf(path);
        QVERIFY(!InterruptedRecord::finish(path).interrupted);
        QCOMPARE(bytesOf(path), finished);
        if (missing)
            SIGMORA_SKIP_MISSING("MNE-Python is not installed");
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
