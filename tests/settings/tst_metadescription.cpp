/*
 * Checks how Q_CLASSINFO texts become description objects for a class's properties, and how text
 * and variants are written back through those descriptions. One Probe object carries the annotated
 * properties, initTestCase() binds the shared descriptor to it, and the slots look descriptions up
 * by name and compare their fields. A class info key is the property name followed by a suffix, so
 * "numberMinimum" belongs to "number". The probe and the descriptor live through the whole run, so
 * a value written in one slot is still there in the next.
 */
#include "settings/metadescription.h"
#include "settings/metadescriptor.h"

#include <QColor>
#include <QDateTime>
#include <QPoint>
#include <QPointF>
#include <QSignalSpy>
#include <QSize>
#include <QTest>

// The enums sit outside Probe, so its properties refer to a type of another class. Q_ENUM
// registers them with the meta-object system, which lets a key such as "Male" be turned into its
// value by name.
class Modes : public QObject
{
    Q_OBJECT
public:
    enum Mode { AllDevicesSignals, SingleDevice };
    Q_ENUM(Mode)
    enum Gender { Unspecified, Male, Female };
    Q_ENUM(Gender)
};

// Many properties here share one backing member, for example flags, truth and bound1 all use
// m_int. Writing through one changes the others too, so a test that stores values should pick
// properties with different members.
class Probe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int capital MEMBER m_int)
    Q_CLASSINFO("capitalEditable", "True")
    Q_PROPERTY(int flags MEMBER m_int)
    Q_CLASSINFO("flagsEditable", "true")
    Q_CLASSINFO("flagsNotVisible", "false")
    Q_CLASSINFO("flagsNoDefault", "false")
    Q_CLASSINFO("flagsReadOnly", "")
    Q_CLASSINFO("flagsDisplayName", "Flags shown")
    Q_CLASSINFO("flagsIcon", ":/icons/shuffle.svg")
    Q_CLASSINFO("flagsPriority", "7")
    Q_PROPERTY(Modes::Mode mode MEMBER m_mode)
    Q_CLASSINFO("modeDefault", "AllDevicesSignals")
    Q_PROPERTY(Modes::Gender gender MEMBER m_gender)
    Q_CLASSINFO("genderDefault", "Modes::Female")
    Q_PROPERTY(QString word MEMBER m_text)
    Q_CLASSINFO("wordDefault", "\"auto\"")
    Q_CLASSINFO("wordPriority", "abc")
    Q_PROPERTY(QString empty MEMBER m_text)
    Q_CLASSINFO("emptyDefault", "\"\"")
    Q_PROPERTY(int truth MEMBER m_int)
    Q_CLASSINFO("truthDefault", "true")
    Q_PROPERTY(double number MEMBER m_double)
    Q_CLASSINFO("numberDefault", "0.1f")
    Q_CLASSINFO("numberMinimum", "0.1f")
    Q_CLASSINFO("numberMaximum", "QPointF(2, 3)")
    Q_CLASSINFO("numberStep", "abc")
    Q_CLASSINFO("numberMaxWidth", "12.7")
    Q_CLASSINFO("numberMinWidth", "wide")
    Q_CLASSINFO("numberDescription", "")
    Q_CLASSINFO("numberPlaceholder", "type here")
    Q_CLASSINFO("numberSuggestions", "5, 10, 20")
    Q_PROPERTY(QColor white MEMBER m_colour)
    Q_CLASSINFO("whiteDefault", "Qt::white")
    Q_PROPERTY(QColor red MEMBER m_colour)
    Q_CLASSINFO("redDefault", "QColor(\"red\")")
    Q_PROPERTY(QColor hex MEMBER m_colour)
    Q_CLASSINFO("hexDefault", "QColor(\"#00AACC\")")
    Q_PROPERTY(QColor opaque MEMBER m_colour)
    Q_CLASSINFO("opaqueDefault", "QColor(0x00AACC)")
    Q_PROPERTY(QString overridden MEMBER m_text)
    Q_CLASSINFO("overriddenDefault", "\"plain\"")
    Q_CLASSINFO("overriddenDefaultOverride", "\"override\"")
    Q_PROPERTY(QString called MEMBER m_text)
    Q_CLASSINFO("calledDefault", "defaultTitle()")
    Q_PROPERTY(QString uncalled MEMBER m_text)
    Q_CLASSINFO("uncalledDefault", "missingMethod()")
    Q_PROPERTY(QDateTime invalid MEMBER m_time)
    Q_CLASSINFO("invalidDefault", "QDateTime()")
    Q_PROPERTY(QDateTime now MEMBER m_time)
    Q_CLASSINFO("nowDefault", "QDateTime::currentDateTime()")
    Q_PROPERTY(QDateTime born MEMBER m_time)
    Q_CLASSINFO("bornDefault", "QDateTime::fromString(\"1980-01-01\",Qt::ISODate)")
    Q_PROPERTY(int bound1 MEMBER m_int)
    Q_CLASSINFO("bound1VisibleBound", "A")
    Q_PROPERTY(int bound2 MEMBER m_int)
    Q_CLASSINFO("bound2VisibleBound", "A;B:x")
    Q_PROPERTY(int bound3 MEMBER m_int)
    Q_CLASSINFO("bound3VisibleBound", ";")
    Q_PROPERTY(int bound4 MEMBER m_int)
    Q_CLASSINFO("bound4VisibleBound", "!BetweenAnnotations;ImagePath:!'';SignalType:!Random&&!ECG;Time:10:30")
    Q_PROPERTY(int bound5 MEMBER m_int)
    Q_CLASSINFO("bound5VisibleBinded", "Old:1")
    Q_PROPERTY(int bound6 MEMBER m_int)
    Q_CLASSINFO("bound6VisibleBinded", "Old:1")
    Q_CLASSINFO("bound6VisibleBound", "New:2")
    Q_PROPERTY(QString file MEMBER m_text)
    Q_CLASSINFO("fileSpecialType", "PickFile:*.png *.jpg")
    Q_PROPERTY(QString range MEMBER m_text)
    Q_CLASSINFO("rangeSpecialType", "Range")
    Q_PROPERTY(QString twice MEMBER m_text)
    Q_CLASSINFO("twiceCategory", "first")
    Q_CLASSINFO("twiceCategory", "last")
    Q_PROPERTY(int readOnlyProperty READ readOnlyProperty)
    Q_PROPERTY(QPointF point MEMBER m_point)
    Q_PROPERTY(QPoint spot MEMBER m_spot)
    Q_PROPERTY(QSize area MEMBER m_size)
    Q_PROPERTY(int watched READ watched WRITE setWatched NOTIFY watchedChanged)

public:
    // Q_INVOKABLE makes the method callable by name, which the class info "defaultTitle()" on
    // called needs: the default text becomes the result, "from method".
    Q_INVOKABLE QString defaultTitle() const { return QStringLiteral("from method"); }
    // The property has a READ function and no WRITE, so the descriptor is expected to leave it
    // out.
    int readOnlyProperty() const { return 1; }
    int watched() const { return m_watched; }
    // Does nothing when the value is unchanged, so the signal stands for a real change;
    // notifySignalReachesTheDescription() counts on the second setWatched(4) staying silent.
    void setWatched(int value)
    {
        if (value == m_watched)
            return;
        m_watched = value;
        // The signal carries no value, so a listener has to read the property back. It must
        // therefore follow the assignment, or the description would report the old number.
        emit watchedChanged();
    }

    int m_int = 0;
    double m_double = 0;
    QString m_text;
    QColor m_colour;
    QDateTime m_time;
    QPointF m_point;
    QPoint m_spot;
    QSize m_size;
    Modes::Mode m_mode = Modes::AllDevicesSignals;
    Modes::Gender m_gender = Modes::Unspecified;
    int m_watched = 0;

signals:
    void watchedChanged();
};

// Overrides one class info of the base and adds one property, which shows that attributes are
// merged along the inheritance chain: number gets the minimum -5 from here and keeps the maximum
// from Probe.
class DerivedProbe : public Probe
{
    Q_OBJECT
    Q_CLASSINFO("numberMinimum", "-5")
    Q_PROPERTY(int extra MEMBER m_int)
};

// Qt Test runs initTestCase() first and then the private slots in the order they are declared. A
// slot ending in _data() fills the table whose rows the slot of the same base name then goes
// through.
class tst_MetaDescription : public QObject
{
    Q_OBJECT

    Probe probe;
    // Declared after probe, so it is destroyed before the object it describes.
    MetaDescriptor descriptor;

    // The tests dereference the result without a check, so pass names that Probe declares as
    // writable properties; an unknown name gives null.
    AbstractMetaDescription* d(const char* name) { return descriptor.propertyByName(QLatin1String(name)); }

private slots:
    void initTestCase() { descriptor.set(&probe); }

    void buildsWritablePropertiesInOrder()
    {
        QCOMPARE(descriptor.getClassName(), QStringLiteral("Probe"));
        QCOMPARE(descriptor.at(0)->name, QStringLiteral("capital"));
        // objectName is writable but comes from QObject itself, and such inherited properties are
        // not described.
        QVERIFY(!descriptor.propertyByName(QStringLiteral("objectName")));
        QVERIFY(!descriptor.propertyByName(QStringLiteral("readOnlyProperty")));
        // An index out of range gives null, both below zero and at count(), one past the last
        // entry.
        QVERIFY(!descriptor.at(-1));
        QVERIFY(!descriptor.at(descriptor.count()));
        // The index by name and the ordered list must stay the same size; an entry lost from
        // either one would show here.
        QCOMPARE(descriptor.count(), int(descriptor.descriptionsByName.size()));

        DerivedProbe derived;
        MetaDescriptor inherited;
        inherited.set(&derived);
        QCOMPARE(inherited.getClassName(), QStringLiteral("DerivedProbe"));
        QCOMPARE(inherited.at(0)->name, QStringLiteral("capital"));
        // Inherited properties come first, so the property of the derived class is the last one.
        QCOMPARE(inherited.at(inherited.count() - 1)->name, QStringLiteral("extra"));
        // The most derived class's attribute wins.
        QCOMPARE(inherited.propertyByName(QStringLiteral("number"))->minimum, -5.0);
        QCOMPARE(inherited.propertyByName(QStringLiteral("number"))->maximum, 2.0);
    }

    // Editable needs the exact text "true", so "True" on capital does not count. NotVisible,
    // NoDefault and ReadOnly work by being present, whatever their text: "false" and even an empty
    // string switch them on.
    void flagsFollowPresenceAndExactText()
    {
        QVERIFY(!d("capital")->editable);
        AbstractMetaDescription* flags = d("flags");
        QVERIFY(flags->editable);
        QVERIFY(!flags->visible);
        QVERIFY(!flags->allowDefault);
        QVERIFY(flags->readOnly);
        // shown is separate from visible: NotVisible clears the one and leaves the other set.
        QVERIFY(flags->shown);
        QCOMPARE(flags->displayName, QStringLiteral("Flags shown"));
        QCOMPARE(flags->icon, QStringLiteral(":/icons/shuffle.svg"));
        QCOMPARE(flags->priority, 7);
        QVERIFY(!flags->hasDefault);
        QCOMPARE(d("capital")->displayName, QStringLiteral("capital"));
        // Without a Priority entry the value is 2147483647, the largest 32-bit int. An entry that
        // is not a number, "abc" on word, gives 0 instead.
        QCOMPARE(d("capital")->priority, 2147483647);
        QCOMPARE(d("word")->priority, 0);
        // The same key is given twice in Probe, and the later entry wins.
        QCOMPARE(d("twice")->category, QStringLiteral("last"));
    }

    void defaultTexts_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("text");
        QTest::newRow("enum without scope") << "mode" << "AllDevicesSignals";
        QTest::newRow("enum with scope") << "gender" << "Female";
        QTest::newRow("quoted text") << "word" << "auto";
        QTest::newRow("empty quotes") << "empty" << "";
        // For a numeric property letters are removed from the text, so "0.1f" becomes "0.1" while
        // "true" on an int leaves nothing.
        QTest::newRow("letters dropped from a number") << "truth" << "";
        QTest::newRow("float suffix") << "number" << "0.1";
        QTest::newRow("Qt colour") << "white" << "#ffffff";
        QTest::newRow("named colour") << "red" << "#ff0000";
        // The quoted hex text keeps its upper case, whereas colours given by name come out as
        // lower-case hex.
        QTest::newRow("hex colour") << "hex" << "#00AACC";
        QTest::newRow("colour expression kept") << "opaque" << "QColor(0x00AACC)";
        QTest::newRow("override") << "overridden" << "override";
        QTest::newRow("method") << "called" << "from method";
        // When no method of that name can be called, the text stays as written, parentheses
        // included.
        QTest::newRow("unknown method") << "uncalled" << "missingMethod()";
        QTest::newRow("invalid date-time") << "invalid" << "";
        QTest::newRow("expression kept") << "born" << "QDateTime::fromString(\"1980-01-01\",Qt::ISODate)";
    }

    void defaultTexts()
    {
        QFETCH(QString, property);
        QFETCH(QString, text);
        AbstractMetaDescription* description = descriptor.propertyByName(property);
        QVERIFY(description);
        // Some rows expect an empty text, so defaultText alone could not tell an empty default
        // from a missing one.
        QVERIFY(description->hasDefault);
        QCOMPARE(description->defaultText, text);
    }

    // A default on an enum property changes the type name to "Enum", yet enumerator() still leads
    // to the real Gender enum, so its keys stay available.
    void enumDefaultsRetypeTheDescription()
    {
        QCOMPARE(d("gender")->typeName, QStringLiteral("Enum"));
        QCOMPARE(d("gender")->metaTypeId, 2);
        QVERIFY(d("gender")->isEnumType());
        QCOMPARE(QString::fromLatin1(d("gender")->enumerator().name()), QStringLiteral("Gender"));
        // Unlike the fromString() expression on born, currentDateTime() is evaluated, and the
        // result is text in Qt::TextDate form. The time was taken when the descriptor was set up,
        // hence the tolerance of 60 seconds.
        const QDateTime now = QDateTime::fromString(d("now")->defaultText, Qt::TextDate);
        QVERIFY(now.isValid());
        QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 60);
    }

    void numbersAndWidths()
    {
        AbstractMetaDescription* number = d("number");
        QVERIFY(number->hasMinimum);
        QCOMPARE(number->minimum, 0.1);
        QVERIFY(number->hasMaximum);
        // The text is "QPointF(2, 3)", of which the first number counts.
        QCOMPARE(number->maximum, 2.0);
        QVERIFY(!number->hasStep);
        QVERIFY(number->hasMaxWidth);
        // Widths are whole numbers: "12.7" is cut to 12, while "wide" leaves the flag off and the
        // value at -1.
        QCOMPARE(number->maxWidth, 12);
        QVERIFY(!number->hasMinWidth);
        QCOMPARE(number->minWidth, -1);
        // An empty text leaves no entry in extras. Other texts are stored under the suffix as they
        // stand, so "5, 10, 20" is not split into a list.
        QVERIFY(!number->extras.contains(QStringLiteral("Description")));
        QCOMPARE(number->extras.value(QStringLiteral("Placeholder")), QStringLiteral("type here"));
        QCOMPARE(number->extras.value(QStringLiteral("Suggestions")), QStringLiteral("5, 10, 20"));
    }

    // Rules are separated by ";" and a rule splits into name and condition at its first ":", so
    // "Time:10:30" gives Time with "10:30". A name without a condition means "true", and with a
    // leading "!" it means "false".
    void visibilityRules()
    {
        using Rules = QMap<QString, QString>;
        QCOMPARE(d("bound1")->visibleBound, (Rules{{"A", "true"}}));
        QCOMPARE(d("bound2")->visibleBound, (Rules{{"A", "true"}, {"B", "x"}}));
        QCOMPARE(d("bound3")->visibleBound, (Rules{{"", "true"}}));
        QCOMPARE(d("bound4")->visibleBound, (Rules{{"BetweenAnnotations", "false"},
                                                   {"ImagePath", "!''"},
                                                   {"SignalType", "!Random&&!ECG"},
                                                   {"Time", "10:30"}}));
        // The key VisibleBinded is accepted as well, but VisibleBound takes over when a property
        // has both.
        QCOMPARE(d("bound5")->visibleBound, (Rules{{"Old", "1"}}));
        QCOMPARE(d("bound6")->visibleBound, (Rules{{"New", "2"}}));
    }

    // The text splits at the colon into the option and its extensions; "Range" has no colon, so
    // its extensions stay empty.
    void specialTypes()
    {
        QVERIFY(d("file")->hasSpecialType);
        QCOMPARE(d("file")->pickOption, QStringLiteral("PickFile"));
        QCOMPARE(d("file")->pickExtensions, QStringLiteral("*.png *.jpg"));
        QCOMPARE(d("range")->pickOption, QStringLiteral("Range"));
        QCOMPARE(d("range")->pickExtensions, QString());
        QVERIFY(!d("word")->hasSpecialType);
    }

    void pointsAndSizes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("constructor") << "QPointF(1.5, 2)" << true << 1.5 << 2.0;
        QTest::newRow("bare") << "3,4" << true << 3.0 << 4.0;
        QTest::newRow("size") << "QSize(640, 480)" << true << 640.0 << 480.0;
        QTest::newRow("three") << "1,2,3" << false << 0.0 << 0.0;
        QTest::newRow("one") << "7" << false << 0.0 << 0.0;
        // Success depends on there being two parts, not on their being numbers: "a,b" is accepted
        // and both parts read as 0.
        QTest::newRow("not numbers") << "a,b" << true << 0.0 << 0.0;
    }

    void pointsAndSizes()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, x);
        QFETCH(double, y);
        // Both start at 0, so the rejected rows also show that nothing was stored: "1,2,3" must
        // not leave 1 and 2 behind.
        double px = 0, py = 0;
        QCOMPARE(MetaDescription::parsePointOrSize(text, px, py), ok);
        QCOMPARE(px, x);
        QCOMPARE(py, y);
    }

    // Each refused write is followed by a look at the member, which must still hold the value of
    // the last accepted one.
    void textValues()
    {
        QVERIFY(descriptor.setTextValue(QStringLiteral("POINT"), QStringLiteral("QPointF(1.5, -2.25)")));
        QCOMPARE(probe.m_point, QPointF(1.5, -2.25));
        // Fractions are cut toward zero for an integer point: 2.9 and -3.9 give 2 and -3, where
        // rounding would give 3 and -4.
        QVERIFY(descriptor.setTextValue(QStringLiteral("spot"), QStringLiteral("2.9,-3.9")));
        QCOMPARE(probe.m_spot, QPoint(2, -3));
        QVERIFY(descriptor.setTextValue(QStringLiteral("area"), QStringLiteral("QSize(640, 480)")));
        QCOMPARE(probe.m_size, QSize(640, 480));
        QVERIFY(!descriptor.setTextValue(QStringLiteral("area"), QStringLiteral("1,2,3")));
        QCOMPARE(probe.m_size, QSize(640, 480));

        QVERIFY(descriptor.setTextValue(QStringLiteral("gender"), QStringLiteral("Male")));
        QCOMPARE(probe.m_gender, Modes::Male);
        QVERIFY(!descriptor.setTextValue(QStringLiteral("gender"), QStringLiteral("Neither")));
        QCOMPARE(probe.m_gender, Modes::Male);
        QVERIFY(descriptor.setTextValue(QStringLiteral("number"), QStringLiteral("2.5")));
        QCOMPARE(probe.m_double, 2.5);
        QVERIFY(!descriptor.setTextValue(QStringLiteral("number"), QStringLiteral("abc")));
        QCOMPARE(probe.m_double, 2.5);
        // Eight hex digits put alpha first: 80 is alpha 128, then ff, 00 and 00 are red, green and
        // blue.
        QVERIFY(descriptor.setTextValue(QStringLiteral("white"), QStringLiteral("#80ff0000")));
        QCOMPARE(probe.m_colour, QColor(255, 0, 0, 128));
        QVERIFY(!descriptor.setTextValue(QStringLiteral("noSuchProperty"), QStringLiteral("1")));
        // An invalid variant must not write a blank value.
        QVERIFY(!descriptor.setValue(QStringLiteral("number"), QVariant()));
        QCOMPARE(probe.m_double, 2.5);
    }

    void notifySignalReachesTheDescription()
    {
        AbstractMetaDescription* watched = d("watched");
        QSignalSpy spy(watched, &AbstractMetaDescription::valueChanged);
        probe.setWatched(4);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 4);
        probe.setWatched(4);
        QCOMPARE(spy.size(), 1);
    }

    void caseInsensitiveLookups()
    {
        QCOMPARE(descriptor.propertyByName(QStringLiteral("NUMBER")), descriptor.propertyByName(QStringLiteral("number")));
        QVERIFY(descriptor.setValue(QStringLiteral("Number"), 3.0));
        QCOMPARE(probe.m_double, 3.0);
        QCOMPARE(descriptor.getPropertiesNameAndType().value(QStringLiteral("point")), QStringLiteral("QPointF"));
    }

    // QPointer turns null when its object is deleted, so the checks prove that neither a second
    // set() nor clear() deletes the earlier descriptions at once. A holder of an old pointer can
    // still use it at that moment.
    void rebuildingKeepsOldDescriptionsAlive()
    {
        Probe other;
        MetaDescriptor local;
        local.set(&other);
        QPointer<AbstractMetaDescription> first = local.at(0);
        local.set(&other);
        QVERIFY(first);
        QVERIFY(first != local.at(0));
        local.clear();
        QCOMPARE(local.count(), 0);
        QVERIFY(first);
    }
};

// A QCoreApplication is enough, as no test opens a window. The .moc include must come after the
// classes, because they are declared with Q_OBJECT in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_MetaDescription)
#include "tst_metadescription.moc"
