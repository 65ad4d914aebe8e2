/*
 * Trains the state classifier on generated feature vectors and checks what it recognises, which
 * input makes training fail and what is left of the model afterwards. Vectors from features()
 * enter through collect(), which hands them over one window at a time; train() runs the training
 * slot in the calling thread and folds its signals into a yes or no; recognise() then sends a
 * single vector through and returns its label. Windows have to be collected before training, and
 * recognition gives no label until a model exists. One test compares the answers with the same
 * chain computed in numpy, and the last one trains on a worker thread.
 */
#include "classifier/portalprocessor.h"

#include "classifiertestutil.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace classifiertest;

namespace {

// Four channels of six lines make vectors of 24 values, the size the warning in wrongVectorSize()
// names.
constexpr int Channels = 4;
constexpr int Lines = 6;

// A spectral-looking feature vector: every value positive, the class moving some lines of each channel.
QList<float> features(Noise& noise, int state, float spread = 1.0f)
{
    // Values are laid out channel after channel, so line l of channel c sits at c * Lines + l. The
    // per-channel models and flatChannelFails() depend on this order.
    QList<float> v;
    for (int c = 0; c < Channels; ++c)
        for (int l = 0; l < Lines; ++l) {
            const float shift = (l + c + state) % 3 == 0 ? 2.0f * float(state) : 0.0f;
            v.append(5.0f + shift + spread * noise.next() * float(1 + l % 3));
        }
    return v;
}

// The noise source runs on from call to call, so vectors drawn later for recognition are new ones,
// not repeats of the training set.
void collect(PortalProcessor& p, Noise& noise, const QList<int>& states, int perState)
{
    for (int state : states)
        for (int i = 0; i < perState; ++i) {
            QList<QList<float>> window = {features(noise, state)};
            p.preTrain(window, state);
        }
}

// The direct call returns only when training is over, so the spies can be read at once without an
// event loop. Exactly one result and one finish signal are required; a missing or doubled one
// counts as a failure.
bool train(PortalProcessor& p)
{
    QSignalSpy result(&p, &PortalProcessor::getTrainProcessResult);
    QSignalSpy finished(&p, &PortalProcessor::finishThread);
    QMetaObject::invokeMethod(&p, "runSlot", Qt::DirectConnection);
    if (result.count() != 1 || finished.count() != 1)
        return false;
    return result.first().first().toBool();
}

// -100 means that the output stayed empty. No test uses it as a label, so it cannot be mistaken
// for a recognised state.
int recognise(PortalProcessor& p, const QList<float>& vector)
{
    QList<QList<float>> in = {vector}, out;
    p.passThrough(&in, &out);
    return out.isEmpty() ? -100 : int(out[0][0]);
}

} // namespace

class TestPortalProcessor : public QObject
{
    Q_OBJECT
private slots:
    void trainsAndRecognises_data();
    void trainsAndRecognises();
    void beforeTraining();
    void flatChannelFails();
    void failedRetrainKeepsModel();
    void tiedVotes();
    void inputCheck();
    void wrongVectorSize();
    void againstNumpyPipeline();
    void onWorkerThread();
};

void TestPortalProcessor::trainsAndRecognises_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("one model") << int(PortalPreprocessor::TesselKnn);
    QTest::newRow("a model per channel") << int(PortalPreprocessor::TesselKnnIndepChan);
}

void TestPortalProcessor::trainsAndRecognises()
{
    QFETCH(int, mode);
    PortalProcessor p(4, 3.0f, 10, 0.7f, Channels, PortalPreprocessor::PortalMode(mode));
    Noise noise(3);
    // Labels with a gap between them tell the label apart from the class index: 3 has index 0 and
    // 7 has index 1.
    collect(p, noise, {3, 7}, 20);
    QVERIFY(train(p));
    QVERIFY(p.lastError().isEmpty());
    // Rates are keyed by the class index, not by the label.
    const ProcessResult rates = p.results();
    QCOMPARE(rates.value("rate_0"), 1.0f);
    QCOMPARE(rates.value("rate_1"), 1.0f);
    QVERIFY(!rates.contains("rate_3"));

    QSignalSpy results(&p, &Processor::newResults);
    int correct = 0;
    // The states alternate and the last one, i = 19, is 7, which the Class check below relies on.
    // One miss in twenty is allowed, but not on that last vector.
    for (int i = 0; i < 20; ++i) {
        const int state = i % 2 ? 7 : 3;
        correct += recognise(p, features(noise, state)) == state;
    }
    QVERIFY2(correct >= 19, qPrintable(QString::number(correct)));
    QCOMPARE(results.count(), 20);
    const ProcessResult last = results.last().first().value<ProcessResult>();
    QCOMPARE(last.value("Class"), 7.0f);
    QVERIFY(last.contains("rate_1"));
}

// An untrained model answers with a failed training result instead of a recognition result.
void TestPortalProcessor::beforeTraining()
{
    PortalProcessor p(4, 3.0f, 10, 0.7f, Channels, PortalPreprocessor::TesselKnnIndepChan);
    QSignalSpy result(&p, &PortalProcessor::getTrainProcessResult);
    QSignalSpy results(&p, &Processor::newResults);
    Noise noise(1);
    // The output starts out filled, so finding it empty afterwards proves that passThrough()
    // cleared it.
    QList<QList<float>> in = {features(noise, 1)}, out = {{1}};
    p.passThrough(&in, &out);
    QVERIFY(out.isEmpty());
    QCOMPARE(result.count(), 1);
    QCOMPARE(result.first().first().toBool(), false);
    QCOMPARE(results.count(), 0);
}

// A single vector with one dead channel among twenty good ones is enough to fail the whole
// training.
void TestPortalProcessor::flatChannelFails()
{
    PortalProcessor p(4, 3.0f, 10, 0.7f, Channels, PortalPreprocessor::TesselKnnIndepChan);
    Noise noise(8);
    collect(p, noise, {1, 2}, 10);
    QList<float> flat = features(noise, 2);
    // Channel 2 covers values 12 ... 17 of the vector; the other three channels keep theirs.
    for (int l = 0; l < Lines; ++l)
        flat[2 * Lines + l] = 0;
    QList<QList<float>> window = {flat};
    p.preTrain(window, 2);
    QVERIFY(!train(p));
    QCOMPARE(p.lastError(), QStringLiteral("DPortalProcessor::runSlot code: 0001"));
    // Nothing was trained, so recognition still reports an untrained model.
    QSignalSpy result(&p, &PortalProcessor::getTrainProcessResult);
    QCOMPARE(recognise(p, features(noise, 1)), -100);
    QCOMPARE(result.count(), 1);
}

// A second training that fails keeps the first model whole: recognition answers as before.
void TestPortalProcessor::failedRetrainKeepsModel()
{
    PortalProcessor p(4, 3.0f, 10, 0.7f, Channels, PortalPreprocessor::TesselKnnIndepChan);
    Noise noise(12);
    collect(p, noise, {1, 2}, 15);
    QVERIFY(train(p));
    // The first model's own answers are the reference, right or wrong: the test asks that they
    // stay the same, not that they match the true states.
    QList<QList<float>> probes;
    QList<int> before;
    for (int i = 0; i < 10; ++i) {
        probes.append(features(noise, 1 + i % 2));
        before.append(recognise(p, probes.last()));
    }
    // A window without any value above zero fails the same check as a flat channel, hence the same
    // error code.
    QList<QList<float>> negative = {QList<float>(Channels * Lines, -1.0f)};
    p.preTrain(negative, 2);
    QVERIFY(!train(p));
    QCOMPARE(p.lastError(), QStringLiteral("DPortalProcessor::runSlot code: 0001"));
    for (int i = 0; i < 10; ++i)
        QCOMPARE(recognise(p, probes[i]), before[i]);

    // Synchronous training (no worker thread) reports its failure the same way and keeps the model too.
    QSignalSpy result(&p, &PortalProcessor::getTrainProcessResult);
    // No thread was set on this processor, so the training runs inside the call and its result is
    // there as soon as it returns.
    p.postTrain();
    QCOMPARE(result.count(), 1);
    QCOMPARE(result.first().first().toBool(), false);
    QCOMPARE(recognise(p, probes[0]), before[0]);
}

void TestPortalProcessor::tiedVotes()
{
    // Two classes of five vectors and ten neighbours: every vote sees all ten and ties 5 to 5. One axis
    // per channel keeps the within-class scatter of so few vectors invertible.
    PortalProcessor p(2, 3.0f, 10, 0.7f, Channels, PortalPreprocessor::TesselKnnIndepChan);
    Noise noise(4);
    collect(p, noise, {4, 9}, 5);
    // The model is built, but training reports failure because ties go to the first class: all
    // vectors of 4 are named correctly (rate 1) and all of 9 wrongly (rate 0). Unlike after a flat
    // channel, recognition still answers.
    QVERIFY(!train(p));
    const ProcessResult rates = p.results();
    QCOMPARE(rates.value("rate_0"), 1.0f);
    QCOMPARE(rates.value("rate_1"), 0.0f);
    // Vectors of either state come back as 4, since the tie is settled the same way for both.
    for (int state : {4, 9})
        QCOMPARE(recognise(p, features(noise, state)), 4);
}

void TestPortalProcessor::inputCheck()
{
    PortalProcessor four(4, 3.0f, 10, 0.7f, 4, PortalPreprocessor::TesselKnnIndepChan);
    // Three values cannot give each of four channels even one.
    QList<float> three = {1, 2, 3};
    QVERIFY(!four.isTrainFeaturesCorrect(three));
    // Split among four channels these are the pairs 0 1, -1 2, 0 3 and 4 0. One value above zero
    // per channel is enough; a zero or negative one beside it does no harm.
    QList<float> positive = {0, 1, -1, 2, 0, 3, 4, 0};
    QVERIFY(four.isTrainFeaturesCorrect(positive));
    // With no channels there is nothing to split by, and the vector that failed above is accepted.
    PortalProcessor none(4, 3.0f, 10, 0.7f, 0, PortalPreprocessor::TesselKnn);
    QVERIFY(none.isTrainFeaturesCorrect(three));
    // Zero itself does not count as positive, and a channel of no values fails too.
    float zeros[2] = {0, -1};
    QVERIFY(!PortalProcessor::checkChannelFeatures(2, zeros));
    QVERIFY(!PortalProcessor::checkChannelFeatures(0, zeros));

    // No channels in the per-channel mode: no model to train.
    PortalProcessor noModels(4, 3.0f, 10, 0.7f, 0, PortalPreprocessor::TesselKnnIndepChan);
    QList<QList<float>> window = {{1, 2, 3}};
    noModels.preTrain(window, 1);
    QVERIFY(!train(noModels));
    QCOMPARE(noModels.lastError(), QStringLiteral("DPortalProcessor:: zero independent channels!"));

    // The single-model mode can do without a channel count, so here it is the absence of collected
    // windows that fails the training, with a message of its own.
    PortalProcessor empty(4, 3.0f, 10, 0.7f, 0, PortalPreprocessor::TesselKnn);
    QVERIFY(!train(empty));
    QCOMPARE(empty.lastError(), QStringLiteral("DPortalProcessor:: zero normed features!"));
}

void TestPortalProcessor::wrongVectorSize()
{
    PortalProcessor p(4, 3.0f, 10, 0.7f, Channels, PortalPreprocessor::TesselKnnIndepChan);
    Noise noise(6);
    collect(p, noise, {1, 2}, 12);
    QVERIFY(train(p));
    QSignalSpy results(&p, &Processor::newResults);
    // Expected warnings must be announced before the calls that print them, and one that never
    // comes fails the test. 24 is 4 channels of 6 lines.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("recognition failed.*3 features, the model takes 24"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("recognition failed.*0 features"));
    QCOMPARE(recognise(p, {1, 2, 3}), -100);
    QCOMPARE(results.count(), 0);
    QVERIFY(p.lastError().contains("passThrough"));
    // An empty window list is treated as a vector of 0 features, which is the second warning
    // announced above.
    QList<QList<float>> nothing, out;
    p.passThrough(&nothing, &out);
    QVERIFY(out.isEmpty());
    // The refused input must not have harmed the model: a vector of the right size is still
    // recognised.
    QCOMPARE(recognise(p, features(noise, 2)), 2);
}

// The whole chain (standardisation, a principal-component model per channel, the Fisher axes, the vote
// of ten neighbours) written out in numpy names the same states for held-back vectors.
void TestPortalProcessor::againstNumpyPipeline()
{
    // With 4 as the first argument the numpy chain has to keep three components per channel;
    // tiedVotes() passes 2 and gets one axis. The two must be changed together.
    PortalProcessor p(4, 3.0f, 10, 0.7f, Channels, PortalPreprocessor::TesselKnnIndepChan);
    Noise noise(31);
    // This local hides the train() helper, which is why the helper is called as ::train below.
    Matrix train;
    QList<int> labels;
    for (int state : {1, 2, 3})
        for (int i = 0; i < 25; ++i) {
            // The wider spread lets the classes overlap, so some probes may be named wrongly. The
            // test compares with numpy's answer, not with the true state.
            train.append(features(noise, state, 2.5f));
            labels.append(state);
            QList<QList<float>> window = {train.last()};
            p.preTrain(window, state);
        }
    Matrix probes;
    for (int i = 0; i < 30; ++i)
        probes.append(features(noise, 1 + i % 3, 2.5f));
    ::train(p);

    QJsonObject in;
    in["train"] = toJson(train);
    in["labels"] = pyref::toJson(labels);
    in["probes"] = toJson(probes);
    in["channels"] = Channels;
    // Each block of 6 values is reduced to 3 components, giving 12 columns, and three classes
    // leave two Fisher axes. The sign of an eigenvector is arbitrary but does not change
    // distances, so the votes can be compared although the axes may be mirrored. On a tie argmax
    // takes the first class, the rule tiedVotes() checks.
    CLASSIFIER_PYREF(ref, QStringLiteral(
        "x = np.array(inp['train']); y = np.array(inp['labels']); q = np.array(inp['probes'])\n"
        "m = x.mean(axis=0); s = x.std(axis=0, ddof=1)\n"
        "z = (x - m) / s; zq = (q - m) / s\n"
        "C = inp['channels']; b = x.shape[1] // C\n"
        "def pca(block):\n"
        "    w, v = np.linalg.eigh(np.cov(block, rowvar=False, bias=True))\n"
        "    order = np.argsort(-w)[:3]\n"
        "    return v[:, order].T\n"
        "models = [pca(z[:, c * b:(c + 1) * b]) for c in range(C)]\n"
        "proj = lambda d: np.hstack([d[:, c * b:(c + 1) * b] @ models[c].T for c in range(C)])\n"
        "P = proj(z); Pq = proj(zq)\n"
        "classes = sorted(set(y))\n"
        "means = [P[y == c].mean(axis=0) for c in classes]; mu = np.mean(means, axis=0)\n"
        "sw = sum(np.cov(P[y == c], rowvar=False) for c in classes)\n"
        "sb = sum((y == c).sum() * np.outer(mc - mu, mc - mu) for c, mc in zip(classes, means))\n"
        "w, v = np.linalg.eig(np.linalg.inv(sw) @ sb)\n"
        "axes = v.real[:, np.argsort(-np.abs(w.real))[:len(classes) - 1]].T\n"
        "T = P @ axes.T; Tq = Pq @ axes.T\n"
        "def vote(t):\n"
        "    near = np.argsort(np.linalg.norm(T - t, axis=1))[:10]\n"
        "    counts = [np.sum(y[near] == c) for c in classes]\n"
        "    return int(classes[int(np.argmax(counts))])\n"
        "out = [vote(t) for t in Tq]\n"),
        in);
    const QJsonArray expected = ref.toArray();
    QCOMPARE(expected.size(), probes.size());
    int same = 0;
    for (int i = 0; i < probes.size(); ++i)
        same += recognise(p, probes[i]) == expected[i].toInt();
    // No tolerance: all 30 probes must get the same label from both chains.
    QCOMPARE(same, int(probes.size()));
}

void TestPortalProcessor::onWorkerThread()
{
    auto* p = new PortalProcessor(4, 3.0f, 10, 0.7f, Channels, PortalPreprocessor::TesselKnnIndepChan);
    Noise noise(21);
    // The windows are collected before the move, while the processor still belongs to this thread.
    collect(*p, noise, {1, 2}, 15);
    QThread worker;
    p->moveToThread(&worker);
    p->setQThread(&worker);
    // The processor lives in the worker's thread by now, so the queued call runs the training
    // there, once that thread's event loop is up.
    connect(&worker, SIGNAL(started()), p, SLOT(runSlot()), Qt::QueuedConnection);
    // The QThread object itself belongs to the test's thread, so quit() is delivered here. The
    // waits below process events, and without them the worker would not end.
    connect(p, &PortalProcessor::finishThread, &worker, &QThread::quit, Qt::QueuedConnection);
    QSignalSpy result(p, &PortalProcessor::getTrainProcessResult);
    QSignalSpy running(p, &PortalProcessor::runningChanged);
    // With a thread set, postTrain() starts it and returns, and the result comes later.
    p->postTrain();
    // The worker may have trained and answered before a wait here would begin.
    QTRY_COMPARE_WITH_TIMEOUT(result.count(), 1, 10000);
    QCOMPARE(result.first().first().toBool(), true);
    // The processor is used and deleted from this thread below, which must wait until its own
    // thread has ended.
    QTRY_VERIFY_WITH_TIMEOUT(worker.isFinished(), 10000);
    QCOMPARE(recognise(*p, features(noise, 2)), 2);
    p->runningThread(true);
    QVERIFY(p->isThreadRunning());
    // The spy has listened since before the training, so a count of 1 means that only the explicit
    // runningThread(true) raised the signal.
    QCOMPARE(running.count(), 1);
    delete p;
}

QTEST_GUILESS_MAIN(TestPortalProcessor)
#include "tst_portalprocessor.moc"
