#include "viewer/ui/pageviewrecord.h"

#include "core/texthelper.h"
#include "review/ui/offlinesignalgraphic.h"
#include "studio/experimentinfo.h"
#include "video/ui/videoplayer.h"
#include "viewer/recordplayback.h"
#include "widgets/directjumpslider.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A video of the page as it follows the time axis; one already gone has landed and gives out nothing.
class VideoFollower : public PlaybackFollower
{
public:
    explicit VideoFollower(OVX::VideoPlayer* video)
        : m_video(video)
    {
    }
    void playFrom(qint64 ms) override
    {
        if (m_video)
            m_video->playFrom(ms);
    }
    bool hasLanded() const override { return !m_video || m_video->hasLanded(); }
    qint64 frameStartMs() const override { return m_video ? m_video->decodedStartMs() : -1; }
    qint64 frameEndMs() const override { return m_video ? m_video->decodedEndMs() : -1; }

private:
    QPointer<OVX::VideoPlayer> m_video;
};

} // namespace

void PageViewRecord::connectPlayback()
{
    connect(m_playback, &RecordPlayback::durationChanged, this, [this](double seconds) {
        m_slider->setMaximum(int(seconds * 1000));
        m_slider->setEnabled(seconds > 0);
        m_durationLabel->setText(TextHelper::TimeToText(seconds, false));
        for (OfflineSignalGraphic* view : std::as_const(m_views))
            view->setDurationSeconds(seconds);
    });
    connect(m_playback, &RecordPlayback::positionChanged, this, [this](double seconds, bool mediaToo) {
        for (OfflineSignalGraphic* view : std::as_const(m_views))
            view->setPositionSeconds(seconds);
        m_slider->setValue(m_playback->positionMs());
        m_backButton->setEnabled(seconds > 0);
        m_forwardButton->setEnabled(seconds < m_playback->durationSeconds());
        // While playing the videos follow the axis by themselves (RecordPlayback sends them).
        if (mediaToo && !m_playback->isPlaying()) {
            for (OVX::VideoPlayer* video : std::as_const(m_videos))
                video->setPositionAndStop(qint64(seconds * 1000));
        }
    });
    connect(m_playback, &RecordPlayback::started, this, [this]() {
        // The axis keeps the clock; every video plays from its position and is kept in step with it.
        std::vector<std::unique_ptr<PlaybackFollower>> followers;
        for (OVX::VideoPlayer* video : std::as_const(m_videos))
            followers.push_back(std::make_unique<VideoFollower>(video));
        m_playback->setFollowers(std::move(followers));
        showPlaying();
    });
    connect(m_playback, &RecordPlayback::stopped, this, [this]() {
        m_playback->setFollowers({});
        for (OVX::VideoPlayer* video : std::as_const(m_videos))
            video->pause();
        showPlaying();
    });

    m_loadBag << connect(m_slider, &QSlider::valueChanged, this, [this](int ms) {
        m_playback->followSlider(ms);
        m_positionLabel->setText(TextHelper::TimeToText(ms / 1000.0, true));
    });
    m_loadBag << connect(m_slider, &QSlider::sliderPressed, m_playback, &RecordPlayback::sliderPressed);
    // A press on the handle jumps and tells of a release at once, but the hand still holds the handle: it drags
    // on, and lets go only when the slider says it is no longer down.
    m_loadBag << connect(m_slider, &QSlider::sliderReleased, this, [this]() {
        if (!m_slider->isSliderDown())
            m_playback->sliderReleased();
    });
    m_loadBag << connect(m_slider, &DirectJumpSlider::sliderJump, this, [this](int ms) {
        if (m_slider->isSliderDown())
            m_playback->sliderMoved(ms);
        else
            m_playback->sliderJumped(ms);
    });
    m_loadBag << connect(m_slider, &QSlider::sliderMoved, m_playback, &RecordPlayback::sliderMoved);
    m_slider->installEventFilter(this);
    connect(m_playButton, &QPushButton::clicked, m_playback, &RecordPlayback::requestPlay);
    connect(m_pauseButton, &QPushButton::clicked, m_playback, &RecordPlayback::requestPause);
    connect(m_backButton, &QPushButton::clicked, this, &PageViewRecord::prevStep);
    connect(m_forwardButton, &QPushButton::clicked, this, &PageViewRecord::nextStep);
}

void PageViewRecord::showPlaying()
{
    if (!m_playButton)
        return;
    m_playButton->setVisible(!m_playback->isPlaying());
    m_pauseButton->setVisible(m_playback->isPlaying());
}

bool PageViewRecord::eventFilter(QObject* watched, QEvent* event)
{
    // Read as the key comes, so that a new scale or width of the traces steps by what they show now.
    if (watched == m_slider && event->type() == QEvent::KeyPress)
        updateSliderSteps();
    return AbstractPage::eventFilter(watched, event);
}

void PageViewRecord::updateSliderSteps()
{
    // Without traces (a video on its own) a window is ten seconds, and an arrow the one second of the buttons.
    double window = 0;
    for (OfflineSignalGraphic* view : std::as_const(m_views))
        window = std::max(window, view->visibleSeconds());
    const int page = window > 0 ? std::max(10, int(std::lround(window * 1000))) : 10000;
    m_slider->setPageStep(page);
    m_slider->setSingleStep(page / 10);
}

double PageViewRecord::durationSeconds() const
{
    return m_playback->durationSeconds();
}

double PageViewRecord::positionSeconds() const
{
    return m_slider ? m_slider->value() / 1000.0 : 0;
}

bool PageViewRecord::isPlaying() const
{
    return m_playback->isPlaying();
}

void PageViewRecord::setDurationSeconds(double seconds)
{
    if (m_experiment && m_experiment->getMaxDuration() > 0)
        seconds = std::min(m_experiment->getMaxDuration(), seconds);
    m_playback->setDurationSeconds(seconds);
}

void PageViewRecord::setPlaying(bool on)
{
    m_playback->setPlaying(on);
}

void PageViewRecord::play()
{
    setPlaying(true);
}

void PageViewRecord::pause()
{
    setPlaying(false);
}

void PageViewRecord::tick()
{
    m_playback->tick();
}

void PageViewRecord::setPos(double seconds, bool mediaToo)
{
    if (m_slider)
        m_playback->setPos(seconds, mediaToo);
}

void PageViewRecord::prevStep()
{
    m_playback->advance(-1);
}

void PageViewRecord::nextStep()
{
    m_playback->advance(1);
}

void PageViewRecord::advanceStep(int seconds)
{
    m_playback->advance(seconds);
}
