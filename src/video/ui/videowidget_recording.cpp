// The camera view's recording: the format, the recorder's reports, the start and stop, and the sound.
#include "video/ui/videowidget.h"

#include "core/globalconsole.h"
#include "core/texthelper.h"
#include "video/videofilewriter.h"
#include "video/videolog.h"
#include "video/videorecorder.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QStandardPaths>

#include <cmath>

QMediaFormat VideoWidget::defaultMediaFormat() const
{
    // What the recorder can write: H.264 where the encoder exists, MPEG-4 part 2 otherwise.
    QMediaFormat format(QMediaFormat::MPEG4);
    const QList<QMediaFormat::VideoCodec> videoCodecs =
        VideoFileWriter::hasH264Encoder() ? QList{QMediaFormat::VideoCodec::MPEG4, QMediaFormat::VideoCodec::H264}
                                          : QList{QMediaFormat::VideoCodec::MPEG4};
    for (QMediaFormat::VideoCodec codec : videoCodecs) {
        const QString description = QMediaFormat::videoCodecDescription(codec);
        qCDebug(lcVideo) << "Available codec" << description << codec;
        // Only H.264 is ever set explicitly. Without its encoder the format leaves this loop with
        // the video codec unspecified.
        if (description.contains(QStringLiteral("H.264")))
            format.setVideoCodec(codec);
    }
    qCDebug(lcVideo) << "Default codec" << format.videoCodec();
    QList<QMediaFormat::AudioCodec> audioCodecs;
    if (VideoFileWriter::hasAacEncoder())
        audioCodecs << QMediaFormat::AudioCodec::AAC;
    bool chosen = false;
    // AAC wins wherever it stands in the list, while MP3 is taken only if nothing was chosen
    // before it. With no AAC encoder the list is empty and no audio codec is set.
    for (QMediaFormat::AudioCodec codec : audioCodecs) {
        const QString description = QMediaFormat::audioCodecDescription(codec);
        if (description.contains(QStringLiteral("AAC"))) {
            format.setAudioCodec(codec);
            chosen = true;
        } else if (description.contains(QStringLiteral("MP3")) && !chosen) {
            format.setAudioCodec(codec);
            chosen = true;
        }
    }
    if (!chosen && !audioCodecs.isEmpty())
        format.setAudioCodec(audioCodecs.constFirst());
    return format;
}

// Ties a new recorder's reports to the view. Both pipelines call it right after creating their
// recorder; the network flag adds the steps that only network recordings need, pacing the sink and
// setting the start time.
void VideoWidget::watchRecorder(VideoRecorder* watched, bool network)
{
    // The pointer turns null when the recorder is deleted. Comparing it with the current recorder
    // keeps a late report about a replaced one from changing the present recording.
    const QPointer<VideoRecorder> guard(watched);
    sourceConnections << connect(
        watched, &VideoRecorder::durationChanged, this,
        [this, network, guard](qint64 ms) {
            // Rounded up, so that a frame interval that has only begun already counts as an
            // expected frame.
            if (network && sink && guard == recorder)
                sink->expectedFrameCount = int(std::ceil(ms / 1000.0 * MyVideoSink::PacedFrameRate));
            emit recordDurationChanged(ms);
        },
        Qt::QueuedConnection);
    sourceConnections << connect(
        watched, &VideoRecorder::errorOccurred, this,
        [](QMediaRecorder::Error error, const QString& text) {
            qCDebug(lcVideo) << "MEDIA ERROR" << text << error;
            // The text is escaped because the console line is markup; a "<" in a message would
            // otherwise be read as a tag.
            GlobalConsole::writeLine(QStringLiteral("<span style=\"color:#C30\">%1</span>").arg(text.toHtmlEscaped()));
        },
        Qt::QueuedConnection);
    // The location is read as the state changes, because the recorder may be gone when the
    // queued report arrives.
    sourceConnections << connect(watched, &VideoRecorder::recorderStateChanged, this,
                                 [this, network, guard](QMediaRecorder::RecorderState state) {
                                     const QString path = guard ? guard->actualLocation().toLocalFile() : QString();
                                     QMetaObject::invokeMethod(
                                         this,
                                         [this, network, guard, state, path]() {
                                             if (network)
                                                 qCDebug(lcVideo) << "MEDIA STATE" << state;
                                             if (state == QMediaRecorder::StoppedState) {
                                                 // A recorder that stopped by itself (a full disk) ends the recording.
                                                 if (recording && guard == recorder) {
                                                     // The flag is still set only if stopRecord did not
                                                     // ask for this stop, since it clears the flag before
                                                     // stopping the recorder.
                                                     recording = false;
                                                     stopSound();
                                                 }
                                                 // Sent for requested stops and for those the
                                                 // recorder made itself. The path is empty if the
                                                 // recorder was already gone when its state changed.
                                                 emit recordStopped(path);
                                             } else if (state == QMediaRecorder::RecordingState && network && sink
                                                        && guard == recorder) {
                                                 // A network recording's clock starts here, not in
                                                 // startRecord. Until this report has run,
                                                 // recordStartMs stays at -1 and onNetworkImage feeds
                                                 // no frames.
                                                 sink->triggerVideoFrameTimeRecording(true);
                                                 recordStartMs = m_clock->monotonicMs();
                                             }
                                         },
                                         Qt::QueuedConnection);
                                 });
}

void VideoWidget::startRecord(QString path, QMediaRecorder::Quality quality)
{
    // A call during a recording or while one is being stopped is ignored, without any signal.
    if (recording || m_stopping)
        return;
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) + QStringLiteral("/")
               + TextHelper::DateTimeFileString(m_clock->now(), true) + QStringLiteral(".mp4");
    recordPath = path;
    // The resolution is fixed from frameSize below, so a recording cannot begin before the source
    // has delivered its first frame. The caller learns of success only through recordStarted.
    if (frameSize.width() <= 0 || !recorder)
        return;
    recorder->setOutputLocation(QUrl::fromLocalFile(path));
    recorder->setQuality(quality);
    recorder->setEncodingMode(QMediaRecorder::ConstantQualityEncoding);
    recorder->setVideoResolution(frameSize);
    const bool network = player != nullptr;
    QAudioFormat soundFormat;
    if (!network && audioEnabled && !m_audioDevice.isNull()) {
        soundFormat = m_audioDevice.preferredFormat();
        recorder->setAudioFormat(soundFormat.sampleRate(), soundFormat.channelCount());
    } else {
        // Network recordings have no sound. The zeros replace the rate and channels that an
        // earlier recording may have left in the same recorder.
        recorder->setAudioFormat(0, 0);
    }
    qCDebug(lcVideo) << "START REC" << recorder->videoFrameRate();
    // The frame counter and the start time belong together: onLocalImage compares frames written
    // with the time since the start. The kept frame is dropped so that no picture from before the
    // recording is used to fill a gap.
    m_recordedFrames = 0;
    m_lastLocalFrame = QImage();
    recordStartMs = network ? -1 : m_clock->monotonicMs();
    recorder->record();
    // The recorder must have reached its recording state by the time record() returns. If it has
    // not, the flag stays false, the microphone is left closed and recordStarted is not sent.
    if (recorder->recorderState() != QMediaRecorder::RecordingState)
        return;
    recording = true;
    if (soundFormat.isValid())
        startSound();
    emit recordStarted(path);
}

void VideoWidget::startSound()
{
    // Releases a source that might be left over, so that no more than one microphone stream feeds
    // the view.
    stopSound();
    // This must be the same format that startRecord announced to the recorder, or the samples
    // would be described wrongly.
    const QAudioFormat format = m_audioDevice.preferredFormat();
    m_audioSource = new QAudioSource(m_audioDevice, format, this);
    m_audioStream = m_audioSource->start();
    // A microphone that fails does not end the recording; the picture goes on alone.
    if (!m_audioStream) {
        GlobalConsole::writeLine(QStringLiteral("<span style=\"color:#C30\">%1</span>")
                                     .arg(tr("The microphone cannot be opened; the video is recorded without sound")));
        stopSound();
        return;
    }
    // Sound goes to the recorder that was current at the start. If that one is deleted the data is
    // still read, but dropped, and it cannot end up in a successor's file.
    const QPointer<VideoRecorder> target(recorder);
    connect(m_audioStream, &QIODevice::readyRead, this, [this, target, format]() {
        // stopSound deletes the source later, so the stream can outlive the cleared pointer and
        // still signal.
        if (!m_audioStream)
            return;
        const QByteArray data = m_audioStream->readAll();
        if (target)
            target->sendAudio(data, format);
    });
}

// Can be called at any time and more than once. The stream belongs to the audio source and goes
// with it, so only its pointer is cleared.
void VideoWidget::stopSound()
{
    if (m_audioSource) {
        m_audioSource->stop();
        m_audioSource->deleteLater();
    }
    m_audioSource = nullptr;
    m_audioStream = nullptr;
}

// Ends the recording and waits, for a limited time, until the file is finished. The recordStopped
// signal does not come from here but from the state report set up in watchRecorder.
void VideoWidget::stopRecord()
{
    if (!recording || m_stopping)
        return;
    // Cleared before the recorder stops, so that the report of its stop is recognised as a
    // requested one. The sound is cut next, before the file is closed.
    recording = false;
    stopSound();
    // A recorder that has already stopped by itself leaves nothing to wait for.
    if (!recorder || recorder->recorderState() != QMediaRecorder::RecordingState)
        return;
    // The wait runs no events, so nothing can start or stop a recording meanwhile, and it is
    // bounded: an encoder that falls far behind finishes its file after the view has moved on.
    m_stopping = true;
    const qint64 stopStart = m_clock->monotonicMs();
    recorder->stop();
    const bool stopped = recorder->waitForStopped(StopTimeoutMs);
    m_stopping = false;
    qCDebug(lcVideo) << "Waited to stop for" << m_clock->monotonicMs() - stopStart << "ms";
    qCDebug(lcVideo) << "Recorded" << recorder->actualLocation().fileName();
    // Running out of time is not treated as a failure: the recorder is left to finish, and the
    // user is told which file is not ready yet.
    if (!stopped)
        GlobalConsole::writeLine(tr("The video file is still being finished: %1")
                                     .arg(recorder->actualLocation().toLocalFile()));
}
