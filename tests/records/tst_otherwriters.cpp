/*
 * Opens recordings with unusual or damaged headers and requires several readers to agree on them.
 * The set-up makes the files in a temporary directory and keeps two JSON results, the expected
 * contents by case name and MNE's view by full path, which the per-case comparison then looks up.
 * That comparison checks EDFReader against the expected values, then the struct reader, then MNE
 * if it is installed. The remaining tests open the same files through the strict library calls, to
 * pin the refusal messages and the difference in scaling.
 */
#include "records/edflib.h"
#include "records/edfreader.h"
#include "recordtestutil.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace recordtest;

namespace {

// A value that is not an array gives an empty list, so a channel absent from the JSON shows up as
// a size mismatch in the callers.
QList<double> numbers(const QJsonValue& v)
{
    QList<double> out;
    for (const auto& x : v.toArray())
        out << x.toDouble();
    return out;
}

// Largest difference between a and the negation of b (the reader gives other programs' files negated).
double worstNegated(const QList<double>& a, const QList<double>& b)
{
    // Lists of different length start at 1e300, which fails whatever tolerance the caller uses,
    // even if the common part matches. Two empty lists give 0, so callers compare the sizes as
    // well.
    double worst = a.size() == b.size() ? 0.0 : 1e300;
    for (qsizetype i = 0; i < a.size() && i < b.size(); i++)
        worst = qMax(worst, std::fabs(a[i] + b[i]));
    return worst;
}
} // namespace

// Files written by other programs in ways the strict check refuses and other readers open, made by an
// independent writer of the published format (edfcases.py) and read back by the record reader, the
// struct reader and MNE.
class TestOtherWriters : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Keyed by case name; an entry holds the file name and what a reader should find in it.
    QJsonObject m_cases;
    // Keyed by the full path handed to the script, so lookups must build the path with
    // m_dir.filePath in the same way.
    QJsonObject m_mne;
    bool m_mneMissing = false;

private slots:
    void initTestCase()
    {
        QString error;
        // An empty result fails the set-up, and Qt Test then runs none of the tests below, which
        // all need these files.
        m_cases = runScript("edfcases.py", {m_dir.path()}, nullptr, &error);
        QVERIFY2(!m_cases.isEmpty(), qPrintable(error));
        // one MNE process for every file: its start-up is what takes the time
        QStringList files;
        for (const auto& c : m_cases)
            files << m_dir.filePath(c.toObject()["file"].toString());
        bool missing = false;
        m_mne = runScript("mnecheck.py", files, &missing, &error);
        m_mneMissing = missing;
        if (missing)
            qInfo("MNE-Python is not installed: the comparisons with MNE are skipped");
        else
            QVERIFY2(!m_mne.isEmpty(), qPrintable(error));
    }

    void readLikeTheOthers_data()
    {
        QTest::addColumn<QString>("name");
        // Qt Test calls this after initTestCase, so the cases are already loaded. The case name is
        // both the row's tag and its data.
        for (const QString& key : m_cases.keys())
            QTest::newRow(qPrintable(key)) << key;
    }

    void readLikeTheOthers()
    {
        QFETCH(QString, name);
        const QJsonObject expected = m_cases[name].toObject();
        const QString file = m_dir.filePath(expected["file"].toString());
        EDFReader r(file);
        QVERIFY2(r.open(), qPrintable(r.lastError()));
        // a damaged header field that was accepted stays named
        const QString accepted = expected["accepted"].toString();
        if (accepted.isEmpty())
            QCOMPARE(r.lastError(), QString());
        else
            QVERIFY2(r.lastError().contains(": " + accepted + " at byte "), qPrintable(r.lastError()));

        QStringList labels;
        for (const auto& l : expected["labels"].toArray())
            labels << l.toString();
        QCOMPARE(r.getChannelNames(), labels);
        const QJsonArray physical = expected["physical"].toArray();
        const QJsonObject outside = independentRead(file);
        for (int c = 0; c < labels.size(); c++) {
            const QList<double> want = numbers(physical[c]);
            // The expected list covers whole records, so a partial record at the end of a file
            // must not be counted here.
            QCOMPARE(r.samplesPerChannel, qint64(want.size()));
            const QList<double> got = r.getChannelData(unsigned(c), 0, want.size());
            QVERIFY2(worstNegated(want, got) < 1e-6, qPrintable(QString::number(worstNegated(want, got))));
            // the struct reader finds the same whole records
            int index = c;
            // The struct reader numbers all signals, annotation signals included, while c counts
            // data channels alone. Stepping past the annotation signals converts one into the
            // other: with annotation signal 0, channel 0 becomes signal 1; with annotation signal
            // 1, channel 0 stays 0 and channel 1 becomes 2. This relies on the list being in
            // ascending order.
            for (const auto& a : outside["annotation_signals"].toArray())
                if (a.toInt() <= index)
                    index++;
            const QList<double> theirs = numbers(outside["physical"].toObject()[QString::number(index)]);
            QCOMPARE(theirs.size(), want.size());
            QVERIFY(worstNegated(theirs, got) < 1e-6);
        }

        const QJsonArray onsets = expected["record_onsets"].toArray();
        // The case name decides what is expected here, so a new discontinuous case must start with
        // that word.
        QCOMPARE(r.discontinuous, name.startsWith("discontinuous"));
        for (int k = 0; k < onsets.size(); k++)
            QCOMPARE(r.recordOnset(k), qint64(onsets[k].toDouble() * 1e7));
        // One past the last record has no onset and gives -1.
        QCOMPARE(r.recordOnset(onsets.size()), -1LL);

        const QJsonArray notes = expected["annotations"].toArray();
        QCOMPARE(r.annotations.size(), notes.size());
        for (int k = 0; k < notes.size(); k++) {
            const QJsonArray n = notes[k].toArray();
            QCOMPARE(r.annotations[k].onset, qint64(std::llround(n[0].toDouble() * 1e7)));
            // Times count in units of 100 ns, so 1.5 s is 15000000. An annotation without a
            // duration, null in the JSON, is held as minus one second.
            QCOMPARE(r.annotations[k].duration_time,
                     n[1].isNull() ? -EDFLIB_TIME_DIMENSION : qint64(std::llround(n[1].toDouble() * 1e7)));
            QCOMPARE(QString::fromUtf8(r.annotations[k].text), n[2].toString());
        }

        // What the reader forgave, as its header tells: the records declared, and the whole ones the file holds
        const edf_hdr_struct header = r.edfHeader();
        // The cut-off file has 1374 bytes, of which 1024 are header: the remaining 350 hold three
        // whole records of 100 bytes and half of a fourth. Its header declares 5, which is why
        // declared and held records are compared separately below. The unfinished file declares -1
        // and so is not reported as cut short.
        if (name == "cutoff" || name == "unfinished") {
            QVERIFY(header.unfinished);
            QCOMPARE(header.datarecord_count, 3LL);
        }
        QCOMPARE(r.declaredRecords(), qint64(expected["declared_records"].toInt()));
        QCOMPARE(r.heldRecords(), qint64(outside["records_in_size"].toInt()));
        QCOMPARE(r.isCutShort(), name == "cutoff");
        if (name == "damaged")
            QVERIFY(header.damaged_tals > 0);

        // Returning instead of skipping keeps the comparisons above as a passed result.
        if (m_mneMissing)
            return;
        const QJsonObject mne = m_mne[file].toObject();
        QVERIFY2(!mne.isEmpty(), qPrintable(mne["error"].toString()));
        QStringList mneLabels;
        for (const auto& l : mne["labels"].toArray())
            mneLabels << l.toString();
        QCOMPARE(mneLabels, labels);
        QCOMPARE(mne["sfreq"].toDouble(), double(r.samplingRate));
        for (int c = 0; c < labels.size(); c++) {
            const QList<double> got = r.getChannelData(unsigned(c), 0, r.samplesPerChannel);
            const QList<double> theirs = numbers(mne["data"].toArray()[c]);
            // MNE keeps float64 volts: a few parts in 1e9 of the range
            QVERIFY2(worstNegated(theirs, got) < 1e-3, qPrintable(QString::number(worstNegated(theirs, got))));
        }
        // MNE lays the records end to end and keeps the annotations that fall within them
        const double seconds = double(r.samplesPerChannel) / double(r.samplingRate);
        // For a file with gaps the joined length is shorter than the recorded time: 300 samples at
        // 100 Hz make 3 s, so an annotation at 4 s is left out of ours too. Both sides are brought
        // to milliseconds, 15000000 / 10000 = 1500 against 1.5 * 1000, and must also come in the
        // same order.
        QList<QPair<qint64, QString>> ours, theirs;
        for (const auto& a : r.annotations)
            if (double(a.onset) / 1e7 < seconds)
                ours.append({a.onset / 10000, QString::fromUtf8(a.text)});
        for (const auto& a : mne["annotations"].toArray())
            theirs.append({std::llround(a.toArray()[0].toDouble() * 1000), a.toArray()[2].toString()});
        QCOMPARE(theirs, ours);
    }

    // The library's strict open keeps refusing these files, and says which field is wrong.
    void strictOpenNamesWhatIsWrong_data()
    {
        // A row gives the file, the error code and the full message, so rewording a message in the
        // library means changing it here.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("detail");
        QTest::newRow("EDF+D") << "discontinuous.edf" << EDFLIB_FILE_IS_DISCONTINUOUS
                               << "reserved field at byte 192 says the file is discontinuous";
        // The byte follows from the header layout: 256 fixed bytes, then 136 bytes per signal
        // before the prefiltering fields of 80 bytes. With two signals, signal 1 is at 256 + 2 *
        // 136 + 80 = 608.
        QTest::newRow("prefilter") << "prefilter.edf" << EDFLIB_FILE_CONTAINS_FORMAT_ERRORS
                                   << "prefiltering of signal 1 at byte 608 is \"HP:0Hz LP:0Hz N:0Hz\": spaces "
                                      "expected for an annotation signal";
        QTest::newRow("cut off") << "cutoff.edf" << EDFLIB_FILE_CONTAINS_FORMAT_ERRORS
                                 << "the file has 1374 bytes, its header declares 1024 + 5 records x 100 = 1524";
        QTest::newRow("unfinished") << "unfinished.edf" << EDFLIB_FILE_CONTAINS_FORMAT_ERRORS
                                    << "number of data records at byte 236 is \"-1\": expected at least 1";
        // The doubled backslash is meant: the message spells the byte 7 as the four characters
        // \x07, and the 1 after it belongs to the label.
        QTest::newRow("label byte") << "label_byte.edf" << EDFLIB_FILE_CONTAINS_FORMAT_ERRORS
                                    << "label of signal 0 at byte 256 is \"Fp\\x071\": holds non-printable bytes";
        QTest::newRow("prefilter byte") << "prefilter_byte.edf" << EDFLIB_FILE_CONTAINS_FORMAT_ERRORS
                                        << "prefiltering of signal 0 at byte 664 is \"HP:0.1Hz\\x01LP:70Hz\": holds "
                                           "non-printable bytes";
        QTest::newRow("BDF version") << "version.bdf" << EDFLIB_FILE_CONTAINS_FORMAT_ERRORS
                                     << "version at byte 0 is \"\\xffBIOSIME\": a BDF file starts with 255 and \"BIOSEMI\"";
        QTest::newRow("negative records") << "records_negative.edf" << EDFLIB_FILE_CONTAINS_FORMAT_ERRORS
                                          << "number of data records at byte 236 is \"-5\": expected at least 1";
        // Here 128 bytes per signal come before the digital maximum, so with three signals the
        // field of signal 0 is at 256 + 3 * 128 = 640.
        QTest::newRow("digital swapped") << "digital_swapped.edf" << EDFLIB_FILE_CONTAINS_FORMAT_ERRORS
                                         << "digital maximum of signal 0 at byte 640 is \"-1000\": not above the digital "
                                            "minimum";
        QTest::newRow("damaged") << "damaged.edf" << EDFLIB_FILE_CONTAINS_FORMAT_ERRORS
                                 << "annotation signal 0 of data record 2 at byte 1273 is \"+2\\x14\\x14\\x00+x.5\\x14\": "
                                    "onset is not a signed number";
    }

    void strictOpenNamesWhatIsWrong()
    {
        QFETCH(QString, file);
        QFETCH(int, code);
        QFETCH(QString, detail);
        auto hdr = std::make_unique<edf_hdr_struct>();
        QCOMPARE(edfopen_file_readonly(QFile::encodeName(m_dir.filePath(file)).constData(), hdr.get(),
                                       EDFLIB_READ_ALL_ANNOTATIONS),
                 -1);
        // When the open fails, file_type carries the error code instead of a file type.
        QCOMPARE(hdr->file_type, code);
        QCOMPARE(QString::fromUtf8(hdr->error_text), detail);
    }

    // The library limits samples to the physical range of -100 to 100, while EDFReader scales them
    // past it. The first sample is stored at three times the range: the library gives -100, the
    // reader 300, its sign turned as for the other files here.
    void strictOpenClipsWhatTheReaderScales()
    {
        auto hdr = std::make_unique<edf_hdr_struct>();
        const QByteArray file = QFile::encodeName(m_dir.filePath("outofrange.edf"));
        QCOMPARE(edfopen_file_readonly(file.constData(), hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS), 0);
        double v[7];
        QCOMPARE(edfread_physical_samples(hdr->handle, 0, 7, v), 7);
        QCOMPARE(v[0], -100.0);
        QCOMPARE(v[6], 100.0);
        edfclose_file(hdr->handle);
        EDFReader r(m_dir.filePath("outofrange.edf"));
        QVERIFY(r.open());
        const QList<double> scaled = r.getChannelData(0, 0, 7);
        QVERIFY(std::fabs(scaled[0] - 300.0) < 1e-9);
        QVERIFY(std::fabs(scaled[6] + 300.0) < 1e-9);
    }
};

QTEST_GUILESS_MAIN(TestOtherWriters)
#include "tst_otherwriters.moc"
