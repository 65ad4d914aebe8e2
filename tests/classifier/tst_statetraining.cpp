#include "classifier/learningcsm.h"
#include "classifier/offlinedatasource.h"
#include "classifier/portalpreprocessor.h"
#include "classifier/portalprocessor.h"

#include "classifiertestutil.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cmath>
#include <memory>
#include <numbers>

using namespace classifiertest;

namespace {

constexpr int Rate = 250;
constexpr int Channels = 8;

// A state of the synthetic EEG: a rhythm at its frequency in every channel (amplitude and phase per
// channel) over broadband noise of about the same power.
Matrix eeg(double rhythmHz, double seconds, quint32 seed, int flatChannel = -1)
{
    Noise noise(seed);
    const int n = int(seconds * Rate);
    Matrix m(Channels);
    for (int c = 0; c < Channels; ++c) {
        const double amplitude = 12.0 + 2.0 * c;
        const double phase = 0.7 * c;
        for (int i = 0; i < n; ++i) {
            const double t = double(i) / Rate;
            const double rhythm = amplitude * std::sin(2 * std::numbers::pi * rhythmHz * t + phase);
            const double background = 15.0 * (noise.next() + noise.next() + noise.next());
            m[c].append(c == flatChannel ? 0.0f : float(rhythm + background));
        }
    }
    return m;
}

// The trainer's objects, built as the state trainer builds them for a profile of state records.
struct Training
{
    explicit Training(const QList<QString>& records)
        : preprocessor(1.0f, 45.0f, PortalPreprocessor::TesselKnn)
        , learning(Rate, 0.1, OfflineDataSource::EDFFile)
        , working(Rate, 0.1, OfflineDataSource::EDFFile)
    {
        processor = new PortalProcessor(4, std::max(0.5f, 60 / 20.0f), 10, 0.7f, Channels,
                                        PortalPreprocessor::TesselKnnIndepChan);
        QList<QString> files = records;
        filesRead = learning.setFileList(files, Channels, 4) && working.setFileList(files, Channels, 4);
        model = std::make_unique<LearningCSM>(&preprocessor, processor, &learning, &working);
        model->setChannelsCount(learning.getChannelsCount());
        model->initialize(2.0f, 0.5f, learning.getChannelsCount(), true, false);
    }
    ~Training()
    {
        model.reset();
        delete processor;
    }

    // Trains and answers whether the training succeeded.
    bool train()
    {
        QSignalSpy complete(model.get(), &LearningCSM::onTrainingComplete);
        model->trainFast();
        if (!complete.wait(60000))
            return false;
        return QTest::qWaitFor([this] { return model->workerThread()->isFinished(); }, 10000)
            && complete.first().first().toBool();
    }

    // Pushes a recording in blocks of 0.1 s, as the live data arrive, and returns the states named.
    QList<int> recognise(const Matrix& recording)
    {
        QList<int> states;
        auto connection = QObject::connect(processor, &Processor::newResults, [&states](const ProcessResult& r) {
            if (r.contains("Class"))
                states.append(int(r.value("Class")));
        });
        model->ResetDataBuffer();
        const int block = Rate / 10;
        for (int start = 0; start + block <= recording[0].size(); start += block) {
            QList<float> flat;
            for (const QList<float>& channel : recording)
                flat.append(channel.mid(start, block));
            model->sendSamples(&flat, block);
        }
        QObject::disconnect(connection);
        return states;
    }

    PortalPreprocessor preprocessor;
    PortalProcessor* processor = nullptr;
    OfflineDataSource learning;
    OfflineDataSource working;
    std::unique_ptr<LearningCSM> model;
    bool filesRead = false;
};

} // namespace

class TestStateTraining : public QObject
{
    Q_OBJECT
private slots:
    void recognisesHeldBackWindows();
    void flatChannelIsRefused();
};

// Two states, 10 Hz and 20 Hz rhythms in noise, recorded for 10 s each as EDF, replayed through the offline
// sources and trained; windows of fresh recordings of each state are named right at least 9 times in 10.
void TestStateTraining::recognisesHeldBackWindows()
{
    QTemporaryDir dir;
    QVERIFY(writeRecord(dir.filePath("1.edf"), eeg(10, 10, 1), Rate));
    QVERIFY(writeRecord(dir.filePath("2.edf"), eeg(20, 10, 2), Rate));
    Training training({dir.filePath("1.edf"), dir.filePath("2.edf")});
    QVERIFY(training.filesRead);
    QCOMPARE(training.learning.getChannelsCount(), Channels);
    QVERIFY2(training.train(), qPrintable(training.processor->lastError()));
    QVERIFY(training.model->isTrained());
    const ProcessResult rates = training.processor->results();
    QVERIFY(rates.value("rate_0") >= 0.7f && rates.value("rate_1") >= 0.7f);

    for (int state : {1, 2}) {
        const QList<int> named = training.recognise(eeg(state == 1 ? 10 : 20, 30, 100 + state));
        // 30 s in 2 s windows every 0.5 s.
        QCOMPARE(named.size(), 57);
        const double accuracy = double(named.count(state)) / double(named.size());
        QVERIFY2(accuracy >= 0.9, qPrintable(QStringLiteral("state %1: %2").arg(state).arg(accuracy)));
    }
}

// A record with a flat channel ends the training as a failure with the classifier's text, not a crash.
void TestStateTraining::flatChannelIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(writeRecord(dir.filePath("1.edf"), eeg(10, 10, 1), Rate));
    QVERIFY(writeRecord(dir.filePath("2.edf"), eeg(20, 10, 2, 3), Rate));
    Training training({dir.filePath("1.edf"), dir.filePath("2.edf")});
    QVERIFY(training.filesRead);
    QVERIFY(!training.train());
    QVERIFY(!training.model->isTrained());
    QCOMPARE(training.processor->lastError(), QStringLiteral("DPortalProcessor::runSlot code: 0001"));
    QVERIFY(training.recognise(eeg(10, 4, 5)).isEmpty());
}

QTEST_GUILESS_MAIN(TestStateTraining)
#include "tst_statetraining.moc"
