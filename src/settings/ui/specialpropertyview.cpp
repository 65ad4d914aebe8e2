/*
 * Edits a path as text, with a button that opens a file or folder dialog. Typing marks a write as
 * pending and queues writeText, which stores the line's text in the description; the dialog stores
 * its result there directly. Either way the description holds the value, and metaValueChanged
 * brings the line and the default button back in step with it, leaving the line alone while a
 * write is pending.
 */
#include "settings/ui/specialpropertyview.h"

#include "core/apphelper.h"
#include "settings/abstractmetadescription.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString& folderIconPath()
{
    // Looked up once, on first use, and kept for the life of the process; an empty result is kept
    // as well and makes the button fall back to "...".
    static const QString path = AppHelper::findInResources("folder.svg");
    return path;
}

} // namespace

SpecialPropertyView::SpecialPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    if (!m_description)
        return;
    m_chooser = new QPushButton(this);
    m_chooser->setObjectName("propertyChooserButton");
    m_chooser->setCursor(Qt::PointingHandCursor);
    StyleHelper::SetButtonIcon(m_chooser, folderIconPath(), "#FFF");
    if (folderIconPath().isEmpty())
        m_chooser->setText("...");
    m_chooser->setMaximumSize(30, 30);
    connect(m_chooser, &QPushButton::clicked, this, &SpecialPropertyView::choose);

    m_editor = new QLineEdit(this);
    // Every keystroke is written once its event has been handled, with the text as it is then:
    // keys that pile up behind a slow save are written together instead of one save each.
    connect(m_editor, &QLineEdit::textChanged, this, [this](const QString&) {
        // A queued writeText reads the line only when it runs, so it will pick up this change too.
        if (m_writePending)
            return;
        // Besides preventing a second call, the flag keeps metaValueChanged from replacing the
        // line until writeText clears it.
        m_writePending = true;
        // The call is bound to this object, so Qt drops it if the view is destroyed first.
        QMetaObject::invokeMethod(this, &SpecialPropertyView::writeText, Qt::QueuedConnection);
    });

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_chooser);
    row->addWidget(m_editor);
    insertEditor(row, 100);
    // The row was inserted with a stretch of 100; a factor of 0 here leaves the spare width to it.
    if (m_defaultButton)
        m_layout->setStretchFactor(m_defaultButton, 0);
    metaValueChanged(m_description->getValue());
}

QWidget* SpecialPropertyView::getEditor()
{
    return m_editor;
}

void SpecialPropertyView::nullifyEditor()
{
    // Only the line is removed. The chooser button stays and keeps working, because choose() reads
    // and writes the description alone.
    if (!m_editor)
        return;
    disconnect(m_editor, nullptr, this, nullptr);
    delete m_editor;
    // A writeText still in the queue sees this null and writes nothing.
    m_editor = nullptr;
}

void SpecialPropertyView::writeText()
{
    // Cleared before the value is stored, so a change made during setValue can queue its own write
    // and metaValueChanged may update the line again.
    m_writePending = false;
    if (m_editor && m_description)
        m_description->setValue(m_editor->text());
}

void SpecialPropertyView::metaValueChanged(QVariant value)
{
    // Values arrive a turn late: while the user types, an older value must not undo newer keystrokes,
    // so the line follows the property's value as it is now.
    const QString text = m_description ? m_description->getValue().toString() : value.toString();
    // Equal text is skipped because setText would move the cursor to the end of the line.
    if (m_editor && !m_writePending && m_editor->text() != text) {
        // Without the blocker, textChanged would queue a write of the value that has just been
        // read.
        const QSignalBlocker blocker(m_editor);
        m_editor->setText(text);
    }
    // Follows the stored value, so during typing the button changes only after the text has been
    // written.
    if (m_description)
        setDefaultButtonChecked(text == m_description->defaultText);
}

QString SpecialPropertyView::fileFilter(const QString& pickExtensions)
{
    // The two keywords stand for the helper's standard type lists; other non-empty text is used as
    // the pattern list itself, so "*.png *.svg" becomes "(*.png *.svg)".
    if (pickExtensions == QLatin1String("Image"))
        return AppHelper::getFileFilterString(QCoreApplication::translate("Generic", "Image"),
                                              AppHelper::StandardImageFileTypes);
    if (pickExtensions == QLatin1String("Video"))
        return AppHelper::getFileFilterString(QCoreApplication::translate("Generic", "Video"),
                                              AppHelper::StandardVideoFileTypes);
    if (pickExtensions.isEmpty() || pickExtensions == QLatin1String("*.*"))
        return tr("Любой файл") + "(*.*)";
    return "(" + pickExtensions + ")";
}

void SpecialPropertyView::choose()
{
    if (!m_description)
        return;
    // Starts from the stored value, not from the text in the line.
    const QString current = m_description->getValue().toString();
    if (m_description->pickOption == QLatin1String("PickFolder")) {
        const QFileInfo info(current);
        // The dialog opens in the current folder itself, but only if it exists; a stale path or a
        // file gives no start folder.
        const QString start = !current.isEmpty() && info.isDir() ? info.absoluteFilePath() : QString();
        const QString folder = QFileDialog::getExistingDirectory(this, tr("Open"), start, QFileDialog::ShowDirsOnly);
        // A cancelled dialog returns an empty string, which leaves the property as it was.
        if (!folder.isEmpty())
            m_description->setValue(folder);
        return;
    }
    const QFileInfo info(current);
    // For a file the dialog opens in the folder that holds it: "/a/b/c.png" starts in "/a/b".
    const QString start = !current.isEmpty() && info.isFile() ? info.absolutePath() : QString();
    const QString file = QFileDialog::getOpenFileName(nullptr, tr("Open"), start,
                                                      fileFilter(m_description->pickExtensions));
    if (!file.isEmpty())
        m_description->setValue(file);
}
