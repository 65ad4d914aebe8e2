/*
 * Writes small EDF and BDF records into a temporary directory, reads them back through the reader,
 * its depot and the C library beneath, and checks samples, times, annotations and error texts.
 * Most records come from the writer or are assembled byte by byte, so the expected values follow
 * from simple formulas; one test reads fixture files instead. The tests share one directory and
 * the library's process-wide table of open files. A path can be open only once, so a test must
 * close or drop a reader before another opens the same file, or work on a copy.
 */
#include "records/edfreader.h"
#include "records/edfreader_p.h"
#include "records/edfreaderdepo.h"
#include "records/edfwriter.h"
#include "recordtestutil.h"
#include "skips.h"

#include "dsp/widevectors.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <thread>

using namespace recordtest;

namespace {

QString fixture(const QString& name) { return fixturesDir() + "/records/" + name; }

// Gives every sample a value that can be foretold: the first sample of each second is value, any
// other is the channel number plus the sample's place in its second modulo 10. With the default,
// channel 7 holds 25.5, 8, 9, 10 and so on, so a read from a wrong channel or a shifted position
// shows.
void writeRecord(const QString& path, int channels, int rate, int seconds, float value = 25.5f)
{
    QStringList labels;
    for (int i = 0; i < channels; i++)
        labels << QString("E%1").arg(i);
    EDFWriter w(path, labels, rate);
    for (int s = 0; s < seconds; s++) {
        // One block is one second: a list per channel, each with rate samples.
        QList<QList<float>> b(channels);
        for (int c = 0; c < channels; c++)
            for (int k = 0; k < rate; k++)
                b[c] << (k == 0 ? value : float(c + k % 10));
        w.writeData(b);
    }
    w.close(true);
}
// A signal of a plain EDF or BDF file with its header texts and the digital samples it holds.
struct Scaled
{
    QByteArray physMin, physMax, digMin, digMax;
    int samples;
    QList<int> digital;
};

// Minus the physical value of digital sample v, one sample at a time from the header as the library read it:
// bit value (pmax - pmin) / (dmax - dmin), offset pmax / bit value - dmax, value bit value x (offset + v).
double plainNegated(const edf_signal_info& s, int v, bool clip)
{
    // With -3276.8..3276.7 over -32768..32767 the bit value is 6553.5 / 65535 = 0.1 and the offset
    // is 0, so sample 100 gives -10. The order of the operations is part of the expectation:
    // results are compared bit for bit, and an algebraically equal rearrangement may round
    // differently.
    const double bitvalue = (s.physical_maximum - s.physical_minimum) / (s.digital_maximum - s.digital_minimum);
    const double offset = s.physical_maximum / bitvalue - s.digital_maximum;
    // qBound needs its lower limit first, and a damaged header may state a minimum above its
    // maximum, such as 1000 and -1000, hence the qMin and qMax.
    if (clip)
        v = qBound(qMin(s.digital_minimum, s.digital_maximum), v, qMax(s.digital_minimum, s.digital_maximum));
    return -(bitvalue * (offset + v));
}

// Wide registers allowed or not while it lives.
struct WideRegisters
{
    // The setting is global, and a failed check leaves a test by an early return; the destructor
    // puts it back on that way too. It goes back to allowed whatever stood before, so these
    // objects are not meant to be nested.
    explicit WideRegisters(bool allow) { WideVectors::allow(allow); }
    ~WideRegisters() { WideVectors::allow(true); }
};

// Stricter than ==: it tells 0.0 from -0.0, which a slip in the negation would mix up. The count n
// is in elements, not bytes.
template <typename T>
bool sameBits(const T* a, const T* b, qsizetype n)
{
    return std::memcmp(a, b, size_t(n) * sizeof(T)) == 0;
}
} // namespace

// Qt Test runs every private slot as a test, except that a slot named like another plus _data
// fills the table of rows for that one. The directory lives as long as the object, so files stay
// from one test to the next, and a name used again is written over.
class TestEdfReader : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // A reader closed and opened again lists each annotation of the file once, as its first open did.
    void reopenedReaderListsEachAnnotationOnce()
    {
        const QString p = path("reopened.edf");
        {
            // Onsets are given in milliseconds, and getAnnotations uses the same milliseconds as
            // its keys.
            EDFWriter w(p, QStringList{"A"}, 100);
            w.addAnnotation(QString("start"), 500);
            w.addAnnotation(QString("stop"), 1500);
            for (int s = 0; s < 3; s++)
                w.writeData(QList<QList<float>>{QList<float>(100, 1.f)});
            w.close(true);
        }
        EDFReader r(p);
        // A list that was added to instead of refilled would hold 4 entries in the second round
        // and 6 in the third.
        for (int round = 0; round < 3; round++) {
            QVERIFY(r.open());
            QCOMPARE(r.annotations.size(), 2);
            QCOMPARE(r.getAnnotations(), (QMap<long long, QString>{{500, "start"}, {1500, "stop"}}));
            QVERIFY(r.close());
        }
    }

    // An open begun on a worker gives what an open gives, whoever runs it; a reader let go or closed without its
    // open waits for the worker first. Records opened and closed on three threads at once each get a handle of
    // their own.
    void openAheadGivesTheOpen()
    {
        const QString p = path("ahead.edf");
        {
            // Every third second gets a mark 250 ms into it: seconds 0, 3, ... 27 make 10 marks,
            // the last at 27 * 1000 + 250 = 27250. Channel B is the negative of A, so swapped
            // channels or a lost sign would show.
            EDFWriter w(p, QStringList{"A", "B"}, 250);
            for (int s = 0; s < 30; s++) {
                if (s % 3 == 0)
                    w.addAnnotation(QString("mark %1").arg(s), s * 1000 + 250);
                w.writeData(QList<QList<float>>{QList<float>(250, float(s)), QList<float>(250, -float(s))});
            }
            w.close(true);
        }
        // The count covers the whole process, so the later checks compare with this starting value
        // and not with zero.
        const int before = edflib_get_number_of_open_files();
        EDFReader plain(p);
        QVERIFY(plain.open());
        const QMap<long long, QString> annotations = plain.getAnnotations();
        const QList<float> samples = plain.getChannelDataFloat(1, 0, 30 * 250);
        QCOMPARE(annotations.size(), 10);
        QCOMPARE(annotations.value(27250), QString("mark 27"));
        // The path has to be free before the readers below open it: a second open of a file that
        // is still open fails.
        plain.close();

        // How far the worker has got when open() is called differs from run to run; the repeats
        // give both orders a chance to occur. The second openAhead() must not begin another open,
        // which would find the path taken.
        for (int round = 0; round < 20; round++) {
            EDFReader ahead(p);
            ahead.openAhead();
            ahead.openAhead();
            QVERIFY(ahead.open());
            QCOMPARE(ahead.getAnnotations(), annotations);
            QCOMPARE(ahead.getChannelNames(), QStringList({"A", "B"}));
            QCOMPARE(ahead.durationSeconds, 30.0);
            QCOMPARE(ahead.getChannelDataFloat(1, 0, 30 * 250), samples);
        }
        {
            // The reader goes out of scope with its open possibly still under way. Its destructor
            // has to wait and then release the handle, or the count below would be one too high.
            EDFReader left(p);
            left.openAhead();
        }
        QCOMPARE(edflib_get_number_of_open_files(), before);
        // (without a free worker nothing was opened ahead, and the close has nothing to close)
        EDFReader closed(p);
        closed.openAhead();
        closed.close();
        QCOMPARE(edflib_get_number_of_open_files(), before);
        QVERIFY(closed.open());
        QCOMPARE(closed.getAnnotations(), annotations);
        QVERIFY(closed.close());
        // Beginning an open ahead reports nothing by itself; the failure and its text arrive with
        // open().
        EDFReader missing(path("missing.edf"));
        missing.openAhead();
        QVERIFY(!missing.open());
        QVERIFY(missing.lastError().contains("missing.edf"));

        // Each thread gets a file of its own, since one path cannot be open twice. QFile::copy
        // does not overwrite, so the names must be new in the directory.
        QStringList files;
        for (int t = 0; t < 3; t++) {
            files << path(QString("thread-%1.edf").arg(t));
            QVERIFY(QFile::copy(p, files.last()));
        }
        // The check macros report a failure by returning from the function they stand in, which
        // inside this lambda would end only the lambda. The threads therefore count failures,
        // atomically as they share the counter, and the test checks the sum at the end.
        std::atomic<int> failed{0};
        const auto openAndClose = [&failed](const QString& file) {
            for (int k = 0; k < 100; k++) {
                EDFReader r(file);
                if (!r.open() || r.getAnnotations().size() != 10 || !r.close())
                    failed++;
            }
        };
        std::thread first(openAndClose, files.at(0));
        std::thread second(openAndClose, files.at(1));
        // The third file is worked on by the test's own thread, at the same time as the other two.
        // Both joins must come before the counts are read, else a thread could still hold an open
        // file.
        openAndClose(files.at(2));
        first.join();
        second.join();
        QCOMPARE(failed.load(), 0);
        QCOMPARE(edflib_get_number_of_open_files(), before);
    }

    // A worker reading ahead keeps off the asking thread's processor while it reads and is allowed every one again
    // after: a pool thread left kept from one would be kept from it for every task after. A caller on no known
    // processor, or on one the worker may not use, changes nothing.
    void aWorkerKeepsOffTheCallersProcessorWhileItReads()
    {
#ifndef Q_OS_LINUX
        SIGMORA_SKIP_HERE("processors are kept apart on Linux only");
#else
        cpu_set_t every;
        // The processors this thread may run on. A thread started from here inherits the same set,
        // so it is also what each worker below starts with and must end with.
        QVERIFY(sched_getaffinity(0, sizeof(every), &every) == 0);
        if (CPU_COUNT(&every) < 2)
            SIGMORA_SKIP_HERE("one processor: there is no other to keep to");
        // The first processor in the set and the first outside it. With a set of 2 and 3, allowed
        // is 2 and barred is 0. If no number is outside the set, barred stays -1 and the third
        // case repeats the second.
        int allowed = -1;
        int barred = -1;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &every) && allowed < 0)
                allowed = cpu;
            else if (!CPU_ISSET(cpu, &every) && barred < 0)
                barred = cpu;
        }
        // The processor the caller is said to run on, and the one the worker must then avoid, -1
        // for none.
        struct Case {
            int callers;
            int keptFrom;
        };
        const QList<Case> cases{{allowed, allowed}, {-1, -1}, {barred, -1}};
        for (const Case& c : cases) {
            cpu_set_t during;
            cpu_set_t after;
            // A fresh thread for each case, so that nothing left over from the case before can
            // influence it. The inner braces matter: the first set is taken while the object
            // lives, the second after its destructor has run.
            std::thread worker([&]() {
                {
                    const OffTheCallersProcessor apart(c.callers);
                    sched_getaffinity(0, sizeof(during), &during);
                }
                sched_getaffinity(0, sizeof(after), &after);
            });
            // The worker writes during and after, so they may be read only once it has ended.
            worker.join();
            if (c.keptFrom >= 0) {
                // Both checks are needed: the first shows the caller's processor is gone, the
                // second that no other went with it.
                QVERIFY(!CPU_ISSET(c.keptFrom, &during));
                QCOMPARE(CPU_COUNT(&during), CPU_COUNT(&every) - 1);
            } else {
                QVERIFY(CPU_EQUAL(&during, &every));
            }
            QVERIFY(CPU_EQUAL(&after, &every));
        }
#endif
    }

    // The file holds the values with their sign turned, and the reader turns it back: 25.5 written
    // must be read as +25.5 by each of the read functions, whether they return a list or fill a
    // buffer.
    void everyReadUndoesTheNegation()
    {
        const QString p = path("values.edf");
        writeRecord(p, 8, 250, 4);
        EDFReader r(p);
        QVERIFY(r.open());
        // Opening a reader that is already open succeeds and changes nothing, unlike a second
        // reader on the same path, which is refused.
        QVERIFY(r.open());
        QCOMPARE(r.channelCount, 8);
        QCOMPARE(r.samplingRate, 250.0f);
        QCOMPARE(r.durationSeconds, 4.0);
        QCOMPARE(r.samplesPerChannel, 1000LL);
        QCOMPARE(r.physicalDimension, QString("uV"));
        QCOMPARE(r.getChannelNames(), QStringList({"E0", "E1", "E2", "E3", "E4", "E5", "E6", "E7"}));
        QCOMPARE(r.getChannelName(8), QString());
        QCOMPARE(r.prefilters, (QMap<QString, float>{{"0", 0.f}}));
        // About 0.061, the rounding allowed for 16-bit samples. It is far below 1, the distance
        // between neighbouring values of the pattern, so a read that is off by one sample cannot
        // pass.
        const double step = 4000.0 / 65535.0;
        QVERIFY(std::fabs(r.getChannelData(0, 250, 1)[0] - 25.5) <= step);
        QVERIFY(std::fabs(r.getChannelDataFloat(0, 500, 1)[0] - 25.5f) <= step);
        double one = 0;
        QCOMPARE(r.getChannelBuffData(0, 750, 1, &one), 0);
        QVERIFY(std::fabs(one - 25.5) <= step);
        // The buffer is filled channel after channel, 3 samples each: index 3 * 7 + 1 is sample 1
        // of channel 7, written as 7 + 1 = 8.
        QList<double> all(8 * 3);
        QCOMPARE(r.getBuffData(0, 3, all.data()), 0);
        QVERIFY(std::fabs(all[0] - 25.5) <= step);
        QVERIFY(std::fabs(all[3 * 7 + 1] - 8.0) <= step);

        // past the end: zeros; a channel beyond the count: zeros and -2
        const QList<double> tail = r.getChannelData(0, 990, 100);
        // The record has 1000 samples, so 990 to 999 are real and 90 zeros follow. The last real
        // one, tail[9], is sample 249 of its second, and 249 % 10 gives 9.
        QCOMPARE(tail.size(), 100);
        QVERIFY(std::fabs(tail[9] - 9.0) <= step);
        for (int k = 10; k < 100; k++)
            QCOMPARE(tail[k], 0.0);
        QCOMPARE(r.getChannelData(8, 0, 10), QList<double>(10, 0.0));
        QCOMPARE(r.getChannelBuffData(8, 0, 10, all.data()), -2);
        QCOMPARE(r.getChannelData(0, 5000, 3), QList<double>(3, 0.0));
        QCOMPARE(r.infoShort(), QString("00:04, 8ch, 250.00Hz"));
        QVERIFY(r.close());
        QVERIFY(!r.isFileOpened());
        // After the close a buffer read returns the error -2, while a list read still gives a list
        // of the asked length, filled with zeros; callers of the latter cannot tell this from a
        // flat signal.
        QCOMPARE(r.getBuffData(0, 3, all.data()), -2);
        QCOMPARE(r.getChannelData(0, 0, 2), QList<double>(2, 0.0));
    }

    // The streaming conversion gives, to the last bit, what the one-sample-at-a-time formula gives: random
    // samples of either width under every kind of scaling, read at odd positions and lengths across records.
    void readsMatchThePlainFormulaToTheLastBit_data()
    {
        // Eight rows: both sample widths, strict and tolerant opening, each with and without wide
        // registers. The expected values are the same with and without them, so the two ways of
        // converting must agree to the bit.
        QTest::addColumn<bool>("bdf");
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("wide");
        for (const bool wide : {true, false}) {
            const char* registers = wide ? "wide registers" : "any processor";
            QTest::addRow("EDF, strict: clipped, %s", registers) << false << 0 << wide;
            QTest::addRow("EDF, as the reader opens, %s", registers) << false << int(EDFLIB_TOLERANT) << wide;
            QTest::addRow("BDF, strict: clipped, %s", registers) << true << 0 << wide;
            QTest::addRow("BDF, as the reader opens, %s", registers) << true << int(EDFLIB_TOLERANT) << wide;
        }
    }

    void readsMatchThePlainFormulaToTheLastBit()
    {
        QFETCH(bool, bdf);
        QFETCH(int, options);
        QFETCH(bool, wide);
        const WideRegisters registers(wide);
        const bool clip = !(options & EDFLIB_NO_CLIPPING);
        // The largest 16-bit or 24-bit sample; the smallest is -top - 1.
        const int top = bdf ? 8388607 : 32767;
        // Fixed seeds: a failing row fails again with the same samples and the same reads.
        std::mt19937 random(bdf ? 24 : 16);
        // Scalings over the full range, over part of it, off centre, and with very large and very
        // small bit values. The differing sample counts, from 1 to 250 per record, put the signals
        // at uneven offsets. Where the digital limits are narrower than the stored values, as with
        // -2048..2047, strict opening has something to clip.
        QList<Scaled> scaled = {
            {"-3276.8", "3276.7", QByteArray::number(-top - 1), QByteArray::number(top), 7, {}},
            {"-1", "1", "-2048", "2047", 13, {}},
            {"0.5", "100.25", "0", "1000", 250, {}},
            {"-999999", "1000000", QByteArray::number(-top - 1), QByteArray::number(top), 1, {}},
            {"-1e-3", "2.5e-3", "-300", "299", 33, {}},
        };
        // a minimum above the maximum, which only the tolerant open takes
        if (options & EDFLIB_ACCEPT_DAMAGED)
            scaled.append({"-500", "500", "1000", "-1000", 5, {}});
        RawFile f;
        // The literal is split because B is a hexadecimal digit and would otherwise be taken into
        // the \xff escape.
        f.version = bdf ? QByteArray("\xff" "BIOSEMI") : QByteArray("0");
        f.patient = "anonymous";
        f.recording = "random samples";
        f.reserved = "";
        constexpr int kRecords = 7;
        const int width = bdf ? 3 : 2;
        // The whole range of the sample width, not just the limits a signal declares, so that
        // values outside those limits occur.
        std::uniform_int_distribution<int> any(-top - 1, top);
        for (Scaled& s : scaled) {
            RawSignal r;
            r.label = "S" + QByteArray::number(f.signalList.size());
            r.samples = s.samples;
            r.physMin = s.physMin;
            r.physMax = s.physMax;
            r.digMin = s.digMin;
            r.digMax = s.digMax;
            f.signalList << r;
            // The two extremes come first so that they are present whatever the random numbers
            // bring; even the signal with one sample per record has 7 samples, enough for both.
            for (int k = 0; k < s.samples * kRecords; k++)
                s.digital << (k == 0 ? -top - 1 : k == 1 ? top : any(random));
        }
        for (int rec = 0; rec < kRecords; rec++) {
            QList<QByteArray> parts;
            for (const Scaled& s : scaled) {
                QByteArray raw;
                for (int k = 0; k < s.samples; k++) {
                    // Lowest byte first, in two's complement: -2 becomes fe ff in EDF and fe ff ff
                    // in BDF. Sample k of record rec is found at rec * samples + k, since digital
                    // runs through all records without a gap.
                    const int v = s.digital[rec * s.samples + k];
                    for (int b = 0; b < width; b++)
                        raw += char((v >> (8 * b)) & 0xff);
                }
                parts << raw;
            }
            f.records << parts;
        }
        const QString p = path(bdf ? "random.bdf" : "random.edf");
        QVERIFY(writeFile(p, f.bytes()));

        // The header outlives the handle: the checks of the reader further down still take the
        // scaling from it after the file was closed.
        auto hdr = std::make_unique<edf_hdr_struct>();
        QCOMPARE(edfopen_file_readonly_ext(QFile::encodeName(p).constData(), hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS,
                                           options),
                 0);
        const int h = hdr->handle;
        for (int c = 0; c < scaled.size(); c++) {
            const edf_signal_info& info = hdr->signalparam[c];
            const QList<int>& digital = scaled[c].digital;
            const qsizetype total = digital.size();
            // the whole signal, then odd stretches that start anywhere and may run past the end
            QList<QPair<qsizetype, qsizetype>> reads = {{0, total}};
            // The length reaches past three whole records, and the | 1 below makes it odd. For 7
            // samples per record it is at most 26 | 1 = 27, so reads begin and end within records
            // and cross several borders.
            std::uniform_int_distribution<qsizetype> at(0, total - 1), length(1, 3 * scaled[c].samples + 5);
            for (int k = 0; k < 25; k++)
                reads.append({at(random), length(random) | 1});
            for (const auto& [start, count] : reads) {
                // A read that runs past the end returns only the samples there are; the
                // comparisons below are limited to that number.
                const qsizetype got = qMin(count, total - start);
                QList<double> plain(got), plainSign(got);
                QList<float> plainFloat(got);
                QList<int> plainDigital(got);
                for (qsizetype j = 0; j < got; j++) {
                    const int v = digital[start + j];
                    plainDigital[j] = clip ? qBound(qMin(info.digital_minimum, info.digital_maximum), v,
                                                    qMax(info.digital_minimum, info.digital_maximum))
                                           : v;
                    // The negated value is computed first and turned back for the plain read. That
                    // loses nothing, because negation changes only the sign bit. The float is
                    // rounded once, from the finished double, and a conversion that calculates in
                    // float throughout would differ from it.
                    plainSign[j] = plainNegated(info, v, clip);
                    plain[j] = -plainSign[j];
                    plainFloat[j] = float(plainSign[j]);
                }
                QList<double> d(count), n(count);
                QList<float> fl(count);
                QList<int> dig(count);
                // Each read moves the signal's position on, so a seek goes before every one of the
                // four to let them see the same stretch.
                QCOMPARE(edfseek(h, c, start, 0), qint64(start));
                QCOMPARE(edfread_physical_samples(h, c, int(count), d.data()), int(got));
                QCOMPARE(edfseek(h, c, start, 0), qint64(start));
                QCOMPARE(edfread_physical_samples_ext(h, c, int(count), n.data(), 1), int(got));
                QCOMPARE(edfseek(h, c, start, 0), qint64(start));
                QCOMPARE(edfread_physical_samples_float(h, c, int(count), fl.data(), 1), int(got));
                QCOMPARE(edfseek(h, c, start, 0), qint64(start));
                QCOMPARE(edfread_digital_samples(h, c, int(count), dig.data()), int(got));
                QVERIFY(sameBits(dig.constData(), plainDigital.constData(), got));
                QVERIFY2(sameBits(d.constData(), plain.constData(), got), qPrintable(QString("signal %1 at %2").arg(c).arg(start)));
                QVERIFY(sameBits(n.constData(), plainSign.constData(), got));
                QVERIFY(sameBits(fl.constData(), plainFloat.constData(), got));
            }
        }
        // record after record, every signal in turn: the reads that take a record whole
        for (int rec = 0; rec < kRecords; rec++) {
            // The signals alternate within a record, so each read continues in another place of
            // the file than the one before it, as when a page with all channels is drawn.
            for (int c = 0; c < scaled.size(); c++) {
                const int spr = scaled[c].samples;
                QList<float> fl(spr);
                QCOMPARE(edfseek(h, c, qint64(rec) * spr, 0), qint64(rec) * spr);
                QCOMPARE(edfread_physical_samples_float(h, c, spr, fl.data(), 1), spr);
                for (int j = 0; j < spr; j++)
                    QVERIFY(fl[j] == float(plainNegated(hdr->signalparam[c], scaled[c].digital[rec * spr + j], clip)));
            }
        }
        // Needed before the reader below, which opens the same path; the next row also writes its
        // file under this name.
        edfclose_file(h);

        // the reader opens tolerantly, without clipping, and gives the values negated back
        if (options != int(EDFLIB_TOLERANT))
            return;
        // Only the tolerant rows get here, since the reader opens that way and a strict row would
        // expect clipped values.
        EDFReader r(p);
        QVERIFY(r.open());
        for (int c = 0; c < scaled.size(); c++) {
            const QList<int>& digital = scaled[c].digital;
            // Starts about a third in and asks for 4 samples too many. A signal with 7 samples in
            // all is read from 7 / 3 + 1 = 3 with a count of 8: four samples and four zeros, which
            // is why the expected lists start out as zeros.
            const qsizetype start = digital.size() / 3 + 1, count = digital.size() - start + 4;
            QList<double> plain(count, 0.0);
            QList<float> plainFloat(count, 0.0f);
            for (qsizetype j = 0; start + j < digital.size(); j++) {
                plain[j] = plainNegated(hdr->signalparam[c], digital[start + j], false);
                plainFloat[j] = float(plain[j]);
            }
            QVERIFY(sameBits(r.getChannelData(unsigned(c), start, count).constData(), plain.constData(), count));
            QVERIFY(sameBits(r.getChannelDataFloat(unsigned(c), start, count).constData(), plainFloat.constData(), count));
            // Filled with 7 beforehand, so the zeros past the end must have been written by the
            // read itself.
            QList<double> buffer(count, 7.0);
            QCOMPARE(r.getChannelBuffData(unsigned(c), start, count, buffer.data()), 0);
            QVERIFY(sameBits(buffer.constData(), plain.constData(), count));
        }
    }

    // A window read ahead gives every channel the samples a reader that reads each channel alone gives, with no
    // read of its own for them; past the end and in a file cut after it was opened, the same as well.
    void readAheadGivesTheSameSamples()
    {
        const QString p = path("ahead.edf");
        writeRecord(p, 12, 100, 6, 7.5f);
        // Asks for the channels one by one, as a caller without any knowledge of the read ahead
        // would.
        const auto window = [](EDFReader& r, qint64 from, qint64 count) {
            QList<QList<float>> channels;
            for (int c = 0; c < r.channelCount; c++)
                channels << r.getTimelineDataFloat(unsigned(c), from, count, 0, SignalInterpolation::Bicubic, -1);
            return channels;
        };
        // Linux counts here the bytes the process has asked for through read calls, whether they
        // came from the disk or from its cache. Elsewhere the result is -1, and the check on the
        // number of bytes is left out.
        const auto rchar = [] {
            QFile io("/proc/self/io");
            if (!io.open(QIODevice::ReadOnly))
                return -1LL;
            for (const QByteArray& line : io.readAll().split('\n'))
                if (line.startsWith("rchar:"))
                    return line.mid(6).trimmed().toLongLong();
            return -1LL;
        };
        // one handle per path: the second reader opens a copy
        QVERIFY(QFile::copy(p, p + ".copy.edf"));
        EDFReader plain(p), ahead(p + ".copy.edf");
        QVERIFY(plain.open() && ahead.open());
        // what reading the count itself adds to it
        const long long first = rchar();
        const long long asking = rchar() - first;
        // Windows in seconds: from the start, from the middle of a record, running over the end at
        // 6 s, and wholly behind it. The last is compared for its samples only, not for the bytes
        // read.
        for (const auto& [seconds, length] : QList<std::pair<double, double>>{{0, 2}, {2.5, 2}, {4, 5}, {7, 1}}) {
            ahead.readAhead(seconds, length);
            // Taken after readAhead(), whose own reading is allowed, so that only what the channel
            // reads add is counted.
            const long long before = rchar();
            const QList<QList<float>> read = window(ahead, qint64(seconds * 100), qint64(length * 100));
            // less than the 200 bytes of one channel in one record (the count's own text may grow by a digit)
            const long long readBytes = rchar() - before - asking;
            if (before >= 0 && seconds < 6)
                QVERIFY2(readBytes < 100, qPrintable(QString::number(readBytes)));
            QCOMPARE(read, window(plain, qint64(seconds * 100), qint64(length * 100)));
        }
        // what was written, to the file's resolution: each second starts at 7.5, then channel + sample % 10
        const QList<QList<float>> all = window(ahead, 0, 600);
        // Sample 100 of channel 3 opens the second second with 7.5; sample 101 is 3 + 1 = 4.
        QVERIFY(qAbs(all.at(3).at(100) - 7.5f) < 0.05f && qAbs(all.at(3).at(101) - 4.0f) < 0.05f);
        // cut within its fourth record after both were opened (the records read ahead before stay as they were
        // read): the records it still holds, and then nothing
        ahead.readAhead(0, 1);
        QFile head(p);
        QVERIFY(head.open(QIODevice::ReadOnly));
        // The 8 characters from byte 184 on state the size of the header, which is where the data
        // records begin.
        const qint64 header = head.read(192).mid(184).trimmed().toLongLong();
        head.close();
        // Dividing by 6 relies on one data record per second of the 6 written.
        const qint64 record = (QFileInfo(p).size() - header) / 6;
        // Three and a half records are left in both files, so samples 0 to 299 are still whole and
        // those from 400 on are gone. Both readers have to deal with the same cut for the
        // comparison to mean anything.
        for (const QString& file : {p, ahead.path})
            QVERIFY(QFile(file).resize(header + 3 * record + record / 2));
        ahead.readAhead(2, 3);
        QCOMPARE(window(ahead, 200, 300), window(plain, 200, 300));
        QCOMPARE(window(ahead, 400, 10).at(0), QList<float>(10, 0.0f));
    }

    void annotationMapShiftsEqualMilliseconds()
    {
        QList<QByteArray> extra(2);
        // Two annotations at exactly 1 s and a third half a millisecond later. The literals are
        // split before a, b and c because these are hexadecimal digits and would extend the
        // escape.
        extra[1] = lit("+1.0000\x14" "a\x14\0+1.0000\x14" "b\x14\0+1.0005\x14" "c\x14");
        const QString p = path("annot.edf");
        QVERIFY(writeFile(p, plusFile(2, extra).bytes()));
        EDFReader r(p);
        QVERIFY(r.open());
        // A map holds one text per key, so an annotation whose millisecond is taken moves on to
        // the next free one: b goes to 1001, and c, at 1000.5 ms, finds both neighbours taken and
        // ends at 1002. The list read below has no such keys and keeps all three.
        const QMap<long long, QString> map = r.getAnnotations();
        QCOMPARE(map.keys(), QList<long long>({1000, 1001, 1002}));
        QCOMPARE(map.values(), QStringList({"a", "b", "c"}));
        QList<edf_annotation_struct> list;
        r.getAnnotationList(list);
        QCOMPARE(list.size(), 3);
    }

    void patientFromPlainHeaders()
    {
        // Clearing the reserved field makes this a plain EDF file, and with its new label the
        // second signal counts as an ordinary channel, hence a channelCount of 2.
        RawFile f = plusFile(1);
        f.reserved = "";
        f.signalList[1].label = "Fz";
        // Cyrillic letters in Windows-1251, which are not valid UTF-8. How they are decoded
        // depends on the recording text: with the first one they become the expected name, with
        // the other one the same bytes are taken as UTF-8.
        f.patient = "\xc8\xe2\xe0\xed \xcf\xe5\xf2\xf0\xee\xe2";
        f.recording = "QUELMARIN amplifier";
        const QString p = path("cp1251.edf");
        QVERIFY(writeFile(p, f.bytes()));
        {
            EDFReader r(p);
            QVERIFY(r.open());
            QCOMPARE(r.patientInfo().name, QString::fromUtf8("Иван Петров"));
            QCOMPARE(r.patientInfo().recordingAdditional, QString("QUELMARIN amplifier"));
            QCOMPARE(r.channelCount, 2);
        }
        f.recording = "other amplifier";
        QVERIFY(writeFile(p, f.bytes()));
        EDFReader r(p);
        QVERIFY(r.open());
        QCOMPARE(r.patientInfo().name, QString::fromUtf8(f.patient).trimmed());

        // EDF+ with an empty name subfield gives an empty name
        const QString q = path("noname.edf");
        QVERIFY(writeFile(q, plusFile(1).bytes()));
        EDFReader plus(q);
        QVERIFY(plus.open());
        QCOMPARE(plus.patientInfo().name, QString());
    }

    void prefilterTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<float>>("values");
        // The expected keys are in sorted order, not in the order of the text, because the result
        // is a map. In the "long key" row BS2 is cut to BS, and its 60 replaces the 50 read before
        // it. A value that is not a number gives 0 but keeps its key.
        QTest::newRow("zero") << QByteArray("0") << QStringList{"0"} << QList<float>{0};
        QTest::newRow("three") << QByteArray("HP:0.5Hz LP:70.0Hz BS:50.0Hz") << QStringList{"BS", "HP", "LP"}
                               << QList<float>{50, 0.5f, 70};
        QTest::newRow("long key") << QByteArray("BS:50.0Hz BS2:60.0Hz") << QStringList{"BS"} << QList<float>{60};
        QTest::newRow("no value") << QByteArray("HP:xHz") << QStringList{"HP"} << QList<float>{0};
    }

    void prefilterTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, keys);
        QFETCH(QList<float>, values);
        RawFile f = plusFile(1);
        f.signalList[0].prefilter = text;
        const QString p = path("prefilter.edf");
        QVERIFY(writeFile(p, f.bytes()));
        EDFReader r(p);
        QVERIFY(r.open());
        QCOMPARE(r.prefilters.keys(), keys);
        QCOMPARE(r.prefilters.values(), values);
    }

    void texts()
    {
        // Without milliseconds the fraction is dropped, not rounded. The hours appear from 3600 s
        // on: 3599.5 is still 59:59.500, while 3725 = 3600 + 2 * 60 + 5 gives 01:02:05.
        QCOMPARE(EDFReader::timeToText(75.5, false), QString("01:15"));
        QCOMPARE(EDFReader::timeToText(75.5, true), QString("01:15.500"));
        QCOMPARE(EDFReader::timeToText(3725, false), QString("01:02:05"));
        QCOMPARE(EDFReader::timeToText(3599.5, true), QString("59:59.500"));
        QCOMPARE(EDFReader::timeToText(3600, false), QString("01:00:00"));
        // No file is involved: the summaries are made from the fields alone, so they can be set by
        // hand.
        EDFReader r;
        r.durationSeconds = 330;
        r.channelCount = 8;
        r.samplingRate = 250;
        r.patient.name = "Ann";
        r.startDateTime = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
        QCOMPARE(r.infoShort(), QString("05:30, 8ch, 250.00Hz"));
        QCOMPARE(r.infoFull(), QString("Channels:      8\r\nDuration:      05:30\r\nSampling rate: 250.00Hz\r\n"
                                       "Start time:    2024/01/02 03:04:05\r\nSubject:       Ann"));
        QCOMPARE(PrintLikeTable({}, ":"), QString());
        QCOMPARE(PrintLikeTable({{"abc", "1"}}, ":"), QString("abc: 1"));
    }

    void fileInfoSummaries()
    {
        // A summary is given even when nothing can be read. exists tells only whether the file is
        // there: the missing file and the unreadable one both report 0 channels, but only the
        // second has exists set.
        const EDFInfo missing = EDFReader::fileInfo(path("missing.edf"));
        QVERIFY(!missing.exists);
        QCOMPARE(missing.path, path("missing.edf"));
        QCOMPARE(missing.channelCount, 0);
        const QString p = path("info.edf");
        writeRecord(p, 3, 100, 2);
        const EDFInfo info = EDFReader::fileInfo(p);
        QVERIFY(info.exists);
        QCOMPARE(info.channelCount, 3);
        QCOMPARE(info.samplingRate, 100.0f);
        QCOMPARE(info.durationSeconds, 2.0f);
        QCOMPARE(info.physicalDimension, QString("uV"));
        QVERIFY(info.startDateTime.isValid());
        const QString bad = path("bad.edf");
        QVERIFY(writeFile(bad, "nonsense"));
        const EDFInfo broken = EDFReader::fileInfo(bad);
        QVERIFY(broken.exists);
        QCOMPARE(broken.channelCount, 0);
    }

    void otherWritersFiles()
    {
        // These files come from the fixtures directory, not from the writer, so the test is
        // skipped where that is absent.
        SIGMORA_SKIP_WITHOUT_FIXTURES();
        {
            EDFReader r(fixture("test_bdf_stim_channel.bdf"));
            QVERIFY(r.open());
            // The Status channel of a BDF file is listed like the others and not hidden.
            QCOMPARE(r.getChannelNames(), QStringList({"C3", "C4", "Cz", "Status"}));
            QCOMPARE(r.samplingRate, 500.0f);
            QCOMPARE(r.durationSeconds, 10.0);
            QCOMPARE(r.startDateTime, QDateTime(QDate(2015, 3, 19), QTime(8, 4, 1)));
            QCOMPARE(r.annotations.size(), 0);
        }
        {
            EDFReader r(fixture("test_utf8_annotations.edf"));
            QVERIFY(r.open());
            QCOMPARE(r.channelCount, 11);
            QCOMPARE(r.getChannelNames().first(), QString("squarewave"));
            QCOMPARE(r.getChannelNames().last(), QString("sine 50 Hz"));
            QCOMPARE(r.samplingRate, 200.0f);
            QCOMPARE(r.durationSeconds, 10.0);
            QCOMPARE(r.startDateTime, QDateTime(QDate(2009, 12, 10), QTime(12, 44, 2)));
            QCOMPARE(r.patientInfo().equipment, QString("test generator"));
            const QMap<long long, QString> map = r.getAnnotations();
            QCOMPARE(map.value(0), QString("RECORD START"));
            QCOMPARE(map.value(2000), QString::fromUtf8("仰卧"));
            QCOMPARE(r.annotations[1].duration_time, 5000000LL);
        }
        {
            EDFReader r(fixture("subsecond_starttime.edf"));
            QVERIFY(r.open());
            QCOMPARE(r.getChannelNames(), QStringList({"Fp1", "F7", "T3"}));
            QCOMPARE(r.samplingRate, 512.0f);
            QCOMPARE(r.durationSeconds, 5.0);
            // its first record starts 0.3945312 s into the header's second: the start keeps the millisecond
            QCOMPARE(r.startDateTime, QDateTime(QDate(2020, 1, 24), QTime(4, 5, 56, 394)));
            // In units of 100 ns: 3945312 of them are 0.3945312 s, of which the start time keeps
            // 394 ms.
            QCOMPARE(r.edfHeader().start_subsecond, 3945312LL);
            QCOMPARE(r.patientInfo().millisecond, 394);
            QCOMPARE(r.patientInfo().gender, 0);
            QCOMPARE(r.patientInfo().birthYear, 1998);
            QCOMPARE(r.patientInfo().birthMonth, 1);
            QCOMPARE(r.patientInfo().birthDay, 20);
            // onsets count from the sub-second start: 2.3457031 s - 0.3945312 s
            QCOMPARE(r.annotations[0].onset, 19511719LL);
            QCOMPARE(QString::fromUtf8(r.annotations[0].text), QString("XLSpike"));
            QVERIFY(r.getAnnotations().values().contains("Clip Note"));
            // All 5 s at 512 samples each, kept to compare with the samples read after
            // openForSamples().
            const QList<float> samples = r.getTimelineDataFloat(2, 0, 2560);
            const qsizetype listed = r.annotations.size();
            r.close();
            // opened again, the same list, not twice over
            QVERIFY(r.open());
            QCOMPARE(r.annotations.size(), listed);
            r.close();
            // opened for its samples alone: the same start and samples, no annotations
            QVERIFY(r.openForSamples());
            QCOMPARE(r.startDateTime, QDateTime(QDate(2020, 1, 24), QTime(4, 5, 56, 394)));
            QCOMPARE(r.durationSeconds, 5.0);
            QCOMPARE(r.getTimelineDataFloat(2, 0, 2560), samples);
            QVERIFY(r.annotations.isEmpty());
        }
        {
            EDFReader r(fixture("test_edfann.edf"));
            QVERIFY(r.open());
            // With no signals at all the open must still succeed, and the montage is empty rather
            // than missing.
            QCOMPARE(r.channelCount, 0);
            QCOMPARE(r.getFileMontage()->size(), 0);
            QCOMPARE(r.startDateTime, QDateTime(QDate(2001, 1, 1), QTime(23, 59, 30)));
            // an annotation-only file keeps its annotations
            QVERIFY(r.annotations.size() > 3);
            QCOMPARE(QString::fromUtf8(r.annotations[0].text), QString("Sleep stage W"));
            QCOMPARE(r.annotations[0].duration_time, 300000000LL);
        }
    }

    void unclosedRecordingOpens()
    {
        const QString p = path("live.edf");
        const QString copy = path("killed.edf");
        EDFWriter w(p, QStringList{"A", "B"}, 100);
        for (int s = 0; s < 3; s++)
            w.writeData(QList<QList<float>>{QList<float>(100, 5.f), QList<float>(100, -7.f)});
        // Only 40 of the 100 samples of a record: not enough to complete a fourth, so the copy
        // taken now lasts 3 s.
        w.writeData(QList<QList<float>>{QList<float>(40, 1.f), QList<float>(40, 1.f)});
        // what a power cut leaves: the records written so far and "-1" as their count
        QVERIFY(QFile::copy(p, copy));
        // The original is finished only after the copy was made; closing it earlier would have
        // completed its header and left nothing to test.
        QVERIFY(w.close(true));
        EDFReader r(copy);
        QVERIFY(r.open());
        QCOMPARE(r.durationSeconds, 3.0);
        QCOMPARE(r.samplesPerChannel, 300LL);
        QVERIFY(std::fabs(r.getChannelData(1, 299, 1)[0] + 7.0) < 0.1);
        QVERIFY(r.edfHeader().unfinished);
    }

    void brokenFilesGiveErrorsThatNameTheField()
    {
        // Two signals, so the header has 256 + 2 * 256 = 768 bytes. The cases below cut or
        // overwrite this file at fixed offsets and depend on that layout: 688 is 256 + 2 * 216,
        // where the samples per record of the first signal stand.
        const QByteArray good = plusFile(3).bytes();
        // The detail is compared word for word; message only selects which of the two sentences is
        // expected before it.
        struct Case
        {
            QByteArray bytes;
            const char* message;
            const char* detail;
        };
        const char* formatError = "EDFReader: the file is not EDF(+) or BDF(+) compliant\r\n(it contains format errors)";
        // A file cut short shows the bytes it lacks as zeros in the error: cut to 255 bytes, the
        // four-character signal count reads as "2  " and a zero byte. Cut to 600, the first 256
        // bytes are in order, and only the full 768 cannot be had.
        const QList<Case> cases = {
            {QByteArray(), formatError, "start date at byte 168 is \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\": expected dd.mm.yy"},
            {good.left(255), formatError, "number of signals at byte 252 is \"2  \\x00\": not an integer"},
            {good.left(600), "EDFReader: a read error occurred", "the header of 768 bytes could not be read"},
            {QByteArray(good).replace(252, 4, "9999"), formatError, "number of signals at byte 252 is \"9999\": expected 1..640"},
            {QByteArray(good).replace(688, 8, "-5      "), formatError,
             "samples per data record of signal 0 at byte 688 is \"-5\": expected at least 1"},
            {QByteArray(good).replace(192, 5, "EDF+X"), formatError,
             "reserved field at byte 192 is \"EDF+X\": expected \"EDF+C\", \"EDF+D\" or spaces"},
        };
        const QString p = path("broken.edf");
        for (const Case& c : cases) {
            QVERIFY(writeFile(p, c.bytes));
            EDFReader r(p);
            QVERIFY(!r.open());
            // The comparison is between pointers. It holds because the format cases all use the
            // formatError variable itself; a case with its own copy of the text would be expected
            // to say "could not be read".
            QCOMPARE(r.lastError(), p + " " + (c.message == formatError ? "is not an EDF(+) or BDF(+) file" : "could not be read")
                                        + ": " + c.detail);
            // A reader whose open failed can still be asked for samples and answers with zeros.
            QCOMPARE(r.getChannelData(0, 0, 4), QList<double>(4, 0.0));
        }
        {
            EDFReader missing(path("missing.edf"));
            QVERIFY(!missing.open());
            QCOMPARE(missing.lastError(), path("missing.edf") + " does not exist");
        }
        {
            // a byte after the last declared record is ignored, as other readers do
            QVERIFY(writeFile(p, good + "?"));
            EDFReader r(p);
            QVERIFY(r.open());
            QCOMPARE(r.durationSeconds, 3.0);
            QCOMPARE(r.edfHeader().trailing_bytes, 1LL);
            QCOMPARE(r.edfHeader().datarecord_count, 3LL);
        }
        QVERIFY(writeFile(p, good));
        // While first holds the file, a second reader is refused, with an error text of its own
        // and not one about the format.
        EDFReader first(p);
        QVERIFY(first.open());
        QCOMPARE(first.lastError(), QString());
        EDFReader second(p);
        QVERIFY(!second.open());
        QCOMPARE(second.lastError(), p + " is already open");
    }

    void depotSharesReadersPerPathAndOwner()
    {
        const QString p = path("shared.edf");
        writeRecord(p, 2, 10, 2);
        EDFReaderDepo depo;
        // Asking for a reader enters the owner but does not open the file. Both owners get the
        // same object, so opening it through one opens it for the other.
        EDFReader* a = depo.reader(p, "a");
        EDFReader* b = depo.reader(p, "b");
        QCOMPARE(a, b);
        QVERIFY(!a->isFileOpened());
        QVERIFY(a->open());
        QVERIFY(b->open());
        QCOMPARE(depo.openedFiles(), QStringList{p});
        // One owner leaving must not close the file under the other; only when the last one goes
        // is the handle given back to the library.
        depo.close(p, "a");
        QVERIFY(b->isFileOpened());
        depo.close(p, "a"); // not an owner any more: b still holds it
        QCOMPARE(depo.openedFiles().size(), 1);
        depo.close(p, "b");
        QVERIFY(depo.openedFiles().isEmpty());
        QCOMPARE(edflib_is_file_used(p.toLocal8Bit()), 0);

        EDFReader* c = depo.reader(p, "c");
        // Asking twice under the same name counts as one owner: the single close after it is
        // enough.
        QCOMPARE(depo.reader(p, "c"), c);
        depo.close(p, "c");
        QVERIFY(depo.openedFiles().isEmpty());
        depo.close(path("never.edf"), "x");

        for (const char* owner : {"x", "y", "z"})
            depo.reader(p, owner)->open();
        // Closes the files but keeps the entries: the path is still listed although its reader is
        // no longer open, and the reader can be opened again. Closing by pointer is likewise
        // checked to leave the file closed, whereas closeEvery() drops the path whoever holds it.
        depo.closeAll();
        QCOMPARE(depo.openedFiles().size(), 1);
        QVERIFY(!depo.reader(p, "x")->isFileOpened());
        QVERIFY(depo.reader(p, "x")->open());
        depo.close(depo.reader(p, "x"));
        QVERIFY(!depo.reader(p, "x")->isFileOpened());
        depo.closeEvery(p);
        QVERIFY(depo.openedFiles().isEmpty());
        QVERIFY(EDFReaderDepo::Instance() == EDFReaderDepo::Instance());
    }

    void depotResave()
    {
        const QString p = path("source.edf");
        writeRecord(p, 2, 250, 10);
        const QString q = path("copy.edf");
        QVERIFY(EDFReaderDepo::resave(p, q));
        EDFReader r(q);
        QVERIFY(r.open());
        QCOMPARE(r.durationSeconds, 10.0);
        // The first sample of the tenth second, to show that the copy is complete to its end and
        // has kept the sign.
        QVERIFY(std::fabs(r.getChannelData(0, 250 * 9, 1)[0] - 25.5) < 0.1);
        // A source that cannot be opened must fail before the target is created, so no empty file
        // is left behind.
        QVERIFY(!EDFReaderDepo::resave(path("missing.edf"), path("nothing.edf")));
        QVERIFY(!QFile::exists(path("nothing.edf")));
    }
};

// Makes a main() without a GUI application, so no display is needed. The moc file has to be
// included because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestEdfReader)
#include "tst_edfreader.moc"
