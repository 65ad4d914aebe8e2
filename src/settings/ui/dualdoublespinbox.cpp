/*
 * Edits a pair of numbers in two spin boxes and stores them as one QSize, QPoint or QPointF,
 * depending on the mode. getValueD() unpacks the stored value into two doubles and writeBack()
 * packs the boxes into a value again. Both boxes report to writeBack(), while metaValueChanged()
 * fills them with signals blocked so that a half-updated pair is never written. In range mode the
 * first box also sets the lower limit of the second.
 */
#include "settings/ui/dualdoublespinbox.h"

#include "settings/abstractmetadescription.h"
#include "settings/metadescription.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPoint>
#include <QPointF>
#include <QSize>

DualDoubleSpinBox::DualDoubleSpinBox(AbstractMetaDescription* description, DualMode mode, QWidget* parent)
    : BasePropertyView(description, parent)
    , m_mode(mode)
{
    if (!m_description)
        return;
    double a = 0, b = 0;
    getValueD(a, b);

    m_editor = new QWidget(this);
    m_editor->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout(m_editor);
    row->setContentsMargins(0, 0, 0, 0);

    const double minimum = m_description->hasMinimum ? m_description->minimum : -2147483648.0;
    const double maximum = m_description->hasMaximum ? m_description->maximum : 2147483647.0;
    bool precisionOk = false;
    const int precision = m_description->extras.value("Precision").toInt(&precisionOk);

    auto makeBox = [&](double value) {
        auto* box = new QDoubleSpinBox(m_editor);
        if (precisionOk)
            box->setDecimals(precision);
        // Decimals and range come before the value, because the box rounds and clamps what it is
        // given to the settings in force at that moment.
        box->setRange(minimum, maximum);
        if (m_description->hasStep)
            box->setSingleStep(m_description->step);
        box->setValue(value);
        return box;
    };
    m_first = makeBox(a);
    connect(m_first, &QDoubleSpinBox::valueChanged, this, &DualDoubleSpinBox::writeBack);
    m_second = makeBox(b);
    // Done before the second box is connected, so lifting its value to the new minimum writes
    // nothing to the settings.
    if (m_mode == DualMode_Range)
        m_second->setMinimum(m_first->value());
    connect(m_second, &QDoubleSpinBox::valueChanged, this, &DualDoubleSpinBox::writeBack);

    if (!m_description->prefix.isEmpty())
        row->addWidget(new QLabel(translatedSuffixOrPrefix(m_description->prefix), m_editor));
    row->addWidget(m_first);
    // Points are shown as "x ; y", sizes and ranges with a dash between the numbers.
    const bool point = m_mode == DualMode_Point || m_mode == DualMode_PointF;
    row->addWidget(new QLabel(point ? QStringLiteral(";") : QString(QChar(0x2014)), m_editor));
    row->addWidget(m_second);
    if (!m_description->suffix.isEmpty())
        row->addWidget(new QLabel(translatedSuffixOrPrefix(m_description->suffix), m_editor));

    m_hasDefault = m_description->hasDefault;
    // The default pair is parsed before the metaValueChanged() call below, which compares the
    // current numbers with it.
    if (m_hasDefault)
        MetaDescription::parsePointOrSize(m_description->defaultText, m_defaultFirst, m_defaultSecond);

    insertEditor(m_editor);
    metaValueChanged(m_description->getValue());
}

QWidget* DualDoubleSpinBox::getEditor()
{
    return m_editor;
}

void DualDoubleSpinBox::nullifyEditor()
{
    // Removes the two boxes and leaves their container with its labels, so getEditor() still
    // returns that container. A second call finds null pointers and does nothing.
    for (QDoubleSpinBox** box : {&m_first, &m_second}) {
        if (!*box)
            continue;
        disconnect(*box, nullptr, this, nullptr);
        (*box)->setParent(nullptr);
        (*box)->deleteLater();
        *box = nullptr;
    }
}

void DualDoubleSpinBox::getValueD(double& first, double& second)
{
    // Both results are 0 when there is no description.
    first = second = 0;
    if (!m_description)
        return;
    const QVariant v = m_description->getValue();
    switch (m_mode) {
    case DualMode_Size: {
        const QSize s = v.toSize();
        first = s.width();
        second = s.height();
        break;
    }
    case DualMode_Point: {
        const QPoint p = v.toPoint();
        first = p.x();
        second = p.y();
        break;
    }
    // Covers DualMode_PointF and DualMode_Range: a range is kept as a point, with its lower end in
    // x and its upper end in y.
    default: {
        const QPointF p = v.toPointF();
        first = p.x();
        second = p.y();
        break;
    }
    }
}

void DualDoubleSpinBox::writeBack()
{
    if (!m_first || !m_second || !m_description)
        return;
    const double a = m_first->value();
    // Read before the minimum changes below, so b is the upper value as it was when this call
    // began.
    const double b = m_second->value();
    if (m_mode == DualMode_Range) {
        // Raising the lower end above the upper one lifts the upper box, which writes again.
        m_second->setMinimum(a);
        // With 2 and 5 in the boxes, raising the first to 7 lifts the second to 7, and the nested
        // call stores (7, 7). This outer call still holds b = 5 and must stop here, or it would
        // overwrite that with (7, 5).
        if (b < a)
            return;
    }
    switch (m_mode) {
    case DualMode_Point:
        // The conversion drops the fraction towards zero: 3.7 becomes 3 and -3.7 becomes -3.
        m_description->setValue(QPoint(int(a), int(b)));
        break;
    case DualMode_Size:
        m_description->setValue(QSize(int(a), int(b)));
        break;
    default:
        m_description->setValue(QPointF(a, b));
        break;
    }
}

void DualDoubleSpinBox::metaValueChanged(QVariant)
{
    // The argument is ignored; the pair is read again from the description, where getValueD()
    // knows how the mode stores it.
    double a = 0, b = 0;
    getValueD(a, b);
    if (m_first && m_second) {
        {
            // Without the block, going from (1, 2) to (3, 4) would run writeBack() after the first
            // box and store the mixed pair (3, 2).
            const QSignalBlocker blocker(m_first);
            m_first->setValue(a);
        }
        const QSignalBlocker blocker(m_second);
        m_second->setValue(b);
    }
    // The comparison is exact, and without a default the button is left as it is.
    if (m_hasDefault)
        setDefaultButtonChecked(a == m_defaultFirst && b == m_defaultSecond);
}
