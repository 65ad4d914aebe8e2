/*
 * Keeps the playing position of the record viewer's time axis and holds the videos beside it in
 * step. While playing, a timer calls tick(), which advances the position by the time the clock has
 * measured, not by a count of ticks. Moves made with mediaToo send the videos to the new position,
 * and the axis then waits a limited time for them to land. Afterwards it is held back by slow
 * videos, and those that have drifted away are sent again.
 */
#include "viewer/recordplayback.h"

#include "core/clock.h"
#include "viewer/viewerlog.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

RecordPlayback::RecordPlayback(QObject* parent)
    : QObject(parent)
    , m_clock(Clock::system())
{
}

void RecordPlayback::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
}

void RecordPlayback::setDurationSeconds(double seconds)
{
    // Rounded up so that the end of the record can be reached: 12.3 seconds give an axis of 13.
    m_duration = int(std::ceil(seconds));
    emit durationChanged(m_duration);
    setPlaying(false);
    setPos(0, true);
}

// Rounds down to whole milliseconds without losing one to floating-point error: 1.2347 rounds to
// 1235, which lies past it, and becomes 1234. Positive infinity gives the largest int; NaN and
// negative infinity give 0.
qint64 RecordPlayback::wholeMs(double seconds)
{
    if (!std::isfinite(seconds))
        return seconds > 0 ? std::numeric_limits<int>::max() : 0;
    // seconds * 1000 may fall just short of the whole ms that ms / 1000.0 came from: the nearest whole ms,
    // one back when it lies past the seconds
    qint64 ms = std::llround(std::clamp(seconds * 1000, -1e15, 1e15));
    if (double(ms) / 1000.0 > seconds)
        --ms;
    return ms;
}

void RecordPlayback::setPos(double seconds, bool mediaToo)
{
    setPosMs(wholeMs(seconds), mediaToo);
}

// Positions outside the record are clamped to its ends, so callers may pass any sum.
void RecordPlayback::setPosMs(qint64 ms, bool mediaToo)
{
    m_positionMs = int(std::clamp<qint64>(ms, 0, qint64(m_duration) * 1000));
    emit positionChanged(positionSeconds(), mediaToo);
    // A move while playing takes the videos along, and the axis waits for them there.
    if (mediaToo && m_playing)
        sendFollowers();
}

void RecordPlayback::setFollowers(std::vector<std::unique_ptr<PlaybackFollower>> followers)
{
    m_followers.clear();
    // Ends a wait that was meant for the videos just removed.
    m_waitUntil = -1;
    for (auto& video : followers)
        m_followers.push_back(Follower{std::move(video)});
}

void RecordPlayback::sendFollowers()
{
    if (m_followers.empty())
        return;
    const qint64 now = m_clock->monotonicMs();
    for (Follower& follower : m_followers)
        send(follower, m_positionMs, now);
    m_waitUntil = now + LandingWaitMs;
    m_lastTick = now;
}

// A sentAt of 0 or more marks the video as on its way until waitForFollowers() sees it land;
// lastStart is reset so that its next frame counts as movement.
void RecordPlayback::send(Follower& follower, qint64 ms, qint64 now)
{
    follower.sentAt = now;
    follower.lastStart = -1;
    follower.video->playFrom(ms);
}

// Also measures how long each landing took, which keepFollowersInStep() uses to aim ahead.
bool RecordPlayback::waitForFollowers(qint64 now)
{
    bool waiting = false;
    for (Follower& follower : m_followers) {
        if (follower.sentAt < 0)
            continue;
        if (follower.video->hasLanded()) {
            follower.latencyMs = now - follower.sentAt;
            follower.sentAt = -1;
        } else {
            waiting = true;
        }
    }
    // A video that does not land in time is left to catch up: the axis goes on.
    if (waiting && now < m_waitUntil)
        return true;
    // From here on no wait applies until sendFollowers() sets a new deadline, so a single video
    // sent into step does not stop the axis.
    m_waitUntil = -1;
    return false;
}

// Finds the furthest position the landed videos allow; those still on their way or without a frame
// set no limit.
qint64 RecordPlayback::heldByFollowers(qint64 position, qint64 now)
{
    qint64 limit = std::numeric_limits<qint64>::max();
    for (Follower& follower : m_followers) {
        const qint64 start = follower.video->frameStartMs();
        if (follower.sentAt >= 0 || start < 0)
            continue;
        if (start != follower.lastStart) {
            follower.lastStart = start;
            follower.movedAt = now;
        }
        // One whose frame has not moved for that long is stuck: it is sent ahead instead of waited for.
        if (now - follower.movedAt < LandingWaitMs)
            limit = std::min(limit, std::max(start, follower.video->frameEndMs()) + FollowToleranceMs);
    }
    // The axis never runs backwards here: at 5000 ms with 5040 wanted, a limit of 5020 gives 5020,
    // while a limit of 4900 leaves it at 5000.
    return position <= limit ? position : std::max<qint64>(m_positionMs, limit);
}

void RecordPlayback::keepFollowersInStep(qint64 now)
{
    for (Follower& follower : m_followers) {
        if (follower.sentAt >= 0)
            continue;
        const qint64 start = follower.video->frameStartMs();
        const qint64 end = std::max(start, follower.video->frameEndMs());
        if (start < 0 || (m_positionMs >= start - FollowToleranceMs && m_positionMs <= end + FollowToleranceMs))
            continue;
        // Sent where the axis will be once it has got there, as long as its last landing took.
        m_corrections++;
        qCDebug(lcViewer) << "Video sent into step from" << start << "ms to" << m_positionMs << "ms, landing in"
                          << follower.latencyMs << "ms";
        // At 8000 ms with a last landing of 300 ms the video is sent to 8300, but not past the end
        // of the record.
        send(follower, qMin<qint64>(m_positionMs + follower.latencyMs, qint64(m_duration) * 1000), now);
    }
}

void RecordPlayback::followSlider(int ms)
{
    // A slider that merely reports back the current position does not send the videos again.
    if (ms != m_positionMs)
        setPosMs(ms, true);
}

void RecordPlayback::advance(double seconds)
{
    if (seconds == 0)
        return;
    setPosMs(m_positionMs + wholeMs(seconds), true);
}

void RecordPlayback::setPlaying(bool on)
{
    // Playing needs a standing request: without m_playRequested a call with true takes the other
    // branch and stops.
    if (on && m_playRequested) {
        m_playing = true;
        if (!m_timer) {
            m_timer = new QTimer(this);
            m_timer->setInterval(40);
            connect(m_timer, &QTimer::timeout, this, &RecordPlayback::tick);
        }
        // Starts the measurement afresh, so the time spent paused is not added to the position.
        m_lastTick = m_clock->monotonicMs();
        m_corrections = 0;
        m_timer->start();
        emit started();
        sendFollowers();
    } else {
        m_playing = false;
        if (m_timer)
            m_timer->stop();
        emit stopped();
    }
}

void RecordPlayback::requestPlay()
{
    m_playRequested = true;
    setPlaying(true);
}

void RecordPlayback::requestPause()
{
    m_playRequested = false;
    // Cleared so that releasing the slider after a pause does not resume playing.
    m_wasPlaying = false;
    setPlaying(false);
}

void RecordPlayback::sliderPressed()
{
    // Must be read before setPlaying(false), which clears m_playing.
    m_wasPlaying = m_playing;
    setPlaying(false);
    m_dragging = true;
}

void RecordPlayback::sliderReleased()
{
    m_dragging = false;
    if (m_wasPlaying)
        setPlaying(true);
}

void RecordPlayback::sliderJumped(int ms)
{
    m_wasPlaying = m_playing;
    m_dragging = true;
    setPlaying(false);
    // Set while paused, so the videos are sent only once, when setPlaying(true) resumes.
    setPosMs(ms, true);
    if (m_wasPlaying)
        setPlaying(true);
}

void RecordPlayback::sliderMoved(int ms)
{
    if (m_dragging)
        setPosMs(ms, true);
}

void RecordPlayback::tick()
{
    if (!m_playing)
        return;
    const qint64 now = m_clock->monotonicMs();
    if (waitForFollowers(now)) {
        // Time spent waiting is dropped; otherwise the axis would leap ahead once the videos have
        // landed.
        m_lastTick = now;
        return;
    }
    const qint64 position = heldByFollowers(m_positionMs + now - m_lastTick, now);
    m_lastTick = now;
    // Normal progress passes false, as the videos play on by themselves and are not sent anew at
    // each tick.
    if (position != m_positionMs)
        setPosMs(position, false);
    if (position >= qint64(m_duration) * 1000) {
        setPlaying(false);
        return;
    }
    keepFollowersInStep(now);
}
