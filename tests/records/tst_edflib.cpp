/*
 * Exercises the EDF/BDF library from both sides. The writing tests make files through its C calls
 * and compare them, field by field and sample by sample, with what a separate reader finds; the
 * reading tests build files byte by byte, damage or cut them, and check the code, the error text
 * and the annotations an open gives. The library's table of open files is shared by all the tests
 * and refuses a file that is already open, so a handle has to be closed before the same path is
 * opened again. Time units differ between calls: 100 ns on reading, 100 µs or 1 µs on writing.
 */
#include "filesizelimit.h"
#include "records/edflib.h"
#include "records/edfreader.h"
#include "skips.h"
#include "recordtestutil.h"

#include "dsp/widevectors.h"

#include <QFileInfo>

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <unistd.h>

using namespace recordtest;

namespace {

// Opens a file for reading for as long as the object lives. The destructor closes the handle only
// after a successful open, since a failed one leaves none to close. Tests put an instance in its
// own block when the same path is to be opened again or rewritten afterwards.
struct Opened
{
    std::unique_ptr<edf_hdr_struct> hdr = std::make_unique<edf_hdr_struct>();
    int result = -1;
    Opened(const QString& path, int mode = EDFLIB_READ_ALL_ANNOTATIONS, int options = 0)
    {
        result = edfopen_file_readonly_ext(path.toLocal8Bit().constData(), hdr.get(), mode, options);
    }
    ~Opened()
    {
        if (result == 0)
            edfclose_file(hdr->handle);
    }
    // A failed open leaves its negative error code in file_type, so this one number covers both
    // cases: 0 for success, the reason otherwise. After a success file_type holds the kind of file
    // instead, and tests read that from the header directly.
    int code() const { return result == 0 ? 0 : hdr->file_type; }
};

QString text(const QJsonValue& v) { return v.toString(); }

// Bytes the process's reads have returned, from the kernel's count; -1 where there is none.
long long bytesRead()
{
    // rchar counts the bytes that read calls return, whether they come from the disk or from the
    // page cache, so the figure does not depend on what earlier tests left cached. It covers the
    // whole process, and a caller has to take the difference of two readings.
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Signals of `layout` ('s' a signal of 4096 samples, 'a' an annotation signal of 60 bytes) in six records:
// record r starts at `onsets[r]` s and carries TALs besides its time-keeping one in records 1, 3 and 4.
RawFile wideFile(const QByteArray& layout, const QList<int>& onsets, bool discontinuous)
{
    // Builds the file in memory, one part per signal in each record. The record count is the
    // length of onsets, so a test can ask for 6 or 600. With at least five records exactly four
    // annotations result, whatever the layout: "one", "three", "four" and "and more".
    RawFile f;
    f.reserved = discontinuous ? "EDF+D" : "EDF+C";
    for (char kind : layout) {
        RawSignal s;
        s.label = kind == 'a' ? "EDF Annotations" : "Fp" + QByteArray::number(f.signalList.size());
        s.samples = kind == 'a' ? 30 : 4096;
        // The annotation signal gets a range of its own because the physical minimum and maximum
        // of a signal must differ, even where the numbers mean nothing.
        if (kind == 'a')
            s.physMin = "-1", s.physMax = "1";
        f.signalList.append(s);
    }
    // Record 3 puts its annotation into the last annotation signal. With layout "asas" that is a
    // different signal from the one that keeps the time; with "sas" it is the same one.
    const int lastAnnotation = int(layout.lastIndexOf('a'));
    for (int r = 0; r < onsets.size(); r++) {
        QList<QByteArray> record;
        bool first = true;
        for (int i = 0; i < layout.size(); i++) {
            QByteArray part;
            if (layout[i] == 's') {
                // The fill changes with record and signal, so neighbouring signals hold different
                // bytes.
                part = QByteArray(2 * 4096, char(r + i));
            } else {
                const QByteArray at = QByteArray::number(onsets[r]);
                // The first annotation signal of a record opens with the TAL that keeps the time:
                // the onset and an empty text. The closing zero byte is appended separately
                // because a plain literal converted to QByteArray ends at its first zero.
                if (first)
                    part = "+" + at + "\x14\x14" + QByteArray(1, '\0');
                // The literal is split after \x15 because a hex escape takes in all the hex digits
                // that follow, and the 0 of 0.5 would become part of it. For onset 1 this gives an
                // annotation at 1.5 s that lasts 0.5 s.
                if (first && r == 1)
                    part += "+" + at + ".5\x15" "0.5\x14one\x14" + QByteArray(1, '\0');
                if (i == lastAnnotation && r == 3)
                    part += "+" + at + ".25\x14three\x14" + QByteArray(1, '\0');
                // One TAL with two texts counts as two annotations with the same onset, which is
                // why records 1, 3 and 4 give four annotations and not three. The f of "four" is a
                // hex digit, hence the split literal.
                if (first && r == 4)
                    part += "+" + at + "\x14" "four\x14" "and more\x14" + QByteArray(1, '\0');
                first = false;
            }
            record.append(part);
        }
        f.records.append(record);
    }
    return f;
}

// Every annotation the independent reader finds, in file order: onset (100 ns), duration (100 ns, -1 s for
// none) and text; the first text of each record's first TAL keeps the time.
QList<std::tuple<long long, long long, QString>> outsideAnnotations(const QJsonObject& info)
{
    // Produces the same tuples as annotationsOf, so the two lists can be compared directly. The
    // result stays in file order: by record, then by annotation signal, then by TAL.
    QList<std::tuple<long long, long long, QString>> out;
    for (const auto& rec : info["tals"].toArray()) {
        bool first = true;
        for (const auto& sig : rec.toArray()) {
            for (const auto& tal : sig.toArray()) {
                const QJsonObject t = tal.toObject();
                QJsonArray texts = t["texts"].toArray();
                // Only the first text of the time-keeping TAL is dropped. Further texts in that
                // TAL are real annotations at the record's onset and stay in the list.
                if (first && !texts.isEmpty())
                    texts.removeFirst();
                first = false;
                const long long onset = std::llround(t["onset"].toString().toDouble() * 1e7);
                // A TAL without a duration is not the same as one with duration 0. The library
                // reports the absent one as minus one second, -EDFLIB_TIME_DIMENSION, so null is
                // turned into that value here; "0.5" becomes 5000000.
                const long long duration =
                    t["duration"].isNull() ? -EDFLIB_TIME_DIMENSION : std::llround(t["duration"].toString().toDouble() * 1e7);
                for (const auto& x : texts)
                    out.append({onset, duration, x.toString()});
            }
            // The time is kept in the first annotation signal alone. Clearing the flag here
            // matters when that signal holds no TAL: the first text of the next signal is then
            // still taken as an annotation.
            first = false;
        }
    }
    return out;
}

// Needs a handle that is still open. An annotation the library refuses to give is left out, so the
// list comes out shorter than annotation_count and the comparison with the expected list fails.
QList<std::tuple<long long, long long, QString>> annotationsOf(const edf_hdr_struct& hdr)
{
    QList<std::tuple<long long, long long, QString>> out;
    for (int n = 0; n < hdr.annotation_count; n++) {
        edf_annotation_struct a;
        if (edf_get_annotation(hdr.handle, n, &a) == 0)
            out.append({a.onset, a.duration_time, QString::fromUtf8(a.text)});
    }
    return out;
}

QList<std::tuple<long long, long long, QString>> annotationsOf(const Opened& o) { return annotationsOf(*o.hdr); }

// The annotation signal is counted among the annotation signals alone, from 0, not by its position
// among all signals. Index 0 of the result for annotation signal 0 is the time-keeping TAL, so the
// first real annotation there is at index 1.
QJsonArray talsOf(const QJsonObject& info, int record, int annotationSignal)
{
    return info["tals"].toArray()[record].toArray()[annotationSignal].toArray();
}

} // namespace

// QTest runs each private slot as a test and a slot ending in _data first, to supply its rows. All
// tests share one temporary directory, removed with the object; rows of one test often reuse a
// file name and overwrite the file before them.
class TestEdfLib : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // Writes three records of two signals with two annotation signals and checks the header text,
    // the TALs and the scaled samples against the separate reader. It fixes the exact padding and
    // cutting of the header fields, so a change in how the writer formats a number or a name shows
    // up here.
    void writtenEdfPlusMatchesIndependentReader()
    {
        const QString p = path("plain.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit().constData(), EDFLIB_FILETYPE_EDFPLUS, 2);
        QVERIFY(h >= 0);
        // With two ordinary signals this makes four in the file. The count has to be settled
        // before the first samples are written, since the header and the record size depend on it.
        QCOMPARE(edf_set_number_of_annotation_signals(h, 2), 0);
        for (int s = 0; s < 2; s++) {
            QCOMPARE(edf_set_samplefrequency(h, s, s == 0 ? 250 : 100), 0);
            QCOMPARE(edf_set_physical_maximum(h, s, 2000), 0);
            QCOMPARE(edf_set_physical_minimum(h, s, -2000), 0);
            QCOMPARE(edf_set_digital_maximum(h, s, 32767), 0);
            QCOMPARE(edf_set_digital_minimum(h, s, -32768), 0);
            QCOMPARE(edf_set_physical_dimension(h, s, "uV"), 0);
        }
        QCOMPARE(edf_set_label(h, 0, "  Fp1 "), 0);
        QCOMPARE(edf_set_label(h, 1, "ECG lead II long label"), 0);
        QCOMPARE(edf_set_prefilter(h, 0, "HP:0.5Hz LP:70.0Hz "), 0);
        QCOMPARE(edf_set_startdatetime(h, 2024, 3, 7, 9, 5, 1), 0);
        QCOMPARE(edf_set_patientname(h, "Jane Doe"), 0);
        QCOMPARE(edf_set_patientcode(h, "P-17"), 0);
        QCOMPARE(edf_set_sex(h, 0), 0);
        QCOMPARE(edf_set_birthdate(h, 1990, 1, 2), 0);
        QCOMPARE(edf_set_patient_additional(h, "left handed"), 0);
        QCOMPARE(edf_set_admincode(h, "A1"), 0);
        QCOMPARE(edf_set_equipment(h, "Ardena 8"), 0);

        QList<double> written0, written1;
        for (int r = 0; r < 3; r++) {
            QList<double> a(250), b(100);
            for (int k = 0; k < 250; k++)
                a[k] = 1500.0 * std::sin(0.05 * (r * 250 + k));
            // Runs from -1999 to 1961, within the physical range of ±2000, so nothing is clipped
            // and the later comparison may ask for one step of precision.
            for (int k = 0; k < 100; k++)
                b[k] = -1999.0 + 40.0 * k;
            // Samples go in signal by signal: the first call fills signal 0 of the record, the
            // second signal 1, and that completes the record.
            QCOMPARE(edfwrite_physical_samples(h, a.data()), 0);
            QCOMPARE(edfwrite_physical_samples(h, b.data()), 0);
            written0 += a;
            written1 += b;
        }
        // All three are queued after the last record has been filled, so closing the file has to
        // place them in records already written.
        QCOMPARE(edfwrite_annotation_utf8(h, 5000, -1, "start"), 0);     // 0.5 s, no duration
        QCOMPARE(edfwrite_annotation_utf8(h, 12345, 20000, "Ёлка"), 0);  // 1.2345 s, 2 s
        QCOMPARE(edfwrite_annotation_utf8(h, 20000, 0, "zero"), 0);      // 2 s, duration 0
        QCOMPARE(edfclose_file(h), 0);

        QString err;
        const QJsonObject info = independentRead(p, &err);
        QVERIFY2(!info.isEmpty(), qPrintable(err));
        QCOMPARE(text(info["version"]), QString("0       "));
        // Inside a subfield a space would look like a separator, so "Jane Doe" is stored as
        // Jane_Doe. The additional text comes last and keeps its space. Sex 0 is written as F.
        QCOMPARE(text(info["patient"]), padded("P-17 F 02-JAN-1990 Jane_Doe left handed", 80));
        // No technician was set, and an X holds its place between the admin code and the equipment
        // so that the later subfield keeps its position.
        QCOMPARE(text(info["recording"]), padded("Startdate 07-MAR-2024 A1 X Ardena_8", 80));
        QCOMPARE(text(info["startdate"]), QString("07.03.24"));
        QCOMPARE(text(info["starttime"]), QString("09.05.01"));
        // 256 bytes for the file and 256 for each of the four signals: 5 * 256 = 1280.
        QCOMPARE(text(info["header_bytes"]), QString("1280    "));
        QCOMPARE(text(info["reserved"]), padded("EDF+C", 44));
        QCOMPARE(text(info["records_field"]), QString("3       "));
        QCOMPARE(text(info["duration_field"]), QString("1       "));
        QCOMPARE(text(info["signals_field"]), QString("4   "));
        // 350 samples of two bytes, then two annotation signals of 120 bytes each: 700 + 240 = 940
        // bytes a record.
        QCOMPARE(info["record_size"].toInt(), (250 + 100) * 2 + 240);
        QCOMPARE(info["size_remainder"].toInt(), 0);
        QCOMPARE(info["records_in_size"].toInt(), 3);

        const QJsonArray sig = info["signals"].toArray();
        // Spaces around a label are removed before it is padded to 16 characters.
        QCOMPARE(text(sig[0].toObject()["label"]), QString("Fp1             "));
        // The label given is longer than its field and is cut after 16 characters.
        QCOMPARE(text(sig[1].toObject()["label"]), QString("ECG lead II long"));
        QCOMPARE(text(sig[2].toObject()["label"]), QString("EDF Annotations "));
        QCOMPARE(text(sig[3].toObject()["label"]), QString("EDF Annotations "));
        QCOMPARE(text(sig[0].toObject()["prefilter"]), padded("HP:0.5Hz LP:70.0Hz", 80));
        QCOMPARE(text(sig[0].toObject()["physical_min"]), QString("-2000   "));
        QCOMPARE(text(sig[2].toObject()["physical_min"]), QString("-1      "));
        QCOMPARE(text(sig[2].toObject()["digital_max"]), QString("32767   "));
        // An annotation signal is counted in samples like the others: 60 samples of two bytes are
        // its 120 bytes.
        QCOMPARE(text(sig[2].toObject()["samples"]), QString("60      "));
        QCOMPARE(text(sig[1].toObject()["samples"]), QString("100     "));

        // time-keeping TAL of every record; annotations queued after the last record go, at close, into the
        // record that holds their onset
        for (int r = 0; r < 3; r++) {
            // The time-keeping TAL of record r has onset r because a record lasts one second. The
            // second annotation signal stays empty, since the single annotation of each record
            // fits beside that TAL in the first.
            const QJsonObject tk = talsOf(info, r, 0)[0].toObject();
            QCOMPARE(text(tk["onset"]), QString("+%1").arg(r));
            QCOMPARE(tk["texts"].toArray()[0].toString(), QString());
            QVERIFY(talsOf(info, r, 1).isEmpty());
        }
        const QJsonObject a0 = talsOf(info, 0, 0)[1].toObject();
        // A fraction of a second is written with six decimals, while an onset on a whole second,
        // such as the +2 further down, has none.
        QCOMPARE(text(a0["onset"]), QString("+0.500000"));
        QVERIFY(a0["duration"].isNull());
        QCOMPARE(a0["texts"].toArray()[0].toString(), QString("start"));
        // 12345 units of 100 µs are 1.2345 s, which lies in record 1, so the annotation is found
        // there although it was queued after record 2.
        const QJsonObject a1 = talsOf(info, 1, 0)[1].toObject();
        QCOMPARE(text(a1["onset"]), QString("+1.234500"));
        QCOMPARE(text(a1["duration"]), QString("2"));
        QCOMPARE(a1["texts"].toArray()[0].toString(), QString::fromUtf8("Ёлка"));
        const QJsonObject a2 = talsOf(info, 2, 0)[1].toObject();
        QCOMPARE(text(a2["onset"]), QString("+2"));
        QCOMPARE(text(a2["duration"]), QString("0"));

        // physical values through the published scaling, within one quantisation step
        const double step = 4000.0 / 65535.0;
        // One digital step is 4000 / 65535, about 0.061 uV. The writer cuts values instead of
        // rounding them, so an error of nearly a whole step is possible and half a step would be
        // too strict.
        const QJsonArray phys0 = info["physical"].toObject()["0"].toArray();
        const QJsonArray phys1 = info["physical"].toObject()["1"].toArray();
        QCOMPARE(phys0.size(), 750);
        QCOMPARE(phys1.size(), 300);
        for (int i = 0; i < 750; i++)
            QVERIFY(std::fabs(phys0[i].toDouble() - written0[i]) <= step);
        for (int i = 0; i < 300; i++)
            QVERIFY(std::fabs(phys1[i].toDouble() - written1[i]) <= step);
    }

    // The same check for 24-bit samples, with a scale on which one digital step is 0.001. The
    // first record is written as digital values, which have to come back unchanged, the second as
    // physical values, which go through the conversion.
    void writtenBdfPlusMatchesIndependentReader()
    {
        const QString p = path("wide.bdf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit().constData(), EDFLIB_FILETYPE_BDFPLUS, 1);
        QVERIFY(h >= 0);
        QCOMPARE(edf_set_samplefrequency(h, 0, 4), 0);
        QCOMPARE(edf_set_physical_maximum(h, 0, 8388.607), 0);
        QCOMPARE(edf_set_physical_minimum(h, 0, -8388.608), 0);
        QCOMPARE(edf_set_digital_maximum(h, 0, 8388607), 0);
        QCOMPARE(edf_set_digital_minimum(h, 0, -8388608), 0);
        QCOMPARE(edf_set_label(h, 0, "Status"), 0);
        QCOMPARE(edf_set_startdatetime(h, 2020, 1, 2, 3, 4, 5), 0);
        // Both ends of the 24-bit range and the values around zero, to show that the sign survives
        // being stored in three bytes.
        int digital[4] = {-8388608, -1, 1, 8388607};
        QCOMPARE(edfwrite_digital_samples(h, digital), 0);
        double physical[4] = {-1.0, 0.0, 1.5, 9000.0};
        QCOMPARE(edfwrite_physical_samples(h, physical), 0);
        QCOMPARE(edfclose_file(h), 0);

        const QJsonObject info = independentRead(p);
        QVERIFY(info["bdf"].toBool());
        // The version of a BDF file starts with the byte 255, which is not text, so the reader
        // gives the field in hexadecimal: ff and then the letters BIOSEMI.
        QCOMPARE(text(info["version"]), QString("ff42494f53454d49"));
        QCOMPARE(text(info["reserved"]), padded("BDF+C", 44));
        QCOMPARE(text(info["signals"].toArray()[1].toObject()["label"]), QString("BDF Annotations "));
        QCOMPARE(text(info["signals"].toArray()[1].toObject()["digital_min"]), QString("-8388608"));
        // 40 samples of three bytes give the same 120 bytes that 60 samples of two bytes give in
        // an EDF+ file.
        QCOMPARE(text(info["signals"].toArray()[1].toObject()["samples"]), QString("40      "));
        // 8388.607 is a little below itself in binary, and nothing is rounded
        QCOMPARE(text(info["signals"].toArray()[0].toObject()["physical_max"]), QString("8388.606"));
        QCOMPARE(info["record_size"].toInt(), 4 * 3 + 120);
        const QJsonArray d = info["digital"].toObject()["0"].toArray();
        // Two records of four samples: indexes 0 to 3 are the digital ones, 4 to 7 the physical
        // ones.
        QCOMPARE(d.size(), 8);
        QCOMPARE(d[0].toInt(), -8388608);
        QCOMPARE(d[1].toInt(), -1);
        QCOMPARE(d[3].toInt(), 8388607);
        // truncation toward zero, clipped at the digital maximum
        QCOMPARE(d[4].toInt(), -1000);
        // 0.0 and 1.5 would be exactly 0 and 1500, but the binary range limits are slightly off
        // and cutting toward zero can lose one, for instance 1499. The tests that follow the
        // definition bit by bit are further down.
        QVERIFY(std::abs(d[5].toInt()) <= 1);
        QVERIFY(std::abs(d[6].toInt() - 1500) <= 1);
        QCOMPARE(d[7].toInt(), 8388607);
    }

    // Covers the refusals of an open for writing: a wrong type, a wrong signal count, a path
    // already in use and a full table. The handle numbers checked here assume that no file is open
    // when the test starts.
    void openForWritingRefusals()
    {
        const QByteArray p = path("refuse.edf").toLocal8Bit();
        // Only the plus types can be written. Plain EDF and BDF are refused by type, before the
        // signal count matters.
        QCOMPARE(edfopen_file_writeonly(p, EDFLIB_FILETYPE_EDF, 1), EDFLIB_FILETYPE_ERROR);
        QCOMPARE(edfopen_file_writeonly(p, EDFLIB_FILETYPE_BDF, 1), EDFLIB_FILETYPE_ERROR);
        QCOMPARE(edfopen_file_writeonly(p, EDFLIB_FILETYPE_EDFPLUS, -1), EDFLIB_NUMBER_OF_SIGNALS_INVALID);
        // every written file carries an annotation signal: the reader's 640 signals leave 639 ordinary ones
        QCOMPARE(edfopen_file_writeonly(p, EDFLIB_FILETYPE_EDFPLUS, 640), EDFLIB_NUMBER_OF_SIGNALS_INVALID);
        const int h = edfopen_file_writeonly(p, EDFLIB_FILETYPE_EDFPLUS, 639);
        QVERIFY(h >= 0);
        QCOMPARE(edflib_is_file_used(p), 1);
        QCOMPARE(edfopen_file_writeonly(p, EDFLIB_FILETYPE_EDFPLUS, 1), EDFLIB_FILE_ALREADY_OPENED);
        // The limit of 640 counts both kinds of signal: 639 + 2 is one too many, 639 + 1 just
        // fits.
        QCOMPARE(edf_set_number_of_annotation_signals(h, 2), -1);
        QCOMPARE(edf_set_number_of_annotation_signals(h, 1), 0);
        edfclose_file(h);
        QCOMPARE(edflib_is_file_used(p), 0);

        QList<int> handles;
        // Handles are given out from the lowest free number, so with nothing else open the i-th
        // file gets handle i. A handle left open by an earlier test would shift the numbers and
        // fail here.
        for (int i = 0; i < EDFLIB_MAXFILES; i++) {
            const int hh = edfopen_file_writeonly(path(QString("many%1.edf").arg(i)).toLocal8Bit(),
                                                  EDFLIB_FILETYPE_EDFPLUS, 1);
            QCOMPARE(hh, i);
            handles << hh;
        }
        QCOMPARE(edflib_get_number_of_open_files(), 64);
        QCOMPARE(edfopen_file_writeonly(path("one-too-many.edf").toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 1),
                 EDFLIB_MAXFILES_REACHED);
        QCOMPARE(edflib_get_handle(5), 5);
        // The table is full at this point. Closing everything returns the count to zero and leaves
        // room for the tests that follow.
        for (int hh : handles)
            edfclose_file(hh);
        QCOMPARE(edflib_get_number_of_open_files(), 0);
        QCOMPARE(edflib_get_handle(0), -1);
        QCOMPARE(edflib_version(), 126);
    }

    // Goes through the setters with values just outside their limits, then through the checks that
    // are made when the first samples arrive. The calls depend on each other: each correction of
    // the header uncovers the next check.
    void setterChecks()
    {
        const int h = edfopen_file_writeonly(path("setters.edf").toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 1);
        QVERIFY(h >= 0);
        // A label that begins with the name of an annotation signal is refused, in the EDF and the
        // BDF spelling alike, since readers find annotation signals by it. One letter less is an
        // ordinary label.
        QCOMPARE(edf_set_label(h, 0, "EDF Annotations"), -1);
        QCOMPARE(edf_set_label(h, 0, "BDF Annotations x"), -1);
        QCOMPARE(edf_set_label(h, 0, "EDF Annotation"), 0);
        QCOMPARE(edf_set_label(h, 1, "x"), -1);
        QCOMPARE(edf_set_sex(h, 2), -1);
        QCOMPARE(edf_set_birthdate(h, 1799, 1, 1), -1);
        QCOMPARE(edf_set_birthdate(h, 1990, 1, 32), -1);
        // The header stores two digits of the year, read as 1985 to 2084. The years just outside,
        // 1984 and 2085, would come back as others and are refused.
        QCOMPARE(edf_set_startdatetime(h, 1984, 1, 1, 0, 0, 0), -1);
        QCOMPARE(edf_set_startdatetime(h, 2085, 1, 1, 0, 0, 0), -1);
        QCOMPARE(edf_set_samplefrequency(h, 0, 0), -1);
        // One past each end of the 16-bit range that an EDF+ sample can hold.
        QCOMPARE(edf_set_digital_maximum(h, 0, 32768), -1);
        QCOMPARE(edf_set_digital_minimum(h, 0, -32769), -1);
        // The unit is 10 µs, so 99 is just under a millisecond. The same call with 50000 gives
        // half-second records in the header text test.
        QCOMPARE(edf_set_datarecord_duration(h, 99), -1);
        // The unit is 100 ns and 10000000 of them are a whole second, which is no longer a part of
        // one.
        QCOMPARE(edf_set_subsecond_starttime(h, 10000000), -1);
        QCOMPARE(edf_set_annot_chan_idx_pos(h, 3), -1);
        QCOMPARE(edf_set_number_of_annotation_signals(h, 65), -1);
        // header checks come back from the first sample write, and the handle stays usable
        double samples[10] = {};
        // From here on the order counts. Digital minimum and maximum are both still 0, so their
        // equality is reported first; then 200 above 100; with that corrected, the physical
        // limits, also both 0. After a physical maximum of 1 the write succeeds.
        QCOMPARE(edf_set_samplefrequency(h, 0, 10), 0);
        QCOMPARE(edfwrite_physical_samples(h, samples), EDFLIB_DIGMIN_IS_DIGMAX);
        QCOMPARE(edf_set_digital_maximum(h, 0, 100), 0);
        QCOMPARE(edf_set_digital_minimum(h, 0, 200), 0);
        QCOMPARE(edfwrite_physical_samples(h, samples), EDFLIB_DIGMAX_LOWER_THAN_DIGMIN);
        QCOMPARE(edf_set_digital_minimum(h, 0, -100), 0);
        QCOMPARE(edfwrite_physical_samples(h, samples), EDFLIB_PHYSMIN_IS_PHYSMAX);
        QCOMPARE(edf_set_physical_maximum(h, 0, 1), 0);
        QCOMPARE(edfwrite_physical_samples(h, samples), 0);
        // The header has gone out with the first samples, so its texts can no longer be changed.
        QCOMPARE(edf_set_label(h, 0, "late"), -1);
        QCOMPARE(edfwrite_annotation_utf8(h, -1, -1, "negative"), -1);
        QCOMPARE(edfclose_file(h), 0);
        // A handle stops being valid with its first close. Closing it again or writing to it gives
        // -1 and does nothing else.
        QCOMPARE(edfclose_file(h), -1);
        QCOMPARE(edfwrite_physical_samples(h, samples), -1);
    }

    // Fixes how numbers and foreign letters end up in the 8-bit header text: numbers cut to eight
    // characters without rounding, letters outside ASCII replaced byte by byte.
    void headerTextRules()
    {
        const QString p = path("texts.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 1);
        QVERIFY(h >= 0);
        QCOMPARE(edf_set_samplefrequency(h, 0, 1), 0);
        QCOMPARE(edf_set_physical_maximum(h, 0, 3276.7), 0);
        QCOMPARE(edf_set_physical_minimum(h, 0, -3276.8), 0);
        QCOMPARE(edf_set_digital_maximum(h, 0, 32767), 0);
        QCOMPARE(edf_set_digital_minimum(h, 0, -32768), 0);
        // 50000 units of 10 µs are 0.5 s. The header then shows 0.5, and the records start at 0,
        // 0.5 and 1 s.
        QCOMPARE(edf_set_datarecord_duration(h, 50000), 0);
        QCOMPARE(edf_set_patientname(h, "Иван Пé"), 0);
        QCOMPARE(edf_set_label(h, 0, "Köln"), 0);
        double s[1] = {3276.7};
        for (int r = 0; r < 3; r++)
            QCOMPARE(edfwrite_physical_samples(h, s), 0);
        QCOMPARE(edfclose_file(h), 0);

        const QJsonObject info = independentRead(p);
        QCOMPARE(text(info["duration_field"]), QString("0.5     "));
        const QJsonObject sig = info["signals"].toArray()[0].toObject();
        // The double nearest 3276.7 lies a little below it. Cut after eight characters, not
        // rounded, the field reads 3276.699; the minimum is written as given.
        QCOMPARE(text(sig["physical_max"]), QString("3276.699"));
        QCOMPARE(text(sig["physical_min"]), QString("-3276.8 "));
        // UTF-8 bytes are transliterated byte by byte to printable ASCII
        QCOMPARE(text(sig["label"]), QString("KA.ln           "));
        // Each Cyrillic letter is two bytes of UTF-8 and so becomes two characters. The byte D0
        // turns into D and the following byte into a letter, ~ or a dot, which makes И into D~ and
        // П into DY. The space within the name becomes an underscore.
        QCOMPARE(text(info["patient"]), padded("X X X D~D.D.D._DYA.", 80));
        // With records that are not whole seconds long, the time-keeping onsets carry seven
        // decimals, even where the onset is a whole number.
        QCOMPARE(text(talsOf(info, 0, 0)[0].toObject()["onset"]), QString("+0.0000000"));
        QCOMPARE(text(talsOf(info, 1, 0)[0].toObject()["onset"]), QString("+0.5000000"));
        QCOMPARE(text(talsOf(info, 2, 0)[0].toObject()["onset"]), QString("+1.0000000"));

        char buf[32];
        // Only the first eight characters are compared, as many as a number field of the header
        // holds.
        edflib_snprint_number_nonlocalized(buf, 1234567.89, sizeof(buf));
        QCOMPARE(QByteArray(buf).left(8), QByteArray("1234567."));
        edflib_snprint_number_nonlocalized(buf, 0.5, sizeof(buf));
        QCOMPARE(QByteArray(buf), QByteArray("0.5"));
    }

    // Checks that texts too long for an 80-byte field give way without damaging the subfields
    // around them, and that the library itself can read the result back.
    void longHeaderTextsStayReadable()
    {
        // a 45-character admin code used to leave no room for the technician's separator
        const QString p = path("long-texts.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 1);
        QCOMPARE(edf_set_samplefrequency(h, 0, 2), 0);
        QCOMPARE(edf_set_physical_maximum(h, 0, 10), 0);
        QCOMPARE(edf_set_physical_minimum(h, 0, -10), 0);
        QCOMPARE(edf_set_digital_maximum(h, 0, 100), 0);
        QCOMPARE(edf_set_digital_minimum(h, 0, -100), 0);
        QCOMPARE(edf_set_startdatetime(h, 2021, 6, 30, 1, 2, 3), 0);
        QCOMPARE(edf_set_admincode(h, QByteArray(45, 'a')), 0);
        QCOMPARE(edf_set_technician(h, "tech"), 0);
        QCOMPARE(edf_set_equipment(h, "equipment"), 0);
        QCOMPARE(edf_set_patientcode(h, QByteArray(70, 'c')), 0);
        QCOMPARE(edf_set_patientname(h, "name"), 0);
        QCOMPARE(edf_set_birthdate(h, 2000, 12, 31), 0);
        double s[2] = {1, 2};
        QCOMPARE(edfwrite_physical_samples(h, s), 0);
        QCOMPARE(edfclose_file(h), 0);
        const QJsonObject info = independentRead(p);
        // The admin code is cut to 42 characters, and the technician and the equipment are
        // replaced by X. The subfields are all still present, which the strict open below depends
        // on.
        QCOMPARE(text(info["recording"]), padded("Startdate 30-JUN-2021 " + QByteArray(42, 'a') + " X X", 80));
        // The patient code is cut to 62 characters and the name gives way to X. The birth date
        // keeps its full length: 62 characters and the 16 of " X 31-DEC-2000 X" make 78 of the 80.
        QCOMPARE(text(info["patient"]), padded(QByteArray(62, 'c') + " X 31-DEC-2000 X", 80));
        Opened o(p);
        QCOMPARE(o.code(), 0);
        QCOMPARE(QByteArray(o.hdr->admincode), QByteArray(42, 'a'));
        // The library gives the month in lower case and with spaces, unlike the field in the file,
        // and the year also as a number.
        QCOMPARE(QByteArray(o.hdr->birthdate), QByteArray("31 dec 2000"));
        QCOMPARE(o.hdr->birth_year, 2000);
    }

    // A file without ordinary signals has no sample writes that could create records. The records
    // come from the annotations when the file is closed, as many as the last onset needs.
    void annotationOnlyFile()
    {
        const QString p = path("annot-only.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 0);
        QVERIFY(h >= 0);
        // The unit of this call is 1 µs: 0.25 s and 1.75 s. The second lies in record 1, so the
        // file has to have two records.
        QCOMPARE(edfwrite_annotation_utf8_hr(h, 250000, -1, "one"), 0);
        QCOMPARE(edfwrite_annotation_utf8_hr(h, 1750000, -1, "two"), 0);
        double none[1] = {0};
        QCOMPARE(edfwrite_physical_samples(h, none), -1);
        QCOMPARE(edfclose_file(h), 0);
        const QJsonObject info = independentRead(p);
        QCOMPARE(text(info["header_bytes"]), QString("512     "));
        QCOMPARE(text(info["signals_field"]), QString("1   "));
        QCOMPARE(text(info["records_field"]), QString("2       "));
        QCOMPARE(info["record_size"].toInt(), 120);
        // A header of 256 bytes for the file and 256 for the annotation signal, then two records
        // of 120 bytes.
        QCOMPARE(info["file_size"].toInt(), 512 + 240);
        QCOMPARE(text(talsOf(info, 0, 0)[1].toObject()["onset"]), QString("+0.250000"));
        QCOMPARE(text(talsOf(info, 1, 0)[0].toObject()["onset"]), QString("+1"));
        QCOMPARE(talsOf(info, 1, 0)[1].toObject()["texts"].toArray()[0].toString(), QString("two"));

        Opened o(p);
        QCOMPARE(o.code(), 0);
        // The annotation signal is not counted among the signals a caller of the library can read.
        QCOMPARE(o.hdr->signal_count, 0);
        QCOMPARE(o.hdr->annotation_count, 2LL);
    }

    // A file closed before any samples were written has a complete header and a record count of 0.
    // The strict open refuses such a file, as the header table below also has it.
    void emptyCloseDeclaresZeroRecords()
    {
        const QString p = path("empty.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 1);
        QCOMPARE(edf_set_samplefrequency(h, 0, 10), 0);
        QCOMPARE(edf_set_physical_maximum(h, 0, 1), 0);
        QCOMPARE(edf_set_digital_maximum(h, 0, 10), 0);
        QCOMPARE(edfclose_file(h), 0);
        QCOMPARE(text(independentRead(p)["records_field"]), QString("0       "));
        Opened o(p);
        QCOMPARE(o.code(), EDFLIB_FILE_CONTAINS_FORMAT_ERRORS);
    }

    // Queues more annotations than a scheme of one per signal and record could hold, and counts
    // them again in the file, wherever they were put.
    void closeKeepsEveryAnnotationWhileThereIsRoom()
    {
        // 10 records x 2 annotation signals hold 20 annotations one by one; the 21st used to be dropped
        const QString p = path("many-annotations.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 1);
        QCOMPARE(edf_set_number_of_annotation_signals(h, 2), 0);
        QCOMPARE(edf_set_samplefrequency(h, 0, 5), 0);
        QCOMPARE(edf_set_physical_maximum(h, 0, 100), 0);
        QCOMPARE(edf_set_physical_minimum(h, 0, -100), 0);
        QCOMPARE(edf_set_digital_maximum(h, 0, 32767), 0);
        QCOMPARE(edf_set_digital_minimum(h, 0, -32768), 0);
        double s[5] = {1, 2, 3, 4, 5};
        for (int r = 0; r < 10; r++)
            QCOMPARE(edfwrite_physical_samples(h, s), 0);
        // 1000 units of 100 µs are 0.1 s, so the 21 onsets run from 0 to 2.0 s while the file has
        // ten seconds of records.
        for (int i = 0; i < 21; i++)
            QCOMPARE(edfwrite_annotation_utf8(h, i * 1000, -1, QByteArray("mark ") + QByteArray::number(i)), 0);
        QCOMPARE(edfclose_file(h), 0);

        const QJsonObject info = independentRead(p);
        int found = 0;
        for (const auto& rec : info["tals"].toArray())
            for (const auto& sig : rec.toArray())
                for (const auto& tal : sig.toArray())
                    for (const auto& t : tal.toObject()["texts"].toArray())
                        found += t.toString().startsWith("mark ");
        QCOMPARE(found, 21);
        QCOMPARE(talsOf(info, 0, 0)[1].toObject()["texts"].toArray()[0].toString(), QString("mark 0"));

        Opened o(p);
        QCOMPARE(o.code(), 0);
        QCOMPARE(o.hdr->annotation_count, 21LL);
        edf_annotation_struct a;
        QCOMPARE(edf_get_annotation(o.hdr->handle, 20, &a), 0);
        // On reading the unit is 100 ns. The last annotation was queued at 20 * 1000 units of 100
        // µs, which makes 20 * 1000 * 1000, or 2 s.
        QCOMPARE(a.onset, 20LL * 1000 * 1000);
        QCOMPARE(QByteArray(a.text), QByteArray("mark 20"));
    }

    // With a single record there is nowhere else to put annotations that do not fit, so the file
    // has to be laid out anew with a wider annotation signal. The test checks that neither the
    // samples nor the length of the recording change.
    void annotationsWithoutRoomWidenTheAnnotationSignals()
    {
        const QString p = path("overfull.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 1);
        QCOMPARE(edf_set_samplefrequency(h, 0, 5), 0);
        QCOMPARE(edf_set_physical_maximum(h, 0, 100), 0);
        QCOMPARE(edf_set_physical_minimum(h, 0, -100), 0);
        QCOMPARE(edf_set_digital_maximum(h, 0, 32767), 0);
        QCOMPARE(edf_set_digital_minimum(h, 0, -32768), 0);
        double s[5] = {50, 50, 50, 50, 50};
        QCOMPARE(edfwrite_physical_samples(h, s), 0);
        // two TALs of 50 bytes fit a 120-byte signal beside "+0"; the other eight need 400 bytes more
        for (int i = 0; i < 10; i++)
            QCOMPARE(edfwrite_annotation_utf8(h, 100, -1, QByteArray("annotation text of thirty-nine bytes ") + char('0' + i)), 0);
        // Storing the annotations before the close must succeed as well, and the close after it
        // must neither lose nor repeat them.
        QCOMPARE(edf_store_pending_annotations(h), 0);
        QCOMPARE(edfclose_file(h), 0);
        QVERIFY(!QFile::exists(p + ".tmp"));
        const QJsonObject info = independentRead(p);
        // still the one second recorded, its annotation signal as wide as all ten need
        QCOMPARE(text(info["records_field"]), QString("1       "));
        QCOMPARE(info["records_in_size"].toInt(), 1);
        QCOMPARE(info["size_remainder"].toInt(), 0);
        // 278 samples are 556 bytes. The time-keeping TAL "+0" takes 5 of them and the ten
        // annotations of 50 bytes take 500.
        QCOMPARE(text(info["signals"].toArray()[1].toObject()["samples"]), QString("278     "));
        const QJsonArray tals = talsOf(info, 0, 0);
        // The time-keeping TAL and the ten annotations, which keep the order in which they were
        // queued.
        QCOMPARE(tals.size(), 11);
        for (int i = 0; i < 10; i++) {
            QCOMPARE(tals[i + 1].toObject()["onset"].toString(), QString("+0.010000"));
            QCOMPARE(tals[i + 1].toObject()["texts"].toArray()[0].toString(),
                     QString("annotation text of thirty-nine bytes %1").arg(i));
        }
        // The five samples have to survive the move to the wider records.
        const QJsonArray phys = info["physical"].toObject()["0"].toArray();
        QCOMPARE(phys.size(), 5);
        QVERIFY(std::fabs(phys[4].toDouble() - 50) < 0.01);
        Opened o(p);
        QCOMPARE(o.code(), 0);
        QCOMPARE(o.hdr->annotation_count, 10LL);
        QCOMPARE(o.hdr->datarecord_count, 1LL);
    }

    // Records kept back by a write span reach the disk three at a time, the rest at the close, where the
    // annotations that waited go into the records that hold their onsets, those stored on the way among them:
    // the file is the one a record at a time makes.
    void recordsKeptBackGoOutTogether()
    {
        const QString p = path("span.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 1);
        QCOMPARE(edf_set_samplefrequency(h, 0, 5), 0);
        QCOMPARE(edf_set_physical_maximum(h, 0, 100), 0);
        QCOMPARE(edf_set_physical_minimum(h, 0, -100), 0);
        QCOMPARE(edf_set_digital_maximum(h, 0, 32767), 0);
        QCOMPARE(edf_set_digital_minimum(h, 0, -32768), 0);
        // The header covers the file, one signal and one annotation signal. A record is 130 bytes,
        // so the span set below is 390.
        const qint64 header = 256 * 3, record = 5 * 2 + 120;
        QCOMPARE(edf_set_write_span(h, int(3 * record)), 0);
        // Queued before there are any samples, so it waits for record 0.
        QCOMPARE(edfwrite_annotation_utf8(h, 2000, -1, "with the first"), 0);
        QList<qint64> sizes;
        for (int r = 0; r < 7; r++) {
            double s[5];
            for (int k = 0; k < 5; k++)
                s[k] = 10.0 * r + k;
            QCOMPARE(edfwrite_physical_samples(h, s), 0);
            sizes << QFileInfo(p).size();
            // After the fourth record a single record is being held back. Storing the annotations
            // forces it out, and the size is taken again to show that. Counting then starts
            // afresh, so records 4 to 6 fill the next span together.
            if (r == 3) {
                QCOMPARE(edfwrite_annotation_utf8(h, 35000, -1, "stored on the way"), 0);
                QCOMPARE(edf_store_pending_annotations(h), 0);
                sizes.last() = QFileInfo(p).size();
            }
        }
        // 5.5 s lies in record 5, which is already on the disk by now, so the close has to change
        // a record that was written before.
        QCOMPARE(edfwrite_annotation_utf8(h, 55000, 10000, "at the close"), 0);
        QCOMPARE(edfclose_file(h), 0);
        // the header alone till the third record, then three at a time; storing the annotations writes the
        // fourth record
        QCOMPARE(sizes, QList<qint64>({header, header, header + 3 * record, header + 4 * record, header + 4 * record,
                                       header + 4 * record, header + 7 * record}));

        const QJsonObject info = independentRead(p);
        QCOMPARE(text(info["records_field"]), QString("7       "));
        QCOMPARE(info["records_in_size"].toInt(), 7);
        QCOMPARE(info["size_remainder"].toInt(), 0);
        const QJsonArray phys = info["physical"].toObject()["0"].toArray();
        QCOMPARE(phys.size(), 35);
        // Sample k of record r was written as 10 * r + k, so index 17 has to read 32. A record
        // written twice or out of order would show.
        for (int i = 0; i < 35; i++)
            QVERIFY2(std::fabs(phys[i].toDouble() - (10.0 * (i / 5) + i % 5)) < 0.01, qPrintable(QString::number(i)));
        QList<QString> texts;
        for (int r = 0; r < 7; r++) {
            const QJsonArray tals = talsOf(info, r, 0);
            QCOMPARE(tals[0].toObject()["onset"].toString(), QString("+%1").arg(r));
            for (qsizetype t = 1; t < tals.size(); t++)
                texts << QString("%1 %2 %3").arg(r).arg(tals[t].toObject()["onset"].toString(),
                                                         tals[t].toObject()["texts"].toArray()[0].toString());
        }
        QCOMPARE(texts, QList<QString>({"0 +0.200000 with the first", "3 +3.500000 stored on the way",
                                        "5 +5.500000 at the close"}));
    }

    // A span that cannot be written ends the file with the records before it, and the close says so.
    void aFailedSpanEndsTheFileBeforeIt()
    {
        const QString p = path("span-full.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 1);
        QCOMPARE(edf_set_samplefrequency(h, 0, 5), 0);
        QCOMPARE(edf_set_physical_maximum(h, 0, 100), 0);
        QCOMPARE(edf_set_physical_minimum(h, 0, -100), 0);
        QCOMPARE(edf_set_digital_maximum(h, 0, 32767), 0);
        QCOMPARE(edf_set_digital_minimum(h, 0, -32768), 0);
        // As in the test before, 768 bytes of header and 130 a record. The span is two records
        // here.
        const qint64 header = 256 * 3, record = 5 * 2 + 120;
        QCOMPARE(edf_set_write_span(h, int(2 * record)), 0);
        double s[5] = {1, 2, 3, 4, 5};
        QList<int> results;
        {
            // room for the header and three records: the second span does not fit
            sigmoratest::FileSizeLimit full(header + 3 * record);
            for (int r = 0; r < 6; r++)
                results << edfwrite_physical_samples(h, s);
            QCOMPARE(edfclose_file(h), -1);
        }
        // The first two records go out together and the third is held, so three writes succeed.
        // The fourth completes a span that no longer fits and fails, and the writes after it fail
        // too. The close then reports the failure with -1.
        QCOMPARE(results, QList<int>({0, 0, 0, -1, -1, -1}));
        const QJsonObject info = independentRead(p);
        // The held record is lost with its span, although there was room for one more. What was
        // written of the failed span is gone from the file, which ends on a whole record.
        QCOMPARE(text(info["records_field"]), QString("2       "));
        QCOMPARE(info["records_in_size"].toInt(), 2);
        QCOMPARE(info["size_remainder"].toInt(), 0);
        Opened o(p);
        QCOMPARE(o.code(), 0);
        QCOMPARE(o.hdr->datarecord_count, 2LL);
    }

    // With the annotation signal at its default size a text is cut after 40 bytes. The cut must
    // fall between characters, or the text would no longer be valid UTF-8.
    void annotationTextIsCutOnCharacterBoundary()
    {
        const QString p = path("cut.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 0);
        // 39 ASCII bytes and a two-byte letter: the letter must not be split at byte 40
        const QByteArray textBytes = QByteArray(39, 'a') + QByteArray("\xd0\x96");
        QCOMPARE(edfwrite_annotation_utf8(h, 0, -1, textBytes.constData()), 0);
        QCOMPARE(edfwrite_annotation_utf8(h, 0, -1, "tab\there\x01"), 0);
        QCOMPARE(edfclose_file(h), 0);
        Opened o(p);
        QCOMPARE(o.code(), 0);
        edf_annotation_struct a;
        QCOMPARE(edf_get_annotation(o.hdr->handle, 0, &a), 0);
        QCOMPARE(QByteArray(a.text), QByteArray(39, 'a'));
        QCOMPARE(edf_get_annotation(o.hdr->handle, 1, &a), 0);
        // The tab and the byte 1 are each replaced by a dot, so the text keeps its length.
        QCOMPARE(QByteArray(a.text), QByteArray("tab.here."));
        // The duration -1 given on writing means none, and comes back as minus one second.
        QCOMPARE(a.duration_time, -EDFLIB_TIME_DIMENSION);
    }

    // What an annotation writer takes, every reader takes back: each character U+0001..U+00FF in a text, a
    // control byte or DEL stored as "." as the EDF+ rules ask, each byte of broken UTF-8 as "." (Python's
    // decoder and so MNE refuse the whole file for one), whole characters as they are, a character at the
    // length limit left out whole. Read by the strict open, EDFReader, the struct reader and MNE.
    void annotationTextsAreWhatEveryReaderTakes()
    {
        QList<QPair<QByteArray, QByteArray>> cases; // given, stored
        // From U+0080 on a character is two bytes of UTF-8. The brackets around each text show
        // whether a neighbour was swallowed along with a replaced byte.
        for (int c = 1; c < 256; c++) {
            const QByteArray ch = QString(QChar(c)).toUtf8();
            cases.append({"<" + ch + ">", "<" + (c < 32 || c == 127 ? QByteArray(".") : ch) + ">"});
        }
        // First the broken sequences: lone continuation bytes, forms longer than needed,
        // surrogates, values past U+10FFFF, and characters that end too early. Each byte of these
        // becomes one dot, and a valid character straight after is kept: in C3 C3 A9 the first
        // byte becomes a dot and the other two stay as é.
        const QList<QPair<QByteArray, QByteArray>> bytes{
            {"\x80", "."}, {"\xbf", "."}, {"\xc0\xaf", ".."}, {"\xc1\xbf", ".."}, {"\xe0\x80\xaf", "..."},
            {"\xe0\x9f\xbf", "..."}, {"\xf0\x80\x80\xaf", "...."}, {"\xf0\x8f\xbf\xbf", "...."},
            {"\xed\xa0\x80", "..."}, {"\xed\xbf\xbf", "..."}, {"\xf4\x90\x80\x80", "...."}, {"\xf5\x80\x80\x80", "...."},
            {"\xfe", "."}, {"\xff", "."}, {"\xe2\x82", ".."}, {"\xe2\x82z", "..z"}, {"\xf0\x9f\x98", "..."},
            {"\xc3", "."}, {"\xc3\xc3\xa9", ".\xc3\xa9"}, {"\xa9\xc3\xa9", ".\xc3\xa9"},
            // whole characters at the edges of the ranges
            {"\xc2\x80", "\xc2\x80"}, {"\xdf\xbf", "\xdf\xbf"}, {"\xe0\xa0\x80", "\xe0\xa0\x80"},
            {"\xed\x9f\xbf", "\xed\x9f\xbf"}, {"\xee\x80\x80", "\xee\x80\x80"}, {"\xef\xbf\xbf", "\xef\xbf\xbf"},
            {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"}, {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"}};
        for (const auto& [given, stored] : bytes)
            cases.append({"<" + given + ">", "<" + stored + ">"});
        // 256 bytes fit: a character that would pass them is left out whole
        cases.append({QByteArray(255, 'a') + "\xc3\xa9", QByteArray(255, 'a')});
        // 253 + 4 bytes are 257, one too many, so the character is dropped whole; 252 + 4 are
        // exactly 256 and it stays.
        cases.append({QByteArray(253, 'b') + "\xf0\x9f\x98\x80", QByteArray(253, 'b')});
        cases.append({QByteArray(252, 'c') + "\xf0\x9f\x98\x80", QByteArray(252, 'c') + "\xf0\x9f\x98\x80"});

        const QString p = path("text-bytes.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit().constData(), EDFLIB_FILETYPE_EDFPLUS, 1);
        QVERIFY(h >= 0);
        QCOMPARE(edf_set_number_of_annotation_signals(h, 2), 0);
        // The larger annotation signal makes room for texts of 256 bytes, where the default of 120
        // bytes cuts them at 40.
        QCOMPARE(edf_set_annotation_signal_size(h, 336), 0);
        QCOMPARE(edf_set_samplefrequency(h, 0, 10), 0);
        QCOMPARE(edf_set_physical_maximum(h, 0, 100), 0);
        QCOMPARE(edf_set_physical_minimum(h, 0, -100), 0);
        QCOMPARE(edf_set_digital_maximum(h, 0, 32767), 0);
        QCOMPARE(edf_set_digital_minimum(h, 0, -32768), 0);
        QList<std::tuple<long long, long long, QString>> expected;
        for (int i = 0; i < cases.size(); i++) {
            // One annotation every 0.01 s in units of 1 µs. The expected onset is ten times the
            // number, as readers count in 100 ns. Since the onsets rise, the expected list is
            // already sorted.
            const long long onsetUs = i * 10000LL;
            QCOMPARE(edfwrite_annotation_utf8_hr(h, onsetUs, 0, cases[i].first.constData()), 0);
            expected.append({onsetUs * 10, 0, QString::fromUtf8(cases[i].second)});
        }
        QList<double> second(10, 1.0);
        for (int r = 0; r < 4; r++)
            QCOMPARE(edfwrite_physical_samples(h, second.data()), 0);
        QCOMPARE(edfclose_file(h), 0);

        // The annotations are spread over two annotation signals, so their order in the file need
        // not follow the onsets. Sorting makes the comparison about contents alone.
        const auto sorted = [](QList<std::tuple<long long, long long, QString>> list) {
            std::sort(list.begin(), list.end());
            return list;
        };
        {
            Opened strict(p);
            QVERIFY2(strict.code() == 0, strict.hdr->error_text);
            QCOMPARE(sorted(annotationsOf(strict)), expected);
        }
        EDFReader reader(p);
        QVERIFY2(reader.open(), qPrintable(reader.lastError()));
        QList<std::tuple<long long, long long, QString>> tolerant;
        for (const edf_annotation_struct& a : reader.annotations)
            tolerant.append({a.onset, a.duration_time, QString::fromUtf8(a.text)});
        QCOMPARE(sorted(tolerant), expected);
        reader.close();
        QString error;
        const QJsonObject info = independentRead(p, &error);
        QVERIFY2(!info.isEmpty(), qPrintable(error));
        QCOMPARE(sorted(outsideAnnotations(info)), expected);

        // Without MNE the test is skipped, not failed, and only at this point, so the three other
        // readers have been checked either way.
        bool missing = false;
        const QJsonObject mne = runScript("mnecheck.py", {p}, &missing, &error)[p].toObject();
        if (missing)
            SIGMORA_SKIP_MISSING("MNE-Python is not installed");
        QVERIFY2(!mne.isEmpty() && !mne.contains("error"), qPrintable(error + mne["error"].toString()));
        QList<std::tuple<long long, long long, QString>> seen;
        // MNE gives onsets and durations in seconds. Rounding to 100 ns removes the error of the
        // floating-point value before the comparison.
        for (const QJsonValue& a : mne["annotations"].toArray())
            seen.append({std::llround(a.toArray()[0].toDouble() * 1e7), std::llround(a.toArray()[1].toDouble() * 1e7),
                         a.toArray()[2].toString()});
        QCOMPARE(sorted(seen), expected);
    }

    // A TAL a reader cannot take costs only itself: the tolerant open gives every other annotation of its
    // signal, those with a control byte with "." for it; the strict open refuses the file.
    void aDamagedTalCostsOnlyItself()
    {
        // The extra TALs go into record 1. One of them has an onset that is no number; two hold a
        // control byte in the text and a correct onset.
        QList<QByteArray> extra(3);
        extra[1] = lit("+1.1\x14one\x14\0+1.2\x14" "del\x7f\x14\0+1.3\x14" "bell\x07\x14\0+x\x14" "bad\x14\0"
                       "+1.4\x14two\x14\0+1.5\x14" "three\x14" "four\x14\0");
        const RawFile f = plusFile(3, extra);
        const QString p = path("damaged-tal.edf");
        QVERIFY(writeFile(p, f.bytes()));
        {
            Opened strict(p);
            QCOMPARE(strict.code(), EDFLIB_FILE_CONTAINS_FORMAT_ERRORS);
        }
        const QStringList texts{"one", "del.", "bell.", "two", "three", "four"};
        {
            Opened tolerant(p, EDFLIB_READ_ALL_ANNOTATIONS, EDFLIB_TOLERANT);
            QCOMPARE(tolerant.code(), 0);
            // Only the TAL with the bad onset counts as damaged. Those with a control byte are
            // kept with a dot in its place and not counted.
            QCOMPARE(tolerant.hdr->damaged_tals, 1);
            QStringList read;
            for (const auto& a : annotationsOf(tolerant))
                read << std::get<2>(a);
            QCOMPARE(read, texts);
        }
        EDFReader reader(p);
        QVERIFY(reader.open());
        QCOMPARE(QStringList(reader.getAnnotations().values()), texts);
    }

    // Three writes for two signals leave record 1 with its first signal alone. A record on the
    // disk has to be whole, so the close fills in the missing signal.
    void partialRecordIsCompletedAtClose()
    {
        const QString p = path("partial.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 2);
        for (int s = 0; s < 2; s++) {
            QCOMPARE(edf_set_samplefrequency(h, s, 4), 0);
            QCOMPARE(edf_set_physical_maximum(h, s, 100), 0);
            QCOMPARE(edf_set_physical_minimum(h, s, -100), 0);
            QCOMPARE(edf_set_digital_maximum(h, s, 32767), 0);
            QCOMPARE(edf_set_digital_minimum(h, s, -32768), 0);
        }
        double v[4] = {10, 20, 30, 40};
        QCOMPARE(edfwrite_physical_samples(h, v), 0);
        QCOMPARE(edfwrite_physical_samples(h, v), 0);
        QCOMPARE(edfwrite_physical_samples(h, v), 0); // signal 0 of record 1 only
        QCOMPARE(edfclose_file(h), 0);
        const QJsonObject info = independentRead(p);
        QCOMPARE(text(info["records_field"]), QString("2       "));
        QCOMPARE(info["size_remainder"].toInt(), 0);
        // The third write completed signal 0 of record 1. Index 4 is the first sample of signal 1
        // in that record, which was not written and reads as digital 0.
        const QJsonArray sig1 = info["digital"].toObject()["1"].toArray();
        QCOMPARE(sig1[4].toInt(), 0);
        Opened o(p);
        QCOMPARE(o.code(), 0);
    }

    // A short check of values at the edge of the range and far outside it. The one that is not a
    // number only has to be accepted here; what it becomes is checked by the test against the
    // definition below.
    void conversionEdges()
    {
        const QString p = path("convert.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 1);
        QCOMPARE(edf_set_samplefrequency(h, 0, 4), 0);
        QCOMPARE(edf_set_physical_maximum(h, 0, 2000), 0);
        QCOMPARE(edf_set_physical_minimum(h, 0, -2000), 0);
        QCOMPARE(edf_set_digital_maximum(h, 0, 32767), 0);
        QCOMPARE(edf_set_digital_minimum(h, 0, -32768), 0);
        double v[4] = {2000.0, 1e300, -1e300, std::nan("")};
        QCOMPARE(edfwrite_physical_samples(h, v), 0);
        QCOMPARE(edfclose_file(h), 0);
        const QJsonArray d = independentRead(p)["digital"].toObject()["0"].toArray();
        // The maximum may come out one lower, because the quotient can fall just below 32767
        // before it is cut. Values far outside are clipped to the exact ends.
        QVERIFY(d[0].toInt() == 32767 || d[0].toInt() == 32766);
        QCOMPARE(d[1].toInt(), 32767);
        QCOMPARE(d[2].toInt(), -32768);
    }

    // Physical values are written as the digital values of the plain definition: value / step - offset, cut
    // toward zero and clipped, with step (pmax - pmin) / (dmax - dmin) and offset pmax / step - dmax. The values
    // tried lie on and a few units of the last place either side of the boundaries between digital values,
    // where a product by the step's reciprocal instead of the division could fall on the other side, besides
    // values spread over the range, past its ends and not numbers at all.
    void physicalValuesBecomeTheDefinedDigitalValues_data()
    {
        QTest::addColumn<bool>("bdf");
        QTest::addColumn<double>("physMin");
        QTest::addColumn<double>("physMax");
        QTest::addColumn<int>("digMin");
        QTest::addColumn<int>("digMax");
        QTest::addColumn<bool>("wide");
        // floats taken negated, as the record writer hands them over
        QTest::addColumn<bool>("negatedFloats");
        // Every range is tried with and without the wide vector registers, since both ways of
        // converting have to give the same digital values. The inverted range has its physical
        // minimum above its maximum, which makes the step negative.
        for (const bool wide : {true, false}) {
            const char* registers = wide ? "wide registers" : "any processor";
            QTest::addRow("EDF full range, %s", registers) << false << -3276.8 << 3276.7 << -32768 << 32767 << wide << false;
            QTest::addRow("EDF offset, %s", registers) << false << 0.5 << 100.25 << -2048 << 2047 << wide << false;
            QTest::addRow("EDF inverted, %s", registers) << false << 500.0 << -500.0 << -1000 << 1000 << wide << false;
            QTest::addRow("EDF small step, %s", registers) << false << -1e-3 << 2.5e-3 << -300 << 299 << wide << false;
            QTest::addRow("BDF as recorded, %s", registers) << true << -65536.0 << 65535.0 << -8388608 << 8388607 << wide << false;
            QTest::addRow("BDF wide range, %s", registers) << true << -999999.0 << 1000000.0 << -8388608 << 8388607 << wide << false;
            QTest::addRow("BDF positive, %s", registers) << true << 3.0 << 7.0 << 0 << 7 << wide << false;
            QTest::addRow("EDF as recorded, negated floats, %s", registers) << false << -2000.0 << 2000.0 << -32768 << 32767 << wide << true;
            QTest::addRow("EDF offset, negated floats, %s", registers) << false << 0.5 << 100.25 << -2048 << 2047 << wide << true;
            QTest::addRow("BDF as recorded, negated floats, %s", registers) << true << -65536.0 << 65535.0 << -8388608 << 8388607 << wide << true;
        }
    }

    void physicalValuesBecomeTheDefinedDigitalValues()
    {
        QFETCH(bool, bdf);
        QFETCH(double, physMin);
        QFETCH(double, physMax);
        QFETCH(int, digMin);
        QFETCH(int, digMax);
        QFETCH(bool, wide);
        QFETCH(bool, negatedFloats);
        // This setting holds for the whole process, so it is put back to true once the file has
        // been closed.
        WideVectors::allow(wide);
        // For physical 3..7 on digital 0..7 the step is 4 / 7 and the offset 7 / (4 / 7) - 7 =
        // 5.25. The value 5 then gives 8.75 - 5.25 = 3.5 and is stored as 3.
        const double step = (physMax - physMin) / (digMax - digMin);
        const double offset = physMax / step - digMax;
        // The order of the tests matters. A value that is not a number fails every comparison, so
        // it is caught first; the clipping comes before the cast, because a double outside the
        // range of int has no defined conversion. Not a number becomes 0 when zero lies strictly
        // inside the digital range, otherwise the digital minimum.
        const auto defined = [&](double v) {
            const double q = v / step - offset;
            if (std::isnan(q))
                return digMin < 0 && digMax > 0 ? 0 : digMin;
            if (q >= digMax)
                return digMax;
            if (q <= digMin)
                return digMin;
            return int(q);
        };
        // Fixed seeds give the same values on each run, so a failure can be repeated.
        std::mt19937 random(bdf ? 7 : 5);
        QList<double> values;
        std::uniform_int_distribution<int> digital(digMin, digMax);
        QList<int> boundaries = {digMin, digMin + 1, -1, 0, 1, digMax - 1, digMax, digMax + 1};
        for (int k = 0; k < 300; k++)
            boundaries << digital(random);
        for (const int d : boundaries) {
            // where value / step - offset is d, and the doubles next to it
            const double at = (d + offset) * step;
            double up = at, down = at;
            values << at;
            // Four steps of one unit in the last place to each side. A conversion that rounds
            // differently by that little would put one of these on the wrong side of a boundary.
            for (int k = 0; k < 4; k++) {
                up = std::nextafter(up, HUGE_VAL);
                down = std::nextafter(down, -HUGE_VAL);
                values << up << down;
            }
            values << at + std::fabs(step) * 1e-9 << at - std::fabs(step) * 1e-9;
        }
        // The limits are sorted first because the inverted range has them the other way round and
        // the distribution needs its lower bound first.
        std::uniform_real_distribution<double> spread(std::min(physMin, physMax) * 1.1, std::max(physMin, physMax) * 1.1);
        for (int k = 0; k < 2000; k++)
            values << spread(random);
        // Both zeros, the smallest doubles, values too large for any integer, the infinities and a
        // value that is not a number.
        values << 0.0 << -0.0 << 5e-324 << -5e-324 << 1e300 << -1e300 << HUGE_VAL << -HUGE_VAL << std::nan("");
        // the floats nearest each value, and those beside them, negated: minus a float is a double exactly
        QList<float> floats;
        // The floats are made from minus the values, so that negating them again lands near the
        // same boundaries. The list of values is then rebuilt from the floats, since a float
        // cannot hold most of these doubles.
        if (negatedFloats) {
            const QList<double> doubles = values;
            values.clear();
            for (const double v : doubles) {
                const float f = float(-v);
                for (const float g : {f, std::nextafter(f, HUGE_VALF), std::nextafter(f, -HUGE_VALF)})
                    floats << g;
            }
            floats << std::numeric_limits<float>::max() << -std::numeric_limits<float>::max();
        }
        // several chunks of the conversion in one record, the last one short
        while (!negatedFloats && values.size() % 7 != 3)
            values << 0.0;
        // The padding stops at a length that leaves 3 on division by 7, so the count is odd or
        // even by chance but not a multiple of 7.
        while (negatedFloats && floats.size() % 7 != 3)
            floats << 0.0f;
        // What the file has to hold is minus each float. Widening it to a double loses nothing, so
        // the definition can be applied to these values exactly.
        for (const float f : floats)
            values << -double(f);

        const QString p = path(bdf ? "defined.bdf" : "defined.edf");
        const int h = edfopen_file_writeonly(p.toLocal8Bit(), bdf ? EDFLIB_FILETYPE_BDFPLUS : EDFLIB_FILETYPE_EDFPLUS, 1);
        QVERIFY(h >= 0);
        // The sample rate is set to the number of values, so a single write makes one record with
        // all of them.
        QCOMPARE(edf_set_samplefrequency(h, 0, int(values.size())), 0);
        QCOMPARE(edf_set_physical_minimum(h, 0, physMin), 0);
        QCOMPARE(edf_set_physical_maximum(h, 0, physMax), 0);
        QCOMPARE(edf_set_digital_minimum(h, 0, digMin), 0);
        QCOMPARE(edf_set_digital_maximum(h, 0, digMax), 0);
        // With 1 as its last argument the float call has to store the values negated, which is
        // what the list of expected values was built for.
        QCOMPARE(negatedFloats ? edfwrite_physical_samples_float(h, floats.data(), 1)
                               : edfwrite_physical_samples(h, values.data()),
                 0);
        QCOMPARE(edfclose_file(h), 0);
        WideVectors::allow(true);

        const QJsonArray written = independentRead(p)["digital"].toObject()["0"].toArray();
        QCOMPARE(written.size(), values.size());
        // Stops at the first difference and prints the value with 17 digits, enough to give the
        // same double again.
        for (qsizetype i = 0; i < values.size(); i++)
            if (written[i].toInt() != defined(values[i]))
                QFAIL(qPrintable(QString("%1 became %2, not %3").arg(values[i], 0, 'g', 17).arg(written[i].toInt()).arg(defined(values[i]))));
    }

    // A file cut while it is open: the records it still holds read, those past its new end give a read error.
    void fileCutWhileOpen()
    {
        const QString p = path("cut-open.edf");
        const int w = edfopen_file_writeonly(p.toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 2);
        QVERIFY(w >= 0);
        for (int c = 0; c < 2; c++) {
            QCOMPARE(edf_set_samplefrequency(w, c, 100), 0);
            QCOMPARE(edf_set_physical_minimum(w, c, -100), 0);
            QCOMPARE(edf_set_physical_maximum(w, c, 100), 0);
            QCOMPARE(edf_set_digital_minimum(w, c, -32768), 0);
            QCOMPARE(edf_set_digital_maximum(w, c, 32767), 0);
        }
        // One block holds a record of both signals, 100 samples of the first and then 100 of the
        // second. Sample k is rec * 1000 + k, so each value tells its record and signal.
        QList<int> record(200);
        for (int rec = 0; rec < 10; rec++) {
            for (int k = 0; k < 200; k++)
                record[k] = rec * 1000 + k;
            QCOMPARE(edf_blockwrite_digital_samples(w, record.data()), 0);
        }
        QCOMPARE(edfclose_file(w), 0);
        const long long size = QFileInfo(p).size();
        // Two signals and one annotation signal make a header of 1024 bytes. The record size is
        // worked out from the file size, so it does not assume how wide the annotation signal is.
        const long long header = 256 * 4, recordSize = (size - header) / 10;

        Opened o(p);
        QCOMPARE(o.code(), 0);
        const int h = o.hdr->handle;
        int d[100];
        // record 0 of both signals: the next record is read whole, with those after it
        for (int c = 0; c < 2; c++)
            QCOMPARE(edfread_digital_samples(h, c, 100, d), 100);
        QFile f(p);
        // within the first signal of record 3
        QVERIFY(f.resize(header + 3 * recordSize + 10));
        // Records 1 and 2 lie wholly before the cut and have to read correctly, whether they come
        // from the earlier read or from the file.
        for (int rec = 1; rec < 3; rec++)
            for (int c = 0; c < 2; c++) {
                QCOMPARE(edfseek(h, c, rec * 100, 0), rec * 100LL);
                QCOMPARE(edfread_digital_samples(h, c, 100, d), 100);
                // Signal 1 begins at 100 within the block, so in record 2 its samples run from
                // 2100 to 2199.
                QCOMPARE(d[0], rec * 1000 + c * 100);
                QCOMPARE(d[99], rec * 1000 + c * 100 + 99);
            }
        double v[100];
        // Record 3 is partly there, 5 and 9 not at all. Seeking still succeeds, as the record
        // count from the open is kept; the read is what fails.
        for (const int rec : {3, 5, 9}) {
            QCOMPARE(edfseek(h, 0, rec * 100, 0), rec * 100LL);
            QCOMPARE(edfread_digital_samples(h, 0, 100, d), -1);
            QCOMPARE(edfseek(h, 1, rec * 100 + 50, 0), rec * 100LL + 50);
            QCOMPARE(edfread_physical_samples(h, 1, 10, v), -1);
        }
        // a stretch that starts in the records still there and runs past the cut
        QCOMPARE(edfseek(h, 0, 250, 0), 250LL);
        // Samples 250 to 299 are still in the file, but the read fails as a whole and does not
        // return a shorter count.
        QCOMPARE(edfread_digital_samples(h, 0, 100, d), -1);
    }

    // The two checking helpers return 0 for a good number and 1 for a bad one, the reverse of what
    // their names suggest.
    void numberHelpers()
    {
        QCOMPARE(edflib_is_integer_number("12  "), 0);
        QCOMPARE(edflib_is_integer_number("-12"), 0);
        // Padding may follow a number but not come before it, and a gap inside is refused. The
        // converting helper below is more lenient: it skips leading spaces and stops at the first
        // character that is no digit.
        QCOMPARE(edflib_is_integer_number(" 12"), 1);
        QCOMPARE(edflib_is_integer_number("1 2"), 1);
        QCOMPARE(edflib_is_integer_number("-"), 1);
        QCOMPARE(edflib_is_integer_number(""), 1);
        QCOMPARE(edflib_is_number("1.5e3   "), 0);
        QCOMPARE(edflib_is_number("1.5e"), 1);
        QCOMPARE(edflib_is_number("e3"), 1);
        QCOMPARE(edflib_is_number("1.2.3"), 1);
        QCOMPARE(edflib_is_number("-0.000001"), 0);
        QCOMPARE(edflib_atof_nonlocalized("-1.25e2"), -125.0);
        QCOMPARE(edflib_atoi_nonlocalized("  -42x"), -42);
        // Both time helpers give units of 100 ns, so 0.5 s is 5000000.
        QCOMPARE(edflib_get_long_duration("0.5     "), 5000000LL);
        QCOMPARE(edflib_get_long_duration("1.123456789"), 11234560LL); // the field has 8 bytes
        // An onset is not bound to eight characters. It is cut after seven decimals, the last that
        // 100 ns can express, and not rounded.
        QCOMPARE(edflib_get_long_time("+1.123456789"), 11234567LL);
        QCOMPARE(edflib_get_long_time("-2.5"), -25000000LL);
    }

    // ------------------------------------------------------------ reading

    void headerCheckTable_data()
    {
        // Each row overwrites bytes of a valid file at one place and names the code the open must
        // give: -3 for a format error, -10 for a discontinuous file that was not asked for.
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        const int labels = 256; // two signals
        const int transducer = labels + 32;
        // The jump passes two transducer texts of 80 bytes and two physical dimensions of 8. In
        // the signal header each field is stored for all signals before the next one begins, so
        // with two signals the physical minima start at 256 + 32 + 160 + 16 = 464.
        const int physMin = transducer + 160 + 16;
        const int physMax = physMin + 16;
        const int digMin = physMax + 16;
        const int digMax = digMin + 16;
        const int prefilter = digMax + 16;
        const int samples = prefilter + 160;
        const int reserved = samples + 16;
        // Writes the byte that is already there, so this row shows that the file is accepted
        // before anything is damaged.
        QTest::newRow("valid") << 0 << QByteArray("0") << 0;
        QTest::newRow("version 1") << 0 << QByteArray("1") << 0;
        QTest::newRow("version tab") << 1 << QByteArray("\t") << 0;
        QTest::newRow("bdf not biosemi") << 0 << QByteArray("\xff" "BIOSEMX") << -3;
        // The free texts of patient and recording may hold other bytes than ASCII. The date, label
        // and reserved fields below may not.
        QTest::newRow("patient byte") << 14 << QByteArray("J\xc8") << 0;
        QTest::newRow("recording byte") << 160 << QByteArray("\x07") << 0;
        QTest::newRow("startdate byte") << 169 << QByteArray("\x01") << -3;
        QTest::newRow("startdate day") << 168 << QByteArray("32") << -3;
        QTest::newRow("startdate month") << 171 << QByteArray("13") << -3;
        QTest::newRow("startdate dots") << 170 << QByteArray("-") << -3;
        QTest::newRow("starttime hour") << 176 << QByteArray("24") << -3;
        QTest::newRow("starttime second") << 182 << QByteArray("60") << -3;
        QTest::newRow("signals zero") << 252 << QByteArray("0   ") << -3;
        QTest::newRow("signals 641") << 252 << QByteArray("641 ") << -3;
        QTest::newRow("signals text") << 252 << QByteArray("a   ") << -3;
        QTest::newRow("header size") << 184 << QByteArray("1024    ") << -3;
        QTest::newRow("reserved other") << 192 << QByteArray("EDF+X") << -3;
        QTest::newRow("reserved byte") << 200 << QByteArray("\x7f") << -3;
        QTest::newRow("discontinuous") << 192 << QByteArray("EDF+D") << -10;
        QTest::newRow("records zero") << 236 << QByteArray("0       ") << -3;
        QTest::newRow("records unfinished") << 236 << QByteArray("-1      ") << -3;
        QTest::newRow("records text") << 236 << QByteArray("x       ") << -3;
        QTest::newRow("duration negative") << 244 << QByteArray("-1      ") << -3;
        QTest::newRow("duration text") << 244 << QByteArray("one     ") << -3;
        QTest::newRow("duration zero") << 244 << QByteArray("0       ") << -3;
        QTest::newRow("label byte") << labels << QByteArray("\x01") << -3;
        // Turns the second label into "EDF_Annotations". The file then claims to be EDF+ but has
        // no annotation signal.
        QTest::newRow("no annotation signal") << labels + 19 << QByteArray("_") << -3;
        QTest::newRow("annotation transducer") << transducer + 80 << QByteArray("x") << -3;
        QTest::newRow("physmax equals min") << physMax << QByteArray("-100    ") << -3;
        QTest::newRow("physmin text") << physMin << QByteArray("abc     ") << -3;
        QTest::newRow("digmin range") << digMin << QByteArray("-40000  ") << -3;
        QTest::newRow("annotation digmin") << digMin + 8 << QByteArray("-32767  ") << -3;
        QTest::newRow("annotation digmax") << digMax + 8 << QByteArray("32766   ") << -3;
        QTest::newRow("digmax below min") << digMax << QByteArray("-32768  ") << -3;
        QTest::newRow("annotation prefilter") << prefilter + 80 << QByteArray("HP") << -3;
        QTest::newRow("samples zero") << samples << QByteArray("0       ") << -3;
        QTest::newRow("samples huge") << samples << QByteArray("99999999") << -3;
        QTest::newRow("signal reserved") << reserved << QByteArray("r") << -3;
        // Overwrites the space after the first subfield, so the patient text has one subfield too
        // few.
        QTest::newRow("patient subfields") << 8 << QByteArray("XX") << -3;
        QTest::newRow("patient sex") << 10 << QByteArray("Q") << -3;
        QTest::newRow("recording startdate") << 88 << QByteArray("Stardate ") << -3;
        // The day within the recording text, ten bytes into the field that starts at 88. It no
        // longer agrees with the start date of the header.
        QTest::newRow("recording date differs") << 98 << QByteArray("02") << -3;
        QTest::newRow("recording year pivot") << 105 << QByteArray("1920") << -3;
        // A record is 20 bytes of samples and then 120 of annotations. This is the last byte of
        // the first record, which has to be zero.
        QTest::newRow("tal last byte") << 768 + 20 + 119 << QByteArray("x") << -3;
        QTest::newRow("tal bad onset") << 768 + 20 << QByteArray("0") << -3;
        // Makes the onset of record 1 "+5" where "+1" is expected in a file without gaps.
        QTest::newRow("tal time keeping") << 768 + 140 + 20 + 1 << QByteArray("5") << -3;
    }

    void headerCheckTable()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QByteArray file = plusFile(3).bytes();
        // The offsets in the table depend on this layout. If the helper built its file
        // differently, this would fail before the rows could mislead.
        QCOMPARE(file.size(), 768 + 3 * 140);
        // Replaces as many bytes as it puts in, so nothing after them moves.
        file.replace(offset, bytes.size(), bytes);
        const QString p = path("check.edf");
        QVERIFY(writeFile(p, file));
        Opened o(p);
        QCOMPARE(o.code(), code);
        if (code != 0)
            QCOMPARE(o.hdr->handle, -1);
        // A refused open must not leave the path marked as in use, or a later open of the same
        // file would fail. The object is still alive here, so after a success the path is in use.
        QCOMPARE(edflib_is_file_used(p.toLocal8Bit()), code == 0 ? 1 : 0);
    }

    // A file with several faults is refused for the first in the order of the checks, which is not the order of
    // the bytes; a tolerant open names the first field it accepted although damaged.
    void headerCheckOrderAndWords_data()
    {
        // Offsets and bytes are pairs, applied in the order given. A row expects the code, the
        // number of damaged fields accepted, and the exact message.
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<QByteArrayList>("bytes");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("damaged");
        QTest::addColumn<QString>("text");
        // two signals: the ordinary one (0) and the annotation signal (1)
        const int physDim = 448, digMin = 496, digMax = 512;
        const int damaged = EDFLIB_ACCEPT_DAMAGED;
        QTest::newRow("start date before record count")
            << QList<int>{236, 168} << QByteArrayList{"0       ", "01.13.20"} << 0 << -3 << 0
            << "start date at byte 168 is \"01.13.20\": day 1..31 and month 1..12 expected";
        QTest::newRow("signal count before header size")
            << QList<int>{184, 252} << QByteArrayList{"1024    ", "0   "} << 0 << -3 << 0
            << "number of signals at byte 252 is \"0\": expected 1..640";
        QTest::newRow("header size before reserved")
            << QList<int>{192, 184} << QByteArrayList{"EDF+X", "1024    "} << 0 << -3 << 0
            << "number of bytes in header at byte 184 is \"1024\": expected 768 for 2 signals";
        // The maximum of signal 0 and the minimum of signal 1 are both wrong. The minima of all
        // signals are checked before any maximum, so the later signal is the one named.
        QTest::newRow("each field of all signals before the next field")
            << QList<int>{digMax, digMin + 8} << QByteArrayList{"abc     ", "-32767  "} << 0 << -3 << 0
            << "digital minimum of signal 1 at byte 504 is \"-32767\": -32768 expected for an annotation signal";
        QTest::newRow("range before the annotation signal's value")
            << QList<int>{digMax + 8} << QByteArrayList{"32768   "} << 0 << -3 << 0
            << "digital maximum of signal 1 at byte 520 is \"32768\": expected -32768..32767";
        QTest::newRow("maximum below minimum")
            << QList<int>{digMin, digMax} << QByteArrayList{"0       ", "-5      "} << 0 << -3 << 0
            << "digital maximum of signal 0 at byte 512 is \"-5\": not above the digital minimum";
        // Taken with the tolerant option, this fault is counted as one damaged field and its
        // message is kept, although the open succeeds.
        QTest::newRow("tolerant: maximum below minimum")
            << QList<int>{digMin, digMax} << QByteArrayList{"0       ", "-5      "} << damaged << 0 << 1
            << "digital maximum of signal 0 at byte 512 is \"-5\": not above the digital minimum";
        // Equal limits are refused even so: the step between digital values is a division by their
        // difference.
        QTest::newRow("tolerant: maximum equal to minimum")
            << QList<int>{digMax} << QByteArrayList{"-32768  "} << damaged << -3 << 0
            << "digital maximum of signal 0 at byte 512 is \"-32768\": not above the digital minimum";
        // The label lies before the physical dimension in the file, so it is named although its
        // damage was applied second. The p of Fp1 was overwritten with the byte 1, which the
        // message shows as \x01 between F and 1. Both fields are counted.
        QTest::newRow("tolerant: the first damaged field named")
            << QList<int>{physDim, 257} << QByteArrayList{"\x02", "\x01"} << damaged << 0 << 2
            << "label of signal 0 at byte 256 is \"F\\x011\": holds non-printable bytes";
        QTest::newRow("tolerant: negative record count")
            << QList<int>{236} << QByteArrayList{"-5      "} << damaged << 0 << 1
            << "number of data records at byte 236 is \"-5\": expected at least 1";
        QTest::newRow("tolerant: no record")
            << QList<int>{236} << QByteArrayList{"0       "} << damaged << -3 << 0
            << "number of data records at byte 236 is \"0\": expected at least 1";
        QTest::newRow("annotation transducer")
            << QList<int>{368} << QByteArrayList{"x"} << 0 << -3 << 0
            << "transducer of signal 1 at byte 368 is \"x\": spaces expected for an annotation signal";
        // The content of this field makes no difference to reading the annotations, so it is
        // neither counted nor mentioned.
        QTest::newRow("tolerant: annotation transducer is no damage")
            << QList<int>{368} << QByteArrayList{"x"} << damaged << 0 << 0 << QString();
    }

    void headerCheckOrderAndWords()
    {
        QFETCH(QList<int>, offsets);
        QFETCH(QByteArrayList, bytes);
        QFETCH(int, options);
        QFETCH(int, code);
        QFETCH(int, damaged);
        QFETCH(QString, text);
        QByteArray file = plusFile(3).bytes();
        for (int i = 0; i < offsets.size(); i++)
            file.replace(offsets[i], bytes[i].size(), bytes[i]);
        const QString p = path("order.edf");
        QVERIFY(writeFile(p, file));
        Opened o(p, EDFLIB_READ_ALL_ANNOTATIONS, options);
        QCOMPARE(o.code(), code);
        // When nothing was damaged the message has to be empty, so leftover text also fails here.
        QCOMPARE(QString::fromLatin1(o.hdr->error_text), text);
        QCOMPARE(o.hdr->damaged_header, damaged);
    }

    // The size of the file has to match its header exactly, one byte more or less is a format
    // error. The rows also cover the other ways an open can fail before the contents matter.
    void sizeAndTruncation()
    {
        const QByteArray good = plusFile(3).bytes();
        const QString p = path("size.edf");
        struct Case
        {
            QByteArray bytes;
            int code;
        };
        // 300 bytes hold the 256 bytes for the file but not all those for the signals, which gives
        // the read error -5. With 100 bytes or none the first part is already incomplete, a format
        // error.
        const QList<Case> cases = {
            {good + "x", -3},
            {good.left(good.size() - 1), -3},
            {good.left(300), -5},
            {good.left(100), -3},
            {QByteArray(), -3},
        };
        for (const Case& c : cases) {
            QVERIFY(writeFile(p, c.bytes));
            Opened o(p);
            QCOMPARE(o.code(), c.code);
        }
        Opened missing(path("missing.edf"));
        QCOMPARE(missing.code(), EDFLIB_NO_SUCH_FILE_OR_DIRECTORY);
        QVERIFY(writeFile(p, good));
        Opened badMode(p, 3);
        QCOMPARE(badMode.code(), EDFLIB_INVALID_READ_ANNOTS_VALUE);
        // This one has to stay open while the next is tried, since the refusal depends on it.
        Opened first(p);
        QCOMPARE(first.code(), 0);
        Opened second(p);
        QCOMPARE(second.code(), EDFLIB_FILE_ALREADY_OPENED);
    }

    void unfinishedRecordingOpensWhenAsked()
    {
        // a recording killed before close: "-1" records and half a record at the end
        QByteArray file = plusFile(3).bytes();
        // With -1 for the count the number of records has to come from the size: 470 bytes after
        // the header make three records of 140 and a rest of 50, which is ignored.
        file.replace(236, 8, "-1      ");
        file += QByteArray(50, '\x01');
        const QString p = path("unfinished.edf");
        QVERIFY(writeFile(p, file));
        {
            Opened strict(p);
            QCOMPARE(strict.code(), EDFLIB_FILE_CONTAINS_FORMAT_ERRORS);
        }
        Opened o(p, EDFLIB_READ_ALL_ANNOTATIONS, EDFLIB_ACCEPT_UNFINISHED);
        QCOMPARE(o.code(), 0);
        QCOMPARE(o.hdr->unfinished, 1);
        QCOMPARE(o.hdr->datarecord_count, 3LL);
        QCOMPARE(o.hdr->signalparam[0].samples_in_file, 30LL);
        int d[40];
        // 40 samples are asked for, and the 30 of the three whole records are given.
        QCOMPARE(edfread_digital_samples(o.hdr->handle, 0, 40, d), 30);
        // The helper's samples are 100 times the record plus the position in it, so the last one
        // of record 2 is 209.
        QCOMPARE(d[29], 209);
        // a finished file is read as it stands with the option too
        Opened whole(path("missing-too.edf"), EDFLIB_READ_ALL_ANNOTATIONS, EDFLIB_ACCEPT_UNFINISHED);
        QCOMPARE(whole.code(), EDFLIB_NO_SUCH_FILE_OR_DIRECTORY);
    }

    // Without a plus mark in the reserved field the same bytes are a plain file: no annotation
    // signal, no subfields, and free texts given as they stand.
    void plainFilesAndLabels()
    {
        RawFile f = plusFile(2);
        f.reserved = "";
        f.patient = "Some \xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd";
        f.recording = "free text";
        QString p = path("plain-edf.edf");
        QVERIFY(writeFile(p, f.bytes()));
        {
            // the patient's UTF-8 bytes are not EDF's ASCII, and are kept as they are
            Opened o(p);
            QCOMPARE(o.code(), 0);
            QCOMPARE(o.hdr->file_type, EDFLIB_FILETYPE_EDF);
            QCOMPARE(o.hdr->signal_count, 2);
            // In a plain file the annotation signal counts as an ordinary one, and its label is
            // given with an underscore so that it cannot be taken for the real thing.
            QCOMPARE(QByteArray(o.hdr->signalparam[1].label), QByteArray("EDF_Annotations "));
            QCOMPARE(QByteArray(o.hdr->patient), padded("Some \xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", 80));
            QCOMPARE(QByteArray(o.hdr->recording), padded("free text", 80));
            QCOMPARE(QByteArray(o.hdr->patientname), QByteArray());
        }
        // plain BDF takes any printable reserved text
        RawFile b;
        b.version = QByteArray("\xff" "BIOSEMI");
        b.reserved = "24BIT";
        b.patient = "anyone";
        b.recording = "anything";
        RawSignal s;
        s.label = "Status";
        s.samples = 2;
        s.digMin = "-8388608";
        s.digMax = "8388607";
        b.signalList = {s};
        // Two samples of three bytes, lowest byte first: 01 00 00 is 1 and FF FF FF is -1. The
        // length is given because the bytes contain zeros.
        b.records = {{QByteArray("\x01\x00\x00\xff\xff\xff", 6)}};
        p = path("plain.bdf");
        QVERIFY(writeFile(p, b.bytes()));
        Opened o(p);
        QCOMPARE(o.code(), 0);
        QCOMPARE(o.hdr->file_type, EDFLIB_FILETYPE_BDF);
        int d[2];
        QCOMPARE(edfread_digital_samples(o.hdr->handle, 0, 2, d), 2);
        QCOMPARE(d[0], 1);
        QCOMPARE(d[1], -1);
    }

    // The two-digit years turn over between 84 and 85: 84 means 2084 and 85 means 1985. The full
    // year in the recording text has to agree, so 1984 beside 84 is refused.
    void yearPivot()
    {
        RawFile f = plusFile(1);
        f.startDate = "01.02.84";
        f.recording = "Startdate 01-FEB-2084 X X X";
        QString p = path("pivot.edf");
        QVERIFY(writeFile(p, f.bytes()));
        {
            Opened o(p);
            QCOMPARE(o.code(), 0);
            QCOMPARE(o.hdr->start_year, 2084);
        }
        f.recording = "Startdate 01-FEB-1984 X X X";
        QVERIFY(writeFile(p, f.bytes()));
        {
            Opened o(p);
            QCOMPARE(o.code(), -3);
        }
        f.startDate = "01.02.85";
        f.recording = "Startdate 01-FEB-1985 X X X";
        QVERIFY(writeFile(p, f.bytes()));
        Opened o(p);
        QCOMPARE(o.code(), 0);
        QCOMPARE(o.hdr->start_year, 1985);
    }

    // One file is opened in the three reading modes. It holds five annotations, two of them from
    // one TAL with two texts.
    void annotationModes()
    {
        QList<QByteArray> extra(5);
        extra[1] = lit("+1.5\x15" "0.25\x14" "first\x14" "second\x14");
        extra[3] = lit("+3.1\x14Recording ends\x14\0+3.2\x14lost\x14");
        extra[4] = lit("+4.5\x14" "kept\x14");
        RawFile f = plusFile(5, extra);
        // 30 samples are 60 bytes, enough for the longest record here, the one with two extra
        // TALs.
        f.signalList[1].samples = 30;
        const QString p = path("modes.edf");
        QVERIFY(writeFile(p, f.bytes()));
        {
            Opened o(p, EDFLIB_READ_ALL_ANNOTATIONS);
            QCOMPARE(o.code(), 0);
            QCOMPARE(o.hdr->annotation_count, 5LL);
            edf_annotation_struct a;
            QCOMPARE(edf_get_annotation(o.hdr->handle, 0, &a), 0);
            QCOMPARE(a.onset, 15000000LL);
            QCOMPARE(a.duration_time, 2500000LL);
            QCOMPARE(QByteArray(a.duration_text), QByteArray("0.25"));
            QCOMPARE(QByteArray(a.text), QByteArray("first"));
            QCOMPARE(edf_get_annotation(o.hdr->handle, 1, &a), 0);
            QCOMPARE(QByteArray(a.text), QByteArray("second"));
            QCOMPARE(a.onset, 15000000LL);
            // Five annotations have the numbers 0 to 4, so both 5 and -1 are refused.
            QCOMPARE(edf_get_annotation(o.hdr->handle, 5, &a), -1);
            QCOMPARE(edf_get_annotation(o.hdr->handle, -1, &a), -1);
        }
        {
            Opened o(p, EDFLIB_READ_ANNOTATIONS);
            QCOMPARE(o.code(), 0);
            // One annotation fewer than with the full mode. "kept", from record 4, is now the
            // last, so reading goes on past record 3.
            QCOMPARE(o.hdr->annotation_count, 4LL);
            edf_annotation_struct a;
            QCOMPARE(edf_get_annotation(o.hdr->handle, 3, &a), 0);
            QCOMPARE(QByteArray(a.text), QByteArray("kept"));
        }
        {
            Opened o(p, EDFLIB_DO_NOT_READ_ANNOTATIONS);
            QCOMPARE(o.code(), 0);
            QCOMPARE(o.hdr->annotation_count, 0LL);
        }
    }

    // On reading, the strict open refuses a control byte in a text but lets a tab through
    // unchanged, whereas the writer replaces both with a dot.
    void annotationTextBytes()
    {
        const QString p = path("bytes.edf");
        QList<QByteArray> extra(2);
        extra[1] = lit("+1.0\x14" "bell\x07\x14");
        QVERIFY(writeFile(p, plusFile(2, extra).bytes()));
        {
            Opened o(p);
            QCOMPARE(o.code(), -3);
        }
        extra[1] = lit("+1.0\x14" "tab\tok \xc3\xa9\x14");
        QVERIFY(writeFile(p, plusFile(2, extra).bytes()));
        Opened o(p);
        QCOMPARE(o.code(), 0);
        edf_annotation_struct a;
        QCOMPARE(edf_get_annotation(o.hdr->handle, 0, &a), 0);
        QCOMPARE(QString::fromUtf8(a.text), QString::fromUtf8("tab\tok é"));

        // a text longer than the struct holds is cut whole characters short of it; the next text of its TAL
        // is its own, with the TAL's onset and duration
        QByteArray tal = lit("+1.0\x15" "12345678901234567.5\x14");
        // 260 letters of two bytes each. 256 of them, 512 bytes, are kept. The duration text is
        // cut too, to its first 15 characters.
        for (int i = 0; i < 260; i++)
            tal += "\xc3\xa9";
        tal += lit("\x14" "next\x14");
        extra[1] = tal;
        RawFile f = plusFile(2, extra);
        // 400 samples are 800 bytes, so the long text and the one after it fit into a single
        // record.
        f.signalList[1].samples = 400;
        const QString q = path("long-text.edf");
        QVERIFY(writeFile(q, f.bytes()));
        Opened longer(q);
        QCOMPARE(longer.code(), 0);
        QCOMPARE(edf_get_annotation(longer.hdr->handle, 0, &a), 0);
        QCOMPARE(QString::fromUtf8(a.text), QString(256, QChar(0xe9)));
        QCOMPARE(QByteArray(a.duration_text), QByteArray("123456789012345"));
        QCOMPARE(edf_get_annotation(longer.hdr->handle, 1, &a), 0);
        QCOMPARE(QByteArray(a.text), QByteArray("next"));
        QCOMPARE(a.onset, 10000000LL);
        QCOMPARE(QByteArray(a.duration_text), QByteArray("123456789012345"));
    }

    // The time-keeping TAL of the first record may carry a fraction, which is then the start of
    // the recording within its second. Annotation onsets are given relative to that start.
    void subsecondStart()
    {
        RawFile f = plusFile(2);
        f.records[0][1] = lit("+0.25\x14\x14");
        f.records[1][1] = lit("+1.25\x14\x14\0+1.5\x14x\x14");
        const QString p = path("subsecond.edf");
        QVERIFY(writeFile(p, f.bytes()));
        {
            Opened o(p, EDFLIB_DO_NOT_READ_ANNOTATIONS);
            QCOMPARE(o.code(), 0);
            // 0.25 s in units of 100 ns. It is found even when no annotations are read.
            QCOMPARE(o.hdr->start_subsecond, 2500000LL);
            QCOMPARE(o.hdr->annotation_count, 0LL);
        }
        Opened full(p);
        QCOMPARE(full.code(), 0);
        QCOMPARE(full.hdr->annotation_count, 1LL);
        edf_annotation_struct a;
        QCOMPARE(edf_get_annotation(full.hdr->handle, 0, &a), 0);
        // Stored at 1.5 s, minus the 0.25 s of the start: 1.25 s.
        QCOMPARE(a.onset, 12500000LL);
    }

    // Each signal has a position of its own that reads move forward and seeks set. The calls build
    // on the position the one before left, so their order matters.
    void samplesAndPositions()
    {
        const QString p = path("positions.edf");
        QVERIFY(writeFile(p, plusFile(3).bytes()));
        Opened o(p);
        QCOMPARE(o.code(), 0);
        const int h = o.hdr->handle;
        QCOMPARE(o.hdr->signalparam[0].samples_in_file, 30LL);
        // The last argument follows the C convention: 0 from the start, 1 from the current
        // position, 2 from the end.
        QCOMPARE(edfseek(h, 0, 20, 0), 20LL);
        double buf[1000];
        QCOMPARE(edfread_physical_samples(h, 0, 1000, buf), 10);
        // physical = bitvalue * (offset + digital): 200 / 65535 * (digital + 0.5)
        QVERIFY(std::fabs(buf[0] - 200.0 / 65535.0 * (200 + 0.5)) < 1e-9);
        QCOMPARE(edfread_physical_samples(h, 0, 1000, buf), 0);
        QCOMPARE(edftell(h, 0), 30LL);
        // Positions are held within the signal: five past the end stops at 30, five before the
        // start at 0.
        QCOMPARE(edfseek(h, 0, 5, 2), 30LL);
        QCOMPARE(edfseek(h, 0, -5, 0), 0LL);
        QCOMPARE(edfseek(h, 0, 7, 1), 7LL);
        int d[5];
        QCOMPARE(edfread_digital_samples(h, 0, 5, d), 5);
        QCOMPARE(d[0], 7);
        // Samples 7, 8 and 9 of record 0 are followed by the first of record 1. The annotation
        // bytes between them are skipped.
        QCOMPARE(d[3], 100); // crosses into record 1
        edfrewind(h, 0);
        QCOMPARE(edftell(h, 0), 0LL);
        QCOMPARE(edfread_physical_samples(h, 0, -1, buf), -1);
        QCOMPARE(edfread_physical_samples(h, 0, 0, buf), 0);
        // The annotation signal is not among the signals that can be read, so number 1 does not
        // exist here.
        QCOMPARE(edfread_physical_samples(h, 1, 1, buf), -1);
        QCOMPARE(edfread_physical_samples(h + 1, 0, 1, buf), -1);
        QCOMPARE(edfseek(h, -1, 0, 0), -1LL);
        QCOMPARE(edftell(h, 1), -1LL);

        const int w = edfopen_file_writeonly(path("w.edf").toLocal8Bit(), EDFLIB_FILETYPE_EDFPLUS, 1);
        // A handle opened for writing is valid but cannot be used for reading samples or
        // annotations.
        QCOMPARE(edfread_physical_samples(w, 0, 1, buf), -1);
        edf_annotation_struct a;
        QCOMPARE(edf_get_annotation(w, 0, &a), -1);
        edfclose_file(w);
    }

    // Opening reads the header and the annotation signals of each record, not the signals between them,
    // wherever in the record the annotation signals lie, and finds what the independent reader finds.
    void openReadsOnlyTheAnnotationSignals_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<bool>("discontinuous");
        QTest::newRow("last") << QByteArray("ssa") << false;
        QTest::newRow("first") << QByteArray("ass") << false;
        QTest::newRow("between") << QByteArray("sas") << false;
        QTest::newRow("two together") << QByteArray("ssaa") << false;
        QTest::newRow("two apart") << QByteArray("asas") << false;
        QTest::newRow("EDF+D, two apart") << QByteArray("sasa") << true;
    }

    void openReadsOnlyTheAnnotationSignals()
    {
        QFETCH(QByteArray, layout);
        QFETCH(bool, discontinuous);
        // With gaps, the onsets jump from 2 to 7 and from 8 to 20, so they cannot be worked out
        // from the record number.
        const QList<int> onsets = discontinuous ? QList<int>{0, 1, 2, 7, 8, 20} : QList<int>{0, 1, 2, 3, 4, 5};
        const RawFile f = wideFile(layout, onsets, discontinuous);
        const QString p = path("wide-" + QString::fromLatin1(layout) + ".edf");
        QVERIFY(writeFile(p, f.bytes()));
        QString err;
        const QJsonObject info = independentRead(p, &err);
        QVERIFY2(!info.isEmpty(), qPrintable(err));
        const auto expected = outsideAnnotations(info);
        QCOMPARE(expected.size(), 4);

        // The strict open refuses a discontinuous file, so the tolerant option is needed for the
        // EDF+D row and used for the others as well.
        const int options = EDFLIB_TOLERANT;
        // Taken right around the open, so the reading done for the separate reader is not counted.
        const long long before = bytesRead();
        Opened o(p, EDFLIB_READ_ALL_ANNOTATIONS, options);
        const long long read = bytesRead() - before;
        QCOMPARE(o.code(), 0);
        QCOMPARE(o.hdr->discontinuous, int(discontinuous));
        QCOMPARE(o.hdr->damaged_tals, 0);
        QCOMPARE(annotationsOf(o), expected);
        for (int r = 0; r < onsets.size(); r++) {
            long long onset = -1;
            QCOMPARE(edf_get_datarecord_onset(o.hdr->handle, r, &onset), 0);
            QCOMPARE(onset, onsets[r] * EDFLIB_TIME_DIMENSION);
        }
        if (before >= 0) {
            // the header through the stream's buffers, then the 60 bytes of each annotation signal
            const long long annotationBytes = onsets.size() * layout.count('a') * 60;
            // For layout "ssa" the limit is 8192 + 1024 + 360 = 9576 bytes of a file of 99688.
            // Reading even one record whole would pass it.
            const long long bound = 2 * 4096 + info["header_size"].toInt() + annotationBytes;
            QVERIFY2(read <= bound, qPrintable(QString("%1 bytes read of %2").arg(read).arg(info["file_size"].toInt())));
        }
        // without the annotations, a discontinuous file still gives each record's onset
        edfclose_file(o.hdr->handle);
        // The handle was closed by hand, so the destructor must not close it again: by then the
        // number may belong to the next open.
        o.result = -1;
        Opened onsetsOnly(p, EDFLIB_DO_NOT_READ_ANNOTATIONS, options);
        QCOMPARE(onsetsOnly.code(), 0);
        QCOMPARE(onsetsOnly.hdr->annotation_count, 0LL);
        long long last = -1;
        QCOMPARE(edf_get_datarecord_onset(onsetsOnly.hdr->handle, 5, &last), 0);
        QCOMPARE(last, onsets[5] * EDFLIB_TIME_DIMENSION);
    }

    // Many records' annotation signals are read at once: annotations on both sides of where one such read ends
    // are found as the independent reader finds them, in a file in the page cache and in one whose second half
    // is not there (read from the disk from its first record not cached), and a damaged TAL among them costs only
    // itself.
    void manyWideRecordsReadTogether_data()
    {
        // The layouts are combined with the state of the page cache, as wide records can be read
        // in different ways depending on what is cached.
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<bool>("discontinuous");
        QTest::addColumn<bool>("halfCached");
        QTest::newRow("between, cached") << QByteArray("sas") << false << false;
        QTest::newRow("between, half cached") << QByteArray("sas") << false << true;
        QTest::newRow("two apart, cached") << QByteArray("asas") << false << false;
        QTest::newRow("EDF+D, two apart, half cached") << QByteArray("sasa") << true << true;
    }

    void manyWideRecordsReadTogether()
    {
        QFETCH(QByteArray, layout);
        QFETCH(bool, discontinuous);
        QFETCH(bool, halfCached);
        QList<int> onsets;
        // In the discontinuous rows the second half starts seven seconds late.
        for (int r = 0; r < 600; r++)
            onsets << (discontinuous && r >= 300 ? r + 7 : r);
        RawFile f = wideFile(layout, onsets, discontinuous);
        const int first = int(layout.indexOf('a'));
        // Records on either side of multiples of 128 and 256, where a read of many records may
        // end, and the last one. None of them is among the records 1, 3 and 4 that wideFile marks,
        // so the count below is 4 + 9.
        for (int r : {127, 128, 255, 256, 257, 300, 511, 512, 599}) {
            const QByteArray at = QByteArray::number(onsets[r]);
            f.records[r][first] = "+" + at + "\x14\x14" + QByteArray(1, '\0') + "+" + at + ".5\x14" "at " + at + "\x14"
                                  + QByteArray(1, '\0');
        }
        const QString p = path("many-wide-" + QString::fromLatin1(layout) + ".edf");
        QVERIFY(writeFile(p, f.bytes()));
        QString err;
        const QJsonObject info = independentRead(p, &err, false);
        QVERIFY2(!info.isEmpty(), qPrintable(err));
        const auto expected = outsideAnnotations(info);
        QCOMPARE(expected.size(), 4 + 9);
        // Pages that have not been written to the disk cannot be dropped from the cache, hence the
        // fdatasync first. Length 0 means up to the end of the file. It has to be called again
        // before each open, because reading brings the pages back.
        const auto dropSecondHalf = [&] {
            if (!halfCached)
                return;
            QFile file(p);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const qint64 size = file.size();
            // written back already: dropped, the pages are read from the disk again
            QCOMPARE(fdatasync(file.handle()), 0);
            QCOMPARE(posix_fadvise(file.handle(), size / 2, 0, POSIX_FADV_DONTNEED), 0);
        };
        dropSecondHalf();
        {
            Opened o(p, EDFLIB_READ_ALL_ANNOTATIONS, EDFLIB_TOLERANT);
            QCOMPARE(o.code(), 0);
            QCOMPARE(o.hdr->damaged_tals, 0);
            QCOMPARE(annotationsOf(o), expected);
            long long onset = -1;
            QCOMPARE(edf_get_datarecord_onset(o.hdr->handle, 599, &onset), 0);
            QCOMPARE(onset, onsets[599] * EDFLIB_TIME_DIMENSION);
        }
        // a TAL whose onset is no number, in record 300: skipped alone, or named by the strict open
        f.records[300][first] = "+300\x14\x14" + QByteArray(1, '\0') + "+x\x14" "bad\x14" + QByteArray(1, '\0');
        // The time-keeping onset must stay right for this record, 307 when there are gaps, or the
        // file would have a second fault.
        if (discontinuous)
            f.records[300][first].replace("+300", "+307");
        QVERIFY(writeFile(p, f.bytes()));
        dropSecondHalf();
        {
            Opened tolerant(p, EDFLIB_READ_ALL_ANNOTATIONS, EDFLIB_TOLERANT);
            QCOMPARE(tolerant.code(), 0);
            QCOMPARE(tolerant.hdr->damaged_tals, 1);
            auto without = expected;
            // The damaged record had an annotation of its own, which was overwritten together with
            // the rest of its bytes, so it is taken out of the expected list.
            without.removeIf([&](const auto& a) { return std::get<2>(a) == "at " + QString::number(onsets[300]); });
            QCOMPARE(annotationsOf(tolerant), without);
        }
        dropSecondHalf();
        Opened strict(p);
        // The strict open refuses the discontinuous rows for being discontinuous, so the message
        // about the TAL can only be checked for the others.
        if (!discontinuous) {
            QCOMPARE(strict.code(), EDFLIB_FILE_CONTAINS_FORMAT_ERRORS);
            QVERIFY2(QString::fromUtf8(strict.hdr->error_text).startsWith("annotation signal 0 of data record 300 "),
                     strict.hdr->error_text);
        }
    }

    // A damaged TAL and a cut-off file are handled as in records read whole: the TAL skipped and counted, or
    // named with its byte by the strict open; the whole records of a cut-off file read.
    void wideRecordsDamagedAndCutOff()
    {
        RawFile f = wideFile("sas", {0, 1, 2, 3, 4, 5}, false);
        f.records[2][1] = lit("+2\x14\x14\0+x.5\x14" "bad\x14");
        const QString p = path("wide-damaged.edf");
        QVERIFY(writeFile(p, f.bytes()));
        // Three signals make a header of 1024 bytes. A record is two signals of 8192 bytes with 60
        // bytes of annotations between them, 16444 in all.
        const int header = 256 * 4, record = 2 * 2 * 4096 + 60;
        {
            Opened strict(p);
            QCOMPARE(strict.code(), EDFLIB_FILE_CONTAINS_FORMAT_ERRORS);
            // the byte 20 that ends the onset "+x.5"
            const QString at = QString::number(header + 2 * record + 2 * 4096 + 9);
            // The annotation signal starts 8192 bytes into the record, and the byte that ends the
            // bad onset is the tenth of it: 1024 + 2 * 16444 + 8192 + 9 = 42113.
            QVERIFY2(QString::fromUtf8(strict.hdr->error_text)
                         .startsWith("annotation signal 0 of data record 2 at byte " + at + " "),
                     strict.hdr->error_text);
        }
        {
            Opened tolerant(p, EDFLIB_READ_ALL_ANNOTATIONS, EDFLIB_TOLERANT);
            QCOMPARE(tolerant.code(), 0);
            QCOMPARE(tolerant.hdr->damaged_tals, 1);
            QStringList texts;
            for (const auto& a : annotationsOf(tolerant))
                texts << std::get<2>(a);
            // The damaged record carried no annotation before, so the four usual ones are all
            // expected.
            QCOMPARE(texts, QStringList({"one", "three", "four", "and more"}));
        }
        // cut off within record 4, after its annotation signal: four whole records
        const QByteArray bytes = wideFile("sas", {0, 1, 2, 3, 4, 5}, false).bytes();
        QVERIFY(writeFile(p, bytes.left(header + 4 * record + 2 * 4096 + 60)));
        Opened cut(p, EDFLIB_READ_ALL_ANNOTATIONS, EDFLIB_TOLERANT);
        QCOMPARE(cut.code(), 0);
        QCOMPARE(cut.hdr->datarecord_count, 4LL);
        QStringList texts;
        for (const auto& a : annotationsOf(cut))
            texts << std::get<2>(a);
        // "four" and "and more" are in the file, but their record is not whole, so neither is
        // given.
        QCOMPARE(texts, QStringList({"one", "three"}));
    }

    // Short records are read many at a time: annotations on both sides of where one read ends are found,
    // and a file cut off in a later read still gives its whole records.
    void manyShortRecords()
    {
        QList<QByteArray> extra(8000);
        // A megabyte holds 7489 whole records of 140 bytes, so 7488 is the last record of the
        // first read and 7489 the first of the second.
        for (int r : {7488, 7489, 7490, 7999})
            extra[r] = "+" + QByteArray::number(r) + ".5\x14" "at " + QByteArray::number(r) + "\x14";
        const QByteArray bytes = plusFile(8000, extra).bytes();
        const QString p = path("short-records.edf");
        QVERIFY(writeFile(p, bytes));
        const auto texts = [](const Opened& o) {
            QStringList out;
            for (const auto& a : annotationsOf(o))
                out << QString::number(std::get<0>(a)) + " " + std::get<2>(a);
            return out;
        };
        {
            Opened o(p);
            QCOMPARE(o.code(), 0);
            QCOMPARE(texts(o), QStringList({"74885000000 at 7488", "74895000000 at 7489", "74905000000 at 7490",
                                            "79995000000 at 7999"}));
        }
        // 140 bytes a record after a header of 768: cut within record 7995
        QVERIFY(writeFile(p, bytes.left(768 + 7995 * 140 + 70)));
        Opened cut(p, EDFLIB_READ_ALL_ANNOTATIONS, EDFLIB_TOLERANT);
        QCOMPARE(cut.code(), 0);
        QCOMPARE(cut.hdr->datarecord_count, 7995LL);
        // The mark in record 7999 lies behind the cut; the three around the edge remain.
        QCOMPARE(texts(cut).size(), 3);
    }

    // A long file of short records read by an open that another thread joins lists what the open alone lists,
    // whichever thread reads which span of records (a span is a megabyte of them, 7,489 records of 140 bytes):
    // annotations at the spans' edges, a time-keeping onset that does not follow at an edge or within a span, a
    // damaged TAL and a control byte in a text, strict and tolerant; a short file is not shared, and its joiner
    // returns. Onsets a second late from a span's first record on follow each other within every span.
    void aSharedReadListsWhatAnOpenAloneLists_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<int>("jumpAt");
        QTest::addColumn<bool>("jumpStays");
        QTest::addColumn<int>("damagedAt");
        QTest::addColumn<int>("controlAt");
        // "edf", "bdf", or "two" annotation signals side by side, the second with marks of its own
        QTest::addColumn<QByteArray>("kind");
        // With records of 140 bytes the spans begin at multiples of 7489: 7489, 14978 and 22467.
        // Each is marked together with the record before it, besides the first and the last record
        // of the file.
        const QList<int> edges{0, 7488, 7489, 14977, 14978, 22466, 22467, 39999};
        QTest::newRow("regular") << 40000 << edges << -1 << false << -1 << -1 << QByteArray("edf");
        QTest::newRow("onsets late from an edge") << 40000 << edges << 14978 << true << -1 << -1 << QByteArray("edf");
        QTest::newRow("onset jump within a span") << 40000 << edges << 20000 << false << -1 << -1 << QByteArray("edf");
        QTest::newRow("damaged TAL") << 40000 << edges << -1 << false << 30000 << -1 << QByteArray("edf");
        // The control byte goes to the first record of the second span and replaces the mark
        // there.
        QTest::newRow("control byte") << 40000 << edges << -1 << false << -1 << 7489 << QByteArray("edf");
        QTest::newRow("short file") << 300 << QList<int>{0, 150, 299} << -1 << false << -1 << -1 << QByteArray("edf");
        QTest::newRow("BDF+") << 40000 << edges << -1 << false << -1 << -1 << QByteArray("bdf");
        QTest::newRow("BDF+ damaged TAL") << 40000 << edges << -1 << false << 30000 << -1 << QByteArray("bdf");
        QTest::newRow("two annotation signals") << 40000 << edges << -1 << false << -1 << -1 << QByteArray("two");
        QTest::newRow("two, onset jump") << 40000 << edges << 20000 << false << -1 << -1 << QByteArray("two");
    }

    void aSharedReadListsWhatAnOpenAloneLists()
    {
        QFETCH(int, records);
        QFETCH(QList<int>, marked);
        QFETCH(int, jumpAt);
        QFETCH(bool, jumpStays);
        QFETCH(int, damagedAt);
        QFETCH(int, controlAt);
        QFETCH(QByteArray, kind);
        QList<QByteArray> extra(records);
        for (int r : marked)
            extra[r] = "+" + QByteArray::number(r) + ".25\x15" "0.5\x14" "mark " + QByteArray::number(r) + "\x14";
        // The damaged TAL is followed by a good one in the same record, so a tolerant open has to
        // go on within the signal.
        if (damagedAt >= 0)
            extra[damagedAt] = lit("+x\x14" "bad\x14\0+") + QByteArray::number(damagedAt) + ".5\x14" "kept\x14";
        if (controlAt >= 0)
            extra[controlAt] = "+" + QByteArray::number(controlAt) + ".5\x14" "bell\x07\x14";
        RawFile f = plusFile(records, extra);
        if (kind == "bdf") {
            f.version = "\xff" "BIOSEMI";
            f.reserved = "BDF+C";
            f.signalList[1].label = "BDF Annotations";
            for (RawSignal& signal : f.signalList) {
                signal.digMin = "-8388608";
                signal.digMax = "8388607";
            }
        } else if (kind == "two") {
            // The second annotation signal gets TALs only in the marked records, and without a
            // time-keeping TAL, which belongs to the first.
            f.signalList.append(f.signalList[1]);
            for (int r : marked)
                f.records[r].append("+" + QByteArray::number(r) + ".75\x14" "second " + QByteArray::number(r) + "\x14");
        }
        const int perMarked = kind == "two" ? 2 : 1;
        // Raises the onset by one second, in one record or from there to the end. With -1 for no
        // jump the loop does not run at all. The length replaced is the number of digits and the
        // plus sign.
        for (int r = jumpAt; r >= 0 && r < (jumpStays ? records : jumpAt + 1); r++)
            f.records[r][1].replace(0, QByteArray::number(r).size() + 1, "+" + QByteArray::number(r + 1));
        const QString p = path("shared.edf");
        QVERIFY(writeFile(p, f.bytes()));
        // Everything an open can report, so that a shared open and a plain one can be compared in
        // full, failures included.
        struct Read
        {
            int result = -1, type = 0, damaged = 0;
            long long subsecond = 0;
            QByteArray error;
            QList<std::tuple<long long, long long, QString>> annotations;
        };
        // Takes what is needed and then closes the handle, since the same path is opened again
        // right after. The type is set to 0 on success, which leaves it to carry the error code
        // alone.
        const auto taken = [](int result, edf_hdr_struct& hdr) {
            Read read{result, hdr.file_type, hdr.damaged_tals, hdr.start_subsecond, QByteArray(hdr.error_text), {}};
            if (result == 0) {
                read.type = 0;
                read.annotations = annotationsOf(hdr);
                edfclose_file(hdr.handle);
            }
            return read;
        };
        for (const int options : {0, int(EDFLIB_TOLERANT)}) {
            edf_hdr_struct plain;
            const Read alone = taken(
                edfopen_file_readonly_ext(QFile::encodeName(p).constData(), &plain, EDFLIB_READ_ALL_ANNOTATIONS, options),
                plain);
            // A fault makes the strict open fail and the tolerant one succeed; the shared open has
            // to do the same in both cases.
            const bool clean = jumpAt < 0 && damagedAt < 0 && controlAt < 0;
            QCOMPARE(alone.result, clean || options ? 0 : -1);
            if (clean) {
                QCOMPARE(alone.annotations.size(), marked.size() * perMarked);
                // In units of 0.25 s: the last mark lies a quarter second into its record, or
                // three quarters when a second signal follows. For record 39999 with one signal
                // that is 159997 * 2500000, or 39999.25 s.
                QCOMPARE(std::get<0>(alone.annotations.last()), (marked.last() * 4 + 2 * perMarked - 1) * 2500000LL);
            }
            // How the two threads divide the records depends on timing, so the comparison is
            // repeated.
            for (int round = 0; round < 4; round++) {
                auto hdr = std::make_unique<edf_hdr_struct>();
                edflib::ReadShare share;
                int result = -2;
                // This thread does the open and then closes the share, also when the open failed
                // or had no use for help, so that the join on the other side returns.
                std::thread opening([&]() {
                    result = edfopen_file_readonly_shared(QFile::encodeName(p).constData(), hdr.get(),
                                                          EDFLIB_READ_ALL_ANNOTATIONS, options, &share);
                    share.close();
                });
                // The test's own thread takes part in the reading here. The result and the header
                // are looked at only after opening.join(), when the other thread is done writing
                // them.
                share.join();
                opening.join();
                const Read read = taken(result, *hdr);
                QCOMPARE(read.result, alone.result);
                QCOMPARE(read.type, alone.type);
                QCOMPARE(read.error, alone.error);
                QCOMPARE(read.damaged, alone.damaged);
                QCOMPARE(read.subsecond, alone.subsecond);
                QCOMPARE(read.annotations, alone.annotations);
            }
        }
    }

    void otherWritersFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("type");
        QTest::newRow("bdf") << "test_bdf_stim_channel.bdf" << EDFLIB_FILETYPE_BDF;
        QTest::newRow("utf8") << "test_utf8_annotations.edf" << EDFLIB_FILETYPE_EDFPLUS;
        QTest::newRow("subsecond") << "subsecond_starttime.edf" << EDFLIB_FILETYPE_EDFPLUS;
        QTest::newRow("edfann") << "test_edfann.edf" << EDFLIB_FILETYPE_EDFPLUS;
    }

    // Reads files made by other programs and compares labels, samples and annotations with the
    // separate reader. It is skipped where the fixtures are not installed.
    void otherWritersFiles()
    {
        SIGMORA_SKIP_WITHOUT_FIXTURES();
        QFETCH(QString, file);
        QFETCH(int, type);
        const QString p = fixturesDir() + "/records/" + file;
        const QJsonObject info = independentRead(p);
        QVERIFY(!info.isEmpty());
        Opened o(p);
        QCOMPARE(o.code(), 0);
        QCOMPARE(o.hdr->file_type, type);
        const QJsonArray sigs = info["signals"].toArray();
        const QJsonArray annot = info["annotation_signals"].toArray();
        // For EDF+ the annotation signals are left out of the count, for the plain BDF file all
        // signals are ordinary.
        QCOMPARE(o.hdr->signal_count, int(sigs.size() - (type == EDFLIB_FILETYPE_EDFPLUS ? annot.size() : 0)));
        QCOMPARE(o.hdr->datarecord_count, info["records_field"].toString().trimmed().toLongLong());
        // i counts the signals in the file and j those the library gives. They drift apart at each
        // annotation signal, which is skipped without raising j.
        int j = 0;
        for (int i = 0; i < sigs.size(); i++) {
            const QJsonObject s = sigs[i].toObject();
            if (type == EDFLIB_FILETYPE_EDFPLUS && annot.contains(i))
                continue;
            QCOMPARE(QString::fromLatin1(o.hdr->signalparam[j].label), s["label"].toString());
            QCOMPARE(o.hdr->signalparam[j].samples_per_record, s["samples"].toString().trimmed().toInt());
            const QJsonArray digital = info["digital"].toObject()[QString::number(i)].toArray();
            QCOMPARE(o.hdr->signalparam[j].samples_in_file, (long long)digital.size());
            QList<int> d(digital.size());
            QCOMPARE(edfread_digital_samples(o.hdr->handle, j, int(d.size()), d.data()), int(d.size()));
            // Every seventh sample is enough to notice a shift or a wrong scale and keeps long
            // files quick to check.
            for (int k = 0; k < d.size(); k += 7)
                QCOMPARE(d[k], digital[k].toInt());
            j++;
        }
        // every annotation the independent reader finds, in file order
        QStringList expected;
        for (const auto& rec : info["tals"].toArray()) {
            bool first = true;
            for (const auto& sig : rec.toArray()) {
                for (const auto& tal : sig.toArray()) {
                    QJsonArray texts = tal.toObject()["texts"].toArray();
                    if (first && !texts.isEmpty()) {
                        texts.removeFirst();
                        first = false;
                    }
                    for (const auto& t : texts)
                        expected << t.toString();
                }
                first = false;
            }
        }
        QStringList got;
        for (int n = 0; n < o.hdr->annotation_count; n++) {
            edf_annotation_struct a;
            QCOMPARE(edf_get_annotation(o.hdr->handle, n, &a), 0);
            got << QString::fromUtf8(a.text);
        }
        QCOMPARE(got, expected);
        // Keeps the comparison from passing on two empty lists: only the plain BDF file may be
        // without annotations.
        QCOMPARE(got.isEmpty(), type == EDFLIB_FILETYPE_BDF);
    }
};

// Runs the tests without a graphical interface, so no display is needed. The moc output is
// included after it because the test class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestEdfLib)
#include "tst_edflib.moc"
