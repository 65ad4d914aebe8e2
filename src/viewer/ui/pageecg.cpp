/*
 * Shows one ECG record in a viewer, under a row with an open button and the file's name. The path
 * given at construction waits in m_argument until load() has built the widgets and hands it to
 * openFile(), which the open dialog calls too. openFile() makes an Experiment of the path, and
 * setExperiment() puts it in the viewer.
 */
#include "viewer/ui/pageecg.h"

#include "core/fileutilities.h"
#include "ecg/experiment.h"
#include "ecgreview/multiecgviewer.h"
#include "shell/studiopagetypes.h"
#include "shell/ui/studioprompts.h"
#include "studio/abstractgridstudiomodel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

PageECG::PageECG(QString path, QWidget* parent)
    : AbstractPage(parent)
{
    m_argument = path;
}

QString PageECG::pageType() const
{
    return SG_PAGE_ECG;
}

QString PageECG::title()
{
    // Only the last extension is dropped: "night.v2.edf" gives "night.v2".
    if (!m_argument.isEmpty())
        return QFileInfo(m_argument).completeBaseName();
    return AbstractPage::title();
}

bool PageECG::isUnique()
{
    return false;
}

void PageECG::load()
{
    m_fileLabel = new QLabel(this);
    m_open = new QPushButton(QCoreApplication::translate("Generic", "Open file"), this);
    connect(m_open, &QPushButton::clicked, this, &PageECG::openDialog);
    // Made without a parent; inner->addWidget() below gives it the container as its parent.
    m_viewer = new MultiECGViewer(static_cast<QWidget*>(nullptr));
    if (AbstractGridStudioModel* model = AbstractGridStudioModel::Instance())
        m_viewer->setSettings(model->gridSettings());

    // The container keeps its share of the page while the viewer in it is hidden, so the row above
    // stays at the top.
    auto* container = new QWidget(this);
    container->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QVBoxLayout(container);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_viewer);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_open, 0);
    row->addWidget(m_fileLabel, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 0);
    layout->addWidget(container, 100);
    // Comes last, as setExperiment() needs the viewer and the label. An empty argument leaves the
    // page with its button alone.
    openFile(m_argument);
}

void PageECG::openFile(QString path)
{
    setArgument(path);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        setExperiment(nullptr);
        return;
    }
    auto* experiment = new Experiment(path, true);
    experiment->reload();
    experiment->recalc(TarvelleCommon::BPM);
    setExperiment(experiment);
    emit titleChanged();
}

void PageECG::setExperiment(Experiment* experiment)
{
    // Before load() there is nothing to fill. The label is made before the viewer, so this one
    // test covers both.
    if (!m_viewer)
        return;
    m_viewer->setExperiments(experiment ? QList<Experiment*>{experiment} : QList<Experiment*>(), {});
    m_viewer->setVisible(experiment != nullptr);
    m_fileLabel->setText(experiment ? QFileInfo(experiment->getFilepath()).completeBaseName() : QString());
}

QString PageECG::openFolder()
{
    return FileUtilities::FolderSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        + QStringLiteral("Orvanta\\Tarvelle");
}

void PageECG::openDialog()
{
    const QString folder = openFolder();
    FileUtilities::createIfNotExists(folder);
    const QString path =
        StudioPrompts::instance()->openFileNameIn(this, QStringLiteral("Open file"), folder, QStringLiteral("EDF (*.edf)"));
    // A cancelled dialog keeps the present record, where openFile() with an empty path would clear
    // it.
    if (!path.isEmpty())
        openFile(path);
}
