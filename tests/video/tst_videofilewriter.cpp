/*
 * Writes short MP4 files with the video writer and checks them from outside, by probing the
 * container or decoding the pictures again. The pictures are test patterns that carry a frame
 * number, so a decoded file can be compared by order and not just by length. The crash check needs
 * a process that really dies, so main has a second mode in which this same program writes a file
 * and kills itself; the parent then inspects what was left on disk. Tests share one temporary
 * folder and keep apart by file name.
 */
#include "skips.h"
#include "simulators/video/simulatedcamera.h"
#include "video/videofilewriter.h"
#include "videotestutil.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <vector>

class TestVideoFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesWhatFfprobeReads_data();
    void writesWhatFfprobeReads();
    void repeatedPicturesKeepTheirPlace();
    void writesSoundBesideThePictures();
    void refusesBadInput_data();
    void refusesBadInput();
    void fullDiskIsReported();
    void killedWriterLeavesAReadableFile();

private:
    QTemporaryDir m_dir;
};

void TestVideoFileWriter::initTestCase()
{
    // A failure here stops the whole run, which is wanted because the other tests build their
    // paths in this folder.
    QVERIFY(m_dir.isValid());
}

void TestVideoFileWriter::writesWhatFfprobeReads_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("expectedCodec");
    QTest::addColumn<QSize>("expectedSize");
    // The automatic choice depends on the FFmpeg at hand: H.264 if it has an encoder, otherwise
    // MPEG-4.
    const QString h264 = VideoFileWriter::hasH264Encoder() ? "h264" : "mpeg4";
    QTest::newRow("auto") << int(VideoFileWriter::Codec::Auto) << QSize(320, 240) << h264 << QSize(320, 240);
    QTest::newRow("mpeg4") << int(VideoFileWriter::Codec::MPEG4) << QSize(320, 240) << "mpeg4" << QSize(320, 240);
    // Odd sides are rounded down to even ones, so 321 by 243 is stored as 320 by 242.
    QTest::newRow("odd size") << int(VideoFileWriter::Codec::Auto) << QSize(321, 243) << h264 << QSize(320, 242);
}

void TestVideoFileWriter::writesWhatFfprobeReads()
{
    VIDEO_REQUIRE_FFMPEG();
    QFETCH(int, codec);
    QFETCH(QSize, size);
    QFETCH(QString, expectedCodec);
    QFETCH(QSize, expectedSize);
    // The row's tag keeps the files apart; its spaces become dashes, as in plain-odd-size.mp4.
    const QString path = m_dir.filePath(QString("plain-%1.mp4").arg(QTest::currentDataTag()).replace(' ', '-'));

    VideoFileWriter writer;
    VideoFileWriter::Options options;
    options.path = path;
    options.size = size;
    options.frameRate = 12;
    options.codec = VideoFileWriter::Codec(codec);
    QVERIFY2(writer.open(options), qPrintable(writer.errorString()));
    // 24 pictures at 12 a second make the two seconds expected below. They are drawn in the
    // requested size, so in the odd row the writer has to deal with the extra column and row
    // itself.
    for (int i = 0; i < 24; i++)
        QVERIFY(writer.writeFrame(SimulatedCamera::testPattern(size, i)));
    QCOMPARE(writer.framesWritten(), 24);
    // The file is closed before it is probed, and an error on closing fails the test just like one
    // on writing.
    QVERIFY2(writer.close(), qPrintable(writer.errorString()));

    const videotest::Probe probe = videotest::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QVERIFY(probe.formatName.contains("mp4"));
    QCOMPARE(probe.codec, expectedCodec);
    QCOMPARE(QSize(probe.width, probe.height), expectedSize);
    QCOMPARE(probe.frames, 24);
    QCOMPARE(videotest::rateOf(probe.frameRate), 12.0);
    QVERIFY2(std::abs(probe.duration - 2.0) < 0.05, qPrintable(QString::number(probe.duration)));
}

void TestVideoFileWriter::repeatedPicturesKeepTheirPlace()
{
    VIDEO_REQUIRE_FFMPEG();
    const QString path = m_dir.filePath("repeated.mp4");
    const QSize size(640, 480);
    VideoFileWriter writer;
    VideoFileWriter::Options options;
    options.path = path;
    options.size = size;
    options.frameRate = 12;
    options.quality = 4;
    QVERIFY(writer.open(options));
    // Picture 5 stands for a whole second, then pictures 6 and 7 follow once each.
    QVERIFY(writer.writeFrame(SimulatedCamera::testPattern(size, 5), 12));
    QVERIFY(writer.writeFrame(SimulatedCamera::testPattern(size, 6)));
    QVERIFY(writer.writeFrame(SimulatedCamera::testPattern(size, 7)));
    // A null picture is refused and takes up no time, even with a repeat count of 3: the file
    // still ends at 12 + 1 + 1 = 14 frames and closes normally.
    QVERIFY(writer.writeFrame(QImage(), 3) == false);
    QVERIFY(writer.close());

    const QList<QImage> frames = videotest::decodedFrames(path, size);
    QCOMPARE(frames.size(), 14);
    QList<int> numbers;
    for (const QImage& frame : frames)
        numbers.append(SimulatedCamera::frameNumberOf(frame));
    QCOMPARE(numbers, QList<int>({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 7}));
}

void TestVideoFileWriter::writesSoundBesideThePictures()
{
    VIDEO_REQUIRE_FFMPEG();
    if (!VideoFileWriter::hasAacEncoder())
        SIGMORA_SKIP_HERE("this FFmpeg has no AAC encoder");
    const QString path = m_dir.filePath("sound.mp4");
    VideoFileWriter writer;
    VideoFileWriter::Options options;
    options.path = path;
    options.size = QSize(320, 240);
    options.frameRate = 12;
    options.audioSampleRate = 48000;
    options.audioChannels = 2;
    QVERIFY2(writer.open(options), qPrintable(writer.errorString()));
    // Two seconds of a 440 Hz tone in blocks of 1000 samples, which are not the encoder's block size.
    std::vector<float> block(2 * 1000);
    // 96 blocks of 1000 samples at 48000 a second are two seconds. The left and right values
    // alternate in the block, and the sample number runs on across blocks so that the tone has no
    // jumps.
    for (int b = 0; b < 96; b++) {
        for (int i = 0; i < 1000; i++) {
            const float v = 0.5f * float(std::sin(2 * M_PI * 440 * (b * 1000 + i) / 48000.0));
            block[2 * i] = v;
            block[2 * i + 1] = -v;
        }
        // The count is per channel: 1000 here, although the block holds 2000 floats.
        QVERIFY(writer.writeAudio(block.data(), 1000));
        // Four blocks last 4000 / 48000 = 1/12 second, exactly one picture, so sound and pictures
        // advance together and 24 pictures are written.
        if (b % 4 == 0)
            QVERIFY(writer.writeFrame(SimulatedCamera::testPattern(options.size, b / 4)));
    }
    QCOMPARE(writer.audioFramesWritten(), 96000);
    QVERIFY(writer.close());

    const videotest::Probe probe = videotest::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.audioCodec, QString("aac"));
    QCOMPARE(probe.sampleRate, 48000);
    QCOMPARE(probe.channels, 2);
    QVERIFY2(std::abs(probe.audioDuration - 2.0) < 0.05, qPrintable(QString::number(probe.audioDuration)));
    QCOMPARE(probe.frames, 24);
}

void TestVideoFileWriter::refusesBadInput_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("rate");
    // Each row spoils one option and keeps the others usable, so a refusal can be traced to that
    // option.
    QTest::newRow("no path") << QString() << QSize(320, 240) << 12.0;
    // Rounded down to even sides, 1 by 1 leaves nothing to encode.
    QTest::newRow("no size") << m_dir.filePath("nosize.mp4") << QSize(1, 1) << 12.0;
    QTest::newRow("no rate") << m_dir.filePath("norate.mp4") << QSize(320, 240) << 0.0;
    QTest::newRow("missing folder") << m_dir.filePath("missing/folder/x.mp4") << QSize(320, 240) << 12.0;
}

void TestVideoFileWriter::refusesBadInput()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(double, rate);
    VideoFileWriter writer;
    VideoFileWriter::Options options;
    options.path = path;
    options.size = size;
    options.frameRate = rate;
    QVERIFY(!writer.open(options));
    QVERIFY(!writer.isOpen());
    QVERIFY(!writer.errorString().isEmpty());
    QVERIFY(!writer.writeFrame(SimulatedCamera::testPattern(QSize(320, 240), 0)));
    // A refused path may leave no file or an empty one, but no content. Without a path there is
    // nothing to look at.
    QVERIFY(!path.isEmpty() ? !QFile::exists(path) || QFileInfo(path).size() == 0 : true);
}

void TestVideoFileWriter::fullDiskIsReported()
{
    // On Linux, writes to this device fail with the error for a full disk.
    if (!QFile::exists("/dev/full"))
        SIGMORA_SKIP_HERE("no /dev/full here");
    VideoFileWriter writer;
    VideoFileWriter::Options options;
    options.path = "/dev/full";
    options.size = QSize(320, 240);
    // Buffering decides whether the error shows up on opening, writing or closing, so the three
    // results are gathered in one flag.
    bool ok = writer.open(options);
    for (int i = 0; ok && i < 48; i++)
        ok = writer.writeFrame(SimulatedCamera::testPattern(options.size, i));
    // close() stands first so that it runs even when an earlier step has already failed.
    ok = writer.close() && ok;
    QVERIFY(!ok);
    QVERIFY2(writer.errorString().contains("space", Qt::CaseInsensitive), qPrintable(writer.errorString()));
}

void TestVideoFileWriter::killedWriterLeavesAReadableFile()
{
    VIDEO_REQUIRE_FFMPEG();
    const QString path = m_dir.filePath("killed.mp4");
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--write-then-die", path});
    QVERIFY(child.waitForFinished(60000));
    // Death by SIGKILL is reported as a crash. A child that could not open its file returns 2 and
    // exits normally, so it is caught here and not mistaken for a killed writer.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // Five seconds were written with a key frame every two: the first two fragments are complete.
    const videotest::Probe probe = videotest::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    // 60 pictures were written, 24 to a fragment: two fragments make 48 pictures or 4 seconds, and
    // the last 12 pictures are lost with the process.
    QCOMPARE(probe.frames, 48);
    QVERIFY2(std::abs(probe.duration - 4.0) < 0.1, qPrintable(QString::number(probe.duration)));
}

// The child of the crash check: writes five seconds, then is killed before it can close the file.
static int writeThenDie(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    VideoFileWriter writer;
    VideoFileWriter::Options options;
    options.path = QString::fromLocal8Bit(argv[2]);
    options.size = QSize(320, 240);
    options.frameRate = 12;
    if (!writer.open(options))
        return 2;
    for (int i = 0; i < 60; i++)
        writer.writeFrame(SimulatedCamera::testPattern(options.size, i));
    // SIGKILL cannot be caught, so neither the writer's destructor nor any other cleanup runs. The
    // return below is reached only if raising it fails.
    std::raise(SIGKILL);
    return 3;
}

int main(int argc, char** argv)
{
    // This has to come before qExec, which would reject the unknown option. Each branch creates
    // its own application object, so there is only one per process.
    if (argc == 3 && qstrcmp(argv[1], "--write-then-die") == 0)
        return writeThenDie(argc, argv);
    QGuiApplication app(argc, argv);
    TestVideoFileWriter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_videofilewriter.moc"
