#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>

#include <ctime>

#include "dormant/imageholder.h"
#include "dormant/observablecollection.h"
#include "dormant/ui/barchart.h"
#include "dormant/ui/imageholderviewer.h"
#include "dormant/ui/nlistbox.h"

namespace {

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Two camera-like 1080p frames, published in turn as a producer would.
QImage frame(int shade)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(shade, 128, 255 - shade));
    return image;
}

// One published frame shown at the viewer's size: the GUI thread's work per frame, and its share of one core
// at 30 frames per second.
void BM_ImageViewer1080p(benchmark::State& state)
{
    const QImage frames[2] = {frame(40), frame(200)};
    ImageHolder holder;
    ImageHolderViewer viewer;
    viewer.resize(int(state.range(0)), int(state.range(0)) * 9 / 16);
    viewer.setImageHolder(&holder);
    viewer.show();
    QCoreApplication::processEvents();
    int i = 0;
    const double start = threadSeconds();
    for (auto _ : state) {
        holder.setImage(frames[i++ % 2]);
        viewer.repaint();
    }
    const double perFrame = (threadSeconds() - start) / double(state.iterations());
    state.counters["cpu_ms_per_frame"] = perFrame * 1e3;
    state.counters["core_share_at_30fps"] = perFrame * 30;
    state.counters["scales"] = viewer.scaleCount();
}
BENCHMARK(BM_ImageViewer1080p)->Arg(960)->Arg(1920)->Unit(benchmark::kMillisecond);

// The same frame copied whole and scaled again on every paint, as a reference for the viewer above.
void BM_ImageCopyAndScaleEveryPaint(benchmark::State& state)
{
    const QImage frames[2] = {frame(40), frame(200)};
    QImage target(int(state.range(0)), int(state.range(0)) * 9 / 16, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    const double start = threadSeconds();
    for (auto _ : state) {
        const QImage copy = frames[i++ % 2].copy();
        QPainter painter(&target);
        painter.drawImage(0, 0, copy.scaled(target.size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    }
    const double perFrame = (threadSeconds() - start) / double(state.iterations());
    state.counters["cpu_ms_per_frame"] = perFrame * 1e3;
    state.counters["core_share_at_30fps"] = perFrame * 30;
}
BENCHMARK(BM_ImageCopyAndScaleEveryPaint)->Arg(960)->Unit(benchmark::kMillisecond);

// A list box of 10,000 items, each a label from the delegate: one rebuild of every cell.
void BM_ListBoxRebuild(benchmark::State& state)
{
    NListBox list;
    QObject::connect(&list, &NListBox::itemCreateDelegate, &list,
                     [](QObject* data) -> QWidget* { return new QLabel(data->objectName()); });
    QList<QObject*> items;
    QObject owner;
    for (int i = 0; i < state.range(0); ++i) {
        auto* item = new QObject(&owner);
        item->setObjectName(QString("Subject %1").arg(i));
        items.append(item);
    }
    list.getItems()->add(items);
    list.resize(300, 800);
    list.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        list.rebuild();
        // One turn of the event loop: the new cells are laid out and shown, the old ones deleted.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListBoxRebuild)->Arg(1000)->Arg(3000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Painting bar charts of 250 bars each (the chart holds at most 255): four make 1,000 bars.
void BM_BarChartPaint(benchmark::State& state)
{
    const int charts = int(state.range(0)) / 250;
    QList<BarChart*> all;
    for (int c = 0; c < charts; ++c) {
        auto* chart = new BarChart(250);
        QList<double> values;
        for (int i = 0; i < 250; ++i) {
            values.append((i % 17) / 16.0);
            chart->setBarName(uchar(i), QString::number(i));
        }
        chart->setValues(values);
        chart->resize(1920, 300);
        all.append(chart);
    }
    QImage target(1920, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (BarChart* chart : all)
            chart->render(&target);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    qDeleteAll(all);
}
BENCHMARK(BM_BarChartPaint)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
