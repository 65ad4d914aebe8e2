// Offline record tools: refiltering one hour of 8 channels at 250 Hz, bare and with annotations (time and the
// peak memory it adds, beside its filters alone and a plain copy of the record), writing and reading one hour as
// a TDF text table, refusing a small table that could not fit its file, and the EDF converter's throughput.

#include "benchcontext.h"
#include "benchmemory.h"
#include "dsp/datafilterchannels.h"
#include "plaincopy.h"
#include "records/edfconverter.h"
#include "records/edfdataprovider.h"
#include "records/edfwriter.h"
#include "records/tdfconverter.h"
#include "records/textdatafile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>

namespace {

using benchmemory::resetPeak;
using benchmemory::statusKb;
constexpr int channels = 8;
constexpr int rate = 250;
constexpr int seconds = 3600;

QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

QList<QString> labels()
{
    QList<QString> l;
    for (int c = 0; c < channels; c++)
        l << QString("E%1").arg(c);
    return l;
}

float sample(int c, qint64 i)
{
    const double t = double(i) / rate;
    return float(40 * std::sin(2 * M_PI * 10 * t + c) + 15 * std::sin(2 * M_PI * 50 * t) + 20 * std::sin(0.3 * t));
}

// One hour of 8 channels at 250 Hz into a new file; with `marks` annotations spread over it and a patient record.
QString writeHour(const QString& name, int marks)
{
    const QString p = dir().filePath(name);
    EDFWriter w(p, labels(), rate);
    if (marks > 0) {
        PatientInfo patient;
        patient.name = QStringLiteral("Bench Subject");
        patient.code = QStringLiteral("B-1");
        patient.setRecordDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
        w.setPatientInfo(patient);
    }
    QList<QList<float>> block(channels, QList<float>(rate));
    for (int s = 0; s < seconds; s++) {
        for (int c = 0; c < channels; c++)
            for (int j = 0; j < rate; j++)
                block[c][j] = sample(c, qint64(s) * rate + j);
        w.writeData(block);
    }
    for (int m = 0; m < marks; m++)
        w.addAnnotation(QString("mark %1").arg(m), int(qint64(m) * seconds * 1000 / marks), -1);
    w.close(true);
    return p;
}

// One hour of 8 channels at 250 Hz, written once.
const QString& hourRecord()
{
    static const QString path = writeHour("hour.edf", 0);
    return path;
}

double megabytes(const QString& path) { return double(QFileInfo(path).size()) / 1e6; }

// Refiltering the hour (0.5 to 40 Hz and the 50 Hz notch) beside its filters alone over the same samples in
// memory and a plain copy of the record, in the same iteration: of_budget is twice the filters plus the copy over
// ours (1 or more: within it), first_ms the process's first refiltering of the record (as a session's first one
// is) and later_ms the mean of the others. In memory (/dev/shm where there is one), as the disk's write-back would
// set the copies' figures, and unevenly.
void applyFilters(benchmark::State& state, const QString& record, const QString& name)
{
    static QTemporaryDir inMemory("/dev/shm/bench-offline-XXXXXX");
    const QTemporaryDir& where = inMemory.isValid() ? inMemory : dir();
    const QString path = where.filePath(name);
    if (!QFileInfo::exists(path))
        QFile::copy(record, path);
    const QByteArray copy = QFile::encodeName(where.filePath("copied.edf"));
    EDFDataProvider provider(path);
    const qsizetype n = qsizetype(rate) * seconds;
    std::vector<float> original(size_t(channels * n)), work(original.size());
    for (int c = 0; c < channels; c++) {
        const QList<float> samples = provider.getSingleChannelDataSamples(unsigned(c), 0, -1);
        std::copy(samples.cbegin(), samples.cend(), original.begin() + c * n);
    }
    float* lanes[channels];
    for (int c = 0; c < channels; c++)
        lanes[c] = work.data() + c * n;
    std::vector<char> buffer;
    long added = 0;
    double ours = 0, filtered = 0, copied = 0, first = -1;
    for (auto _ : state) {
        resetPeak();
        const long before = statusKb("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        const bool ok = provider.applyFilters(0.5, 40, 50, 1);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        added = std::max(added, statusKb("VmHWM") - before);
        if (!ok)
            state.SkipWithError("applyFilters failed");
        provider.applyFilters(0, 0, 0, 1);
        if (first < 0)
            first = seconds;
        ours += seconds;
        state.SetIterationTime(seconds);

        std::copy(original.cbegin(), original.cend(), work.begin());
        const auto filtering = std::chrono::steady_clock::now();
        DataFilterChannels filters(channels, rate, 40, 0.5f, 50);
        filters.process(lanes, n);
        filtered += std::chrono::duration<double>(std::chrono::steady_clock::now() - filtering).count();
        benchmark::DoNotOptimize(work.data());
        copied += plaincopy::seconds(QFile::encodeName(path), copy, buffer);
    }
    QFile::remove(QString::fromLocal8Bit(copy));
    const double iterations = double(state.iterations());
    state.counters["samples/s"] = benchmark::Counter(double(channels) * rate * seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_added_MB"] = double(added) / 1024.0;
    state.counters["record_MB"] = megabytes(path);
    state.counters["filters_ms"] = 1000.0 * filtered / iterations;
    state.counters["copy_ms"] = 1000.0 * copied / iterations;
    state.counters["of_budget"] = (2 * filtered + copied) / ours;
    state.counters["first_ms"] = 1000.0 * first;
    if (iterations > 1)
        state.counters["later_ms"] = 1000.0 * (ours - first) / (iterations - 1);
    benchcontext::noteLoad(state);
}

void BM_ApplyFilters(benchmark::State& state) { applyFilters(state, hourRecord(), "refilter.edf"); }
BENCHMARK(BM_ApplyFilters)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same hour with 10,000 annotations and a patient record, which the copy carries along.
void BM_ApplyFiltersMarked(benchmark::State& state)
{
    static const QString marked = writeHour("marked.edf", 10000);
    applyFilters(state, marked, "refilter-marked.edf");
}
BENCHMARK(BM_ApplyFiltersMarked)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

const QString& hourTdf()
{
    static const QString path = [] {
        const QString p = dir().filePath("hour.tdf");
        TDFConverter::convertEDFtoTDF(hourRecord(), p);
        return p;
    }();
    return path;
}

void BM_TdfWriteHour(benchmark::State& state)
{
    const QString path = dir().filePath("write.tdf");
    QList<QList<float>> block(channels, QList<float>(rate));
    for (int c = 0; c < channels; c++)
        for (int j = 0; j < rate; j++)
            block[c][j] = sample(c, j);
    for (auto _ : state) {
        TextDataFile tdf(path);
        tdf.openForWrite(labels(), rate);
        for (int s = 0; s < seconds; s++)
            tdf.writeMultiSamples(block);
        if (!tdf.close())
            state.SkipWithError("write failed");
    }
    state.counters["MB/s"] = benchmark::Counter(megabytes(path), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["rows/s"] = benchmark::Counter(double(rate) * seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TdfWriteHour)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

void BM_TdfReadHour(benchmark::State& state)
{
    const QString& path = hourTdf();
    long added = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = statusKb("VmRSS");
        TextDataFile tdf(path);
        if (!tdf.openForRead())
            state.SkipWithError("read failed");
        // as the conversion reads it: one second of every channel at a time
        double sum = 0;
        for (int s = 0; s < seconds; s++)
            sum += tdf.readChannelWise(s * rate, (s + 1) * rate, 1.0)[0][0];
        benchmark::DoNotOptimize(sum);
        added = std::max(added, statusKb("VmHWM") - before);
    }
    state.counters["MB/s"] = benchmark::Counter(megabytes(path), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_added_MB"] = double(added) / 1024.0;
    state.counters["file_MB"] = megabytes(path);
}
BENCHMARK(BM_TdfReadHour)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// A small table whose channel line and empty rows would make a table far larger than the file: the time and
// memory it takes to be refused.
void BM_TdfReadHostile(benchmark::State& state)
{
    const int bytes = int(state.range(0)) * 1024;
    const QString path = dir().filePath(QString("hostile-%1.tdf").arg(state.range(0)));
    QByteArray text = "Frequency;250.00;Samples;00000000\r\n";
    text += QByteArray("a;").repeated(bytes / 4 - 1) + "a\r\n";
    text += QByteArray("\r\n").repeated((bytes - int(text.size())) / 2);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        state.SkipWithError("cannot write the table");
    file.close();
    long added = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = statusKb("VmRSS");
        TextDataFile tdf(path);
        if (tdf.openForRead())
            state.SkipWithError("the table was read");
        added = std::max(added, statusKb("VmHWM") - before);
    }
    state.counters["peak_added_MB"] = double(added) / 1024.0;
    state.counters["file_KB"] = double(text.size()) / 1024.0;
}
BENCHMARK(BM_TdfReadHostile)->Arg(110)->Arg(140)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConverterReformat(benchmark::State& state)
{
    const QString& source = hourRecord();
    const QString destination = dir().filePath("reformat.edf");
    QList<EDFConverter::ChannelInfo> entries;
    for (const QString& name : labels()) {
        EDFConverter::ChannelInfo e;
        e.name = name;
        e.newName = name + "r";
        entries << e;
    }
    for (auto _ : state) {
        EDFConverter converter;
        if (!converter.reformatChannels(source, destination, entries))
            state.SkipWithError("reformat failed");
    }
    state.counters["MB/s"] = benchmark::Counter(megabytes(source), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConverterReformat)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ConverterCrop(benchmark::State& state)
{
    const QString& source = hourRecord();
    const QString destination = dir().filePath("crop.edf");
    for (auto _ : state) {
        QFile::remove(destination);
        EDFConverter converter;
        if (!converter.crop(source, destination, {{600, 1200}}))
            state.SkipWithError("crop failed");
    }
    state.counters["MB/s"] = benchmark::Counter(megabytes(source), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConverterCrop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CropEDF(benchmark::State& state)
{
    const QString& source = hourRecord();
    const QString destination = dir().filePath("cropedf.edf");
    for (auto _ : state)
        if (!EDFConverter::cropEDF(source, destination, 0, -1, {"E7"}))
            state.SkipWithError("cropEDF failed");
    state.counters["MB/s"] = benchmark::Counter(megabytes(source), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CropEDF)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchcontext::describe();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
