/*
 * Offers the keys of an enum in a drop-down list, with translated texts and, where class info
 * names them, icons. Each item carries its enum value as data, and both directions use that data
 * instead of the row number. The constructor fills and preselects the list before connecting it,
 * so building the view writes nothing; metaValueChanged() then selects the stored value.
 */
#include "settings/ui/enumpropertyview.h"

#include "settings/abstractmetadescription.h"
#include "settings/metadescription.h"
#include "widgets/stylehelper.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMetaEnum>

EnumPropertyView::EnumPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    if (!m_description)
        return;
    m_editor = new QComboBox(this);
    const QMetaEnum e = m_description->enumerator();
    // Class info comes from a MetaDescription alone; with another kind of description this is null
    // and the items have no icons.
    auto* meta = qobject_cast<MetaDescription*>(m_description);
    if (meta) {
        bool ok = false;
        const int iconSize = meta->getClassInfo("IconSize").toInt(&ok);
        if (ok)
            m_editor->setIconSize(QSize(iconSize, iconSize));
    }
    for (int i = 0; i < e.keyCount(); ++i) {
        const char* key = e.key(i);
        const QString text = QCoreApplication::translate(e.name(), key);
        // The icon is looked up by key: for the key "Left" the class info "IconLeft" gives its
        // path.
        const QString iconPath = meta ? meta->getClassInfo(QStringLiteral("Icon") + QLatin1String(key)) : QString();
        if (!iconPath.isEmpty())
            m_editor->addItem(StyleHelper::ColoredIcon(iconPath, "#FFF", "#303030"),
                              text, e.value(i));
        else
            m_editor->addItem(text, e.value(i));
    }
    // Selects the last entry for now. It stays selected if metaValueChanged() below finds no entry
    // for the stored value.
    m_editor->setCurrentIndex(m_editor->count() - 1);
    connect(m_editor, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The item data matters when values are not consecutive: for A = 1 and B = 4, choosing row
        // 1 writes 4. Index -1 means no selection and is not written.
        if (m_description && m_editor && index >= 0)
            m_description->setValue(m_editor->itemData(index).toInt());
    });
    insertEditor(m_editor);
    metaValueChanged(m_description->getValue());
}

QWidget* EnumPropertyView::getEditor()
{
    return m_editor;
}

void EnumPropertyView::nullifyEditor()
{
    if (!m_editor)
        return;
    disconnect(m_editor, nullptr, this, nullptr);
    delete m_editor;
    m_editor = nullptr;
}

void EnumPropertyView::metaValueChanged(QVariant value)
{
    // A value that does not convert to a number leaves the selection alone and never counts as the
    // default.
    bool ok = false;
    const int v = value.toInt(&ok);
    if (m_editor && ok) {
        const int index = m_editor->findData(v);
        if (index >= 0 && index != m_editor->currentIndex()) {
            const QSignalBlocker blocker(m_editor);
            m_editor->setCurrentIndex(index);
        }
    }
    if (m_description) {
        // The default is stored as a key name, so it is turned into its number before the
        // comparison.
        const int defaultValue = m_description->enumerator().keyToValue(m_description->defaultText.toUtf8().constData());
        setDefaultButtonChecked(ok && v == defaultValue);
    }
}
