/*
 * Shows the console's names and values as pairs of labels in a grid, for the one kind picked at
 * construction. refill rebuilds the rows from the console's list of names, and update writes a
 * single value into the label found by its name. One list holds all labels for removal and one map
 * finds the value labels; refill empties and fills both together.
 */
#include "dormant/ui/globalconsolestatuswidget.h"

#include "core/globalconsole.h"
#include "widgets/stylehelper.h"

#include <QGridLayout>
#include <QLabel>

GlobalConsoleStatusWidget::GlobalConsoleStatusWidget(GlobalConsoleStatusWidget::ViewType view, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QGridLayout(this))
    , m_view(view)
{
    // Shows the names the console already has; the connections below bring the later ones.
    refill();
    GlobalConsole* console = GlobalConsole::Instance();
    if (view == Status) {
        // Queued, so labels are deleted and rebuilt from this widget's event loop and not inside
        // the console's emit.
        connect(console, &GlobalConsole::newStatusName, this, &GlobalConsoleStatusWidget::refill,
                Qt::QueuedConnection);
        connect(console, &GlobalConsole::updatedStatus, this,
                qOverload<QString, QString>(&GlobalConsoleStatusWidget::update), Qt::QueuedConnection);
    } else {
        connect(console, &GlobalConsole::newAverageName, this, &GlobalConsoleStatusWidget::refill,
                Qt::QueuedConnection);
        connect(console, &GlobalConsole::updatedAverage, this,
                qOverload<QString, double>(&GlobalConsoleStatusWidget::update), Qt::QueuedConnection);
    }
    // The names take the theme's link colour: refill again when the theme changes.
    StyleHelper::Link(this, [this]() { refill(); }, false);
}

void GlobalConsoleStatusWidget::refill()
{
    for (QWidget* label : std::as_const(m_labels)) {
        // removeWidget only takes the label out of the grid; it would stay a visible child of this
        // widget if it were not deleted.
        m_layout->removeWidget(label);
        delete label;
    }
    m_labels.clear();
    m_valueLabels.clear();
    const QList<QString> names =
        m_view == Status ? GlobalConsole::getStatusNames() : GlobalConsole::getAverageNames();
    const QString nameStyle =
        QStringLiteral("color: ") + StyleHelper::ThemeValue(QStringLiteral("--n-link-text"), QStringLiteral("#159"));
    for (int i = 0; i < names.size(); ++i) {
        auto* name = new QLabel(names.at(i));
        name->setStyleSheet(nameStyle);
        auto* value = new QLabel();
        m_layout->addWidget(name, i, 0);
        m_layout->addWidget(value, i, 1, Qt::AlignRight);
        m_valueLabels.insert(names.at(i), value);
        m_labels << name << value;
    }
    // The new value labels are still empty, so the current values are read from the console at
    // once.
    updateAll();
}

void GlobalConsoleStatusWidget::update(QString name, QString value)
{
    // A value may arrive for a name that has no row yet. It is dropped here, and the refill that
    // adds the row reads the current value.
    if (QLabel* label = m_valueLabels.value(name))
        label->setText(value);
}

void GlobalConsoleStatusWidget::update(QString name, double value)
{
    // With the default precision of 2, 3.14159 is shown as 3.14.
    update(name, QString::number(value, 'f', m_precision));
}

void GlobalConsoleStatusWidget::updateAll()
{
    for (auto it = m_valueLabels.cbegin(); it != m_valueLabels.cend(); ++it) {
        const QString text = m_view == Status ? GlobalConsole::getStatus(it.key())
                                              : QString::number(GlobalConsole::getAverage(it.key()), 'f', m_precision);
        update(it.key(), text);
    }
}
