#include "settings/ui/stringpropertyview.h"

#include "settings/abstractmetadescription.h"
#include "settings/metadescription.h"
#include "settings/ui/editablelabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// A size has no text form of its own; it is shown as its two numbers, the form the description reads back.
QString shownText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QSize) {
        const QSize size = value.toSize();
        return QString::number(size.width()) + ", " + QString::number(size.height());
    }
    return value.toString();
}

bool isAtDefault(AbstractMetaDescription* d, const QVariant& value)
{
    if (value.typeId() == QMetaType::QSize) {
        double w = 0, h = 0;
        return MetaDescription::parsePointOrSize(d->defaultText, w, h) && value.toSize() == QSize(int(w), int(h));
    }
    return value.toString() == d->defaultText;
}

} // namespace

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

    const QVariant value = m_description->getValue();
    m_editor->setText(shownText(value));
    setDefaultButtonChecked(isAtDefault(m_description, value));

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
    if (!m_editor || !m_description)
        return;
    if (m_description->typeName == QLatin1String("QSize"))
        m_description->setTextValue(m_editor->text());
    else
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
    const QString text = shownText(value);
    // While a write of newer typing is queued, an older value must not overwrite the editor.
    if (m_editor && !m_writePending && m_editor->text() != text) {
        const QSignalBlocker blocker(m_editor);
        m_editor->setText(text);
    }
    if (m_description)
        setDefaultButtonChecked(isAtDefault(m_description, value));
}
