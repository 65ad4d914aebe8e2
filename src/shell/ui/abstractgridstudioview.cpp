/*
 * Turns file paths into pages. A path chosen in the dialog or dropped on the main window goes
 * through openRecord, which checks that it exists and that its extension is in m_fileExtensions,
 * then asks addPage for a viewer tab whose id carries the path. The window has to be set before
 * internalLoad runs, or drops are not listened for.
 */
#include "shell/ui/abstractgridstudioview.h"

#include "shell/studiopagetypes.h"
#include "shell/tabidlist.h"
#include "shell/ui/abstractmainwindow.h"
#include "shell/ui/abstractpage.h"
#include "shell/ui/studioprompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

namespace {
QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

// Gives the wildcards of one filter entry: "edf" and "bdf" become "*.edf *.bdf".
QString patterns(const QStringList& extensions)
{
    QStringList list;
    for (const QString& extension : extensions)
        list.append(QStringLiteral("*.") + extension);
    return list.join(QLatin1Char(' '));
}
} // namespace

AbstractGridStudioView::AbstractGridStudioView(QObject* parent)
    : AbstractStudioView(parent)
{
}

AbstractGridStudioView* AbstractGridStudioView::Instance()
{
    return qobject_cast<AbstractGridStudioView*>(AbstractStudioView::Instance());
}

bool AbstractGridStudioView::canOpenAnyFile()
{
    return true;
}

bool AbstractGridStudioView::openRecord(QString path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    const QString name = info.fileName();
    // The last dot counts: "night.2.EDF" gives "EDF", which matches a listed "edf" because case is
    // ignored.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString suffix = name.mid(dot + 1);
    bool known = false;
    for (const QString& extension : std::as_const(m_fileExtensions))
        known = known || extension.compare(suffix, Qt::CaseInsensitive) == 0;
    if (!known)
        return false;
    addPage(TabIdList::tabId(SG_PAGE_VIEWRECORD, path), false);
    return true;
}

bool AbstractGridStudioView::openRecordECG(QString path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (suffix != QLatin1String("edf") && suffix != QLatin1String("bdf"))
        return false;
    addPage(TabIdList::tabId(SG_PAGE_ECG, path), false);
    return true;
}

QString AbstractGridStudioView::fileFilter()
{
    static QString filter;
    if (filter.isEmpty()) {
        filter = generic("All supported files") + QStringLiteral(" (") + patterns(m_fileExtensions) + QStringLiteral(");;");
        for (auto it = m_fileTypes.cbegin(); it != m_fileTypes.cend(); ++it)
            filter += it.key() + QStringLiteral(" (") + patterns(it.value()) + QStringLiteral(");;");
    }
    return filter;
}

bool AbstractGridStudioView::openRecordPrompt(QWidget* parent)
{
    const QString filter = fileFilter();
    const QString path = StudioPrompts::instance()->openFileName(parent, generic("Open file"), filter);
    // A dismissed dialog counts as handled, so true does not mean that a file was opened.
    if (path.isEmpty())
        return true;
    // The viewer is called by method name. If invokeMethod finds no matching setPath it returns
    // false and the path goes on to openRecord; if setPath did run, its own result is returned,
    // even false, and no second tab opens.
    auto* page = qobject_cast<AbstractPage*>(parent);
    if (page && page->pageType() == SG_PAGE_VIEWRECORD) {
        bool loaded = false;
        if (QMetaObject::invokeMethod(page, "setPath", Qt::DirectConnection, Q_RETURN_ARG(bool, loaded),
                                      Q_ARG(QString, path), Q_ARG(bool, false)))
            return loaded;
    }
    return openRecord(path);
}

void AbstractGridStudioView::internalLoad()
{
    if (!m_mainWindow)
        return;
    // Each dropped path is tried on its own: one that openRecord refuses is passed over and the
    // rest still open.
    connect(m_mainWindow, &AbstractMainWindow::onFilesDropped, this, [this](QStringList items) {
        for (const QString& path : items)
            openRecord(path);
    }, Qt::DirectConnection);
}
