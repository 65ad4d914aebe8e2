// The live page's settings: limits, defaults, the file, and the two text lists it keeps.

#include "pipeline/abstractgridsettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The element texts under the root of a settings file, read with Qt's XML reader.
QMap<QString, QString> readElements(const QString& path, QString* root)
{
    // A file that cannot be opened gives an empty map and leaves root as it was. An element that
    // occurs twice keeps its last text, since insert() replaces the earlier one.
    QFile file(path);
    QMap<QString, QString> values;
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QXmlStreamReader xml(&file);
    int depth = 0;
    // atEnd() also turns true on a parse error, so a broken file ends the loop and returns what
    // was read up to there.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 1)
                *root = xml.name().toString();
            else if (depth == 2) {
                const QString name = xml.name().toString();
                values.insert(name, xml.readElementText());
                // readElementText() has already read past the closing tag, so the end branch below
                // never sees it and the depth is lowered here. Without this the second property
                // would count as depth 3 and be left out, as would all after it.
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return values;
}

} // namespace

// Each test works in its own temporary folder, without a file, or on the static text functions
// alone, so none depends on what another has written.
class TestGridSettings : public QObject
{
    Q_OBJECT

private slots:
    void freshPageStartsWithItsDefaults()
    {
        QTemporaryDir dir;
        AbstractGridSettings settings(dir.filePath("PageRizeRiD.xml"));
        // reload() may report either result when there is no file; the line fails only if it
        // reports false although a file exists.
        QVERIFY(settings.reload() || !QFileInfo::exists(dir.filePath("PageRizeRiD.xml")));
        QCOMPARE(settings.getViewMode(), AbstractGridSettings::AllDevicesSignals);
        QVERIFY(settings.getLeftWidgetOpen());
        QVERIFY(settings.getRightWidgetOpen());
        QVERIFY(settings.getLockVerticalScale());
        QVERIFY(settings.getShowAccData());
        QCOMPARE(settings.getDeviceViewModes(), QString("Signals"));
        QCOMPARE(settings.getVisualYScale(), 10.0);
        QCOMPARE(settings.getVisualXSeconds(), 30.0);
        QCOMPARE(settings.getVisualEmgLowerLimit(), 3.0);
        QCOMPARE(settings.getVisualEmgUpperLimit(), 25.0);
        QCOMPARE(settings.getVisualAccYScale(), 20.0);
        QCOMPARE(settings.getVisualGyroYScale(), 0.5);
        QVERIFY(!settings.getRecordFromCamera());
        // Loading and reading defaults must not create the file; it first appears when a value
        // really changes.
        QVERIFY(!QFileInfo::exists(dir.filePath("PageRizeRiD.xml")));
    }

    void numbersAreClampedIntoTheirRange_data()
    {
        // One row per case: the property is reached by name, and stored is what must be read back
        // after given was set. Most rows step over one end of a range; the last lies inside it and
        // must come back untouched.
        QTest::addColumn<QString>("property");
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("stored");
        QTest::newRow("vertical below") << "VisualYScale" << 0.05 << 0.1;
        QTest::newRow("vertical above") << "VisualYScale" << 20000.0 << 10000.0;
        QTest::newRow("horizontal below") << "VisualXSeconds" << 1.0 << 5.0;
        QTest::newRow("horizontal above") << "VisualXSeconds" << 5000.0 << 1000.0;
        QTest::newRow("emg lower negative") << "VisualEmgLowerLimit" << -4.0 << 0.0;
        QTest::newRow("emg upper above") << "VisualEmgUpperLimit" << 900.0 << 500.0;
        QTest::newRow("accelerometer below") << "VisualAccYScale" << 0.0 << 1.0;
        QTest::newRow("gyroscope zero") << "VisualGyroYScale" << 0.0 << 0.1;
        QTest::newRow("gyroscope above") << "VisualGyroYScale" << 11.0 << 10.0;
        QTest::newRow("inside stays") << "VisualYScale" << 42.5 << 42.5;
    }

    void numbersAreClampedIntoTheirRange()
    {
        QFETCH(QString, property);
        QFETCH(double, given);
        QFETCH(double, stored);
        QTemporaryDir dir;
        AbstractGridSettings settings(dir.filePath("Page.xml"));
        // A value outside the range is not refused: setValue() still returns true and the nearest
        // limit is stored, so 20000 for the vertical scale becomes 10000.
        QVERIFY(settings.setValue(property, given));
        QCOMPARE(settings.getValue(property).toDouble(), stored);
    }

    void everyChangeIsSavedAndAnEqualValueWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("PageMultiRizeRiD.xml");
        AbstractGridSettings settings(path);
        QSignalSpy changed(&settings, &AbstractGridSettings::changedVisualYScale);
        // Two separate signals are watched: the property's own, which carries the new value, and
        // the general one for the file having been written.
        QSignalSpy saved(&settings, &OTSettings::saved);
        settings.setVisualYScale(50);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toDouble(), 50.0);
        QCOMPARE(saved.count(), 1);
        QVERIFY(QFileInfo::exists(path));

        // The file is removed so that an unwanted second save would show by bringing it back,
        // besides raising the count.
        QFile::remove(path);
        settings.setVisualYScale(50);
        // a value that clamps to the stored one is the same value
        settings.setVisualGyroYScale(0.5);
        // Both counts stay at 1: the vertical scale was already 50, and 0.5 is the gyroscope
        // scale's default, which counts as the stored value even though it was never set.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(saved.count(), 1);
        QVERIFY(!QFileInfo::exists(path));
    }

    void theFileHoldsEveryPropertyUnderTheClassAndReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("PageRizeRiD.xml");
        {
            // The writing object lives only in this block, so everything checked afterwards comes
            // from the file and not from its memory.
            AbstractGridSettings settings(path);
            settings.setViewMode(AbstractGridSettings::VisualLayout);
            settings.setDeviceNameToUserGuid("Belt->{a}");
            settings.setLastRightTab("Labels");
        }
        QString root;
        const QMap<QString, QString> elements = readElements(path, &root);
        QCOMPARE(root, QString("AbstractGridSettings"));
        // Only three properties were changed above, yet all of these must be in the file: the
        // defaults are written out too, not just the differences.
        const QStringList expected{"ReceiversSettings", "VisualYScale", "VisualXSeconds", "VisualEmgLowerLimit",
                                   "VisualEmgUpperLimit", "ViewMode", "LeftWidgetOpen", "RightWidgetOpen",
                                   "SelectedSubject", "DeviceViewModes", "RecordFromCamera", "LastCamera",
                                   "LastRightTab", "LockVerticalScale", "ShowAccData", "VisualAccYScale",
                                   "VisualGyroYScale", "DeviceNameToUserGuid"};
        for (const QString& name : expected)
            QVERIFY2(elements.contains(name), qPrintable(name));
        // The arrow contains a character that XML writers escape, so this also shows that the text
        // comes back as it was given.
        QCOMPARE(elements.value("DeviceNameToUserGuid"), QString("Belt->{a}"));

        AbstractGridSettings again(path);
        QVERIFY(again.reload());
        QCOMPARE(again.getViewMode(), AbstractGridSettings::VisualLayout);
        QCOMPARE(again.getLastRightTab(), QString("Labels"));
    }

    void viewModeTakesAnyValueOfItsEnum()
    {
        // An empty path is enough here, since only the values in memory are looked at.
        AbstractGridSettings settings(QString{});
        // The mode goes in as a plain integer under the property's name, the form in which a
        // generic caller would pass it, and must come out as the enum value.
        QVERIFY(settings.setValue("ViewMode", int(AbstractGridSettings::Coherency)));
        QCOMPARE(settings.getViewMode(), AbstractGridSettings::Coherency);
        // The type has to be registered under its short name, without the class in front, to be
        // found this way.
        QVERIFY(QMetaType::fromName("GridView").isValid());
    }

    void captionsAndHiddenPropertiesFollowTheTable()
    {
        AbstractGridSettings settings(QString{});
        QCOMPARE(AbstractGridSettings::tr_VisualYScale, QString("Vertical scale"));
        QCOMPARE(AbstractGridSettings::tr_RecordFromCamera, QString("Record"));
        const QMetaObject* meta = settings.metaObject();
        // indexOfClassInfo() gives -1 for an unknown key, which is turned into an empty string;
        // the isEmpty() checks below rely on that to show that an entry is absent.
        auto info = [meta](const char* key) {
            const int index = meta->indexOfClassInfo(key);
            return index < 0 ? QString() : QString(meta->classInfo(index).value());
        };
        for (const char* hidden : {"ReceiversSettingsNotVisible", "ViewModeNotVisible", "LastCameraNotVisible",
                                   "LastRightTabNotVisible"})
            QCOMPARE(info(hidden), QString("true"));
        QVERIFY(info("SelectedSubjectNotVisible").isEmpty());
        QCOMPARE(info("VisualEmgLowerLimitIcon"), QString(":/resources/icons/emg-lower-limit.svg"));
        QVERIFY(info("VisualEmgUpperLimitIcon").isEmpty());
        // The entry holds its own key as the text, not a readable sentence.
        QCOMPARE(info("VisualAccYScaleDescription"), QString("VisualAccYScaleDescription"));
    }

    void receiverLinesAreReadAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        // Holds the entries of the first key in map order, which need not be the first line of the
        // text.
        QTest::addColumn<QStringList>("firstEntries");
        QTest::newRow("two receivers")
            << "Bluetooth|Belt[LX2];Head\nVirtual|Generator" << QStringList{"Bluetooth", "Virtual"}
            << QStringList{"Belt[LX2]", "Head"};
        // A line without a bar, like one with nothing after it, adds no key at all rather than a
        // key with an empty list.
        QTest::newRow("line without bar") << "Virtual\nBluetooth|A" << QStringList{"Bluetooth"} << QStringList{"A"};
        QTest::newRow("nothing after bar") << "Virtual|\nBluetooth|A" << QStringList{"Bluetooth"} << QStringList{"A"};
        // Only the first bar separates the receiver from its entries; any later one belongs to the
        // device name.
        QTest::newRow("bar inside entries") << "Vori3r6|a|b;c" << QStringList{"Vori3r6"} << QStringList{"a|b", "c"};
        QTest::newRow("later line wins") << "Virtual|A\nVirtual|B;C" << QStringList{"Virtual"} << QStringList{"B", "C"};
        QTest::newRow("empty entries dropped") << "Virtual|;A;;" << QStringList{"Virtual"} << QStringList{"A"};
    }

    void receiverLinesAreReadAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, firstEntries);
        const QMap<QString, QStringList> map = AbstractGridSettings::parseReceivers(text);
        // QMap returns its keys sorted, so the expected lists are in alphabetical order.
        QCOMPARE(map.keys(), keys);
        // first() needs a map that is not empty. Every row has at least one valid line, and a
        // wrong key list has already ended the test above.
        QCOMPARE(map.first(), firstEntries);
    }

    void receiversAreWrittenInKeyOrder()
    {
        QMap<QString, QStringList> map;
        // Inserted against the alphabet on purpose: Bluetooth must still be written first. Lines
        // are joined by a line break with none at the end, entries by semicolons in the order of
        // their list.
        map.insert("Virtual", {"Generator", "Playback"});
        map.insert("Bluetooth", {"Belt"});
        const QString text = AbstractGridSettings::receiversText(map);
        QCOMPARE(text, QString("Bluetooth|Belt\nVirtual|Generator;Playback"));
        QCOMPARE(AbstractGridSettings::parseReceivers(text), map);
    }

    void deviceSubjectEntriesNeedBothSides()
    {
        // Of the seven entries three survive. Spaces around Belt and {1} are trimmed; Head has no
        // subject, {2} no device, NoArrow no arrow, and Ring has two arrows, so these are dropped.
        const QList<QPair<QString, QString>> entries = AbstractGridSettings::parseDeviceUsers(
            " Belt -> {1} ;Head->;->{2};NoArrow;Ring->{3}->x;Cap->{4};Belt->{5}");
        // Belt stays twice, in the order of the text, which is why the result is a list of pairs
        // and not a map; what a repeated device means is left to the caller.
        const QList<QPair<QString, QString>> expected{{"Belt", "{1}"}, {"Cap", "{4}"}, {"Belt", "{5}"}};
        QCOMPARE(entries, expected);
        // The writing side takes a map, so its entries come out sorted by device name, Belt before
        // Cap, each device once.
        QMap<QString, QString> map{{"Cap", "{4}"}, {"Belt", "{1}"}};
        QCOMPARE(AbstractGridSettings::deviceUsersText(map), QString("Belt->{1};Cap->{4}"));
    }
};

QTEST_GUILESS_MAIN(TestGridSettings)
#include "tst_gridsettings.moc"
