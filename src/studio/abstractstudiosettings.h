/*
 * Builds the whole settings class from one list of keys: the same list is expanded for the
 * properties, the public interface, the signals and the members here, and for the definitions in
 * the source file. Adding a key therefore means adding one entry, and the five expansions stay in
 * step. INFO and LABEL lines name the key they belong to; keys marked NotVisible carry neither a
 * category nor a label. The list is a single macro, so every line but the last ends in a
 * backslash, and a remark inside must use the block form: a line comment would swallow the entries
 * after it.
 */
#pragma once

#include "core/apphelper.h"
#include "settings/otsettings.h"
#include "settings/settingskey.h"

#include <QString>

// The general keys, in the order the editors list them and the file keeps them.
// clang-format off
#define STUDIO_GENERAL_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                        \
    KEY(StudioLanguage, Language, StudioLanguage::ru_RU)                                                              \
        INFO(Language, Category, "1.Common")                                                                          \
        INFO(Language, Icon, ":/icons/translate.svg")                                                                 \
        INFO(Language, NoDefault, "true")                                                                             \
        LABEL(Language)                                                                                               \
    KEY_TEXT(ColorThemeEnum, ColorTheme, ColorThemeEnum::System, "StyleHelper::ColorThemeEnum::System")               \
        INFO(ColorTheme, Category, "1.Common")                                                                        \
        INFO(ColorTheme, Icon, ":/icons/brightness.svg")                                                              \
        LABEL(ColorTheme)                                                                                             \
    KEY(bool, ShowMaximized, true)                                                                                    \
        INFO(ShowMaximized, Category, "1.Common")                                                                     \
        LABEL(ShowMaximized)                                                                                          \
    KEY(bool, FramelessWindow, true)                                                                                  \
        INFO(FramelessWindow, Category, "1.Common")                                                                   \
        LABEL(FramelessWindow)                                                                                        \
    KEY(StartupBehavior, StartupBehaviorAction, AbstractStudioSettings::Startup_ShowPreviousSession)                  \
        INFO(StartupBehaviorAction, Category, "1.Common")                                                             \
        LABEL(StartupBehaviorAction)                                                                                  \
    KEY(QString, Tabs, "")                                                                                            \
        INFO(Tabs, NotVisible, "true")                                                                                \
    KEY(QString, LastTab, "")                                                                                         \
        INFO(LastTab, NotVisible, "true")                                                                             \
    KEY(QString, LastUserGuid, "")                                                                                    \
        INFO(LastUserGuid, NotVisible, "true")                                                                        \
    KEY_TEXT(Quality, VideoRecordingQuality, Quality::LowQuality, "QMediaRecorder::Quality::LowQuality")              \
        INFO(VideoRecordingQuality, Category, "1.Common")                                                             \
        LABEL(VideoRecordingQuality)                                                                                  \
    KEY(bool, Antialiasing, false)                                                                                    \
        INFO(Antialiasing, Category, "1.Common")                                                                      \
        LABEL(Antialiasing)                                                                                           \
    KEY(ExportActionBehavior, ExportBehavior, AbstractStudioSettings::ExportActionBehavior::OnExportOpenFolder)       \
        INFO(ExportBehavior, Category, "7.Export")                                                                    \
        LABEL(ExportBehavior)                                                                                         \
    KEY(QString, LastDataExportPath, "")                                                                              \
        INFO(LastDataExportPath, NotVisible, "true")                                                                  \
    KEY(QString, LastDataExportFilter, "")                                                                            \
        INFO(LastDataExportFilter, NotVisible, "true")                                                                \
    KEY(InterpolationVariant, ExportDataInterpolation, AbstractStudioSettings::InterpolationVariant::Bicubic)         \
        INFO(ExportDataInterpolation, Category, "7.Export")                                                           \
        LABEL(ExportDataInterpolation)                                                                                \
    KEY(bool, CloseExportDialogOnSuccess, true)                                                                       \
        INFO(CloseExportDialogOnSuccess, Category, "7.Export")                                                        \
        LABEL(CloseExportDialogOnSuccess)                                                                             \
    RANGE(double, VisualYScale, 10, 0.1, 10000, 10)                                                                   \
        INFO(VisualYScale, Precision, "1")                                                                            \
        INFO(VisualYScale, Suffix, "uV/mm")                                                                           \
        INFO(VisualYScale, Category, "1.Common")                                                                      \
        INFO(VisualYScale, Suggestions, "0.1, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000")             \
        LABEL(VisualYScale)                                                                                           \
    RANGE(double, VisualXSeconds, 30, 5, 1000, 5)                                                                     \
        INFO(VisualXSeconds, Precision, "0")                                                                          \
        INFO(VisualXSeconds, Suffix, "mm/s")                                                                          \
        INFO(VisualXSeconds, Category, "1.Common")                                                                    \
        INFO(VisualXSeconds, Suggestions, "5, 10, 20, 25, 50, 100, 200, 500, 1000")                                   \
        LABEL(VisualXSeconds)                                                                                         \
    KEY(QString, LastCamera, "")                                                                                      \
        INFO(LastCamera, NotVisible, "true")                                                                          \
    /* Where the update check asks for a newer version; empty, it asks nothing. A deployment value. */                \
    KEY(QString, UpdateServiceAddress, "")                                                                            \
        INFO(UpdateServiceAddress, Category, "1.Common")                                                              \
        INFO(UpdateServiceAddress, SpecialType, "Stretch")                                                            \
        LABEL(UpdateServiceAddress)
// clang-format on

// The studio settings, one XML file saved on every change: language, theme, window, start-up, open tabs,
// video quality, drawing, export behaviour and the default plot scales. The levels above add the
// processing, device and database keys.
class AbstractStudioSettings : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(STUDIO_GENERAL_KEYS)

public:
    // AbstractStudioModel searches the raw XML for these two names, so they are part of the file
    // format. Renaming one, or adding a third without extending settingsNameLanguage, makes a file
    // that holds it count as naming no language, and keepLanguageInForce then overwrites the
    // choice at the next start. That method maps by prefix: "en_GB" gives en_US, while "de_DE",
    // like anything else not starting with "en", gives ru_RU.
    enum StudioLanguage { en_US = 0, ru_RU = 1 };
    // Q_ENUM puts the enumerator names into the meta-object, which lets a value be turned into its
    // name and back at run time. It must follow the declaration of the enum and needs Q_OBJECT in
    // the class. The same holds for the enums below.
    Q_ENUM(StudioLanguage)
    enum StartupBehavior { Startup_ShowPreviousSession = 0, Startup_ShowStartPage = 1 };
    // An unscoped enum puts its names straight into the class, where they share one scope with
    // those of the other unscoped enums. The prefix keeps them apart and lets the key list write
    // AbstractStudioSettings::Startup_ShowPreviousSession without the enum's name.
    Q_ENUM(StartupBehavior)
    enum ExportActionBehavior { OnExportOpenFolder = 0, OnExportOpenFile = 1, OnExportDoNothing = 2 };
    // savedThen() turns this choice into an AppHelper::SavedThen value: opening the folder gives
    // ShowFolder, opening the file gives OpenFile, and doing nothing gives ConsoleOnly. A new
    // enumerator needs its own case there, or it ends as ConsoleOnly.
    Q_ENUM(ExportActionBehavior)
    enum InterpolationVariant { Bicubic = 0, Bilinear = 1 };
    // The key list starts ExportDataInterpolation at Bicubic. The numbers are written out, so a
    // variant added later does not shift the existing ones.
    Q_ENUM(InterpolationVariant)
    // The theme and the video quality by the names and numbers of the widget toolkit's and Qt Multimedia's
    // enumerations, so the file and the editors keep them while the settings need neither library.
    enum class ColorThemeEnum { System = 0, Light = 1, Dark = 2 };
    // Being scoped, this enum keeps common words such as System and Light out of the class scope,
    // and its values need an explicit cast to become numbers. The key list gives the default
    // twice, once as a value of this type and once as text naming the toolkit's type; a change of
    // default has to touch both. A cast to the toolkit's enum is right only while the numbers
    // agree.
    Q_ENUM(ColorThemeEnum)
    enum Quality { VeryLowQuality = 0, LowQuality = 1, NormalQuality = 2, HighQuality = 3, VeryHighQuality = 4 };
    // VideoRecordingQuality starts at LowQuality, which is 1 and not the lowest step. As with the
    // theme, the list holds that default as a value and as text, and both must name the same step.
    Q_ENUM(Quality)

    explicit AbstractStudioSettings(QString path, QObject* parent = nullptr);

    // Numbers given by name clamp like any other write: through double, so that a value that is not a number
    // or lies outside the int range still ends at a limit instead of wrapping.
    bool setValue(QString name, QVariant value) override;

    // Accessors take their names from the key: ExportBehavior is read through getExportBehavior()
    // in savedThen(), and Language is written through setLanguage() in AbstractStudioModel.
    // Renaming a key therefore breaks its callers at compile time.
    SETTINGS_KEY_INTERFACE(STUDIO_GENERAL_KEYS)

    // What the user asked to see after an export, as AppHelper::fileSaved takes it.
    AppHelper::SavedThen savedThen() const;

    // Source texts of the labels, collected for translation; the editors translate when they show.
    static const QString tr_common;
    // Spelled exactly like the Category of the export keys. Qt finds a translation by its source
    // text, so changing one spelling without the other would leave the category untranslated.
    static const QString tr_ExportCat;
    static const QString tr_uV;
    // Matches the Suffix of VisualYScale, and the two spellings have to change together.
    static const QString tr_uVmm;
    static const QString tr_s;
    // Matches the Suffix of VisualXSeconds, whose value is thus a speed in millimetres per second
    // and not a number of seconds, whatever the key's name suggests.
    static const QString tr_mms;

signals:
    // Must stand in the signals section, because moc writes the bodies of what is declared there.
    // The source file defines none of them.
    SETTINGS_KEY_SIGNALS(STUDIO_GENERAL_KEYS)

private:
    // Private, so subclasses that add their own keys reach these values through the public
    // interface, as savedThen() itself does. Members are initialized in the order they are
    // declared, which here follows the key list.
    SETTINGS_KEY_MEMBERS(STUDIO_GENERAL_KEYS)
};
