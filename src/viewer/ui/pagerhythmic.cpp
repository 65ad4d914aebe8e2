/*
 * Finds the cycles of a rhythmic movement in the motion file that lies beside a record, and shows
 * them under the record. load() builds the page and connects the settings; openFile() shows a
 * record, looks for its motion file and keeps both paths; findRhythmic() reads one motion channel,
 * has StepDetection analyse it and fills the two lower views. A change of a setting runs
 * findRhythmic() again on the kept paths. Everything hangs on m_companionPath: while it is empty
 * no analysis runs and a hint covers the lower views.
 */
#include "viewer/ui/pagerhythmic.h"

#include "pipeline/ui/signalscalewidget.h"
#include "plots/signalgraphic.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "review/ui/offlinesignalgraphic.h"
#include "settings/ui/propertylistcontrol.h"
#include "shell/studiopagetypes.h"
#include "shell/ui/studioprompts.h"
#include "studio/abstractstudiomodel.h"
#include "studio/abstractstudiosettings.h"
#include "viewer/recordpaths.h"
#include "viewer/rhythmicsettings.h"
#include "viewer/stepdetection.h"
#include "viewer/viewerlog.h"
#include "widgets/npushbutton.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The key under which findRhythmic() asks the depot for its readers; each close() must name the
// same key as the reader() call it answers.
const QString kInfo = QStringLiteral("info");

// Texts of the "Generic" translation context, which the ECG page's open button uses too.
QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

QString local(const char* text)
{
    return QCoreApplication::translate("PageRhythmic", text);
}

// Null while there is no studio model, so callers test it before they read or connect to it.
AbstractStudioSettings* studioSettings()
{
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    return model ? model->settings() : nullptr;
}

// The view's vertical axis spans the values, labelled in the channel's unit.
void fitVertically(OfflineSignalGraphic* view, const QList<QList<float>>& channels, const QString& unit)
{
    // The first finite value starts the range in place of the zeros here, so values of 950 to 1020
    // give an axis of just that span and not one from 0.
    float low = 0, high = 0;
    bool any = false;
    for (const QList<float>& values : channels) {
        for (float v : values) {
            // A NaN taken as the first value would stay, since every comparison with it is false,
            // and an infinite one would leave no usable range.
            if (!std::isfinite(v))
                continue;
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        }
    }
    view->graphic()->setChannelDrawingBase(SignalGraphic::Rows);
    // The axis is at least 1 high, so a flat line still has a range: values all at 3 give 3 to 4.
    // With no finite value the range is 0 to 1 and the fixed mode is passed as off.
    view->graphic()->setFixedYRangeMode(any, low, std::max(high, low + 1), unit, 1.0, 0);
    view->startRedrawData();
}

} // namespace

PageRhythmic::PageRhythmic(QWidget* parent)
    : AbstractPage(parent)
{
}

// The settings, made with the page as parent, and the widgets in its layouts are deleted by Qt's
// parent ownership.
PageRhythmic::~PageRhythmic() = default;

QString PageRhythmic::pageType() const
{
    return SG_PAGE_RHYTHMIC;
}

// Builds the whole page. Until it has run, m_settings is null, and openFile() and findRhythmic()
// return at once.
void PageRhythmic::load()
{
    // A second call would add another set of widgets and connect each signal twice.
    if (m_settings)
        return;
    m_settings = new RhythmicSettings(QStringLiteral("Rhythmic.xml"), this);
    // Read before any signal is connected below, so taking in the stored values starts no
    // analysis.
    m_settings->reload();
    AbstractStudioSettings* studio = studioSettings();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    m_openButton = UIHelper::btn(QStringLiteral(":/icons/folder-open.svg"), QString(), generic("Open file"),
                                 QSize(16, 16));
    top->addWidget(m_openButton);
    m_fileLabel = new QLabel(this);
    // Folder and file names come from the disk: shown as they are, never as markup.
    m_fileLabel->setTextFormat(Qt::PlainText);
    top->addWidget(m_fileLabel, 100);
    m_scale = new SignalScaleWidget(studio, QStringLiteral("VisualXSeconds"), QStringLiteral("VisualYScale"), this);
    top->addWidget(m_scale);
    m_accScale = SignalScaleWidget::accScaleWidget(studio, QStringLiteral("VisualAccYScale"), true, this);
    m_gyroScale = SignalScaleWidget::accScaleWidget(studio, QStringLiteral("VisualGyroYScale"), false, this);
    top->addWidget(m_accScale);
    top->addWidget(m_gyroScale);

    auto* bottom = new QHBoxLayout();
    // One editor for one named property; all of them work on the same settings object that
    // findRhythmic() reads.
    auto editor = [this](const char* name) {
        return new PropertyListControl(m_settings, QString::fromLatin1(name), PropertyListControl::ViewSingleProperty,
                                       this);
    };
    for (const char* name : {"Channel", "HPF", "LPF", "Smoothing"})
        bottom->addWidget(editor(name));
    bottom->addStretch(100);
    bottom->addWidget(editor("Auto"));
    m_offsetEditor = editor("Offset");
    bottom->addWidget(m_offsetEditor);

    // The order is fixed, as the rest of the code picks views by index: 0 the record, 1 the
    // cycles, 2 the averaged cycle.
    for (int i = 0; i < 3; ++i) {
        auto* view = new OfflineSignalGraphic(true, this);
        view->setMinimumSize(100, 100);
        m_views.append(view);
    }
    // Holds until the first average is shown, when fitVertically() sets this view to Rows.
    m_views.at(2)->graphic()->setChannelDrawingBase(SignalGraphic::Bottom);
    auto* cycles = new QSplitter(Qt::Horizontal, this);
    cycles->addWidget(m_views.at(1));
    cycles->addWidget(m_views.at(2));
    // The sizes act as proportions of the width there is: four fifths for the cycles, one fifth
    // for the average.
    cycles->setSizes({800, 200});
    cycles->setChildrenCollapsible(false);
    // The hint stands over the cycle panes while they have nothing to show.
    auto* cyclesArea = new QWidget(this);
    auto* cyclesGrid = new QGridLayout(cyclesArea);
    cyclesGrid->setContentsMargins(0, 0, 0, 0);
    cyclesGrid->addWidget(cycles, 0, 0);
    // Made after the splitter has joined the area, so it is the later sibling and is drawn above
    // the splitter in their shared grid cell.
    m_hintLabel = new QLabel(cyclesArea);
    m_hintLabel->setObjectName(QStringLiteral("rhythmicHint"));
    m_hintLabel->setWordWrap(true);
    m_hintLabel->setAlignment(Qt::AlignCenter);
    m_hintLabel->setMargin(12);
    // Clicks and drags over the hint reach the panes under it.
    m_hintLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    StyleHelper::setStyledBackground(m_hintLabel, QStringLiteral("--n-bg"), Qt::white);
    cyclesGrid->addWidget(m_hintLabel, 0, 0, Qt::AlignCenter);
    showHint(QString());
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_views.at(0));
    split->addWidget(cyclesArea);
    split->setSizes({600, 400});
    split->setChildrenCollapsible(false);

    layout->addLayout(top);
    layout->addWidget(split, 100);
    layout->addLayout(bottom);

    applyScales();
    applyMotionScales();

    m_connections << connect(m_openButton, &QPushButton::clicked, this, [this]() {
        const QString path = StudioPrompts::instance()->openFileNameIn(this, generic("Open file"), m_companionPath,
                                                                       QStringLiteral("EDF/BDF (*.edf *.bdf);;"));
        if (!path.isEmpty())
            openFile(path);
    });
    // The value a signal carries is ignored: applyScales() reads both scales from the widget, so
    // one handler serves either change.
    m_connections << connect(m_scale, &SignalScaleWidget::xscaleChanged, this, [this](float) { applyScales(); });
    m_connections << connect(m_scale, &SignalScaleWidget::yscaleChanged, this, [this](float) { applyScales(); });
    if (studio) {
        m_connections << connect(studio, &AbstractSettings::propertyChanged, this, [this](QString name) {
            if (name == QLatin1String("VisualAccYScale") || name == QLatin1String("ShowAccData")
                || name == QLatin1String("VisualGyroYScale"))
                applyMotionScales();
        });
    }
    // A change of the filter, channel or smoothing is analysed after the event that made it.
    const auto later = Qt::QueuedConnection;
    // Each signal queues a call of its own; two changes in a row give two analyses, the second
    // with the final values.
    m_connections << connect(m_settings, &RhythmicSettings::changedLPF, this, &PageRhythmic::findRhythmic, later);
    m_connections << connect(m_settings, &RhythmicSettings::changedHPF, this, &PageRhythmic::findRhythmic, later);
    m_connections << connect(m_settings, &RhythmicSettings::changedChannel, this, &PageRhythmic::findRhythmic, later);
    m_connections << connect(m_settings, &RhythmicSettings::changedSmoothing, this, &PageRhythmic::findRhythmic, later);
    m_connections << connect(m_settings, &RhythmicSettings::changedAuto, this, [this](bool on) {
        // The offset can be edited by hand only while the automatic search is off.
        m_offsetEditor->setEnabled(!on);
        findRhythmic();
    });
    // The automatic search stores the offset it found; that is no reason to search again.
    m_connections << connect(m_settings, &RhythmicSettings::changedOffset, this, [this](double) {
        if (!m_settings->getAuto())
            findRhythmic();
    });
    // The handler above sees only later changes, so the state just loaded is applied here once.
    m_offsetEditor->setEnabled(!m_settings->getAuto());
}

// Gives all three views the same time and amplitude scale, so a length on one means the same on
// the others until fitVertically() fixes the vertical range of a lower view.
void PageRhythmic::applyScales()
{
    for (OfflineSignalGraphic* view : std::as_const(m_views)) {
        view->setMmPerUv(m_scale->yscale());
        view->setSecondsInMM(m_scale->xscale());
        view->startRedrawData();
        view->rebuildScroll();
    }
}

void PageRhythmic::applyMotionScales()
{
    AbstractStudioSettings* studio = studioSettings();
    if (!studio)
        return;
    // The views report which kinds of motion signal they hold, and only the scale controls of
    // those kinds are shown. The last argument of each getValue() is the value for a setting that
    // is not stored.
    const OfflineSignalGraphic::MotionKinds seen = OfflineSignalGraphic::applyMotionScales(
        m_views, studio->getValue(QStringLiteral("ShowAccData"), true).toBool(),
        studio->getValue(QStringLiteral("VisualAccYScale"), 20.0).toDouble(),
        studio->getValue(QStringLiteral("VisualGyroYScale"), 0.5).toDouble());
    m_accScale->setVisible(seen.accelerometer);
    m_gyroScale->setVisible(seen.gyroscope);
}

void PageRhythmic::openFile(QString path)
{
    // A path that does not exist leaves the present record and its analysis as they are.
    if (!m_settings || !QFileInfo::exists(path))
        return;
    OfflineSignalGraphic* record = m_views.at(0);
    record->openFile(path, path);
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.absolutePath()).completeBaseName();
    // The folder helps tell records of the same name apart: "/data/walk/run7.edf" shows as
    // "walk/run7". A file in the root folder has no folder name and shows as "run7".
    m_fileLabel->setText(folder.isEmpty() ? file.completeBaseName() : folder + QLatin1Char('/') + file.completeBaseName());
    m_fileLabel->setToolTip(path);

    const QString companion = RecordPaths::motionCompanion(path);
    if (!companion.isEmpty()) {
        record->openSubFile(companion, path, 1.0);
        qCDebug(lcViewer) << (companion.endsWith(QLatin1String("-acc.bdf")) ? "ACCB" : "ACC") << companion;
        // Stored only together with a motion file, so whenever findRhythmic() gets past its check
        // for one, both paths belong to the same record.
        m_recordPath = path;
    }
    // Set before the calls below, since showHint() and findRhythmic() read it. Without a motion
    // file it becomes empty, which drops the previous record's file and keeps findRhythmic() from
    // running on it.
    m_companionPath = companion;
    showHint(path);
    applyScales();
    applyMotionScales();
    findRhythmic();
}

void PageRhythmic::showHint(const QString& record)
{
    if (!m_hintLabel)
        return;
    // The hint shows exactly while there is no motion file; the text below matters only then.
    m_hintLabel->setVisible(m_companionPath.isEmpty());
    if (!m_companionPath.isEmpty())
        return;
    // Only an EDF record has a motion file to look for; a motion file or a BDF record gets the general word.
    const QFileInfo file(record);
    // "run7.edf" is told to look for "run7-acc.bdf", while "run7-acc.edf" and "run7.bdf" get the
    // general text. Both names go through one arg() call, so a "%2" inside a file name is not
    // replaced in its turn.
    if (record.contains(QLatin1String(".edf")) && !record.contains(QLatin1String("-acc.")))
        m_hintLabel->setText(tr("No motion file beside %1: the steps are found in the record's motion file, "
                                "\"%2-acc.bdf\" in the same folder.")
                                 .arg(file.fileName(), file.completeBaseName()));
    else
        m_hintLabel->setText(tr("Open an EDF record that has its motion file beside it (for \"Name.edf\", "
                                "\"Name-acc.bdf\"): the steps are found in the motion file."));
}

// Reads the chosen channel whole, analyses it with the present settings and shows the result. Both
// readers stay open until the last value has been taken from them, and rhythmicFound() is emitted
// only when the run gets to its end.
void PageRhythmic::findRhythmic()
{
    if (!m_settings || m_companionPath.isEmpty())
        return;
    EDFReaderDepo* depot = EDFReaderDepo::Instance();
    EDFReader* motion = depot->reader(m_companionPath, kInfo);
    if (!motion || !motion->open()) {
        depot->close(m_companionPath, kInfo);
        return;
    }
    // The setting counts from 1, the reader from 0: channel 3 is index 2. With two channels a
    // setting of 7 is held to index 1, and 0 becomes index 0. The inner max() keeps the upper
    // bound from falling below 0, which std::clamp does not allow, when the file has no channels.
    const int channel = std::clamp(m_settings->getChannel() - 1, 0, std::max(0, motion->channelCount - 1));
    const double rate = motion->samplingRate;
    const qint64 samples = motion->samplesPerChannel;
    const QList<float> detected = motion->getChannelDataFloat(unsigned(channel), 0, samples);

    // The cycles are averaged only while the record itself can be read as well.
    EDFReader* record = depot->reader(m_recordPath, kInfo);
    QList<float> first;
    // The analysis also takes the file's first channel, whichever one is chosen; when that is the
    // chosen one, the data already read serves for both. If the record cannot be opened, the list
    // stays empty.
    if (record && record->open())
        first = channel == 0 ? detected : motion->getChannelDataFloat(0, 0, samples);
    StepDetection::Settings settings;
    settings.lpf = m_settings->getLPF();
    settings.hpf = m_settings->getHPF();
    settings.autoOffset = m_settings->getAuto();
    settings.offset = m_settings->getOffset();
    settings.smoothing = m_settings->getSmoothing();
    const StepDetection::Result result = StepDetection::analyse(detected, first, rate, settings);
    const QString unit = motion->physicalDimension;
    // Without an average, the third view and the stored offset are left as they are.
    if (result.averaged) {
        const InterpolatedSteps& a = result.average;
        m_views.at(2)->openData({local("Min"), local("Max"), local("Avg")},
                                record->samplingRate / 10.0, {a.lower, a.upper, a.average}, {});
        // The three curves on one axis that spans them: the cycle keeps the channel's offset (gravity on an
        // accelerometer), which on a scale in millimetres would leave the view empty.
        fitVertically(m_views.at(2), {a.lower, a.upper}, unit);
        // The offset found goes back to the settings. Automatic search is on here, so the
        // changedOffset handler does not call this method again from within itself.
        if (settings.autoOffset)
            m_settings->setOffset(result.bestOffset);
    }
    // Only now, as the average view above still needed the record's sampling rate.
    depot->close(m_recordPath, kInfo);
    // The detection signal runs at the motion file's own rate, and the annotations label the
    // cycles in it. The data goes in first, then the axis is fitted to it.
    m_views.at(1)->openData({local("A")}, rate, {result.detection}, result.annotations);
    fitVertically(m_views.at(1), {result.detection}, unit);
    depot->close(m_companionPath, kInfo);
    emit rhythmicFound();
}
