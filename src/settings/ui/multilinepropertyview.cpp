/*
 * Edits a text of several lines and gathers quick changes into one write. A change in the editor
 * queues writeText() for the next turn of the event loop, and m_writePending marks the time in
 * between. While the mark is set, metaValueChanged() leaves the editor alone.
 */
#include "settings/ui/multilinepropertyview.h"

#include "settings/abstractmetadescription.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

MultilinePropertyView::MultilinePropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    if (!m_description)
        return;
    m_editor = new QPlainTextEdit(this);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    if (m_description->extras.contains("Placeholder"))
        m_editor->setPlaceholderText(QCoreApplication::translate(
            "Generic", m_description->extras.value("Placeholder").toUtf8().constData()));
    m_editor->setPlainText(m_description->getValue().toString());
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this]() {
        // Further changes before the queued call add nothing, since writeText() reads the whole
        // text when it runs.
        if (m_writePending)
            return;
        m_writePending = true;
        QMetaObject::invokeMethod(this, &MultilinePropertyView::writeText, Qt::QueuedConnection);
    });
    insertEditor(m_editor);
    metaValueChanged(m_description->getValue());
}

void MultilinePropertyView::writeText()
{
    // Cleared first, so that a change made during setValue() can queue a new write. The editor may
    // have been removed since the call was queued, hence the test below.
    m_writePending = false;
    if (m_editor && m_description)
        m_description->setValue(m_editor->toPlainText());
}

QWidget* MultilinePropertyView::getEditor()
{
    return m_editor;
}

void MultilinePropertyView::nullifyEditor()
{
    if (!m_editor)
        return;
    disconnect(m_editor, nullptr, this, nullptr);
    delete m_editor;
    m_editor = nullptr;
}

void MultilinePropertyView::metaValueChanged(QVariant value)
{
    const QString text = value.toString();
    // A pending edit is newer than the incoming value and must not be replaced by it. Equal text
    // is skipped because setPlainText() resets the cursor and the undo history.
    if (m_editor && !m_writePending && m_editor->toPlainText() != text) {
        const QSignalBlocker blocker(m_editor);
        m_editor->setPlainText(text);
    }
}
