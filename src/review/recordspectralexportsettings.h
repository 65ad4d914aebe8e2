/*
 * Declares the report's options as one macro list, which the class body and the source file expand
 * several times with different callbacks, so a setting is added or changed in one place. An entry
 * gives type, name and default, a RANGE also its limits and step, and INFO lines attach named
 * attributes to a key. BetweenAnnotations picks which of two settings applies: the glue interval
 * is bound to true, the data window to false. That bound names its key inside a string, so the
 * compiler will not notice a rename. Lines are joined by backslashes, so a "//" comment within the
 * list would swallow the entries after it.
 */
#pragma once

#include "settings/otsettings.h"
#include "settings/settingskey.h"

// clang-format off
#define RECORD_SPECTRAL_EXPORT_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                 \
    KEY(bool, Alpha, true)                                                                                             \
        INFO(Alpha, Category, "2.EEGRhythms")                                                                          \
    KEY(bool, Beta, true)                                                                                              \
        INFO(Beta, Category, "2.EEGRhythms")                                                                           \
    KEY(bool, Gamma, false)                                                                                            \
        INFO(Gamma, Category, "2.EEGRhythms")                                                                          \
    KEY(bool, Delta, false)                                                                                            \
        INFO(Delta, Category, "2.EEGRhythms")                                                                          \
    KEY(bool, Theta, true)                                                                                             \
        INFO(Theta, Category, "2.EEGRhythms")                                                                          \
    KEY(bool, PowerIndex, true)                                                                                        \
        INFO(PowerIndex, Category, "3.EEGIndexes")                                                                     \
    KEY(bool, PowerSum, false)                                                                                         \
        INFO(PowerSum, Category, "3.EEGIndexes")                                                                       \
    KEY(bool, SumQuad, false)                                                                                          \
        INFO(SumQuad, Category, "3.EEGIndexes")                                                                        \
    KEY(bool, Percent, true)                                                                                           \
        INFO(Percent, Category, "3.EEGIndexes")                                                                        \
    KEY(bool, Dominant, false)                                                                                         \
        INFO(Dominant, Category, "3.EEGIndexes")                                                                       \
    KEY(bool, Sum, false)                                                                                              \
        INFO(Sum, Category, "3.EEGIndexes")                                                                            \
    KEY(bool, Avg, false)                                                                                              \
        INFO(Avg, Category, "3.EEGIndexes")                                                                            \
    KEY(bool, Amplitude, true)                                                                                         \
        INFO(Amplitude, Category, "3.EEGIndexes")                                                                      \
    KEY(bool, MaxAmplitude, false)                                                                                     \
        INFO(MaxAmplitude, Category, "3.EEGIndexes")                                                                   \
    KEY(bool, BetweenAnnotations, true)                                                                                \
        INFO(BetweenAnnotations, Category, "1.General")                                                                \
    KEY(bool, ExportARDValues, false)                                                                                  \
        INFO(ExportARDValues, Category, "1.General")                                                                   \
    RANGE(int, AnnotationIntervalGlueMs, 100, 0, 1000, 10)                                                             \
        INFO(AnnotationIntervalGlueMs, Suffix, " ms")                                                                  \
        INFO(AnnotationIntervalGlueMs, VisibleBound, "BetweenAnnotations:true")                                        \
        INFO(AnnotationIntervalGlueMs, Category, "1.General")                                                          \
    RANGE(double, DataWindowSeconds, 60, 0.1, 600, 0.1)                                                                \
        INFO(DataWindowSeconds, Precision, "1")                                                                        \
        INFO(DataWindowSeconds, Suffix, " s")                                                                          \
        INFO(DataWindowSeconds, VisibleBound, "BetweenAnnotations:false")                                              \
        INFO(DataWindowSeconds, Category, "1.General")                                                                 \
    KEY(bool, RemoveArtifacts, true)                                                                                   \
        INFO(RemoveArtifacts, Category, "1.General")                                                                   \
    KEY(bool, JoinChannels, false)                                                                                     \
        INFO(JoinChannels, Category, "1.General")                                                                      \
    RANGE(int, Decimals, 2, -1, 5, 1)                                                                                  \
        INFO(Decimals, Category, "1.General")                                                                          \
    KEY(QString, ARDIndexes, "")                                                                                       \
        INFO(ARDIndexes, NotVisible, "true")
// clang-format on

// What the spectral values report computes and how it cuts the records into periods ("RecordSpectralExport.xml").
class RecordSpectralExportSettings : public OTSettings
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(RECORD_SPECTRAL_EXPORT_KEYS)

public:
    // Both arguments go on to the base class. The storage format is not among them: the
    // constructor fixes it to XML, so a caller chooses where the settings live but not how they
    // are written. Being explicit, it keeps a plain QString from turning into a settings object
    // unasked. A parent, if given, owns the object in the usual Qt way and deletes it with its
    // other children.
    explicit RecordSpectralExportSettings(QString path = QString(), QObject* parent = nullptr);

    // Stands in the public section, so what it declares for the keys is open to code that uses the
    // settings. The source file expands the same list through SETTINGS_KEY_DEFINITIONS, with
    // SETTINGS_KEY_CLASS set to this class. Both have to be given the same list, or declarations
    // and definitions would drift apart. A new key therefore belongs in the list itself, not in a
    // hand-written declaration here.
    SETTINGS_KEY_INTERFACE(RECORD_SPECTRAL_EXPORT_KEYS)

signals:
    // Has to stay under `signals:`, because moc writes the bodies of what is declared there; a
    // body in the source file as well would be a duplicate definition. Signals are public in Qt,
    // so other objects can connect to them.
    SETTINGS_KEY_SIGNALS(RECORD_SPECTRAL_EXPORT_KEYS)

private:
    // Kept private, so outside code goes through the public expansion above. The list feeds this
    // one too: RANGE(int, Decimals, 2, -1, 5, 1) passes on the type int, the name Decimals and the
    // default 2. Changing the list can change the layout of the class, so whatever includes this
    // header has to be rebuilt with it.
    SETTINGS_KEY_MEMBERS(RECORD_SPECTRAL_EXPORT_KEYS)
};
