/*
 * Declares a live page's stored settings from one table, GRID_PAGE_KEYS, whose rows give a key's
 * type, name and default along with its display details. The class expands that table four times,
 * each with a different macro set and in the access section it needs, and the source file expands
 * it again for the translated labels. A key is therefore added or changed in the table alone.
 * Receivers and device owners are kept as plain text keys, and the static parse and text functions
 * convert them to and from containers; they touch no settings object, so callers read and store
 * the text themselves.
 */
#pragma once

#include "pipeline/emgscalekeys.h"
#include "settings/otsettings.h"
#include "settings/settingskey.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// clang-format off
#define GRID_PAGE_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                              \
    KEY(QString, ReceiversSettings, "")                                                                                \
        INFO(ReceiversSettings, NotVisible, "true")                                                                    \
    RANGE(double, VisualYScale, 10, 0.1, 10000, 10)                                                                    \
        INFO(VisualYScale, Precision, "1")                                                                             \
        INFO(VisualYScale, Suffix, "uV/mm")                                                                            \
        INFO(VisualYScale, Suggestions, "0.1, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000")              \
        INFO(VisualYScale, Category, "3.UI")                                                                           \
        LABEL(VisualYScale, "Vertical scale")                                                                          \
    RANGE(double, VisualXSeconds, 30, 5, 1000, 5)                                                                      \
        INFO(VisualXSeconds, Precision, "0")                                                                           \
        INFO(VisualXSeconds, Suffix, "mm/s")                                                                           \
        INFO(VisualXSeconds, Suggestions, "5, 10, 20, 25, 50, 100, 200, 500, 1000")                                    \
        INFO(VisualXSeconds, Category, "3.UI")                                                                         \
        LABEL(VisualXSeconds, "Horizontal scale")                                                                      \
    EMG_SCALE_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                                  \
        LABEL(VisualEmgLowerLimit, "EMG lower limit")                                                                  \
        LABEL(VisualEmgUpperLimit, "EMG upper limit")                                                                  \
    KEY_TEXT(AbstractGridSettings::GridView, ViewMode, AbstractGridSettings::AllDevicesSignals,                        \
             "AbstractGridSettings::GridView::AllDevicesSignals")                                                      \
        INFO(ViewMode, NotVisible, "true")                                                                             \
    KEY(bool, LeftWidgetOpen, true)                                                                                    \
    KEY(bool, RightWidgetOpen, true)                                                                                   \
    KEY(QString, SelectedSubject, "")                                                                                  \
    KEY(QString, DeviceViewModes, "Signals")                                                                           \
    KEY(bool, RecordFromCamera, false)                                                                                 \
        LABEL(RecordFromCamera, "Record")                                                                              \
    KEY(QString, LastCamera, "")                                                                                       \
        INFO(LastCamera, NotVisible, "true")                                                                           \
    KEY(QString, LastRightTab, "")                                                                                     \
        INFO(LastRightTab, NotVisible, "true")                                                                         \
    KEY(bool, LockVerticalScale, true)                                                                                 \
    KEY(bool, ShowAccData, true)                                                                                       \
        LABEL(ShowAccData, "Show accelerometer data")                                                                  \
    RANGE(double, VisualAccYScale, 20, 1, 5000, 10)                                                                    \
        INFO(VisualAccYScale, Precision, "0")                                                                          \
        INFO(VisualAccYScale, Suffix, "mm/g")                                                                          \
        INFO(VisualAccYScale, Suggestions, "1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000")                     \
        INFO(VisualAccYScale, Description, "VisualAccYScaleDescription")                                               \
        LABEL(VisualAccYScale, "Accelerometer scale")                                                                  \
    RANGE(double, VisualGyroYScale, 0.5, 0.1, 10, 0.1)                                                                 \
        INFO(VisualGyroYScale, Precision, "1")                                                                         \
        INFO(VisualGyroYScale, Suffix, "mm/dps")                                                                       \
        INFO(VisualGyroYScale, Suggestions, "0.1, 0.2, 0.5, 1, 2, 5, 10")                                              \
        INFO(VisualGyroYScale, Description, "VisualGyroYScaleDescription")                                             \
        LABEL(VisualGyroYScale, "Gyroscope scale")                                                                     \
    KEY(QString, DeviceNameToUserGuid, "")                                                                             \
    LABEL(VisualAccYScaleDescription, "Accelerometer data scale in terms of millimeters per 'g'")                      \
    LABEL(VisualGyroYScaleDescription, "Gyroscope data scale in terms of millimeters per 'dps'(°/s, degrees per second)")
// clang-format on

// What one live page keeps between sessions: the devices to reconnect per receiver, the plot scales, the EMG
// display limits, the view mode, the open panels, the shown device sub-views, the camera choice and which
// device belongs to which subject. One XML file per page type, saved after every change.
class AbstractGridSettings : public OTSettings
{
    Q_OBJECT
public:
    // Has to stand before the table's expansions, since the ViewMode row uses it as a type and
    // takes AllDevicesSignals as the default. That row also spells the default out as quoted text,
    // so renaming the enumerator means changing both. The values are written out, so a new mode
    // can be listed anywhere without renumbering the others, as long as it gets a number of its
    // own.
    enum GridView { SingleDeviceSignal = 0, AllDevicesSignals = 1, VisualLayout = 2, Coherency = 3 };
    // Puts the enumerator names into the meta-object, so that QMetaEnum can turn a mode into its
    // name and back. It must follow the enum in the same class.
    Q_ENUM(GridView)

private:
    // First of the four expansions of the same table. All four must be given the same list: a key
    // present in one and absent from another would leave its parts without their counterparts.
    SETTINGS_KEY_PROPERTIES(GRID_PAGE_KEYS)

public:
    // The owner reloads the file; the constructor does not read it.
    explicit AbstractGridSettings(QString path, QObject* parent = nullptr);

    // "type|entry;entry" lines, as written to ReceiversSettings. Malformed lines are dropped on reading;
    // a later line of the same type wins.
    static QMap<QString, QStringList> parseReceivers(const QString& text);
    // The reverse of parseReceivers(), with the types in key order: A with x and y and B with z
    // become the lines "A|x;y" and "B|z". Nothing is escaped, so a type must hold no "|", an entry
    // no ";", and neither a line break. A type with an empty list is written as "A|", which the
    // parser drops, so it does not come back.
    static QString receiversText(const QMap<QString, QStringList>& map);
    // "device->guid;device->guid" in stored order: entries without both sides are dropped.
    static QList<QPair<QString, QString>> parseDeviceUsers(const QString& text);
    // Takes a map, so a device has one guid here, and writes the pairs sorted by device: d2 with
    // g1 and d1 with g2 become "d1->g2;d2->g1". The parser answers a list instead, which keeps the
    // stored order and repeated devices, so a caller that fills a map from it decides which of the
    // repeats wins. Names and guids must be free of ";" and "->", the two separators.
    static QString deviceUsersText(const QMap<QString, QString>& map);

    // Expanded under public, as this is the part of the keys that other classes work with.
    SETTINGS_KEY_INTERFACE(GRID_PAGE_KEYS)

    static void retranslate();

signals:
    // Stands under the signals label, so what the table expands to here may only be signal
    // declarations; moc supplies their bodies, and the source file must not define them.
    SETTINGS_KEY_SIGNALS(GRID_PAGE_KEYS)

private:
    // Private, so that code outside the class cannot change a value behind the interface expanded
    // above. The members are laid out and initialized in the order of the table's rows, so a
    // default must not depend on a key further down.
    SETTINGS_KEY_MEMBERS(GRID_PAGE_KEYS)
};
