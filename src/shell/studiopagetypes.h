#pragma once

#include <QString>

// The page types of the studio, each with its tab icon and its title as translated when the
// constants were made (before any translator is installed, so the type text itself); pages show
// their titles through AbstractPage::title(), which translates at the time it is asked.
extern const QString SG_PAGE_START;
extern const QString SG_PAGE_START_ICON;
extern const QString SG_PAGE_START_TR;
extern const QString SG_PAGE_RIZERID;
extern const QString SG_PAGE_RIZERID_ICON;
extern const QString SG_PAGE_RIZERID_TR;
extern const QString SG_PAGE_MULTIRIZERID;
extern const QString SG_PAGE_MULTIRIZERID_ICON;
extern const QString SG_PAGE_MULTIRIZERID_TR;
extern const QString SG_PAGE_CAMERA;
extern const QString SG_PAGE_CAMERA_ICON;
extern const QString SG_PAGE_CAMERA_TR;
extern const QString SG_PAGE_DB;
extern const QString SG_PAGE_DB_ICON;
extern const QString SG_PAGE_DB_TR;
extern const QString SG_PAGE_VIEWRECORD;
extern const QString SG_PAGE_VIEWRECORD_ICON;
extern const QString SG_PAGE_VIEWRECORD_TR;
extern const QString SG_PAGE_ECG;
extern const QString SG_PAGE_ECG_ICON;
extern const QString SG_PAGE_ECG_TR;
extern const QString SG_PAGE_ABOUT;
extern const QString SG_PAGE_ABOUT_ICON;
extern const QString SG_PAGE_ABOUT_TR;
extern const QString SG_PAGE_SETTINGS;
extern const QString SG_PAGE_SETTINGS_ICON;
extern const QString SG_PAGE_SETTINGS_TR;
extern const QString SG_PAGE_CONSOLE;
extern const QString SG_PAGE_CONSOLE_ICON;
extern const QString SG_PAGE_CONSOLE_TR;
extern const QString SG_PAGE_RHYTHMIC;
extern const QString SG_PAGE_RHYTHMIC_ICON;
extern const QString SG_PAGE_RHYTHMIC_TR;
extern const QString SG_PAGE_EXG;
extern const QString SG_PAGE_EXG_ICON;
extern const QString SG_PAGE_EXG_TR;
extern const QString SG_PAGE_NIRS;
extern const QString SG_PAGE_NIRS_ICON;
extern const QString SG_PAGE_NIRS_TR;
