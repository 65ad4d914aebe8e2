// The editing side of the stimulus panel: scripts, the item list and the item dialog.
#include "stimulus/ui/vezuvedomanagerwidget.h"

#include "core/apphelper.h"
#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "settings/ui/editablelabel.h"
#include "settings/ui/propertylistcontrol.h"
#include "stimulus/ui/vezuvedoitemviewer.h"
#include "stimulus/vezuvedoimagesequence.h"
#include "stimulus/vezuvedoscript.h"
#include "stimulus/vezuvedosettings.h"
#include "stimulus/vezuvedotextsequence.h"
#include "widgets/confirmdialog.h"
#include "widgets/doubleclickbutton.h"
#include "widgets/mediahelper.h"
#include "widgets/stylehelper.h"
#include "widgets/textinputvalidationdialog.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Holds the function that asks for image files, by default the Qt file dialog. It is a static
// inside a function, so it is created on first use and shared by all panels; the returned
// reference lets setImagePicker() replace it.
VezuVedoManagerWidget::ImagePicker& imagePicker()
{
    static VezuVedoManagerWidget::ImagePicker picker = [](QWidget* parent, const QString& title,
                                                          const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, title, folder, filter);
    };
    return picker;
}

// Works like the picker above. The function returns false when the file could not be moved, and
// removeScript() relies on that answer.
VezuVedoManagerWidget::Trash& trash()
{
    static VezuVedoManagerWidget::Trash trash = [](const QString& path) { return QFile::moveToTrash(path); };
    return trash;
}

// The text is escaped because item labels are free text shown as rich text: "<b>" arrives as
// "&lt;b&gt;". Both values go into one arg() call, so a "%1" inside a label stays as it is and is
// not taken for a placeholder.
QString span(const QString& color, const QString& text)
{
    return QStringLiteral("<span style=\"color: %1\">%2</span>").arg(color, text.toHtmlEscaped());
}

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

} // namespace

// Takes effect for all panels of the process. The function must not be empty, since pickImages()
// calls it without a check.
void VezuVedoManagerWidget::setImagePicker(ImagePicker picker)
{
    imagePicker() = std::move(picker);
}

// The parameter is not called trash because that name would hide the function it is assigned
// through.
void VezuVedoManagerWidget::setTrash(Trash function)
{
    trash() = std::move(function);
}

// Throws away all item buttons and builds them again from the current script. The selection is
// lost on the way, so callers that want to keep one call selectItemAt() afterwards.
void VezuVedoManagerWidget::reloadScript()
{
    playScript(false, -1);
    // m_currentItemButton is a plain pointer, so it has to be cleared before the buttons are
    // released.
    manageCurrentItemButton(nullptr);
    for (QPushButton* button : std::as_const(m_itemButtons)) {
        button->hide();
        button->setParent(nullptr);
        // Released through the event loop, because this can run inside a signal of one of these
        // very buttons: a double click opens the item dialog, and accepting that dialog rebuilds
        // the list.
        button->deleteLater();
    }
    m_itemButtons.clear();

    const QList<VezuVedoItem*> items = m_currentScript ? m_currentScript->items() : QList<VezuVedoItem*>();
    for (int i = 0; i < items.size(); ++i) {
        VezuVedoItem* item = items.at(i);
        auto* button = new DoubleClickButton();
        // The object name carries the item's position, and selectedIndex() reads it back. Any
        // change to the order or number of items therefore needs a rebuild, or the buttons would
        // point to the wrong items.
        button->setObjectName(QString::number(i));
        button->setIcon(MediaHelper::iconColored(item->iconPath(), QStringLiteral("#F70"), QStringLiteral("#303030")));
        button->setIconSize(QSize(24, 24));
        button->setCheckable(true);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 0; text-align: left }"));
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(36);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        auto* row = new QHBoxLayout(button);
        // The left margin keeps the labels clear of the 24 pixel icon that the button draws
        // itself.
        row->setContentsMargins(28, 4, 4, 4);

        // Counted from one for the user and padded to two digits: the item at index 0 shows as
        // "01".
        const QString number = TextHelper::zeroPad(i + 1, 2);
        const QString label =
            item->getLabel().isEmpty() ? QString() : QLatin1Char('[') + item->getLabel() + QLatin1Char(']');
        const QString description = item->autoDescription();
        auto* text = new QLabel(button);
        text->setTextFormat(Qt::RichText);
        // Lets clicks pass through to the button below; otherwise the text would catch them and
        // the item could not be selected there.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        // the colours follow the theme
        StyleHelper::Link(text, [text, number, label, description] {
            QStringList parts{
                span(StyleHelper::ThemeValue(QStringLiteral("--n-link-text"), QStringLiteral("#159")), number)};
            if (!label.isEmpty())
                parts << span(StyleHelper::ThemeValue(QStringLiteral("--n-sub-text"), QStringLiteral("#999")), label);
            else
                parts << span(StyleHelper::ThemeValue(QStringLiteral("--n-sub-text"), QStringLiteral("#999")),
                              QLatin1Char('[') + tr("No label") + QLatin1Char(']'));
            if (!description.isEmpty())
                parts << description.toHtmlEscaped();
            text->setText(parts.join(QStringLiteral(", ")));
        });
        row->addWidget(text);
        row->addStretch(100);
        // A duration of 0 is shown as unknown instead of as a zero time.
        auto* duration = new QLabel(item->getDuration() == 0 ? QStringLiteral("??:??")
                                                             : TextHelper::TimeToText(item->computedDurationSeconds(), false),
                                    button);
        duration->setObjectName(QStringLiteral("subtext"));
        duration->setStyleSheet(QStringLiteral("font-size: 80%"));
        duration->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(duration);

        m_itemButtons.append(button);
        m_listLayout->addWidget(button);
        // A click toggles a checkable button by itself. Setting the checked states again keeps the
        // selected item checked when it is clicked twice.
        connect(button, &QPushButton::clicked, this, [this, button] { manageCurrentItemButton(button); });
        connect(button, &DoubleClickButton::doubleClicked, this, [this, button] {
            // The item dialog works on the selected item, so the selection has to come first.
            manageCurrentItemButton(button);
            editCurrentScriptItem();
        });
        // The position arrives relative to the button, while the menu needs screen coordinates.
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, button](const QPoint& position) { showItemMenu(button, button->mapToGlobal(position)); });
    }
    // The play button and the screen choice depend on the items just listed.
    manageScript();
}

// The single place where the selection changes: it checks one button, unchecks the others and
// switches the tools that need an item. Null clears the selection. setChecked() does not emit
// clicked, so the handlers are not called again from here.
void VezuVedoManagerWidget::manageCurrentItemButton(QPushButton* button)
{
    m_currentItemButton = button;
    for (QPushButton* b : std::as_const(m_itemButtons))
        b->setChecked(b == button);
    for (QPushButton* tool : std::as_const(m_itemToolButtons))
        tool->setEnabled(button != nullptr);
}

// Turns the selected button back into an index of the script, or -1 when there is none. The range
// is checked against the script as it is now, since it may have changed after the buttons were
// built: a button named "4" gives -1 once only four items are left.
int VezuVedoManagerWidget::selectedIndex() const
{
    if (!m_currentItemButton || !m_currentScript)
        return -1;
    bool ok = false;
    const int index = m_currentItemButton->objectName().toInt(&ok);
    return ok && index >= 0 && index < m_currentScript->count() ? index : -1;
}

// Relies on selectedIndex() for all checks; an index that is not negative also means that there is
// a current script.
VezuVedoItem* VezuVedoManagerWidget::selectedItem() const
{
    const int index = selectedIndex();
    return index < 0 ? nullptr : m_currentScript->items().at(index);
}

// An index outside the list is ignored and leaves the selection as it was, which after a rebuild
// means none.
void VezuVedoManagerWidget::selectItemAt(int index)
{
    if (index >= 0 && index < m_itemButtons.size())
        manageCurrentItemButton(m_itemButtons.at(index));
}

void VezuVedoManagerWidget::showItemMenu(QPushButton* button, const QPoint& position)
{
    // The menu actions work on the selection, so the clicked item becomes the selected one before
    // the menu opens.
    manageCurrentItemButton(button);
    const int index = selectedIndex();
    if (index < 0)
        return;
    QMenu menu(this);
    const auto icon = [](const char* path) {
        return StyleHelper::ColoredIcon(QString::fromLatin1(path), QStringLiteral("#FFF"), QStringLiteral("#303030"));
    };
    menu.addAction(icon(":/icons/edit.svg"), generic("Edit"), this, [this] { editCurrentScriptItem(); });
    menu.addSeparator();
    menu.addAction(icon(":/icons/chevron-up.svg"), generic("Move to the beggining"), this,
                   [this] { moveCurrentScriptItem(-100); });
    menu.addAction(icon(":/icons/chevron-up.svg"), generic("Move up"), this, [this] { moveCurrentScriptItem(-1); });
    menu.addAction(icon(":/icons/chevron-down.svg"), generic("Move down"), this, [this] { moveCurrentScriptItem(1); });
    menu.addAction(icon(":/icons/chevron-down.svg"), generic("Move to the end"), this,
                   [this] { moveCurrentScriptItem(100); });
    menu.addSeparator();
    menu.addAction(icon(":/icons/delete.svg"), generic("Remove item"), this, [this] { removeCurrentScriptItem(); });
    menu.addSeparator();
    // Playback takes the index of the item before the first one to play. For the third item, index
    // 2, it gets 1; for the first it gets -1, the same as the play button passes. The index is
    // copied, so it does not depend on the button.
    menu.addAction(icon(":/icons/play.svg"), generic("Play from this item"), this,
                   [this, index] { playScript(true, index - 1); });
    StyleHelper::ShowIconsInMenu(&menu);
    menu.exec(position);
}

// Puts the new item right after the selected one, or at the end when nothing is selected, then
// saves, rebuilds the list and selects the new item.
void VezuVedoManagerWidget::addScriptItem(const QString& className)
{
    if (!m_currentScript)
        return;
    const int selected = selectedIndex();
    // With item 1 selected the new one goes to position 2. Without a selection -1 asks for the
    // end, and the item is found afterwards at count() - 1.
    const int position = selected >= 0 ? selected + 1 : -1;
    VezuVedoItem* item = VezuVedoItem::create(className);
    // An unknown class name still gives an item, of the plain base type.
    if (!item)
        item = new VezuVedoItem();
    // A new text sequence starts with two sample texts, so that it has something to show before it
    // is edited.
    if (auto* texts = qobject_cast<VezuVedoTextSequence*>(item))
        texts->setTexts({QStringLiteral("hello"), QStringLiteral("there")});
    m_currentScript->addItem(item, position);
    m_currentScript->save(QString());
    reloadScript();
    selectItemAt(position >= 0 ? position : m_currentScript->count() - 1);
}

void VezuVedoManagerWidget::moveCurrentScriptItem(int delta)
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    // The script decides where the item ends up and returns that index. A negative result means
    // nothing moved, so nothing is saved or rebuilt.
    const int target = m_currentScript->moveItemAt(index, delta);
    if (target < 0)
        return;
    m_currentScript->save(QString());
    reloadScript();
    // The rebuild dropped the selection; selecting the target lets the user move the same item
    // again with the next click.
    selectItemAt(target);
}

void VezuVedoManagerWidget::removeCurrentScriptItem()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    if (!ConfirmDialog::confirm(tr("Remove script item?"), QString(), QString(), QStringLiteral("positive")))
        return;
    // Fetched before the removal, because afterwards the index belongs to the next item or to
    // none.
    VezuVedoItem* item = m_currentScript->items().at(index);
    // When the script refuses, the file, the list and the selection stay untouched.
    if (!m_currentScript->removeItemAt(index))
        return;
    m_currentScript->save(QString());
    reloadScript();
    // Nothing shows it any longer: playback stopped with the rebuilt list.
    if (!m_currentScript->items().contains(item))
        item->deleteLater();
}

// Shows the item's properties beside a preview of the same item object. The dialog is modal and
// lives on the stack, so its widgets go when this method returns; only accepting it saves the
// script.
void VezuVedoManagerWidget::editCurrentScriptItem()
{
    const int index = selectedIndex();
    VezuVedoItem* item = selectedItem();
    if (!item)
        return;

    ConfirmDialog dialog(this);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setChildrenCollapsible(false);
    auto* properties = new PropertyListControl(item, QString(), PropertyListControl::ViewAll);
    // Text fields keep one width: grown by each typed letter, they widened the whole dialog as the user typed.
    for (EditableLabel* field : properties->findChildren<EditableLabel*>()) {
        field->setMaximumLabelWidth(260);
        field->setFixedWidth(260);
    }
    // Image sequences get an own header over their paths, with a button that opens the image
    // picker.
    if (item->getClassName().contains(QLatin1String("ImageSequence"))) {
        auto* header = new QWidget();
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(generic("Paths")));
        row->addStretch(100);
        auto* add = new QPushButton();
        add->setFixedSize(32, 32);
        StyleHelper::SetButtonIcon(add, QStringLiteral(":/resources/icons/stim-pack/stim-pack-add-image.svg"),
                                   QStringLiteral("#FFF"));
        add->setIconSize(QSize(24, 24));
        add->setToolTip(tr("Add images"));
        add->setCursor(Qt::PointingHandCursor);
        row->addWidget(add, 0, Qt::AlignRight);
        // The class name was only compared as text, so the cast can still give null; pickImages()
        // does nothing then.
        auto* sequence = qobject_cast<VezuVedoImageSequence*>(item);
        connect(add, &QPushButton::clicked, this, [this, sequence] { pickImages(sequence); });
        properties->substituteHeader(QStringLiteral("Paths"), header);
    }
    splitter->addWidget(properties);
    auto* preview = new VezuVedoItemViewer();
    preview->setMinimumWidth(200);
    // The preview runs on the panel's clock, as the player window does.
    preview->setClock(m_clock);
    // The preview stands for a screen of this size, and the label in its corner tells the user so;
    // the two have to be changed together.
    preview->emulateScreen(1920, 1080);
    auto* screenSize = new QLabel(QStringLiteral("~1920x1080"), preview);
    screenSize->move(4, 4);
    preview->setItem(item, false);
    splitter->addWidget(preview);
    splitter->setSizes({100, 100});
    dialog.addToLayout(splitter, 100);
    dialog.setAcceptEnabled(true);
    dialog.setWindowTitle(generic("VezuVedo") + QStringLiteral(": ") + generic("Edit slide") + QLatin1Char(' ')
                          + generic("#") + QString::number(index + 1));
    // The script is checked again because the dialog runs an event loop of its own, during which
    // the script can go away. The index is copied, since the rebuild clears the selection it came
    // from.
    connect(&dialog, &QDialog::accepted, this, [this, index] {
        if (!m_currentScript)
            return;
        m_currentScript->save(QString());
        reloadScript();
        selectItemAt(index);
    });
    dialog.exec();
    // Reached after accepting and after cancelling. The preview lets go of the item here, while
    // both still exist.
    preview->setItem(nullptr, false);
}

// An empty list, which the file dialog returns when cancelled, changes neither the sequence nor
// the remembered folder.
void VezuVedoManagerWidget::addImages(VezuVedoImageSequence* sequence, const QStringList& files,
                                      const QString& startFolder)
{
    if (!sequence || files.isEmpty())
        return;
    m_settings->setLastFileFolder(startFolder);
    sequence->addFiles(files);
}

void VezuVedoManagerWidget::pickImages(VezuVedoImageSequence* sequence)
{
    if (!sequence)
        return;
    QString start = m_settings->getLastFileFolder();
    // Without a remembered folder the picker opens in the user's documents.
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QStringList files =
        imagePicker()(this, tr("Pick images"), start,
                      AppHelper::getFileFilterString(tr("Images"), AppHelper::StandardImageFileTypes));
    addImages(sequence, files, start);
}

// Returns the first failing check as text for the dialog: empty, then not usable as a file name,
// then taken. Names with a leading dot are refused as well.
QString VezuVedoManagerWidget::validateScriptTitle(const QString& title, VezuVedoScript* edited) const
{
    Q_UNUSED(edited)
    if (title.isEmpty())
        return tr("Too short");
    // The title becomes the file name inside the scripts folder and nowhere else.
    if (!FileUtilities::acceptableFileName(title) || title.startsWith(QLatin1Char('.')))
        return tr("Not a file name");
    // Compared without regard to case, because many file systems treat "Intro.stim" and
    // "intro.stim" as one file and the second script would overwrite the first.
    for (auto it = m_scripts.cbegin(); it != m_scripts.cend(); ++it) {
        if (it.key().compare(title, Qt::CaseInsensitive) == 0)
            return tr("Script title already taken");
    }
    return QString();
}

// Expects a title that validateScriptTitle() has passed, since it goes into the path as it is.
void VezuVedoManagerWidget::applyScriptTitle(const QString& title, VezuVedoScript* edited)
{
    const QString path = m_folder + title + QStringLiteral(".stim");
    if (!edited) {
        // This object only writes the new file and ends with the block; the one the panel keeps is
        // created by reload() from that file.
        VezuVedoScript script(path);
        script.save(QString());
    } else if (m_currentScript) {
        m_currentScript->save(path);
    }
    // Reads the folder again so that the title is in the map when selectScript() looks it up. The
    // given script pointer is released by this and must not be used afterwards.
    reload();
    selectScript(title);
}

// Moves the script's file to the trash and builds the panel again from the folder. The given
// script is released on the way, whatever the result.
bool VezuVedoManagerWidget::removeScript(VezuVedoScript* script)
{
    if (!script)
        return false;
    playScript(false, -1);
    // The path is read before reload() releases the script.
    const bool removed = trash()(script->path());
    if (!removed)
        AppHelper::warningMessage(QString(), tr("Failed to remove script"), UserPrompt::Warning);
    // Done after a failure too: the list follows the folder, so a script whose file was refused
    // shows up again.
    reload();
    // The reload left no script current, so one has to be chosen again.
    selectScript(QString());
    return removed;
}

// Asks for a title, for a new script when given null and otherwise for the given one, which also
// gets a button for removal. The work is done after the dialog has closed.
void VezuVedoManagerWidget::editScript(VezuVedoScript* script)
{
    TextInputValidationDialog dialog(this, script ? script->title() : generic("Script"), generic("Script title"));
    dialog.setWindowTitle(script ? generic("Edit script") : generic("New script"));
    dialog.setAcceptEnabled(true);
    dialog.setValidator([this, script](const QVariant& value) { return validateScriptTitle(value.toString(), script); });
    // Set from the button's handler through a reference. That holds because exec() below does not
    // return before the dialog is closed.
    bool removal = false;
    if (script) {
        auto* remove = new QPushButton(generic("Remove"));
        remove->setObjectName(QStringLiteral("negative"));
        remove->setCursor(Qt::PointingHandCursor);
        connect(remove, &QPushButton::clicked, &dialog, [&dialog, &removal] {
            if (!ConfirmDialog::confirm(tr("Do you confirm script removal?"), QString(), QString(),
                                        QStringLiteral("positive")))
                return;
            // Only noted here; removing the script at once would release it while the dialog and
            // its validator still refer to it.
            removal = true;
            dialog.close();
            // Ends exec() with 0, so a removal does not count as an accepted title.
            dialog.done(0);
        });
        dialog.addBottomWidget(remove);
    }
    const bool accepted = dialog.exec() != 0;
    // Checked before the title, so that a removal never goes on to save the script.
    if (removal) {
        removeScript(m_currentScript);
        return;
    }
    if (accepted)
        applyScriptTitle(dialog.text(), script);
}
