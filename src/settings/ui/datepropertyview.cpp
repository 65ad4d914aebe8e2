#include "settings/ui/datepropertyview.h"

#include "settings/abstractmetadescription.h"

#include <QDateEdit>
#include <QDateTime>

DatePropertyView::DatePropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    if (!m_description)
        return;
    m_editor = new QDateEdit(this);
    m_editor->setCalendarPopup(true);
    m_editor->setDate(m_description->getValue().toDate());
    AbstractMetaDescription* d = m_description;
    connect(m_editor, &QDateEdit::dateChanged, this, [this, d](QDate date) {
        const QSignalBlocker blocker(m_editor);
        if (d->typeName.contains("QDateTime"))
            d->setValue(date.startOfDay());
        else
            d->setValue(date);
    });
    insertEditor(m_editor);
    metaValueChanged(m_description->getValue());
}

QWidget* DatePropertyView::getEditor()
{
    return m_editor;
}

void DatePropertyView::nullifyEditor()
{
    if (!m_editor)
        return;
    disconnect(m_editor, nullptr, this, nullptr);
    delete m_editor;
    m_editor = nullptr;
}

void DatePropertyView::metaValueChanged(QVariant value)
{
    if (!m_editor)
        return;
    const QSignalBlocker blocker(m_editor);
    m_editor->setDate(value.toDate());
}
