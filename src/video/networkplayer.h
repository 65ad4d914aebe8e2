#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

#include <memory>

class QThread;
class QVideoSink;

// A QMediaPlayer on a thread of its own. This Qt opens a source inside setSource(), so an address
// that does not answer would hold the caller for as long as the network waits; here it holds only
// the player's thread. Frames go to the video sink given; errors come back on the owner's thread.
// Dropping the player never waits: a thread still stuck in an open ends by itself later.
class NetworkPlayer : public QObject
{
    Q_OBJECT
public:
    explicit NetworkPlayer(QObject* parent = nullptr);
    ~NetworkPlayer() override;

    // Not owned; no frame reaches it after the player is dropped or given another sink.
    void setVideoSink(QVideoSink* sink);
    void setSource(const QUrl& source);
    void play();
    void stop();
    // Stops, clears the source, sets it again and plays; requests made while one waits are merged.
    void reconnect(const QUrl& source);

signals:
    void errorOccurred(QMediaPlayer::Error error, const QString& errorString);

private:
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr;
};
