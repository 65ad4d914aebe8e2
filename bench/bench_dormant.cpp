// The dormant toolkit's hot paths: formulas calculated per second by both evaluators, a tree model of
// 10,000 items built, regrouped, searched and shown in the tree widget, and the file tree of a folder of
// 100,000 files scanned and shown.

#include "dormant/booleanevaluate.h"
#include "dormant/evaluate.h"
#include "dormant/ntreeitem.h"
#include "dormant/ntreemodel.h"
#include "dormant/ui/nfiletreemodel.h"
#include "dormant/ui/ntreewidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Together 10,000 files in 100 folders; the item rates below count the folders too, 100 * 101 =
// 10,100, but not the root.
constexpr int Folders = 100;
constexpr int FilesPerFolder = 100;

// The text is passed in anew each time, so reading the formula is part of the cost. By ordinary
// arithmetic it is 66 - (-6) * 2 / 3.75 = 69.2.
void BM_ArithmeticFormula(benchmark::State& state)
{
    Evaluate evaluate;
    bool ok = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluate.makeCalculate(QStringLiteral("11*6-(-10+4)*2/(3.5+0.25)"), ok));
    state.counters["formulas/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArithmeticFormula);

// The variable workflow: the formula analysed once, then calculated with new values.
void BM_ArithmeticWithVariables(benchmark::State& state)
{
    Evaluate evaluate;
    QList<QString> names;
    // Analysed outside the loop; the makeCalculate overload used below takes no formula text and
    // works on this one.
    evaluate.makeAnalyzeFormula(QStringLiteral("alpha*2+beta/(theta-1)"), names);
    bool ok = false;
    int i = 0;
    for (auto _ : state) {
        // A new alpha each time keeps the result changing: alpha 1 gives 2 + 3.5 / 3, about 3.17,
        // and alpha 2 gives about 5.17.
        evaluate.setVariablesValue(QStringLiteral("alpha"), QString::number(++i));
        evaluate.setVariablesValue(QStringLiteral("beta"), QStringLiteral("3.5"));
        evaluate.setVariablesValue(QStringLiteral("theta"), QStringLiteral("4"));
        benchmark::DoNotOptimize(evaluate.makeCalculate(ok));
    }
    state.counters["formulas/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArithmeticWithVariables);

// Nested brackets, comparisons and a sum in one condition: the left side holds through 5 > 2, the
// right because 10 == 10 is true and so differs from 0.
void BM_BooleanCondition(benchmark::State& state)
{
    BooleanEvaluate evaluate;
    bool ok = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            evaluate.makeCalculate(QStringLiteral("((false)||(5>2))&&(((7+3)==10)!=0)"), ok));
    state.counters["formulas/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BooleanCondition);

// 100 folders of 100 files under one root, the titles in reverse order so that regrouping has work to do.
struct BuiltTree
{
    std::unique_ptr<NTreeModel> model = std::make_unique<NTreeModel>();
    // Every item in creation order, root first. This flat list is what frees the items, so an item
    // must not delete its children itself.
    QList<NTreeItem*> items;

    BuiltTree()
    {
        model->addColumn(QStringLiteral("title"), QStringLiteral("Title"), 2);
        auto* root = new NTreeItem(QStringLiteral("/root"), QStringLiteral("root-folder"));
        root->setOption(NTreeItem::ItemExpandedByDefault, true);
        items.append(root);
        model->addItem(root);
        for (int f = 0; f < Folders; ++f) {
            // Counts down from /root/100 to /root/001. The zero padding makes text order agree
            // with number order.
            const QString folderId = QStringLiteral("/root/%1").arg(Folders - f, 3, 10, QLatin1Char('0'));
            auto* folder = new NTreeItem(folderId, QStringLiteral("folder"));
            // Drops the six characters of "/root/", so the title of /root/100 is "100".
            folder->setValue(QStringLiteral("title"), folderId.mid(6));
            items.append(folder);
            root->addItem(folder);
            for (int i = 0; i < FilesPerFolder; ++i) {
                const QString name = QStringLiteral("rec%1").arg(FilesPerFolder - i, 3, 10, QLatin1Char('0'));
                auto* file = new NTreeItem(folderId + QLatin1Char('/') + name + QStringLiteral(".edf"),
                                           QStringLiteral("file"));
                file->setValue(QStringLiteral("title"), name);
                items.append(file);
                folder->addItem(file);
            }
        }
    }
    // The body runs before the members are destroyed, so the model still exists while its items
    // are deleted.
    ~BuiltTree() { qDeleteAll(items); }
};

void BM_TreeModelBuild(benchmark::State& state)
{
    // The tree lives for one iteration, so the time covers deleting the items and the model as
    // well as building them.
    for (auto _ : state) {
        BuiltTree tree;
        benchmark::DoNotOptimize(tree.items.size());
    }
    // The count is that of a single iteration; the flag multiplies it by the number of iterations
    // before dividing by the time.
    state.counters["items/s"] =
        benchmark::Counter(double(Folders * (FilesPerFolder + 1)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TreeModelBuild)->Unit(benchmark::kMillisecond);

void BM_TreeModelRegroup(benchmark::State& state)
{
    // Built once outside the timing, so each pass regroups the tree that the pass before it left
    // behind.
    BuiltTree tree;
    for (auto _ : state)
        tree.model->reorder(nullptr, QStringLiteral("title"), {QStringLiteral("folder")});
    state.counters["items/s"] =
        benchmark::Counter(double(Folders * (FilesPerFolder + 1)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TreeModelRegroup)->Unit(benchmark::kMillisecond);

// The last item of the tree by id: the search walks level by level, so this is the worst case.
void BM_TreeModelFindLast(benchmark::State& state)
{
    BuiltTree tree;
    // The file created last, /root/001/rec001.edf, at the deepest level of the tree.
    const QString last = tree.items.last()->id();
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.model->getItemById(last));
}
BENCHMARK(BM_TreeModelFindLast)->Unit(benchmark::kMicrosecond);

// The widget's rows of the 10,000 items, without and with the check-box column.
void BM_TreeWidgetRebuild(benchmark::State& state)
{
    // Declared before the widget, so the widget is destroyed while the model and the items it
    // shows still exist.
    BuiltTree tree;
    tree.model->enableSelectionColumn(state.range(0) != 0);
    NTreeWidget widget;
    widget.setModel(tree.model.get());
    for (auto _ : state)
        widget.rebuild();
    state.counters["rows/s"] =
        benchmark::Counter(double(Folders * (FilesPerFolder + 1)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TreeWidgetRebuild)->Arg(0)->Arg(1)->ArgName("boxes")->Unit(benchmark::kMillisecond);

// 100 folders of 1,000 empty records each, made once.
const QString& bigFolder()
{
    // Both statics are set up on the first call and shared by the two scan benchmarks; the folder
    // is removed when the process ends.
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString path = dir.filePath(QStringLiteral("records"));
        for (int f = 0; f < 100; ++f) {
            const QString folder = path + QStringLiteral("/subject%1/").arg(f, 3, 10, QLatin1Char('0'));
            // Creates the missing parent folders too. Opening a file does not create its folder,
            // so this has to come first.
            QDir().mkpath(folder);
            for (int i = 0; i < 1000; ++i)
                QFile(folder + QStringLiteral("rec%1.edf").arg(i, 4, 10, QLatin1Char('0'))).open(QIODevice::WriteOnly);
        }
        return path;
    }();
    return root;
}

void BM_FileTreeScan(benchmark::State& state)
{
    NFileTreeModel model(bigFolder(), {{QStringLiteral("edf"), QString(), QString()}});
    for (auto _ : state) {
        model.rebuild();
        // No event loop runs here, so objects that a rebuild gives up through deleteLater would
        // pile up from pass to pass. Deleting them now keeps memory level and counts their cost in
        // the scan.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["files/s"] = benchmark::Counter(100000.0, benchmark::Counter::kIsIterationInvariantRate);
}
// Wall-clock time, because waiting for the file system does not show up as processor time.
BENCHMARK(BM_FileTreeScan)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scan shown in the widget with its check boxes, as the file tree is used.
void BM_FileTreeScanAndShow(benchmark::State& state)
{
    NFileTreeModel model(bigFolder(), {{QStringLiteral("edf"), QString(), QString()}});
    NTreeWidget widget;
    widget.setModel(&model);
    for (auto _ : state) {
        // The widget is already attached, so whatever it does in response to the model's signals
        // falls within the timing.
        model.rebuild();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["files/s"] = benchmark::Counter(100000.0, benchmark::Counter::kIsIterationInvariantRate);
}
// Fixed at three passes, 300,000 files in all, instead of letting the library choose the number of
// iterations.
BENCHMARK(BM_FileTreeScanAndShow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the QApplication is constructed, which is when Qt loads its platform
    // plugin. It replaces any value from the environment, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
