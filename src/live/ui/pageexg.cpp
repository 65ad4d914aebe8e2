/*
 * Builds and tears down the live page, and gives the hooks of the levels above their default
 * answers. The page settings are created by the first call of settings(); preload then makes the
 * visual setup and loads it. The selected subject lives in the studio's settings when a databased
 * model has them, otherwise in the page's own. On the way out, internalFinish ends a running
 * recording first and only then lets go of the camera and the device views.
 */
#include "live/ui/pageexg.h"

#include "pipeline/ui/deviceview.h"
#include "pipeline/visualsetup.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/abstractdatabasedstudiosettings.h"
#include "studio/experimentinfo.h"
#include "video/ui/videowidget.h"

#include <QCoreApplication>
#include <QTimer>

PageExG::PageExG(QWidget* parent)
    : AbstractGridPage(QStringList(), parent)
    , m_deviceSubViews{QStringLiteral("Signals"), QStringLiteral("Spectrum"), QStringLiteral("Rhythms"),
                       QStringLiteral("Quality"), QStringLiteral("Algs")}
    , m_connections2(QString())
{
}

PageExG::~PageExG()
{
    m_connections2.clear();
    m_connections.clear();
    delete m_syncTimer;
    delete m_experiment;
    // the page's widgets, destroyed after this, still hold both
    if (m_settings)
        m_settings->deleteLater();
    if (m_visualSetup)
        m_visualSetup->deleteLater();
}

QString PageExG::pageType() const
{
    return SG_PAGE_EXG;
}

AbstractGridSettings* PageExG::settings()
{
    // The first call creates and loads the object; every later call returns the same one.
    if (m_settings)
        return m_settings;
    m_settings = new AbstractGridSettings(pageType() + QStringLiteral(".xml"), nullptr);
    m_settings->reload();
    return m_settings;
}

void PageExG::preload()
{
    // Called for its effect: m_settings exists before the hook below runs.
    settings();
    m_visualSetup = new VisualSetup(QStringLiteral("Visual") + pageType() + QStringLiteral(".xml"), nullptr);
    // The hook runs after the visual setup is created and before it is loaded, so an override can
    // still prepare the object.
    onPreloadSettings();
    m_visualSetup->reload();
}

QString PageExG::selectedSubject()
{
    // Without a model, or with one that has no databased settings, the call falls through to the
    // page's own settings.
    if (AbstractDatabasedStudioModel* model = AbstractDatabasedStudioModel::Instance()) {
        if (AbstractDatabasedStudioSettings* studio = model->databasedSettings())
            return studio->getSelectedSubject();
    }
    return m_settings ? m_settings->getSelectedSubject() : QString();
}

void PageExG::setSelectedSubject(const QString& guid)
{
    if (AbstractDatabasedStudioModel* model = AbstractDatabasedStudioModel::Instance()) {
        if (AbstractDatabasedStudioSettings* studio = model->databasedSettings()) {
            studio->setSelectedSubject(guid);
            return;
        }
    }
    if (m_settings)
        m_settings->setSelectedSubject(guid);
}

void PageExG::internalFinish()
{
    onGridFinish();
    if (m_recording) {
        stopRecord();
        // the camera view had its bounded wait for its file; the page does not outlive this call
        if (m_stopping) {
            // Clearing the flag gives up the wait for the camera's file, so the recording is
            // finalized within this call.
            m_cameraWriting = false;
            finalizeRecord();
        }
    }
    if (m_videoWidget) {
        m_videoWidget->deleteLater();
        m_videoWidget = nullptr;
    }
    m_connections.clear();
    m_connections2.clear();
    // The loop walks a copy, so a slot of deviceViewRemoved may change m_deviceViews without
    // upsetting the iteration.
    const QMap<QString, DeviceView*> views = m_deviceViews;
    for (DeviceView* view : views) {
        if (!view)
            continue;
        // Emitted while the view is still whole; deleteLater postpones its destruction to the
        // event loop.
        emit deviceViewRemoved(view);
        view->hide();
        view->finish();
        view->deleteLater();
    }
    m_deviceViews.clear();
    // Reset along with the map, so that no member keeps a pointer to a view awaiting deletion.
    m_singleView = nullptr;
    if (m_syncTimer)
        m_syncTimer->stop();
}

bool PageExG::isSingleSubject()
{
    return true;
}

bool PageExG::isSynchronousExperiment()
{
    return true;
}

QList<AbstractGridSettings::GridView> PageExG::viewModes()
{
    return {AbstractGridSettings::SingleDeviceSignal, AbstractGridSettings::AllDevicesSignals,
            AbstractGridSettings::VisualLayout};
}

void PageExG::customAfterLoad()
{
}

void PageExG::customViewChange()
{
}

QList<QWidget*> PageExG::customPanels()
{
    return {};
}

void PageExG::onGridFinish()
{
}

void PageExG::onAfterLoad()
{
}

void PageExG::onStopRecord()
{
}

void PageExG::onStartRecord(const QString&)
{
}

void PageExG::onPrepareSaveRecord(QString&)
{
}

void PageExG::onPreloadSettings()
{
}

bool PageExG::onVisualSetupLoad()
{
    return true;
}

QList<TabRef> PageExG::rightPanelWidgets()
{
    return {};
}
