#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

// Writes pictures (and optionally interleaved float sound) to an MP4 file at a constant frame rate,
// with H.264 where the encoder exists and MPEG-4 part 2 otherwise. The file is fragmented every
// key frame, so a recording cut off by a crash or a killed process still opens up to its last
// fragment. Not thread-safe: one thread uses one writer.
class VideoFileWriter
{
public:
    enum class Codec { Auto = 0, H264 = 1, MPEG4 = 2 };

    struct Options
    {
        QString path;
        // Odd sizes are rounded down to even ones, as the 4:2:0 encoders require.
        QSize size;
        double frameRate = 12.0;
        // 0 (very low) to 4 (very high), the steps of QMediaRecorder::Quality.
        int quality = 1;
        Codec codec = Codec::Auto;
        // Seconds between key frames, and so between fragments.
        double keyFrameSeconds = 2.0;
        int encoderThreads = 4;
        // Sound is written only with a positive rate and channel count.
        int audioSampleRate = 0;
        int audioChannels = 0;
    };

    VideoFileWriter();
    ~VideoFileWriter();
    VideoFileWriter(const VideoFileWriter&) = delete;
    VideoFileWriter& operator=(const VideoFileWriter&) = delete;

    bool open(const Options& options);
    // Every picture is scaled to the file's size; repeat > 1 writes it that many times in a row.
    bool writeFrame(const QImage& image, int repeat = 1);
    // Interleaved samples in [-1, 1], as many channels as opened with.
    bool writeAudio(const float* samples, int frameCount);
    // Flushes the encoders and writes the index; false when any write failed.
    bool close();

    bool isOpen() const;
    QString errorString() const;
    QString path() const;
    QSize frameSize() const;
    double frameRate() const;
    qint64 framesWritten() const;
    qint64 audioFramesWritten() const;
    // The encoder in use: "libx264" or "mpeg4".
    QString videoEncoderName() const;

    static bool hasH264Encoder();
    static bool hasAacEncoder();
    static bool hasMp3Encoder();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
