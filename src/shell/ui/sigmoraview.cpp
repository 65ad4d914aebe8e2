/*
 * Turns page types into pages. Five types are built here directly; six more go through makers that
 * other libraries register at run time, and newPageByType and pageTypeAvailable follow the same
 * split. The makers sit in a static map rather than in the view, so they can be registered before
 * a view exists and outlast it. The constructor fills the page catalogue and the file types.
 */
#include "shell/ui/sigmoraview.h"

#include "core/apphelper.h"
#include "shell/studiopagetypes.h"
#include "shell/ui/pageabout.h"
#include "shell/ui/pageconsole.h"
#include "shell/ui/pagedatabase.h"
#include "shell/ui/pagelabsettings.h"
#include "shell/ui/pagestart.h"
#include "studio/experimentinfo.h"

#include <QCoreApplication>
#include <QMap>

namespace {

// Created on first use, so a registration made during static initialisation already finds the map
// ready.
QMap<QString, SigmoraView::PageMaker>& makers()
{
    static QMap<QString, SigmoraView::PageMaker> map;
    return map;
}

// The pages the shell itself does not build; their libraries hand in the makers.
const QStringList& pluggedTypes()
{
    // Both registration and page creation check against this list, so a new plugged page has to be
    // added here first.
    static const QStringList types{SG_PAGE_VIEWRECORD, SG_PAGE_ECG,     SG_PAGE_CAMERA,
                                   SG_PAGE_RIZERID,    SG_PAGE_MULTIRIZERID, SG_PAGE_RHYTHMIC};
    return types;
}

} // namespace

SigmoraView::SigmoraView(QObject* parent)
    : AbstractDatabasedStudioView(parent)
{
    // The rhythmic page is not in the catalogue, though it can be registered and has a tile on the
    // start page.
    m_catalogue = {
        PageRef(SG_PAGE_START, SG_PAGE_START_ICON, QStringLiteral("1.Main")),
        PageRef(SG_PAGE_RIZERID, SG_PAGE_RIZERID_ICON, QString()),
        PageRef(SG_PAGE_MULTIRIZERID, SG_PAGE_MULTIRIZERID_ICON, QString()),
        PageRef(SG_PAGE_CAMERA, SG_PAGE_CAMERA_ICON, QString()),
        PageRef(SG_PAGE_DB, SG_PAGE_DB_ICON, QString()),
        PageRef(SG_PAGE_VIEWRECORD, SG_PAGE_VIEWRECORD_ICON, QStringLiteral("8.View")),
        PageRef(SG_PAGE_ECG, SG_PAGE_ECG_ICON, QStringLiteral("8.View")),
        PageRef(SG_PAGE_ABOUT, SG_PAGE_ABOUT_ICON, QStringLiteral("9.System")),
        PageRef(SG_PAGE_SETTINGS, SG_PAGE_SETTINGS_ICON, QStringLiteral("9.System")),
        PageRef(SG_PAGE_CONSOLE, SG_PAGE_CONSOLE_ICON, QStringLiteral("9.System")),
    };

    auto generic = [](const char* text) { return QCoreApplication::translate("Generic", text); };
    // The group names serve as keys and are translated now, so they keep the language in force
    // when the view is constructed.
    m_fileTypes.insert(generic("Sigmora experiments"), {ExperimentInfo::EXPERIMENT_INFO_EXT});
    m_fileTypes.insert(generic("EDF and BDF files"), {QStringLiteral("edf"), QStringLiteral("bdf")});
    m_fileTypes.insert(generic("Videos"), AppHelper::StandardVideoFileTypes);
    m_fileTypes.insert(generic("Images"), AppHelper::StandardImageFileTypes);
    // Runs after the last insert, because it gathers the extensions of every group into one flat
    // list.
    for (auto it = m_fileTypes.cbegin(); it != m_fileTypes.cend(); ++it)
        m_fileExtensions.append(it.value());

    // The deployment's own lines; none are built in.
    PageAbout::Company = generic("Sigmora");
    // These lists are static: entries put in before the view is constructed are dropped here, so a
    // deployment has to fill them afterwards.
    PageAbout::Developers.clear();
    PageAbout::Urls.clear();
}

SigmoraView* SigmoraView::Inst()
{
    // Null when there is no view yet or the current one is of another class.
    return qobject_cast<SigmoraView*>(AbstractStudioView::Instance());
}

bool SigmoraView::registerPageType(const QString& type, PageMaker maker)
{
    // Refuses the built-in types, so SG_PAGE_START can't be replaced, and an empty maker, which
    // would throw when called.
    if (!pluggedTypes().contains(type) || !maker)
        return false;
    // A second registration for the same type replaces the first.
    makers().insert(type, std::move(maker));
    return true;
}

void SigmoraView::unregisterPageType(const QString& type)
{
    makers().remove(type);
}

// Pages are made without a parent, so the caller takes them over. Null means an unknown type or a
// plugged one with no maker at present.
AbstractPage* SigmoraView::newPageByType(QString type, QString argument)
{
    if (type == SG_PAGE_START)
        return new PageStart(nullptr);
    if (type == SG_PAGE_ABOUT)
        return new PageAbout(nullptr);
    if (type == SG_PAGE_DB)
        return new PageDatabase(nullptr);
    if (type == SG_PAGE_SETTINGS)
        return new PageLabSettings(nullptr);
    if (type == SG_PAGE_CONSOLE)
        return new PageConsole(nullptr);
    if (!pluggedTypes().contains(type))
        return nullptr;
    const auto it = makers().constFind(type);
    if (it == makers().cend())
        return nullptr;
    // Only the record viewer and the ECG page are opened on something.
    const bool takesArgument = type == SG_PAGE_VIEWRECORD || type == SG_PAGE_ECG;
    // For the other plugged types a given argument is dropped: the camera's maker gets an empty
    // string whatever was passed.
    return it.value()(takesArgument ? argument : QString());
}

QString SigmoraView::startPage()
{
    return SG_PAGE_START;
}

bool SigmoraView::canOpenAnyFile()
{
    return true;
}

// The built-in types here have to match those in newPageByType. For the rest the map alone is
// enough, since registerPageType lets only plugged types into it.
bool SigmoraView::pageTypeAvailable(QString type)
{
    if (type == SG_PAGE_START || type == SG_PAGE_ABOUT || type == SG_PAGE_DB || type == SG_PAGE_SETTINGS
        || type == SG_PAGE_CONSOLE)
        return true;
    return makers().contains(type);
}
