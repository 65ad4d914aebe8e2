/*
 * Edits a whole-number property in a QSpinBox. The description keeps its limits and step as real
 * numbers, so toIntTowardZero() brings them into the range of int first. The constructor sets
 * range, step and value before connecting the box; later user edits go to setValue(), and values
 * from the settings come in through metaValueChanged(), which also updates the default button.
 */
#include "settings/ui/intpropertyview.h"

#include "settings/abstractmetadescription.h"

#include <QSpinBox>

#include <limits>

namespace {

// Converting a double outside the range of int is undefined in C++, so both ends are clamped
// before the cast. 2.9 gives 2, -2.9 gives -2 and 1e12 gives 2147483647.
int toIntTowardZero(double v)
{
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(v);
}

} // namespace

IntPropertyView::IntPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    if (!m_description)
        return;
    m_editor = new QSpinBox(this);
    // The range has to precede the value: a fresh QSpinBox runs from 0 to 99 and would cut a
    // stored 500 down to 99.
    m_editor->setRange(m_description->hasMinimum ? toIntTowardZero(m_description->minimum)
                                                 : std::numeric_limits<int>::min(),
                       m_description->hasMaximum ? toIntTowardZero(m_description->maximum)
                                                 : std::numeric_limits<int>::max());
    if (m_description->hasStep)
        m_editor->setSingleStep(toIntTowardZero(m_description->step));
    m_editor->setValue(m_description->getValue().toInt());
    if (!m_description->suffix.isEmpty())
        m_editor->setSuffix(translatedSuffixOrPrefix(m_description->suffix));
    if (!m_description->prefix.isEmpty())
        m_editor->setPrefix(translatedSuffixOrPrefix(m_description->prefix));
    AbstractMetaDescription* d = m_description;
    connect(m_editor, &QSpinBox::valueChanged, this, [d](int v) { d->setValue(v); });
    insertEditor(m_editor);
    metaValueChanged(m_description->getValue());
}

QWidget* IntPropertyView::getEditor()
{
    return m_editor;
}

void IntPropertyView::nullifyEditor()
{
    if (!m_editor)
        return;
    disconnect(m_editor, nullptr, this, nullptr);
    delete m_editor;
    m_editor = nullptr;
}

void IntPropertyView::up()
{
    // up() and down() act only when the description defines a step; the arrows of the spin box
    // itself do not depend on this.
    if (m_editor && m_description && m_description->hasStep)
        m_editor->stepUp();
}

void IntPropertyView::down()
{
    if (m_editor && m_description && m_description->hasStep)
        m_editor->stepDown();
}

void IntPropertyView::metaValueChanged(QVariant value)
{
    if (m_editor) {
        const QSignalBlocker blocker(m_editor);
        m_editor->setValue(value.toInt());
    }
    // A default text that is not a whole number compares as 0.
    if (m_description)
        setDefaultButtonChecked(value.toInt() == m_description->defaultText.toInt());
}
