/*
 * Edits a real-number property in a spin box that can also step through suggested values. The
 * constructor takes decimals, range, step, texts and suggestions from the description, sets the
 * value and then connects the box, so the setup writes nothing back. User edits go straight to
 * setValue(); values from the settings arrive in metaValueChanged(), which also updates the
 * default button.
 */
#include "settings/ui/doublepropertyview.h"

#include "core/texthelper.h"
#include "settings/abstractmetadescription.h"
#include "settings/ui/doublespinboxwithsuggestions.h"

#include <cmath>

DoublePropertyView::DoublePropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    if (!m_description)
        return;
    m_editor = new DoubleSpinBoxWithSuggestions(this);
    // Decimals first: the spin box rounds its range and value to them.
    bool ok = false;
    const int precision = m_description->extras.value("Precision").toInt(&ok);
    if (ok)
        m_editor->setDecimals(precision);
    // The range has to precede the value: a fresh QDoubleSpinBox ends at 99.99, so a stored 250
    // would be cut down to that.
    m_editor->setRange(m_description->hasMinimum ? m_description->minimum : -2147483648.0,
                       m_description->hasMaximum ? m_description->maximum : 2147483647.0);
    if (m_description->hasStep)
        m_editor->setSingleStep(m_description->step);
    m_editor->setValue(m_description->getValue().toDouble());
    if (!m_description->suffix.isEmpty())
        m_editor->setSuffix(translatedSuffixOrPrefix(m_description->suffix));
    if (!m_description->prefix.isEmpty())
        m_editor->setPrefix(translatedSuffixOrPrefix(m_description->prefix));
    if (m_description->extras.contains("Suggestions")) {
        QList<double> suggestions;
        for (const QString& piece : TextHelper::splitAndTrim(m_description->extras.value("Suggestions"), ",")) {
            bool number = false;
            // Pieces that are not numbers are dropped: "0.5, x, 2" gives the suggestions 0.5 and
            // 2.
            const double v = piece.toDouble(&number);
            if (number)
                suggestions.append(v);
        }
        m_editor->setSuggestions(suggestions);
    }
    AbstractMetaDescription* d = m_description;
    // The editor is its own connection context, so this link lasts until the editor is deleted.
    connect(m_editor, &QDoubleSpinBox::valueChanged, m_editor, [d](double v) { d->setValue(v); });
    insertEditor(m_editor);
    metaValueChanged(m_description->getValue());
}

QWidget* DoublePropertyView::getEditor()
{
    return m_editor;
}

void DoublePropertyView::nullifyEditor()
{
    if (!m_editor)
        return;
    disconnect(m_editor, nullptr, this, nullptr);
    delete m_editor;
    m_editor = nullptr;
}

void DoublePropertyView::up()
{
    if (m_editor)
        m_editor->stepUp();
}

void DoublePropertyView::down()
{
    if (m_editor)
        m_editor->stepDown();
}

void DoublePropertyView::metaValueChanged(QVariant value)
{
    if (m_editor) {
        const QSignalBlocker blocker(m_editor);
        m_editor->setValue(value.toDouble());
    }
    // The tolerance absorbs small rounding differences: with the default "0.1", a value of
    // 0.100001 counts as the default and 0.1001 does not. A default text that is not a number
    // compares as 0.
    if (m_description)
        setDefaultButtonChecked(std::abs(value.toDouble() - m_description->defaultText.toDouble()) <= 0.00001);
}
