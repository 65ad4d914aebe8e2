/*
 * Defines the page type constants, each type with an icon path and a title. They are set up during
 * static initialization, in the order written here. Across source files that order is not fixed,
 * so a static object elsewhere must not read them while it is itself being constructed. The type
 * strings identify pages in code, while the titles are meant for display.
 */
#include "shell/studiopagetypes.h"

#include <QCoreApplication>

namespace {
// Looks the text up in the "Studio" translation context. Without an installed translator,
// translate() returns the source text, which is what the constants below receive when they are
// made at program start.
QString studio(const char* text)
{
    return QCoreApplication::translate("Studio", text);
}
} // namespace

// A const at namespace scope is private to its source file by default. The extern declarations in
// the included header give these constants external linkage, so removing that include would break
// the link.
const QString SG_PAGE_START = QStringLiteral("PageStart");
const QString SG_PAGE_START_ICON = QStringLiteral(":/resources/icons/home.svg");
const QString SG_PAGE_START_TR = studio("PageStart");
const QString SG_PAGE_RIZERID = QStringLiteral("PageRizeRiD");
const QString SG_PAGE_RIZERID_ICON = QStringLiteral(":/resources/icons/grid-exg.svg");
const QString SG_PAGE_RIZERID_TR = studio("PageRizeRiD");
const QString SG_PAGE_MULTIRIZERID = QStringLiteral("PageMultiRizeRiD");
const QString SG_PAGE_MULTIRIZERID_ICON = QStringLiteral(":/resources/icons/multi-grid-exg.svg");
const QString SG_PAGE_MULTIRIZERID_TR = studio("PageMultiRizeRiD");
const QString SG_PAGE_CAMERA = QStringLiteral("PageCamera");
const QString SG_PAGE_CAMERA_ICON = QStringLiteral(":/resources/icons/camera.svg");
const QString SG_PAGE_CAMERA_TR = studio("PageCamera");
const QString SG_PAGE_DB = QStringLiteral("PageDatabase");
const QString SG_PAGE_DB_ICON = QStringLiteral(":/resources/icons/users.svg");
const QString SG_PAGE_DB_TR = studio("PageDatabase");
const QString SG_PAGE_VIEWRECORD = QStringLiteral("PageViewRecord");
const QString SG_PAGE_VIEWRECORD_ICON = QStringLiteral(":/resources/icons/file-record.svg");
const QString SG_PAGE_VIEWRECORD_TR = studio("PageViewRecord");
const QString SG_PAGE_ECG = QStringLiteral("PageECG");
const QString SG_PAGE_ECG_ICON = QStringLiteral(":/resources/icons/cardiology.svg");
const QString SG_PAGE_ECG_TR = studio("PageECG");
const QString SG_PAGE_ABOUT = QStringLiteral("PageAbout");
const QString SG_PAGE_ABOUT_ICON = QStringLiteral(":/resources/icons/information.svg");
const QString SG_PAGE_ABOUT_TR = studio("PageAbout");
const QString SG_PAGE_SETTINGS = QStringLiteral("PageSettings");
const QString SG_PAGE_SETTINGS_ICON = QStringLiteral(":/resources/icons/settings.svg");
const QString SG_PAGE_SETTINGS_TR = studio("PageSettings");
const QString SG_PAGE_CONSOLE = QStringLiteral("PageConsole");
const QString SG_PAGE_CONSOLE_ICON = QStringLiteral(":/resources/icons/terminal.svg");
const QString SG_PAGE_CONSOLE_TR = studio("PageConsole");
const QString SG_PAGE_RHYTHMIC = QStringLiteral("PageRhythmic");
const QString SG_PAGE_RHYTHMIC_ICON = QStringLiteral(":/resources/icons/terminal.svg");
const QString SG_PAGE_RHYTHMIC_TR = studio("PageRhythmic");
const QString SG_PAGE_EXG = QStringLiteral("PageEXG");
const QString SG_PAGE_EXG_ICON = QStringLiteral(":/resources/icons/gridemg.svg");
const QString SG_PAGE_EXG_TR = studio("PageExG");
// The title comes from the text "NIRS", not from the type name. The icon is the terminal one that
// the console and rhythmic pages use too, so an icon path does not identify a page.
const QString SG_PAGE_NIRS = QStringLiteral("PageNIRS");
const QString SG_PAGE_NIRS_ICON = QStringLiteral(":/resources/icons/terminal.svg");
const QString SG_PAGE_NIRS_TR = studio("NIRS");
