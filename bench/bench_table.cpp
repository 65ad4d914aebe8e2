/*
 * Measures how fast a numeric table takes in rows and writes them to disk while a continuous
 * record is open. Each iteration fills one new row cell by cell and writes out that line alone, so
 * the items per second are rows per second. The four runs combine 20 or 64 columns with the text
 * flag on or off.
 */
#include "core/numerictablecsv.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One index-table row per processed block, appended to the open file as a recording does.
void BM_TableAppendRows(benchmark::State& state)
{
    const int columns = int(state.range(0));
    const bool text = state.range(1) != 0;
    QTemporaryDir dir;
    NumericTableCSV table;
    QList<QString> headers;
    for (int c = 0; c < columns; ++c)
        headers << QStringLiteral("col%1").arg(c);
    table.setHeaders(headers);
    table.setCellFormat(0, NumericTableCSV::CellNumberFormat_Int64);
    for (int c = 1; c < columns; ++c)
        table.setCellFormat(c, NumericTableCSV::CellNumberFormat_Double_2precision);
    table.startContinuousRecord(dir.filePath("index.ard"), text);
    qint64 row = 0;
    for (auto _ : state) {
        const int r = table.count();
        table.setValue(r, 0, row * 40);
        // The values cycle from 0 to 9.99: row 123, column 4 gives 1.27, and row 999, column 1
        // wraps to 0.
        for (int c = 1; c < columns; ++c)
            table.setValue(r, c, 0.01 * double((row + c) % 1000));
        benchmark::DoNotOptimize(table.writeLastLine());
        ++row;
    }
    table.stopWriting();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableAppendRows)->ArgsProduct({{20, 64}, {1, 0}})->ArgNames({"columns", "text"});

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
