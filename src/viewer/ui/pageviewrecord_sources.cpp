/*
 * Lists the page's sources, one row of check box and button for each added path, and shows or
 * hides the signal grid, videos and images to match. The check boxes hold the state: a menu
 * command or a double click sets them first, then manageSourcesVisibility reads them and applies
 * the result. A new way to show or hide a source must do the same, or its effect is lost at the
 * next pass. The last methods carry the studio's settings into the signal views and make the
 * motion scales when first needed.
 */
#include "viewer/ui/pageviewrecord.h"

#include "core/texthelper.h"
#include "pipeline/ui/gridviewwidget.h"
#include "pipeline/ui/signalscalewidget.h"
#include "review/ui/offlinesignalgraphic.h"
#include "video/ui/videoplayer.h"
#include "viewer/ui/annotationnavigator.h"
#include "viewer/ui/pageviewrecord_p.h"
#include "widgets/imagewidget.h"
#include "widgets/npushbutton.h"
#include "widgets/nscrollviewer.h"
#include "widgets/uihelper.h"

#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

using namespace viewrecord;

// The path ties the row to its view and is the value in both maps; the title is only for the eye.
// An empty title becomes the file name without its last suffix, so "rec.01.edf" shows as "rec.01".
NPushButton* PageViewRecord::addSourceRow(const QString& path, QString title, const QString& icon)
{
    if (title.isEmpty())
        title = QFileInfo(path).completeBaseName();
    auto* row = new QWidget();
    row->setContentsMargins(4, 0, 0, 0);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* box = new QCheckBox(row);
    box->setObjectName(QStringLiteral("visibilityCheckBox"));
    box->setContentsMargins(4, 4, 4, 4);
    box->setChecked(true);
    box->setCursor(Qt::PointingHandCursor);
    layout->addWidget(box, 0);
    auto* button = new NPushButton(UIHelper::withoutMnemonic(title), row);
    setSourceIcon(button, icon);
    button->setFlat(true);
    // its text to the left, by a rule of the application's sheet that knows it by its name: a sheet of its own
    // made a style for each row's button
    button->setObjectName(QStringLiteral("sourceButton"));
    layout->addWidget(button, 100);
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(button)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, path](const QPoint&) { openMenuForRecord(path); });
    }
    m_sourceChecks.insert(box, path);
    m_sourceButtons.insert(button, path);
    // Queued, so the views change only after the box has finished handling its click. The signal
    // is clicked, which setChecked does not emit, so boxes set by code do not come back here one
    // by one.
    connect(box, &QCheckBox::clicked, this, &PageViewRecord::manageSourcesVisibility, Qt::QueuedConnection);
    // Leaves only this row checked. The boxes are all set before the single call that applies
    // them, which has to be made by hand.
    connect(button, &NPushButton::doubleClicked, this, [this, box]() {
        for (auto it = m_sourceChecks.cbegin(); it != m_sourceChecks.cend(); ++it)
            it.key()->setChecked(it.key() == box);
        manageSourcesVisibility();
    });
    m_sources->addWidget(row);
    return button;
}

// An empty icon name leaves the button with the icon it has.
void PageViewRecord::setSourceIcon(NPushButton* button, const QString& icon)
{
    if (!button || icon.isEmpty())
        return;
    button->setIconSize(QSize(24, 24));
    StyleHelper::SetButtonIcon(button, icon, QStringLiteral("#FFF"));
}

// Hiding one group means showing exactly the other, so boxes cleared earlier in that other group
// are checked again. The lists are read when an action is chosen, so files added after the header
// count too.
void PageViewRecord::addGroupHeader(const QString& text, bool records)
{
    auto* header = new QPushButton(text);
    header->setFlat(true);
    header->setStyleSheet(QStringLiteral("text-align: left"));
    header->setObjectName(QStringLiteral("subtext"));
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, [this, records](const QPoint&) {
        QMenu menu;
        menu.addAction(generic("Show these only"), this,
                       [this, records]() { showSources(records ? m_dataFiles : m_mediaFiles); });
        menu.addAction(generic("Hide these only"), this,
                       [this, records]() { showSources(records ? m_mediaFiles : m_dataFiles); });
        StyleHelper::ShowIconsInMenu(&menu);
        menu.exec(QCursor::pos());
    });
    m_headers.append(header);
    m_sources->addWidget(header);
}

void PageViewRecord::fillNavigator()
{
    m_navigator->setAnnotations(m_annotations);
    if (m_annotations.isEmpty())
        m_navigator->setPlaceholderText(local("No annotations"));
}

// Sorts each path by kind: records are gathered for the grid, the rest are looked up among the
// videos, then the images. A path found nowhere gives a null pointer and is passed over. With one
// of two records checked and the only video unchecked, the grid shows one record and the media
// panel is hidden.
void PageViewRecord::manageSourcesVisibility()
{
    QList<QString> shown;
    for (auto it = m_sourceChecks.cbegin(); it != m_sourceChecks.cend(); ++it) {
        const QString& path = it.value();
        const bool checked = it.key()->isChecked();
        if (m_dataFiles.contains(path)) {
            if (checked)
                shown.append(path);
        } else if (OVX::VideoPlayer* video = m_videos.value(path)) {
            // The enabled flag also remembers the choice for the loops below. isVisible could not
            // serve there: it is false for a widget whose parent is hidden, so a hidden panel
            // might never return.
            video->setVisible(checked);
            video->setEnabled(checked);
        } else if (ImageWidget* image = m_images.value(path)) {
            image->setVisible(checked);
            image->setEnabled(checked);
        }
    }
    m_grid->displaySome(shown);
    m_grid->setVisible(!shown.isEmpty());
    bool media = false;
    for (OVX::VideoPlayer* video : std::as_const(m_videos))
        media = media || video->isEnabled();
    for (ImageWidget* image : std::as_const(m_images))
        media = media || image->isEnabled();
    m_mediaPanel->setVisible(media);
}

// A box whose path is not in the list is unchecked; a listed path without a row has no effect.
void PageViewRecord::showSources(QStringList sources)
{
    for (auto it = m_sourceChecks.cbegin(); it != m_sourceChecks.cend(); ++it)
        it.key()->setChecked(sources.contains(it.value()));
    manageSourcesVisibility();
}

void PageViewRecord::showOnlySource(QString source)
{
    showSources({source});
}

// Checks the other sources even if they were hidden. With A and B shown and C hidden, leaving out
// A shows B and C, while hideSource on A shows B alone.
void PageViewRecord::showSourcesExcept(QString source)
{
    QStringList list = allSourcePaths();
    list.removeAll(source);
    showSources(list);
}

// Starts from the boxes checked now, so sources already hidden stay hidden.
void PageViewRecord::hideSource(QString source)
{
    QStringList list;
    for (auto it = m_sourceChecks.cbegin(); it != m_sourceChecks.cend(); ++it) {
        if (it.key()->isChecked() && it.value() != source)
            list.append(it.value());
    }
    showSources(list);
}

void PageViewRecord::showAllSources()
{
    showSources(allSourcePaths());
}

// Without a studio model there are no settings, and the views keep their present look.
void PageViewRecord::manageVisualSettings()
{
    AbstractStudioSettings* settings = studioSettings();
    if (!settings)
        return;
    const bool antialiasing = settings->getValue(QStringLiteral("Antialiasing")).toBool();
    const bool filled = settings->getValue(QStringLiteral("ShowEMGFilled"), true).toBool();
    const double thickness = settings->getValue(QStringLiteral("EMGLineThickness"), 1.0).toDouble();
    for (OfflineSignalGraphic* view : std::as_const(m_views)) {
        view->setAntialiasing(antialiasing);
        view->setShowEMGFilled(filled, float(thickness));
    }
}

// The scales go to the signal views in one call, whose answer decides which scale widgets the page
// needs.
void PageViewRecord::applyAccScale()
{
    AbstractStudioSettings* settings = studioSettings();
    if (!settings)
        return;
    const OfflineSignalGraphic::MotionKinds seen = OfflineSignalGraphic::applyMotionScales(
        m_views.values(), settings->getValue(QStringLiteral("ShowAccData"), true).toBool(),
        settings->getValue(QStringLiteral("VisualAccYScale"), 20.0).toDouble(),
        settings->getValue(QStringLiteral("VisualGyroYScale"), 0.5).toDouble());
    // Made once, at the first need; later calls only show or hide it.
    if (seen.accelerometer && !m_accScale)
        m_accScale = addMotionScale(QStringLiteral("VisualAccYScale"), true, m_scale);
    // Comes after the accelerometer's scale because it is handed that one if it exists, and
    // m_scale otherwise.
    if (seen.gyroscope && !m_gyroScale)
        m_gyroScale = addMotionScale(QStringLiteral("VisualGyroYScale"), false, m_accScale ? m_accScale : m_scale);
    if (m_accScale)
        m_accScale->setVisible(seen.accelerometer);
    if (m_gyroScale)
        m_gyroScale->setVisible(seen.gyroscope);
}
