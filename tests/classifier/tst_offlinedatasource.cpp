#include "classifier/offlinedatasource.h"

#include "classifiertestutil.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace classifiertest;

namespace {

// Channel c holds 1000 x c + the sample number, plus an offset per file.
Matrix ramps(int channels, int samples, float offset)
{
    Matrix m(channels);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            m[c].append(offset + 1000.0f * float(c) + float(i % 500));
    return m;
}

// The file's path, or nothing where it could not be written whole (a full disk, say).
QString writeText(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    QFile f(dir.filePath(name));
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.flush() ? f.fileName() : QString();
}

// Text of two channels of n samples: 0 ... n - 1 and 100 ... 100 + n - 1.
QByteArray twoChannelText(int n)
{
    QByteArray a, b;
    for (int i = 0; i < n; ++i) {
        a += QByteArray::number(i) + '\t';
        b += QByteArray::number(100 + i) + ' ';
    }
    return a + '\n' + b + '\n';
}

} // namespace

class TestOfflineDataSource : public QObject
{
    Q_OBJECT
private slots:
    void recordsByStateNumber();
    void unreadableRecord();
    void stacksAndEnd();
    void textFiles();
    void labelModes();
    void replayOnTimer();
    void montage();
};

void TestOfflineDataSource::recordsByStateNumber()
{
    QTemporaryDir dir;
    QVERIFY(writeRecord(dir.filePath("1.edf"), ramps(2, 500, 0), 250));
    QVERIFY(writeRecord(dir.filePath("x.edf"), ramps(2, 250, 0), 250));
    QVERIFY(writeRecord(dir.filePath("2.edf"), ramps(2, 750, -300), 250));
    QList<QString> paths = {dir.filePath("1.edf"), dir.filePath("x.edf"), dir.filePath("2.edf")};

    OfflineDataSource source(250, 0.1, OfflineDataSource::EDFFile);
    QVERIFY(source.setFileList(paths, 2, 4));
    QCOMPARE(source.files(), QList<QString>({dir.filePath("1.edf"), dir.filePath("2.edf")}));
    QVERIFY(source.isReady());
    QCOMPARE(source.getChannelsCount(), 2);
    QCOMPARE(source.fileLengths(), QList<int>({500, 750}));
    QCOMPARE(source.labelMode(), int(DataSource::LabelsPerFile));
    const QList<int> labels = source.labels();
    QCOMPARE(labels.size(), 1250);
    QCOMPARE(labels.count(1), 500);
    QCOMPARE(labels[499], 1);
    QCOMPARE(labels[500], 2);

    // Both files one after the other, physical values as written (to the 16-bit resolution of the record).
    const QList<QList<double>> data = source.data();
    QCOMPARE(data.size(), 2);
    QCOMPARE(data[1].size(), 1250);
    QVERIFY(std::fabs(data[1][3] - 1003.0) < 0.1);
    QVERIFY(std::fabs(data[0][500 + 7] - (-293.0)) < 0.1);

    // Labels not used: nothing to label by, so the source is not ready.
    OfflineDataSource unlabelled(250, 0.1, OfflineDataSource::EDFFile);
    QList<QString> one = {dir.filePath("1.edf")};
    QVERIFY(!unlabelled.setFileList(one, 0, 1));
    QVERIFY(!unlabelled.isReady());

    QList<QString> none;
    QVERIFY(!unlabelled.setFileList(none, 1, 0));
}

void TestOfflineDataSource::unreadableRecord()
{
    QTemporaryDir dir;
    QVERIFY(writeRecord(dir.filePath("1.edf"), ramps(2, 250, 0), 250));
    QVERIFY(!writeText(dir, "3.edf", "not a record at all").isEmpty());
    QList<QString> paths = {dir.filePath("1.edf"), dir.filePath("3.edf")};
    OfflineDataSource source(250, 0.1, OfflineDataSource::EDFFile);
    // The unreadable file leaves the list, so two labels meet one file.
    QVERIFY(!source.setFileList(paths, 1, 2));
    QCOMPARE(source.files(), QList<QString>({dir.filePath("1.edf")}));
    QVERIFY(!source.isReady());
}

// 0.1 s stacks at 250 Hz: stack n covers samples 25n ... 25n + 24; 100 samples give three stacks, and the
// fourth tick ends the replay.
void TestOfflineDataSource::stacksAndEnd()
{
    QTemporaryDir dir;
    QList<QString> paths = {writeText(dir, "1.txt", twoChannelText(100))};
    QVERIFY(!paths.contains(QString()));
    OfflineDataSource source(250, 0.1, OfflineDataSource::TextFile);
    QVERIFY(source.setFileList(paths, 1, 1));
    QSignalSpy stacks(&source, &DataSource::receivedNewStack);
    QSignalSpy ended(&source, &DataSource::endOfData);
    for (int tick = 0; tick < 4; ++tick)
        source.Send();
    QCOMPARE(stacks.count(), 3);
    QCOMPARE(ended.count(), 1);
    for (int n = 0; n < 3; ++n) {
        const auto stack = stacks[n][0].value<QList<QList<double>>>();
        QCOMPARE(stack.size(), 2);
        QCOMPARE(stack[0].size(), 25);
        QCOMPARE(stack[0].first(), 25.0 * n);
        QCOMPARE(stack[1].last(), 100.0 + 25 * n + 24);
        QCOMPARE(stacks[n][1].toInt(), 1);
    }
    // After the end the replay starts again from the first stack.
    source.Send();
    QCOMPARE(stacks.last()[0].value<QList<QList<double>>>()[0].first(), 0.0);
}

void TestOfflineDataSource::textFiles()
{
    QTemporaryDir dir;
    // Tabs and runs of blanks both separate; a trailing blank line adds no channel.
    QList<QString> paths = {writeText(dir, "4.txt", "1.5\t2  3\nx 5 6\n\n")};
    QVERIFY(!paths.contains(QString()));
    OfflineDataSource source(250, 0.004, OfflineDataSource::TextFile);
    QVERIFY(source.setFileList(paths, 1, 1));
    QCOMPARE(source.data(), QList<QList<double>>({{1.5, 2, 3}, {0, 5, 6}}));
    QCOMPARE(source.getChannelsCount(), 2);
    QCOMPARE(source.fileLengths(), QList<int>({3}));
    QSignalSpy stacks(&source, &DataSource::receivedNewStack);
    source.Send();
    QCOMPARE(stacks.count(), 1);
    QCOMPARE(stacks[0][1].toInt(), 4);
}

void TestOfflineDataSource::labelModes()
{
    QTemporaryDir dir;
    QList<QString> paths = {writeText(dir, "1.txt", twoChannelText(60)), writeText(dir, "2.txt", twoChannelText(60))};
    QVERIFY(!paths.contains(QString()));

    // Nothing to send before labels exist: the timer is not started.
    OfflineDataSource idle(paths, 250, 0.1, {}, OfflineDataSource::TextFile);
    idle.sendData(false);
    QTimer* timer = idle.findChild<QTimer*>();
    QVERIFY(timer);
    QVERIFY(!timer->isActive());

    // Without labels every stack carries label 0.
    idle.GetFromTxt();
    QSignalSpy unlabelled(&idle, &DataSource::receivedNewStack);
    idle.Send();
    QCOMPARE(unlabelled.count(), 1);
    QCOMPARE(unlabelled[0][1].toInt(), 0);

    // One label per sample: a stack takes the label of its last sample, also across files.
    OfflineDataSource source(paths, 250, 0.1, {}, OfflineDataSource::TextFile);
    source.GetFromTxt();
    QList<QList<int>> wrong = {QList<int>(60, 5)};
    QVERIFY(!source.setLabels(wrong));
    QList<QList<int>> perSample = {QList<int>(60, 5), QList<int>(60, 9)};
    perSample[0][24] = 7;
    QVERIFY(source.setLabels(perSample));
    QVERIFY(source.isReady());
    QCOMPARE(source.labelMode(), int(DataSource::LabelsPerSample));
    QSignalSpy stacks(&source, &DataSource::receivedNewStack);
    for (int i = 0; i < 4; ++i)
        source.Send();
    QCOMPARE(stacks.count(), 4);
    QCOMPARE(stacks[0][1].toInt(), 7);
    QCOMPARE(stacks[1][1].toInt(), 5);
    QCOMPARE(stacks[2][1].toInt(), 9); // samples 50 ... 74 straddle the two files
    QList<int> perFile = {1};
    QVERIFY(!source.setLabels(perFile));
}

void TestOfflineDataSource::replayOnTimer()
{
    QTemporaryDir dir;
    QList<QString> paths = {writeText(dir, "1.txt", twoChannelText(260))};
    QVERIFY(!paths.contains(QString()));
    OfflineDataSource source(paths, 250, 0.1, {}, OfflineDataSource::TextFile);
    QVERIFY(source.setFileList(paths, 1, 1));
    QSignalSpy stacks(&source, &DataSource::receivedNewStack);
    QSignalSpy ended(&source, &DataSource::endOfData);
    source.sendData(false);
    QTimer* timer = source.findChild<QTimer*>();
    QCOMPARE(timer->interval(), 1);
    QVERIFY(ended.wait(10000));
    QCOMPARE(stacks.count(), 10);
    QVERIFY(!timer->isActive());

    // Real-time pacing ticks once per stack length.
    source.sendData(true);
    QCOMPARE(timer->interval(), 100);
    timer->stop();
}

void TestOfflineDataSource::montage()
{
    DataSource::Channel difference{"F3-A1", 1, 2, 2.0};
    DataSource::Channel plain{"Fp1", 0, 0, 1.0};
    OfflineDataSource source({}, 250, 0.1, {difference, plain}, OfflineDataSource::TextFile);
    QList<QList<double>> input = {{1, 2}, {10, 20}, {3, 4}};
    source.doMontage(input);
    QCOMPARE(source.currentStack(), QList<QList<double>>({{14, 32}, {1, 2}}));
}

QTEST_GUILESS_MAIN(TestOfflineDataSource)
#include "tst_offlinedatasource.moc"
