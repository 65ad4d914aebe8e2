// Record files: writing one hour of signal in device-sized blocks, with ten annotations a second (and with
// 200 a second, which the close stores by widening the annotation signals), and opening that file again; the
// cost of the annotations' journal at 10, 100 and 1000 a second, and the time a close or the next start takes
// to finish a minute with 12,000 annotations; the
// bytes and time an open costs on the viewer's hour of 32 channels and on a day of ECG, from the page cache and
// from disk; reading an hour back second by second as playback and review do (a continuous and a
// discontinuous file); turning ten minutes of 64 channels into physical values beside a plain read of the same
// file's bytes, and writing them beside a plain copy of the written file; the peak memory of reading a 1 GB
// file (read per record); a recording paced as a device gives it, with its files synced once a second and
// beside the same recording unsynced, in one run.

#include "plaincopy.h"
#include "records/annotationjournal.h"
#include "records/edfreader.h"
#include "records/edfwriter.h"
#include "records/filesync.h"
#include "records/interruptedrecord.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

QStringList labels(int channels)
{
    QStringList l;
    for (int c = 0; c < channels; c++)
        l << QString("E%1").arg(c);
    return l;
}

// Writes `seconds` of signal in blocks of `block` samples per channel; returns the file path.
QString writeRecord(const QString& name, int channels, int rate, int block, long long seconds)
{
    const QString path = dir().filePath(name);
    EDFWriter w(path, labels(channels), rate);
    QList<float> data(qsizetype(channels) * block);
    for (qsizetype i = 0; i < data.size(); i++)
        data[i] = float(500.0 * std::sin(0.001 * double(i)));
    const long long blocks = seconds * rate / block;
    for (long long b = 0; b < blocks; b++)
        w.writeData(block, data.constData());
    w.close(true);
    return path;
}

long maxRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_WriteHour(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const int rate = int(state.range(1));
    const int block = int(state.range(2));
    const long long seconds = 3600;
    for (auto _ : state)
        writeRecord(QString("w-%1-%2-%3.edf").arg(channels).arg(rate).arg(block), channels, rate, block, seconds);
    const double samples = double(channels) * rate * seconds * double(state.iterations());
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(samples * 2 / 1e6, benchmark::Counter::kIsRate);
}

// An hour of 8 channels at 250 Hz in blocks of a tenth of a second, an annotation with every block.
constexpr int kAnnotatedChannels = 8, kAnnotatedRate = 250, kAnnotatedBlock = 25;
constexpr long long kAnnotatedBlocks = 3600LL * kAnnotatedRate / kAnnotatedBlock;

QString writeAnnotatedHour()
{
    const QString path = dir().filePath("annotated.edf");
    QList<float> data(qsizetype(kAnnotatedChannels) * kAnnotatedBlock);
    for (qsizetype i = 0; i < data.size(); i++)
        data[i] = float(500.0 * std::sin(0.001 * double(i)));
    EDFWriter w(path, labels(kAnnotatedChannels), kAnnotatedRate);
    for (long long b = 0; b < kAnnotatedBlocks; b++) {
        w.addAnnotation(QString("stimulus %1 shown").arg(b), int(b * 100));
        w.writeData(kAnnotatedBlock, data.constData());
    }
    w.close(true);
    return path;
}

void BM_WriteHourTenAnnotationsPerSecond(benchmark::State& state)
{
    QString path;
    for (auto _ : state)
        path = writeAnnotatedHour();
    state.counters["annotations/s"] =
        benchmark::Counter(double(kAnnotatedBlocks) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

// An hour of 8 channels at 250 Hz with 200 annotations a second, more than the annotation signals carry as
// the records go out: the close stores the 720,000 annotations by rewriting the file with wider ones.
void BM_WriteHourTwoHundredAnnotationsPerSecond(benchmark::State& state)
{
    const QString path = dir().filePath("fast-annotations.edf");
    QList<float> data(qsizetype(kAnnotatedChannels) * kAnnotatedBlock);
    for (qsizetype i = 0; i < data.size(); i++)
        data[i] = float(500.0 * std::sin(0.001 * double(i)));
    double closeSeconds = 0;
    for (auto _ : state) {
        EDFWriter w(path, labels(kAnnotatedChannels), kAnnotatedRate);
        for (long long b = 0; b < kAnnotatedBlocks; b++) {
            for (int k = 0; k < 20; k++)
                w.addAnnotation(QString("stimulus %1").arg(k), int(b * 100 + k * 5));
            w.writeData(kAnnotatedBlock, data.constData());
        }
        const auto start = std::chrono::steady_clock::now();
        if (!w.close(true))
            state.SkipWithError("the close failed");
        closeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["annotations/s"] =
        benchmark::Counter(double(kAnnotatedBlocks) * 20 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["close_ms"] = 1000.0 * closeSeconds / double(state.iterations());
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["peak_rss_MB"] = double(maxRssKb()) / 1024.0;
}

// Opening that hour reads every TAL of every record: 36,000 annotations.
void BM_OpenHourTenAnnotationsPerSecond(benchmark::State& state)
{
    const QString path = writeAnnotatedHour();
    qsizetype found = 0;
    for (auto _ : state) {
        EDFReader r(path);
        r.open();
        found = r.annotations.size();
    }
    if (found != kAnnotatedBlocks)
        state.SkipWithError("annotations were lost");
    state.counters["annotations"] = double(found);
}

long ioValue(const char* key)
{
    std::ifstream io("/proc/self/io");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(io, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

// The viewer's hour (32 channels at 1 kHz, a mark every 10 s: 233 MB) or a day of one ECG channel at 250 Hz
// (101 MB, more than half of it the two annotation signals), its pages on disk so that they can be dropped from
// the page cache; one of the two at a time.
const QString& openedRecord(bool day)
{
    static QString paths[2];
    QString& path = paths[day];
    if (path.isEmpty()) {
        if (!paths[!day].isEmpty()) {
            QFile::remove(paths[!day]);
            paths[!day].clear();
        }
        path = dir().filePath(day ? "day.edf" : "hour32.edf");
        const int channels = day ? 1 : 32, rate = day ? 250 : 1000, seconds = day ? 86400 : 3600;
        EDFWriter w(path, labels(channels), rate);
        QList<float> data(qsizetype(channels) * rate);
        for (qsizetype i = 0; i < data.size(); i++)
            data[i] = float(80.0 * std::sin(0.02 * double(i)));
        for (int s = 0; s < seconds; s++) {
            if (!day && s % 10 == 0)
                w.addAnnotation(QString("mark %1").arg(s), s * 1000);
            w.writeData(rate, data.constData());
        }
        w.close(true);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    return path;
}

// What opening a record costs: the bytes its reads asked for (rchar of /proc/self/io, whether the page cache
// served them or not), the reads made, and, with its pages dropped from the cache first (cold), the bytes
// read from the disk (read_bytes).
void BM_OpenRecord(benchmark::State& state)
{
    const bool day = state.range(0) != 0;
    const bool cold = state.range(1) != 0;
    const QString& path = openedRecord(day);
    long asked = 0, reads = 0, fromDisk = 0;
    for (auto _ : state) {
        if (cold) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            if (fd >= 0) {
                ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
                ::close(fd);
            }
        }
        EDFReader r(path);
        const long rchar = ioValue("rchar"), syscr = ioValue("syscr"), disk = ioValue("read_bytes");
        const auto start = std::chrono::steady_clock::now();
        const bool opened = r.open();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        asked = ioValue("rchar") - rchar;
        reads = ioValue("syscr") - syscr;
        fromDisk = ioValue("read_bytes") - disk;
        if (!opened || r.annotations.size() != (day ? 0 : 360)) {
            state.SkipWithError("the record did not open with its annotations");
            return;
        }
    }
    state.counters["read_MB"] = double(asked) / 1e6;
    state.counters["reads"] = double(reads);
    if (cold)
        state.counters["disk_MB"] = double(fromDisk) / 1e6;
    state.counters["record_MB"] = double(QFileInfo(path).size()) / 1e6;
}

// Reads every second of every channel; reports the open (which reads the annotations) apart.
void readHour(benchmark::State& state, const QString& path, int channels, int rate)
{
    double sink = 0;
    double openSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        EDFReader r(path);
        r.open();
        openSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (long long s = 0; s < 3600; s++)
            for (int c = 0; c < channels; c++)
                sink += r.getChannelDataFloat(unsigned(c), s * rate, rate)[0];
        r.close();
    }
    benchmark::DoNotOptimize(sink);
    const double samples = double(channels) * rate * 3600 * double(state.iterations());
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(samples * 2 / 1e6, benchmark::Counter::kIsRate);
    state.counters["open_ms"] = 1000.0 * openSeconds / double(state.iterations());
}

void BM_ReadHour(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const int rate = int(state.range(1));
    const QString path = writeRecord(QString("r-%1-%2.edf").arg(channels).arg(rate), channels, rate, 100, 3600);
    readHour(state, path, channels, rate);
}

// The same hour marked EDF+D: the open reads every record's time-keeping TAL for its onset.
void BM_ReadDiscontinuousHour(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const int rate = int(state.range(1));
    const QString path = writeRecord(QString("d-%1-%2.edf").arg(channels).arg(rate), channels, rate, 100, 3600);
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(192) || f.write("EDF+D") != 5) {
        state.SkipWithError("the file could not be marked discontinuous");
        return;
    }
    f.close();
    readHour(state, path, channels, rate);
}

// Ten minutes of 64 channels at 1000 Hz (77 MB as EDF, 115 MB as BDF), samples spread over the range.
constexpr int kWideChannels = 64, kWideRate = 1000;
constexpr long long kWideSeconds = 600;

const QString& wideRecord(bool bdf)
{
    static QString paths[2];
    QString& path = paths[bdf];
    if (path.isEmpty()) {
        // one of the two on disk at a time
        if (!paths[!bdf].isEmpty()) {
            QFile::remove(paths[!bdf]);
            paths[!bdf].clear();
        }
        path = dir().filePath(bdf ? "wide.bdf" : "wide.edf");
        EDFWriter w(path, labels(kWideChannels), kWideRate);
        std::vector<float> wave(4099);
        for (size_t i = 0; i < wave.size(); i++)
            wave[i] = float(1900.0 * std::sin(0.0007 * double(i)) * std::cos(0.011 * double(i)));
        QList<float> data(qsizetype(kWideChannels) * kWideRate);
        for (long long s = 0; s < kWideSeconds; s++) {
            for (qsizetype i = 0; i < data.size(); i++)
                data[i] = wave[size_t(i * 7 + s * 13) % wave.size()];
            w.writeData(kWideRate, data.constData());
        }
        w.close(true);
    }
    return path;
}

double sampleMegabytes(bool bdf, double iterations)
{
    return double(kWideChannels) * kWideRate * kWideSeconds * (bdf ? 3 : 2) * iterations / 1e6;
}

// The page cache's speed for this file: its bytes read in 1 MiB pieces, nothing converted.
void BM_ReadWidePlain(benchmark::State& state)
{
    const bool bdf = state.range(0) != 0;
    const QByteArray path = QFile::encodeName(wideRecord(bdf));
    std::vector<char> buffer(1 << 20);
    long long bytes = 0;
    unsigned sink = 0;
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0) {
            state.SkipWithError("the file could not be opened");
            return;
        }
        ssize_t got;
        while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
            bytes += got;
            sink += unsigned(buffer[size_t(got) - 1]);
        }
        ::close(fd);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsRate);
}

// The time `dd bs=1M` takes to read a file: its bytes in 1 MiB pieces, nothing done with them.
double plainReadSeconds(const QByteArray& path, std::vector<char>& buffer)
{
    buffer.resize(1 << 20);
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return -1;
    unsigned sink = 0;
    ssize_t got;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
        sink += unsigned(buffer[size_t(got) - 1]);
    ::close(fd);
    benchmark::DoNotOptimize(sink);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every sample of the wide record converted by `pass`, each pass beside a plain read of the same file in the
// same iteration: of_plain is the plain read's time over ours (1: as fast as reading the bytes).
template <typename Pass>
void readWideBesidePlain(benchmark::State& state, Pass pass)
{
    const bool bdf = state.range(0) != 0;
    const QByteArray path = QFile::encodeName(wideRecord(bdf));
    EDFReader r(wideRecord(bdf));
    if (!r.open()) {
        state.SkipWithError("the file did not open");
        return;
    }
    std::vector<char> buffer;
    double ours = 0, plain = 0;
    for (auto _ : state) {
        plain += plainReadSeconds(path, buffer);
        const auto start = std::chrono::steady_clock::now();
        pass(r);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ours += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["MB/s"] = benchmark::Counter(sampleMegabytes(bdf, 1), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["plain_MB/s"] = double(QFileInfo(wideRecord(bdf)).size()) * double(state.iterations()) / plain / 1e6;
    state.counters["of_plain"] = plain / ours;
}

// Physical values as review and playback ask for them: one second of one channel at a time, as floats.
void BM_ReadWidePhysicalSeconds(benchmark::State& state)
{
    double sink = 0;
    readWideBesidePlain(state, [&](EDFReader& r) {
        for (long long s = 0; s < kWideSeconds; s++)
            for (int c = 0; c < kWideChannels; c++)
                sink += double(r.getChannelDataFloat(unsigned(c), s * kWideRate, kWideRate)[7]);
    });
    benchmark::DoNotOptimize(sink);
}

// Physical values as analysis asks for them: every channel whole, as doubles.
void BM_ReadWidePhysicalChannels(benchmark::State& state)
{
    std::vector<double> channel(size_t(kWideRate * kWideSeconds));
    double sink = 0;
    readWideBesidePlain(state, [&](EDFReader& r) {
        for (int c = 0; c < kWideChannels; c++) {
            r.getChannelBuffData(unsigned(c), 0, r.samplesPerChannel, channel.data());
            sink += channel[size_t(c) * 997];
        }
    });
    benchmark::DoNotOptimize(sink);
}

// Ten minutes of 64 channels at 1000 Hz written as a device delivers them, blocks of a tenth of a second, beside
// a plain copy of the written file in the same iteration: of_copy is the copy's time over ours.
// Both into memory (/dev/shm where there is one): the disk's write-back would set both figures, and unevenly.
void BM_WriteWide(benchmark::State& state)
{
    const bool bdf = state.range(0) != 0;
    static QTemporaryDir inMemory("/dev/shm/bench-records-XXXXXX");
    const QTemporaryDir& where = inMemory.isValid() ? inMemory : dir();
    const QString path = where.filePath(bdf ? "written.bdf" : "written.edf");
    const QByteArray copy = QFile::encodeName(where.filePath(bdf ? "copied.bdf" : "copied.edf"));
    constexpr int block = kWideRate / 10;
    std::vector<float> wave(4099);
    for (size_t i = 0; i < wave.size(); i++)
        wave[i] = float(1900.0 * std::sin(0.0007 * double(i)) * std::cos(0.011 * double(i)));
    // a second's blocks, each channel its own stretch of the wave
    std::vector<float> data(size_t(kWideChannels) * kWideRate);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = wave[(i * 7) % wave.size()];
    std::vector<char> buffer;
    double ours = 0, copied = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            EDFWriter w(path, labels(kWideChannels), kWideRate);
            for (long long s = 0; s < kWideSeconds; s++)
                for (int b = 0; b < 10; b++)
                    w.writeData(block, data.data() + size_t(b) * kWideChannels * block);
            if (!w.close(true)) {
                state.SkipWithError("the close failed");
                return;
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ours += seconds;
        state.SetIterationTime(seconds);
        copied += plaincopy::seconds(QFile::encodeName(path), copy, buffer);
    }
    const double fileMb = double(QFileInfo(path).size()) / 1e6;
    state.counters["MB/s"] = benchmark::Counter(sampleMegabytes(bdf, 1), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["copy_MB/s"] = fileMb * double(state.iterations()) / copied;
    state.counters["of_copy"] = copied / ours;
    QFile::remove(path);
    QFile::remove(QString::fromLocal8Bit(copy));
}

// About 1 GB: 64 channels at 1000 Hz for 8400 s. Reports the growth of the peak resident size while reading.
void BM_ReadGigabytePeakMemory(benchmark::State& state)
{
    const QString path = writeRecord("gigabyte.edf", 64, 1000, 1000, 8400);
    const double fileMb = double(QFileInfo(path).size()) / 1e6;
    double sink = 0;
    const long before = maxRssKb();
    for (auto _ : state) {
        EDFReader r(path);
        r.open();
        for (long long s = 0; s < 8400; s++)
            for (int c = 0; c < 64; c++)
                sink += r.getChannelDataFloat(unsigned(c), s * 1000, 1000)[0];
        r.close();
    }
    benchmark::DoNotOptimize(sink);
    state.counters["file_MB"] = fileMb;
    state.counters["peak_rss_MB"] = double(maxRssKb()) / 1024.0;
    state.counters["rss_growth_MB"] = double(maxRssKb() - before) / 1024.0;
    QFile::remove(path);
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Ten minutes of 8 channels at 250 Hz in blocks of a tenth of a second, with 10, 100 or 1000 annotations a
// second: the journal's bytes and the processor time each annotation costs as it is accepted (the journal's
// write and the queue), beside the close that stores them.
void BM_AnnotationJournal(benchmark::State& state)
{
    const int perSecond = int(state.range(0));
    const int perBlock = perSecond / 10;
    const long long blocks = 600LL * kAnnotatedRate / kAnnotatedBlock;
    const QString path = dir().filePath(QString("journal-%1.edf").arg(perSecond));
    QList<float> data(qsizetype(kAnnotatedChannels) * kAnnotatedBlock);
    for (qsizetype i = 0; i < data.size(); i++)
        data[i] = float(500.0 * std::sin(0.001 * double(i)));
    double cpu = 0, closeSeconds = 0, journalBytes = 0;
    for (auto _ : state) {
        EDFWriter w(path, labels(kAnnotatedChannels), kAnnotatedRate);
        for (long long b = 0; b < blocks; b++) {
            const double before = threadCpuSeconds();
            for (int k = 0; k < perBlock; k++)
                w.addAnnotation(QString("stimulus %1").arg(k), int(b * 100 + k * 100 / perBlock));
            cpu += threadCpuSeconds() - before;
            w.writeData(kAnnotatedBlock, data.constData());
        }
        journalBytes += double(QFileInfo(AnnotationJournal::pathFor(path)).size());
        const auto start = std::chrono::steady_clock::now();
        if (!w.close(true))
            state.SkipWithError("the close failed");
        closeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double annotations = double(blocks) * perBlock * double(state.iterations());
    state.counters["journal_bytes/annotation"] = journalBytes / annotations;
    state.counters["cpu_us/annotation"] = 1e6 * cpu / annotations;
    state.counters["close_ms"] = 1000.0 * closeSeconds / double(state.iterations());
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Ten seconds of 8 channels at 250 Hz as a device gives them, a block every tenth of a second on the real
// clock, with 0, 10, 100 or 1000 annotations a second spread over the blocks, the files synced once a second
// on the sync thread (sync 1) or by a sync that does nothing (sync 0). Per recorded second: the processor time
// of the recording's own thread and of the whole process (so the sync thread's is the difference), the time
// the syncs waited for the disk, and the bytes of the files; the stop, which syncs the finished file before its
// journal goes; per annotation: the time to its answer (mean, 99th percentile, longest) and the journal's bytes.
void BM_RecordingSync(benchmark::State& state)
{
    const int perSecond = int(state.range(0));
    const bool synced = state.range(1) != 0;
    constexpr int seconds = 10, blocksPerSecond = 10;
    const int perBlock = perSecond / blocksPerSecond;
    std::atomic<qint64> diskNs{0};
    FileSync sync(Clock::system(), [&](int fd) {
        if (!synced)
            return 0;
        const auto start = std::chrono::steady_clock::now();
        const int result = ::fdatasync(fd);
        diskNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
        return result;
    });
    const QString path = dir().filePath(QString("paced-%1-%2.edf").arg(perSecond).arg(int(synced)));
    QList<float> data(qsizetype(kAnnotatedChannels) * kAnnotatedBlock);
    for (qsizetype i = 0; i < data.size(); i++)
        data[i] = float(500.0 * std::sin(0.001 * double(i)));
    std::vector<double> answers;
    answers.reserve(size_t(seconds) * size_t(std::max(perSecond, 1)));
    double threadCpu = 0, processCpu = 0, fileBytes = 0, journalBytes = 0, stopSeconds = 0;
    for (auto _ : state) {
        const double processBefore = processCpuSeconds();
        EDFWriter w(path, labels(kAnnotatedChannels), kAnnotatedRate);
        w.setFileSync(&sync);
        auto due = std::chrono::steady_clock::now();
        for (int b = 0; b < seconds * blocksPerSecond; b++) {
            due += std::chrono::milliseconds(1000 / blocksPerSecond);
            std::this_thread::sleep_until(due);
            const double before = threadCpuSeconds();
            for (int k = 0; k < perBlock; k++) {
                const auto asked = std::chrono::steady_clock::now();
                w.addAnnotation(QString("stimulus %1").arg(k), b * 100 + k * 100 / perBlock);
                answers.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - asked).count());
            }
            w.writeData(kAnnotatedBlock, data.constData());
            threadCpu += threadCpuSeconds() - before;
        }
        journalBytes += double(QFileInfo(AnnotationJournal::pathFor(path)).size());
        fileBytes += double(QFileInfo(path).size());
        const auto stop = std::chrono::steady_clock::now();
        if (!w.close(true))
            state.SkipWithError("the close failed");
        stopSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count();
        processCpu += processCpuSeconds() - processBefore;
    }
    const double recorded = double(seconds) * double(state.iterations());
    state.counters["thread_cpu_us/s"] = 1e6 * threadCpu / recorded;
    state.counters["process_cpu_us/s"] = 1e6 * processCpu / recorded;
    state.counters["disk_wait_ms/s"] = double(diskNs.load()) / 1e6 / recorded;
    state.counters["file_kB/s"] = fileBytes / 1e3 / recorded;
    state.counters["stop_ms"] = 1000.0 * stopSeconds / double(state.iterations());
    if (!answers.empty()) {
        std::sort(answers.begin(), answers.end());
        double sum = 0;
        for (double a : answers)
            sum += a;
        state.counters["answer_us"] = sum / double(answers.size());
        state.counters["answer_p99_us"] = answers[answers.size() * 99 / 100];
        state.counters["answer_max_us"] = answers.back();
        state.counters["journal_bytes/annotation"] = journalBytes / double(answers.size());
    }
}

// A minute of 8 channels at 250 Hz with 12,000 annotations (200 a second): the close that stores them in
// wider annotation signals, and the next start's finishing of the same recording killed before its close,
// which places them from the journal.
void BM_FinishMinuteOfTwelveThousandAnnotations(benchmark::State& state)
{
    const QString path = dir().filePath("minute.edf");
    const QString killed = dir().filePath("minute-killed.edf");
    QList<float> data(qsizetype(kAnnotatedChannels) * kAnnotatedBlock);
    for (qsizetype i = 0; i < data.size(); i++)
        data[i] = float(500.0 * std::sin(0.001 * double(i)));
    double closeSeconds = 0, finishSeconds = 0;
    for (auto _ : state) {
        EDFWriter w(path, labels(kAnnotatedChannels), kAnnotatedRate);
        for (long long b = 0; b < 600; b++) {
            for (int k = 0; k < 20; k++)
                w.addAnnotation(QString("stimulus %1").arg(b * 20 + k), int(b * 100 + k * 5));
            w.writeData(kAnnotatedBlock, data.constData());
        }
        QFile::remove(killed);
        QFile::remove(AnnotationJournal::pathFor(killed));
        QFile::copy(path, killed);
        QFile::copy(AnnotationJournal::pathFor(path), AnnotationJournal::pathFor(killed));
        auto start = std::chrono::steady_clock::now();
        if (!w.close(true))
            state.SkipWithError("the close failed");
        closeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        const InterruptedRecord::Result result = InterruptedRecord::finish(killed);
        finishSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result.finished || result.placed <= 0)
            state.SkipWithError("the finishing placed nothing");
    }
    state.counters["close_ms"] = 1000.0 * closeSeconds / double(state.iterations());
    state.counters["next_start_ms"] = 1000.0 * finishSeconds / double(state.iterations());
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

} // namespace

BENCHMARK(BM_AnnotationJournal)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1);
// each rate unsynced, then synced, one beside the other
BENCHMARK(BM_RecordingSync)->ArgsProduct({{0, 10, 100, 1000}, {0, 1}})->ArgNames({"per_s", "sync"})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FinishMinuteOfTwelveThousandAnnotations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WriteHour)->Args({8, 250, 10})->Args({8, 250, 100})->Args({64, 1000, 10})->Args({64, 1000, 100})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_WriteHourTenAnnotationsPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_WriteHourTwoHundredAnnotationsPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OpenHourTenAnnotationsPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// the hour (0) and the day (1), warm (0) and cold (1)
BENCHMARK(BM_OpenRecord)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(5);
BENCHMARK(BM_ReadHour)->Args({8, 250})->Args({64, 1000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadDiscontinuousHour)->Args({8, 250})->Args({64, 1000})->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(3);
// each file read plainly, then converted both ways, in one run: EDF (0), then BDF (1)
BENCHMARK(BM_ReadWidePlain)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ReadWidePhysicalSeconds)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_ReadWidePhysicalChannels)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_ReadWidePlain)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ReadWidePhysicalSeconds)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_ReadWidePhysicalChannels)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
// EDF (0), then BDF (1), each beside a plain copy of what it wrote
BENCHMARK(BM_WriteWide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_ReadGigabytePeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
