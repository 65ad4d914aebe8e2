#include "records/annotationjournal.h"
#include "records/edflib.h"
#include "records/edfreader.h"
#include "records/edfwriter.h"
#include "records/interruptedrecord.h"
#include "mnereader.h"
#include "recordtestutil.h"
#include "skips.h"

#include <QJsonArray>

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <tuple>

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
                            theirs.append({onsetFromStartUs(record, tal.toObject()), t.toString()});
        std::sort(theirs.begin(), theirs.end());
        QCOMPARE(theirs, made);
        bool missing = false;
        QString error;
        const QJsonObject mne = sigmoratest::MneReader::read(path, &missing, &error);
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

    // Killed before the first whole second, or in the middle of a later one: the samples of that second are
    // lost, but the next start gives it back without signal, as a stop completes the second it ends in, so
    // that every annotation made in it is in the file at its onset for every reader, MNE too. A kill during
    // that finishing (after the second was added, whole or half) leaves what it finishes the same way.
    void killedWithinASecondKeepsItsAnnotations_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("samples");
        QTest::addColumn<QList<int>>("onsetsMs");
        QTest::newRow("EDF+, at 0.37 s") << ".edf" << 37 << QList<int>{0, 50, 120, 369};
        QTest::newRow("BDF+, at 0.91 s") << ".bdf" << 91 << QList<int>{10, 900};
        QTest::newRow("EDF+, at 2.45 s") << ".edf" << 245 << QList<int>{500, 1999, 2000, 2100, 2449};
    }
    void killedWithinASecondKeepsItsAnnotations()
    {
        QFETCH(QString, suffix);
        QFETCH(int, samples);
        QFETCH(QList<int>, onsetsMs);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).section(' ', -2, -2);
        const QString path = dir.filePath("within-" + tag + suffix);
        const QString journal = AnnotationJournal::pathFor(path);
        EDFWriter writer(path, QList<QString>{"C3", "C4"}, 100);
        // each annotation as its moment comes, a sample every 10 ms
        const QList<float> one(2, 7.5f);
        int next = 0;
        for (int k = 0; k <= samples; ++k) {
            for (; next < onsetsMs.size() && onsetsMs[next] < (k + 1) * 10; ++next)
                QVERIFY(writer.addAnnotation(QString("mark %1").arg(next), onsetsMs[next]) >= 0);
            if (k < samples)
                writer.writeData(1, one.constData());
        }
        QCOMPARE(next, onsetsMs.size());
        // what the kill leaves: the records gone out and the journal
        const QByteArray killed = bytesOf(path);
        const QByteArray journalled = bytesOf(journal);
        writer.close();
        const int whole = samples / 100;
        QVERIFY(writeFile(path, killed));
        QVERIFY(writeFile(journal, journalled));

        const InterruptedRecord::Result result = InterruptedRecord::finish(path);
        QVERIFY2(result.finished, qPrintable(result.error));
        QVERIFY(result.secondAdded);
        QCOMPARE(result.records, qint64(whole + 1));
        QCOMPARE(result.unplaced, 0);
        QVERIFY(result.notes.isEmpty());
        QVERIFY(!QFile::exists(journal));
        const QByteArray finished = bytesOf(path);

        QList<QPair<qint64, QString>> made;
        for (int i = 0; i < onsetsMs.size(); ++i)
            made.append({onsetsMs[i] * 1000LL, QString("mark %1").arg(i)});
        const QJsonObject record = independentRead(path);
        QCOMPARE(record.value("records_field").toString().trimmed().toInt(), whole + 1);
        QCOMPARE(record.value("records_in_size").toInt(), whole + 1);
        QCOMPARE(record.value("size_remainder").toInt(), 0);
        // the whole seconds as they were recorded, the added one without signal
        const QJsonArray first = record["physical"].toObject()["0"].toArray();
        QCOMPARE(first.size(), (whole + 1) * 100);
        for (int k = 0; k < first.size(); k += 13)
            QVERIFY(std::fabs(first[k].toDouble() - (k < whole * 100 ? -7.5 : 0.0)) < 2.1);
        QList<QPair<qint64, QString>> theirs;
        for (const auto& rec : record["tals"].toArray())
            for (const auto& sig : rec.toArray())
                for (const auto& tal : sig.toArray())
                    for (const auto& t : tal.toObject()["texts"].toArray())
                        if (!t.toString().isEmpty())
                            theirs.append({onsetFromStartUs(record, tal.toObject()), t.toString()});
        std::sort(theirs.begin(), theirs.end());
        QCOMPARE(theirs, made);
        {
            const auto header = std::make_unique<edf_hdr_struct>();
            QCOMPARE(edfopen_file_readonly(QFile::encodeName(path).constData(), header.get(), EDFLIB_READ_ALL_ANNOTATIONS), 0);
            QCOMPARE(header->annotation_count, qint64(onsetsMs.size()));
            edfclose_file(header->handle);
        }
        EDFReader reader(path);
        QVERIFY2(reader.open(), qPrintable(reader.lastError()));
        QCOMPARE(reader.durationSeconds, double(whole + 1));
        QList<QPair<qint64, QString>> ours;
        for (const edf_annotation_struct& a : reader.annotations)
            ours.append({a.onset / 10, QString::fromUtf8(a.text)});
        std::sort(ours.begin(), ours.end());
        QCOMPARE(ours, made);
        reader.close();

        // killed while finishing: after the second was added, whole or half written
        for (const bool half : {false, true}) {
            QVERIFY(writeFile(path, killed));
            QVERIFY(writeFile(journal, journalled));
            QCOMPARE(edf_append_silent_record(QFile::encodeName(path).constData()), 0);
            if (half)
                QVERIFY(QFile::resize(path, QFileInfo(path).size() - 100));
            const InterruptedRecord::Result again = InterruptedRecord::finish(path);
            QVERIFY2(again.finished, qPrintable(again.error));
            QCOMPARE(bytesOf(path), finished);
            QVERIFY(!QFile::exists(journal));
        }

        bool missing = false;
        QString error;
        const QJsonObject mne = sigmoratest::MneReader::read(path, &missing, &error);
        if (missing)
            SIGMORA_SKIP_MISSING("MNE-Python is not installed");
        QVERIFY2(!mne.isEmpty() && !mne.contains("error"), qPrintable(error + mne["error"].toString()));
        QCOMPARE(mne["data"].toArray()[0].toArray().size(), (whole + 1) * 100);
        QList<QPair<qint64, QString>> seen;
        for (const QJsonValue& a : mne["annotations"].toArray())
            seen.append({std::llround(a.toArray()[0].toDouble() * 1e6), a.toArray()[2].toString()});
        std::sort(seen.begin(), seen.end());
        QCOMPARE(seen, made);
    }

    // A journal whose lines the file cannot state as they stand (onsets far past its end or before its start,
    // a duration past its end, a line that does not parse, bytes no reader takes): each annotation is placed
    // within the record, each line changed or left out is named, and MNE reads the file.
    void journalLinesAreKeptWithinTheRecord()
    {
        const QString path = dir.filePath("lines.edf");
        const QString journal = AnnotationJournal::pathFor(path);
        {
            EDFWriter writer(path, QList<QString>{"C3"}, 100);
            const QList<float> second(100, 1.5f);
            for (int s = 0; s < 3; ++s)
                writer.writeData(100, second.constData());
            QVERIFY(writer.close());
        }
        // as a close that could not store them leaves it
        QVERIFY(writeFile(journal, QByteArray("500000 -1 fine\n"
                                              "9223372036854775807 -1 huge onset\n"
                                              "1000000000000000000 -1 far onset\n"
                                              "-1000 -1 negative onset\n"
                                              "1000000 9223372036854775807 huge duration\n"
                                              "2000000 -5 negative duration\n"
                                              "1e18 -1 not a number\n"
                                              "1500000 100000 del\x7f and \xc0\xaf\n")));
        const InterruptedRecord::Result result = InterruptedRecord::finish(path);
        QVERIFY2(result.finished, qPrintable(result.error));
        QVERIFY(!result.secondAdded);
        QCOMPARE(result.records, 3);
        QCOMPARE(result.placed, 7);
        QVERIFY(!QFile::exists(journal));
        QStringList named;
        for (const QString& n : result.notes)
            named << n.section(' ', 0, 1);
        std::sort(named.begin(), named.end());
        QCOMPARE(named, QStringList({"line 2", "line 3", "line 4", "line 5", "line 7"}));

        // onset, duration (-1: none) in microseconds, text
        QList<std::tuple<qint64, qint64, QString>> expected{{0, -1, "negative onset"},
                                                            {500000, -1, "fine"},
                                                            {1000000, 2000000, "huge duration"},
                                                            {1500000, 100000, "del. and .."},
                                                            {2000000, -1, "negative duration"},
                                                            {3000000, -1, "far onset"},
                                                            {3000000, -1, "huge onset"}};
        const QJsonObject record = independentRead(path);
        QVERIFY(!record.isEmpty());
        QList<std::tuple<qint64, qint64, QString>> theirs;
        for (const auto& rec : record["tals"].toArray())
            for (const auto& sig : rec.toArray())
                for (const auto& tal : sig.toArray())
                    for (const auto& t : tal.toObject()["texts"].toArray())
                        if (!t.toString().isEmpty()) {
                            const QJsonValue d = tal.toObject()["duration"];
                            theirs.append({onsetFromStartUs(record, tal.toObject()),
                                           d.isNull() ? -1 : std::llround(d.toString().toDouble() * 1e6), t.toString()});
                        }
        std::sort(theirs.begin(), theirs.end());
        QCOMPARE(theirs, expected);
        {
            const auto header = std::make_unique<edf_hdr_struct>();
            QCOMPARE(edfopen_file_readonly(QFile::encodeName(path).constData(), header.get(), EDFLIB_READ_ALL_ANNOTATIONS), 0);
            QCOMPARE(header->annotation_count, qint64(expected.size()));
            edfclose_file(header->handle);
        }
        EDFReader reader(path);
        QVERIFY2(reader.open(), qPrintable(reader.lastError()));
        QCOMPARE(reader.annotations.size(), expected.size());
        reader.close();

        bool missing = false;
        QString error;
        const QJsonObject mne = sigmoratest::MneReader::read(path, &missing, &error);
        if (missing)
            SIGMORA_SKIP_MISSING("MNE-Python is not installed");
        QVERIFY2(!mne.isEmpty() && !mne.contains("error"), qPrintable(error + mne["error"].toString()));
        QList<std::tuple<qint64, qint64, QString>> seen;
        for (const QJsonValue& a : mne["annotations"].toArray()) {
            const QJsonArray v = a.toArray();
            seen.append({std::llround(v[0].toDouble() * 1e6), std::llround(v[1].toDouble() * 1e6), v[2].toString()});
        }
        std::sort(seen.begin(), seen.end());
        // MNE gives no duration as 0
        for (auto& [onset, duration, text] : expected)
            duration = qMax<qint64>(duration, 0);
        QCOMPARE(seen, expected);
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
