/*
 * Turns a text of bracketed settings into editor rows, and edits in those rows into send()
 * requests. entries() cuts the text into GridSet values, parse() keeps a heap copy of each named
 * one, and addRow() builds widgets whose handlers share that copy through a raw pointer. The
 * current value lives in GridSet::v: the editors write it and the send buttons read it. Since the
 * handlers hold raw pointers, the connections must go before the sets are deleted. parseValue()
 * finds an editor again by its object name, which is the setting's name.
 */
#include "receivers/ui/gridsetswidget.h"

#include "receivers/receiverslog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>

namespace {

// A decimal 32-bit number; any other text, blanks around it included, is 0.
qint32 number(const QString& text)
{
    // toInt() by itself skips blanks around the digits, so they have to be turned away before it
    // runs.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

// Fields take effect in the order they stand, a later one overwriting an earlier. The 8-bit
// numbers keep only their low byte, so "max=300" is stored as 44.
void GridSet::apply(const QString& key, const QString& value)
{
    if (value.isEmpty())
        return;
    if (key == QLatin1String("name")) {
        name = value;
    } else if (key == QLatin1String("v")) {
        v = quint8(number(value));
    } else if (key == QLatin1String("min")) {
        min = quint8(number(value));
    } else if (key == QLatin1String("max")) {
        max = quint8(number(value));
    } else if (key == QLatin1String("def")) {
        def = quint8(number(value));
    } else if (key == QLatin1String("type")) {
        // A type sets the range back to 0..1, so min and max must follow it to count:
        // "type=num;max=9" ends at 9, "max=9;type=num" at 1.
        type = value;
        min = 0;
        max = 1;
    } else if (key == QLatin1String("dim")) {
        dim = value;
    } else if (key == QLatin1String("enum")) {
        enumNames = value.split(QLatin1Char('|'));
    } else if (key == QLatin1String("multiplier")) {
        multiplier = number(value);
    } else if (key == QLatin1String("zero")) {
        if (value == QLatin1String("auto"))
            zeroAuto = true;
    } else if (key == QLatin1String("extra")) {
        // One extra field carries more fields, each run through apply() again:
        // "zero->auto,multiplier->10" sets both zeroAuto and multiplier. Pieces without an arrow
        // are skipped.
        for (const QString& piece : value.split(QLatin1Char(','))) {
            const QStringList parts = piece.split(QStringLiteral("->"));
            if (parts.size() >= 2)
                apply(parts.at(0), parts.at(1));
        }
    }
}

void GridSet::print() const
{
    qCDebug(lcReceivers) << "Name=" << name << "Min=" << min << "Max=" << max << "Value=" << v << "Type=" << type
                         << "Dim=" << dim << "Enums=" << enumNames << "Mult=" << multiplier;
}

QList<GridSet> GridSetsWidget::entries(const QString& description)
{
    QList<GridSet> out;
    // "[name=a;max=5][name=b]" splits into "[name=a;max=5", "[name=b" and an empty end, which is
    // skipped below.
    for (QString piece : description.split(QLatin1Char(']'))) {
        if (piece.startsWith(QLatin1Char('[')))
            piece.remove(0, 1);
        piece = piece.trimmed();
        if (piece.isEmpty())
            continue;
        GridSet set;
        for (const QString& rawField : piece.split(QLatin1Char(';'))) {
            const QStringList parts = rawField.trimmed().split(QLatin1Char('='));
            // A field without "=" is skipped, and of one with several only the text up to the
            // second "=" is taken.
            if (parts.size() >= 2)
                set.apply(parts.at(0), parts.at(1));
        }
        out.append(set);
    }
    return out;
}

GridSetsWidget::GridSetsWidget(QWidget* parent) : QWidget(parent)
{
    m_mainLayout = new QVBoxLayout(this);
    // m_grid is still null here, so this call only makes the first grid.
    clear();
}

GridSetsWidget::~GridSetsWidget()
{
    // The child widgets are destroyed after this body, so their handlers are let go before the
    // sets they point to.
    m_connections.clear();
    qDeleteAll(m_sets);
}

QList<GridSet> GridSetsWidget::sets() const
{
    QList<GridSet> out;
    for (const GridSet* set : m_sets)
        out.append(*set);
    return out;
}

void GridSetsWidget::clear()
{
    // deleteLater() waits for the event loop; until then the old widgets would still show among
    // the new rows, so they are hidden and unparented now.
    for (QWidget* widget : std::as_const(m_rowWidgets)) {
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    m_rowWidgets.clear();
    m_connections.clear();
    qDeleteAll(m_sets);
    m_sets.clear();
    // A QGridLayout never gives back rows it once had, and addRow() places by rowCount(), so the
    // grid is replaced rather than emptied.
    if (m_grid) {
        m_mainLayout->removeItem(m_grid);
        m_grid->deleteLater();
    }
    m_grid = new QGridLayout();
    m_mainLayout->addLayout(m_grid);
}

void GridSetsWidget::parse(QString description)
{
    qCDebug(lcReceivers) << "Parsing" << description;
    clear();
    for (const GridSet& entry : entries(description)) {
        // Logged before the name check, so an entry that gets no row can still be found in the
        // log.
        entry.print();
        if (entry.name.isEmpty())
            continue;
        auto* set = new GridSet(entry);
        m_sets.append(set);
        addRow(set);
    }
    m_grid->setColumnStretch(2, 100);
}

// Builds one row in three steps: pick the editor, show the set's value through it, then wire the
// buttons. The set stays owned by m_sets and must live until its connections are cleared.
void GridSetsWidget::addRow(GridSet* set)
{
    const int row = m_grid->rowCount();
    auto* defaultButton = new QPushButton(this);
    defaultButton->setCheckable(true);
    defaultButton->setFixedSize(10, 10);
    defaultButton->setToolTip(tr("Set default value"));
    const QString suffix = set->dim.isEmpty() ? QString() : QLatin1Char(' ') + set->dim;

    QWidget* editor = nullptr;
    // Puts the editor back to a raw value; the editor's own reaction then keeps v in step.
    std::function<void(int)> show;
    std::function<int()> shown;
    // A spin box can show only the raw number, so names, scaled values and "Auto" need a list
    // whose items carry the raw value as data. This comes before the bool test, so a bool with
    // names gets a list too.
    if (!set->enumNames.isEmpty() || set->multiplier != 1 || set->zeroAuto) {
        auto* box = new QComboBox(this);
        if (!set->enumNames.isEmpty()) {
            // Names count up from min and max plays no part: with min 2, "a|b|c" stands for 2, 3
            // and 4.
            for (qsizetype i = 0; i < set->enumNames.size(); ++i)
                box->addItem(set->enumNames.at(i) + suffix, int(set->min) + int(i));
        } else {
            // With min 0, max 3, multiplier 10 and zeroAuto the list reads Auto, 10, 20, 30 for
            // raw 0 to 3. An int counter gets past a max of 255, where a quint8 would wrap and
            // never end.
            for (int i = set->min; i <= set->max; ++i) {
                const bool automatic = set->zeroAuto && i == set->min;
                box->addItem(automatic ? tr("Auto") : QString::number(qint64(i) * set->multiplier) + suffix, i);
            }
        }
        // Connected after the filling: the first item added selects itself, and the handler would
        // then overwrite v before it was shown.
        m_connections << connect(box, &QComboBox::currentIndexChanged, box, [set, box, defaultButton](int index) {
            set->v = quint8(box->itemData(index).toInt());
            // Items follow each other from min, so index + min is the raw value. The button is
            // checked while the value differs from the default.
            defaultButton->setChecked(index + set->min != set->def);
        });
        show = [box, set](int raw) { box->setCurrentIndex(raw - set->min); };
        // A raw value outside the list leaves no item selected, which reads as 0.
        shown = [box] { return box->currentIndex() < 0 ? 0 : box->itemData(box->currentIndex()).toInt(); };
        editor = box;
    } else if (set->type != QLatin1String("bool")) {
        auto* spin = new QSpinBox(this);
        spin->setRange(set->min, set->max);
        spin->setSuffix(suffix);
        // Connected after setRange(), which may move the spin box's value and would otherwise
        // change v.
        m_connections << connect(spin, &QSpinBox::valueChanged, spin, [set, defaultButton](int value) {
            set->v = quint8(value);
            defaultButton->setChecked(value != set->def);
        });
        show = [spin](int raw) { spin->setValue(raw); };
        shown = [spin] { return spin->value(); };
        editor = spin;
    } else {
        auto* check = new QCheckBox(this);
        m_connections << connect(check, &QCheckBox::toggled, check, [set, defaultButton](bool on) {
            set->v = on ? 1 : 0;
            defaultButton->setChecked(set->v != set->def);
        });
        // Every raw value but 0 shows as checked, and v then becomes 1.
        show = [check](int raw) { check->setChecked(raw != 0); };
        shown = [check] { return check->isChecked() ? 1 : 0; };
        editor = check;
    }
    show(set->v);
    // v holds what the editor shows, also where the editor clamped it without a change.
    set->v = quint8(shown());
    // An editor that already showed the value emits no change, so the button's mark is worked out
    // here as well.
    if (auto* box = qobject_cast<QComboBox*>(editor))
        defaultButton->setChecked(box->currentIndex() + set->min != set->def);
    else
        defaultButton->setChecked(set->v != set->def);

    auto* label = new QLabel(set->name, this);
    editor->setObjectName(set->name);
    // A click flips a checkable button by itself, so after show() its mark is set again from the
    // values.
    m_connections << connect(defaultButton, &QPushButton::clicked, defaultButton, [set, show, defaultButton] {
        show(set->def);
        defaultButton->setChecked(set->def != set->v);
    });
    auto* sendOne = new QPushButton(QStringLiteral(">>"), this);
    auto* sendAll = new QPushButton(QStringLiteral(">>ALL"), this);
    m_connections << connect(sendOne, &QPushButton::clicked, this,
                             [this, set] { emit send(set->name, set->v, false); });
    m_connections << connect(sendAll, &QPushButton::clicked, this,
                             [this, set] { emit send(set->name, set->v, true); });

    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(defaultButton, row, 1);
    m_grid->addWidget(editor, row, 2);
    m_grid->addWidget(sendOne, row, 3);
    m_grid->addWidget(sendAll, row, 4);
    m_rowWidgets << label << defaultButton << editor << sendOne << sendAll;
}

// Goes through the editor's setters, so their handlers bring v and the default button along. Text
// without "=" and unknown names change nothing.
void GridSetsWidget::parseValue(QString text)
{
    const QStringList parts = text.split(QLatin1Char('='));
    if (parts.size() < 2)
        return;
    const QString& name = parts.at(0);
    const int value = number(parts.at(1));
    for (QWidget* widget : std::as_const(m_rowWidgets)) {
        // Only editors have an object name. The search ends at the first match, so of two settings
        // with one name the upper row is updated.
        if (widget->objectName() != name)
            continue;
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            // A value the list does not hold leaves the box as it is, while the spin box below
            // clamps to its range.
            const int index = box->findData(value);
            if (index >= 0)
                box->setCurrentIndex(index);
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            spin->setValue(value);
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            check->setChecked(value > 0);
        }
        return;
    }
}
