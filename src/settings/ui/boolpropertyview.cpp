/*
 * Edits a flag with a check box. A click writes to the description, and metaValueChanged brings
 * values back into the box and updates the reset button. The constructor calls it once for the
 * starting value.
 */
#include "settings/ui/boolpropertyview.h"

#include "settings/abstractmetadescription.h"

#include <QCheckBox>

BoolPropertyView::BoolPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    if (!m_description)
        return;
    m_editor = new QCheckBox(this);
    AbstractMetaDescription* d = m_description;
    connect(m_editor, &QCheckBox::clicked, this, [d](bool checked) { d->setValue(checked); });
    insertEditor(m_editor);
    metaValueChanged(m_description->getValue());
}

QWidget* BoolPropertyView::getEditor()
{
    return m_editor;
}

void BoolPropertyView::nullifyEditor()
{
    if (!m_editor)
        return;
    disconnect(m_editor, nullptr, this, nullptr);
    m_editor->deleteLater();
    m_editor = nullptr;
}

void BoolPropertyView::metaValueChanged(QVariant value)
{
    // Only clicks write, so setting the state needs no blocking.
    if (m_editor)
        m_editor->setChecked(value.toBool());
    // Compares as text, where a flag reads "true" or "false": the value false with the default
    // text "true" brings up the reset button.
    if (m_description)
        setDefaultButtonChecked(value.toString() == m_description->defaultText);
}
