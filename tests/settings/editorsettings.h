/*
 * Defines a settings object whose properties Qt's meta-object system can list, read, write, reset
 * and watch by name. Each property is built from three matching parts: a Q_PROPERTY declaration, a
 * generated accessor group with its field, and a handwritten change signal. Q_CLASSINFO strings
 * attach editing hints such as limits, categories and visibility conditions to nearly all of them.
 * A write goes through the setter, which stores the value, emits the property's own signal and
 * then reports the property name through changedProperty. The lists of allowed texts are supplied
 * separately by fillChoices, after the property descriptions have been built.
 */
#pragma once

// A settings object with one property of every kind the editors handle, written the way the
// system's settings classes are written.

#include "settings/metadescription.h"
#include "settings/otsettings.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QStringList>

// Generates getter, setter, reset and field for one property. The field is assigned before the
// signal goes out, so a slot calling the getter sees the new value. The equality check stops
// repeated writes and ends loops between two-way bound objects. For example, with Count at 7,
// resetCount() calls setCount(3), which stores 3, emits changedCount(3) and reports "Count"; a
// second reset returns early and emits nothing. The expansion ends in a private section, so
// declarations placed after it need their own access label.
#define EDITOR_SETTING(T, X, DEF)                                                                                      \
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

// The accessor names are pasted from X exactly as EDITOR_SETTING pastes them, so both macros must
// receive the same X and type. For Count this yields getCount, setCount, resetCount and
// changedCount.
#define EDITOR_PROPERTY(T, X) Q_PROPERTY(T X READ get##X WRITE set##X RESET reset##X NOTIFY changed##X)

// Names in the Q_CLASSINFO keys are plain text that the compiler does not check against the
// properties: "CountMaximum" is the property name followed by the hint name. Renaming a property
// therefore means renaming its keys too, as well as conditions in other properties that mention
// it, such as "Enabled" in AmplitudeVisibleBound.
class EditorSettings : public OTSettings
{
    Q_OBJECT
public:
    // Enumerators are numbered implicitly from Random = 0 to DoubleSine = 3, so inserting one in
    // the middle shifts the numbers after it.
    enum SignalType { Random, Sine, ECG, DoubleSine };
    // Registers the enumerator names with the meta-object, making them available as text at run
    // time. The same names appear inside strings below, in SignalDefault, SignalIconSine,
    // TemplateVisibleBound and FormulaVisibleBound, so a renamed enumerator has to be changed
    // there by hand.
    Q_ENUM(SignalType)

private:
    // The Default strings hold C++ expressions as text, hence the escaped quotes in
    // "\"Untitled\"". They repeat the last argument of the matching EDITOR_SETTING, and nothing in
    // this class links the two, so change both together. To Qt these hints are only strings:
    // Firmware has a ReadOnly entry, yet its WRITE accessor still works through setProperty.
    EDITOR_PROPERTY(int, Count)
    Q_CLASSINFO("CountEditable", "true")
    Q_CLASSINFO("CountDefault", "3")
    Q_CLASSINFO("CountMinimum", "0.9")
    Q_CLASSINFO("CountMaximum", "100")
    Q_CLASSINFO("CountStep", "5")
    Q_CLASSINFO("CountSuffix", " Hz")
    Q_CLASSINFO("CountCategory", "1.Common")
    Q_CLASSINFO("CountPriority", "1")
    Q_CLASSINFO("CountDescription", "How many")

    EDITOR_PROPERTY(double, Scale)
    Q_CLASSINFO("ScaleEditable", "true")
    Q_CLASSINFO("ScaleDefault", "10")
    Q_CLASSINFO("ScaleMinimum", "0.1")
    Q_CLASSINFO("ScaleMaximum", "10000")
    Q_CLASSINFO("ScaleStep", "10")
    Q_CLASSINFO("ScaleSuffix", "uV/mm")
    Q_CLASSINFO("ScalePrefix", "!-±")
    Q_CLASSINFO("ScalePrecision", "1")
    Q_CLASSINFO("ScaleSuggestions", "0.1, 0.5, 1, 2, 5, 10, 20, fifty, 100")
    Q_CLASSINFO("ScaleCategory", "1.Common")

    EDITOR_PROPERTY(bool, Enabled)
    Q_CLASSINFO("EnabledEditable", "true")
    Q_CLASSINFO("EnabledDefault", "true")
    Q_CLASSINFO("EnabledCategory", "1.Common")
    Q_CLASSINFO("EnabledIcon", ":/icons/visible.svg")
    Q_CLASSINFO("EnabledDescription", "Switch it")

    EDITOR_PROPERTY(double, Amplitude)
    Q_CLASSINFO("AmplitudeEditable", "true")
    Q_CLASSINFO("AmplitudeDefault", "1")
    Q_CLASSINFO("AmplitudeCategory", "1.Common")
    Q_CLASSINFO("AmplitudeVisibleBound", "Enabled")

    EDITOR_PROPERTY(QString, Title)
    Q_CLASSINFO("TitleEditable", "true")
    Q_CLASSINFO("TitleDefault", "\"Untitled\"")
    Q_CLASSINFO("TitlePlaceholder", "Name")
    Q_CLASSINFO("TitleMaximum", "20")
    Q_CLASSINFO("TitleCategory", "1.Common")

    EDITOR_PROPERTY(SignalType, Signal)
    Q_CLASSINFO("SignalEditable", "true")
    Q_CLASSINFO("SignalDefault", "EditorSettings::Sine")
    Q_CLASSINFO("SignalCategory", "2.Signal")
    Q_CLASSINFO("SignalIconSine", ":/icons/visible.svg")

    EDITOR_PROPERTY(QString, Template)
    Q_CLASSINFO("TemplateEditable", "true")
    Q_CLASSINFO("TemplateDefault", "\"\"")
    Q_CLASSINFO("TemplateCategory", "2.Signal")
    Q_CLASSINFO("TemplateVisibleBound", "Signal:ECG")

    EDITOR_PROPERTY(QString, Formula)
    Q_CLASSINFO("FormulaEditable", "true")
    Q_CLASSINFO("FormulaDefault", "\"\"")
    Q_CLASSINFO("FormulaCategory", "2.Signal")
    Q_CLASSINFO("FormulaVisibleBound", "Signal:!Random&&!ECG")

    EDITOR_PROPERTY(int, Level)
    Q_CLASSINFO("LevelEditable", "true")
    Q_CLASSINFO("LevelDefault", "5")
    Q_CLASSINFO("LevelMinimum", "0")
    Q_CLASSINFO("LevelMaximum", "10")
    Q_CLASSINFO("LevelStep", "1")
    Q_CLASSINFO("LevelSpecialType", "Slider")
    Q_CLASSINFO("LevelCategory", "2.Signal")

    EDITOR_PROPERTY(QString, ImagePath)
    Q_CLASSINFO("ImagePathEditable", "true")
    Q_CLASSINFO("ImagePathDefault", "\"\"")
    Q_CLASSINFO("ImagePathSpecialType", "PickFile:Image")
    Q_CLASSINFO("ImagePathCategory", "3.Files")

    EDITOR_PROPERTY(QString, DataFolder)
    Q_CLASSINFO("DataFolderEditable", "true")
    Q_CLASSINFO("DataFolderDefault", "\"\"")
    Q_CLASSINFO("DataFolderSpecialType", "pickfolder")
    Q_CLASSINFO("DataFolderCategory", "3.Files")

    EDITOR_PROPERTY(QString, Notes)
    Q_CLASSINFO("NotesEditable", "true")
    Q_CLASSINFO("NotesDefault", "\"\"")
    Q_CLASSINFO("NotesSpecialType", "Multiline")
    Q_CLASSINFO("NotesPlaceholder", "Anything")
    Q_CLASSINFO("NotesCategory", "3.Files")

    EDITOR_PROPERTY(QDate, Birthday)
    Q_CLASSINFO("BirthdayEditable", "true")
    Q_CLASSINFO("BirthdayDefault", "QDate(1980,1,1)")
    Q_CLASSINFO("BirthdayCategory", "4.Times")

    EDITOR_PROPERTY(QDateTime, Started)
    Q_CLASSINFO("StartedEditable", "true")
    Q_CLASSINFO("StartedDefault", "QDateTime()")
    Q_CLASSINFO("StartedCategory", "4.Times")

    EDITOR_PROPERTY(QColor, Tint)
    Q_CLASSINFO("TintEditable", "true")
    Q_CLASSINFO("TintDefault", "QColor(\"#ff0000\")")
    Q_CLASSINFO("TintSpecialType", "Alpha")
    Q_CLASSINFO("TintCategory", "5.Look")

    EDITOR_PROPERTY(QColor, Line)
    Q_CLASSINFO("LineEditable", "true")
    Q_CLASSINFO("LineDefault", "Qt::blue")
    Q_CLASSINFO("LineCategory", "5.Look")

    EDITOR_PROPERTY(QPointF, Offset)
    Q_CLASSINFO("OffsetEditable", "true")
    Q_CLASSINFO("OffsetDefault", "QPointF(0.5, -1)")
    Q_CLASSINFO("OffsetCategory", "5.Look")

    EDITOR_PROPERTY(QPoint, Corner)
    Q_CLASSINFO("CornerEditable", "true")
    Q_CLASSINFO("CornerDefault", "QPoint(0, 0)")
    Q_CLASSINFO("CornerCategory", "5.Look")

    EDITOR_PROPERTY(QPointF, Band)
    Q_CLASSINFO("BandEditable", "true")
    Q_CLASSINFO("BandDefault", "QPointF(0.32, 0.9)")
    Q_CLASSINFO("BandSpecialType", "Range")
    Q_CLASSINFO("BandPrecision", "3")
    Q_CLASSINFO("BandMinimum", "0")
    Q_CLASSINFO("BandMaximum", "100")
    Q_CLASSINFO("BandSuffix", " Hz")
    Q_CLASSINFO("BandCategory", "5.Look")

    EDITOR_PROPERTY(QSize, Frame)
    Q_CLASSINFO("FrameEditable", "true")
    Q_CLASSINFO("FrameDefault", "QSize(640, 480)")
    Q_CLASSINFO("FrameCategory", "5.Look")

    EDITOR_PROPERTY(QStringList, Channels)
    Q_CLASSINFO("ChannelsEditable", "true")
    Q_CLASSINFO("ChannelsDefault", "QStringList()")

    EDITOR_PROPERTY(QString, Language)
    Q_CLASSINFO("LanguageEditable", "true")
    Q_CLASSINFO("LanguageDefault", "\"English\"")
    Q_CLASSINFO("LanguageSpecialType", "StringList")

    EDITOR_PROPERTY(int, Variant)
    Q_CLASSINFO("VariantEditable", "true")
    Q_CLASSINFO("VariantDefault", "2")
    Q_CLASSINFO("VariantSpecialType", "EnumStringList")

    EDITOR_PROPERTY(bool, Hidden)
    Q_CLASSINFO("HiddenEditable", "true")
    Q_CLASSINFO("HiddenDefault", "false")
    Q_CLASSINFO("HiddenNotVisible", "")

    EDITOR_PROPERTY(QString, Serial)
    Q_CLASSINFO("SerialEditable", "true")
    Q_CLASSINFO("SerialDefault", "\"none\"")
    Q_CLASSINFO("SerialNoDefault", "false")

    EDITOR_PROPERTY(QString, Firmware)
    Q_CLASSINFO("FirmwareEditable", "true")
    Q_CLASSINFO("FirmwareDefault", "\"1.0\"")
    Q_CLASSINFO("FirmwareReadOnly", "")

    EDITOR_PROPERTY(QString, Internal)

public:
    // The fields take their defaults from in-class initializers, which run after the OTSettings
    // constructor and bypass the setters, so no change signals are emitted for them. Stored values
    // must be loaded after construction, otherwise these initializers would overwrite them; the
    // fixture calls reload() for that.
    explicit EditorSettings(QString path = QString(), bool autoSave = true, QObject* parent = nullptr)
        : OTSettings(path, autoSave, parent)
    {
    }

    // The owner fills the allowed texts once the descriptions exist.
    void fillChoices()
    {
        // A lookup that yields null is skipped silently, so calling this too early leaves the
        // lists unfilled without an error. The fixture calls metaDescriptor() first. Assignment
        // replaces the earlier list, so a repeated call adds no duplicates.
        if (auto* d = getPropertyByName("Language"))
            d->enums = {"English", "Russian", "German"};
        // Variant itself is an int, so these texts live only in its description, whereas Language
        // stores a QString whose default, "English", is one of its listed texts.
        if (auto* d = getPropertyByName("Variant"))
            d->enums = {"A", "B", "C", "D"};
    }

    // The default is expanded twice, as the field's initializer and as the argument of the reset
    // call, so it must convert implicitly to the property type. Commas are fine inside
    // parentheses, as in QDate(1980, 1, 1), but a braced value such as {640, 480} would be split
    // into separate macro arguments.
    EDITOR_SETTING(int, Count, 3)
    EDITOR_SETTING(double, Scale, 10)
    EDITOR_SETTING(bool, Enabled, true)
    EDITOR_SETTING(double, Amplitude, 1)
    EDITOR_SETTING(QString, Title, "Untitled")
    EDITOR_SETTING(SignalType, Signal, Sine)
    EDITOR_SETTING(QString, Template, "")
    EDITOR_SETTING(QString, Formula, "")
    EDITOR_SETTING(int, Level, 5)
    EDITOR_SETTING(QString, ImagePath, "")
    EDITOR_SETTING(QString, DataFolder, "")
    EDITOR_SETTING(QString, Notes, "")
    EDITOR_SETTING(QDate, Birthday, QDate(1980, 1, 1))
    EDITOR_SETTING(QDateTime, Started, QDateTime())
    EDITOR_SETTING(QColor, Tint, QColor("#ff0000"))
    EDITOR_SETTING(QColor, Line, QColor(Qt::blue))
    EDITOR_SETTING(QPointF, Offset, QPointF(0.5, -1))
    EDITOR_SETTING(QPoint, Corner, QPoint(0, 0))
    EDITOR_SETTING(QPointF, Band, QPointF(0.32, 0.9))
    EDITOR_SETTING(QSize, Frame, QSize(640, 480))
    EDITOR_SETTING(QStringList, Channels, QStringList())
    EDITOR_SETTING(QString, Language, "English")
    EDITOR_SETTING(int, Variant, 2)
    EDITOR_SETTING(bool, Hidden, false)
    EDITOR_SETTING(QString, Serial, "none")
    EDITOR_SETTING(QString, Firmware, "1.0")
    EDITOR_SETTING(QString, Internal, "")

signals:
    // These names and parameter types must agree with the macros, since the setters emit them and
    // the NOTIFY clauses refer to them.
    void changedCount(int value);
    void changedScale(double value);
    void changedEnabled(bool value);
    void changedAmplitude(double value);
    void changedTitle(QString value);
    // The enum is written with its class name, and a string-based SIGNAL() connection has to spell
    // the type the same way.
    void changedSignal(EditorSettings::SignalType value);
    void changedTemplate(QString value);
    void changedFormula(QString value);
    void changedLevel(int value);
    void changedImagePath(QString value);
    void changedDataFolder(QString value);
    void changedNotes(QString value);
    void changedBirthday(QDate value);
    // Started begins as a default-constructed, invalid QDateTime. Two such values compare equal,
    // so resetting it while untouched emits nothing.
    void changedStarted(QDateTime value);
    void changedTint(QColor value);
    void changedLine(QColor value);
    // QPointF compares its coordinates approximately, so a write that differs only by rounding
    // noise counts as unchanged and does not emit. The same holds for Band.
    void changedOffset(QPointF value);
    void changedCorner(QPoint value);
    void changedBand(QPointF value);
    void changedFrame(QSize value);
    void changedChannels(QStringList value);
    void changedLanguage(QString value);
    void changedVariant(int value);
    void changedHidden(bool value);
    void changedSerial(QString value);
    void changedFirmware(QString value);
    // Internal carries no Q_CLASSINFO hints, but its setter emits and reports changes like the
    // others.
    void changedInternal(QString value);
};
