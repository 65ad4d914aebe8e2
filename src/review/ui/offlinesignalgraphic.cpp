/*
 * Shows a stretch of a recorded signal, read from an EDF or BDF file or from samples handed over
 * in memory, with an optional second file drawn over it. openFile and openData set names, rate,
 * duration and annotations, then ask for a redraw, as do scrolling, zooming and colour changes.
 * The requests meet in a single-shot timer, whose redrawData cuts the visible window from the
 * reader or, without one, from memory and hands it to the plot. Readers come from a shared depot
 * and must be closed with the path and owner name they were taken under.
 */
#include "review/ui/offlinesignalgraphic.h"

#include "core/ntimer.h"
#include "plots/signalgraphic.h"
#include "plots/visualmontageselectorbutton.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "review/annotationthinning.h"
#include "review/recordwindow.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

// In any letter case: clinical recorders name their files "FA0012.EDF".
bool isRecordSuffix(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(QLatin1String("edf"), Qt::CaseInsensitive) == 0
           || suffix.compare(QLatin1String("bdf"), Qt::CaseInsensitive) == 0;
}

// One channel whose name contains "EMG" in any case, such as "emg left"; two EMG channels do not
// count and are drawn as ordinary rows.
bool isSingleEMG(const QList<QString>& names)
{
    return names.size() == 1 && names.first().contains(QLatin1String("EMG"), Qt::CaseInsensitive);
}

} // namespace

// Builds the view around one grid cell that the plot, the notice and the titles share. Without a
// scroll bar the window's start comes from setPositionSeconds alone once data is loaded.
OfflineSignalGraphic::OfflineSignalGraphic(bool withScroll, QWidget* parent)
    : QWidget(parent)
    , m_connections(QString())
{
    m_graphic = new SignalGraphic(this);
    m_graphic->setSecondsInMM(50);
    m_graphic->setMmPerUv(14);
    m_graphic->setOfflineMode(true);
    linkColours(m_graphic);

    if (withScroll) {
        m_scroll = new QScrollBar(Qt::Horizontal, this);
        connect(m_scroll, &QScrollBar::valueChanged, this, &OfflineSignalGraphic::startRedrawData);
    }
    connect(m_graphic, &SignalGraphic::visibleSecondsChanged, this, [this](double) {
        // The range comes first: a wider window can lower the largest scroll position, and the
        // redraw reads the position from the bar.
        rebuildScroll();
        startRedrawData();
    });

    m_titleLabel = new SpanLabel(this);
    m_firstTitle = new SpanLabel(this);
    // The titles float over the plot: on a plate of its ground, so that no annotation line or trace runs
    // through their text.
    for (QLabel* title : {m_titleLabel, m_firstTitle})
        StyleHelper::setStyledBackground(title, QStringLiteral("--n-bg"), QColor(0xFFFFFF));
    m_firstTitle->hide();
    m_montage = new VisualMontageSelectorButton(this);
    m_montage->setGraphic(m_graphic);

    m_topRight = new QHBoxLayout();
    m_topRight->setContentsMargins(0, 2, 4, 0);
    m_topRight->setSpacing(4);
    m_topRight->addWidget(m_montage, 0, Qt::AlignVCenter);
    m_topRight->addWidget(m_titleLabel, 0, Qt::AlignVCenter);

    setContentsMargins(0, 0, 0, 0);
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Cell (0, 0) also takes the title row, the notice and later the second plot, so they lie over
    // this one instead of beside it.
    m_layout->addWidget(m_graphic, 0, 0);
    m_layout->addLayout(m_topRight, 0, 0, Qt::AlignRight | Qt::AlignTop);
    m_layout->addWidget(m_firstTitle, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("subtext"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    // Over the whole plot, which still takes the clicks and the wheel.
    m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_notice->hide();
    m_layout->addWidget(m_notice, 0, 0);
    if (m_scroll)
        m_layout->addWidget(m_scroll, 1, 0);
    m_layout->setRowStretch(0, 100);

    // Fires once, 100 ms after it is started. As startRedrawData leaves a running timer alone,
    // scroll steps at 0, 30 and 60 ms lead to one redraw at about 100 ms, and steady scrolling
    // still redraws along the way.
    m_redrawTimer = new NTimer(this);
    m_redrawTimer->setSingleShot(true);
    m_redrawTimer->setInterval(100);
    connect(m_redrawTimer, &QTimer::timeout, this, &OfflineSignalGraphic::redrawData, Qt::QueuedConnection);
    // A montage change redraws with the new channels as soon as the burst settles.
    m_connections << connect(m_montage, &VisualMontageSelectorButton::montaged, this, [this]() { m_redrawTimer->start(); });
    rebuildScroll();
}

// The timer stops before the readers go back, so no redraw can start on a reader that was given
// up.
OfflineSignalGraphic::~OfflineSignalGraphic()
{
    m_redrawTimer->stop();
    releaseReader();
    releaseSubReader();
}

// Ties a plot's colours to the theme. The callback can outlive both the plot and the view, hence
// the two guarded pointers. The constructor links the main plot before it creates the timer, which
// is why the timer is tested as well.
void OfflineSignalGraphic::linkColours(SignalGraphic* graphic)
{
    QPointer<SignalGraphic> guarded(graphic);
    QPointer<OfflineSignalGraphic> view(this);
    StyleHelper::Link(graphic, [guarded, view]() {
        if (!guarded)
            return;
        // New colours repaint the background and wipe the traces: the window is drawn again.
        if (view && view->m_redrawTimer)
            view->startRedrawData();
        guarded->setColorValue(SignalGraphic::Background, StyleHelper::ThemeColor(QStringLiteral("--n-bg"), QColor(0xFFFFFF)));
        guarded->setColorValue(SignalGraphic::GridLine, StyleHelper::ThemeColor(QStringLiteral("--n-grid-line"), QColor(0xE0E0E0)));
        guarded->setColorValue(SignalGraphic::GridSubLine,
                               StyleHelper::ThemeColor(QStringLiteral("--n-grid-sub-line"), QColor(0xE0E0E0)));
        guarded->setColorValue(SignalGraphic::GridTime, StyleHelper::ThemeColor(QStringLiteral("--n-grid-time"), QColor(0xB9B9B9)));
        guarded->setColorValue(SignalGraphic::Text, StyleHelper::ThemeColor(QStringLiteral("--n-text"), QColor(Qt::black)));
        guarded->setColorValue(SignalGraphic::GridTimeText,
                               StyleHelper::ThemeColor(QStringLiteral("--n-grid-time-text"), QColor(0x666666)));
    }, true);
}

// Counts up from 1 for the whole process; being atomic, it cannot give two callers the same
// number.
quint64 OfflineSignalGraphic::nextSerial()
{
    static std::atomic<quint64> serial{0};
    return ++serial;
}

// For example, owner "review" in the view with serial 7 becomes "review#7".
QString OfflineSignalGraphic::heldAs(const QString& owner) const
{
    // Each view holds its readers in a name of its own: the depot keeps one reader per path while any name holds
    // it, and a page opening its record again drops the old view for a new one of the same file and owner, whose
    // reader the old one's end must not close.
    return owner + QLatin1Char('#') + QString::number(m_serial);
}

// Closes with the m_path and m_owner the reader was taken under, so it must run before either is
// changed. An empty path means that nothing is closed. It can be called again without harm, as the
// pointer is cleared.
void OfflineSignalGraphic::releaseReader()
{
    if (m_reader && !m_path.isEmpty())
        EDFReaderDepo::Instance()->close(m_path, m_owner);
    m_reader = nullptr;
}

// The same for the second file, whose path is forgotten as well.
void OfflineSignalGraphic::releaseSubReader()
{
    if (m_subReader && !m_subPath.isEmpty())
        EDFReaderDepo::Instance()->close(m_subPath, m_subOwner);
    m_subReader = nullptr;
    m_subPath.clear();
}

// Shows another record from its start. The old readers go first, then the path and suffix are
// tested, and only then is the new reader taken. On success the view ends with a pending redraw
// and durationChanged; on failure the plot is emptied and no signal is sent.
void OfflineSignalGraphic::openFile(QString path, QString owner)
{
    auto fail = [this]() {
        m_graphic->clearData();
        m_graphic->clear();
        m_path.clear();
    };
    m_notice->hide();
    // The file shown before lets go of its reader, whatever becomes of this one; its motion file goes
    // with it, so no other record's motion is drawn over this one.
    releaseReader();
    releaseSubReader();
    if (m_subgraphic) {
        m_subgraphic->clearData();
        m_subgraphic->clear();
    }
    if (!QFileInfo::exists(path)) {
        fail();
        return;
    }
    m_annotationTimes.clear();
    m_annotations.clear();
    m_memory.clear();
    m_hasMemory = false;
    if (!isRecordSuffix(path)) {
        fail();
        return;
    }
    // Set after releaseReader above, which still needed the previous name.
    m_owner = heldAs(owner);
    m_reader = EDFReaderDepo::Instance()->reader(path, m_owner);
    m_path = path;
    if (!m_reader->open()) {
        // Still held: the depot lets go of it with the view.
        fail();
        // fail() has just emptied m_path, and releaseReader closes nothing without one. The path
        // is put back for that call and cleared again afterwards.
        m_path = path;
        releaseReader();
        m_path.clear();
        return;
    }
    m_position = 0;
    // Rounded up so that a last part of a second stays reachable: 90.2 s count as 91.
    m_duration = int(std::ceil(m_reader->timelineSeconds()));
    m_rate = m_reader->timelineRate();
    m_names = m_reader->getChannelNames();
    applyChannels();
    m_annotations = m_reader->getAnnotations();
    m_annotationTimes = m_annotations.keys();
    // The plot gets the annotations without sync marks, while m_annotations and m_annotationTimes
    // keep the full set.
    m_graphic->addAnnotationsOffline(AnnotationThinning::withoutSyncMarks(m_annotations));
    // A hypnogram or an event list is an EDF+ of annotations alone: an empty plot must not look like a fault.
    if (m_names.isEmpty()) {
        m_notice->setText(m_annotations.isEmpty() ? tr("The file holds no signals.")
                                                  : tr("The file holds no signals, only annotations."));
        m_notice->show();
    }
    rebuildScroll();
    startRedrawData();
    emit durationChanged(m_duration);
}

// Prepares the plot and the montage button for m_names and m_rate, which must be set before. The
// row layout is set first and replaced only for a single EMG channel, so a normal record after an
// EMG one gets its rows back.
void OfflineSignalGraphic::applyChannels()
{
    m_graphic->setChannelDrawingBase(SignalGraphic::Rows);
    m_graphic->setChannels(m_names);
    m_graphic->setFrequency(m_rate);
    m_emgMode = isSingleEMG(m_names);
    // an EMG record before this one hid the names
    m_graphic->setShowHeaders(!m_emgMode);
    if (m_emgMode) {
        manageEMGView();
        m_graphic->setChannelDrawingBase(SignalGraphic::BottomTopGrid);
    }
    m_montage->setChannels(m_names);
}

// Lays a second record, such as motion data, over the plot. A missing file or another suffix
// leaves the one already shown in place; a file that fails to open has by then replaced it.
void OfflineSignalGraphic::openSubFile(QString path, QString owner, double offsetSeconds)
{
    m_subOffset = offsetSeconds;
    if (!QFileInfo::exists(path) || !isRecordSuffix(path))
        return;
    // Must come before m_subOwner and m_subPath are overwritten, since the close needs the old
    // values.
    releaseSubReader();
    m_subOwner = heldAs(owner);
    m_subReader = EDFReaderDepo::Instance()->reader(path, m_subOwner);
    m_subPath = path;
    if (!m_subReader->open()) {
        releaseSubReader();
        return;
    }
    // Created on first use and kept for later files. It is transparent to the eye and to the
    // mouse, so the plot below stays visible and still takes clicks and the wheel.
    if (!m_subgraphic) {
        m_subgraphic = new SignalGraphic(this);
        m_subgraphic->setSecondsInMM(50);
        m_subgraphic->setMmPerUv(14);
        m_subgraphic->setOfflineMode(true);
        m_subgraphic->setTransparentMode(true);
        m_subgraphic->setAttribute(Qt::WA_TransparentForMouseEvents);
        // setAntialiasing may have been called before this plot existed; the remembered choice is
        // applied here.
        m_subgraphic->setAntialiasing(m_antialiasing);
        m_layout->addWidget(m_subgraphic, 0, 0);
        linkColours(m_subgraphic);
    }
    m_subgraphic->setChannels(m_subReader->getChannelNames());
    m_subgraphic->setFrequency(m_subReader->timelineRate());
}

// Shows samples from memory instead of a file. There must be one list of samples per name and at
// least one name; otherwise nothing is loaded.
void OfflineSignalGraphic::openData(QList<QString> names, double samplingRate, QList<QList<float>> channels,
                                    QMap<qint64, QString> annotations)
{
    m_annotationTimes.clear();
    m_annotations.clear();
    m_memory.clear();
    m_hasMemory = false;
    m_notice->hide();
    if (names.isEmpty() || names.size() != channels.size())
        return;
    m_hasMemory = true;
    m_names = names;
    m_rate = samplingRate;
    m_position = 0;
    // The first channel stands for the length: 2600 samples at 250 Hz are 10.4 s and give 11. A
    // rate of 0 gives a duration of 0 instead of a division by zero.
    m_duration = samplingRate > 0 ? int(std::ceil(double(channels.first().size()) / samplingRate)) : 0;
    m_memory = channels;
    applyChannels();
    m_annotations = annotations;
    m_annotationTimes = m_annotations.keys();
    m_graphic->addAnnotationsOffline(AnnotationThinning::withoutSyncMarks(m_annotations));
    rebuildScroll();
    startRedrawData();
    emit durationChanged(m_duration);
}

bool OfflineSignalGraphic::redrawPending() const
{
    return m_redrawTimer->isActive();
}

// A running timer is not restarted, so a steady stream of requests cannot push the redraw back
// forever.
void OfflineSignalGraphic::startRedrawData()
{
    if (!m_redrawTimer->isActive())
        m_redrawTimer->start();
}

// Draws the current window into the plot and, where there is one, the second plot. onRedraw is
// emitted on both ways out, also when there are no channels and the plot is just cleared.
void OfflineSignalGraphic::redrawData()
{
    if (m_names.isEmpty()) {
        m_graphic->clearData();
        m_graphic->clear();
        emit onRedraw();
        return;
    }
    // With a scroll bar, the bar decides the start and replaces whatever m_position held.
    if (m_scroll)
        m_position = m_scroll->value();
    const float length = float(m_graphic->visibleSeconds());
    QList<QList<float>> lists;
    if (m_reader) {
        // every channel's samples of the window from one read of its records, where each channel read each record
        m_reader->readAhead(m_position, length);
        lists = RecordWindow::fetch(m_reader, m_position, length);
    } else if (m_hasMemory && m_memory.size() == m_names.size()) {
        // At 250 Hz, position 10 s and a 20 s window, samples 2500 to 7500 are wanted; a first
        // channel of 6000 samples cuts the end to 6000, which leaves 3500 to copy.
        const qint64 start = qint64(m_position * m_rate);
        const qint64 firstLength = m_memory.first().size();
        const qint64 end = qMin(qint64(double(length) * m_rate) + start, firstLength);
        // A window beyond the end still adds an empty list per channel, so the lists stay in step
        // with the names.
        for (const QList<float>& channel : std::as_const(m_memory)) {
            if (end <= start || firstLength <= start)
                lists.append(QList<float>());
            else
                lists.append(channel.mid(start, qMin(end, qint64(channel.size())) - start));
        }
    }
    m_viewed = lists;
    m_graphic->setData(lists, int(m_position), true);
    if (m_subgraphic && m_subReader) {
        // The second plot is cut at the same start and length as the first, which keeps the two
        // aligned in time.
        m_subReader->readAhead(m_position, length);
        m_subgraphic->setData(RecordWindow::fetch(m_subReader, m_position, length), int(m_position), true);
    }
    emit onRedraw();
}

void OfflineSignalGraphic::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The titles and the montage button stand over the plot's top: annotation labels start under them.
    m_graphic->setLabelTop(std::max({5, m_topRight->sizeHint().height(), m_firstTitle->sizeHint().height()}) + 1);
    startRedrawData();
    // A view just shown draws its window into its first paint, not a blank plot with the traces a moment later:
    // after the layout requests already posted have given it its size, ahead of the paint, which is posted at a
    // lower priority.
    QMetaObject::invokeMethod(this, [this]() {
        // If the timer has already fired, the window is drawn and nothing is left to do; otherwise
        // it is stopped so that the same window is not drawn twice.
        if (m_redrawTimer->isActive()) {
            m_redrawTimer->stop();
            redrawData();
        }
    }, Qt::QueuedConnection);
}

// Moves the cursor, and the window only when the cursor would leave it. With the bar at 10 and a
// page of 30, 35 s leaves the window alone, while 45.7 s moves it to start at 45. Without a bar
// the window starts at the whole second of the cursor, never below 0.
void OfflineSignalGraphic::setPositionSeconds(double seconds)
{
    m_graphic->setCursorPosition(seconds);
    if (m_scroll) {
        if (seconds < m_scroll->value() || seconds > m_scroll->value() + m_scroll->pageStep())
            m_scroll->setValue(int(std::floor(seconds)));
    } else {
        m_position = std::floor(std::max(0.0, seconds));
    }
    startRedrawData();
}

double OfflineSignalGraphic::cursorPositionSeconds() const
{
    return m_graphic ? m_graphic->cursorPositionSeconds() : 0;
}

double OfflineSignalGraphic::visibleSeconds() const
{
    return m_graphic ? m_graphic->visibleSeconds() : 0;
}

void OfflineSignalGraphic::setDurationSeconds(double seconds)
{
    m_duration = int(seconds);
    rebuildScroll();
}

// Fits the bar to duration and window: 100 s with 30 s visible gives positions 0 to 70. A record
// that fits into the window leaves one position and a disabled bar.
void OfflineSignalGraphic::rebuildScroll()
{
    if (!m_scroll || !m_graphic)
        return;
    // Cut down to whole seconds, so the last position still reaches the end: with 12.8 s visible
    // of 100, it is 88 and the window covers up to 100.8.
    const int visible = int(m_graphic->visibleSeconds());
    if (m_duration - visible > 0) {
        m_scroll->setRange(0, m_duration - visible);
        m_scroll->setPageStep(visible);
        m_scroll->setSingleStep(1);
    } else {
        m_scroll->setRange(0, 0);
    }
    m_scroll->setEnabled(m_duration > visible);
}

// Both plots take the same time scale, or the second record would drift away from the first.
void OfflineSignalGraphic::setSecondsInMM(double mmPerSecond)
{
    m_graphic->setSecondsInMM(mmPerSecond);
    if (m_subgraphic)
        m_subgraphic->setSecondsInMM(mmPerSecond);
}

// Applies to the main plot alone; the second plot's amplitude is set through setMmPerAcc.
void OfflineSignalGraphic::setMmPerUv(double value, bool)
{
    m_graphic->setMmPerUv(value);
}

// Does nothing until a second file has been opened, as the plot it acts on does not exist before.
void OfflineSignalGraphic::setMmPerAcc(double value, bool visible)
{
    if (!m_subgraphic)
        return;
    m_subgraphic->setVisible(visible);
    m_subgraphic->setMmPerUv(value);
    startRedrawData();
}

void OfflineSignalGraphic::setExtraRulerValues(QMap<QString, double> values)
{
    m_graphic->setExtraRulerValues(values);
}

void OfflineSignalGraphic::setAntialiasing(bool on)
{
    m_antialiasing = on;
    m_graphic->setAntialiasing(on);
    if (m_subgraphic)
        m_subgraphic->setAntialiasing(on);
}

// The choice is kept even while no EMG is shown, and applyChannels applies it when a single EMG
// channel is loaded.
void OfflineSignalGraphic::setShowEMGFilled(bool filled, float lineThickness)
{
    m_emgFilled = filled;
    m_emgLineThickness = lineThickness;
    if (m_emgMode)
        manageEMGView();
}

void OfflineSignalGraphic::manageEMGView()
{
    if (!m_emgMode)
        return;
    m_graphic->setDrawingStyle(m_emgFilled ? SignalGraphicChannel::FilledBars : SignalGraphicChannel::Line);
    // The chosen thickness counts for the line style; filled bars are drawn with 1.
    m_graphic->setLineThickness(m_emgFilled ? 1.0f : float(m_emgLineThickness));
}

void OfflineSignalGraphic::setTitle(QString title)
{
    m_title = title;
    m_titleLabel->setRichText(title);
}

void OfflineSignalGraphic::setFirstTitle(QString title)
{
    m_firstTitle->setRichText(title);
    // an empty one would still lay its plate over the first channel's name
    m_firstTitle->setVisible(!title.isEmpty());
}

// A negative index appends at the right end; 0 places the widget before the montage button.
void OfflineSignalGraphic::addWidgetTopRight(QWidget* widget, int index)
{
    if (!widget)
        return;
    if (index < 0)
        m_topRight->addWidget(widget, 0, Qt::AlignVCenter);
    else
        m_topRight->insertWidget(index, widget, 0, Qt::AlignVCenter);
}

// Asks for no more samples than one second holds: at a rate of 250 that is 250, or fewer when the
// record is shorter. Without an open file the result is empty; data from openData is not used.
QList<QList<float>> OfflineSignalGraphic::allData()
{
    QList<QList<float>> lists;
    if (!m_reader || !m_reader->isFileOpened())
        return lists;
    const qint64 count = qMin(qint64(m_reader->timelineRate()), m_reader->timelineSamples());
    for (int c = 0; c < m_reader->channelCount; ++c)
        lists.append(m_reader->getTimelineDataFloat(unsigned(c), 0, count, 0, SignalInterpolation::Bicubic,
                                                    std::numeric_limits<float>::quiet_NaN()));
    return lists;
}

// Scales the motion channels of several views and reports which kinds were found. Null views and
// views without a second plot are skipped. Each scale is also a divisor for the ruler, so it must
// not be 0 when its kind is present.
OfflineSignalGraphic::MotionKinds OfflineSignalGraphic::applyMotionScales(const QList<OfflineSignalGraphic*>& views,
                                                                         bool show, double accScale, double gyroScale)
{
    MotionKinds seen;
    for (OfflineSignalGraphic* view : views) {
        SignalGraphic* sub = view ? view->subgraphic() : nullptr;
        if (!sub)
            continue;
        const QList<QString> channels = sub->channels();
        for (int i = 0; i < channels.size(); ++i) {
            // The name's first letter decides, in lower case only: "gx" counts as gyroscope,
            // anything else as accelerometer.
            const bool gyro = channels.at(i).startsWith(QLatin1Char('g'));
            // An accScale of 500 gives a channel scale of 0.5 and, below, a ruler value of 2; a
            // gyroScale of 50 gives 0.05 and 0.02.
            sub->setChannelVisualScale(i, (gyro ? gyroScale : accScale) / 1000.0);
            (gyro ? seen.gyroscope : seen.accelerometer) = true;
        }
        // The plot's own amplitude stays at 1, leaving the channel scales to set the size. The
        // call also shows or hides the plot and asks for a redraw.
        view->setMmPerAcc(1.0, show);
        // What was seen in earlier views counts for the later ones too.
        QMap<QString, double> ruler;
        if (seen.accelerometer)
            ruler.insert(QCoreApplication::translate("Generic", "m-g"), 1000.0 / accScale);
        if (seen.gyroscope)
            ruler.insert(QCoreApplication::translate("Generic", "dps"), 1.0 / gyroScale);
        view->setExtraRulerValues(ruler);
    }
    return seen;
}
