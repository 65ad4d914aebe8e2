#include "settings/ui/stringpropertyview.h"

#include "settings/abstractmetadescription.h"
#include "settings/ui/editablelabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

StringPropertyView::StringPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    if (!m_description)
        return;
    if (m_description->specialType == QLatin1String("Stretch")) {
        m_editor = new QLineEdit(this);
    } else {
        auto* label = new EditableLabel(this);
        if (m_description->hasMaxWidth)
            label->setMaximumLabelWidth(m_description->maxWidth);
        m_editor = label;
    }
    m_editor->setMinimumWidth(50);
    if (m_description->extras.contains("Placeholder"))
        m_editor->setPlaceholderText(QCoreApplication::translate(
            "Generic", m_description->extras.value("Placeholder").toUtf8().constData()));
    if (m_description->hasMaximum)
        m_editor->setMaxLength(int(m_description->maximum));

    const QString text = m_description->getValue().toString();
    m_editor->setText(text);
    setDefaultButtonChecked(text == m_description->defaultText);

    // The write waits for the keystroke's event to finish and then takes the text as it is by then,
    // so keystrokes that arrive together cost one save.
    m_connections << connect(m_editor, &QLineEdit::textChanged, this, [this](const QString&) {
        if (m_writePending)
            return;
        m_writePending = true;
        QMetaObject::invokeMethod(this, &StringPropertyView::writeText, Qt::QueuedConnection);
    });
    insertEditor(m_editor, 100);
    if (m_defaultButton)
        m_layout->setStretchFactor(m_defaultButton, 0);
}

void StringPropertyView::writeText()
{
    m_writePending = false;
    if (m_editor && m_description)
        m_description->setValue(m_editor->text());
}

QWidget* StringPropertyView::getEditor()
{
    return m_editor;
}

void StringPropertyView::nullifyEditor()
{
    // Stops following the value as well: the substitute editor takes over.
    m_connections.clear();
    if (!m_editor)
        return;
    m_editor->deleteLater();
    m_editor = nullptr;
}

void StringPropertyView::metaValueChanged(QVariant value)
{
    const QString text = value.toString();
    // While a write of newer typing is queued, an older value must not overwrite the editor.
    if (m_editor && !m_writePending && m_editor->text() != text) {
        const QSignalBlocker blocker(m_editor);
        m_editor->setText(text);
    }
    if (m_description)
        setDefaultButtonChecked(text == m_description->defaultText);
}
