/*
 * Holds six plot options, four numeric scales and two switches, as Qt properties that editors can
 * reach by name. One macro writes the getter, setter, reset and field for a key, while the class
 * lists the matching property, its editor hints and its signal by hand. A write goes through the
 * setter, which stores the value, emits the typed signal and then reports the key's name to
 * OTSettings. A reset takes the same path, so listeners hear of it like an ordinary edit. The
 * three hand-written lists and the macro uses must stay in step, because they are joined by name.
 */
#pragma once

// A page settings object with the scale keys the live pages bind, written as the system writes its own.

#include "settings/otsettings.h"

// Pastes the key X into the member names and also turns it into the string passed to
// changedProperty, so X must match the property's spelling. An equal value returns early, which
// keeps two editors bound to the same key from signalling each other without end. The field is
// stored before the signal, so a slot that calls the getter already reads the new value. DEF
// serves both the initial value and the reset. The expansion ends in a private section, so
// whatever follows a use must state its own access.
#define SCALE_SETTING(T, X, DEF)                                                                                       \
public:                                                                                                                \
    T get##X() const { return m_##X; }                                                                                 \
    void set##X(T value)                                                                                               \
    {                                                                                                                  \
        if (m_##X == value)                                                                                            \
            return;                                                                                                    \
        m_##X = value;                                                                                                 \
        emit changed##X(value);                                                                                        \
        changedProperty(QStringLiteral(#X));                                                                           \
    }                                                                                                                  \
    void reset##X() { set##X(DEF); }                                                                                   \
                                                                                                                       \
private:                                                                                                               \
    T m_##X = DEF;

// Each hint's key is the property name followed by a suffix such as Minimum or Step, and its value
// is text, numbers included. The Default hints repeat what the SCALE_SETTING uses pass as DEF, for
// example "0.5" and 0.5 for VisualGyroYScale, so a changed default has to be edited in both
// places. The setters do not apply the Minimum and Maximum hints: setVisualXSeconds(1) is stored
// as 1 although the hint says 5.
class ScaleSettings : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(double VisualXSeconds READ getVisualXSeconds WRITE setVisualXSeconds RESET resetVisualXSeconds NOTIFY
                   changedVisualXSeconds)
    Q_CLASSINFO("VisualXSecondsEditable", "true")
    Q_CLASSINFO("VisualXSecondsDefault", "30")
    Q_CLASSINFO("VisualXSecondsMinimum", "5")
    Q_CLASSINFO("VisualXSecondsMaximum", "1000")
    Q_CLASSINFO("VisualXSecondsStep", "5")
    Q_CLASSINFO("VisualXSecondsSuffix", "mm/s")
    Q_CLASSINFO("VisualXSecondsPrecision", "0")
    Q_CLASSINFO("VisualXSecondsSuggestions", "5, 10, 20, 25, 50, 100, 200, 500, 1000")
    Q_PROPERTY(double VisualYScale READ getVisualYScale WRITE setVisualYScale RESET resetVisualYScale NOTIFY
                   changedVisualYScale)
    Q_CLASSINFO("VisualYScaleEditable", "true")
    Q_CLASSINFO("VisualYScaleDefault", "10")
    Q_CLASSINFO("VisualYScaleMinimum", "0.1")
    Q_CLASSINFO("VisualYScaleMaximum", "10000")
    Q_CLASSINFO("VisualYScaleStep", "10")
    Q_CLASSINFO("VisualYScaleSuffix", "uV/mm")
    Q_CLASSINFO("VisualYScalePrecision", "1")
    Q_CLASSINFO("VisualYScaleSuggestions", "0.1, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000")
    Q_PROPERTY(double VisualAccYScale READ getVisualAccYScale WRITE setVisualAccYScale RESET resetVisualAccYScale
                   NOTIFY changedVisualAccYScale)
    Q_CLASSINFO("VisualAccYScaleEditable", "true")
    Q_CLASSINFO("VisualAccYScaleDefault", "20")
    Q_CLASSINFO("VisualAccYScaleMinimum", "1")
    Q_CLASSINFO("VisualAccYScaleMaximum", "5000")
    Q_CLASSINFO("VisualAccYScaleSuffix", "mm/g")
    Q_PROPERTY(double VisualGyroYScale READ getVisualGyroYScale WRITE setVisualGyroYScale RESET
                   resetVisualGyroYScale NOTIFY changedVisualGyroYScale)
    Q_CLASSINFO("VisualGyroYScaleEditable", "true")
    Q_CLASSINFO("VisualGyroYScaleDefault", "0.5")
    Q_CLASSINFO("VisualGyroYScaleMinimum", "0.1")
    Q_CLASSINFO("VisualGyroYScaleMaximum", "10")
    Q_CLASSINFO("VisualGyroYScaleSuffix", "mm/dps")
    Q_PROPERTY(bool LockVerticalScale READ getLockVerticalScale WRITE setLockVerticalScale RESET
                   resetLockVerticalScale NOTIFY changedLockVerticalScale)
    Q_CLASSINFO("LockVerticalScaleEditable", "true")
    Q_CLASSINFO("LockVerticalScaleDefault", "true")
    Q_PROPERTY(bool ShowAccData READ getShowAccData WRITE setShowAccData RESET resetShowAccData NOTIFY
                   changedShowAccData)
    Q_CLASSINFO("ShowAccDataEditable", "true")
    Q_CLASSINFO("ShowAccDataDefault", "true")

    SCALE_SETTING(double, VisualXSeconds, 30)
    SCALE_SETTING(double, VisualYScale, 10)
    SCALE_SETTING(double, VisualAccYScale, 20)
    SCALE_SETTING(double, VisualGyroYScale, 0.5)
    SCALE_SETTING(bool, LockVerticalScale, true)
    SCALE_SETTING(bool, ShowAccData, true)

public:
    // The scale fields get their defaults from their initialisers after the base constructor has
    // run, and no change signal is emitted for them.
    explicit ScaleSettings(QObject* parent = nullptr)
        : OTSettings(QString(), false, parent)
    {
    }

signals:
    // The macro emits these signals but does not declare them, so a new key needs its own line
    // here, named changed plus the key and taking the key's type.
    void changedVisualXSeconds(double value);
    void changedVisualYScale(double value);
    void changedVisualAccYScale(double value);
    void changedVisualGyroYScale(double value);
    void changedLockVerticalScale(bool value);
    void changedShowAccData(bool value);
};
