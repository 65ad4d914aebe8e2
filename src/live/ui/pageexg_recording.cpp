/*
 * Runs a recording from start to finish. startRecord makes the experiment card, locks its folder
 * and starts the device files and, if wanted, the camera video; stopRecord closes the device files
 * and completes the card; finalizeRecord settles the folder in its place and lets the card go.
 * m_recording, m_stopping and m_cameraWriting hold the state between these steps, because a stop
 * has to wait, without blocking, for a camera that is still writing. Trouble with a device file,
 * the card or the log is shown to the user once per recording, tracked by members that startRecord
 * clears.
 */
#include "live/ui/pageexg.h"

#include "core/apphelper.h"
#include "core/clock.h"
#include "core/fileutilities.h"
#include "core/globalconsole.h"
#include "core/texthelper.h"
#include "devices/abstractdevice.h"
#include "devices/datacounter.h"
#include "live/livelog.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/annotationswidget.h"
#include "pipeline/ui/recorderwidget.h"
#include "pipeline/visualsetup.h"
#include "records/edfwriter.h"
#include "records/patientinfo.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/abstractgridstudiosettings.h"
#include "studio/experimentinfo.h"
#include "studio/interruptedexperiments.h"
#include "studio/sigmoradatabase.h"
#include "studio/subjectinfo.h"
#include "video/ui/videowidget.h"
#include "widgets/iconwidget.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>

namespace {

const QString VideoFile = QStringLiteral("video.mp4");

// Built on the first call rather than during static initialisation, when there is no application
// object yet to take a name from.
const QString& applicationText()
{
    static const QString text = qAppName() + QLatin1Char(' ') + AppHelper::appVersion(true);
    return text;
}

// Null when there is no model or the model has no database, so callers test the result before each
// use.
SigmoraDatabase* database()
{
    AbstractDatabasedStudioModel* model = AbstractDatabasedStudioModel::Instance();
    return model ? model->database() : nullptr;
}

} // namespace

// The widgets get what clock() returns after the base call, not the argument, so they share one
// clock with now() and the experiment card.
void PageExG::setClock(Clock* clock)
{
    AbstractGridPage::setClock(clock);
    if (m_recorder)
        m_recorder->setClock(this->clock());
    if (m_videoWidget)
        m_videoWidget->setClock(this->clock());
}

// Meant for differences between two readings, such as the time since m_recordStart. A clock has to
// be set before the first call.
qint64 PageExG::now() const
{
    return clock()->monotonicMs();
}

// Returns false, with nothing started, when a recording runs already, there are no processors or
// the folder is missing. After that point a device that refuses to record is logged and left out,
// and the others go on.
bool PageExG::startRecord()
{
    if (m_recording || m_processors.isEmpty())
        return false;
    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    if (!model)
        return false;
    const QString folder = model->genericExperimentFolder();
    // the model hands the folder back even when it could not make it
    if (!QFileInfo(folder).isDir()) {
        qCWarning(lcLive).noquote() << "No experiment folder could be made at" << folder;
        return false;
    }
    // Lives until finalizeRecord releases it; code that can run between recordings has to expect a
    // null m_experiment.
    m_experiment = new ExperimentInfo(folder + QStringLiteral("Experiment.") + ExperimentInfo::EXPERIMENT_INFO_EXT,
                                      nullptr, clock());
    m_cameraWriting = false;
    m_recordFailure.clear();
    m_logRefused = false;
    m_cardRefused = false;
    m_recordingLock = std::make_unique<QLockFile>(InterruptedExperiments::lockPath(folder));
    // Zero turns off expiry by age. With QLockFile's default of 30 seconds another process could
    // take over the lock of a longer recording.
    m_recordingLock->setStaleLockTime(0);
    // Does not wait for the lock, and a refusal is only logged: the recording goes ahead without
    // it.
    if (!m_recordingLock->tryLock(0))
        qCWarning(lcLive).noquote() << "The experiment folder could not be locked:" << QDir(folder).dirName();
    if (isSingleSubject())
        m_experiment->setSubjectGuid(selectedSubject());

    // A page type such as PageEEG goes into the file header as EEG.
    QString additional = pageType();
    additional.remove(QStringLiteral("Page"));
    QStringList records;
    for (DeviceProcessor* processor : std::as_const(m_processors)) {
        AbstractDevice* device = processor->device();
        if (!device)
            continue;
        const QString name = device->name();
        // the device's name as a plain file name, so every file stays inside the experiment folder
        const QString path = DeviceProcessor::recordFilePath(folder, name);
        if (!processor->startRecord(path)) {
            qCWarning(lcLive).noquote() << "Device" << name << "does not record:" << processor->lastRecordError();
            continue;
        }
        // Connected only after the file has started, so a refused start is just logged above and
        // does not reach onRecordFailed, which can end the whole recording.
        m_failureConnections << connect(processor, &DeviceProcessor::recordFailed, this,
                                        [this](QString reason) { onRecordFailed(reason); });
        if (device->dataCounter())
            device->dataCounter()->reset(-1);

        PatientInfo patient;
        patient.equipment = name;
        patient.additional = additional;
        patient.recordingAdditional = applicationText();
        // A page with one subject uses the selected one for each device. Otherwise the device
        // brings its own, put into the processor by manageUserToDevice(true).
        const QString guid = isSingleSubject() ? selectedSubject() : processor->userCode();
        SubjectInfo* subject = nullptr;
        if (!guid.isEmpty() && database())
            subject = database()->subjectByGuid(guid);
        // Without a known subject the header still carries the device, page and application texts
        // set above, but no personal data.
        if (subject && !subject->getGUID().isEmpty()) {
            const QDate birth = subject->getDOB().date();
            patient.birthYear = birth.year();
            patient.birthMonth = birth.month();
            patient.birthDay = birth.day();
            patient.gender = int(subject->getGender());
            // EDF headers hold printable ASCII only, so a name in another script has to be
            // transliterated.
            patient.name = TextHelper::translit(subject->fullName());
            patient.code = subject->getGUID();
        }
        // Any of the three writers may be null, depending on what the processor writes.
        for (EDFWriter* writer : {processor->edfWriter(), processor->bdfWriter(), processor->extraEdfWriter()}) {
            if (writer)
                writer->setPatientInfo(patient);
        }
        // Bare file names, without the folder, keep the list valid when finalizeRecord has the
        // experiment moved. Devices skipped above never get here, so the card lists only files
        // that were started.
        records.append(QFileInfo(path).fileName());
    }
    m_experiment->setRecordsList(records);
    reportCardFailure();

    if (m_videoWidget && m_videoWidget->isCameraOn() && settings()->getRecordFromCamera()) {
        const QString videoPath = folder + VideoFile;
        // listed once the camera really writes it: a view without a frame yet records nothing
        QObject::disconnect(m_videoStarted);
        m_videoStarted = connect(m_videoWidget, &VideoWidget::recordStarted, this, [this, videoPath](QString path) {
            // Comparing as QFileInfo lets two spellings of one path match, while a start reported
            // for some other file is ignored. The flag set here is what makes stopRecord wait for
            // the camera.
            if (m_experiment && QFileInfo(path) == QFileInfo(videoPath)) {
                m_cameraWriting = true;
                m_experiment->toggleMedia(VideoFile, true);
            }
        });
        AbstractStudioSettings* studio = model->settings();
        // the setting's values are Qt Multimedia's
        m_videoWidget->startRecord(videoPath, studio ? QMediaRecorder::Quality(studio->getVideoRecordingQuality())
                                                     : QMediaRecorder::LowQuality);
    }
    // Called while m_recording is still false, but with the device files already started and the
    // card filled in.
    onStartRecord(folder);

    m_recording = true;
    m_stopping = false;
    if (m_savedLabel)
        m_savedLabel->hide();
    if (m_recorder)
        m_recorder->start(true, true);
    // Created once and reused by later recordings; finalizeRecord only announces a null widget in
    // its place.
    if (!m_recordIndicator) {
        m_recordIndicator = new IconWidget(QStringLiteral(":/resources/icons/record_animated.svg"), QString(),
                                           QSize(-1, -1), QString());
        m_recordIndicator->setFixedSize(16, 16);
    }
    emit tabExtraWidgetChange(m_recordIndicator);
    // Has to follow the change of m_recording, which it reads to enable the widgets.
    manageRecordingActivatedWidgets();
    // The zero point for the seconds written by onSyncTick.
    m_recordStart = now();
    return true;
}

// True means that the stop has begun, not that it is complete: with a camera writing, m_recording
// stays set until finalizeRecord runs from the event loop.
bool PageExG::stopRecord()
{
    // a second stop while the camera closes its file would finalise under an open writer
    if (!m_recording || m_stopping)
        return false;
    m_stopping = true;
    const QString subject = selectedSubject();
    // Read before the files are closed, so the time the closing takes is not counted as recorded.
    const double recorded = m_recorder ? m_recorder->durationSeconds() : 0;
    // the files are finished before the card says the experiment is: a kill in between leaves a card that the
    // next start finishes
    for (DeviceProcessor* processor : std::as_const(m_processors))
        processor->stopRecord();
    if (m_experiment) {
        // files that stopped taking samples hold less than the recording lasted
        if (!m_recordFailure.isEmpty())
            m_experiment->setDuration(InterruptedExperiments::recordedSeconds(m_experiment->basePath()));
        else if (m_recorder)
            m_experiment->setDuration(recorded);
        if (m_experimentTitle)
            m_experiment->setTitle(m_experimentTitle->text());
        // The selection may have changed during the recording; the one in force at the stop wins.
        if (isSingleSubject() && m_experiment->getSubjectGuid() != subject)
            m_experiment->setSubjectGuid(subject);
        reportCardFailure();
    }

    if (m_videoWidget && m_cameraWriting) {
        // the view reports the end of its file a turn of the event loop later; the experiment waits for it
        m_videoWidget->stopRecord();
        // Without this fallback a camera that never reports would leave m_recording set, and
        // startRecord would refuse from then on. The wait is the widget's own timeout plus 5
        // seconds, which lets the widget give up first.
        QTimer::singleShot(VideoWidget::StopTimeoutMs + 5000, this, [this] {
            if (m_stopping) {
                qCWarning(lcLive) << "The camera did not report the end of its file; the experiment is finalised";
                m_cameraWriting = false;
                finalizeRecord();
            }
        });
    } else {
        finalizeRecord();
    }
    return true;
}

// The flag has to be cleared first, because finalizeRecord returns while it is set. If no stop was
// asked for, m_stopping is false, finalizeRecord returns as well and the devices keep recording.
void PageExG::onCameraRecordStopped()
{
    // a camera that stops by itself (an error, a lost source) ends its video, not the experiment
    m_cameraWriting = false;
    finalizeRecord();
}

// Reached from stopRecord, from its timeout and from the camera's report. The first call that
// finds the page stopping and the camera done does the work and clears both flags, so a late
// second call returns here.
void PageExG::finalizeRecord()
{
    if (!m_recording || !m_stopping || m_cameraWriting)
        return;
    const QString subject = selectedSubject();
    // Runs while m_recording and m_experiment are still set, the counterpart of onStartRecord.
    onStopRecord();
    m_recording = false;
    m_stopping = false;
    m_failureConnections.clear();
    if (m_recorder)
        m_recorder->stop();

    // the experiment is finished: nothing is left for a later start to do, and the folder may move
    m_recordingLock.reset();
    QString folder;
    if (m_experiment)
        folder = FileUtilities::FolderSlash(QFileInfo(m_experiment->getFilepath()).absolutePath());
    if (isSingleSubject() && !subject.isEmpty()) {
        const QString target = database() && m_experiment ? database()->moveExperimentToSubject(m_experiment, subject)
                                                           : QString();
        // The new path is the target plus the folder's old name: /data/S1/ and /data/tmp/Exp5/
        // give /data/S1/Exp5/. An empty target means that nothing was moved, and the old path
        // stays in use.
        if (!target.isEmpty())
            folder = FileUtilities::FolderSlash(target + QDir(folder).dirName());
    } else {
        onPrepareSaveRecord(folder);
    }
    // Saved only now, when the folder's final path is known; the announcement below depends on the
    // same path.
    if (m_visualSetup && !folder.isEmpty() && !m_visualSetup->saveAs(folder + QStringLiteral("Scene.xml")))
        qCWarning(lcLive).noquote() << "The scene could not be saved into" << QDir(folder).dirName();
    if (!folder.isEmpty())
        announceSaved(folder);
    if (database())
        database()->rebuild(false, true);
    emit tabExtraWidgetChange(nullptr);
    manageRecordingActivatedWidgets();
    // forgotten before the title is cleared: the card still names the folder it was made in
    if (m_experiment) {
        // deleteLater keeps the object alive until control is back in the event loop, while the
        // null pointer makes onAddAnnotation do nothing from this moment.
        m_experiment->deleteLater();
        m_experiment = nullptr;
    }
    QObject::disconnect(m_videoStarted);
    if (m_experimentTitle)
        m_experimentTitle->clear();
    // Comes last, with the page idle again, so a new startRecord from here would not be refused as
    // already running.
    afterRecording();
}

// A problem text exists only when m_experiment does, so the later conditions can use the pointer.
// m_cardRefused keeps the start and the stop of one recording from both reporting.
void PageExG::reportCardFailure()
{
    const QString problem = m_experiment ? m_experiment->lastSaveError() : QString();
    // a folder deleted while recording is told of by the recording's own stop
    if (problem.isEmpty() || m_cardRefused || !QFileInfo(m_experiment->getFilepath()).absoluteDir().exists())
        return;
    m_cardRefused = true;
    const QString text = tr("The experiment card could not be saved: %1").arg(problem);
    GlobalConsole::writeItem(text, QStringLiteral("Records"));
    // Queued, so the start or stop that found the problem runs to its end first; a modal dialog
    // opened here would spin an event loop halfway through it.
    QMetaObject::invokeMethod(
        this, [text] { AppHelper::warningMessage(text, tr("Recording"), UserPrompt::Warning); }, Qt::QueuedConnection);
}

void PageExG::announceSaved(const QString& folder)
{
    // The stop says where the experiment went: in the console and under the recording button.
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    // deleted, or moved away, while recording: nothing was saved there
    if (!QFileInfo(folder).isDir()) {
        GlobalConsole::writeItem(tr("The folder of the recording, %1, no longer exists").arg(shown),
                                 QStringLiteral("RECORD"));
        if (m_savedLabel)
            m_savedLabel->hide();
        return;
    }
    GlobalConsole::writeItem(tr("Recording saved to %1").arg(shown), QStringLiteral("RECORD"));
    if (!m_savedLabel)
        return;
    // QColor::name() gives the #rrggbb form that the style attribute needs; the colour passed as
    // second argument would read #115599.
    const QString link = StyleHelper::ThemeColor(QStringLiteral("--n-link-text"), QColor(0x11, 0x55, 0x99)).name();
    // The label shows rich text, so the address and the folder name are escaped: a name with & or
    // < would otherwise break the markup.
    m_savedLabel->setText(tr("Saved to") + QStringLiteral(" <a style=\"color: ") + link + QStringLiteral("\" href=\"")
                          + QUrl::fromLocalFile(folder).toString().toHtmlEscaped() + QStringLiteral("\">")
                          + QDir(folder).dirName().toHtmlEscaped() + QStringLiteral("</a>"));
    m_savedLabel->setToolTip(shown);
    m_savedLabel->show();
}

// Follows m_recording, so call it after each change of that flag. The list may hold null entries;
// qobject_cast passes them on as null and the second test skips them.
void PageExG::manageRecordingActivatedWidgets()
{
    for (QWidget* widget : std::as_const(m_recordingActivatedWidgets)) {
        if (auto* annotations = qobject_cast<AnnotationsWidget*>(widget))
            annotations->enableUsage(m_recording);
        else if (widget)
            widget->setEnabled(m_recording);
    }
}

// May be called again whenever the setting changes: the timer is stopped first and restarted only
// if wanted. Without a model or settings the marks stay on.
void PageExG::setupSyncTimer()
{
    if (m_syncTimer)
        m_syncTimer->stop();
    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    AbstractGridStudioSettings* studio = model ? model->gridSettings() : nullptr;
    if (studio && !studio->getSyncAnnotation())
        return;
    if (!m_syncTimer) {
        m_syncTimer = new QTimer();
        connect(m_syncTimer, &QTimer::timeout, this, &PageExG::onSyncTick);
    }
    // Runs between recordings too, where onSyncTick ignores it. The ticks are therefore not
    // aligned with a start, and the first mark can fall anywhere in the first 5 seconds.
    m_syncTimer->start(5000);
}

void PageExG::onSyncTick()
{
    if (!m_recording)
        return;
    // 12340 ms after the start gives 12.34 and the text Sync12.3.
    const double seconds = double(now() - m_recordStart) / 1000.0;
    addAnnotation(QStringLiteral("Sync") + QString::number(seconds, 'f', 1), true, -1, -1);
}

// Between recordings there is no card and the text is dropped here. Each failed write goes to the
// application log, but only the first of a recording to the console.
void PageExG::onAddAnnotation(const QString& text)
{
    if (!m_experiment || m_experiment->addLog(text, QString(), -1))
        return;
    qCWarning(lcLive).noquote() << "The experiment log could not be written:" << QFileInfo(m_experiment->logPath()).fileName();
    if (!m_logRefused) {
        m_logRefused = true;
        GlobalConsole::writeItem(tr("The experiment log takes no more lines in this recording: %1")
                                     .arg(m_experiment->lastLogError()),
                                 QStringLiteral("Records"));
    }
}

void PageExG::onRecordFailed(const QString& reason)
{
    // the first reason is the one that matters; the other files of the recording stop with it
    if (!m_recordFailure.isEmpty())
        return;
    m_recordFailure = reason;
    // A failure can also arrive while stopRecord closes the files. Then there is nothing left to
    // stop, and the text says only that data is missing.
    const bool whileRecording = m_recording && !m_stopping;
    const QString text = whileRecording ? tr("The recording stopped: %1").arg(reason)
                                        : tr("The recording did not store everything: %1").arg(reason);
    GlobalConsole::writeItem(text, QStringLiteral("Records"));
    // once the writer's own call has returned: the recording ends as a stop ends it, then the user is told
    QMetaObject::invokeMethod(
        this,
        [this, text, whileRecording] {
            // Tested again because the user may have stopped the recording between the failure and
            // this queued call.
            if (whileRecording && m_recording && !m_stopping)
                stopRecord();
            AppHelper::warningMessage(text, tr("Recording"), UserPrompt::Warning);
        },
        Qt::QueuedConnection);
}
