/*
 * Builds and runs a grid of property editors, one row per described property. addPropertyToLayout
 * makes the header, lets getPropertyView pick a view by the description's special type or type
 * name, and records the pair in m_rows. The calls that show, hide, enable, look up or focus rows
 * work from m_rows, so a widget put into the grid by other means is unknown to them.
 * checkVisibility instead tests a property's current value, reached through sorter(), and leaves
 * hiding to its caller. When the list is shown, showEvent links the visible editors into the tab
 * order.
 */
#include "settings/ui/basepropertylistwidget.h"

#include "core/texthelper.h"
#include "settings/abstractmetadescription.h"
#include "settings/ui/basepropertyview.h"
#include "settings/ui/boolpropertyview.h"
#include "settings/ui/colorpropertyview.h"
#include "settings/ui/datepropertyview.h"
#include "settings/ui/doublepropertyview.h"
#include "settings/ui/dualdoublespinbox.h"
#include "settings/ui/enumpropertyview.h"
#include "settings/ui/enumstringlistpropertyview.h"
#include "settings/ui/intpropertyview.h"
#include "settings/ui/multilinepropertyview.h"
#include "settings/ui/propertiessorter.h"
#include "settings/ui/sliderpropertyview.h"
#include "settings/ui/specialpropertyview.h"
#include "settings/ui/stringlistpropertyview.h"
#include "settings/ui/stringpropertyview.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

BasePropertyListWidget::BasePropertyListWidget(QWidget* parent)
    : QWidget(parent)
    , m_connections(QString())
{
    setContentsMargins(0, 0, 0, 0);
    m_outerLayout = new QGridLayout(this);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
}

BasePropertyListWidget::~BasePropertyListWidget()
{
    m_connections.clear();
}

// Returns the grid row used, or -1 when the description or the grid is null. That number is not an
// index into m_rows: an empty QGridLayout already reports one row, so the first property added to
// it lands in row 1 but is entry 0 of m_rows.
int BasePropertyListWidget::addPropertyToLayout(AbstractMetaDescription* description, QGridLayout* grid)
{
    if (!description || !grid)
        return -1;

    auto* label = new QLabel(QCoreApplication::translate("Generic", description->displayName.toUtf8().constData()));
    label->setContentsMargins(0, 0, 0, 0);
    label->setObjectName("propertyHeaderLabel");
    // The header is the bare label, or with an icon a container holding both; m_rows keeps
    // whichever it is, so hiding the header hides the icon too.
    QWidget* header = label;
    if (!description->icon.isEmpty()) {
        auto* iconLabel = new QLabel();
        iconLabel->setFixedSize(16, 16);
        StyleHelper::SetLabelIcon(iconLabel, description->icon, "#FFF");
        auto* container = new QWidget();
        container->setContentsMargins(0, 0, 0, 0);
        auto* row = new QHBoxLayout(container);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(iconLabel, 0);
        row->addWidget(label, 100, Qt::AlignLeft);
        header = container;
    }

    int span = 1;
    BasePropertyView* view = getPropertyView(description, span);
    view->setContentsMargins(0, 0, 5, 0);
    // The base view returns null here, so a view without a single editor widget simply goes
    // without the width limits.
    if (QWidget* editor = view->getEditor()) {
        if (description->hasMinWidth)
            editor->setMinimumWidth(description->minWidth);
        if (description->hasMaxWidth)
            editor->setMaximumWidth(description->maxWidth);
    }
    if (description->extras.contains("Description")) {
        const QString tip = QCoreApplication::translate("Generic",
                                                        description->extras.value("Description").toUtf8().constData());
        label->setToolTip(tip);
        view->setToolTip(tip);
    }
    if (description->readOnly)
        view->setEnabled(false);

    // A stretching line edit takes the free width it spans (an address, a name); other views keep their own.
    const bool stretch = description->hasSpecialType && description->specialType == QLatin1String("Stretch");
    // Read before anything is added, so that header and view share the same new row. An empty
    // alignment lets the view fill its cells, while AlignLeft keeps it at its own width.
    const int row = grid->rowCount();
    grid->addWidget(header, row, 0);
    grid->addWidget(view, row, 1, 1, span, stretch ? Qt::Alignment() : Qt::AlignLeft);
    m_rows.append(PropertyWidgetInfo{description->name, header, view, row});
    return row;
}

// Creates the view without a parent; adding it to the grid gives it one. The special type is tried
// first, and one that matches nothing here, such as "Stretch", falls through to the choice by type
// name. The span is 2 for file and folder pickers, multiline texts and the plain text fallback,
// otherwise 1.
BasePropertyView* BasePropertyListWidget::getPropertyView(AbstractMetaDescription* d, int& span)
{
    span = 1;
    const QString& type = d->typeName;
    if (d->hasSpecialType) {
        const QString& t = d->specialType;
        if (t.contains("PickFile", Qt::CaseInsensitive) || t.contains("PickFolder", Qt::CaseInsensitive)) {
            span = 2;
            return new SpecialPropertyView(d);
        }
        if (t.contains("Multiline", Qt::CaseInsensitive)) {
            span = 2;
            return new MultilinePropertyView(d);
        }
        if (t.compare("Slider", Qt::CaseInsensitive) == 0)
            return new SliderPropertyView(d);
        if (t.compare("EnumStringList", Qt::CaseInsensitive) == 0)
            return new EnumStringListPropertyView(d);
        // On a property that is not a QString, the special type "StringList" is passed over and
        // the type name decides.
        if (type == QLatin1String("QString") && t.compare("StringList", Qt::CaseInsensitive) == 0)
            return new EnumStringListPropertyView(d);
        if (t.compare("Range", Qt::CaseInsensitive) == 0)
            return new DualDoubleSpinBox(d, DualDoubleSpinBox::DualMode_Range);
    }
    // Enumerations come before the name tests, since an enumeration's own name could contain "int"
    // or "bool".
    if (d->isEnumType())
        return new EnumPropertyView(d);
    // The tests look for a part of the name, so their order matters: "QPointF" contains "QPoint",
    // and both contain "int". Moving the integer test up would give points an integer editor.
    if (type.contains("QPointF"))
        return new DualDoubleSpinBox(d, DualDoubleSpinBox::DualMode_PointF);
    if (type.contains("QPoint"))
        return new DualDoubleSpinBox(d, DualDoubleSpinBox::DualMode_Point);
    if (type.contains("bool"))
        return new BoolPropertyView(d);
    if (type.contains("int"))
        return new IntPropertyView(d);
    if (type.contains("QDate"))
        return new DatePropertyView(d);
    if (type.contains("double") || type.contains("float"))
        return new DoublePropertyView(d);
    if (type.contains("QColor"))
        return new ColorPropertyView(d);
    if (type.contains("QStringList"))
        return new StringListPropertyView(d);
    // Types that matched nothing above are edited as text.
    span = 2;
    return new StringPropertyView(d);
}

// Tests the property's value, as text, against a condition such as "A|B" or "!A&&!B". A leading
// "!" negates one part, and '' stands for an empty value. A property that is not listed counts as
// visible.
bool BasePropertyListWidget::checkVisibility(QString propertyName, QString condition)
{
    // Asked through the virtual sorter() rather than m_sorter, because a derived list may create
    // it on first request.
    PropertiesSorter* listed = sorter();
    AbstractMetaDescription* d = listed ? listed->byName.value(propertyName) : nullptr;
    if (!d)
        return true;
    const QString value = d->getValue().toString();
    const QList<QString> alternatives =
        TextHelper::multisplit(condition, QList<QString>{"|", "&&"}, Qt::SkipEmptyParts);
    // A condition with nothing to test does not hide anything.
    if (alternatives.isEmpty())
        return true;
    QList<bool> tests;
    for (QString alternative : alternatives) {
        bool negate = false;
        if (alternative.startsWith('!')) {
            negate = true;
            alternative = alternative.mid(1);
        }
        const bool hit = alternative == QLatin1String("''") ? value.isEmpty() : value == alternative;
        tests.append(negate ? !hit : hit);
    }
    if (tests.size() == 1)
        return tests.first();
    // A bar after the first character makes one passing part enough, even if "&&" occurs as well;
    // otherwise all parts must pass. With the value "B", "A|B" gives false and true, so it holds,
    // while "!A&&!B" gives true and false, so it fails.
    const qsizetype bar = condition.indexOf('|');
    const bool any = bar > 0;
    for (bool t : std::as_const(tests)) {
        if (any && t)
            return true;
        if (!any && !t)
            return false;
    }
    // Getting here means no part decided early: with bars nothing passed, so the answer is false;
    // without them nothing failed, so it is true.
    return !any;
}

void BasePropertyListWidget::showHeaders(bool show)
{
    for (const PropertyWidgetInfo& info : std::as_const(m_rows))
        if (info.header)
            info.header->setVisible(show);
}

// Permits or suppresses the reset buttons; a permitted one still appears only while its value
// differs from the default.
void BasePropertyListWidget::showDefaultButtons(bool show)
{
    for (const PropertyWidgetInfo& info : std::as_const(m_rows))
        if (info.view)
            info.view->showDefaultButton(show);
}

// Names match regardless of case, and names without a row are ignored. Hidden rows stay in m_rows,
// so the indexes of the others do not shift.
void BasePropertyListWidget::showItems(QList<QString> names, bool show)
{
    for (const PropertyWidgetInfo& info : std::as_const(m_rows)) {
        if (!names.contains(info.propertyName, Qt::CaseInsensitive))
            continue;
        if (info.view)
            info.view->setVisible(show);
        if (info.header)
            info.header->setVisible(show);
    }
}

void BasePropertyListWidget::hideItems(QList<QString> names)
{
    showItems(names, false);
}

void BasePropertyListWidget::setEditorsEnabled(bool enabled)
{
    for (const PropertyWidgetInfo& info : std::as_const(m_rows))
        if (info.view)
            info.view->setEnabled(enabled);
}

// Returns a copy of the first entry whose name matches, ignoring case. When none does, the result
// has null pointers, which setFocusAt takes as nothing to do.
BasePropertyListWidget::PropertyWidgetInfo BasePropertyListWidget::getWidgetInfo(QString name)
{
    for (const PropertyWidgetInfo& info : std::as_const(m_rows))
        if (info.propertyName.compare(name, Qt::CaseInsensitive) == 0)
            return info;
    return PropertyWidgetInfo();
}

// The index counts entries of m_rows in the order they were added, not grid rows; one out of range
// gives an empty entry.
BasePropertyListWidget::PropertyWidgetInfo BasePropertyListWidget::getWidgetInfo(int index)
{
    if (index < 0 || index >= m_rows.size())
        return PropertyWidgetInfo();
    return m_rows.at(index);
}

void BasePropertyListWidget::setFocusAt(int index)
{
    setFocusAt(getWidgetInfo(index));
}

void BasePropertyListWidget::setFocusAt(QString name)
{
    setFocusAt(getWidgetInfo(name));
}

void BasePropertyListWidget::setFocusAt(BasePropertyListWidget::PropertyWidgetInfo info)
{
    if (!info.view)
        return;
    QWidget* editor = info.view->getEditor();
    if (!editor)
        return;
    // The focus is set from the event loop, after the code now running has returned. The editor
    // may be deleted before then, which turns the guarded pointer null.
    QPointer<QWidget> target(editor);
    QTimer::singleShot(0, editor, [target]() {
        if (target)
            target->setFocus();
    });
}

void BasePropertyListWidget::setFocusAtFirst()
{
    setFocusAt(0);
}

// Takes effect the next time reorderTabOrder runs; the focus does not move now.
void BasePropertyListWidget::setAutoFocus(bool autoFocus)
{
    m_autoFocus = autoFocus;
}

// Chains the visible editors in the order their rows were added and, with auto focus on, focuses
// the first. isVisible() is false while a parent is hidden, so a call before the list is shown
// finds no editors and changes nothing.
void BasePropertyListWidget::reorderTabOrder()
{
    QList<QWidget*> editors;
    for (const PropertyWidgetInfo& info : std::as_const(m_rows)) {
        if (!info.view || !info.view->isVisible())
            continue;
        QWidget* editor = info.view->getEditor();
        if (!editor)
            continue;
        // With click focus alone the Tab key would pass the editor by.
        if (editor->focusPolicy() == Qt::ClickFocus)
            editor->setFocusPolicy(Qt::StrongFocus);
        editors.append(editor);
    }
    // Links neighbours from front to back: for A, B and C first A to B, then B to C. Each step
    // places the second widget after the first, so the pairs have to run in this order.
    for (qsizetype i = 1; i < editors.size(); ++i)
        QWidget::setTabOrder(editors.at(i - 1), editors.at(i));
    if (!editors.isEmpty() && m_autoFocus)
        editors.first()->setFocus(Qt::OtherFocusReason);
}

// By the time this event arrives the child widgets have been shown, so the visibility test in
// reorderTabOrder gives their real state.
void BasePropertyListWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reorderTabOrder();
}
