/*
 * Builds one row of controls for an index and wires each control to a setter of that index. The
 * constructor makes the parts common to both kinds, visibility, colour, title and removal, and
 * lets the index's class decide which of two helpers fills the middle. Controls get their starting
 * value before they are connected, so building a row writes nothing back. Removal is only asked
 * for here: the row emits removeAlg and leaves it to the receiver to drop the row.
 */
#include "dsp/ui/customalgorithmeditor.h"

#include "dsp/ui/colorpickerbutton.h"

#include "dsp/custombcialgorithm.h"
#include "dsp/custommathalgorithm.h"
#include "dsp/customrhythmalgorithm.h"

#include "core/apphelper.h"
#include "core/texthelper.h"
#include "widgets/confirmdialog.h"
#include "widgets/cursorhelper.h"
#include "widgets/menubutton.h"
#include "widgets/npushbutton.h"
#include "widgets/stylehelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {
// Looks texts up in the shared "Generic" translation context, whereas tr() would use the context
// of this class.
QString generic(const char* text) { return QCoreApplication::translate("Generic", text); }

// Resource paths looked up once per run and shared by every row.
const QString& resource(const char* name)
{
    // An empty result is stored too, so a name that was not found is not searched for again. The
    // returned references stay valid while later names are inserted, which lets one call take two
    // of them as arguments.
    static QMap<QString, QString> found;
    const QString key = QString::fromLatin1(name);
    auto it = found.find(key);
    if (it == found.end())
        it = found.insert(key, AppHelper::findInResources(key));
    return *it;
}
} // namespace

CustomAlgorithmEditor::CustomAlgorithmEditor(CustomBCIAlgorithm* index, QWidget* parent)
    : QWidget(parent)
    , m_index(index)
{
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without an index there is nothing to bind to. The layout is set by now, so the row is valid
    // but empty, and the methods that can still be called on it check for null.
    if (!index)
        return;

    QPushButton* visible =
        NPushButton::ToggleButton(resource("visibility_off.svg"), resource("visibility_on.svg"), false);
    visible->setParent(this);
    visible->setObjectName(QStringLiteral("visibility"));
    visible->setIconSize(QSize(16, 16));
    visible->setFixedSize(28, 28);
    visible->setContentsMargins(0, 0, 0, 0);
    visible->setChecked(index->visibleToControl());
    // The button is set again from the index after the write, so it shows what the index holds and
    // not merely what was clicked. setChecked does not emit clicked, so this causes no second
    // round.
    connect(visible, &QPushButton::clicked, visible, [index, visible] {
        index->setVisibleToControl(visible->isChecked());
        visible->setChecked(index->visibleToControl());
    });
    layout->addWidget(visible);

    auto* color = new ColorPickerButton(this);
    color->showTextEditor(false);
    // Must come before the connection below: setColor announces every valid colour, and the index
    // would otherwise be written while its row is still being built.
    color->setColor(QColor::fromString(index->color()));
    connect(color, &ColorPickerButton::colorChanged, color, [index](QColor c) { index->setColor(c.name()); });
    layout->addWidget(color);

    auto* title = new QLineEdit(this);
    title->setObjectName(QStringLiteral("title"));
    title->setMaxLength(32);
    title->setText(index->name());
    title->setPlaceholderText(generic("Title"));
    title->setToolTip(generic("Algorithm title"));
    // textEdited fires for the user's typing only, so a setText from code does not reach the
    // index.
    connect(title, &QLineEdit::textEdited, title, [index](const QString& text) { index->setName(text); });
    layout->addWidget(title);

    // The class checked here is what makes the static_cast in each helper valid; neither helper
    // may be called for another kind of index. An index of neither kind gets a stretch, which
    // keeps the remove button at the right end.
    if (qobject_cast<CustomMathAlgorithm*>(index))
        addFormulaControls(layout, color);
    else if (qobject_cast<CustomRhythmAlgorithm*>(index))
        addRhythmControls(layout, color);
    else
        layout->addStretch(100);

    auto* remove = new QPushButton(this);
    remove->setObjectName(QStringLiteral("remove"));
    remove->setFlat(true);
    CursorHelper::setCursor(remove, Qt::PointingHandCursor);
    remove->setFixedSize(28, 28);
    remove->setIconSize(QSize(16, 16));
    remove->setToolTip(tr("Remove algorithm"));
    StyleHelper::SetButtonIcon(remove, QStringLiteral(":/icons/delete.svg"), QStringLiteral("#FFF"));
    connect(remove, &QPushButton::clicked, remove, [this] { askRemoval(); });
    layout->addWidget(remove);
}

// Adds the formula box, the limit toggle and a menu button whose panel holds the auto norm switch
// and one spin box per key of valueKeys(). The controls in the panel write to the index, and the
// index's propertyChanged in turn refreshes the button and the rows.
void CustomAlgorithmEditor::addFormulaControls(QHBoxLayout* layout, ColorPickerButton* color)
{
    auto* index = static_cast<CustomMathAlgorithm*>(m_index);
    auto* function = new QLineEdit(this);
    function->setObjectName(QStringLiteral("function"));
    function->setPlaceholderText(generic("Function"));
    function->setToolTip(generic("Function"));
    function->setText(index->getFunc());
    connect(function, &QLineEdit::textEdited, function, [index](const QString& text) { index->setFunc(text); });
    layout->addWidget(function, 100);
    color->setIcon(resource("alg-function.svg"));

    QPushButton* limit = NPushButton::ToggleButton(AppHelper::findInResources(QStringLiteral("limitTo100_off.svg")),
                                                   AppHelper::findInResources(QStringLiteral("limitTo100_on.svg")),
                                                   false);
    limit->setParent(this);
    limit->setObjectName(QStringLiteral("limit"));
    limit->setIconSize(QSize(28, 28));
    limit->setFixedSize(28, 28);
    limit->setChecked(index->limitTo100());
    limit->setToolTip(tr("Set/unset limit to 100"));
    connect(limit, &QPushButton::toggled, limit, [index](bool on) { index->setLimitTo100(on); });
    layout->addWidget(limit);

    auto* options = new MenuButton(QIcon(), QString(), this);
    options->setObjectName(QStringLiteral("options"));
    options->setToolTip(tr("Auto norm options"));
    options->setContentsMargins(0, 0, 0, 0);
    options->setFixedSize(28, 28);
    options->setCheckable(true);
    auto* panel = new QWidget();
    panel->setObjectName(QStringLiteral("normPanel"));
    auto* grid = new QGridLayout(panel);
    grid->addWidget(new QLabel(QCoreApplication::translate("CMA", "AutoNorm"), panel), 0, 0);
    auto* autoNorm = new QCheckBox(panel);
    autoNorm->setObjectName(QStringLiteral("autoNorm"));
    autoNorm->setChecked(index->isAutoNorm());
    connect(autoNorm, &QCheckBox::toggled, autoNorm, [index](bool on) { index->setAutoNorm(on); });
    grid->addWidget(autoNorm, 0, 1);

    QList<QWidget*> rows;
    for (const QString& key : CustomMathAlgorithm::valueKeys()) {
        // Read before the label is added, so that the label and its spin box share a row. Row 0
        // holds the AutoNorm switch, so the first key lands in row 1.
        const int at = grid->rowCount();
        grid->addWidget(new QLabel(QCoreApplication::translate("CMA", key.toUtf8().constData()), panel), at, 0);
        auto* row = new QWidget(panel);
        row->setObjectName(key);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* spin = new QDoubleSpinBox(row);
        // Each key has companion values under prefixed names: prec, min, max and def. The decimals
        // go first because the spin box rounds its range and value to them; 2 decimals give a step
        // of 0.01.
        const int decimals = int(index->val("prec" + key));
        spin->setDecimals(decimals);
        spin->setRange(index->val("min" + key), index->val("max" + key));
        spin->setSingleStep(1.0 / std::pow(10.0, decimals));
        spin->setValue(index->val(key));
        const double d = index->val("def" + key);
        auto* reset = new QPushButton(row);
        reset->setCheckable(true);
        reset->setFixedSize(10, 10);
        CursorHelper::setCursor(reset, Qt::PointingHandCursor);
        reset->setToolTip(tr("Set default to") + " '" + QString::number(d, 'g', 6) + "'");
        // Checked means that the value differs from the default, so the small button also works as
        // a marker.
        reset->setChecked(spin->value() != d);
        connect(spin, &QDoubleSpinBox::valueChanged, spin, [index, key, spin, reset, d](double value) {
            index->setVal(key, value);
            reset->setChecked(spin->value() != d);
        });
        // The click has already flipped the checkable button, and setValue emits nothing when the
        // value is the default already. The state is therefore worked out again here and not left
        // to the valueChanged handler.
        connect(reset, &QPushButton::clicked, reset, [spin, reset, d] {
            spin->setValue(d);
            reset->setChecked(spin->value() != d);
        });
        line->addWidget(spin, 100);
        line->addWidget(reset);
        grid->addWidget(row, at, 1);
        rows << row;
    }
    options->addWidgetToMenu(panel);

    // Brings the menu button's check mark and icon and the enabled state of the value rows in line
    // with the index. The rows are captured by value, as the local list is gone when the signal
    // arrives.
    auto sync = [index, options, rows] {
        options->setChecked(index->isAutoNorm());
        const QString& path = index->isAutoNorm() ? resource("auto-norm.svg") : resource("auto-norm-off.svg");
        options->setIcon(StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030")));
        for (QWidget* row : rows)
            row->setEnabled(index->isAutoNorm());
    };
    StyleHelper::Link(options, sync, true);
    // The button is checkable, so a click flips it by itself; its mark has to follow isAutoNorm(),
    // which the check box in the panel changes.
    connect(index, &CustomBCIAlgorithm::propertyChanged, options, sync);
    layout->addWidget(options);
}

// Adds the two ends of the band, the channel list and the mode used to join several channels into
// one value.
void CustomAlgorithmEditor::addRhythmControls(QHBoxLayout* layout, ColorPickerButton* color)
{
    auto* index = static_cast<CustomRhythmAlgorithm*>(m_index);
    color->setIcon(resource("alg-rhythm.svg"));
    auto frequency = [this](double value, const QString& tip) {
        auto* spin = new QDoubleSpinBox(this);
        // The range has to precede setValue: a new QDoubleSpinBox ends at 99.99 and would cut a
        // frequency of 120 down to that.
        spin->setRange(0, 500);
        spin->setDecimals(1);
        spin->setSingleStep(0.1);
        spin->setValue(value);
        spin->setSuffix(" " + generic("Hz"));
        spin->setAlignment(Qt::AlignRight);
        spin->setToolTip(tip);
        return spin;
    };
    QDoubleSpinBox* low = frequency(index->freqLow(), tr("The starting (lower) frequency of range, Hz"));
    low->setObjectName(QStringLiteral("low"));
    connect(low, &QDoubleSpinBox::valueChanged, low, [index](double v) { index->setFreqLow(v); });
    layout->addWidget(low);
    layout->addWidget(new QLabel(QStringLiteral("\u2192"), this));
    QDoubleSpinBox* high = frequency(index->freqHi(), tr("The ending (higher) frequency of range, Hz"));
    high->setObjectName(QStringLiteral("high"));
    connect(high, &QDoubleSpinBox::valueChanged, high, [index](double v) { index->setFreqHi(v); });
    layout->addWidget(high);

    auto* channels = new QLineEdit(this);
    channels->setObjectName(QStringLiteral("channels"));
    channels->setText(index->channelNames());
    channels->setPlaceholderText(tr("Каналы (пусто = все)"));
    channels->setToolTip(tr("Selected channels, e.g. 'Fp1, Fp2'. Leave blank to use all device channels"));
    connect(channels, &QLineEdit::textChanged, channels, [index](const QString& t) { index->setChannelNames(t); });
    layout->addWidget(channels, 100);

    auto* mode = new QComboBox(this);
    mode->setObjectName(QStringLiteral("mode"));
    for (const QString& key : TextHelper::EnumTextValues<CustomRhythmAlgorithm::CalculationMode>())
        mode->addItem(QCoreApplication::translate("CalculationMode", key.toUtf8().constData()), key);
    const int current = int(index->mode());
    // A stored mode outside the list shows the third entry. As the signal is connected further
    // down, this choice is not written to the index until the user picks another entry.
    mode->setCurrentIndex(current >= 0 && current < mode->count() ? current : 2);
    mode->setToolTip(tr("Result value calculation mode in case of multiple channels:<br>"
                        "\u25CF <b>Average</b> - calculate the mean from all channels<br>"
                        "\u25CF <b>Min</b> - choose the least value between channels<br>"
                        "\u25CF <b>Max</b> - choose the most value of channels"));
    // The position in the list is cast straight to the enum, so the entries have to stay in the
    // order of the enum's values, starting from 0. Sorting or filtering them would store the wrong
    // mode.
    connect(mode, &QComboBox::currentIndexChanged, mode,
            [index](int i) { index->setMode(CustomRhythmAlgorithm::CalculationMode(i)); });
    layout->addWidget(mode);
}

// A formula row with neither title nor formula holds nothing to lose and goes without a question.
// Any other row, including each rhythm row, needs a confirmation first.
void CustomAlgorithmEditor::askRemoval()
{
    if (!m_index)
        return;
    if (auto* math = qobject_cast<CustomMathAlgorithm*>(m_index)) {
        if (math->name().isEmpty() && math->getFunc().isEmpty()) {
            emit removeAlg();
            return;
        }
    }
    if (ConfirmDialog::confirm(generic("Remove") + " '" + m_index->name() + "'?", generic("Yes"), QString(),
                               QStringLiteral("positive")))
        emit removeAlg();
}

QString CustomAlgorithmEditor::algToString() const { return m_index ? m_index->toJsonString() : QString(); }
