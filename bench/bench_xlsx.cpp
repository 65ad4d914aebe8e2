/*
 * Measures how fast XLSXHelper writes generated rows to an .xlsx and to a CSV file. The sheet and
 * the temporary folder are made before the timed loop, so the figures cover the export call, and
 * every pass writes to the same path.
 */
#include "core/xlsxhelper.h"

#include <QTemporaryDir>

#include <cmath>

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 10000;
constexpr int Columns = 20;

// A spectrum-like sheet: a time column, numeric columns, and optionally a text column of labels.
XLSXHelper::Rows makeSheet(bool withText)
{
    XLSXHelper::Rows rows;
    rows.reserve(Rows);
    for (int r = 0; r < Rows; ++r) {
        QList<QVariant> row;
        row.reserve(Columns);
        // At 0.004 per row the column runs from 0 to 39.996.
        row.append(r * 0.004);
        for (int c = 1; c < Columns; ++c) {
            // The text takes the place of the last numeric column, so both variants have 20 cells
            // a row; r % 50 makes 50 labels, each used 200 times.
            if (withText && c == Columns - 1)
                row.append(QStringLiteral("Marker %1").arg(r % 50));
            else
                row.append(std::sin(r * 0.01 + c) * 100.0);
        }
        rows.append(row);
    }
    return rows;
}

void BM_DataToXLSX(benchmark::State& state)
{
    QTemporaryDir dir;
    const XLSXHelper::Rows rows = makeSheet(state.range(0) != 0);
    const QString path = dir.filePath("bench.xlsx");
    for (auto _ : state)
        benchmark::DoNotOptimize(XLSXHelper::dataToXLSX(rows, path, "Data"));
    // One pass counts as 10000 * 20 = 200000 items.
    state.SetItemsProcessed(state.iterations() * Rows * Columns);
    state.SetLabel(state.range(0) ? "cells/s, one text column" : "cells/s, numbers");
}
BENCHMARK(BM_DataToXLSX)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DataToCSV(benchmark::State& state)
{
    QTemporaryDir dir;
    const XLSXHelper::Rows rows = makeSheet(true);
    const QString path = dir.filePath("bench.csv");
    for (auto _ : state)
        benchmark::DoNotOptimize(XLSXHelper::dataToCSV(rows, path, "Data", ";", "\r\n"));
    state.SetItemsProcessed(state.iterations() * Rows * Columns);
    state.SetLabel("cells/s");
}
BENCHMARK(BM_DataToCSV)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
