#include "classifier/filtrator.h"
#include "classifier/learningcsm.h"
#include "classifier/offlinedatasource.h"
#include "classifier/preprocessor.h"

#include "classifiertestutil.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace classifiertest;

namespace {

// Hands the window on as its features, keeping the rate it was given.
class WindowFeatures : public Preprocessor
{
public:
    QList<QList<float>> doPreprocess(QList<QList<float>>* input) override
    {
        ++calls;
        return *input;
    }
    int calls = 0;
};

// Records what the model hands it; trains by answering at once, with the signals a worker thread needs.
class RecordingProcessor : public Processor
{
    Q_OBJECT
public:
    void preTrain(QList<QList<float>>& input, int label) override
    {
        labels.append(label);
        firstSamples.append(input.isEmpty() || input[0].isEmpty() ? -1.0f : input[0][0]);
    }
    void postTrain() override
    {
        if (m_thread)
            m_thread->start();
    }
    void passThrough(QList<QList<float>>* input, QList<QList<float>>* output) override
    {
        ++passes;
        if (throwOnPass)
            throw std::runtime_error("stage failed");
        *output = {{float(input->size())}};
    }
    QList<int> labels;
    QList<float> firstSamples;
    int passes = 0;
    bool throwOnPass = false;

signals:
    void finishThread();
    void getTrainProcessResult(bool result);

protected slots:
    void runSlot()
    {
        emit getTrainProcessResult(true);
        emit finishThread();
    }
};

QList<QList<float>> stack(int channels, int samples, float first)
{
    QList<QList<float>> s(channels);
    for (QList<float>& row : s)
        for (int i = 0; i < samples; ++i)
            row.append(first + float(i));
    return s;
}

QString writeText(const QTemporaryDir& dir, const QString& name, int samples)
{
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::WriteOnly)) {
        QByteArray line;
        for (int i = 0; i < samples; ++i)
            line += QByteArray::number(i) + '\t';
        f.write(line + '\n' + line + '\n');
    }
    return f.fileName();
}

} // namespace

class TestSolverModel : public QObject
{
    Q_OBJECT
private slots:
    void windowGeometry();
    void partialWindows();
    void windowEdges();
    void stageFailureIsSkipped();
    void resampledFeaturesUseTargetRate();
    void fillDataVector();
    void learningWindowsAndLabels_data();
    void learningWindowsAndLabels();
};

// A 2 s window every 0.5 s at 250 Hz: 500 samples, 125 of step; with 25-sample stacks the first window is
// processed after 20 stacks and every later one after 5 more, always the newest 500 samples in order.
void TestSolverModel::windowGeometry()
{
    OfflineDataSource source(250, 0.1, OfflineDataSource::TextFile);
    WindowFeatures features;
    RecordingProcessor processor;
    ClassificationSM model(nullptr, &features, &processor, &source);
    model.initialize(2.0f, 0.5f, 8, true, false);
    QCOMPARE(model.windowSamples(), 500);
    QCOMPARE(model.stepSamples(), 125);
    QCOMPARE(features.getFs(), 250);
    QCOMPARE(processor.getFs(), 250);

    QList<int> processedAt;
    for (int n = 1; n <= 40; ++n) {
        QList<QList<float>> s = stack(8, 25, float((n - 1) * 25));
        model.processDataBuffer(s);
        if (processor.passes > processedAt.size())
            processedAt.append(n);
    }
    QCOMPARE(processedAt, QList<int>({20, 25, 30, 35, 40}));
    const QList<float> row = model.windowBuffer()[3];
    for (int i = 0; i < 500; ++i)
        QCOMPARE(row[i], float(500 + i));

    // A source whose stacks are longer than the window makes the window one stack long.
    OfflineDataSource longStacks(250, 3.0, OfflineDataSource::TextFile);
    ClassificationSM longModel(nullptr, &features, &processor, &longStacks);
    longModel.initialize(2.0f, 0.5f, 1, true, false);
    QCOMPARE(longModel.windowLength(), 3.0f);
    QCOMPARE(longModel.windowSamples(), 750);
}

void TestSolverModel::partialWindows()
{
    OfflineDataSource source(250, 0.1, OfflineDataSource::TextFile);
    WindowFeatures features;
    RecordingProcessor processor;
    ClassificationSM model(nullptr, &features, &processor, &source);
    model.initialize(2.0f, 0.5f, 2, false, false);
    QSignalSpy passed(&model, &SolverModel::PassedThrough);
    QList<QList<float>> s = stack(2, 25, 1);
    model.processDataBuffer(s);
    QCOMPARE(passed.count(), 1);
    // Nothing filled beyond the first stack yet.
    QCOMPARE(model.windowBuffer()[0][24], 25.0f);
    QCOMPARE(model.windowBuffer()[0][25], 0.0f);

    // Reset after processing: each stack starts a window of its own.
    ClassificationSM resetting(nullptr, &features, &processor, &source);
    resetting.initialize(2.0f, 0.5f, 2, false, true);
    resetting.processDataBuffer(s);
    QCOMPARE(resetting.fillPosition(), 0);
    QCOMPARE(resetting.windowBuffer()[0][0], 0.0f);
}

void TestSolverModel::windowEdges()
{
    OfflineDataSource source(250, 0.1, OfflineDataSource::TextFile);
    WindowFeatures features;
    RecordingProcessor processor;
    ClassificationSM model(nullptr, &features, &processor, &source);
    model.initialize(0.2f, 0.1f, 1, true, false);
    QCOMPARE(model.windowSamples(), 50);

    // A stack longer than the window fills it with its first samples.
    QList<QList<float>> big = stack(1, 80, 0);
    QVERIFY(model.AchieveData(big));
    QCOMPARE(model.windowBuffer()[0].first(), 0.0f);
    QCOMPARE(model.windowBuffer()[0].last(), 49.0f);

    // An empty stack adds nothing and is not processed, but slides the window the last stack completed.
    QList<QList<float>> empty = {{}};
    const int passes = processor.passes;
    model.processDataBuffer(empty);
    QCOMPARE(processor.passes, passes);
    QCOMPARE(model.fillPosition(), 25);
    QCOMPARE(model.windowBuffer()[0].first(), 25.0f);

    // More channels in a stack than in the window: only the window's rows are filled.
    QList<QList<float>> wide = stack(3, 25, 100);
    QVERIFY(model.AchieveData(wide));
    QCOMPARE(model.windowBuffer().size(), 1);
    QCOMPARE(model.windowBuffer()[0].last(), 124.0f);

    model.ResetDataBuffer();
    QCOMPARE(model.fillPosition(), 0);
    QCOMPARE(model.windowBuffer()[0], QList<float>(50, 0.0f));
}

// An exception of a stage inside the model's slot skips the window instead of leaving through the event loop.
void TestSolverModel::stageFailureIsSkipped()
{
    OfflineDataSource source(250, 0.1, OfflineDataSource::TextFile);
    WindowFeatures features;
    RecordingProcessor processor;
    processor.throwOnPass = true;
    ClassificationSM model(nullptr, &features, &processor, &source);
    model.initialize(0.1f, 0.1f, 1, true, false);
    QSignalSpy passed(&model, &SolverModel::PassedThrough);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("window skipped.*stage failed"));
    QList<QList<float>> s = stack(1, 25, 0);
    model.processDataBuffer(s);
    QCOMPARE(processor.passes, 1);
    QCOMPARE(passed.count(), 0);
    QCOMPARE(model.lastError(), QStringLiteral("stage failed"));
    processor.throwOnPass = false;
    model.processDataBuffer(s);
    QCOMPARE(passed.count(), 1);
}

// A window resampled to the filtrator's rate is analysed at that rate.
void TestSolverModel::resampledFeaturesUseTargetRate()
{
    OfflineDataSource source(500, 0.1, OfflineDataSource::TextFile);
    Filtrator filtrator(250);
    WindowFeatures features;
    RecordingProcessor processor;
    ClassificationSM model(&filtrator, &features, &processor, &source);
    model.initialize(0.2f, 0.1f, 1, true, false);
    QCOMPARE(features.getFs(), 250);
    QCOMPARE(processor.getFs(), 500);
    QList<QList<float>> s = stack(1, 100, 0);
    model.processDataBuffer(s);
    QCOMPARE(model.features()[0].size(), 50);
}

void TestSolverModel::fillDataVector()
{
    LearningCSM model;
    model.setChannelsCount(2);
    QList<float> flat = {1, 2, 3, 4, 5, 6};
    QList<QList<float>> out;
    model.fillDataVector(out, &flat, 3);
    QCOMPARE(out, QList<QList<float>>({{1, 2, 3}, {4, 5, 6}}));
    model.setChannelsCount(0);
    model.fillDataVector(out, &flat, 3);
    QVERIFY(out.isEmpty());
}

void TestSolverModel::learningWindowsAndLabels_data()
{
    QTest::addColumn<bool>("perFile");
    QTest::newRow("one label per file") << true;
    QTest::newRow("one label per sample") << false;
}

// Two files of 3 s (30 stacks of 0.1 s) and a 1 s window every 0.5 s. One label per file: the change of
// state resets the window, so the second state's first vector comes 10 stacks into it, and no vector mixes
// the two. One label per sample: windows run across the change and the median of their stacks labels them.
void TestSolverModel::learningWindowsAndLabels()
{
    QFETCH(bool, perFile);
    QTemporaryDir dir;
    QList<QString> files = {writeText(dir, "1.txt", 750), writeText(dir, "2.txt", 751)};
    OfflineDataSource learning(files, 250, 0.1, {}, OfflineDataSource::TextFile);
    OfflineDataSource working(250, 0.1, OfflineDataSource::TextFile);
    if (perFile) {
        QVERIFY(learning.setFileList(files, 1, 2));
    } else {
        learning.GetFromTxt();
        QList<QList<int>> perSample = {QList<int>(750, 1), QList<int>(751, 2)};
        QVERIFY(learning.setLabels(perSample));
    }
    WindowFeatures features;
    auto* processor = new RecordingProcessor;
    {
        LearningCSM model(&features, processor, &learning, &working);
        QCOMPARE(processor->thread(), model.workerThread());
        model.setChannelsCount(2);
        model.initialize(1.0f, 0.5f, 2, true, false);
        QSignalSpy complete(&model, &LearningCSM::onTrainingComplete);
        model.trainFast();
        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.first().first().toBool(), true);
        QVERIFY(model.isTrained());
        QCOMPARE(model.labelHistory().size(), 10);

        if (perFile) {
            // Windows end at stacks 10, 15, ..., 30 of each file (the second file's last stack is sent, its data
            // going one sample beyond it); the second state's first window starts with that file.
            QCOMPARE(processor->labels, QList<int>({1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
            QCOMPARE(processor->firstSamples[5], 0.0f);
        } else {
            // Windows end at stacks 10, 15, ..., 60 over both files: 11 vectors; the one ending at stack 35
            // (five stacks of each state) is labelled by the median 1.5, truncated to 1.
            QCOMPARE(processor->labels, QList<int>({1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
            QCOMPARE(processor->firstSamples[5], 625.0f);
        }

        // Pushed live samples are windowed the same way and classified.
        QSignalSpy passed(&model, &SolverModel::PassedThrough);
        model.ResetDataBuffer();
        QList<float> flat(50, 1.0f);
        for (int i = 0; i < 10; ++i)
            model.sendSamples(&flat, 25);
        QCOMPARE(passed.count(), 1);
        QTRY_VERIFY(model.workerThread()->isFinished());
    }
    delete processor;
}

QTEST_GUILESS_MAIN(TestSolverModel)
#include "tst_solvermodel.moc"
