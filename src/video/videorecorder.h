#pragma once

#include <QImage>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

#include <memory>

class QAudioFormat;

// Records the pictures and the sound handed to it into one MP4 file, in the manner of
// QMediaRecorder: record(), stop() and the same states, signals and errors. Pictures are sent
// like those of a frame input, each one standing for 1 / videoFrameRate() seconds, so the duration
// is the number of pictures sent divided by the frame rate. Encoding runs on a thread of its own;
// the queue in front of it is bounded, and when it is full a picture stands in for the next ones,
// so the duration still keeps pace.
class VideoRecorder : public QObject
{
    Q_OBJECT
public:
    explicit VideoRecorder(QObject* parent = nullptr);
    // Finishes a recording still running, waiting for its file to be complete.
    ~VideoRecorder() override;

    void setOutputLocation(const QUrl& location);
    QUrl outputLocation() const;
    QUrl actualLocation() const;
    void setQuality(QMediaRecorder::Quality quality);
    QMediaRecorder::Quality quality() const;
    void setEncodingMode(QMediaRecorder::EncodingMode mode);
    QMediaRecorder::EncodingMode encodingMode() const;
    // H.264 or MPEG-4 video; an unspecified codec takes H.264 where the encoder exists.
    void setMediaFormat(const QMediaFormat& format);
    QMediaFormat mediaFormat() const;
    void setVideoFrameRate(qreal rate);
    qreal videoFrameRate() const;
    // With a valid resolution the file is opened at record(), so a bad path is reported at once;
    // otherwise the first picture decides the size.
    void setVideoResolution(const QSize& size);
    QSize videoResolution() const;
    // Sound is recorded when a rate and a channel count are set before record().
    void setAudioFormat(int sampleRate, int channels);
    int audioSampleRate() const { return m_audioRate; }
    int audioChannels() const { return m_audioChannels; }

    QMediaRecorder::RecorderState recorderState() const;
    qint64 duration() const;
    QMediaRecorder::Error error() const;
    QString errorString() const;
    // Pictures that stood in for others because the encoder fell behind.
    qint64 mergedFrames() const;

    // True when the picture was taken; false when not recording or when it is null.
    bool sendVideoFrame(const QImage& image, int times = 1);
    bool sendAudio(const float* samples, int frameCount);
    bool sendAudio(const QByteArray& data, const QAudioFormat& format);

    // Blocks, without running the event loop, until the file is complete or the time is up;
    // true when the recorder has stopped.
    bool waitForStopped(int timeoutMs);

public slots:
    void record();
    // Asks the encoder to finish; the state becomes StoppedState once the file is complete.
    void stop();

signals:
    void recorderStateChanged(QMediaRecorder::RecorderState state);
    void durationChanged(qint64 duration);
    void errorOccurred(QMediaRecorder::Error error, const QString& errorString);
    void actualLocationChanged(const QUrl& location);

private:
    struct Worker;

    void finishRecording(quint64 run);
    void fail(QMediaRecorder::Error error, const QString& text);

    QUrl m_output;
    QUrl m_actual;
    QMediaRecorder::Quality m_quality = QMediaRecorder::NormalQuality;
    QMediaRecorder::EncodingMode m_mode = QMediaRecorder::ConstantQualityEncoding;
    QMediaFormat m_format;
    qreal m_frameRate = 0.0;
    QSize m_resolution;
    int m_audioRate = 0;
    int m_audioChannels = 0;
    QMediaRecorder::RecorderState m_state = QMediaRecorder::StoppedState;
    QMediaRecorder::Error m_error = QMediaRecorder::NoError;
    QString m_errorString;
    qint64 m_sentFrames = 0;
    bool m_stopping = false;
    quint64 m_run = 0;
    std::unique_ptr<Worker> m_worker;
};
