/*
 * Declares the settings that describe the subject of an experiment, all of them generated from one
 * key list. EXPERIMENT_BASE_KEYS gives each key its type, name, default and display hints, and
 * leaves the meaning of KEY, KEY_TEXT, INFO and LABEL to whichever macro expands it. The class
 * passes that list to four SETTINGS_KEY_ macros, so a key is added or changed in the list and not
 * in the class body.
 */
#pragma once

#include "ecg/tarvellecommon.h"
#include "settings/otsettings.h"
#include "settings/settingskey.h"

#include <QString>

// clang-format off
#define EXPERIMENT_BASE_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                        \
    KEY(QString, PatientName, "")                                                                                      \
        INFO(PatientName, Maximum, "50")                                                                               \
        INFO(PatientName, MaxWidth, "200")                                                                             \
        INFO(PatientName, SpecialType, "Stretch")                                                                      \
        INFO(PatientName, NoDefault, "true")                                                                           \
        LABEL(PatientName)                                                                                             \
    KEY(QString, PatientComment, "")                                                                                   \
        INFO(PatientComment, Maximum, "50")                                                                            \
        INFO(PatientComment, MaxWidth, "200")                                                                          \
        INFO(PatientComment, SpecialType, "Stretch")                                                                   \
        INFO(PatientComment, NoDefault, "true")                                                                        \
        LABEL(PatientComment)                                                                                          \
    KEY_TEXT(TarvelleCommon::ECGProcessingTemplate, ECGTemplate, TarvelleCommon::Human,                                \
             "TarvelleCommon::ECGProcessingTemplate::Human")                                                           \
        INFO(ECGTemplate, NoDefault, "true")                                                                           \
        INFO(ECGTemplate, IconHuman, ":/icons/human.svg")                                                              \
        INFO(ECGTemplate, IconRodent, ":/icons/rodent.svg")                                                            \
        LABEL(ECGTemplate)
// clang-format on

// The settings level of an HRV experiment that names its subject and species template.
class ExperimentBase : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(EXPERIMENT_BASE_KEYS)

public:
    // With the default null parent no QObject owns the settings, so whoever creates them also has
    // to delete them.
    ExperimentBase(QString path, bool autoSave, QObject* parent = nullptr);

    // The same list has to go to all four expansions, or the parts generated for a key would no
    // longer match.
    SETTINGS_KEY_INTERFACE(EXPERIMENT_BASE_KEYS)

    // Saves, then writes the file again with the root element of a full experiment.
    bool saveAsExperiment();

signals:
    // Has to stay under the signals label: moc writes the bodies of functions declared there.
    SETTINGS_KEY_SIGNALS(EXPERIMENT_BASE_KEYS)

private:
    // Private, so other classes go through the public interface above.
    SETTINGS_KEY_MEMBERS(EXPERIMENT_BASE_KEYS)
};
