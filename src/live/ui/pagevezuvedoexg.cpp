#include "live/ui/pagevezuvedoexg.h"

#include "core/fileutilities.h"
#include "pipeline/deviceprocessor.h"
#include "records/edfwriter.h"
#include "stimulus/ui/vezuvedomanagerwidget.h"
#include "studio/abstractgridstudiomodel.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoracommand.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <utility>

PageVezuVedoExG::PageVezuVedoExG(QWidget* parent)
    : PageExG(parent)
{
}

void PageVezuVedoExG::onAfterLoad()
{
    PageExG::onAfterLoad();
    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    const QString scripts = (model ? FileUtilities::FolderSlash(model->appFolder()) : QString())
                            + QStringLiteral("VezuVedo");
    // no parent: the tools panel takes it as a tab
    m_vezuVedo = new VezuVedoManagerWidget(scripts, nullptr);
    m_vezuVedo->setClock(clock());

    // Queued, so that a recording the panel asks for has started before its stimStarted is handled.
    m_connections << connect(
        m_vezuVedo, &VezuVedoManagerWidget::addRecordLabel, this,
        [this](const QString& label, bool asAnnotation) { addAnnotation(label, asAnnotation, -1, -1); },
        Qt::QueuedConnection);
    // The panel ends only a recording it started itself: one the user started by hand goes on after the script.
    m_connections << connect(
        m_vezuVedo, &VezuVedoManagerWidget::startRecord, this,
        [this] {
            if (isRecording() || !startRecord() || !m_experiment)
                return;
            m_stimulusRecording = m_experiment->getFilepath();
        },
        Qt::QueuedConnection);
    m_connections << connect(m_vezuVedo, &VezuVedoManagerWidget::stimStarted, this, &PageVezuVedoExG::onStimStarted,
                             Qt::QueuedConnection);
    m_connections << connect(
        m_vezuVedo, &VezuVedoManagerWidget::stopRecord, this,
        [this] {
            const QString started = std::exchange(m_stimulusRecording, QString());
            if (isRecording() && m_experiment && !started.isEmpty() && m_experiment->getFilepath() == started)
                stopRecord();
        },
        Qt::QueuedConnection);

    m_devicesActivatedWidgets.append(m_vezuVedo);
    manageDevicesActivatedWidgets();

    // A start without a current script answers false and leaves the recording alone.
    for (SigmoraCommand* command : m_vezuVedo->createCommands(this))
        m_commands << command;
}

void PageVezuVedoExG::setClock(Clock* clock)
{
    PageExG::setClock(clock);
    if (m_vezuVedo)
        m_vezuVedo->setClock(this->clock());
}

QList<TabRef> PageVezuVedoExG::rightPanelWidgets()
{
    QList<TabRef> tabs = PageExG::rightPanelWidgets();
    if (m_vezuVedo)
        tabs << TabRef(QCoreApplication::translate("Generic", "VezuVedo"), m_vezuVedo,
                       QStringLiteral(":/resources/icons/script.svg"),
                       QCoreApplication::translate("Generic", "Stimulation package"));
    manageDevicesActivatedWidgets();
    return tabs;
}

void PageVezuVedoExG::onStimStarted()
{
    if (!m_vezuVedo || !m_recording || !m_experiment)
        return;
    m_experiment->setHasVezuVedo(true);
    const QString folder = FileUtilities::FolderSlash(QFileInfo(m_experiment->getFilepath()).absolutePath())
                           + QStringLiteral("vezuvedo");
    // The frames are named on the record's time axis, where the labels stand: the clock's ms at which the record
    // files' time began.
    qint64 recordOrigin = recordStart();
    for (DeviceProcessor* processor : processors()) {
        if (processor->isRecording() && processor->edfWriter()) {
            recordOrigin = now() - processor->edfWriter()->recordedTime();
            break;
        }
    }
    m_vezuVedo->setCurrentFolder(folder, recordOrigin);
    // a script file of that name already in the folder stays as it is
    m_vezuVedo->copyCurrentScript(folder);
}
