/*
 * These tests feed a VideoRecorder with generated pictures and sound, end the recording and then
 * read the result back with videotest::probe. The order is the same throughout: location, frame
 * rate and audio format are set before record(), pictures and PCM are sent while it records, and
 * the file is probed only after the recorder has stopped or been destroyed. Stopping has two
 * phases, a request and a later change of state, and several tests check what holds between them.
 * The failure tests instead look at the error reported and the state the recorder falls back to.
 */
#include "skips.h"
#include "simulators/video/simulatedcamera.h"
#include "video/videorecorder.h"
#include "videotestutil.h"

#include <QAudioFormat>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

class TestVideoRecorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsPicturesAtItsFrameRate();
    void takesNothingWhileStopped();
    void badLocationIsReportedAtRecordStart();
    void fullDiskStopsTheRecording();
    void stopWaitIsBoundedAndRunsNoEvents();
    void destroyingARecordingRecorderCompletesTheFile();
    void recordsSoundFromPcm();

private:
    static QImage picture(int number, QSize size = QSize(320, 240))
    {
        return SimulatedCamera::testPattern(size, number);
    }

    // Shared by all the tests, so each one uses a file name of its own. The folder and the
    // recordings in it go when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestVideoRecorder::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The spies keep signal arguments as QVariant, and these enum types have to be known to the
    // meta-type system for that.
    qRegisterMetaType<QMediaRecorder::RecorderState>();
    qRegisterMetaType<QMediaRecorder::Error>();
}

void TestVideoRecorder::recordsPicturesAtItsFrameRate()
{
    VIDEO_REQUIRE_FFMPEG();
    // Neither "sub" nor "folder" exists yet, so the recording succeeds only if the missing folders
    // are created.
    const QString path = m_dir.filePath("sub/folder/made.mp4");
    VideoRecorder recorder;
    recorder.setOutputLocation(QUrl::fromLocalFile(path));
    recorder.setVideoFrameRate(12);
    QSignalSpy states(&recorder, &VideoRecorder::recorderStateChanged);
    QSignalSpy durations(&recorder, &VideoRecorder::durationChanged);

    recorder.record();
    QCOMPARE(recorder.recorderState(), QMediaRecorder::RecordingState);
    QCOMPARE(recorder.actualLocation(), QUrl::fromLocalFile(path));
    for (int i = 0; i < 12; i++)
        QVERIFY(recorder.sendVideoFrame(picture(i)));
    // Duration is counted from pictures, not from the time that passed: 12 pictures at 12 per
    // second make 1000 ms, however fast the loop sent them.
    QCOMPARE(recorder.duration(), 1000);
    // A late picture sent twelve times fills the second second.
    QVERIFY(recorder.sendVideoFrame(picture(12), 12));
    QCOMPARE(recorder.duration(), 2000);
    QCOMPARE(durations.last().at(0).toLongLong(), 2000);

    recorder.stop();
    // stop() only asks for the end. The state stays RecordingState until the file is finished, but
    // pictures are refused from here on.
    QCOMPARE(recorder.recorderState(), QMediaRecorder::RecordingState);
    QVERIFY(!recorder.sendVideoFrame(picture(13)));
    QVERIFY(recorder.waitForStopped(30000));
    QCOMPARE(recorder.recorderState(), QMediaRecorder::StoppedState);
    // One change to RecordingState and one to StoppedState; the stop request itself reports
    // nothing.
    QCOMPARE(states.size(), 2);
    QCOMPARE(states.at(1).at(0).value<QMediaRecorder::RecorderState>(), QMediaRecorder::StoppedState);
    QCOMPARE(recorder.error(), QMediaRecorder::NoError);

    const videotest::Probe probe = videotest::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    // 12 single pictures and one repeated 12 times give 24 frames, which is 2.0 s at 12 per
    // second.
    QCOMPARE(probe.frames, 24);
    QVERIFY(std::abs(probe.duration - 2.0) < 0.05);
}

void TestVideoRecorder::takesNothingWhileStopped()
{
    VideoRecorder recorder;
    QSignalSpy errors(&recorder, &VideoRecorder::errorOccurred);
    QVERIFY(!recorder.sendVideoFrame(picture(0)));
    recorder.stop();
    // An idle recorder counts as stopped, so even a wait of 0 ms succeeds.
    QVERIFY(recorder.waitForStopped(0));
    // Without a location nothing starts, and the reason is given.
    recorder.record();
    QCOMPARE(recorder.recorderState(), QMediaRecorder::StoppedState);
    // Only record() reports an error; the refused picture and the stop() while idle before it add
    // none.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(recorder.error(), QMediaRecorder::LocationNotWritable);
}

void TestVideoRecorder::badLocationIsReportedAtRecordStart()
{
    QFile blocker(m_dir.filePath("plainfile"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    VideoRecorder recorder;
    // A folder that cannot exist: its parent is a file.
    recorder.setOutputLocation(QUrl::fromLocalFile(m_dir.filePath("plainfile/video.mp4")));
    // No picture is sent in this test, so this is the only size the recorder is told.
    recorder.setVideoResolution(QSize(320, 240));
    QSignalSpy errors(&recorder, &VideoRecorder::errorOccurred);
    QSignalSpy states(&recorder, &VideoRecorder::recorderStateChanged);
    recorder.record();
    // The failure may arrive through the event loop, which this wait keeps running.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.recorderState(), QMediaRecorder::StoppedState, 30000);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(recorder.error(), QMediaRecorder::ResourceError);
    QVERIFY(!recorder.errorString().isEmpty());
}

void TestVideoRecorder::fullDiskStopsTheRecording()
{
    if (!QFile::exists("/dev/full"))
        SIGMORA_SKIP_HERE("no /dev/full here");
    VideoRecorder recorder;
    // Linux lets this device be opened but fails every write to it with "No space left on device".
    recorder.setOutputLocation(QUrl::fromLocalFile("/dev/full"));
    recorder.setVideoFrameRate(12);
    QSignalSpy errors(&recorder, &VideoRecorder::errorOccurred);
    recorder.record();
    // Results are ignored because the recording may fail at any point in the loop, after which
    // pictures can be refused.
    for (int i = 0; i < 60; i++)
        recorder.sendVideoFrame(picture(i));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.recorderState(), QMediaRecorder::StoppedState, 30000);
    // One error for the whole recording, however many writes or pictures come after the first
    // failure.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(recorder.errorString().contains("space", Qt::CaseInsensitive), qPrintable(recorder.errorString()));
}

void TestVideoRecorder::stopWaitIsBoundedAndRunsNoEvents()
{
    VIDEO_REQUIRE_FFMPEG();
    const QString path = m_dir.filePath("long.mp4");
    VideoRecorder recorder;
    recorder.setOutputLocation(QUrl::fromLocalFile(path));
    recorder.setVideoFrameRate(12);
    QSignalSpy states(&recorder, &VideoRecorder::recorderStateChanged);
    recorder.record();
    // Far more work than a millisecond allows.
    QVERIFY(recorder.sendVideoFrame(picture(1, QSize(640, 480)), 600));

    bool ranEvents = false;
    // A zero timer fires on the next pass of the event loop, so the flag stays false only if
    // waitForStopped() blocks without handling events.
    QTimer::singleShot(0, this, [&ranEvents]() { ranEvents = true; });
    recorder.stop();
    QVERIFY(!recorder.waitForStopped(1));
    QVERIFY(!ranEvents);
    // A wait that times out leaves the recording ending in the background, and the state has not
    // moved yet.
    QCOMPARE(recorder.recorderState(), QMediaRecorder::RecordingState);

    // The file is still finished, with every picture, and the stop is reported when it is.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.recorderState(), QMediaRecorder::StoppedState, 60000);
    QCOMPARE(states.last().at(0).value<QMediaRecorder::RecorderState>(), QMediaRecorder::StoppedState);
    QCOMPARE(videotest::probe(path).frames, 600);
}

void TestVideoRecorder::destroyingARecordingRecorderCompletesTheFile()
{
    VIDEO_REQUIRE_FFMPEG();
    const QString path = m_dir.filePath("dropped.mp4");
    {
        // The recorder leaves this scope while still recording, without stop(). Its destructor has
        // to finish the file before returning, since the probe follows at once.
        VideoRecorder recorder;
        recorder.setOutputLocation(QUrl::fromLocalFile(path));
        recorder.setVideoFrameRate(12);
        recorder.record();
        for (int i = 0; i < 30; i++)
            recorder.sendVideoFrame(picture(i));
    }
    const videotest::Probe probe = videotest::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.frames, 30);
}

void TestVideoRecorder::recordsSoundFromPcm()
{
    VIDEO_REQUIRE_FFMPEG();
    const QString path = m_dir.filePath("pcm.mp4");
    VideoRecorder recorder;
    recorder.setOutputLocation(QUrl::fromLocalFile(path));
    recorder.setVideoFrameRate(12);
    // Sound sent later has to match this rate and channel count.
    recorder.setAudioFormat(44100, 1);
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    recorder.record();
    // Sound that arrives before the first picture is kept.
    QByteArray pcm(44100 * 2, Qt::Uninitialized);
    // The buffer holds one second of 16-bit mono, 44100 samples of 2 bytes. It starts
    // uninitialized, so the loop must fill all of it.
    auto* samples = reinterpret_cast<qint16*>(pcm.data());
    // A 1000 Hz sine. Its peak of 10000 stays well inside the qint16 range; sample 11, close to
    // the first peak, becomes 9999.
    for (int i = 0; i < 44100; i++)
        samples[i] = qint16(10000 * std::sin(2 * M_PI * 1000 * i / 44100.0));
    QVERIFY(recorder.sendAudio(pcm, format));
    // One picture held for 12 frames lasts one second, as long as the sound.
    QVERIFY(recorder.sendVideoFrame(picture(0), 12));
    // A format that does not match the recording is refused.
    format.setChannelCount(2);
    QVERIFY(!recorder.sendAudio(pcm, format));
    recorder.stop();
    QVERIFY(recorder.waitForStopped(30000));

    const videotest::Probe probe = videotest::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.audioCodec, QString("aac"));
    QCOMPARE(probe.channels, 1);
    QCOMPARE(probe.sampleRate, 44100);
    // AAC packs 1024 samples to a frame, about 23 ms at 44100 Hz, so the length need not be
    // exactly one second.
    QVERIFY2(std::abs(probe.audioDuration - 1.0) < 0.05, qPrintable(QString::number(probe.audioDuration)));
}

QTEST_MAIN(TestVideoRecorder)
#include "tst_videorecorder.moc"
