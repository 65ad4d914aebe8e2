/*
 * Offers the texts listed in the description in a drop-down list. The property's type decides what
 * is stored: a QString property takes the chosen text, other types take the row index. m_numeric
 * fixes that choice in the constructor, and it then selects both the signal that is connected and
 * the branch metaValueChanged() follows. The initial selection is made before connecting, so it is
 * not written back.
 */
#include "settings/ui/enumstringlistpropertyview.h"

#include "settings/abstractmetadescription.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QListView>

EnumStringListPropertyView::EnumStringListPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    if (!m_description)
        return;
    m_numeric = m_description->typeName != QLatin1String("QString");
    m_editor = new QComboBox(this);
    m_editor->setView(new QListView(m_editor));

    const QVariant value = m_description->getValue();
    const int entries = int(m_description->enums.size());
    int initial = -1;
    if (m_numeric) {
        bool ok = false;
        const int n = value.toString().toInt(&ok);
        // With three entries, 2 selects the last one, while 3 or unreadable text gives -1, which
        // is no selection. A stored -1 is accepted as a deliberate empty choice.
        initial = ok && n >= -1 && n < entries ? n : -1;
    } else {
        initial = int(m_description->enums.indexOf(value.toString()));
    }
    for (int i = 0; i < entries; ++i)
        m_editor->addItem(QCoreApplication::translate("Generic", m_description->enums.at(i).toUtf8().constData()), i);
    m_editor->setCurrentIndex(initial);

    AbstractMetaDescription* d = m_description;
    if (m_numeric)
        connect(m_editor, &QComboBox::currentIndexChanged, this, [d](int index) { d->setValue(index); });
    else
        connect(m_editor, &QComboBox::currentTextChanged, this, [d](const QString& text) { d->setValue(text); });
    insertEditor(m_editor);
    metaValueChanged(value);
}

QWidget* EnumStringListPropertyView::getEditor()
{
    return m_editor;
}

void EnumStringListPropertyView::nullifyEditor()
{
    if (!m_editor)
        return;
    disconnect(m_editor, nullptr, this, nullptr);
    m_layout->removeWidget(m_editor);
    delete m_editor;
    m_editor = nullptr;
}

void EnumStringListPropertyView::metaValueChanged(QVariant value)
{
    if (!m_description)
        return;
    if (!m_numeric) {
        const QString text = value.toString();
        if (m_editor) {
            // A text that is not in the list leaves the current selection as it is.
            const int index = m_editor->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0) {
                // Blocked so that showing a value from the settings does not write it back to
                // them.
                const QSignalBlocker blocker(m_editor);
                m_editor->setCurrentIndex(index);
            }
        }
        if (m_description->hasDefault)
            setDefaultButtonChecked(text == m_description->defaultText);
        return;
    }
    const int n = value.toInt();
    // -1 passes the test and clears the selection; a number beyond the last row leaves the box
    // unchanged.
    if (m_editor && n >= -1 && n < m_editor->count()) {
        const QSignalBlocker blocker(m_editor);
        m_editor->setCurrentIndex(n);
    }
    if (m_description->hasDefault)
        setDefaultButtonChecked(n == m_description->defaultText.toInt(nullptr, 10));
}
