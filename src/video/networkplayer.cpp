/*
 * Runs a QMediaPlayer on its own thread by posting each request to m_worker, which lives there.
 * The requests run in the order they were posted, so the player made by the constructor's one
 * exists before the later ones use it. Frames take the other way, from a relay sink on that thread
 * to the target, under the mutex in Shared.
 */
#include "video/networkplayer.h"

#include "video/mediabackend.h"

#include <QMutex>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

#include <atomic>

// The posted calls hold it by shared_ptr, so it outlives the NetworkPlayer while any of them is
// still waiting.
struct NetworkPlayer::Shared
{
    QMutex mutex;
    QVideoSink* target = nullptr;
    // Touched on the player's thread only.
    QMediaPlayer* player = nullptr;
    std::atomic<bool> reconnectPending{false};
};

NetworkPlayer::NetworkPlayer(QObject* parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
    , m_thread(new QThread())
    , m_worker(new QObject())
{
    m_thread->setObjectName(QStringLiteral("NetworkPlayer"));
    // Must come before the first invokeMethod(), which would otherwise run its call at once on the
    // caller's thread.
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();

    const std::shared_ptr<Shared> shared = m_shared;
    QObject* worker = m_worker;
    QMetaObject::invokeMethod(m_worker, [shared, worker, this]() {
        shared->player = new QMediaPlayer(worker);
        // The player writes into a sink of its own thread; frames are handed on under the lock,
        // so that the owner can let its sink go at any moment.
        auto* relay = new QVideoSink(worker);
        QObject::connect(
            relay, &QVideoSink::videoFrameChanged, relay,
            [shared](const QVideoFrame& frame) {
                QMutexLocker lock(&shared->mutex);
                if (shared->target)
                    shared->target->setVideoFrame(frame);
            },
            Qt::DirectConnection);
        shared->player->setVideoSink(relay);
        QObject::connect(shared->player, &QMediaPlayer::errorOccurred, this, &NetworkPlayer::errorOccurred,
                         Qt::QueuedConnection);
    });
}

NetworkPlayer::~NetworkPlayer()
{
    {
        QMutexLocker lock(&m_shared->mutex);
        // Taking the lock waits for a frame just being handed on; after that the old target is not
        // touched.
        m_shared->target = nullptr;
    }
    const std::shared_ptr<Shared> shared = m_shared;
    QMetaObject::invokeMethod(m_worker, [shared]() {
        if (shared->player)
            shared->player->stop();
        // The player is deleted on the thread it lives in, before quit() ends the event loop.
        delete shared->player;
        shared->player = nullptr;
        QThread::currentThread()->quit();
    });
}

void NetworkPlayer::setVideoSink(QVideoSink* sink)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->target = sink;
}

void NetworkPlayer::setSource(const QUrl& source)
{
    const std::shared_ptr<Shared> shared = m_shared;
    QMetaObject::invokeMethod(m_worker, [shared, source]() {
        if (shared->player)
            MediaBackend::setSource(shared->player, source);
    });
}

void NetworkPlayer::play()
{
    const std::shared_ptr<Shared> shared = m_shared;
    QMetaObject::invokeMethod(m_worker, [shared]() {
        if (shared->player)
            shared->player->play();
    });
}

void NetworkPlayer::stop()
{
    const std::shared_ptr<Shared> shared = m_shared;
    QMetaObject::invokeMethod(m_worker, [shared]() {
        if (shared->player)
            shared->player->stop();
    });
}

void NetworkPlayer::reconnect(const QUrl& source)
{
    // While a request waits, further ones return here and the source of the waiting one stands.
    if (m_shared->reconnectPending.exchange(true))
        return;
    const std::shared_ptr<Shared> shared = m_shared;
    QMetaObject::invokeMethod(m_worker, [shared, source]() {
        // Cleared before the slow open, so that a request made during it is queued anew.
        shared->reconnectPending = false;
        if (!shared->player)
            return;
        shared->player->stop();
        // Setting the same address again would otherwise be no change, and the player would not
        // reopen it.
        shared->player->setSource(QUrl());
        MediaBackend::setSource(shared->player, source);
        shared->player->play();
    });
}
