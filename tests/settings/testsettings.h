/*
 * Provides settings classes whose getters, setters, resets and fields come from two macros, while
 * the Qt property lines, class-info texts and signals are written out by hand. A write runs from
 * the setter, through a limit where one is given, into the base class's store call, which receives
 * the field, the new value, the change signal and the property name. VisualSetup adds a second
 * path: it owns a list of VisualDeviceItem objects, exposes the list as XML text, and turns
 * changes in the list into changes of its own text property.
 */
#pragma once

// Settings classes written the way the system's settings classes are written, used by the tests.

#include "core/connectionhelper.h"
#include "settings/otsettings.h"
#include "settings/otsettingscollection.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QStringList>

#include <type_traits>

using StringMap = QMap<QString, QString>;

// Store, announce, autosave: the common tail of every setter, the settings' own.
#define SETTING_STORE(X) store(m_##X, value, &std::remove_pointer_t<decltype(this)>::changed##X, #X);

// Expands to the accessors and the field of one property. The enclosing class must inherit
// OTSettings and declare a signal named changed plus the property name; SETTING_STORE finds that
// signal through the type of this, so the class name need not be passed. Reset goes through the
// setter and so takes the same path as an ordinary write, whereas the field's initial value is set
// directly, without a signal or a save. The expansion ends in a private section, so code placed
// after it needs its own access specifier.
#define SETTING_PLAIN(T, X, DEF)                                                                                       \
public:                                                                                                                \
    T get##X() const { return m_##X; }                                                                                 \
    void set##X(T value) { SETTING_STORE(X) }                                                                          \
    void reset##X() { set##X(DEF); }                                                                                   \
                                                                                                                       \
private:                                                                                                               \
    T m_##X = DEF;

// Same shape as SETTING_PLAIN, but the value passes through OTSettings::bounded before it is
// stored, so the field, the signal and the autosave receive the bounded result and not the
// caller's number. The arguments go in the order minimum, value, maximum. The cast to T turns the
// result back into the property's type. The initial value of the field skips this step, so DEF has
// to lie within MIN and MAX by itself.
#define SETTING_LIMITED(T, X, DEF, MIN, MAX)                                                                           \
public:                                                                                                                \
    T get##X() const { return m_##X; }                                                                                 \
    void set##X(T value)                                                                                               \
    {                                                                                                                  \
        value = T(OTSettings::bounded(MIN, value, MAX));                                                               \
        SETTING_STORE(X)                                                                                               \
    }                                                                                                                  \
    void reset##X() { set##X(DEF); }                                                                                   \
                                                                                                                       \
private:                                                                                                               \
    T m_##X = DEF;

// Mixes one richly described property, VisualYScale, with others that carry little more than an
// editable mark and a default. The texts are what a generic reader of the settings sees, and the
// macro lines further down are what the setters obey; nothing ties the two together at compile
// time. Default texts are written as C++ expressions, so a string default keeps its inner quotes
// and a float keeps its f suffix.
class DeviceSettings : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(double VisualYScale READ getVisualYScale WRITE setVisualYScale RESET resetVisualYScale NOTIFY changedVisualYScale)
    Q_CLASSINFO("VisualYScaleEditable", "true")
    Q_CLASSINFO("VisualYScaleDefault", "10")
    Q_CLASSINFO("VisualYScaleMinimum", "0.1")
    Q_CLASSINFO("VisualYScaleMaximum", "10000")
    Q_CLASSINFO("VisualYScaleStep", "10")
    Q_CLASSINFO("VisualYScaleSuffix", "uV/mm")
    Q_CLASSINFO("VisualYScaleCategory", "1.Common")
    Q_CLASSINFO("VisualYScalePrecision", "1")
    Q_CLASSINFO("VisualYScaleSuggestions", "0.1, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000")
    Q_PROPERTY(double VisualXSeconds READ getVisualXSeconds WRITE setVisualXSeconds RESET resetVisualXSeconds NOTIFY changedVisualXSeconds)
    Q_CLASSINFO("VisualXSecondsEditable", "true")
    Q_CLASSINFO("VisualXSecondsDefault", "30")
    Q_CLASSINFO("VisualXSecondsMinimum", "1")
    Q_CLASSINFO("VisualXSecondsMaximum", "600")
    Q_PROPERTY(QString Title READ getTitle WRITE setTitle RESET resetTitle NOTIFY changedTitle)
    Q_CLASSINFO("TitleEditable", "true")
    Q_CLASSINFO("TitleDefault", "\"\"")
    Q_PROPERTY(double ConstantValue READ getConstantValue WRITE setConstantValue RESET resetConstantValue NOTIFY changedConstantValue)
    Q_CLASSINFO("ConstantValueEditable", "true")
    Q_CLASSINFO("ConstantValueDefault", "0")
    Q_PROPERTY(QString SelectedVariant READ getSelectedVariant WRITE setSelectedVariant RESET resetSelectedVariant NOTIFY changedSelectedVariant)
    Q_CLASSINFO("SelectedVariantEditable", "true")
    Q_CLASSINFO("SelectedVariantDefault", "\"\"")
    Q_PROPERTY(float MeditationLowThreshold READ getMeditationLowThreshold WRITE setMeditationLowThreshold RESET resetMeditationLowThreshold NOTIFY changedMeditationLowThreshold)
    Q_CLASSINFO("MeditationLowThresholdEditable", "true")
    Q_CLASSINFO("MeditationLowThresholdDefault", "1.0f")
    Q_PROPERTY(float MeditationTopThreshold READ getMeditationTopThreshold WRITE setMeditationTopThreshold RESET resetMeditationTopThreshold NOTIFY changedMeditationTopThreshold)
    Q_CLASSINFO("MeditationTopThresholdEditable", "true")
    Q_CLASSINFO("MeditationTopThresholdDefault", "10.0f")
    Q_PROPERTY(float ConcentrationLowThreshold READ getConcentrationLowThreshold WRITE setConcentrationLowThreshold RESET resetConcentrationLowThreshold NOTIFY changedConcentrationLowThreshold)
    Q_CLASSINFO("ConcentrationLowThresholdEditable", "true")
    Q_CLASSINFO("ConcentrationLowThresholdDefault", "3.0f")
    Q_PROPERTY(float ConcentrationTopThreshold READ getConcentrationTopThreshold WRITE setConcentrationTopThreshold RESET resetConcentrationTopThreshold NOTIFY changedConcentrationTopThreshold)
    Q_CLASSINFO("ConcentrationTopThresholdEditable", "true")
    Q_CLASSINFO("ConcentrationTopThresholdDefault", "30.0f")

public:
    // With no arguments the object has an empty path, autosave switched on and the XML format; the
    // tests build it this way when they need no particular file.
    explicit DeviceSettings(QString path = QString(), bool autoSave = true, QObject* parent = nullptr,
                            OTSettingsFormat format = XML)
        : OTSettings(path, autoSave, parent, format)
    {
    }

    // The limits repeat the Minimum and Maximum texts above: 0.1 and 10000 for VisualYScale, 1 and
    // 600 for VisualXSeconds. If one side changes alone, the range shown to a user no longer
    // matches the range the setter applies. The same pairing holds for the defaults, such as 30.0
    // here and "30" there.
    SETTING_LIMITED(double, VisualYScale, 10.0, 0.1, 10000.0)
    SETTING_LIMITED(double, VisualXSeconds, 30.0, 1.0, 600.0)
    SETTING_PLAIN(QString, Title, QString())
    SETTING_PLAIN(double, ConstantValue, 0.0)
    SETTING_PLAIN(QString, SelectedVariant, QString())
    SETTING_PLAIN(float, MeditationLowThreshold, 1.0f)
    SETTING_PLAIN(float, MeditationTopThreshold, 10.0f)
    SETTING_PLAIN(float, ConcentrationLowThreshold, 3.0f)
    SETTING_PLAIN(float, ConcentrationTopThreshold, 30.0f)

signals:
    // The setters take the address of these signals by name, so leaving one out stops the class
    // from compiling. The parameter type follows the type given to the macro.
    void changedVisualYScale(double value);
    void changedVisualXSeconds(double value);
    void changedTitle(QString value);
    void changedConstantValue(double value);
    void changedSelectedVariant(QString value);
    void changedMeditationLowThreshold(float value);
    void changedMeditationTopThreshold(float value);
    void changedConcentrationLowThreshold(float value);
    void changedConcentrationTopThreshold(float value);
};

// Exists to give the enumeration a meta-object: Q_ENUM lets Qt turn a value into its key name and
// back, so Female can be written as text instead of 2. It is a class of its own because both
// KitchenSettings here and the capability tests use the type, qualified as SubjectGender::Gender.
class SubjectGender : public QObject
{
    Q_OBJECT
public:
    // Unspecified comes first and so has the value 0; KitchenSettings uses it as the default.
    enum Gender { Unspecified, Male, Female };
    Q_ENUM(Gender)
};

// One property of every type the file forms treat apart, plus properties that must stay out of the files.
class KitchenSettings : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(int Count READ getCount WRITE setCount RESET resetCount NOTIFY changedCount)
    Q_CLASSINFO("CountEditable", "true")
    Q_CLASSINFO("CountDefault", "5")
    Q_CLASSINFO("CountMinimum", "0")
    Q_CLASSINFO("CountMaximum", "100")
    Q_PROPERTY(bool Flag READ getFlag WRITE setFlag RESET resetFlag NOTIFY changedFlag)
    Q_CLASSINFO("FlagEditable", "true")
    Q_CLASSINFO("FlagDefault", "false")
    Q_PROPERTY(QString Text READ getText WRITE setText RESET resetText NOTIFY changedText)
    Q_CLASSINFO("TextEditable", "true")
    Q_CLASSINFO("TextDefault", "\"auto\"")
    Q_PROPERTY(QColor Colour READ getColour WRITE setColour RESET resetColour NOTIFY changedColour)
    Q_CLASSINFO("ColourEditable", "true")
    Q_CLASSINFO("ColourDefault", "Qt::white")
    Q_PROPERTY(QDateTime Born READ getBorn WRITE setBorn RESET resetBorn NOTIFY changedBorn)
    Q_CLASSINFO("BornEditable", "true")
    Q_CLASSINFO("BornDefault", "QDateTime::fromString(\"1980-01-01\",Qt::ISODate)")
    Q_PROPERTY(SubjectGender::Gender Gender READ getGender WRITE setGender RESET resetGender NOTIFY changedGender)
    Q_CLASSINFO("GenderEditable", "true")
    Q_CLASSINFO("GenderDefault", "SubjectGender::Unspecified")
    Q_PROPERTY(QPointF Band READ getBand WRITE setBand RESET resetBand NOTIFY changedBand)
    Q_CLASSINFO("BandEditable", "true")
    Q_CLASSINFO("BandDefault", "QPointF(0.15,0.32)")
    Q_PROPERTY(QPoint Spot READ getSpot WRITE setSpot RESET resetSpot NOTIFY changedSpot)
    Q_CLASSINFO("SpotEditable", "true")
    Q_PROPERTY(QSize Area READ getArea WRITE setArea RESET resetArea NOTIFY changedArea)
    Q_CLASSINFO("AreaEditable", "true")
    Q_PROPERTY(QByteArray Blob READ getBlob WRITE setBlob RESET resetBlob NOTIFY changedBlob)
    Q_CLASSINFO("BlobEditable", "true")
    Q_PROPERTY(QStringList Names READ getNames WRITE setNames RESET resetNames NOTIFY changedNames)
    Q_CLASSINFO("NamesEditable", "true")
    Q_PROPERTY(uchar Level READ getLevel WRITE setLevel RESET resetLevel NOTIFY changedLevel)
    Q_CLASSINFO("LevelEditable", "true")
    Q_PROPERTY(char Offset READ getOffset WRITE setOffset RESET resetOffset NOTIFY changedOffset)
    Q_CLASSINFO("OffsetEditable", "true")
    Q_PROPERTY(StringMap Labels READ getLabels WRITE setLabels RESET resetLabels NOTIFY changedLabels)
    Q_CLASSINFO("LabelsEditable", "true")
    Q_PROPERTY(float Gain READ getGain WRITE setGain RESET resetGain NOTIFY changedGain)
    Q_CLASSINFO("GainEditable", "true")
    Q_PROPERTY(QString Hidden READ getHidden WRITE setHidden RESET resetHidden NOTIFY changedHidden)
    Q_CLASSINFO("HiddenEditable", "true")
    Q_CLASSINFO("HiddenNotVisible", "true")
    Q_PROPERTY(QString Scratch READ getScratch WRITE setScratch RESET resetScratch NOTIFY changedScratch)
    Q_CLASSINFO("ScratchDefault", "\"scratch\"")

public:
    // Passes its arguments straight to the base class; the format parameter lets the same set of
    // property types be tried in more than one file form.
    explicit KitchenSettings(QString path = QString(), bool autoSave = true, QObject* parent = nullptr,
                             OTSettingsFormat format = XML)
        : OTSettings(path, autoSave, parent, format)
    {
    }

    // Count is the one limited property here, with 0 and 100 matching its class-info texts.
    // Properties such as Gain and Level have no default text, so their defaults stand in these
    // lines alone. Scratch is the reverse case: it has a default text but no editable mark. The
    // map type goes in under the alias StringMap because the comma in QMap<QString, QString> would
    // split the macro argument, while commas inside parentheses, as in QPointF(0.15, 0.32), do no
    // harm.
    SETTING_LIMITED(int, Count, 5, 0, 100)
    SETTING_PLAIN(bool, Flag, false)
    SETTING_PLAIN(QString, Text, QStringLiteral("auto"))
    SETTING_PLAIN(QColor, Colour, QColor(Qt::white))
    SETTING_PLAIN(QDateTime, Born, QDateTime::fromString(QStringLiteral("1980-01-01"), Qt::ISODate))
    SETTING_PLAIN(SubjectGender::Gender, Gender, SubjectGender::Unspecified)
    SETTING_PLAIN(QPointF, Band, QPointF(0.15, 0.32))
    SETTING_PLAIN(QPoint, Spot, QPoint())
    SETTING_PLAIN(QSize, Area, QSize())
    SETTING_PLAIN(QByteArray, Blob, QByteArray())
    SETTING_PLAIN(QStringList, Names, QStringList())
    SETTING_PLAIN(uchar, Level, 0)
    SETTING_PLAIN(char, Offset, 0)
    SETTING_PLAIN(StringMap, Labels, StringMap())
    SETTING_PLAIN(float, Gain, 1.0f)
    SETTING_PLAIN(QString, Hidden, QString())
    SETTING_PLAIN(QString, Scratch, QStringLiteral("scratch"))

signals:
    // Parameters are passed by value, including the containers; Qt's implicit sharing keeps such
    // copies cheap until somebody modifies one.
    void changedCount(int value);
    void changedFlag(bool value);
    void changedText(QString value);
    void changedColour(QColor value);
    void changedBorn(QDateTime value);
    void changedGender(SubjectGender::Gender value);
    void changedBand(QPointF value);
    void changedSpot(QPoint value);
    void changedArea(QSize value);
    void changedBlob(QByteArray value);
    void changedNames(QStringList value);
    void changedLevel(uchar value);
    void changedOffset(char value);
    void changedLabels(StringMap value);
    void changedGain(float value);
    void changedHidden(QString value);
    void changedScratch(QString value);
};

// A list item of a device scene.
class VisualDeviceItem : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(double x READ getx WRITE setx RESET resetx NOTIFY changedx)
    Q_CLASSINFO("xEditable", "true")
    Q_CLASSINFO("xDefault", "0")
    Q_PROPERTY(double y READ gety WRITE sety RESET resety NOTIFY changedy)
    Q_CLASSINFO("yEditable", "true")
    Q_CLASSINFO("yDefault", "0")
    Q_PROPERTY(QString Title READ getTitle WRITE setTitle RESET resetTitle NOTIFY changedTitle)
    Q_CLASSINFO("TitleEditable", "true")
    Q_PROPERTY(QString Desc READ getDesc WRITE setDesc RESET resetDesc NOTIFY changedDesc)
    Q_CLASSINFO("DescEditable", "true")

public:
    // Takes only a parent, because an item has no file of its own: the path is empty, and its
    // content travels inside the text that VisualSetup builds from the whole list.
    explicit VisualDeviceItem(QObject* parent = nullptr)
        : OTSettings(QString(), true, parent, XML)
    {
    }

    // The names x and y are lower case, and since the macros paste the name unchanged, the
    // accessors are getx and setx and the signal is changedx. The property lines above must use
    // the same spelling.
    SETTING_PLAIN(double, x, 0.0)
    SETTING_PLAIN(double, y, 0.0)
    SETTING_PLAIN(QString, Title, QString())
    SETTING_PLAIN(QString, Desc, QString())

signals:
    void changedx(double value);
    void changedy(double value);
    void changedTitle(QString value);
    void changedDesc(QString value);
};

// An owner that keeps its device list inside one of its own text properties.
class VisualSetup : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ getName WRITE setName RESET resetName NOTIFY changedName)
    Q_CLASSINFO("NameEditable", "true")
    Q_PROPERTY(QString DeviceItems READ getDeviceItems WRITE setDeviceItems)
    Q_CLASSINFO("DeviceItemsEditable", "true")
    Q_CLASSINFO("DeviceItemsNotVisible", "true")

public:
    // The format is fixed to XML here, in line with the XML text used for the device list.
    explicit VisualSetup(QString path = QString(), bool autoSave = true, QObject* parent = nullptr)
        : OTSettings(path, autoSave, parent, XML)
    {
    }

    // Public, so callers can work on the list directly. Such changes reach the owner only after
    // setDeviceItems or linkDevices has run once, because the connections are made there and not
    // in the constructor.
    OTSettingsCollection<VisualDeviceItem> devices;

    // The text is built from the live items on every call and no field holds a copy of it, so it
    // cannot fall out of step with the list. The price is that each read serialises the whole
    // list.
    QString getDeviceItems() { return OTSettings::saveListToXmlString(devices.items); }
    void setDeviceItems(QString text)
    {
        // The list is loaded before the new connections are made, so on the first call the loading
        // itself does not mark the owner as changed.
        devices.loadFromXMLString(text);
        // Qt does not merge repeated connections to a lambda. The previous pair is therefore
        // dropped before a new pair goes in; otherwise every further load would add another mark
        // for the same change.
        links.clear();
        // DeviceItems has no NOTIFY signal and does not pass through the store call, so the change
        // is reported by property name. The name must match the Q_PROPERTY line exactly, and the
        // compiler will not notice a difference.
        auto mark = [this]() { changedProperty(QStringLiteral("DeviceItems")); };
        // Two signals are needed: this one covers an edit inside an item, the next one a change of
        // the collection. Giving this as the context object ends the connections together with the
        // owner, so the captured pointer is not used after that.
        links << QObject::connect(devices.notifier, &CollectionNotifier::itemAnyPropertyChanged, this, mark);
        links << QObject::connect(devices.notifier, &CollectionNotifier::collectionChanged, this, mark);
    }

    // Used before the list is first loaded from a file, so that new items mark the owner too.
    void linkDevices() { setDeviceItems(getDeviceItems()); }

    // An ordinary stored property beside the computed DeviceItems; it uses the macro's setter and
    // signal and does not touch the list or its links.
    SETTING_PLAIN(QString, Name, QString())

signals:
    void changedName(QString value);

private:
    // Holds the connections made in setDeviceItems so that the next call can drop them. Being
    // declared after devices, it is destroyed before it.
    ConnectionHelper links;
};
