/*
 * Edits an integer property with a slider and a spin box side by side. The two are not connected
 * to each other: each writes to the description, and metaValueChanged then sets both from the
 * reported value with their signals blocked, which stops the update from being written back.
 */
#include "settings/ui/sliderpropertyview.h"

#include "settings/abstractmetadescription.h"
#include "widgets/directjumpslider.h"

#include <QHBoxLayout>
#include <QSpinBox>

SliderPropertyView::SliderPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    if (!m_description)
        return;
    m_editor = new QWidget(this);
    auto* layout = new QHBoxLayout(m_editor);
    layout->setContentsMargins(0, 0, 0, 0);
    m_slider = new DirectJumpSlider(m_editor);
    m_spinBox = new QSpinBox(m_editor);
    layout->addWidget(m_slider, 0);
    layout->addWidget(m_spinBox, 100, Qt::AlignLeft);

    // A slider without limits gets the range of a percentage.
    const int minimum = m_description->hasMinimum ? int(m_description->minimum) : 0;
    const int maximum = m_description->hasMaximum ? int(m_description->maximum) : 100;
    // A fractional step would be cut to 0 and leave the controls unable to move, so it is raised
    // to at least 1: 0.25 gives 1, 5.8 gives 5.
    const int step = m_description->hasStep ? qMax(1, int(m_description->step)) : 1;
    // The ranges are set before the signals are connected. A minimum of 10 moves a fresh control
    // from 0 to 10, and with a connection in place that would overwrite the stored value.
    m_slider->setRange(minimum, maximum);
    m_slider->setSingleStep(step);
    m_slider->setPageStep(step);
    m_spinBox->setRange(minimum, maximum);
    m_spinBox->setSingleStep(step);
    if (!m_description->suffix.isEmpty())
        m_spinBox->setSuffix(translatedSuffixOrPrefix(m_description->suffix));
    if (!m_description->prefix.isEmpty())
        m_spinBox->setPrefix(translatedSuffixOrPrefix(m_description->prefix));

    AbstractMetaDescription* d = m_description;
    connect(m_spinBox, &QSpinBox::valueChanged, this, [d](int v) { d->setValue(v); });
    connect(m_slider, &QSlider::valueChanged, this, [d](int v) { d->setValue(v); });
    insertEditor(m_editor);
    // Fills the controls for the first time; the blockers inside keep this from counting as an
    // edit.
    metaValueChanged(m_description->getValue());
}

QWidget* SliderPropertyView::getEditor()
{
    return m_editor;
}

void SliderPropertyView::nullifyEditor()
{
    if (!m_editor)
        return;
    // Both controls are cut off before deletion, and all three pointers are cleared because the
    // slider and spin box are children of m_editor and die with it.
    disconnect(m_slider, nullptr, this, nullptr);
    disconnect(m_spinBox, nullptr, this, nullptr);
    delete m_editor;
    m_editor = nullptr;
    m_slider = nullptr;
    m_spinBox = nullptr;
}

void SliderPropertyView::metaValueChanged(QVariant value)
{
    if (m_slider && m_spinBox) {
        // setValue would otherwise emit valueChanged and write back. It also clamps: with a range
        // of 0 to 100, a stored 150 shows as 100, and without the blockers the 100 would replace
        // it.
        const QSignalBlocker b1(m_slider);
        const QSignalBlocker b2(m_spinBox);
        m_slider->setValue(value.toInt());
        m_spinBox->setValue(value.toInt());
    }
    // Compares the reported value, not the clamped one on screen, and still runs after the editor
    // has been removed.
    if (m_description)
        setDefaultButtonChecked(value.toString() == m_description->defaultText);
}
