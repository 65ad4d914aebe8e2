/*
 * Puts the shell's modal prompts behind one replaceable object. instance() hands out the current
 * one, making the default with real dialogs when none is set, and setInstance() installs another
 * whose overrides give the answers. The public file prompts lead to an inner virtual method,
 * openFileNameIn or askSaveFileName, so overriding that one is enough to answer them.
 */
#include "shell/ui/studioprompts.h"

#include "core/apphelper.h"
#include "core/fileutilities.h"
#include "shell/exportfolders.h"
#include "widgets/confirmdialog.h"
#include "widgets/uihelper.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>

#include <memory>

namespace {
// The sole owner of the current prompts; whatever it holds at exit is destroyed with it.
std::unique_ptr<StudioPrompts>& current()
{
    static std::unique_ptr<StudioPrompts> prompts;
    return prompts;
}
} // namespace

StudioPrompts::~StudioPrompts() = default;

void StudioPrompts::warning(const QString& text, const QString& title)
{
    AppHelper::warningMessage(text, title, UserPrompt::Warning);
}

bool StudioPrompts::confirm(const QString& text, const QString& acceptText, const QString& acceptObjectName)
{
    return ConfirmDialog::confirm(text, acceptText, QString(), acceptObjectName);
}

bool StudioPrompts::warn(const QString& text, const QString& objectName)
{
    return ConfirmDialog::warn(text, objectName);
}

int StudioPrompts::run(QDialog* dialog)
{
    // A null dialog answers 0, the same as a rejected one. The dialog is not deleted here and
    // stays with the caller.
    return dialog ? dialog->exec() : 0;
}

QString StudioPrompts::openFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    // Without a folder the dialog would start in the working folder, the program's own hidden one.
    return openFileNameIn(parent, caption, ExportFolders::forOpening(), filter);
}

QString StudioPrompts::openFileNameIn(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

// Not virtual, so the suffix step also applies to answers from a replacement's askSaveFileName. A
// name "plot" saved under a *.png filter becomes "plot.png".
StudioPrompts::SaveTarget StudioPrompts::saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                                     const QString& filter, const QString& selectedFilter)
{
    SaveTarget target = askSaveFileName(parent, caption, proposed, filter, selectedFilter);
    target.path = FileUtilities::withFilterSuffix(target.path, filter, target.filter);
    return target;
}

StudioPrompts::SaveTarget StudioPrompts::askSaveFileName(QWidget* parent, const QString& caption,
                                                        const QString& proposed, const QString& filter,
                                                        const QString& selectedFilter)
{
    // Goes in as the filter to preselect and comes back as the one the user picked.
    QString chosen = selectedFilter;
    const QString path = UIHelper::saveFileName(parent, caption, proposed, filter, &chosen);
    // On cancel the filter is emptied along with the path, so no preselected filter passes for a
    // choice.
    return {path, path.isEmpty() ? QString() : chosen};
}

std::optional<QString> StudioPrompts::text(QWidget* parent, const QString& title, const QString& proposed)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, title, QString(), QLineEdit::Normal, proposed, &ok);
    // The flag tells cancel from an empty line that was accepted: the first gives no value, the
    // second an empty string.
    if (!ok)
        return std::nullopt;
    return answer;
}

StudioPrompts* StudioPrompts::instance()
{
    // Held by reference, so the object made below is kept for later calls. This also runs again
    // after setInstance(nullptr).
    std::unique_ptr<StudioPrompts>& prompts = current();
    if (!prompts)
        prompts = std::make_unique<StudioPrompts>();
    return prompts.get();
}

void StudioPrompts::setInstance(StudioPrompts* prompts)
{
    // Destroys the previous object, so pointers taken earlier from instance() must not be used
    // afterwards. The new one has to come from new and must not be the one already installed.
    current().reset(prompts);
}
