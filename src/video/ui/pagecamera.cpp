/*
 * Shows a camera view and turns what it captures into experiments, each with a folder and a card.
 * record() or a photo opens an experiment in m_current, and setLastFile() closes it: it completes
 * and saves the card, moves the folder to the selected subject and refreshes the database. Between
 * the two, the view's signals drive the steps, so stop() and capturePhoto() only ask for something
 * whose result arrives later. While m_current is set, no second recording can start and photos
 * join the open experiment.
 */
#include "video/ui/pagecamera.h"

#include "core/apphelper.h"
#include "core/fileutilities.h"
#include "core/globalconsole.h"
#include "core/texthelper.h"
#include "shell/studiopagetypes.h"
#include "shell/ui/combouserselect.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/abstractdatabasedstudiosettings.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "video/ui/videowidget.h"
#include "widgets/mediahelper.h"
#include "widgets/npushbutton.h"
#include "widgets/uihelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include <cmath>

namespace {

// Serves both as the file name in the experiment's folder and as the entry in the card's media
// list, so the two uses must stay the same.
const QString kVideoName = QStringLiteral("video.mp4");
const QString kImageName = QStringLiteral("image.jpg");
// On QImage's scale of 0 to 100, where higher values mean larger files and less loss.
constexpr int kJpegQuality = 80;
// The record mark is red in every theme.
const QString kRecordColor = QStringLiteral("#E53935");

QString pageText(const char* text)
{
    return QCoreApplication::translate("PageCamera", text);
}

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

// Can be null, so callers check it: without such a model the page still shows the camera, but
// records nothing and leaves out the subject box.
AbstractDatabasedStudioModel* databasedModel()
{
    return AbstractDatabasedStudioModel::Instance();
}

} // namespace

PageCamera::PageCamera(QWidget* parent)
    : AbstractPage(parent)
    , m_photoConnections(QStringLiteral("PageCamera photo"))
{
}

PageCamera::~PageCamera()
{
    finish();
    delete m_current;
    m_current = nullptr;
}

QString PageCamera::pageType() const
{
    return SG_PAGE_CAMERA;
}

bool PageCamera::usesCamera()
{
    return true;
}

// There is a view only between load() and internalFinish(); outside that time the page adds
// nothing and reports false.
bool PageCamera::populateMenu(QMenu* menu)
{
    if (!m_camera)
        return false;
    m_camera->populateMenu(menu);
    return true;
}

void PageCamera::load()
{
    auto* grid = new QGridLayout(this);

    AbstractStudioModel* model = AbstractStudioModel::Instance();
    // The camera last used is read here and written back by sourceStep(), so the page reopens with
    // the same one.
    const QString cameraName = model && model->settings() ? model->settings()->getLastCamera() : QString();
    m_camera = new VideoWidget(false, cameraName, QSize(1920, 1080), true, nullptr);
    m_camera->allowScreenCapture = true;

    const QSize iconSize(24, 24);
    const QSize buttonSize(28, 28);
    m_record = UIHelper::imageButton(MediaHelper::iconColored(QStringLiteral(":/icons/record.svg"), kRecordColor),
                                     pageText("Запись"), iconSize, buttonSize);
    m_stop = UIHelper::imageButton(QStringLiteral(":/icons/stop.svg"), pageText("Стоп"), iconSize, buttonSize);
    m_stop->hide();
    m_photo = UIHelper::imageButton(QStringLiteral(":/icons/camera.svg"), pageText("Capture photo"), iconSize,
                                    buttonSize);
    m_openFile = UIHelper::imageButton(QStringLiteral(":/icons/file-export.svg"), generic("Open file"), iconSize,
                                       buttonSize);
    m_showInFolder = UIHelper::imageButton(QStringLiteral(":/icons/folder.svg"), generic("Show in explorer"),
                                           iconSize, buttonSize);
    m_durationLabel = new QLabel(QStringLiteral("00:00"));

    m_fileBox = new QWidget();
    m_fileBox->setContentsMargins(0, 0, 0, 0);
    auto* fileRow = new QHBoxLayout(m_fileBox);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->setSpacing(2);
    fileRow->addWidget(m_openFile);
    fileRow->addWidget(m_showInFolder);
    m_fileBox->hide();

    connect(m_record, &QPushButton::clicked, this, &PageCamera::record);
    connect(m_stop, &QPushButton::clicked, this, &PageCamera::stop);
    connect(m_photo, &QPushButton::clicked, this, &PageCamera::capturePhoto);
    // The path is read at the time of the click, so it is the one setLastFile() worked out after
    // moving the folder.
    connect(m_openFile, &QPushButton::clicked, this, [this]() {
        if (!m_lastFile.isEmpty())
            AppHelper::openFileOrSay(m_lastFile);
    });
    connect(m_showInFolder, &QPushButton::clicked, this, [this]() {
        if (!m_lastFile.isEmpty())
            AppHelper::showInFolderOrSay(m_lastFile, true);
    });

    // The path the signal brings is ignored: record() chose the file name itself, and the card
    // lists it by that name.
    m_connections << connect(m_camera, &VideoWidget::recordStarted, this, [this](QString) { onRecordStarted(); });
    m_connections << connect(m_camera, &VideoWidget::recordStopped, this,
                             [this](QString path) { setLastFile(path, false); });
    m_connections << connect(m_camera, &VideoWidget::recordDurationChanged, this, [this](qint64 ms) {
        // The last value reported stays here after the stop and becomes the card's duration.
        m_durationMs = ms;
        m_durationLabel->setText(TextHelper::TimeToText(ms / 1000.0, false));
    });
    m_connections << connect(m_camera, &VideoWidget::cameraSelected, this, [this](QString, QString) { sourceStep(); });
    m_connections << connect(m_camera, &VideoWidget::cameraChanged, this, &PageCamera::sourceStep);

    auto* bar = new QHBoxLayout();
    bar->addWidget(m_record);
    bar->addWidget(m_stop);
    bar->addWidget(m_photo);
    bar->addWidget(m_durationLabel);
    bar->addStretch(100);
    bar->addWidget(m_fileBox);
    if (AbstractDatabasedStudioModel* databased = databasedModel())
        bar->addWidget(new ComboUserSelect(databased->databasedSettings(), QStringLiteral("SelectedSubject"), true, true));

    grid->addWidget(m_camera, 0, 0);
    grid->addLayout(bar, 1, 0, Qt::AlignCenter);
    grid->setRowStretch(0, 100);

    // Sets the buttons' first state, since the view may have found its camera before the signals
    // were connected.
    sourceStep();
}

// Runs at load and whenever the view's camera is selected or changes. Without a source, recording
// and photos are disabled; the name is stored in either case.
void PageCamera::sourceStep()
{
    if (!m_camera)
        return;
    const bool source = m_camera->hasCamera();
    m_record->setEnabled(source);
    m_photo->setEnabled(source);
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    if (model && model->settings())
        model->settings()->setLastCamera(m_camera->cameraName());
}

// Does nothing while an experiment is open or the view is recording, so m_current is never
// overwritten. The experiment has to exist before the recorder starts, because its folder takes
// the file and onRecordStarted() lists the video on its card.
void PageCamera::record()
{
    AbstractDatabasedStudioModel* model = databasedModel();
    if (!m_camera || !model || m_current || m_camera->isRecording())
        return;
    AbstractStudioSettings* settings = model->settings();
    // the setting's values are Qt Multimedia's
    const QMediaRecorder::Quality quality =
        settings ? QMediaRecorder::Quality(settings->getVideoRecordingQuality()) : QMediaRecorder::LowQuality;
    // Cleared so that a recording which ends before its first duration report doesn't inherit the
    // length of the previous one.
    m_durationMs = 0;
    m_durationLabel->setText(QStringLiteral("00:00"));
    QString problem;
    m_current = model->genericExperiment(true, &problem);
    if (!m_current) {
        sayCardFailure(problem);
        return;
    }
    // The view starts its recorder within this call, or not at all.
    m_camera->startRecord(m_current->basePath() + kVideoName, quality);
    // The experiment was made only for this video, so it is dropped again and the next attempt
    // starts afresh.
    if (!m_camera->isRecording()) {
        GlobalConsole::writeLine(pageText("The camera could not start recording"));
        discardExperiment();
    }
}

void PageCamera::onRecordStarted()
{
    // Listed only now, so that no card names a video that was never recorded.
    if (m_current) {
        m_current->toggleMedia(kVideoName, true);
        // the video goes on; the stop saves the card again
        if (!m_current->save())
            sayCardFailure(m_current->lastSaveError());
    }
    // An empty path with the recording flag only switches the buttons: Stop replaces Record and
    // the file buttons hide. The experiment stays open.
    setLastFile(QString(), true);
}

// Only asks the view to stop. The experiment is closed when recordStopped brings the path to
// setLastFile().
void PageCamera::stop()
{
    if (m_camera)
        m_camera->stopRecord();
}

void PageCamera::capturePhoto()
{
    if (!m_camera)
        return;
    // Pressing again before a frame has arrived would otherwise leave two connections, and
    // photoStep() would run twice for one frame.
    m_photoConnections.clear();
    m_photoConnections << connect(m_camera, &VideoWidget::fetchFrame, this, &PageCamera::photoStep);
    m_camera->enableFetchFrame(true);
}

void PageCamera::photoStep(QImage image)
{
    // A null frame is skipped with the connection kept, so the photo is taken from the next usable
    // one.
    if (image.isNull() || !m_camera)
        return;
    // Fetching is switched off and the connection dropped at the first good frame, which gives one
    // photo per press.
    m_camera->enableFetchFrame(false);
    m_photoConnections.clear();
    AbstractDatabasedStudioModel* model = databasedModel();
    if (!model)
        return;

    // During a recording the photo goes into the same folder, named by the time so that several
    // can lie side by side. It doesn't go through setLastFile(), which would close the experiment
    // under the running recorder; the card is saved with the new entry when the recording stops.
    if (m_current) {
        const QString name = TextHelper::DateTimeFileString(model->now(), true) + QStringLiteral(".jpg");
        const QString path = m_current->basePath() + name;
        if (!image.save(path, "JPG", kJpegQuality)) {
            GlobalConsole::writeLine(pageText("The photo could not be saved: %1").arg(path));
            return;
        }
        m_current->toggleMedia(name, true);
        return;
    }

    // A photo has no length; without this the card would get the duration of the last video.
    m_durationMs = 0;
    QString problem;
    m_current = model->genericExperiment(true, &problem);
    if (!m_current) {
        sayCardFailure(problem);
        return;
    }
    const QString path = m_current->basePath() + kImageName;
    if (!image.save(path, "JPG", kJpegQuality)) {
        GlobalConsole::writeLine(pageText("The photo could not be saved: %1").arg(path));
        discardExperiment();
        return;
    }
    // saved, or said why not, as the experiment is finished below
    m_current->toggleMedia(kImageName, true);
    // The bare file name is enough, as setLastFile() puts the experiment's final folder in front
    // of it.
    setLastFile(kImageName, false);
}

// Updates the buttons for either state and, once a file is finished, closes the open experiment.
// The card must be completed and saved before the folder is moved, and the database is rebuilt
// last so that it finds the experiment in its new place.
void PageCamera::setLastFile(QString path, bool recording)
{
    m_lastFile = path;
    if (m_record)
        m_record->setVisible(!recording);
    if (m_stop)
        m_stop->setVisible(recording);
    if (m_openFile) {
        if (path.isEmpty()) {
            m_openFile->setText(QString());
            m_openFile->setToolTip(QString());
        } else {
            m_openFile->setToolTip(generic("Open") + QStringLiteral(": ") + path);
        }
    }
    if (m_fileBox)
        m_fileBox->setVisible(!path.isEmpty());
    // Past this point a file is complete and its experiment still open. A start of recording ends
    // here, and so does a call with no experiment to close.
    if (recording || path.isEmpty() || !m_current)
        return;

    AbstractDatabasedStudioModel* model = databasedModel();
    SigmoraDatabase* database = model ? model->database() : nullptr;
    ExperimentInfo* card = m_current;
    // A recorder that wrote nothing leaves no video to list.
    const QString video = card->basePath() + kVideoName;
    // size() is also 0 for a file that doesn't exist, so this covers both a missing and an empty
    // video. The contains() test is needed because a photo's card never listed one.
    if (card->medias().contains(kVideoName) && QFileInfo(video).size() <= 0)
        card->toggleMedia(kVideoName, false);
    // Filed under the subject the page's box shows, whatever another page chose as current meanwhile.
    if (database && model->databasedSettings())
        database->setCurrentSubjectByGuid(model->databasedSettings()->getSelectedSubject());
    // Read after the subject has been switched above, so the card names the same subject whose
    // folder it is moved to.
    card->setSubjectGuid(database ? database->currentSubjectGuid() : QString());
    // Rounded up to whole seconds: 12345 ms gives 13, 12000 ms gives 12, and a photo's 0 stays 0.
    card->setDuration(std::ceil(double(m_durationMs) / 1000.0));
    // its files stay and go with it as they would: only the card misses what it should hold
    if (!card->save())
        sayCardFailure(card->lastSaveError());

    const QString subjectFolder = database ? database->moveExperimentToCurrentSubject(card) : QString();
    QString folder = card->basePath();
    // Without its trailing slashes the path can be joined with exactly one below.
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // An empty result means the folder was not moved and its own path holds. Otherwise only its
    // last part is kept: "/data/x1" moved to "/data/s7" becomes "/data/s7/x1", and the file name
    // is then added.
    if (!subjectFolder.isEmpty())
        folder = FileUtilities::FolderSlash(subjectFolder) + QDir(folder).dirName();
    m_lastFile = folder + QLatin1Char('/') + QFileInfo(m_lastFile).fileName();

    // Cleared before the rebuild, so the page counts as free again and nothing called from there
    // meets a closed experiment. The card itself is deleted later from the event loop, as this may
    // be running inside the view's signal.
    m_current = nullptr;
    card->deleteLater();
    if (database)
        database->rebuildExperiments();
}

// Undoes genericExperiment() when nothing could be recorded or saved. The paths are copied first
// because they come from the object deleted next; rmdir() removes only an empty folder.
void PageCamera::discardExperiment()
{
    if (!m_current)
        return;
    const QString folder = m_current->basePath();
    const QString card = m_current->getFilepath();
    const QString log = m_current->logPath();
    delete m_current;
    m_current = nullptr;
    // what was made for it goes; a folder holding anything else stays with that
    QFile::remove(card);
    QFile::remove(log);
    QDir().rmdir(folder);
}

// Writes to the console at once and queues the message box. The text is captured by value because
// the reason may be gone by then, and a queued call is dropped if the page is destroyed first.
void PageCamera::sayCardFailure(const QString& reason)
{
    const QString text = pageText("The experiment card could not be saved: %1").arg(reason);
    GlobalConsole::writeItem(text, QStringLiteral("Camera"));
    // once the view's own call has returned
    QMetaObject::invokeMethod(
        this, [text] { AppHelper::warningMessage(text, QString(), UserPrompt::Warning); }, Qt::QueuedConnection);
}

void PageCamera::internalFinish()
{
    // Disconnected before the view is finished, so that signals it sends while closing no longer
    // reach this page.
    m_connections.clear();
    m_photoConnections.clear();
    if (m_camera) {
        m_camera->finish();
        m_camera->deleteLater();
        // The other methods test this pointer, so calls that come after the finish do nothing, and
        // a second finish skips the view.
        m_camera = nullptr;
    }
}
