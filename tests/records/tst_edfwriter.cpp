/*
 * Writes EDF+ and BDF+ files through EDFWriter into a temporary folder and checks what ends up on
 * disk. Blocks of samples and annotations go in, and the bytes are then judged by independentRead,
 * often by EDFReader as well, and in one test by BioSig and MNE, so that an error shared by writer
 * and reader would still show. Signal spies count how often a second completes, a recording fails
 * or a recording stops. Failures are provoked with a file size limit, deleted files and folders,
 * or a folder in the journal's place. Most checks follow a close, because only then are the last
 * partial record and the final record count in the header.
 */
#include "filesizelimit.h"
#include "records/annotationjournal.h"
#include "records/edfreader.h"
#include "records/edfwriter.h"
#include "records/interruptedrecord.h"
#include "records/montage.h"
#include "recordtestutil.h"
#include "skips.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace recordtest;

namespace {
// The header field is text padded with spaces, so "3       " is trimmed before it becomes 3. Text
// that is no number gives 0.
int records(const QJsonObject& info) { return info["records_field"].toString().trimmed().toInt(); }

// Returns the field with its padding, so expected values must carry the full width, as "10  " does
// for a field of four characters.
QString field(const QJsonObject& info, const char* name) { return info[name].toString(); }

// Every annotation text the independent reader finds, with its onset text.
QList<QPair<QString, QString>> annotationTexts(const QJsonObject& info)
{
    // The nesting is record, annotation signal, TAL, text. Empty texts are left out because the
    // time stamp that opens a record is a TAL with an onset and no text. The result follows the
    // order in the file, which need not be the order of the onsets.
    QList<QPair<QString, QString>> out;
    for (const auto& rec : info["tals"].toArray())
        for (const auto& sig : rec.toArray())
            for (const auto& tal : sig.toArray())
                for (const auto& t : tal.toObject()["texts"].toArray())
                    if (!t.toString().isEmpty())
                        out.append({t.toString(), tal.toObject()["onset"].toString()});
    return out;
}

// [onset in seconds, duration, text] lists of an outside reader as (microseconds, text), sorted.
QList<QPair<qint64, QString>> sortedEvents(const QJsonArray& events)
{
    // Whole microseconds can be compared exactly where seconds as doubles could not. Sorting by
    // time and then text makes two readers comparable whatever order they list events in; the
    // duration at index 1 is dropped.
    QList<QPair<qint64, QString>> out;
    for (const auto& e : events)
        out.append({std::llround(e.toArray()[0].toDouble() * 1e6), e.toArray()[2].toString()});
    std::sort(out.begin(), out.end());
    return out;
}


// two channels of 100 Hz in EDF+: the samples and two annotation signals of 336 bytes
constexpr int kRecordBytes = 2 * 100 * 2 + 2 * 336;
// One block of 256 bytes for the file and one for each of four signals, two channels and two
// annotation signals: 1280 bytes. A record of the constant above takes 400 + 672 = 1072 bytes.
constexpr int kHeaderBytes = 256 * 5;
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. The object lives through all of them, so the folder and the clock are
// shared.
class TestEdfWriter : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // at a whole second, so that the TALs' onsets are the annotations' own
    SteppedClock m_clock;
    // All tests write into the same folder, which is removed with the object, so a new test needs
    // a file name that no other uses.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void blocksOfTenCompleteRecordsAndStoreNegated()
    {
        const QString p = path("ten.edf");
        EDFWriter w(p, labels(8), 250);
        QVERIFY(w.isFileOpen());
        QSignalSpy duration(&w, &EDFWriter::recordDurationChanged);
        QSignalSpy stopped(&w, &EDFWriter::recordStopped);
        // At 250 Hz a record takes 25 blocks of ten samples: after block 23 there are 240 samples
        // and no record, after block 24 there are 250 and the first is complete. The 100 blocks
        // make 1000 samples, exactly four records.
        for (int b = 0; b < 100; b++) {
            w.writeData(block(8, b * 10, 10));
            if (b == 23)
                QCOMPARE(duration.count(), 0);
            if (b == 24)
                QCOMPARE(duration.count(), 1);
        }
        QCOMPARE(duration.count(), 4);
        // The signal carries the seconds recorded so far, so the four emissions read 1, 2, 3, 4.
        for (int i = 0; i < 4; i++)
            QCOMPARE(duration[i][0].toInt(), i + 1);
        QCOMPARE(w.getDurationSeconds(), 4.0f);
        QVERIFY(w.close(true));
        QCOMPARE(stopped.count(), 1);

        const QJsonObject info = independentRead(p);
        // exactly the four seconds given: no flat record of zeros at the end
        QCOMPARE(records(info), 4);
        // Eight channels and the two annotation signals; the field is four characters wide.
        QCOMPARE(field(info, "signals_field"), QString("10  "));
        QCOMPARE(info["annotation_signals"].toArray().size(), 2);
        const QJsonObject s0 = info["signals"].toArray()[0].toObject();
        QCOMPARE(s0["physical_min"].toString(), QString("-2000   "));
        // A writer given no prefilters stores "0" rather than leaving the field blank.
        QCOMPARE(s0["prefilter"].toString(), padded("0", 80));
        QCOMPARE(s0["dimension"].toString(), QString("uV      "));
        QCOMPARE(s0["samples"].toString(), QString("250     "));
        // The range from -2000 to 2000 uV spread over 65535 steps of 16 bits gives about 0.061 uV,
        // the largest difference that storing may cause.
        const double step = 4000.0 / 65535.0;
        const QList<QList<float>> expected = block(8, 0, 1000);
        for (int c : {0, 7}) {
            const QJsonArray phys = info["physical"].toObject()[QString::number(c)].toArray();
            QCOMPARE(phys.size(), 1000);
            // Values are stored with the opposite sign, so the sum of the stored and the given
            // value must come out near zero, not their difference.
            for (int k = 0; k < 1000; k += 13)
                QVERIFY2(std::fabs(phys[k].toDouble() + expected[c][k]) <= step, "stored negated");
        }
    }

    void closeWritesTheLastRecordOnlyWhenItHoldsSamples()
    {
        const QString p = path("tail.edf");
        {
            // The blocks of 100 do not divide the record of 250, so samples are carried over from
            // one record to the next.
            EDFWriter w(p, labels(2), 250);
            for (int b = 0; b < 3; b++)
                w.writeData(block(2, b * 100, 100));
            QCOMPARE(w.getDurationSeconds(), 1.0f); // the third block completed record 1, fill 50
            w.writeData(block(2, 300, 100));
            w.writeData(block(2, 400, 100));
            w.writeData(block(2, 500, 100));
            w.writeData(block(2, 600, 100));
            w.writeData(block(2, 700, 100));
            w.writeData(block(2, 800, 100));
            // 300 + 600 + 110 samples make 1010: four records take 1000, and ten are left for a
            // fifth that only the close can write.
            w.writeData(block(2, 900, 110));
            QCOMPARE(w.getDurationSeconds(), 4.0f);
            QVERIFY(w.close(true));
        }
        QJsonObject info = independentRead(p);
        QCOMPARE(records(info), 5);
        QJsonArray phys = info["physical"].toObject()["0"].toArray();
        // Index 1009 is the last sample given and 1010 the first one filled in, so these two lines
        // pin the exact place where the padding starts.
        QVERIFY(std::fabs(phys[1009].toDouble() + block(2, 1009, 1)[0][0]) < 0.1);
        QVERIFY(std::fabs(phys[1010].toDouble()) < 0.1); // completed with zeros
        QVERIFY(std::fabs(phys[1249].toDouble()) < 0.1);

        const QString q = path("exact.edf");
        {
            EDFWriter w(q, labels(2), 250);
            // 1000 samples fill four records with nothing left over, so a close that wrote a
            // record regardless would give five.
            for (int b = 0; b < 10; b++)
                w.writeData(block(2, b * 100, 100));
            QVERIFY(w.close(true));
        }
        QCOMPARE(records(independentRead(q)), 4);
    }

    void longBlocksSpanSeveralRecords()
    {
        const QString p = path("long.edf");
        EDFWriter w(p, labels(3), 250);
        QSignalSpy duration(&w, &EDFWriter::recordDurationChanged);
        // One call can complete more than one record: 600 samples finish two and leave 100, and
        // the next 150 bring the total to 750 and finish the third.
        w.writeData(block(3, 0, 600));
        QCOMPARE(duration.count(), 2);
        w.writeData(block(3, 600, 150));
        QCOMPARE(duration.count(), 3);
        QVERIFY(w.close(true));
        const QJsonObject info = independentRead(p);
        QCOMPARE(records(info), 3);
        const QJsonArray phys = info["physical"].toObject()["2"].toArray();
        const QList<float> expected = block(3, 0, 750)[2];
        // Each sample is compared, because a slip would show at the record boundaries 250 and 500
        // or where the second block joins at 600. The tolerance 0.07 lies just above the step of
        // 0.061.
        for (int k = 0; k < 750; k++)
            QVERIFY(std::fabs(phys[k].toDouble() + expected[k]) <= 0.07);
    }

    void badBlocksWriteNothing()
    {
        const QString p = path("bad.edf");
        EDFWriter w(p, labels(8), 10);
        // Seven rows for eight channels. At 10 Hz the ten samples would fill a whole record if
        // they were taken, so the duration below would show it.
        w.writeData(block(7, 0, 10));
        QList<QList<float>> uneven = block(8, 0, 10);
        // Here the number of channels is right but channel 3 has nine samples instead of ten.
        // Taking such a block would shift that channel against the others.
        uneven[3].removeLast();
        w.writeData(uneven);
        QCOMPARE(w.getDurationSeconds(), 0.0f);
        QVERIFY(w.close(true));
        // Zero records after the close also shows that no part of the refused blocks stayed in the
        // buffer, since leftover samples would have been written as a padded record.
        QCOMPARE(records(independentRead(p)), 0);
    }

    void fileTypeFromSuffixAndBdfRange()
    {
        // The case of the suffix does not matter, and only the last suffix decides: "b.bdf.edf" is
        // an EDF file.
        QVERIFY(EDFWriter::isFilenameBDF("a/b.BDF"));
        QVERIFY(!EDFWriter::isFilenameBDF("a/b.bdf.edf"));
        const QString p = path("raw.BDF");
        EDFWriter w(p, labels(1), 4);
        // Four samples at 4 Hz make exactly one record, so the sizes checked below are those of a
        // full record.
        w.writeData(block(1, 0, 4));
        QVERIFY(w.close(true));
        const QJsonObject info = independentRead(p);
        QVERIFY(info["bdf"].toBool());
        const QJsonObject s0 = info["signals"].toArray()[0].toObject();
        QCOMPARE(s0["physical_min"].toString(), QString("-65536  "));
        QCOMPARE(s0["physical_max"].toString(), QString("65535   "));
        // The lowest 24-bit value fills the eight characters of its field completely, so this one
        // has no padding.
        QCOMPARE(s0["digital_min"].toString(), QString("-8388608"));
        QCOMPARE(s0["digital_max"].toString(), QString("8388607 "));
        // two annotation signals of 336 bytes: 112 samples of 3 bytes each
        QCOMPARE(info["signals"].toArray()[1].toObject()["samples"].toString(), QString("112     "));
        // Four samples of three bytes and two annotation signals of 336 bytes: 12 + 672 = 684
        // bytes. The annotation signals take as many bytes as in EDF, only the number of samples
        // that describes them differs.
        QCOMPARE(info["record_size"].toInt(), 4 * 3 + 2 * 336);

        const QString q = path("named.bdf.edf");
        // No data is needed here, since the header written at the open already tells the type.
        EDFWriter e(q, labels(1), 4);
        QVERIFY(e.close(true));
        QVERIFY(!independentRead(q)["bdf"].toBool());
    }

    void bdfKeepsTwentyFourBits()
    {
        // a sine on a 0.01 uV grid, as a raw EMG channel gives it
        const QString p = path("fine.bdf");
        const int rate = 500;
        QList<float> sine(rate * 2);
        // Scaling by 100, rounding and dividing again puts each value on a multiple of 0.01, up to
        // 1234.57 in size.
        for (int k = 0; k < sine.size(); k++)
            sine[k] = float(std::round(100.0 * 1234.5678 * std::sin(2 * M_PI * 7.3 * k / rate)) / 100.0);
        {
            EDFWriter w(p, QStringList{"EMG"}, rate);
            w.writeData(QList<QList<float>>{sine.mid(0, rate)});
            w.writeData(QList<QList<float>>{sine.mid(rate)});
            QVERIFY(w.close(true));
        }
        // About 0.0078 uV, finer than the grid of 0.01. The EDF step of 0.061 would let
        // neighbouring grid values fall together, so this bound can only be met if all 24 bits are
        // kept.
        const double step = 131071.0 / 16777215.0;
        const QJsonArray phys = independentRead(p)["physical"].toObject()["0"].toArray();
        QCOMPARE(phys.size(), sine.size());
        EDFReader r(p);
        QVERIFY(r.open());
        const QList<double> back = r.getChannelData(0, 0, sine.size());
        double worst = 0, worstOutside = 0;
        for (int k = 0; k < sine.size(); k++) {
            // EDFReader turns the sign back, so its values are subtracted from the given ones,
            // while the independent reader shows the stored, negated values, which are added.
            worst = qMax(worst, std::fabs(back[k] - double(sine[k])));
            worstOutside = qMax(worstOutside, std::fabs(phys[k].toDouble() + double(sine[k])));
        }
        QVERIFY2(worst <= step, qPrintable(QString::number(worst)));
        QVERIFY2(worstOutside <= step, qPrintable(QString::number(worstOutside)));
    }

    void labelsRangesAndPrefilters()
    {
        // QMap sorts by key, so HP comes before LP although LP is listed first. Each entry gets
        // one decimal and a trailing space, which disappears into the padding of the 80
        // characters.
        QMap<QString, float> pre{{"LP", 70.f}, {"HP", 0.5f}};
        QCOMPARE(EDFWriter::prefilterHeader(pre), QByteArray("HP:0.5Hz LP:70.0Hz "));
        QCOMPARE(EDFWriter::prefilterHeader({}), QByteArray("0"));
        const QString p = path("labels.edf");
        // 17 ASCII characters keep 15; eight two-byte letters keep seven whole ones (14 bytes)
        EDFWriter w(p, {"ABCDEFGHIJKLMNOPQ", QString::fromUtf8("ÄÄÄÄÄÄÄÄ"), "Cz"}, 2, pre, {100, 500});
        // Two samples at 2 Hz, one full record for each of the three channels.
        w.writeData(block(3, 0, 2));
        QVERIFY(w.close(true));
        const QJsonArray sig = independentRead(p)["signals"].toArray();
        QCOMPARE(sig[0].toObject()["label"].toString(), QString("ABCDEFGHIJKLMNO "));
        // The reader gives one character for each byte, so seven letters of two bytes count 14. An
        // eighth would need 16 bytes, more than the 15 kept, and half a letter must not be stored.
        QCOMPARE(sig[1].toObject()["label"].toString().trimmed().size(), 14);
        QCOMPARE(sig[0].toObject()["prefilter"].toString(), padded("HP:0.5Hz LP:70.0Hz", 80));
        // The maxima are given for the first two channels only, and each minimum is the negative
        // of its maximum. The third channel has no entry and falls back to 2000.
        QCOMPARE(sig[0].toObject()["physical_max"].toString(), QString("100     "));
        QCOMPARE(sig[1].toObject()["physical_min"].toString(), QString("-500    "));
        QCOMPARE(sig[2].toObject()["physical_max"].toString(), QString("2000    "));

        ChannelDim d("X", {}, "mg", -10, 10);
        QCOMPARE(d.physicalMaximum, 2000.0);
        QCOMPARE(d.unit, QString("mg"));
        const QString q = path("acc.bdf");
        // The unit of a ChannelDim goes into the dimension field, where the other files have "uV".
        EDFWriter acc(q, QList<ChannelDim>{d}, 2);
        QVERIFY(acc.close(true));
        QCOMPARE(independentRead(q)["signals"].toArray()[0].toObject()["dimension"].toString(), QString("mg      "));

        auto m = QSharedPointer<Montage>::create();
        for (const char* n : {"O1", "O2"}) {
            auto* c = new AmplifierChannel();
            c->setChannelName(n);
            m->push_back(c);
        }
        // A writer built without a path opens nothing: setting labels and a path stores them but
        // leaves the file closed.
        EDFWriter empty;
        empty.setChannelLabels(m);
        empty.setPath(path("never.edf"));
        QCOMPARE(empty.path(), path("never.edf"));
        QVERIFY(!empty.isFileOpen());
    }

    void patientHeader()
    {
        const QString p = path("patient.edf");
        EDFWriter w(p, labels(1), 2);
        // Gender and birth date are left unset on purpose, to see what the header holds for
        // missing entries.
        PatientInfo info;
        info.name = "Anna Maria";
        info.code = "S01";
        info.equipment = "Ardena";
        info.adminCode = "LAB 7";
        info.additional = "note";
        info.setRecordDateTime(QDateTime(QDate(2023, 11, 5), QTime(14, 3, 9, 250)));
        w.setPatientInfo(info);
        QCOMPARE(w.getPatientName(), QString("Anna Maria"));
        w.writeData(block(1, 0, 2));
        QVERIFY(w.close(true));
        // EDF+ separates the parts of these fields by spaces, so a space inside a name or code is
        // stored as an underscore: "LAB 7" becomes "LAB_7".
        const QJsonObject r = independentRead(p);
        // gender -1 and a zero birth date are refused by the library and stay "X"
        QCOMPARE(field(r, "patient"), padded("S01 X X Anna_Maria note", 80));
        QCOMPARE(field(r, "recording"), padded("Startdate 05-NOV-2023 LAB_7 X Ardena", 80));
        QCOMPARE(field(r, "startdate"), QString("05.11.23"));
        QCOMPARE(field(r, "starttime"), QString("14.03.09"));
        // the rest of the second in the first record's time stamp
        QCOMPARE(r["tals"].toArray()[0].toArray()[0].toArray()[0].toObject()["onset"].toString(), QString("+0.2500000"));

        EDFReader reader(p);
        QVERIFY(reader.open());
        // The reader turns the underscores back into spaces, so the name returns as it was
        // entered.
        QCOMPARE(reader.patientInfo().name, QString("Anna Maria"));
        QCOMPARE(reader.patientInfo().gender, -1);
        QCOMPARE(reader.patientInfo().adminCode, QString("LAB 7"));
        // The header's time has whole seconds only. The reader adds the 0.25 s of the first time
        // stamp to 14:03:09 to get the full start time back.
        QCOMPARE(reader.startDateTime, QDateTime(QDate(2023, 11, 5), QTime(14, 3, 9, 250)));
        QCOMPARE(reader.patientInfo().millisecond, 250);

        // letters of Latin-1 and Windows-1252 keep their look-alikes whatever the local encoding; others are dots
        QCOMPARE(EDFWriter::headerText(QString::fromUtf8("Zoë Müller")), QByteArray("Zo\xeb M\xfcller"));
        // Both characters are missing from Latin-1 and have these byte values in Windows-1252.
        QCOMPARE(EDFWriter::headerText(QString::fromUtf8("Š€")), QByteArray("\x8a\x80"));
        const QString q = path("letters.edf");
        EDFWriter l(q, labels(1), 2);
        PatientInfo named;
        named.name = QString::fromUtf8("Zoë Müller");
        named.code = QString::fromUtf8("Иван");
        named.equipment = QString::fromUtf8("Šumava €");
        l.setPatientInfo(named);
        QVERIFY(l.close(true));
        const QJsonObject lr = independentRead(q);
        // In the file the bytes have become plain ASCII: accented letters turn into their base
        // letters, and the four Cyrillic ones, which have no look-alike, into one dot each.
        QCOMPARE(field(lr, "patient"), padded(".... X X Zoe_Muller", 80));
        QVERIFY2(field(lr, "recording").contains(" X Sumava_E"), qPrintable(field(lr, "recording")));
    }

    void headerAndAnnotationsAreOnDiskAsTheyHappen()
    {
        const QString p = path("early.edf");
        const QString copy = path("early-copy.edf");
        EDFWriter w(p, labels(2), 100);
        PatientInfo info;
        info.name = "Early Bird";
        // A start at a whole second adds nothing to the onsets, so 300 ms is later expected as
        // "+0.300000".
        info.setRecordDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        w.setPatientInfo(info);
        // Half a record at 100 Hz, so neither these samples nor the annotation can be in the file
        // yet.
        w.writeData(block(2, 0, 50));
        QCOMPARE(w.addAnnotation("first half", 300), 300);
        // what a kill leaves now: the header alone, which opens with no records
        QJsonObject r = independentRead(p);
        QCOMPARE(r["file_size"].toInt(), kHeaderBytes);
        // In EDF a record count of -1 marks a file whose recording has not ended; the close
        // replaces it with the real number.
        QCOMPARE(field(r, "records_field"), QString("-1      "));
        QCOMPARE(field(r, "patient"), padded("X X X Early_Bird", 80));
        QCOMPARE(field(r, "startdate"), QString("06.05.24"));
        // The copy stands for the file a kill would leave, so the reader works on it while the
        // writer still holds the original open.
        QVERIFY(QFile::copy(p, copy));
        {
            EDFReader reader(copy);
            QVERIFY(reader.open());
            QCOMPARE(reader.channelCount, 2);
            QCOMPARE(reader.samplingRate, 100.0f);
            QCOMPARE(reader.durationSeconds, 0.0);
            QCOMPARE(reader.patientInfo().name, QString("Early Bird"));
        }
        // 150 samples so far: the first record is complete and 50 samples wait for the second.
        w.writeData(block(2, 50, 100));
        QCOMPARE(w.addAnnotation("second", 1200, 500), 1200);
        // the first record went out with the annotation made during it; the second waits for its record
        r = independentRead(p);
        // This count goes by the size of the file, so it can be used before the close has put the
        // final count into the header.
        QCOMPARE(r["records_in_size"].toInt(), 1);
        QCOMPARE(annotationTexts(r), (QList<QPair<QString, QString>>{{"first half", "+0.300000"}}));
        // The 200th sample completes the second record, which takes the annotation at 1200 ms with
        // it.
        w.writeData(block(2, 150, 50));
        r = independentRead(p);
        QCOMPARE(r["records_in_size"].toInt(), 2);
        QCOMPARE(annotationTexts(r).size(), 2);
        QVERIFY(w.close(true));
        QCOMPARE(field(independentRead(p), "records_field"), QString("2       "));
    }

    void annotationTextsAreStoredWholeOrRefused()
    {
        const QString p = path("texts.edf");
        EDFWriter w(p, labels(1), 10, {}, {}, &m_clock);
        // 254 ASCII bytes and a two-byte letter: the longest text that is taken
        const QString longest = QString(EDFWriter::MaxAnnotationBytes - 2, 'a') + QString::fromUtf8("Ж");
        // 254 + 2 = 256 bytes, the limit itself. One more letter makes 257, which is refused whole
        // with -1 and named in the error, not cut short.
        QCOMPARE(w.addAnnotation(longest, 100), 100);
        QCOMPARE(w.addAnnotation(longest + "b", 200), -1);
        QVERIFY2(w.lastError().contains("257"), qPrintable(w.lastError()));
        // ten a second for five seconds: all kept with their onsets
        for (int s = 0; s < 5; s++) {
            // Ten annotations come before the block that completes their second, for example 3005
            // to 3905 ms for s = 3.
            for (int k = 0; k < 10; k++)
                QCOMPARE(w.addAnnotation(QString("stimulus %1").arg(s * 10 + k), s * 1000 + k * 100 + 5),
                         s * 1000 + k * 100 + 5);
            w.writeData(block(1, s * 10, 10));
        }
        QVERIFY(w.close(true));
        QCOMPARE(w.addAnnotation("closed"), -1);
        const auto texts = annotationTexts(independentRead(p));
        // The 50 stimuli and the long text; the refused one of 257 bytes must not appear.
        QCOMPARE(texts.size(), 51);
        // The file keeps the order in which annotations were added: the long text at 100 ms stands
        // before stimulus 0 at 5 ms.
        QCOMPARE(texts[0], qMakePair(longest, QString("+0.100000")));
        for (int i = 0; i < 50; i++) {
            // The onset is worked out again from the index: i = 49 gives 4000 + 900 + 5 = 4905 ms,
            // expected as "+4.905000".
            const int ms = (i / 10) * 1000 + (i % 10) * 100 + 5;
            QCOMPARE(texts[i + 1].first, QString("stimulus %1").arg(i));
            QCOMPARE(texts[i + 1].second, QString("+%1.%2").arg(ms / 1000).arg((ms % 1000) * 1000, 6, 10, QChar('0')));
        }
        EDFReader r(p);
        QVERIFY(r.open());
        // EDFReader's annotations are looked up by their onset in milliseconds.
        QCOMPARE(r.getAnnotations().value(100), longest);
        QCOMPARE(r.getAnnotations().value(4905), QString("stimulus 49"));
    }

    // Annotations faster than the annotation signals carry them: the file lasts the seconds recorded and
    // holds every annotation at its onset, as the struct reader, BioSig and MNE see it.
    void fastAnnotationsKeepTheRecordedSeconds_data()
    {
        // A burstAt of -1 spreads the annotations evenly over the recording; any other value is
        // the second, counted from 0, that gets all 5000 at once.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("burstAt");
        QTest::newRow("200 a second for a minute") << "fast-60.edf" << 60 << -1;
        QTest::newRow("5000 within the fifth second") << "fast-10.edf" << 10 << 4;
        QTest::newRow("5000 within the fifth second, BDF") << "fast-10.bdf" << 10 << 4;
    }

    void fastAnnotationsKeepTheRecordedSeconds()
    {
        QFETCH(QString, name);
        QFETCH(int, seconds);
        QFETCH(int, burstAt);
        const QString p = path(name);
        const bool bdf = name.endsWith(".bdf");
        constexpr int kRate = 250;
        // The shared clock stands at a whole second, so the onsets in the file equal the ones
        // passed in and need no correction below.
        EDFWriter w(p, labels(2), kRate, {}, {}, &m_clock);
        QSignalSpy failed(&w, &EDFWriter::recordFailed);
        // onset in microseconds and text: a few texts (BioSig takes at most 256), each pair once
        QList<QPair<qint64, QString>> made;
        for (int b = 0; b < seconds * 10; b++) {
            // a block of a tenth of a second, with the annotations made during it
            if (burstAt < 0) {
                for (int k = 0; k < 20; k++) {
                    // Twenty annotations 5 ms apart in each tenth of a second: b = 3 and k = 2
                    // give 310 ms. The texts repeat in each block, but the onsets do not.
                    const int ms = b * 100 + k * 5;
                    made.append({qint64(ms) * 1000, QString("stim %1").arg(k)});
                    QCOMPARE(w.addAnnotation(made.last().second, ms), ms);
                }
            } else if (b == burstAt * 10) {
                for (int k = 0; k < 5000; k++) {
                    // Five annotations share each millisecond and differ in their text: k = 4999
                    // gives 4999 ms and "burst 4". The 5000 thus fill 4000 to 4999 ms without a
                    // repeated pair.
                    const int ms = burstAt * 1000 + k / 5;
                    made.append({qint64(ms) * 1000, QString("burst %1").arg(k % 5)});
                    QCOMPARE(w.addAnnotation(made.last().second, ms), ms);
                }
            }
            w.writeData(block(2, b * 25, 25));
        }
        QVERIFY2(w.close(true), qPrintable(w.lastError()));
        QCOMPARE(failed.count(), 0);
        // The temporary file beside the recording must be gone once the close has succeeded.
        QVERIFY(!QFile::exists(p + ".tmp"));
        // The order in the file may differ from that of the onsets, so both sides are sorted the
        // same way before they are compared.
        std::sort(made.begin(), made.end());

        const QJsonObject info = independentRead(p);
        // Annotations that find no place in their record must not lengthen the recording, since
        // extra records would add seconds without samples.
        QCOMPARE(records(info), seconds);
        QCOMPARE(info["records_in_size"].toInt(), seconds);
        QCOMPARE(info["size_remainder"].toInt(), 0);
        // The C marks a continuous file, whose records follow each other without gaps.
        QCOMPARE(field(info, "reserved").left(5), QString(bdf ? "BDF+C" : "EDF+C"));
        QCOMPARE(info["annotation_signals"].toArray().size(), 2);
        // the last second holds the samples recorded, not zeros
        const QJsonArray phys = info["physical"].toObject()["0"].toArray();
        QCOMPARE(phys.size(), seconds * kRate);
        // The very last sample given. Had records been added or moved for the annotations,
        // something else would stand at this place.
        const float last = block(2, seconds * kRate - 1, 1)[0][0];
        // One quantisation step of the format in use: about 0.0078 uV for BDF and 0.061 uV for
        // EDF.
        QVERIFY(std::fabs(phys.last().toDouble() + last) <= (bdf ? 131071.0 / 16777215.0 : 4000.0 / 65535.0));
        QList<QPair<qint64, QString>> found;
        for (const auto& [text, onset] : annotationTexts(info))
            found.append({std::llround(onset.toDouble() * 1e6), text});
        std::sort(found.begin(), found.end());
        QCOMPARE(found.size(), made.size());
        // An exact comparison, as both lists hold whole microseconds. The size is checked first
        // because it gives a clearer message when one is lost.
        QVERIFY(found == made);

        EDFReader r(p);
        QVERIFY2(r.open(), qPrintable(r.lastError()));
        QCOMPARE(r.durationSeconds, double(seconds));
        QCOMPARE(r.annotations.size(), made.size());

        // BioSig keeps times in steps of a day / 2^32, 20 microseconds: the start and each event one step off
        bool missing = false;
        QString error;
        const QJsonObject biosig = runScript("biosigcheck.py", {p}, &missing, &error);
        // A missing BioSig only prints a note, so that the comparison with MNE below still takes
        // place.
        if (missing) {
            qInfo("BioSig (biosig-tools) is not installed: the comparison with it is skipped");
        } else {
            QVERIFY2(!biosig.isEmpty() && !biosig.contains("error"), qPrintable(error + biosig["error"].toString()));
            QCOMPARE(biosig["records"].toInt(), seconds);
            QCOMPARE(biosig["samples"].toInt(), seconds * kRate);
            const QList<QPair<qint64, QString>> theirs = sortedEvents(biosig["events"].toArray());
            QCOMPARE(theirs.size(), made.size());
            // A day over 2^32 is about 20.1 microseconds, and two such steps round up to 41. The
            // lists still pair up after sorting, because different onsets lie at least 1 ms apart
            // and equal ones are ordered by their text.
            for (qsizetype i = 0; i < made.size(); i++)
                QVERIFY2(std::abs(theirs[i].first - made[i].first) <= 41 && theirs[i].second == made[i].second,
                         qPrintable(QString("%1 %2").arg(theirs[i].first).arg(theirs[i].second)));
        }

        // MNE comes last because a skip ends the test, and everything before it has then been
        // checked. The script's answer is keyed by the path it was given.
        const QJsonObject mne = runScript("mnecheck.py", {p}, &missing, &error)[p].toObject();
        if (missing)
            SIGMORA_SKIP_MISSING("MNE-Python is not installed");
        QVERIFY2(!mne.isEmpty() && !mne.contains("error"), qPrintable(error + mne["error"].toString()));
        QCOMPARE(mne["data"].toArray()[0].toArray().size(), seconds * kRate);
        // Unlike with BioSig, the times must match to the microsecond.
        QVERIFY(sortedEvents(mne["annotations"].toArray()) == made);
    }

    // No room for the wider copy: the file stays as it was with what its records hold, the close says how
    // many annotations were not stored, and its journal keeps them: once there is room, the next start's
    // finishing stores every one.
    void annotationsThatFindNoRoomAreReported()
    {
        const QString p = path("no-copy.edf");
        EDFWriter w(p, labels(1), 10, {}, {}, &m_clock);
        QSignalSpy failed(&w, &EDFWriter::recordFailed);
        // 300 annotations from 1000 to 1299 ms, all within one of the three seconds and more than
        // the records can hold.
        for (int k = 0; k < 300; k++)
            w.addAnnotation(QString("mark %1").arg(k), 1000 + k);
        for (int s = 0; s < 3; s++)
            w.writeData(block(1, s * 10, 10));
        const qint64 size = QFileInfo(p).size();
        {
            // The limit leaves the existing file at its size but is too low for a wider copy. It
            // ends with this block, so that the finishing further down has room again.
            sigmoratest::FileSizeLimit limit(rlim_t(size) + 100);
            QVERIFY(!w.close(true));
        }
        QCOMPARE(failed.count(), 1);
        // The first argument of the signal is the path, the second the reason.
        const QString reason = failed[0][1].toString();
        QVERIFY2(reason.contains("could not be stored") && reason.contains(QString::fromLocal8Bit(strerror(EFBIG))),
                 qPrintable(reason));
        QVERIFY(!QFile::exists(p + ".tmp"));
        QCOMPARE(QFileInfo(p).size(), size);
        const QJsonObject info = independentRead(p);
        QCOMPARE(records(info), 3);
        const int kept = int(annotationTexts(info).size());
        // Both bounds matter: some annotations must have found a place in the records and some
        // must not, otherwise the test would not reach the case it is for.
        QVERIFY(kept > 0 && kept < 300);
        QVERIFY2(reason.contains(QString::number(300 - kept)), qPrintable(reason));
        EDFReader r(p);
        QVERIFY(r.open());
        QCOMPARE(r.annotations.size(), kept);
        // The reader lets go of the file before finish works on it.
        r.close();

        QVERIFY(QFile::exists(AnnotationJournal::pathFor(p)));
        const InterruptedRecord::Result result = InterruptedRecord::finish(p);
        QVERIFY2(result.finished, qPrintable(result.error));
        // Only those not yet in the file are placed. Storing the kept ones again would give
        // duplicates, which the comparison below would show.
        QCOMPARE(result.placed, 300 - kept);
        QCOMPARE(records(independentRead(p)), 3);
        QList<QPair<QString, QString>> all = annotationTexts(independentRead(p));
        std::sort(all.begin(), all.end());
        QList<QPair<QString, QString>> made;
        // For k = 7 the expected onset is "+1." with "007" and "000", so "+1.007000"; mark 0 falls
        // on the full second and is written as "+1" without a fraction.
        for (int k = 0; k < 300; k++)
            made.append({QString("mark %1").arg(k), k ? QString("+1.%1").arg(k, 3, 10, QChar('0')) + "000" : QString("+1")});
        // Here the text comes first in the pair, so "mark 10" sorts before "mark 2". That does no
        // harm, as both lists are sorted alike.
        std::sort(made.begin(), made.end());
        QCOMPARE(all, made);
        // Once each annotation is in the file, the journal has served its purpose and is removed.
        QVERIFY(!QFile::exists(AnnotationJournal::pathFor(p)));
    }

    void fullDiskStopsTheRecordingWithAReason()
    {
        const QString p = path("full.edf");
        EDFWriter w(p, labels(2), 100, {}, {}, &m_clock);
        QSignalSpy failed(&w, &EDFWriter::recordFailed);
        QSignalSpy stopped(&w, &EDFWriter::recordStopped);
        QCOMPARE(w.addAnnotation("before", 500), 500);
        {
            // 1280 + 3 * 1072 + 100 = 4596 bytes: three records fit, and the fourth could only be
            // written in part. The two seconds after it go to a writer that has already stopped.
            sigmoratest::FileSizeLimit limit(kHeaderBytes + 3 * kRecordBytes + 100);
            for (int s = 0; s < 6; s++)
                w.writeData(block(2, s * 100, 100));
        }
        // One failure is reported although three of the six seconds are lost, because the first
        // one ends the recording.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].toString(), p);
        const QString reason = failed[0][1].toString();
        QVERIFY2(reason.contains("second 4") && reason.contains(QString::fromLocal8Bit(strerror(EFBIG))),
                 qPrintable(reason));
        QCOMPARE(w.lastError(), reason);
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!w.isFileOpen());
        QCOMPARE(w.getDurationSeconds(), 3.0f);
        QCOMPARE(w.addAnnotation("after"), -1);
        // The limit is lifted by now, yet the close still returns false, since the recording has
        // already ended with a failure. It does not report the stop a second time either.
        QVERIFY(!w.close(true));
        QCOMPARE(stopped.count(), 1);
        // the file ends with its last whole record and says so
        const QJsonObject info = independentRead(p);
        QCOMPARE(field(info, "records_field"), QString("3       "));
        QCOMPARE(info["records_in_size"].toInt(), 3);
        // No bytes of the fourth record may remain behind the third, or the size would not match
        // the count in the header.
        QCOMPARE(info["size_remainder"].toInt(), 0);
        QCOMPARE(annotationTexts(info), (QList<QPair<QString, QString>>{{"before", "+0.500000"}}));
        EDFReader r(p);
        QVERIFY(r.open());
        QCOMPARE(r.durationSeconds, 3.0);

        // no room for the header: the open fails and says why
        sigmoratest::FileSizeLimit limit(100);
        EDFWriter none(path("no-room.edf"), labels(2), 100);
        QVERIFY(!none.isFileOpen());
        QVERIFY2(none.lastError().contains(QString::fromLocal8Bit(strerror(EFBIG))), qPrintable(none.lastError()));
    }

    // The records folder deleted while recording: the next annotation, second or stop ends the recording at
    // once, as a full disk does, and no message speaks of a journal that went with the folder.
    void aDeletedFolderEndsTheRecording_data()
    {
        // The column names the call that comes right after the folder is deleted.
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("annotatedBefore");
        for (const char* next : {"annotation", "second", "stop"})
            QTest::newRow(next) << QString(next) << true;
        // The journal begins with the first annotation, so without an earlier one the call after
        // the deletion has to create it.
        QTest::newRow("annotation, no journal yet") << QString("annotation") << false;
    }
    void aDeletedFolderEndsTheRecording()
    {
        QFETCH(QString, next);
        QFETCH(bool, annotatedBefore);
        // Each row gets its own folder, named after its tag: the last one becomes
        // "gone-annotation_no_journal_yet/".
        const QString folder = path("gone-" + QString(QTest::currentDataTag()).replace(' ', '_').remove(',') + "/");
        const QString p = folder + "rec.edf";
        // The test does not create the folder; the writer does so when it opens the file.
        EDFWriter w(p, labels(2), 100);
        QVERIFY(w.isFileOpen());
        QSignalSpy failed(&w, &EDFWriter::recordFailed);
        QSignalSpy stopped(&w, &EDFWriter::recordStopped);
        if (annotatedBefore)
            QCOMPARE(w.addAnnotation("before", 500), 500);
        w.writeData(block(2, 0, 100));
        // On Unix an open file that was deleted still accepts writes, so the write itself would
        // succeed and the loss has to be noticed in another way.
        QVERIFY(QDir(folder).removeRecursively());

        if (next == "annotation")
            QCOMPARE(w.addAnnotation("after", 1500), -1);
        else if (next == "second")
            w.writeData(block(2, 100, 100));
        else
            QVERIFY(!w.close(true));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!w.isFileOpen());
        const QString reason = failed[0][1].toString();
        // With a journal the reason names the deleted file. Without one, creating the journal in
        // the missing folder fails, and the reason carries the system's ENOENT text.
        const bool said = annotatedBefore ? reason.contains(p + " was deleted while recording")
                                          : reason.contains(QString::fromLocal8Bit(strerror(ENOENT)));
        QVERIFY2(said && !reason.contains("journal keeps"), qPrintable(reason));
        // Later calls fail quietly: no second signal, and nothing that would bring the deleted
        // folder back.
        QCOMPARE(w.addAnnotation("later", 2500), -1);
        QVERIFY(!w.close(true));
        QCOMPARE(failed.count(), 1);
        QVERIFY(!QFileInfo::exists(folder));
    }

    // A journal that takes no line (here a folder stands in its place) ends the recording at once; the record
    // keeps its seconds.
    void aJournalThatFailsEndsTheRecording()
    {
        const QString p = path("no-journal.edf");
        EDFWriter w(p, labels(2), 100);
        QSignalSpy failed(&w, &EDFWriter::recordFailed);
        QSignalSpy stopped(&w, &EDFWriter::recordStopped);
        // Opening a folder for writing fails with EISDIR, a failure that does not depend on the
        // permissions of the user running the test.
        QVERIFY(QDir().mkpath(AnnotationJournal::pathFor(p)));
        w.writeData(block(2, 0, 100));
        QCOMPARE(w.addAnnotation("refused", 1500), -1);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!w.isFileOpen());
        const QString reason = failed[0][1].toString();
        QVERIFY2(reason.contains(p) && reason.contains(QString::fromLocal8Bit(strerror(EISDIR))), qPrintable(reason));
        // A full second sent after the end is ignored, so the file below still has one record.
        w.writeData(block(2, 100, 100));
        const QJsonObject info = independentRead(p);
        QCOMPARE(records(info), 1);
        QCOMPARE(info["size_remainder"].toInt(), 0);
    }

    // A file that stands in only while it is viewed (setSynced(false)) keeps its seconds back to write them
    // together, all of them by the close, and its annotations in no journal; one deleted meanwhile fails at the
    // close, not at each second.
    void aFileNotSyncedGoesOutTogether()
    {
        const QString p = path("not-synced.edf");
        EDFWriter w(p, labels(2), 100);
        // Called before the first block, so that no second goes out ahead of the others.
        w.setSynced(false);
        w.writeData(block(2, 0, 300));
        QCOMPARE(w.addAnnotation("kept", 1500), 1500);
        // Three whole seconds were given, yet the file is still only its header. A synced writer
        // would have written each record as it was completed.
        QCOMPARE(QFileInfo(p).size(), qint64(kHeaderBytes));
        QVERIFY(!QFile::exists(AnnotationJournal::pathFor(p)));
        QVERIFY(w.close(true));
        const QJsonObject info = independentRead(p);
        const QList<QPair<QString, QString>> texts = annotationTexts(info);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0].first, QString("kept"));
        QCOMPARE(records(info), 3);
        QCOMPARE(info["records_in_size"].toInt(), 3);
        const double step = 4000.0 / 65535.0;
        const QJsonArray values = info["physical"].toObject()["1"].toArray();
        const QList<float> written = block(2, 0, 300)[1];
        QCOMPARE(values.size(), 300);
        // The records held back are checked in full, since all 300 samples reach the file at the
        // close.
        for (int i = 0; i < 300; i++)
            QVERIFY2(std::fabs(values[i].toDouble() + written[i]) <= step, "stored negated");

        const QString q = path("not-synced-gone.edf");
        EDFWriter gone(q, labels(2), 100);
        gone.setSynced(false);
        QSignalSpy failed(&gone, &EDFWriter::recordFailed);
        gone.writeData(block(2, 0, 100));
        QVERIFY(QFile::remove(q));
        // This second is only kept in memory, so the missing file goes unnoticed until the close
        // looks for it.
        gone.writeData(block(2, 100, 100));
        QCOMPARE(failed.count(), 0);
        QVERIFY(!gone.close(true));
        QCOMPARE(failed.count(), 1);
        QVERIFY2(failed[0][1].toString().contains(q + " was deleted"), qPrintable(failed[0][1].toString()));
    }

    void destructorFinishesAnOpenFile()
    {
        const QString p = path("dropped.edf");
        auto* w = new EDFWriter(p, labels(2), 100);
        // The spy keeps what it recorded after the writer is deleted, so it can be read even
        // though the signal comes from within the destructor.
        QSignalSpy stopped(w, &EDFWriter::recordStopped);
        // One and a half seconds: the destructor has to write the half record, completed to a full
        // one, and put the count of 2 into the header.
        w->writeData(block(2, 0, 150));
        delete w;
        QCOMPARE(stopped.count(), 1);
        const QJsonObject info = independentRead(p);
        QCOMPARE(field(info, "records_field"), QString("2       "));
        QCOMPARE(info["size_remainder"].toInt(), 0);
    }

    void valuesReadBackThroughTheReader()
    {
        const QString p = path("values.edf");
        EDFWriter w(p, labels(2), 4);
        // The inner lists are channels, not samples. In the first, 2500 and -2500 lie outside the
        // range of 2000 uV.
        w.writeData(QList<QList<float>>{{25.5f, 2500.f, -2500.f, 0.f}, {1.f, 2.f, 3.f, 4.f}});
        QVERIFY(w.close(true));
        EDFReader r(p);
        QVERIFY(r.open());
        const QList<double> v = r.getChannelData(0, 0, 4);
        QVERIFY(std::fabs(v[0] - 25.5) <= 4000.0 / 65535.0);
        // Values out of range are clamped to the nearest limit and do not wrap round to the other
        // sign. EDFReader has already undone the negation, so the signs are those given.
        QVERIFY(std::fabs(v[1] - 2000.0) <= 4000.0 / 65535.0);
        QVERIFY(std::fabs(v[2] + 2000.0) <= 4000.0 / 65535.0);
    }

    void annotationsAreTimedFromTheStart()
    {
        const QString p = path("annotations.edf");
        // This test moves its clock, so it uses one of its own; the shared one has to stay at its
        // whole second. The 600 ms check that a start within a second is carried through.
        SteppedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 600)));
        EDFWriter w(p, labels(1), 2, {}, {}, &clock);
        clock.advanceMs(60000);
        QCOMPARE(w.addAnnotation("one minute"), 60000);
        // ten seconds of pause ended by continueRecord, then 50 s more
        w.pauseRecord();
        clock.advanceMs(10000);
        w.continueRecord();
        clock.advanceMs(50000);
        // The clock has moved on by 120 s, but the ten seconds of pause do not count: 60000 +
        // 50000 = 110000 ms.
        QCOMPARE(w.addAnnotationR("after pause"), qMakePair(true, qint64(110000)));
        // An onset given by the caller is used as it stands, whatever the clock says.
        QCOMPARE(w.addAnnotation("fixed", 1500, 200), 1500);
        // a start taken from outside keeps the minute before the pause
        w.takeStartTime(clock.monotonicMs() - 2500);
        QCOMPARE(w.addAnnotationR("taken"), qMakePair(true, qint64(60000 + 2500)));
        // Without a start time there is nothing to count from, so the annotation is refused and
        // its text must be missing from the file.
        w.resetStartTime();
        QCOMPARE(w.addAnnotationR("nothing"), qMakePair(false, qint64(0)));
        // Only three seconds of samples, though annotations lie as far out as 110 s. These must
        // still be stored.
        for (int s = 0; s < 3; s++)
            w.writeData(block(1, s * 2, 2));
        QVERIFY(w.close(true));
        // refused annotations are failures now
        QCOMPARE(w.addAnnotation("closed"), -1);

        const QJsonObject info = independentRead(p);
        QStringList texts;
        QString fixedOnset, fixedDuration;
        // This walks the TALs itself because it also needs the duration, which annotationTexts
        // does not return.
        for (const auto& rec : info["tals"].toArray())
            for (const auto& sig : rec.toArray())
                for (const auto& tal : sig.toArray()) {
                    const QJsonObject t = tal.toObject();
                    for (const auto& x : t["texts"].toArray())
                        if (!x.toString().isEmpty()) {
                            texts << x.toString();
                            if (x.toString() == "fixed") {
                                fixedOnset = t["onset"].toString();
                                fixedDuration = t["duration"].toString();
                            }
                        }
                }
        // The order is that of adding, not of the onsets: "fixed" at 1.5 s stands after "after
        // pause" at 110 s.
        QCOMPARE(texts, QStringList({"one minute", "after pause", "fixed", "taken"}));
        // the header starts at the clock's wall time of the open, its second, and the first record's time stamp
        // gives the rest; a TAL's onset counts from the header's second
        QCOMPARE(info["startdate"].toString(), QString("05.03.24"));
        QCOMPARE(info["starttime"].toString(), QString("14.07.09"));
        QCOMPARE(info["tals"].toArray()[0].toArray()[0].toArray()[0].toObject()["onset"].toString(), QString("+0.6000000"));
        // 1.5 s after the first sample and 0.6 s from the header's second to that sample make 2.1
        // s.
        QCOMPARE(fixedOnset, QString("+2.100000"));
        QCOMPARE(fixedDuration, QString("0.200000"));
        // the studio's reader counts onsets from the first sample, as before
        EDFReader reader(p);
        QVERIFY(reader.open());
        QCOMPARE(reader.getAnnotations().key("fixed"), 1500LL);
        QCOMPARE(reader.startDateTime, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 600)));
    }

    void openFailuresLeaveNoFile()
    {
        // No folder can be created under /proc, so the open fails. The calls that follow must cope
        // with a writer that has no file: the block is dropped, the annotation refused, and the
        // close returns false.
        EDFWriter w("/proc/none/x.edf", labels(1), 10);
        QVERIFY(!w.isFileOpen());
        w.writeData(block(1, 0, 10));
        QCOMPARE(w.addAnnotation("x"), -1);
        QVERIFY(!w.close(true));
        // the reader takes 640 signals in all; two of them are the annotation signals
        EDFWriter wide(path("wide.edf"), labels(639), 1);
        QVERIFY(!wide.isFileOpen());
        EDFWriter fits(path("fits.edf"), labels(638), 1);
        QVERIFY(fits.isFileOpen());
        QVERIFY(fits.close(true));
        // A sampling rate of 0 would make records without samples, so the file is not opened.
        EDFWriter slow(path("slow.edf"), labels(1), 0);
        QVERIFY(!slow.isFileOpen());
    }
};

// Runs the tests without a display, as nothing here needs a window. The moc file is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestEdfWriter)
#include "tst_edfwriter.moc"
