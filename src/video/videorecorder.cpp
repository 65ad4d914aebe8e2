/*
 * Turns pictures and sound into a video file on an encoder thread, with the recorder's state kept
 * on the owner's side. record() builds a Worker from the current settings and starts its thread;
 * sendVideoFrame() and sendAudio() queue items, and the thread takes them out in order and writes
 * them. stop() only marks the queue as closing, and the thread then writes what is left and posts
 * finishRecording() back to the recorder. Settings are read by record(), so they must be set
 * before it. The Worker's mutex guards the queue, its counters and the error text that both sides
 * share.
 */
#include "video/videorecorder.h"

#include "core/fileutilities.h"
#include "video/videofilewriter.h"

#include <QAudioFormat>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <cmath>
#include <deque>
#include <vector>

namespace {

constexpr qreal kDefaultFrameRate = 25.0;

} // namespace

// One recording: its options, its queue and its thread. The options and limits are filled in
// before the thread starts; after that run() uses the options without the lock and may still set
// the picture size.
struct VideoRecorder::Worker
{
    // Holds either a picture or sound; a null picture marks the item as sound, which is how post()
    // and run() tell them apart.
    struct Item
    {
        QImage picture;
        // How many frame periods the picture fills in the file; post() raises it when later
        // pictures are merged into this one.
        int times = 0;
        std::vector<float> sound;
    };

    VideoFileWriter::Options options;
    bool openAtStart = false;
    int pictureLimit = 24;
    // Counted in single sample values over all channels, not in frames; 0 means no limit.
    qint64 soundLimit = 0;

    QMutex mutex;
    QWaitCondition wake;
    std::deque<Item> queue;
    int queuedPictures = 0;
    qint64 queuedSound = 0;
    qint64 merged = 0;
    qint64 droppedSound = 0;
    bool closing = false;
    QString error;
    QThread* thread = nullptr;

    // Waits for the thread, which ends only after close(), so destroying a Worker that was not
    // closed would block for good. The wait also keeps run() from using freed members.
    ~Worker()
    {
        if (thread) {
            thread->wait();
            delete thread;
        }
    }

    // Never blocks the sender: when the queue is full, sound is dropped and counted, and a picture
    // is merged into one already waiting.
    void post(Item item)
    {
        QMutexLocker lock(&mutex);
        if (item.picture.isNull()) {
            const qint64 samples = qint64(item.sound.size());
            if (soundLimit > 0 && queuedSound + samples > soundLimit) {
                droppedSound += samples;
                return;
            }
            queuedSound += samples;
        } else if (queuedPictures >= pictureLimit) {
            // The encoder is behind: the newest queued picture stands in for this one.
            for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
                if (!it->picture.isNull()) {
                    // With a limit of 50 and 50 pictures waiting, the next one sent with times 1
                    // raises the newest from 1 to 2, so the file keeps its length. Sound items met
                    // on the way back are skipped.
                    it->times += item.times;
                    merged += item.times;
                    return;
                }
            }
        } else {
            queuedPictures++;
        }
        queue.push_back(std::move(item));
        wake.wakeOne();
    }

    // Only sets the flag and wakes the thread; run() leaves its loop once the queue is empty as
    // well, so items posted earlier are still written.
    void close()
    {
        QMutexLocker lock(&mutex);
        closing = true;
        wake.wakeOne();
    }

    // The encoder thread's body. It touches the recorder only through queued calls, so the
    // recorder's state and signals stay on the recorder's own thread.
    void run(VideoRecorder* owner, quint64 run)
    {
        VideoFileWriter writer;
        bool opened = false;
        bool failed = false;
        // Sound that came before the first picture, held back while the file cannot be opened for
        // want of a size.
        std::vector<std::vector<float>> early;
        // Stores the error for finishRecording() and also posts it to the recorder, so a failure
        // is announced while the recording is still running. The run number keeps a late call from
        // touching a newer recording.
        const auto report = [&](const QString& text) {
            failed = true;
            {
                QMutexLocker lock(&mutex);
                error = text;
            }
            QMetaObject::invokeMethod(
                owner,
                [owner, text, run]() {
                    if (owner->m_run != run || owner->m_state == QMediaRecorder::StoppedState)
                        return;
                    owner->fail(QMediaRecorder::ResourceError, text);
                    owner->stop();
                },
                Qt::QueuedConnection);
        };
        if (openAtStart) {
            opened = writer.open(options);
            if (!opened)
                report(writer.errorString());
        }
        for (;;) {
            Item item;
            {
                QMutexLocker lock(&mutex);
                while (queue.empty() && !closing)
                    wake.wait(&mutex);
                // Reached with an empty queue only when closing, because the wait above goes on
                // otherwise.
                if (queue.empty())
                    break;
                item = std::move(queue.front());
                queue.pop_front();
                // The room is given back before encoding starts, so senders can refill the queue
                // while this item is written.
                if (item.picture.isNull())
                    queuedSound -= qint64(item.sound.size());
                else
                    queuedPictures--;
            }
            // After a failure items are still taken out and thrown away, so the queue cannot fill
            // up and the loop still ends on close().
            if (failed)
                continue;
            if (item.picture.isNull()) {
                if (!opened)
                    early.push_back(std::move(item.sound));
                else if (!writer.writeAudio(item.sound.data(), int(item.sound.size()) / options.audioChannels))
                    report(writer.errorString());
                continue;
            }
            if (!opened) {
                // No usable resolution was set, so the first picture decides the size for the
                // whole file.
                options.size = item.picture.size();
                opened = writer.open(options);
                if (!opened) {
                    report(writer.errorString());
                    continue;
                }
            }
            for (const std::vector<float>& sound : early)
                writer.writeAudio(sound.data(), int(sound.size()) / options.audioChannels);
            early.clear();
            if (!writer.writeFrame(item.picture, item.times))
                report(writer.errorString());
        }
        // The order of the tests matters: an opened file is closed even after a failure, but an
        // error from closing is kept only when no earlier one was reported.
        if (opened && !writer.close() && !failed) {
            QMutexLocker lock(&mutex);
            error = writer.errorString();
        }
        QMetaObject::invokeMethod(owner, [owner, run]() { owner->finishRecording(run); }, Qt::QueuedConnection);
    }
};

VideoRecorder::VideoRecorder(QObject* parent)
    : QObject(parent)
{
}

// close() must come before reset(), whose destructor waits for the thread. The calls the thread
// has queued for this object are discarded by Qt along with it.
VideoRecorder::~VideoRecorder()
{
    if (m_worker)
        m_worker->close();
    m_worker.reset();
}

void VideoRecorder::setOutputLocation(const QUrl& location)
{
    m_output = location;
}

QUrl VideoRecorder::outputLocation() const
{
    return m_output;
}

QUrl VideoRecorder::actualLocation() const
{
    return m_actual;
}

void VideoRecorder::setQuality(QMediaRecorder::Quality quality)
{
    m_quality = quality;
}

QMediaRecorder::Quality VideoRecorder::quality() const
{
    return m_quality;
}

void VideoRecorder::setEncodingMode(QMediaRecorder::EncodingMode mode)
{
    m_mode = mode;
}

QMediaRecorder::EncodingMode VideoRecorder::encodingMode() const
{
    return m_mode;
}

void VideoRecorder::setMediaFormat(const QMediaFormat& format)
{
    m_format = format;
}

QMediaFormat VideoRecorder::mediaFormat() const
{
    return m_format;
}

void VideoRecorder::setVideoFrameRate(qreal rate)
{
    m_frameRate = rate;
}

qreal VideoRecorder::videoFrameRate() const
{
    return m_frameRate > 0.0 ? m_frameRate : kDefaultFrameRate;
}

void VideoRecorder::setVideoResolution(const QSize& size)
{
    m_resolution = size;
}

QSize VideoRecorder::videoResolution() const
{
    return m_resolution;
}

// An invalid pair is stored as 0 and 0, which switches sound off: sendAudio() then refuses
// everything.
void VideoRecorder::setAudioFormat(int sampleRate, int channels)
{
    const bool valid = sampleRate > 0 && channels > 0 && channels <= 8;
    m_audioRate = valid ? sampleRate : 0;
    m_audioChannels = valid ? channels : 0;
}

QMediaRecorder::RecorderState VideoRecorder::recorderState() const
{
    return m_state;
}

// Rounded down to whole milliseconds: 10 pictures at 30 per second are 333.33, given as 333.
qint64 VideoRecorder::duration() const
{
    return qint64(std::floor(m_sentFrames * 1000.0 / videoFrameRate()));
}

QMediaRecorder::Error VideoRecorder::error() const
{
    return m_error;
}

QString VideoRecorder::errorString() const
{
    return m_errorString;
}

// The count lives in the Worker, so it falls back to 0 once finishRecording() has released it.
qint64 VideoRecorder::mergedFrames() const
{
    if (!m_worker)
        return 0;
    QMutexLocker lock(&m_worker->mutex);
    return m_worker->merged;
}

void VideoRecorder::record()
{
    if (m_state != QMediaRecorder::StoppedState)
        return;
    m_error = QMediaRecorder::NoError;
    m_errorString.clear();
    // A location without the file scheme is taken as a plain path.
    const QString path = m_output.isLocalFile() ? m_output.toLocalFile() : m_output.toString();
    if (path.isEmpty()) {
        fail(QMediaRecorder::LocationNotWritable, tr("No file to record into"));
        return;
    }
    const QFileInfo info(path);
    FileUtilities::createIfNotExists(info.absolutePath());
    m_actual = QUrl::fromLocalFile(info.absoluteFilePath());
    emit actualLocationChanged(m_actual);

    auto worker = std::make_unique<Worker>();
    worker->options.path = info.absoluteFilePath();
    worker->options.size = m_resolution;
    worker->options.frameRate = videoFrameRate();
    worker->options.quality = int(m_quality);
    switch (m_format.videoCodec()) {
    case QMediaFormat::VideoCodec::H264:
        worker->options.codec = VideoFileWriter::Codec::H264;
        break;
    case QMediaFormat::VideoCodec::MPEG4:
        worker->options.codec = VideoFileWriter::Codec::MPEG4;
        break;
    default:
        worker->options.codec = VideoFileWriter::Codec::Auto;
        break;
    }
    if (m_audioRate > 0 && VideoFileWriter::hasAacEncoder()) {
        worker->options.audioSampleRate = m_audioRate;
        worker->options.audioChannels = m_audioChannels;
        // Ten seconds of sound: 48000 Hz with 2 channels allows 960000 values.
        worker->soundLimit = qint64(m_audioRate) * m_audioChannels * 10;
    }
    worker->openAtStart = m_resolution.width() >= 2 && m_resolution.height() >= 2;
    // Two seconds of pictures but at least 8: a rate of 25 gives 50, a rate of 3 gives 8 instead
    // of 6.
    worker->pictureLimit = qMax(8, int(std::ceil(videoFrameRate() * 2)));

    m_sentFrames = 0;
    m_stopping = false;
    // Each recording gets a new number, by which calls still queued from an earlier one are
    // recognised and ignored.
    const quint64 run = ++m_run;
    // The object stays at this address when the unique_ptr is moved into m_worker, and its
    // destructor waits for the thread, so the pointer remains valid for all of run().
    Worker* raw = worker.get();
    worker->thread = QThread::create([raw, this, run]() { raw->run(this, run); });
    worker->thread->setObjectName(QStringLiteral("VideoRecorder"));
    m_worker = std::move(worker);
    m_state = QMediaRecorder::RecordingState;
    m_worker->thread->start();
    emit recorderStateChanged(m_state);
    emit durationChanged(0);
}

// The state stays RecordingState until finishRecording(); meanwhile m_stopping makes the send
// methods refuse input and a second stop() do nothing.
void VideoRecorder::stop()
{
    if (m_state != QMediaRecorder::RecordingState || m_stopping || !m_worker)
        return;
    m_stopping = true;
    m_worker->close();
}

// Does not ask for the stop itself: without an earlier stop() the thread normally runs on and the
// wait times out.
bool VideoRecorder::waitForStopped(int timeoutMs)
{
    if (m_state == QMediaRecorder::StoppedState || !m_worker)
        return true;
    if (!m_worker->thread->wait(QDeadlineTimer(qMax(0, timeoutMs))))
        return false;
    // Called directly, as the call queued by the thread cannot run while this one blocks; when
    // that arrives later, the state or run number turns it away.
    finishRecording(m_run);
    return true;
}

bool VideoRecorder::sendVideoFrame(const QImage& image, int times)
{
    if (m_state != QMediaRecorder::RecordingState || m_stopping || !m_worker || image.isNull() || times <= 0)
        return false;
    Worker::Item item;
    item.picture = image;
    item.times = times;
    m_worker->post(std::move(item));
    // Merged pictures count too, so duration() follows what was sent and not how far the encoder
    // has got.
    m_sentFrames += times;
    emit durationChanged(duration());
    return true;
}

bool VideoRecorder::sendAudio(const float* samples, int frameCount)
{
    if (m_state != QMediaRecorder::RecordingState || m_stopping || !m_worker || m_audioRate <= 0 || frameCount <= 0
        || !samples)
        return false;
    Worker::Item item;
    // The values are copied, so the caller may reuse its buffer on return.
    item.sound.assign(samples, samples + qsizetype(frameCount) * m_audioChannels);
    m_worker->post(std::move(item));
    return true;
}

bool VideoRecorder::sendAudio(const QByteArray& data, const QAudioFormat& format)
{
    if (!format.isValid() || format.channelCount() != m_audioChannels || format.bytesPerSample() <= 0)
        return false;
    const int bytesPerFrame = format.bytesPerFrame();
    // Bytes of an incomplete last frame are left out: 10 bytes at 4 per frame give 2 frames.
    const int frames = int(data.size() / bytesPerFrame);
    std::vector<float> samples(size_t(frames) * m_audioChannels);
    const char* bytes = data.constData();
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = format.normalizedSampleValue(bytes + i * format.bytesPerSample());
    return sendAudio(samples.data(), frames);
}

// May be reached twice for one recording, from the queue and from waitForStopped(); the first call
// does the work.
void VideoRecorder::finishRecording(quint64 run)
{
    if (run != m_run || m_state == QMediaRecorder::StoppedState || !m_worker)
        return;
    // The queued call is posted from inside run(), so the thread may still be on its way out.
    m_worker->thread->wait();
    QString error;
    {
        QMutexLocker lock(&m_worker->mutex);
        error = m_worker->error;
    }
    // Released before the signals below, so a handler of the state change can start the next
    // recording at once.
    m_worker.reset();
    m_state = QMediaRecorder::StoppedState;
    m_stopping = false;
    // An error already announced by the queued report is not announced again.
    if (!error.isEmpty() && m_error == QMediaRecorder::NoError)
        fail(QMediaRecorder::ResourceError, error);
    emit recorderStateChanged(m_state);
}

void VideoRecorder::fail(QMediaRecorder::Error error, const QString& text)
{
    if (m_error != QMediaRecorder::NoError && m_errorString == text)
        return;
    m_error = error;
    m_errorString = text;
    emit errorOccurred(error, text);
}
