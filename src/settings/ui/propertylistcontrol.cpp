/*
 * Lays out the editors of a settings object in a grid: one property, one category or all of them
 * under category headers. Properties with visibility rules pass through bindRules(), which
 * connects reevaluate() to the properties the rules depend on. reevaluate() checks the rules,
 * records the result in the description's shown flag and shows or hides the row, then updates the
 * category's row count or header. The grid row numbers captured while binding tie these steps
 * together, so rows must keep their positions. The remaining methods replace headers and editors,
 * add extra widgets and report sizes.
 */
#include "settings/ui/propertylistcontrol.h"

#include "core/abstractsettings.h"
#include "settings/abstractmetadescription.h"
#include "settings/abstractmetadescriptor.h"
#include "settings/metadescription.h"
#include "settings/settingslog.h"
#include "settings/ui/basepropertyview.h"
#include "settings/ui/propertiessorter.h"
#include "widgets/uihelper.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

PropertyListControl::PropertyListControl(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyListWidget(parent)
{
    UIHelper::ChangeBackground(this, Qt::transparent);
    m_viewMode = ViewSingleProperty;
    m_name = description ? description->name : QString();
    createInnerGrid(0);
    m_grid->setColumnStretch(2, 100);
    addPropertyToLayout(description, m_grid);
    m_outerLayout->addWidget(m_inner, 0, 0);
}

PropertyListControl::PropertyListControl(AbstractSettings* settings, QString name, ViewMode mode, QWidget* parent)
    : BasePropertyListWidget(parent)
    , m_settings(settings)
    , m_name(name)
    , m_viewMode(mode)
{
    // A single property's row needs no sorted list of all the others (a list of a settings object's every
    // property, sorted, for each scale of a page's top bar): it is made when a rule asks for it.
    if (m_viewMode != ViewSingleProperty)
        m_sorter = new PropertiesSorter(settings ? settings->metaDescriptor() : nullptr);
    createInnerGrid(4);

    // A lone category gets no header, as there is nothing to tell it apart from.
    const bool severalCategories = m_sorter && m_sorter->categories.size() >= 2;
    switch (m_viewMode) {
    case ViewAll:
    case ViewAllNoScrollArea:
        // The sorter exists in this branch, since ViewSingleProperty is the one mode that skips
        // creating it above.
        for (const QString& category : std::as_const(m_sorter->categories)) {
            if (severalCategories) {
                auto* header = new QLabel(PropertiesSorter::categoryTitle(category));
                header->setContentsMargins(0, 10, 0, 0);
                header->setObjectName("propertyCategoryLabel");
                header->setStyleSheet("font-weight: bold");
                // rowCount() is one past the last row, so the header opens a new row. That row is
                // remembered for categoryHeader().
                const int row = m_grid->rowCount();
                m_grid->addWidget(header, row, 0);
                m_headerRows.insert(category, row);
            }
            for (AbstractMetaDescription* d : m_sorter->byCategory.value(category)) {
                const int row = addPropertyToLayout(d, m_grid);
                if (!d->visibleBound.isEmpty())
                    bindRules(d, row);
            }
        }
        // An empty stretching row takes the spare height and keeps the properties together at the
        // top.
        m_grid->setRowStretch(m_grid->rowCount(), 100);
        break;
    case ViewSingleCategory:
        // An unknown category name leaves the grid empty.
        if (m_sorter->byCategory.contains(m_name)) {
            const QList<AbstractMetaDescription*> list = m_sorter->byCategory.value(m_name);
            for (AbstractMetaDescription* d : list) {
                const int row = addPropertyToLayout(d, m_grid);
                if (!d->visibleBound.isEmpty())
                    bindRules(d, row);
            }
            // Starts with every row of the category; reevaluate() later replaces it with the
            // number of properties marked as shown.
            m_shownRows = int(list.size());
            reorderTabOrder();
        }
        break;
    case ViewSingleProperty:
        if (settings && settings->metaDescriptor()) {
            if (AbstractMetaDescription* d = settings->metaDescriptor()->propertyByName(m_name))
                addPropertyToLayout(d, m_grid);
        }
        break;
    }
    m_grid->setColumnStretch(2, 100);

    // These two modes scroll. The other two put the grid straight into the outer layout, for
    // places that supply their own scrolling or need none.
    if (m_viewMode == ViewAll || m_viewMode == ViewSingleCategory) {
        m_scrollArea = new QScrollArea();
        m_scrollArea->setMinimumSize(30, 20);
        // Lets the inner widget follow the size of the scroll area instead of keeping its own.
        m_scrollArea->setWidgetResizable(true);
        m_scrollArea->setWidget(m_inner);
        m_scrollArea->setContentsMargins(0, 0, 0, 0);
        // The editors are the tab stops; the area around them would be one that shows nothing. It still scrolls
        // to the editor that gets the focus.
        m_scrollArea->setFocusPolicy(Qt::NoFocus);
        m_outerLayout->addWidget(m_scrollArea, 0, 0);
        setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        m_grid->setRowStretch(m_grid->rowCount(), 100);
        UIHelper::ChangeBackground(m_scrollArea, Qt::transparent);
        m_scrollArea->setStyleSheet("QScrollArea { background: transparent; border: 0; } QScrollArea > QWidget > "
                                    "QWidget { background: transparent; } QScrollArea > QWidget > QScrollBar { "
                                    "background: palette(base)}");
    } else {
        m_outerLayout->addWidget(m_inner, 0, 0);
        m_outerLayout->setRowStretch(0, 100);
        m_outerLayout->setColumnStretch(0, 100);
        if (m_viewMode == ViewSingleProperty)
            m_grid->setSpacing(0);
    }
    setContentsMargins(0, 0, 0, 0);
}

PropertyListControl::~PropertyListControl()
{
    m_connections.clear();
    // The sorter is a plain object without a Qt parent, so it has to be deleted by hand.
    delete m_sorter;
    m_sorter = nullptr;
}

// Must run before any row is added, since the rows go into m_grid. The inner widget has no parent
// yet; the constructors hand it to the outer layout or to the scroll area.
void PropertyListControl::createInnerGrid(int spacing)
{
    m_inner = new QWidget();
    m_grid = new QGridLayout(m_inner);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(spacing);
}

PropertiesSorter* PropertyListControl::sorter()
{
    // Creates the sorter on first use for a single-property view and returns the same one
    // afterwards. Without settings it is empty.
    if (!m_sorter)
        m_sorter = new PropertiesSorter(m_settings ? m_settings->metaDescriptor() : nullptr);
    return m_sorter;
}

QWidget* PropertyListControl::categoryHeader(const QString& category) const
{
    // Null for a category without a header, which includes the case of a single category.
    if (!m_grid || !m_headerRows.contains(category))
        return nullptr;
    QLayoutItem* item = m_grid->itemAtPosition(m_headerRows.value(category), 0);
    return item ? item->widget() : nullptr;
}

// Each key of visibleBound names a property that this one depends on. The source is sought first
// among the listed properties and then among all editable ones, so a rule may depend on a property
// that has no row here.
void PropertyListControl::bindRules(AbstractMetaDescription* d, int row)
{
    QHash<QString, AbstractMetaDescription*> all;
    bool allListed = false;
    for (auto it = d->visibleBound.constBegin(); it != d->visibleBound.constEnd(); ++it) {
        AbstractMetaDescription* source = m_sorter->byName.value(it.key());
        if (!source) {
            // The full list is built at most once per call, and only if some source is not among
            // the listed properties.
            if (!allListed && m_settings) {
                all = PropertiesSorter::listProperties(m_settings->metaDescriptor(), true);
                allListed = true;
            }
            source = all.value(it.key());
            if (source) {
                qCDebug(lcSettings) << "Found extra prop!" << it.key();
                // Remembered by name, so later rules find it at the first lookup. byCategory is
                // not touched, so the property gains no row.
                m_sorter->byName.insert(it.key(), source);
            }
        }
        if (!source) {
            qCDebug(lcSettings) << "Property not found" << it.key();
            // A missing source merely gives no trigger; rulesHold() still puts this rule to
            // checkVisibility().
            continue;
        }
        m_connections << connect(source, &AbstractMetaDescription::valueChanged, this,
                                 [this, d, row](QVariant) { reevaluate(d, row); });
    }
    // Only the single-category view tests the manage flag in reevaluate(), so only there does a
    // change of the flag need a new check.
    if (m_viewMode == ViewSingleCategory)
        m_connections << connect(this, &PropertyListControl::manageCategoryVisibilityChanged, this,
                                 [this, d, row]() { reevaluate(d, row); });
    // Applies the rules to the current values at once, without waiting for the first change.
    reevaluate(d, row);
}

bool PropertyListControl::rulesHold(AbstractMetaDescription* d)
{
    // All rules must hold: with two rules, one failure hides the row. A property without rules
    // passes.
    for (auto it = d->visibleBound.constBegin(); it != d->visibleBound.constEnd(); ++it)
        if (!checkVisibility(it.key(), it.value()))
            return false;
    return true;
}

void PropertyListControl::setRowShown(int row, bool shown)
{
    // Only the first two columns are switched, so a widget placed further right in the row stays
    // as it is. The widgets are hidden and not removed, which keeps the captured row numbers
    // valid.
    for (int column = 0; column < 2; ++column) {
        QLayoutItem* item = m_grid->itemAtPosition(row, column);
        if (item && item->widget())
            item->widget()->setVisible(shown);
    }
}

void PropertyListControl::reevaluate(AbstractMetaDescription* d, int row)
{
    // In a single-category view the rules have no effect until setManageCategoryVisibility(true).
    if (m_viewMode == ViewSingleCategory && !m_manageCategoryVisibility)
        return;
    const bool shown = rulesHold(d);
    // Stored before the counts below, which read this flag for every property of the category,
    // including this one.
    d->shown = shown;
    setRowShown(row, shown);

    if (m_viewMode == ViewSingleCategory) {
        int count = 0;
        for (AbstractMetaDescription* other : m_sorter->byCategory.value(m_name))
            if (other->shown)
                ++count;
        m_shownRows = count;
        // The size hint depends on the visible rows, so the surrounding layout has to ask for it
        // again.
        updateGeometry();
        emit propertyVisibilityChanged(visibleProperties());
        // Rebuild the chain only: focus stays with the editor the user is working in.
        const bool focus = m_autoFocus;
        m_autoFocus = false;
        reorderTabOrder();
        m_autoFocus = focus;
        return;
    }
    if (m_sorter->categories.size() >= 2) {
        if (QWidget* header = categoryHeader(d->category)) {
            // A header stays while at least one property of its category is shown: with two
            // properties, hiding one keeps it and hiding both removes it.
            bool any = false;
            for (AbstractMetaDescription* other : m_sorter->byCategory.value(d->category))
                any = any || other->shown;
            header->setVisible(any);
        }
    }
}

void PropertyListControl::addWidgetToFirstRow(QWidget* widget, int column, QFlags<Qt::AlignmentFlag> alignment)
{
    // A negative column means the last existing one.
    if (column < 0)
        column = m_grid->columnCount() - 1;
    m_grid->addWidget(widget, 0, column, alignment);
}

void PropertyListControl::addWidgetToLastRow(QWidget* widget, int column, QFlags<Qt::AlignmentFlag> alignment)
{
    if (column < 0)
        column = m_grid->columnCount() - 1;
    // Using rowCount() as the row opens a new one at the bottom. An empty stretching row counts
    // too, so in views that have one the widget goes beneath it.
    m_grid->addWidget(widget, m_grid->rowCount(), column, alignment);
}

void PropertyListControl::addWidgetToLayout(QWidget* widget, int row, int column, int rowSpan, int columnSpan,
                                            QFlags<Qt::AlignmentFlag> alignment)
{
    // A negative row means the last existing row, not a new one as in addWidgetToLastRow().
    if (row < 0)
        row = m_grid->rowCount() - 1;
    if (column < 0)
        column = m_grid->columnCount() - 1;
    m_grid->addWidget(widget, row, column, rowSpan, columnSpan, alignment);
}

void PropertyListControl::addLayoutToFirstRow(QLayout* layout, int column, QFlags<Qt::AlignmentFlag> alignment)
{
    // The column is passed on unchanged, so callers must give a real one; the negative shorthand
    // of addWidgetToFirstRow() does not apply to layouts.
    m_grid->addLayout(layout, 0, column, alignment);
}

void PropertyListControl::addLayoutToLastRow(QLayout* layout, int column, QFlags<Qt::AlignmentFlag> alignment)
{
    m_grid->addLayout(layout, m_grid->rowCount(), column, alignment);
}

void PropertyListControl::addLayoutToLayout(QLayout* layout, int row, int column, int rowSpan, int columnSpan,
                                            QFlags<Qt::AlignmentFlag> alignment)
{
    m_grid->addLayout(layout, row, column, rowSpan, columnSpan, alignment);
}

bool PropertyListControl::substituteEditor(QString const& name, QWidget* editor)
{
    // A copy of the record is enough here, because the change is made in the view it points to.
    const PropertyWidgetInfo info = getWidgetInfo(name);
    if (!info.view)
        return false;
    // The built-in editor is removed first, so it no longer writes to the property beside its
    // replacement. A null replacement leaves the row without an editor.
    if (info.view->getEditor())
        info.view->nullifyEditor();
    if (editor)
        info.view->getEditingLayout()->insertWidget(0, editor, 0);
    return true;
}

bool PropertyListControl::substituteHeader(QString const& name, QWidget* header, QFlags<Qt::AlignmentFlag> alignment)
{
    // Taken by reference, because the new header must be stored in the record itself for later
    // calls such as showHeader(). Names are compared without regard to case.
    for (PropertyWidgetInfo& info : m_rows) {
        if (info.propertyName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // the replaced header goes: handed back without a parent, it was kept by no caller and lived on alone
        if (info.header && info.header != header) {
            m_grid->removeWidget(info.header);
            delete info.header;
        }
        info.header = header;
        // With a null header the first column of the row stays empty.
        if (header)
            m_grid->addWidget(header, info.row, 0, alignment);
        return true;
    }
    return false;
}

bool PropertyListControl::showHeader(QString const& name, bool show)
{
    const PropertyWidgetInfo info = getWidgetInfo(name);
    // False covers both an unknown property and one whose header was replaced by null.
    if (!info.header)
        return false;
    info.header->setVisible(show);
    return true;
}

void PropertyListControl::setPadding(int padding)
{
    setPadding(padding, padding, padding, padding);
}

void PropertyListControl::setPadding(int left, int top, int right, int bottom)
{
    // The padding goes on the inner grid, so in scrolling views it moves with the content.
    if (m_grid)
        m_grid->setContentsMargins(left, top, right, bottom);
}

void PropertyListControl::setManageCategoryVisibility(bool manage)
{
    if (m_manageCategoryVisibility == manage)
        return;
    m_manageCategoryVisibility = manage;
    // In a single-category view this makes every row with rules run reevaluate(). After switching
    // off, that call returns at once and the rows keep their last state.
    emit manageCategoryVisibilityChanged();
}

QSize PropertyListControl::sizeHint() const
{
    QSize hint(-1, -1);
    // Asks the inner grid and not the outer layout, so the hint covers all the rows even when a
    // scroll area surrounds them.
    if (m_grid)
        hint = m_grid->sizeHint();
    else if (layout())
        hint = layout()->sizeHint();
    else
        return hint;
    const QMargins m = contentsMargins();
    return hint + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int PropertyListControl::visibleProperties()
{
    // Rows are counted for a single category only; other modes report 0 however many rows they
    // show.
    return m_viewMode == ViewSingleCategory ? m_shownRows : 0;
}

int PropertyListControl::getHeaderColumnWidth()
{
    if (!m_grid || m_grid->count() == 0)
        return 0;
    // Finds the widest item in the first column. Category headers sit there too and count; hidden
    // widgets report a zero size and do not.
    int width = 0;
    for (int row = 0; row < m_grid->rowCount(); ++row)
        if (QLayoutItem* item = m_grid->itemAtPosition(row, 0))
            width = qMax(width, item->sizeHint().width());
    return width;
}

void PropertyListControl::setMaximumHeaderColumnWidth(int width)
{
    // A negative width lifts the limit by setting one too large to matter.
    for (const PropertyWidgetInfo& info : std::as_const(m_rows))
        if (info.header)
            info.header->setMaximumWidth(width < 0 ? 16777200 : width);
}

void PropertyListControl::setMinimumEditorWidth(int width)
{
    // The minimum applies to the whole property view, which includes more than the bare editor.
    for (const PropertyWidgetInfo& info : std::as_const(m_rows))
        if (info.view)
            info.view->setMinimumWidth(width);
}
