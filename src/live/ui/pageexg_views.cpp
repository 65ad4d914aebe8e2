/*
 * Keeps one DeviceView per device name in m_deviceViews and lays the views out in the grid, all
 * together or one at a time through the selector. Adding, removing and clearing devices change
 * that map and then call rebuildDevices, which brings the grid, the subjects and the menus in line
 * with it. The sub-view buttons decide which parts every view shows, and that choice is saved in
 * the settings. The algorithm editor is a separate top-level window, reached through one pointer
 * that all pages share.
 */
#include "live/ui/pageexg.h"

#include "devices/abstractdevice.h"
#include "dsp/ui/custommatheditor.h"
#include "live/livelog.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/deviceview.h"
#include "pipeline/ui/gridviewwidget.h"
#include "pipeline/ui/visualsetupwidget.h"
#include "studio/abstractgridstudiomodel.h"
#include "studio/abstractgridstudiosettings.h"
#include "studio/abstractstudiosettings.h"
#include "widgets/stylehelper.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// One editor for all pages: a second page brings up the same window. QPointer turns null by itself
// if the editor is destroyed.
QPointer<CustomMathEditor> s_algorithmEditor;

} // namespace

// Does nothing if the processor is unknown or already has its view. Otherwise it builds the view,
// gives it the layout of the others and enters it in the map before the page is rebuilt.
void PageExG::onDeviceAdded(const QString& name)
{
    DeviceProcessor* processor = deviceProcessorByName(name);
    if (!processor) {
        qCDebug(lcLive) << "No device processor for" << name;
        return;
    }
    // a device that went and came back before this turn asked twice: one view per processor
    if (DeviceView* existing = m_deviceViews.value(name)) {
        if (existing->deviceProcessor() == processor)
            return;
        // The name came back with a different processor, so the old view is useless. It leaves the
        // map first, so that no loop over the views reaches it while it waits for deletion.
        m_deviceViews.remove(name);
        existing->hide();
        existing->finish();
        existing->deleteLater();
    }
    auto* view = new DeviceView(processor, nullptr);
    manageDeviceViewSettings(view);
    view->hide();
    m_connections2 << connect(view, &DeviceView::splitterResized, this, [this, view](QList<int> sizes) {
        for (DeviceView* other : std::as_const(m_deviceViews)) {
            if (!other || other == view)
                continue;
            // Keeps the other view from reporting its new sizes in turn, which would send the
            // views resizing one another.
            const QSignalBlocker blocker(other);
            other->setSplitterSizes(sizes);
        }
    });
    // Parts of a view created later have missed the settings applied at the end of this method, so
    // they are applied again.
    m_connections2 << connect(view, &DeviceView::viewCreated, this, [this] {
        applyScale();
        manageDeviceViewModes();
        manageAntialiasing();
    });
    if (!isSingleSubject()) {
        auto* subject = new QPushButton();
        subject->setFlat(true);
        subject->setObjectName(QStringLiteral("subjectButton"));
        subject->setContextMenuPolicy(Qt::CustomContextMenu);
        StyleHelper::Link(subject, [subject] {
            subject->setIcon(StyleHelper::ColoredIcon(QStringLiteral(":/resources/icons/subject_human.svg"),
                                                      QStringLiteral("#FFF"), QStringLiteral("#303030")));
        });
        if (view->headerBoxBeforeLabel())
            view->headerBoxBeforeLabel()->addWidget(subject);
        // A click or right-click on the button and a right-click on the header label all open the
        // same menu. The name is captured by value, so the handlers do not need the view.
        auto openMenu = [this, name] { showSubjectMenu(name); };
        m_connections2 << connect(subject, &QPushButton::clicked, this, openMenu);
        m_connections2 << connect(subject, &QWidget::customContextMenuRequested, this, openMenu);
        if (QLabel* label = view->headerLabel()) {
            label->setContextMenuPolicy(Qt::CustomContextMenu);
            m_connections2 << connect(label, &QWidget::customContextMenuRequested, this, openMenu);
        }
    }
    // Done before the insert: the map is sorted by name, so afterwards the new view could itself
    // be the first one and would copy its own sizes.
    if (!m_deviceViews.isEmpty()) {
        DeviceView* first = m_deviceViews.first();
        if (first)
            view->setSplitterSizes(first->splitterSizes());
    }
    m_deviceViews.insert(name, view);
    emit deviceViewCreated(view);
    rebuildDevices();
    applyScale();
    manageDeviceViewModes();
}

// The view leaves the map and, through rebuildDevices, the grid before it is deleted, so neither
// is left with a dying widget.
void PageExG::onDeviceRemoved(const QString& name)
{
    DeviceView* view = m_deviceViews.value(name);
    if (!view)
        return;
    m_deviceViews.remove(name);
    rebuildDevices();
    view->deleteLater();
}

void PageExG::onDevicesCleared(const QString& receiverId)
{
    // A copy of the keys, because the loop removes entries from the map.
    const QStringList names = m_deviceViews.keys();
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        DeviceView* view = m_deviceViews.value(*it);
        if (!view)
            continue;
        // Stopped for each view while its fate is decided; only the views that stay get their
        // timer back.
        view->stopConnectionTimer();
        DeviceProcessor* processor = view->deviceProcessor();
        AbstractDevice* device = processor ? processor->device() : nullptr;
        // a view whose device went already belongs to no receiver any more
        if (!device || device->receiverId() == receiverId) {
            view->finish();
            view->hide();
            view->deleteLater();
            m_deviceViews.remove(*it);
        } else {
            view->restartConnectionTimer();
        }
    }
    rebuildDevices();
}

// Call this after every change of m_deviceViews. The subjects are applied again because a new view
// has an empty header and its processor no user yet.
void PageExG::rebuildDevices()
{
    // The methods that take a view out of the map leave m_singleView alone, so a pointer to a
    // removed view is dropped here, before manageSingleView can show it.
    if (m_singleView && !m_deviceViews.values().contains(m_singleView))
        m_singleView = nullptr;
    if (m_visualSetupWidget)
        m_visualSetupWidget->setDeviceProcessors(m_processors);
    reorderDeviceViews();
    if (!isSingleSubject())
        manageUserToDevice(true);
    manageAntialiasing();
    checkMenusVisibility();
}

void PageExG::reorderDeviceViews()
{
    if (!m_grid)
        return;
    // Emptied before either mode fills it, so views from the previous layout do not stay behind.
    m_grid->setWidgets({});
    if (settings()->getViewMode() == AbstractGridSettings::SingleDeviceSignal) {
        manageSingleView();
        return;
    }
    m_grid->setAnyWidgets(m_deviceViews);
}

// Refills the selector and puts the chosen view alone into the grid. With no choice made the first
// view is taken; with no views the selector is hidden and the grid left as it is.
void PageExG::manageSingleView()
{
    if (!m_deviceSelector)
        return;
    {
        // Clearing and filling the box changes its current index, which could otherwise pass for a
        // choice by the user. The block ends with the inner braces.
        const QSignalBlocker blocker(m_deviceSelector);
        m_deviceSelector->clear();
        if (!m_singleView && !m_deviceViews.isEmpty())
            m_singleView = m_deviceViews.first();
        // index counts only views that became items, so it matches the box: with A, B and C listed
        // and B chosen, position ends as 1.
        int position = 0;
        int index = 0;
        for (DeviceView* view : std::as_const(m_deviceViews)) {
            if (!view)
                continue;
            m_deviceSelector->addItem(view->deviceName());
            if (view == m_singleView)
                position = index;
            ++index;
        }
        if (position < m_deviceSelector->count())
            m_deviceSelector->setCurrentIndex(position);
    }
    m_deviceSelector->setVisible(m_deviceSelector->count() > 0);
    if (m_singleView && m_grid)
        m_grid->setWidgets({{m_singleView->deviceName(), m_singleView}});
}

// The settings have to hold the new mode already, since reorderDeviceViews reads it from there and
// not from the argument. Leaving single mode forgets the chosen view, so the next entry starts
// with the first one.
void PageExG::innerSetViewMode(AbstractGridSettings::GridView mode)
{
    if (mode != AbstractGridSettings::SingleDeviceSignal) {
        m_singleView = nullptr;
        if (m_deviceSelector)
            m_deviceSelector->hide();
    } else {
        manageSingleView();
    }
    reorderDeviceViews();
    customViewChange();
}

// Acts only on a real change. manageDeviceViewModes sets the buttons' checked state itself, and a
// call coming back from that finds the list already right and ends here.
void PageExG::onSubViewButtonClicked(const QString& mode, bool checked)
{
    bool changed = false;
    if (checked && !m_activeSubViews.contains(mode)) {
        m_activeSubViews.append(mode);
        changed = true;
    } else if (!checked && m_activeSubViews.contains(mode)) {
        m_activeSubViews.removeAll(mode);
        changed = true;
    }
    if (changed)
        manageDeviceViewModes();
}

void PageExG::manageDeviceViewModes()
{
    // At least one sub-view stays on: with A and B available and only B active, unchecking B
    // empties the list and A is switched on.
    if (m_activeSubViews.isEmpty() && !m_deviceSubViews.isEmpty())
        m_activeSubViews.append(m_deviceSubViews.first());
    for (DeviceView* view : std::as_const(m_deviceViews)) {
        if (view)
            view->setShownViews(m_activeSubViews);
    }
    // With a single sub-view there is nothing to choose, so its button is hidden.
    const bool several = m_deviceSubViews.size() > 1;
    for (auto it = m_subViewButtons.cbegin(); it != m_subViewButtons.cend(); ++it) {
        it.value()->setVisible(several && m_deviceSubViews.contains(it.key()));
        it.value()->setChecked(m_activeSubViews.contains(it.key()));
    }
    // Taken from a visible view after the shown parts have changed, then given to all views,
    // hidden ones included, so they line up when they appear.
    const QList<int> sizes = getVisibleSplitterSize();
    if (!sizes.isEmpty()) {
        for (DeviceView* view : std::as_const(m_deviceViews)) {
            if (view)
                view->setSplitterSizes(sizes);
        }
    }
    // Stored as one text, A and B as A;B. The comparison avoids a settings change when nothing
    // differs.
    const QString joined = m_activeSubViews.join(QLatin1Char(';'));
    if (settings()->getDeviceViewModes() != joined)
        settings()->setDeviceViewModes(joined);
}

void PageExG::showAlgsMenu(const QPoint&)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* open = menu->addAction(QCoreApplication::translate("Generic", "Algorithm editor"));
    StyleHelper::Link(open, [open] {
        open->setIcon(StyleHelper::ColoredIcon(QStringLiteral(":/icons/alg-function.svg"), QStringLiteral("#FFF"),
                                               QStringLiteral("#303030")));
    });
    connect(open, &QAction::triggered, this, &PageExG::openAlgorithmEditor);
    menu->popup(QCursor::pos());
}

// Null while no editor is open.
CustomMathEditor* PageExG::algorithmEditor()
{
    return s_algorithmEditor;
}

void PageExG::openAlgorithmEditor()
{
    const bool created = !s_algorithmEditor;
    if (created) {
        auto* editor = new CustomMathEditor(nullptr);
        // closing is the end of it: the next request makes a fresh one
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->setContentsMargins(8, 8, 8, 8);
        // The editor is the context object of this and the next connections, so they end with it.
        // The lambdas look up the model at each call instead of holding on to the page.
        connect(editor, &CustomMathEditor::formulasChanged, editor, [editor] {
            AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
            AbstractGridStudioSettings* grid = model ? model->gridSettings() : nullptr;
            if (grid && grid->getEEGCustomMath() != editor->algsText())
                grid->setEEGCustomMath(editor->algsText());
        });
        connect(editor, &CustomMathEditor::shown, editor, [editor] {
            AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
            AbstractGridStudioSettings* grid = model ? model->gridSettings() : nullptr;
            // Loading the stored text must not come back as formulasChanged and be saved again.
            const QSignalBlocker blocker(editor);
            editor->setAlgText(grid ? grid->getEEGCustomMath() : QString(), true);
        });
        // not in the page's bag: finishing clears the bag before it announces the finish
        connect(this, &AbstractPage::onFinish, editor, [editor] {
            if (s_algorithmEditor == editor)
                s_algorithmEditor = nullptr;
            editor->close();
        });
        // The deletion on close is deferred, so QPointer alone would still show the closing editor
        // for a moment. Clearing it here lets a request in that gap create a new one.
        connect(editor, &CustomMathEditor::closed, editor, [editor] {
            if (s_algorithmEditor == editor)
                s_algorithmEditor = nullptr;
        });
        s_algorithmEditor = editor;
    }
    s_algorithmEditor->setWindowTitle(QCoreApplication::translate("Generic", "Algorithm editor"));
    if (created) {
        // Set only at creation, before the window is shown: changing window flags hides a visible
        // window, and a repeated resize would undo the size the user gave it.
        s_algorithmEditor->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        s_algorithmEditor->resize(600, 400);
    }
    s_algorithmEditor->show();
}

// Gives the sizes of the first visible view in name order. An empty list means that none is
// visible, and manageDeviceViewModes then leaves the splitters alone.
QList<int> PageExG::getVisibleSplitterSize() const
{
    for (DeviceView* view : m_deviceViews) {
        if (view && view->isVisible())
            return view->splitterSizes();
    }
    return {};
}

void PageExG::manageAntialiasing()
{
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    // A missing model or missing settings count as off.
    const bool on = model && model->settings() && model->settings()->getAntialiasing();
    for (DeviceView* view : std::as_const(m_deviceViews)) {
        if (view)
            view->setAntialiasing(on);
    }
}

void PageExG::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the layout with all devices is redone after a resize. m_settings is tested because a
    // resize event can come before the page has settings.
    if (m_settings && m_settings->getViewMode() == AbstractGridSettings::AllDevicesSignals)
        reorderDeviceViews();
}
