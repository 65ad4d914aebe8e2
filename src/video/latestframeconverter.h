#pragma once

#include <QImage>
#include <QMutex>
#include <QVideoFrame>
#include <QWaitCondition>

#include <functional>

class QThread;

// Turns the frames a decoder gives out into pictures on a thread of its own, always the newest: a frame
// that a newer one overtakes before its turn is left out, so that however slow the conversion, at most one
// frame waits beside the one being converted, and the decoder, which plays on its own clock, never waits.
// After a restart (a seek, a new file) only a frame that ends after the time asked for is taken; one taken
// to be held on (a paused seek) is the last until release().
class LatestFrameConverter
{
public:
    using Converter = std::function<QImage(const QVideoFrame&)>;

    struct Picture
    {
        QImage image;
        qint64 startUs = -1;
        // The frame a restart with hold asked for: the player pauses on it.
        bool held = false;
    };

    // shown runs on the converting thread for each picture (nothing is converted or restarted meanwhile);
    // notify when the frame a restart asked for came (on the offering thread) and when a conversion ended
    // without a picture to show (on the converting thread).
    LatestFrameConverter(std::function<void(Picture&&)> shown, std::function<void()> notify);
    // close()
    ~LatestFrameConverter();

    // FFmpeg's scaler unless one is set (tests slow it down).
    void setConverter(Converter converter);

    // Any thread.
    void offer(const QVideoFrame& frame);
    // Frames offered before are left out; awaitUs below 0 takes the next frame whatever its time.
    void restart(qint64 awaitUs, bool hold);
    // Nothing more is taken until release(), but the frame a restart with hold still waits for: a pause keeps the
    // frame shown.
    void hold();
    void release();
    // The frame at the end of a file may end before the time asked for; it is taken all the same.
    void stopAwaiting();
    // Ends the thread; nothing is offered or shown after this.
    void close();

    // The frame a restart asked for has come (or none was asked for).
    bool hasLanded() const;
    // The span of the newest frame taken from the decoder, in µs of the file; -1 before the first.
    qint64 takenStartUs() const;
    qint64 takenEndUs() const;
    // Frames overtaken before they were converted.
    qint64 droppedFrames() const;
    // Frames taken and not yet shown: the one waiting and the one being converted.
    int waitingFrames() const;

private:
    void run();

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    std::function<void(Picture&&)> m_shown;
    std::function<void()> m_notify;
    Converter m_converter;
    QVideoFrame m_pending;
    bool m_pendingHeld = false;
    bool m_converting = false;
    quint64 m_serial = 0;
    qint64 m_awaitUs = -1;
    bool m_holdFirst = false;
    bool m_holding = false;
    qint64 m_takenStartUs = -1;
    qint64 m_takenEndUs = -1;
    qint64 m_dropped = 0;
    bool m_closed = false;
    QThread* m_thread = nullptr;
};
