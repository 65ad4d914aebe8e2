#pragma once

#include "viewer/playbackfollower.h"

#include <QObject>

#include <memory>
#include <vector>

class Clock;
class QTimer;

// The record viewer's one time axis: its length in whole seconds, the position in whole milliseconds and
// whether it plays. While it plays a 40 ms timer advances the position by the clock, in whole milliseconds so
// that an hour of ticks is an hour. Videos follow it: at every start and move it waits, up to LandingWaitMs,
// until they show the frame at its position; a video that falls behind holds it within FollowToleranceMs of the
// frame it gives out, as a player waits for its buffer, and one that runs ahead, or whose frame has not moved for
// LandingWaitMs, is sent to where the axis will be when it has got there. The page shows what this reports and
// moves its views, videos and slider with it.
class RecordPlayback : public QObject
{
    Q_OBJECT
public:
    explicit RecordPlayback(QObject* parent = nullptr);

    // Ticks read time here; the studio's clock unless a test hands in its own.
    void setClock(Clock* clock);

    double durationSeconds() const { return m_duration; }
    // Rounds up to whole seconds, stops and goes back to 0.
    void setDurationSeconds(double seconds);
    // An axis of no length, told to nobody: the sources opened next stretch it again.
    void forgetDuration() { m_duration = 0; }

    int positionMs() const { return m_positionMs; }
    double positionSeconds() const { return m_positionMs / 1000.0; }
    // Clamps to the axis and reports it; mediaToo moves the videos as well (the driver's own reports do not).
    void setPos(double seconds, bool mediaToo = true);
    void setPosMs(qint64 ms, bool mediaToo = true);
    // The whole ms the seconds have reached, so that ms / 1000.0 comes back as ms, whatever the rounding of
    // seconds * 1000 (1.001 * 1000 is 1000.9999999999999).
    static qint64 wholeMs(double seconds);
    // A value the slider took by itself (keys, a drag, a shorter axis): the position, and the views, go there.
    void followSlider(int ms);
    // Seconds forward (negative: back) from the position, clamped; 0 does nothing.
    void advance(double seconds);

    bool isPlaying() const { return m_playing; }
    bool isPlayRequested() const { return m_playRequested; }
    // Starts only while "Play" asked for it; off always stops.
    void setPlaying(bool on);
    // "Play" and "Pause": they set and clear the request that setPlaying(true) waits for.
    void requestPlay();
    void requestPause();

    // Longest wait for the videos at a start or a move, and how far a video may be off before it is sent back.
    static constexpr int LandingWaitMs = 1000;
    static constexpr int FollowToleranceMs = 80;
    // The videos that follow the axis, sent to its position at every start (the page hands them in as it
    // starts) and every move while it plays.
    void setFollowers(std::vector<std::unique_ptr<PlaybackFollower>> followers);
    qsizetype followerCount() const { return qsizetype(m_followers.size()); }
    // Times a video was sent back into step since the last start.
    int corrections() const { return m_corrections; }

    // The user's hand on the slider: playing pauses while it is held and goes on when it lets go.
    void sliderPressed();
    void sliderReleased();
    void sliderJumped(int ms);
    void sliderMoved(int ms);

    // One step of the clock; the timer runs it.
    void tick();

signals:
    void durationChanged(double seconds);
    void positionChanged(double seconds, bool mediaToo);
    // After every start or stop, also one that changed nothing.
    void started();
    void stopped();

private:
    struct Follower
    {
        std::unique_ptr<PlaybackFollower> video;
        // The clock's ms when it was sent, -1 once it has landed; what its last landing took.
        qint64 sentAt = -1;
        qint64 latencyMs = 0;
        // The start of the frame it gave out at the last tick, and the clock's ms when that frame came.
        qint64 lastStart = -1;
        qint64 movedAt = 0;
    };

    void sendFollowers();
    void send(Follower& follower, qint64 ms, qint64 now);
    // Notes the landings; true while one that was sent at a start or move has yet to land.
    bool waitForFollowers(qint64 now);
    // The position the clock reached, or as far as the slowest video lets it go.
    qint64 heldByFollowers(qint64 position, qint64 now);
    void keepFollowersInStep(qint64 now);

    Clock* m_clock = nullptr;
    QTimer* m_timer = nullptr;
    double m_duration = 0;
    int m_positionMs = 0;
    bool m_playing = false;
    bool m_playRequested = false;
    bool m_wasPlaying = false;
    bool m_dragging = false;
    qint64 m_lastTick = 0;
    std::vector<Follower> m_followers;
    qint64 m_waitUntil = -1;
    int m_corrections = 0;
};
