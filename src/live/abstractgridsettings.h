/*
 * Each setting is a Qt property backed by a member, with a getter, setter, reset and change
 * signal, and the Q_CLASSINFO strings beside it hold its default and other hints as text readable
 * through the meta-object. Getters return the member and resets call the setter, so a reset takes
 * the same path as an ordinary write. A default stands in the class info, the reset and the
 * member's initial value, and the three have to be changed together. Two settings hold structured
 * text, which the static functions convert to and from containers. Slots may read a changed value
 * back through its getter.
 */
#pragma once

#include "settings/otsettings.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// What one live page keeps between sessions: the devices to reconnect per receiver, the plot scales, the EMG
// display limits, the view mode, the open panels, the shown device sub-views, the camera choice and which
// device belongs to which subject. One XML file per page type, saved after every change.
class AbstractGridSettings : public OTSettings
{
    Q_OBJECT
public:
    // The numbers are written out, so reordering the names does not change their values. The page
    // uses the modes as keys to its mode widgets and to the modes in which a bound widget is
    // shown.
    enum GridView { SingleDeviceSignal = 0, AllDevicesSignals = 1, VisualLayout = 2, Coherency = 3 };
    // Registers the names with the meta-object, so that a mode can be converted to and from its
    // text and carried by the ViewMode property.
    Q_ENUM(GridView)

private:
    // The property name ties the parts together: the class-info keys start with it, and the page
    // hands names such as VisualYScale to the scale widgets as plain strings. A renamed property
    // still compiles while such a string keeps the old name, so search for the text as well.
    // Standing in the private section does not hide a property from the meta-object.
    Q_PROPERTY(QString ReceiversSettings READ getReceiversSettings WRITE setReceiversSettings RESET
                   resetReceiversSettings NOTIFY changedReceiversSettings)
    Q_CLASSINFO("ReceiversSettingsEditable", "true")
    Q_CLASSINFO("ReceiversSettingsDefault", "\"\"")
    Q_CLASSINFO("ReceiversSettingsNotVisible", "true")

    Q_PROPERTY(double VisualYScale READ getVisualYScale WRITE setVisualYScale RESET resetVisualYScale NOTIFY
                   changedVisualYScale)
    Q_CLASSINFO("VisualYScaleEditable", "true")
    Q_CLASSINFO("VisualYScaleDefault", "10")
    Q_CLASSINFO("VisualYScaleMinimum", "0.1")
    Q_CLASSINFO("VisualYScaleMaximum", "10000")
    Q_CLASSINFO("VisualYScaleStep", "10")
    Q_CLASSINFO("VisualYScalePrecision", "1")
    Q_CLASSINFO("VisualYScaleSuffix", "uV/mm")
    Q_CLASSINFO("VisualYScaleSuggestions", "0.1, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000")
    Q_CLASSINFO("VisualYScaleCategory", "3.UI")

    Q_PROPERTY(double VisualXSeconds READ getVisualXSeconds WRITE setVisualXSeconds RESET resetVisualXSeconds NOTIFY
                   changedVisualXSeconds)
    Q_CLASSINFO("VisualXSecondsEditable", "true")
    Q_CLASSINFO("VisualXSecondsDefault", "30")
    Q_CLASSINFO("VisualXSecondsMinimum", "5")
    Q_CLASSINFO("VisualXSecondsMaximum", "1000")
    Q_CLASSINFO("VisualXSecondsStep", "5")
    Q_CLASSINFO("VisualXSecondsPrecision", "0")
    Q_CLASSINFO("VisualXSecondsSuffix", "mm/s")
    Q_CLASSINFO("VisualXSecondsSuggestions", "5, 10, 20, 25, 50, 100, 200, 500, 1000")
    Q_CLASSINFO("VisualXSecondsCategory", "3.UI")

    Q_PROPERTY(double VisualEmgLowerLimit READ getVisualEmgLowerLimit WRITE setVisualEmgLowerLimit RESET
                   resetVisualEmgLowerLimit NOTIFY changedVisualEmgLowerLimit)
    Q_CLASSINFO("VisualEmgLowerLimitEditable", "true")
    Q_CLASSINFO("VisualEmgLowerLimitDefault", "3")
    Q_CLASSINFO("VisualEmgLowerLimitMinimum", "0")
    Q_CLASSINFO("VisualEmgLowerLimitMaximum", "500")
    Q_CLASSINFO("VisualEmgLowerLimitStep", "1")
    Q_CLASSINFO("VisualEmgLowerLimitPrecision", "0")
    Q_CLASSINFO("VisualEmgLowerLimitSuffix", "uV")
    Q_CLASSINFO("VisualEmgLowerLimitCategory", "EMG")
    Q_CLASSINFO("VisualEmgLowerLimitIcon", ":/resources/icons/emg-lower-limit.svg")

    Q_PROPERTY(double VisualEmgUpperLimit READ getVisualEmgUpperLimit WRITE setVisualEmgUpperLimit RESET
                   resetVisualEmgUpperLimit NOTIFY changedVisualEmgUpperLimit)
    Q_CLASSINFO("VisualEmgUpperLimitEditable", "true")
    Q_CLASSINFO("VisualEmgUpperLimitDefault", "25")
    Q_CLASSINFO("VisualEmgUpperLimitMinimum", "0")
    Q_CLASSINFO("VisualEmgUpperLimitMaximum", "500")
    Q_CLASSINFO("VisualEmgUpperLimitStep", "1")
    Q_CLASSINFO("VisualEmgUpperLimitPrecision", "0")
    Q_CLASSINFO("VisualEmgUpperLimitSuffix", "uV")
    Q_CLASSINFO("VisualEmgUpperLimitCategory", "EMG")

    Q_PROPERTY(GridView ViewMode READ getViewMode WRITE setViewMode RESET resetViewMode NOTIFY changedViewMode)
    Q_CLASSINFO("ViewModeEditable", "true")
    Q_CLASSINFO("ViewModeDefault", "AbstractGridSettings::GridView::AllDevicesSignals")
    Q_CLASSINFO("ViewModeNotVisible", "true")

    Q_PROPERTY(bool LeftWidgetOpen READ getLeftWidgetOpen WRITE setLeftWidgetOpen RESET resetLeftWidgetOpen NOTIFY
                   changedLeftWidgetOpen)
    Q_CLASSINFO("LeftWidgetOpenEditable", "true")
    Q_CLASSINFO("LeftWidgetOpenDefault", "true")

    Q_PROPERTY(bool RightWidgetOpen READ getRightWidgetOpen WRITE setRightWidgetOpen RESET resetRightWidgetOpen
                   NOTIFY changedRightWidgetOpen)
    Q_CLASSINFO("RightWidgetOpenEditable", "true")
    Q_CLASSINFO("RightWidgetOpenDefault", "true")

    Q_PROPERTY(QString SelectedSubject READ getSelectedSubject WRITE setSelectedSubject RESET resetSelectedSubject
                   NOTIFY changedSelectedSubject)
    Q_CLASSINFO("SelectedSubjectEditable", "true")
    Q_CLASSINFO("SelectedSubjectDefault", "\"\"")

    Q_PROPERTY(QString DeviceViewModes READ getDeviceViewModes WRITE setDeviceViewModes RESET resetDeviceViewModes
                   NOTIFY changedDeviceViewModes)
    Q_CLASSINFO("DeviceViewModesEditable", "true")
    Q_CLASSINFO("DeviceViewModesDefault", "\"Signals\"")

    Q_PROPERTY(bool RecordFromCamera READ getRecordFromCamera WRITE setRecordFromCamera RESET resetRecordFromCamera
                   NOTIFY changedRecordFromCamera)
    Q_CLASSINFO("RecordFromCameraEditable", "true")
    Q_CLASSINFO("RecordFromCameraDefault", "false")

    Q_PROPERTY(QString LastCamera READ getLastCamera WRITE setLastCamera RESET resetLastCamera NOTIFY
                   changedLastCamera)
    Q_CLASSINFO("LastCameraEditable", "true")
    Q_CLASSINFO("LastCameraDefault", "\"\"")
    Q_CLASSINFO("LastCameraNotVisible", "true")

    Q_PROPERTY(QString LastRightTab READ getLastRightTab WRITE setLastRightTab RESET resetLastRightTab NOTIFY
                   changedLastRightTab)
    Q_CLASSINFO("LastRightTabEditable", "true")
    Q_CLASSINFO("LastRightTabDefault", "\"\"")
    Q_CLASSINFO("LastRightTabNotVisible", "true")

    Q_PROPERTY(bool LockVerticalScale READ getLockVerticalScale WRITE setLockVerticalScale RESET
                   resetLockVerticalScale NOTIFY changedLockVerticalScale)
    Q_CLASSINFO("LockVerticalScaleEditable", "true")
    Q_CLASSINFO("LockVerticalScaleDefault", "true")

    Q_PROPERTY(bool ShowAccData READ getShowAccData WRITE setShowAccData RESET resetShowAccData NOTIFY
                   changedShowAccData)
    Q_CLASSINFO("ShowAccDataEditable", "true")
    Q_CLASSINFO("ShowAccDataDefault", "true")

    Q_PROPERTY(double VisualAccYScale READ getVisualAccYScale WRITE setVisualAccYScale RESET resetVisualAccYScale
                   NOTIFY changedVisualAccYScale)
    Q_CLASSINFO("VisualAccYScaleEditable", "true")
    Q_CLASSINFO("VisualAccYScaleDefault", "20")
    Q_CLASSINFO("VisualAccYScaleMinimum", "1")
    Q_CLASSINFO("VisualAccYScaleMaximum", "5000")
    Q_CLASSINFO("VisualAccYScaleStep", "10")
    Q_CLASSINFO("VisualAccYScalePrecision", "0")
    Q_CLASSINFO("VisualAccYScaleSuffix", "mm/g")
    Q_CLASSINFO("VisualAccYScaleSuggestions", "1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000")
    Q_CLASSINFO("VisualAccYScaleDescription", "VisualAccYScaleDescription")

    Q_PROPERTY(double VisualGyroYScale READ getVisualGyroYScale WRITE setVisualGyroYScale RESET
                   resetVisualGyroYScale NOTIFY changedVisualGyroYScale)
    Q_CLASSINFO("VisualGyroYScaleEditable", "true")
    Q_CLASSINFO("VisualGyroYScaleDefault", "0.5")
    Q_CLASSINFO("VisualGyroYScaleMinimum", "0.1")
    Q_CLASSINFO("VisualGyroYScaleMaximum", "10")
    Q_CLASSINFO("VisualGyroYScaleStep", "0.1")
    Q_CLASSINFO("VisualGyroYScalePrecision", "1")
    Q_CLASSINFO("VisualGyroYScaleSuffix", "mm/dps")
    Q_CLASSINFO("VisualGyroYScaleSuggestions", "0.1, 0.2, 0.5, 1, 2, 5, 10")
    Q_CLASSINFO("VisualGyroYScaleDescription", "VisualGyroYScaleDescription")

    Q_PROPERTY(QString DeviceNameToUserGuid READ getDeviceNameToUserGuid WRITE setDeviceNameToUserGuid RESET
                   resetDeviceNameToUserGuid NOTIFY changedDeviceNameToUserGuid)
    Q_CLASSINFO("DeviceNameToUserGuidEditable", "true")
    Q_CLASSINFO("DeviceNameToUserGuidDefault", "\"\"")

public:
    // The owner reloads the file; the constructor does not read it.
    explicit AbstractGridSettings(QString path, QObject* parent = nullptr);

    // "type|entry;entry" lines, as written to ReceiversSettings. Malformed lines are dropped on reading;
    // a later line of the same type wins.
    static QMap<QString, QStringList> parseReceivers(const QString& text);
    // Counterpart of parseReceivers. The page passes its whole map each time, so the entries of
    // receiver types that are not bound at the moment are written back along with the changed
    // ones.
    static QString receiversText(const QMap<QString, QStringList>& map);
    // "device->guid;device->guid" in stored order: entries without both sides are dropped.
    static QList<QPair<QString, QString>> parseDeviceUsers(const QString& text);
    // Takes a map, so a device has one guid here, while parseDeviceUsers returns a list that can
    // name a device twice. Filling a map from that list with insert lets the later pair win.
    static QString deviceUsersText(const QMap<QString, QString>& map);

    // The raw text; parseReceivers turns it into the map the page reconnects from.
    QString getReceiversSettings() const { return m_ReceiversSettings; }
    // In uV/mm by its suffix, so a larger number means a flatter trace: at 10, a swing of 50 uV
    // takes 5 mm.
    double getVisualYScale() const { return m_VisualYScale; }
    // The suffix makes this a speed in mm/s, despite the name: at 30, one second of signal takes
    // 30 mm, and a larger number shows less time in the same width.
    double getVisualXSeconds() const { return m_VisualXSeconds; }
    double getVisualEmgLowerLimit() const { return m_VisualEmgLowerLimit; }
    double getVisualEmgUpperLimit() const { return m_VisualEmgUpperLimit; }
    // The page applies this at the end of its load and reads it again whenever it decides which
    // mode-bound widgets to show.
    GridView getViewMode() const { return m_ViewMode; }
    bool getLeftWidgetOpen() const { return m_LeftWidgetOpen; }
    bool getRightWidgetOpen() const { return m_RightWidgetOpen; }
    QString getSelectedSubject() const { return m_SelectedSubject; }
    QString getDeviceViewModes() const { return m_DeviceViewModes; }
    bool getRecordFromCamera() const { return m_RecordFromCamera; }
    QString getLastCamera() const { return m_LastCamera; }
    QString getLastRightTab() const { return m_LastRightTab; }
    // While true, the page gives its views one common vertical scale; while false, it lets each
    // view manage its own.
    bool getLockVerticalScale() const { return m_LockVerticalScale; }
    // Read together with the two motion scales: the page sets the visibility of the motion plots
    // in the same pass that scales them.
    bool getShowAccData() const { return m_ShowAccData; }
    // In mm per g, while the samples come in milli-g, so the page divides by 1000: the default 20
    // becomes 0.02 mm per m-g, and 1 mm on the ruler stands for 50 m-g.
    double getVisualAccYScale() const { return m_VisualAccYScale; }
    // In mm per degree per second, with samples in millidegrees: the default 0.5 becomes 0.0005 mm
    // per unit, and 1 mm on the ruler stands for 2 dps. The page divides by this value, so it must
    // not be zero.
    double getVisualGyroYScale() const { return m_VisualGyroYScale; }
    // Text in the form parseDeviceUsers reads, not a single guid.
    QString getDeviceNameToUserGuid() const { return m_DeviceNameToUserGuid; }

    // Replaces the whole text, so a caller that changes one receiver type has to pass the entries
    // of the others too, as the page does through receiversText.
    void setReceiversSettings(QString value);
    void setVisualYScale(double value);
    void setVisualXSeconds(double value);
    void setVisualEmgLowerLimit(double value);
    void setVisualEmgUpperLimit(double value);
    // An open page follows changedViewMode and switches its stack in response, so changing the
    // mode here is the way to switch the page and keep the setting in step with it.
    void setViewMode(GridView value);
    void setLeftWidgetOpen(bool value);
    void setRightWidgetOpen(bool value);
    void setSelectedSubject(QString value);
    void setDeviceViewModes(QString value);
    void setRecordFromCamera(bool value);
    void setLastCamera(QString value);
    void setLastRightTab(QString value);
    void setLockVerticalScale(bool value);
    void setShowAccData(bool value);
    // The declared minimum is above zero because the page uses the value as a divisor for the
    // ruler.
    void setVisualAccYScale(double value);
    void setVisualGyroYScale(double value);
    void setDeviceNameToUserGuid(QString value);

    // Passes a null QString. Qt compares it equal to an empty one, so text that is already empty
    // does not count as different.
    void resetReceiversSettings() { setReceiversSettings(QString()); }
    void resetVisualYScale() { setVisualYScale(10); }
    void resetVisualXSeconds() { setVisualXSeconds(30); }
    void resetVisualEmgLowerLimit() { setVisualEmgLowerLimit(3); }
    void resetVisualEmgUpperLimit() { setVisualEmgUpperLimit(25); }
    void resetViewMode() { setViewMode(AllDevicesSignals); }
    void resetLeftWidgetOpen() { setLeftWidgetOpen(true); }
    void resetRightWidgetOpen() { setRightWidgetOpen(true); }
    void resetSelectedSubject() { setSelectedSubject(QString()); }
    // The one text setting whose reset value is not empty: it falls back to showing the signals
    // sub-view.
    void resetDeviceViewModes() { setDeviceViewModes(QStringLiteral("Signals")); }
    void resetRecordFromCamera() { setRecordFromCamera(false); }
    void resetLastCamera() { setLastCamera(QString()); }
    void resetLastRightTab() { setLastRightTab(QString()); }
    void resetLockVerticalScale() { setLockVerticalScale(true); }
    void resetShowAccData() { setShowAccData(true); }
    void resetVisualAccYScale() { setVisualAccYScale(20); }
    void resetVisualGyroYScale() { setVisualGyroYScale(0.5); }
    void resetDeviceNameToUserGuid() { setDeviceNameToUserGuid(QString()); }

    // Static like the strings below, so one call serves the settings objects of all pages. Static
    // strings are constructed before main can install a translator, so translated text can only be
    // put into them later.
    static void retranslate();
    static QString tr_VisualYScale;
    static QString tr_VisualXSeconds;
    static QString tr_VisualEmgLowerLimit;
    static QString tr_VisualEmgUpperLimit;
    static QString tr_RecordFromCamera;
    static QString tr_ShowAccData;
    static QString tr_VisualAccYScale;
    static QString tr_VisualGyroYScale;
    // The class info gives VisualAccYScaleDescription as the description, which is this member's
    // name without the prefix and not the text itself. The two names have to stay alike.
    static QString tr_VisualAccYScaleDescription;
    static QString tr_VisualGyroYScaleDescription;

signals:
    // Carries the new text, though a slot with fewer parameters can be connected as well.
    void changedReceiversSettings(QString value);
    void changedVisualYScale(double value);
    void changedVisualXSeconds(double value);
    void changedVisualEmgLowerLimit(double value);
    void changedVisualEmgUpperLimit(double value);
    // The enum is written with its class name because Qt matches signal signatures as text in
    // string-based connections, where the short name would be a different type. While the page
    // handles this signal it also calls getViewMode, so the member has to hold the new mode before
    // the signal goes out.
    void changedViewMode(AbstractGridSettings::GridView value);
    void changedLeftWidgetOpen(bool value);
    void changedRightWidgetOpen(bool value);
    void changedSelectedSubject(QString value);
    void changedDeviceViewModes(QString value);
    void changedRecordFromCamera(bool value);
    void changedLastCamera(QString value);
    void changedLastRightTab(QString value);
    // The page's slot takes no argument and asks getLockVerticalScale, so the member must be
    // updated before this is emitted.
    void changedLockVerticalScale(bool value);
    void changedShowAccData(bool value);
    // This signal, the gyroscope one and changedShowAccData lead to the same page slot, which
    // reads all three values back through the getters. Emitting before the member is set would
    // redraw with the old value.
    void changedVisualAccYScale(double value);
    void changedVisualGyroYScale(double value);
    void changedDeviceNameToUserGuid(QString value);

private:
    // Starts as a null string, which stands for no devices to reconnect.
    QString m_ReceiversSettings;
    // The initial values here and below make a new object usable before the file is loaded, and
    // they are what remains when there is nothing to load.
    double m_VisualYScale = 10;
    double m_VisualXSeconds = 30;
    double m_VisualEmgLowerLimit = 3;
    double m_VisualEmgUpperLimit = 25;
    // Has to name the same mode as resetViewMode and the class info, where it is written out with
    // its full scope.
    GridView m_ViewMode = AllDevicesSignals;
    bool m_LeftWidgetOpen = true;
    bool m_RightWidgetOpen = true;
    QString m_SelectedSubject;
    // Not empty, unlike the other text members, so a new page has a device sub-view to show.
    QString m_DeviceViewModes = QStringLiteral("Signals");
    bool m_RecordFromCamera = false;
    QString m_LastCamera;
    QString m_LastRightTab;
    bool m_LockVerticalScale = true;
    bool m_ShowAccData = true;
    double m_VisualAccYScale = 20;
    // Below 1 on purpose: gyroscope readings in degrees per second run to far larger numbers than
    // accelerometer readings in g, so they need fewer millimetres per unit.
    double m_VisualGyroYScale = 0.5;
    QString m_DeviceNameToUserGuid;
};
