/*
 * Edits a date property in a QDateEdit with a calendar popup. The constructor fills the editor
 * from the description and connects it only afterwards, so filling writes nothing back. From then
 * on a user's choice travels from dateChanged to setValue(), and a value from the settings travels
 * through metaValueChanged() into the editor. Without a description there is no editor, and the
 * other methods accept that.
 */
#include "settings/ui/datepropertyview.h"

#include "core/languagecontext.h"
#include "settings/abstractmetadescription.h"

#include <QDateEdit>
#include <QDateTime>

DatePropertyView::DatePropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    if (!m_description)
        return;
    m_editor = new QDateEdit(this);
    // In the studio's language whatever the system's ("1 Jan 1980" on a Russian card), with the whole year.
    const QLocale locale = LanguageContext::locale();
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Widens a two-digit year, so "dd.MM.yy" becomes "dd.MM.yyyy". A format that already has
    // "yyyy" must be left alone, because both of its "yy" halves would be replaced.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    m_editor->setLocale(locale);
    m_editor->setDisplayFormat(format);
    m_editor->setCalendarPopup(true);
    m_editor->setDate(m_description->getValue().toDate());
    AbstractMetaDescription* d = m_description;
    connect(m_editor, &QDateEdit::dateChanged, this, [this, d](QDate date) {
        const QSignalBlocker blocker(m_editor);
        // A date-time property receives the start of the chosen day, so its former time of day is
        // not kept.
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
