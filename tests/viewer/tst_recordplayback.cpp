#include "core/clock.h"
#include "viewer/recordplayback.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// A video as the axis sees it: where it was sent, whether it got there and the frame it gives out.
struct FakeFollower : PlaybackFollower
{
    QList<qint64> sent;
    bool landed = false;
    qint64 start = -1;
    qint64 end = -1;

    void playFrom(qint64 ms) override
    {
        sent.append(ms);
        landed = false;
    }
    bool hasLanded() const override { return landed; }
    qint64 frameStartMs() const override { return start; }
    qint64 frameEndMs() const override { return end; }
    void land(qint64 from, qint64 to)
    {
        landed = true;
        start = from;
        end = to;
    }
};

} // namespace

// The viewer's time axis without a page: the clock moves it, videos follow it, and the user's hand on the slider
// pauses and resumes only what "Play" started.
class TestRecordPlayback : public QObject
{
    Q_OBJECT

private:
    SteppedClock m_clock;

    // Ticks every 40 ms of the clock until playback stops; the number of ticks it took.
    int playOut(RecordPlayback& playback, int maxTicks)
    {
        int ticks = 0;
        while (playback.isPlaying() && ticks < maxTicks) {
            m_clock.advanceMs(40);
            playback.tick();
            ++ticks;
        }
        return ticks;
    }
    bool timerRuns(RecordPlayback& playback)
    {
        auto* timer = playback.findChild<QTimer*>();
        return timer && timer->isActive();
    }

private slots:
    void theClockCarriesThePositionToTheEnd()
    {
        RecordPlayback playback;
        playback.setClock(&m_clock);
        QSignalSpy durations(&playback, &RecordPlayback::durationChanged);
        QSignalSpy positions(&playback, &RecordPlayback::positionChanged);
        playback.setDurationSeconds(9.2);
        QCOMPARE(durations.size(), 1);
        QCOMPARE(durations.first().first().toDouble(), 10.0);
        QCOMPARE(positions.last(), (QList<QVariant>{0.0, true}));

        // setPlaying waits for "Play".
        playback.setPlaying(true);
        QVERIFY(!playback.isPlaying());
        playback.requestPlay();
        QVERIFY(playback.isPlaying());
        QVERIFY(timerRuns(playback));

        // A late tick makes up for the time it missed.
        m_clock.advanceMs(1000);
        playback.tick();
        QCOMPARE(playback.positionMs(), 1000);
        QVERIFY(playOut(playback, 1000) < 1000);
        QCOMPARE(playback.positionMs(), 10000);
        QVERIFY(!timerRuns(playback));

        // At the end "Play" stops again at the next tick.
        playback.requestPlay();
        QCOMPARE(playOut(playback, 10), 1);
        QCOMPARE(playback.positionMs(), 10000);
    }

    // The axis keeps the clock and the videos follow it: at a start it waits until each shows the frame at its
    // position (at most LandingWaitMs); a video that falls behind holds it within FollowToleranceMs of the frame it
    // gives out; one that runs ahead, or whose frame stops moving for LandingWaitMs, is sent to where the axis will
    // be once it has got there; and a move while playing takes the videos along.
    void videosFollowTheClock()
    {
        RecordPlayback playback;
        playback.setClock(&m_clock);
        playback.setDurationSeconds(60);
        auto* video = new FakeFollower;
        std::vector<std::unique_ptr<PlaybackFollower>> followers;
        followers.emplace_back(video);
        playback.setFollowers(std::move(followers));
        QVERIFY(video->sent.isEmpty());
        playback.requestPlay();
        QVERIFY(timerRuns(playback));
        QCOMPARE(video->sent, QList<qint64>{0});
        const auto tick = [&](int ms) {
            m_clock.advanceMs(ms);
            playback.tick();
            return playback.positionMs();
        };

        // Not landed: the axis waits for it; its landing took three ticks.
        QCOMPARE(tick(40), 0);
        QCOMPARE(tick(40), 0);
        video->land(0, 83);
        QCOMPARE(tick(40), 40);

        // In step while the frame it gives out covers the position, give or take the tolerance; behind, it holds
        // the axis there, and lets it go on as it goes on.
        const int tolerance = RecordPlayback::FollowToleranceMs;
        QCOMPARE(tick(83 + tolerance - 40), 83 + tolerance);
        QCOMPARE(tick(40), 83 + tolerance);
        video->land(83, 166);
        QCOMPARE(tick(40), 83 + tolerance + 40);
        const qint64 frameCame = m_clock.monotonicMs();
        QCOMPARE(tick(80), 166 + tolerance);
        QCOMPARE(video->sent.size(), 1);

        // Its frame stuck for LandingWaitMs: the axis goes on, and the video is sent ahead by its landing time.
        for (int ticks = 0; video->sent.size() == 1 && ticks < 100; ++ticks)
            QVERIFY(tick(40) <= 166 + tolerance || video->sent.size() == 2);
        QCOMPARE(m_clock.monotonicMs() - frameCame, qint64(RecordPlayback::LandingWaitMs));
        QCOMPARE(video->sent.last(), playback.positionMs() + 120);
        QCOMPARE(playback.corrections(), 1);
        // Sent without waiting: the axis goes on meanwhile.
        const int before = playback.positionMs();
        QCOMPARE(tick(40), before + 40);

        // Ahead: sent back the same way, once it has landed.
        video->land(5000, 5083);
        tick(40);
        QCOMPARE(video->sent.size(), 3);
        QCOMPARE(video->sent.last(), playback.positionMs() + 80);

        // A jump while playing takes it along and waits for it, but not past LandingWaitMs.
        playback.sliderJumped(30000);
        playback.sliderReleased();
        QCOMPARE(video->sent.last(), 30000);
        for (int waited = 40; waited < RecordPlayback::LandingWaitMs; waited += 40)
            QCOMPARE(tick(40), 30000);
        QCOMPARE(tick(40), 30040);

        // Stopped, a move leaves the videos to the page.
        playback.requestPause();
        const qsizetype sent = video->sent.size();
        playback.setPos(12);
        QCOMPARE(video->sent.size(), sent);
    }

    void theSliderPausesOnlyWhatPlays()
    {
        RecordPlayback playback;
        playback.setClock(&m_clock);
        playback.setDurationSeconds(10);

        // Stopped: a jump only moves, a drag moves only while held.
        playback.sliderJumped(4000);
        playback.sliderReleased();
        QVERIFY(!playback.isPlaying());
        QCOMPARE(playback.positionMs(), 4000);
        playback.sliderMoved(6000);
        QCOMPARE(playback.positionMs(), 4000);

        // Playing: held pauses, let go resumes, a jump goes on playing from there.
        playback.requestPlay();
        playback.sliderPressed();
        QVERIFY(!playback.isPlaying());
        playback.sliderMoved(6000);
        QCOMPARE(playback.positionMs(), 6000);
        playback.sliderReleased();
        QVERIFY(playback.isPlaying());
        playback.sliderJumped(2000);
        QVERIFY(playback.isPlaying());
        QCOMPARE(playback.positionMs(), 2000);

        // After "Pause" letting go of the slider starts nothing.
        playback.requestPause();
        playback.sliderPressed();
        playback.sliderReleased();
        QVERIFY(!playback.isPlaying());
        QVERIFY(!playback.isPlayRequested());
    }

    // An hour of 40 ms ticks is the hour the clock went on, tick by tick; and every position of an hour's
    // slider, jumped to, dragged to or reported by a video as ms / 1000 s, is that whole ms, also where
    // seconds * 1000 falls short of it (1.001 s is 1000.9999999999999 ms).
    void thePositionKeepsToTheClockAndTheSlider()
    {
        RecordPlayback playback;
        playback.setClock(&m_clock);
        playback.setDurationSeconds(3600);
        playback.requestPlay();
        const qint64 start = m_clock.monotonicMs();
        int behind = 0;
        for (int i = 0; i < 90000; ++i) {
            m_clock.advanceMs(40);
            playback.tick();
            behind += playback.positionMs() != m_clock.monotonicMs() - start;
        }
        QCOMPARE(behind, 0);
        QCOMPARE(playback.positionMs(), 3600000);
        QCOMPARE(playback.positionSeconds(), 3600.0);
        QVERIFY(!playback.isPlaying());

        double reported = -1;
        connect(&playback, &RecordPlayback::positionChanged, this, [&reported](double seconds) { reported = seconds; });
        int jumped = 0, dragged = 0, driven = 0;
        for (int ms = 0; ms <= 3600000; ++ms) {
            playback.sliderJumped(ms);
            jumped += playback.positionMs() != ms || reported != ms / 1000.0;
            playback.setPos(0, true);
            playback.sliderMoved(ms);
            dragged += playback.positionMs() != ms || reported != ms / 1000.0;
            playback.setPos(0, true);
            playback.setPos(ms / 1000.0, false);
            driven += playback.positionMs() != ms || reported != ms / 1000.0;
        }
        QCOMPARE(jumped, 0);
        QCOMPARE(dragged, 0);
        QCOMPARE(driven, 0);
    }

    void stepsAndPositionsStayOnTheAxis()
    {
        RecordPlayback playback;
        playback.setClock(&m_clock);
        playback.setDurationSeconds(10);
        QSignalSpy positions(&playback, &RecordPlayback::positionChanged);
        const struct
        {
            double from;
            double step;
            int expectedMs;
        } cases[] = {{9.5, 1, 10000}, {0.4, -1, 0}, {0, 3, 3000}, {2.0, -0.5, 1500}, {5, 12, 10000}};
        for (const auto& c : cases) {
            playback.setPos(c.from);
            playback.advance(c.step);
            QCOMPARE(playback.positionMs(), c.expectedMs);
        }
        positions.clear();
        playback.advance(0);
        QVERIFY(positions.isEmpty());
        playback.setPos(-3);
        QCOMPARE(positions.last(), (QList<QVariant>{0.0, true}));
        // Milliseconds are truncated, as the slider holds them.
        playback.setPos(1.2349);
        QCOMPARE(playback.positionMs(), 1234);

        // A position the slider took by itself moves the views there, and the next tick starts from it.
        playback.followSlider(7000);
        QCOMPARE(positions.last(), (QList<QVariant>{7.0, true}));
        const qsizetype reported = positions.size();
        playback.followSlider(7000);
        QCOMPARE(positions.size(), reported);
        playback.requestPlay();
        m_clock.advanceMs(40);
        playback.tick();
        QCOMPARE(playback.positionMs(), 7040);
    }
};

QTEST_GUILESS_MAIN(TestRecordPlayback)
#include "tst_recordplayback.moc"
