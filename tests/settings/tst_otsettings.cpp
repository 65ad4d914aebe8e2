/*
 * Checks that settings objects write themselves to XML or JSON files and read them back, and what
 * becomes of the file when that goes wrong. A test typically puts an object on a path in a
 * temporary folder, changes it through setters or by name, and compares the bytes on disk, the
 * values read by a second object and the number of signals. With auto-save on, an effective change
 * writes the file once; a damaged file is moved aside and none of it is applied; a failed save
 * leaves the previous file untouched. Slots that share the class's folder use different file
 * names.
 */
#include "childprocess.h"
#include "testsettings.h"
#include "testfolders.h"

#include "settings/metadescription.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives an empty array, just like an empty file. Where two results
// are compared, one has to be checked for content first, or two missing files would count as
// equal.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Replaces any earlier content. QVERIFY and QCOMPARE return from this helper alone: the test is
// marked as failed, but its remaining lines still run.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QString reference(const char* name)
{
    return SIGMORA_TEST_DATA_DIR + QStringLiteral("/settings/") + QLatin1String(name);
}

// Runs Python's own XML parser over a file and gives "tag=text" per child of the root.
QStringList pythonElements(const QString& path)
{
    // A second, independent parser catches errors that the writer and the reader of the settings
    // would share. Newlines inside a text are escaped, so a value still takes one line, and the
    // first line names the root tag.
    ChildProcess python;
    python.start(QStringLiteral(SIGMORA_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, xml.etree.ElementTree as ET\n"
                                 "root = ET.parse(sys.argv[1]).getroot()\n"
                                 "sys.stdout.buffer.write(('root=' + root.tag + '\\n').encode('utf-8'))\n"
                                 "for e in root:\n"
                                 "    t = (e.text or '').replace('\\n', '\\\\n')\n"
                                 "    sys.stdout.buffer.write((e.tag + '=' + t + '\\n').encode('utf-8'))\n"),
                  path});
    // The error text is returned as the single element, so the failing comparison in the test
    // prints what went wrong.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError())};
    // Skipping empty parts drops the piece after the final newline. An element without text still
    // counts, because it gives "Title=".
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class tst_OTSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Builds the name without creating anything on disk.
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    // With an invalid folder filePath() would return an empty string and the tests would run
    // without a file; a failure here makes Qt Test skip them.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // An object with untouched defaults must give the reference file byte for byte, both on disk
    // and through saveToString().
    void xmlFormMatchesTheReferenceFile()
    {
        DeviceSettings settings(path("device.xml"));
        QVERIFY(settings.save());
        const QByteArray expected = readAll(reference("DeviceSettings.xml"));
        // readAll() hides a missing file, so this makes sure that there is something to compare
        // with.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(readAll(path("device.xml")), expected);
        QCOMPARE(settings.saveToString().toUtf8(), expected);

        const QStringList elements = pythonElements(path("device.xml"));
        QCOMPARE(elements.value(0), QStringLiteral("root=DeviceSettings"));
        QCOMPARE(elements.value(1), QStringLiteral("VisualYScale=10"));
        // One line for the root and nine for the properties.
        QCOMPARE(elements.size(), 10);
    }

    void valuesOfEveryTypeSurviveTheFile()
    {
        const QString file = path("kitchen.xml");
        {
            // There is no call of save() in this block: auto-save is on by default, so the file is
            // up to date after each setter.
            KitchenSettings settings(file);
            settings.setCount(42);
            settings.setFlag(true);
            // The text combines characters that XML must escape, letters outside ASCII and the ";"
            // that separates the numbers of a point.
            settings.setText(QStringLiteral("a < b & \"c\" > d; Привет"));
            settings.setColour(QColor(0, 170, 204, 128));
            settings.setBorn(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 890)));
            settings.setGender(SubjectGender::Female);
            settings.setBand(QPointF(1.5, 2));
            settings.setSpot(QPoint(-3, 4));
            settings.setArea(QSize(640, 480));
            // The length is given because the data starts with a zero byte, where the constructor
            // would otherwise stop. The four bytes 00 01 fe ff are "AAH+/w==" in Base64.
            settings.setBlob(QByteArray("\x00\x01\xfe\xff", 4));
            settings.setNames({QStringLiteral("one"), QStringLiteral("two words")});
            settings.setLevel(200);
            settings.setOffset(-100);
            settings.setLabels({{QStringLiteral("left"), QStringLiteral("L")}, {QStringLiteral("right"), QStringLiteral("R")}});
            // Must be written as "0.1" in float precision; widened to double first, the value
            // would show up as 0.10000000149.
            settings.setGain(0.1f);
            settings.setHidden(QStringLiteral("kept"));
            // Unlike Hidden, this property is not stored: the file must not mention it, and the
            // object loaded below keeps its own default, "scratch".
            settings.setScratch(QStringLiteral("not stored"));
        }
        const QStringList elements = pythonElements(file);
        QCOMPARE(elements.value(0), QStringLiteral("root=KitchenSettings"));
        QVERIFY(elements.contains(QStringLiteral("Text=a < b & \"c\" > d; Привет")));
        // Alpha comes first: 128 is 80 in hex, followed by 00, aa and cc for 0, 170 and 204.
        QVERIFY(elements.contains(QStringLiteral("Colour=#8000aacc")));
        QVERIFY(elements.contains(QStringLiteral("Born=2021-03-04T05:06:07.890")));
        QVERIFY(elements.contains(QStringLiteral("Gender=Female")));
        QVERIFY(elements.contains(QStringLiteral("Band=1.5;2")));
        QVERIFY(elements.contains(QStringLiteral("Spot=-3;4")));
        QVERIFY(elements.contains(QStringLiteral("Area=640;480")));
        QVERIFY(elements.contains(QStringLiteral("Blob=AAH+/w==")));
        QVERIFY(elements.contains(QStringLiteral("Level=200")));
        QVERIFY(elements.contains(QStringLiteral("Offset=-100")));
        QVERIFY(elements.contains(QStringLiteral("Gain=0.1")));
        QVERIFY(elements.contains(QStringLiteral("Hidden=kept")));
        QVERIFY(!elements.join(QLatin1Char('\n')).contains(QStringLiteral("Scratch")));
        // The raw bytes are checked here, since Python has already turned the escapes back into
        // characters.
        QVERIFY(readAll(file).contains("&lt; b &amp; &quot;c&quot; &gt; d"));
        // A map becomes nested elements with the keys as tags. The Python helper reports just the
        // text before the first child, so it cannot show them.
        QVERIFY(readAll(file).contains("<Labels>\n        <left>L</left>\n        <right>R</right>\n    </Labels>"));

        KitchenSettings loaded(file);
        // Constructing an object on a path does not read the file; the values stay at their
        // defaults until reload().
        QVERIFY(loaded.reload());
        QCOMPARE(loaded.getCount(), 42);
        QCOMPARE(loaded.getFlag(), true);
        QCOMPARE(loaded.getText(), QStringLiteral("a < b & \"c\" > d; Привет"));
        QCOMPARE(loaded.getColour(), QColor(0, 170, 204, 128));
        QCOMPARE(loaded.getBorn(), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 890)));
        QCOMPARE(loaded.getGender(), SubjectGender::Female);
        QCOMPARE(loaded.getBand(), QPointF(1.5, 2));
        QCOMPARE(loaded.getSpot(), QPoint(-3, 4));
        QCOMPARE(loaded.getArea(), QSize(640, 480));
        QCOMPARE(loaded.getBlob(), QByteArray("\x00\x01\xfe\xff", 4));
        QCOMPARE(loaded.getNames(), (QStringList{QStringLiteral("one"), QStringLiteral("two words")}));
        // The cast makes the comparison and any failure message work on numbers, whatever narrow
        // type the getter returns.
        QCOMPARE(int(loaded.getLevel()), 200);
        QCOMPARE(int(loaded.getOffset()), -100);
        QCOMPARE(loaded.getLabels().value(QStringLiteral("right")), QStringLiteral("R"));
        QCOMPARE(loaded.getGain(), 0.1f);
        QCOMPARE(loaded.getHidden(), QStringLiteral("kept"));
        QCOMPARE(loaded.getScratch(), QStringLiteral("scratch"));
    }

    void savesOncePerEffectiveChange()
    {
        const QString file = path("autosave.xml");
        DeviceSettings settings(file);
        QSignalSpy saved(&settings, &OTSettings::saved);
        QSignalSpy changed(&settings, &AbstractSettings::propertyChanged);
        QSignalSpy title(&settings, &DeviceSettings::changedTitle);

        settings.setTitle(QStringLiteral("EEG 1"));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(changed.size(), 1);
        // propertyChanged carries the property's name, while changedTitle is the signal of this
        // one property.
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("Title"));
        QCOMPARE(title.size(), 1);
        QVERIFY(readAll(file).contains("<Title>EEG 1</Title>"));

        // With the file gone, an unneeded write would bring it back, so its absence proves that
        // setting an equal value writes nothing.
        QFile::remove(file);
        settings.setTitle(QStringLiteral("EEG 1"));
        // True means that the value was accepted, not that it changed anything.
        QVERIFY(settings.setValue(QStringLiteral("title"), QStringLiteral("EEG 1")));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!QFileInfo::exists(file));

        // Switching auto-save off stops the writing but not the change signals: changed goes to 2
        // while saved stays at 1.
        settings.setAutoSave(false);
        settings.setTitle(QStringLiteral("EEG 2"));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(changed.size(), 2);
        QVERIFY(!QFileInfo::exists(file));
    }

    // A write left to the settings' thread lands in the order asked for, is waited for by a later save, a reload
    // and the object's end, and reports saved() on the object's own thread.
    void backgroundSavesKeepTheirOrder()
    {
        const QString file = path("background.xml");
        {
            // The second argument turns auto-save off, so the setter writes nothing and
            // saveInBackground() makes the one write.
            auto* learner = new DeviceSettings(file, false);
            learner->setTitle(QStringLiteral("first"));
            learner->saveInBackground();
            // gone at once: the end waits for the write, read here without any wait of the settings' own
            delete learner;
            QVERIFY(readAll(file).contains("<Title>first</Title>"));
        }

        DeviceSettings learner(file, false);
        QSignalSpy saved(&learner, &OTSettings::saved);
        learner.setMeditationLowThreshold(4);
        learner.saveInBackground();
        // another object on the same file saves after it: the file keeps the later one
        DeviceSettings dialog(file);
        dialog.setSelectedVariant(QStringLiteral("16 channels"));
        // dialog never read the file, and a save writes the whole object. It therefore replaces
        // the learner's threshold of 4 with its own default of 1.
        QByteArray bytes = readAll(file);
        QVERIFY(bytes.contains("<SelectedVariant>16 channels</SelectedVariant>"));
        QVERIFY(bytes.contains("<MeditationLowThreshold>1</MeditationLowThreshold>"));

        // The same happens the other way round: the learner's full state goes over the dialog's,
        // so the threshold is 4 again and the variant is empty.
        learner.saveInBackground();
        DeviceSettings reader(file);
        QVERIFY(reader.reload());
        QCOMPARE(reader.getMeditationLowThreshold(), 4.0f);
        QVERIFY(reader.getSelectedVariant().isEmpty());

        // The result of a background write reaches the object through the event loop, so this has
        // to wait and process events; two background saves give two signals.
        QTRY_COMPARE(saved.size(), 2);
        QVERIFY(learner.lastSaveError().isEmpty());
    }

    // The rows show a range from 0.1 to 10000. Infinity goes to the upper end like any large
    // number, and not-a-number, which no comparison would catch, goes to the minimum.
    void limitsClamp_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        QTest::newRow("inside") << 20.0 << 20.0;
        QTest::newRow("above maximum") << 20000.0 << 10000.0;
        QTest::newRow("below minimum") << -1.0 << 0.1;
        QTest::newRow("not a number") << qQNaN() << 0.1;
        QTest::newRow("infinity") << qInf() << 10000.0;
    }

    void limitsClamp()
    {
        QFETCH(double, value);
        QFETCH(double, stored);
        DeviceSettings settings;
        QSignalSpy spy(&settings, &DeviceSettings::changedVisualYScale);
        settings.setVisualYScale(value);
        QCOMPARE(settings.getVisualYScale(), stored);
        // No row stores the default of 10, so the first call is a change in each of them.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), stored);
        // Clamping has to come before the comparison with the stored value: 20000 becomes 10000
        // again, which is no change. Compared unclamped, it would signal a second time.
        QVERIFY(settings.setValue(QStringLiteral("VISUALYSCALE"), value));
        QCOMPARE(settings.getVisualYScale(), stored);
        QCOMPARE(spy.size(), 1);
    }

    void reloadAppliesTheFileWithoutSaving()
    {
        const QString file = path("reload.xml");
        // The file mixes cases: the root tag is not checked, a tag in the wrong letter case is
        // ignored, a known tag inside an unknown element is applied, and "abc" is no number.
        writeAll(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Whatever>\n"
                       "  <VisualYScale>50</VisualYScale>\n"
                       "  <visualxseconds>5</visualxseconds>\n"
                       "  <Unknown><Title>nested</Title><Deeper a=\"1\"><x/></Deeper></Unknown>\n"
                       "  <ConstantValue>abc</ConstantValue>\n"
                       "</Whatever>\n");
        // Auto-save stays off until the 7 is set, as the setter would otherwise replace the file
        // prepared above.
        DeviceSettings settings(file, false);
        settings.setConstantValue(7);
        settings.setAutoSave(true);
        QSignalSpy saved(&settings, &OTSettings::saved);
        QSignalSpy reloaded(&settings, &OTSettings::reloaded);
        QSignalSpy changed(&settings, &AbstractSettings::propertyChanged);
        QVERIFY(settings.reload());
        QCOMPARE(reloaded.size(), 1);
        // Auto-save is on, yet applying values from the file does not write it again.
        QCOMPARE(saved.size(), 0);
        QCOMPARE(settings.getVisualYScale(), 50.0);
        // Tags are matched by exact case, so 30 is still the default, although access by name
        // ignores case.
        QCOMPARE(settings.getVisualXSeconds(), 30.0);
        QCOMPARE(settings.getTitle(), QStringLiteral("nested"));
        QCOMPARE(settings.getConstantValue(), 7.0);
        // VisualYScale and Title changed; the unreadable ConstantValue kept its 7 and signals
        // nothing.
        QCOMPARE(changed.size(), 2);
        QVERIFY(readAll(file).contains("abc"));
    }

    // Without a path there is nothing to read, so reload() fails silently, whereas save() succeeds
    // and even reports saved(). saveAs() does need a path.
    void noPathAndNoFile()
    {
        DeviceSettings unbound;
        QSignalSpy reloaded(&unbound, &OTSettings::reloaded);
        QSignalSpy saved(&unbound, &OTSettings::saved);
        QVERIFY(!unbound.reload());
        QCOMPARE(reloaded.size(), 0);
        QVERIFY(unbound.save());
        QCOMPARE(saved.size(), 1);
        QVERIFY(!unbound.saveAs(QString()));

        const QString file = path("fresh/none.xml");
        DeviceSettings fresh(file);
        // The constructor creates the parent folder, though not the file.
        QVERIFY(QFileInfo(path("fresh")).isDir());
        QSignalSpy freshReloaded(&fresh, &OTSettings::reloaded);
        // A missing file is not an error: the defaults stay, reloaded() is sent and nothing is
        // created, not even a temporary file.
        QVERIFY(fresh.reload());
        QCOMPARE(freshReloaded.size(), 1);
        QCOMPARE(fresh.getVisualYScale(), 10.0);
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(QDir(path("fresh")).entryList(QDir::Files).isEmpty());
    }

    // The signal is sent for each call, including one that repeats the same path and one that
    // clears it, hence three.
    void setFilepathCreatesTheFolderAndAlwaysSignals()
    {
        DeviceSettings settings;
        QSignalSpy spy(&settings, &OTSettings::filePathChanged);
        settings.setFilepath(path("a/b/c/settings.xml"));
        QVERIFY(QFileInfo(path("a/b/c")).isDir());
        settings.setFilepath(path("a/b/c/settings.xml"));
        settings.setFilepath(QString());
        QCOMPARE(spy.size(), 3);
        QCOMPARE(settings.getFilepath(), QString());
    }

    // Unlike reload(), loading from a string counts as ordinary changes. Of the three values, 30
    // equals the default of VisualXSeconds, so two saves follow.
    void loadingTextsSavesPerChangedProperty()
    {
        const QString file = path("fromtext.xml");
        DeviceSettings settings(file);
        QSignalSpy saved(&settings, &OTSettings::saved);
        QSignalSpy reloaded(&settings, &OTSettings::reloaded);
        settings.loadFromXMLString(QStringLiteral("<X><VisualYScale>20</VisualYScale><Title>T</Title><VisualXSeconds>30</VisualXSeconds></X>"));
        QCOMPARE(saved.size(), 2);
        QCOMPARE(reloaded.size(), 1);

        settings.loadDefaults();
        QCOMPARE(settings.getVisualYScale(), 10.0);
        QCOMPARE(settings.getTitle(), QString());
        // Two properties go back to their defaults, which adds two saves to the earlier two; the
        // file then equals that of an untouched object.
        QCOMPARE(saved.size(), 4);
        QCOMPARE(reloaded.size(), 2);
        QCOMPARE(readAll(file), readAll(reference("DeviceSettings.xml")));
    }

    void resetGivesTheDefaultAndItsText()
    {
        KitchenSettings settings;
        settings.setBorn(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        settings.setBand(QPointF(9, 9));
        auto* born = settings.getPropertyByName(QStringLiteral("born"));
        QVERIFY(born);
        QSignalSpy spy(born, &AbstractMetaDescription::valueChanged);
        born->setDefault();
        QCOMPARE(settings.getBorn(), QDateTime::fromString(QStringLiteral("1980-01-01"), Qt::ISODate));
        // After the reset the default's text is the value's own text form, with milliseconds.
        QCOMPARE(born->defaultText, QStringLiteral("1980-01-01T00:00:00.000"));
        // The number of signals is left open; at least one must arrive.
        QVERIFY(spy.size() >= 1);
        settings.getPropertyByName(QStringLiteral("Band"))->setDefault();
        QCOMPARE(settings.getBand(), QPointF(0.15, 0.32));
    }

    // Names are matched without regard to case. For an unknown name the result is the given
    // fallback, an invalid variant, an empty text, null or false, depending on the call.
    void accessByName()
    {
        KitchenSettings settings;
        QVERIFY(settings.containsProperty(QStringLiteral("count")));
        QVERIFY(!settings.containsProperty(QStringLiteral("nothing")));
        QCOMPARE(settings.getValue(QStringLiteral("COUNT"), -1).toInt(), 5);
        QCOMPARE(settings.getValue(QStringLiteral("nothing"), -1).toInt(), -1);
        QVERIFY(!settings.getValue(QStringLiteral("nothing")).isValid());
        QCOMPARE(settings.getTextValue(QStringLiteral("gender")), QStringLiteral("Unspecified"));
        QCOMPARE(settings.getTextValue(QStringLiteral("nothing")), QString());
        QVERIFY(!settings.getPropertyByName(QStringLiteral("nothing")));
        QVERIFY(!settings.setValue(QStringLiteral("nothing"), 1));
        QVERIFY(!settings.setTextValue(QStringLiteral("nothing"), QStringLiteral("1")));
        QCOMPARE(settings.getPropertiesNames().first(), QStringLiteral("Count"));
        // The list holds properties that are not stored in the file as well.
        QVERIFY(settings.getPropertiesNames().contains(QStringLiteral("Scratch")));
        QCOMPARE(settings.getClassName(), QStringLiteral("KitchenSettings"));
    }

    void wrongTypesChangeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text for a number") << "Count" << QVariant(QStringLiteral("abc"));
        // Such a text is refused and not cut to 1, so a value is never half understood.
        QTest::newRow("fraction text for an integer") << "Count" << QVariant(QStringLiteral("1.5"));
        QTest::newRow("point for a number") << "Count" << QVariant(QPoint(1, 2));
        QTest::newRow("invalid") << "Count" << QVariant();
        QTest::newRow("unknown key") << "Gender" << QVariant(QStringLiteral("Other"));
        QTest::newRow("not a colour") << "Colour" << QVariant(QStringLiteral("nonsense"));
        QTest::newRow("not a date") << "Born" << QVariant(QStringLiteral("yesterday"));
    }

    void wrongTypesChangeNothing()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        KitchenSettings settings(path("wrong.xml"));
        // Taken before the attempt, so the comparison works for a property of any type. Auto-save
        // is on here, so the saved count also proves that a refused value causes no write.
        const QVariant before = settings.getValue(name);
        QSignalSpy saved(&settings, &OTSettings::saved);
        QVERIFY(!settings.setValue(name, value));
        QCOMPARE(settings.getValue(name), before);
        QCOMPARE(saved.size(), 0);
    }

    // The format comes from the object and not from the file name: after setFormat(JSON) even
    // copy.xml holds JSON.
    void formatSwitchWritesTheOtherForm()
    {
        const QString file = path("switch.cfg");
        DeviceSettings settings(file);
        settings.setTitle(QStringLiteral("x"));
        QVERIFY(readAll(file).startsWith("<?xml"));
        settings.setFormat(OTSettings::JSON);
        QVERIFY(settings.save());
        // The JSON form begins with a Concentration key although the XML form begins with
        // VisualYScale, so the two do not share an order of properties.
        QVERIFY(readAll(file).startsWith("{\"Concentration"));

        QVERIFY(settings.saveAs(path("copy.xml")));
        // saveAs() writes a copy and leaves the object on its own path.
        QCOMPARE(settings.getFilepath(), file);
        QVERIFY(readAll(path("copy.xml")).contains("\"Title\":\"x\""));
    }

    // The result tells whether the list changed. The item is trimmed first, an item of spaces
    // alone is ignored, and the comparison respects case, so "A" does not remove "a".
    void toggleItemInStringList_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("add present") << QStringList{"a"} << " a " << true << false << QStringList{"a"};
        QTest::newRow("remove trimmed") << QStringList{"a"} << " a " << false << true << QStringList{};
        QTest::newRow("add absent") << QStringList{"a"} << "b" << true << true << QStringList{"a", "b"};
        QTest::newRow("remove absent") << QStringList{"a"} << "A" << false << false << QStringList{"a"};
        // One call removes one entry, and the second "a" stays.
        QTest::newRow("remove first only") << QStringList{"a", "b", "a"} << "a" << false << true << QStringList{"b", "a"};
        QTest::newRow("empty item") << QStringList{"a"} << "  " << true << false << QStringList{"a"};
    }

    void toggleItemInStringList()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, item);
        QFETCH(bool, on);
        QFETCH(bool, result);
        QFETCH(QStringList, after);
        QCOMPARE(OTSettings::toogleItemInStringList(list, item, on), result);
        QCOMPARE(list, after);
    }

    void damagedFilesAreKeptAside_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<double>("scale");
        // The value before the cut becomes 55, which differs from the default of 10, so a partly
        // applied file would be noticed. The cut below then ends in the middle of a tag, at
        // "<Tit".
        const QByteArray good = readAll(reference("DeviceSettings.xml")).replace(">10<", ">55<");
        // Nothing of a damaged file is applied, not even what came before the damage.
        QTest::newRow("xml truncated") << int(OTSettings::XML) << good.left(good.indexOf("<Title>") + 4) << 10.0;
        QTest::newRow("xml malformed") << int(OTSettings::XML) << QByteArray("<DeviceSettings><VisualYScale>2</Visual") << 10.0;
        QTest::newRow("xml mismatched tags") << int(OTSettings::XML) << QByteArray("<a><VisualYScale>3</VisualYScale></b>") << 10.0;
        QTest::newRow("xml empty file") << int(OTSettings::XML) << QByteArray() << 10.0;
        // The length of 10 is needed because the content starts with a zero byte.
        QTest::newRow("xml binary") << int(OTSettings::XML) << QByteArray("\x00\xff\x13garbage", 10) << 10.0;
        QTest::newRow("json truncated") << int(OTSettings::JSON) << QByteArray("{\"VisualYScale\":55,\"Tit") << 10.0;
        // This is valid JSON, but settings need an object at the top, so it is handled as damaged.
        QTest::newRow("json not an object") << int(OTSettings::JSON) << QByteArray("[1,2]") << 10.0;
        // A file with nothing but blanks counts as damaged, in contrast to a file that does not
        // exist.
        QTest::newRow("json empty file") << int(OTSettings::JSON) << QByteArray("  \n") << 10.0;
    }

    void damagedFilesAreKeptAside()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, content);
        QFETCH(double, scale);
        // Each row gets its own folder, as a ".damaged" copy left by an earlier row would change
        // the name used for the next one.
        QTemporaryDir local;
        const QString file = local.filePath(QStringLiteral("damaged.cfg"));
        writeAll(file, content);

        DeviceSettings settings(file, true, nullptr, OTSettings::OTSettingsFormat(format));
        QSignalSpy reloaded(&settings, &OTSettings::reloaded);
        // Must be set up before reload(); the test also fails if the message never comes. The
        // pattern after it turns further warnings into failures.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read; it is kept as .*damaged\\.cfg\\.damaged$")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(!settings.reload());
        // The signal is sent although reload() returns false, so listeners cannot take it as a
        // sign of success.
        QCOMPARE(reloaded.size(), 1);
        QCOMPARE(settings.getVisualYScale(), scale);
        QCOMPARE(readAll(file + QLatin1String(".damaged")), content);
        // The damaged file is moved and not copied, which leaves the path free for the next save.
        QVERIFY(!QFileInfo::exists(file));

        settings.setTitle(QStringLiteral("after"));
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(readAll(file + QLatin1String(".damaged")), content);

        // The new file is sound again: it reloads without complaint.
        DeviceSettings again(file, true, nullptr, OTSettings::OTSettingsFormat(format));
        QVERIFY(again.reload());
        QCOMPARE(again.getTitle(), QStringLiteral("after"));
    }

    // A file cut anywhere used to leave the values before the cut applied (38 of 75 for a file cut
    // in half); the object now keeps every default.
    void halfAFileAppliesNothing()
    {
        // All nine properties get a value of their own, so a single one applied from a cut file
        // would make the maps differ.
        QTemporaryDir local;
        const QString source = local.filePath(QStringLiteral("full.xml"));
        DeviceSettings full(source, false);
        full.setVisualYScale(55);
        full.setVisualXSeconds(120);
        full.setTitle(QStringLiteral("changed"));
        full.setConstantValue(7);
        full.setSelectedVariant(QStringLiteral("B"));
        full.setMeditationLowThreshold(2);
        full.setMeditationTopThreshold(20);
        full.setConcentrationLowThreshold(4);
        full.setConcentrationTopThreshold(40);
        QVERIFY(full.save());
        const QByteArray whole = readAll(source);
        DeviceSettings defaults;
        const QVariantMap expected = defaults.getQVariantMap();
        QVERIFY(full.getQVariantMap() != expected);

        const QString file = local.filePath(QStringLiteral("cut.xml"));
        // Steps of 7 make the cuts land inside tags, values and the header without trying every
        // byte. The bound leaves out the cut that would drop just the last byte.
        for (qsizetype cut = 1; cut < whole.size() - 1; cut += 7) {
            // Otherwise each pass would find the copy of the one before and have to choose a new
            // name.
            QFile::remove(file + QLatin1String(".damaged"));
            writeAll(file, whole.left(cut));
            DeviceSettings settings(file, false);
            // One call covers one message, so it is repeated in each pass.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
            QVERIFY2(!settings.reload(), qPrintable(QString::number(cut)));
            QVERIFY2(settings.getQVariantMap() == expected, qPrintable(QStringLiteral("cut at %1 of %2").arg(cut).arg(whole.size())));
        }
        // The counter-check: the uncut file loads and gives the same values, so the failures above
        // come from the cut.
        writeAll(file, whole);
        DeviceSettings sound(file, false);
        QVERIFY(sound.reload());
        QCOMPARE(sound.getQVariantMap(), full.getQVariantMap());
    }

    // Temporary files of saves killed before they committed stay forever unless someone removes
    // them: the next save of the same file does, and touches nothing else.
    void leftoversOfKilledSavesAreRemoved()
    {
        QTemporaryDir local;
        const QString file = local.filePath(QStringLiteral("s.xml"));
        const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
        // A leftover has the settings file's full name, a dot and six letters of mixed case, and
        // was last changed some time ago, here an hour.
        const QStringList stale{"s.xml.AbCdEf", "s.xml.QWErty"};
        // These miss that pattern: the first is too fresh, backup and BACKUP use a single case,
        // AbCdEfG has seven letters, AbC1Ef contains a digit, s.xmlAbCdEf lacks the dot, and t.xml
        // is another file.
        const QStringList kept{"s.xml.XyZwVu", "s.xml.backup", "s.xml.BACKUP", "s.xml.damaged", "s.xml.2.damaged",
                               "t.xml.AbCdEf", "s.xml.AbCdEfG", "s.xml.AbC1Ef", "s.xmlAbCdEf"};
        for (const QString& name : stale + kept) {
            QFile f(local.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<?xml version=\"1.0\"?><DeviceSettings><Title>half");
            // The data has to reach the file before its time is set, because a later write would
            // set the time back to now.
            f.flush();
            // The first name of the kept ones is a save in progress: just written.
            if (name != kept.first())
                QVERIFY(f.setFileTime(old.toLocalTime(), QFileDevice::FileModificationTime));
        }
        DeviceSettings settings(file);
        // This change triggers the save that does the clearing up.
        settings.setTitle(QStringLiteral("now"));
        for (const QString& name : stale)
            QVERIFY2(!QFileInfo::exists(local.filePath(name)), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFileInfo::exists(local.filePath(name)), qPrintable(name));
        QVERIFY(readAll(file).contains("<Title>now</Title>"));
    }

    // With ".damaged" already taken, the next copy gets a number, ".2.damaged", and both contents
    // survive.
    void earlierDamagedCopiesAreNotOverwritten()
    {
        QTemporaryDir local;
        const QString file = local.filePath(QStringLiteral("s.xml"));
        writeAll(file + QLatin1String(".damaged"), "first");
        writeAll(file, "second <");
        DeviceSettings settings(file);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept as .*s\\.xml\\.2\\.damaged$")));
        QVERIFY(!settings.reload());
        QCOMPARE(readAll(file + QLatin1String(".damaged")), QByteArray("first"));
        QCOMPARE(readAll(file + QLatin1String(".2.damaged")), QByteArray("second <"));
    }

    void aFolderInPlaceOfTheFileIsNeverReplaced()
    {
        QTemporaryDir local;
        const QString file = local.filePath(QStringLiteral("folder.xml"));
        // Creates a folder under the very name of the settings file.
        QVERIFY(QDir().mkpath(file));
        DeviceSettings settings(file);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not be overwritten")));
        QVERIFY(!settings.reload());
        QSignalSpy saved(&settings, &OTSettings::saved);
        // From here on a warning fails the test: the reload has already reported the problem, and
        // the refused saves must stay quiet.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(!settings.save());
        // The automatic save after a change must be refused just like the direct call.
        settings.setTitle(QStringLiteral("x"));
        QCOMPARE(saved.size(), 0);
        QVERIFY(QFileInfo(file).isDir());
    }

    void failedSavesReportFailure()
    {
        QTemporaryDir local;
        const QString file = local.filePath(QStringLiteral("gone/s.xml"));
        DeviceSettings settings(file);
        // The constructor made this folder. save() does not create it again, so the write has
        // nowhere to go.
        QVERIFY(QDir(local.filePath(QStringLiteral("gone"))).removeRecursively());
        QSignalSpy saved(&settings, &OTSettings::saved);
        QVERIFY(!settings.save());
        settings.setTitle(QStringLiteral("x"));
        QCOMPARE(saved.size(), 0);
        QVERIFY(!QFileInfo::exists(file));
    }

    // A child process saves under a file-size limit, once failing cleanly and once killed mid-write.
    void interruptedSavesLeaveThePreviousFile_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::addColumn<int>("titleLength");
        QTest::newRow("write fails") << false << 20000;
        // The whole file fits the write buffer, so it reaches the disk only at the commit.
        QTest::newRow("buffered write fails") << false << 6000;
        QTest::newRow("process killed") << true << 20000;
    }

    void interruptedSavesLeaveThePreviousFile()
    {
        QFETCH(bool, killed);
        QFETCH(int, titleLength);
        QTemporaryDir local;
        const QString file = local.filePath(QStringLiteral("s.xml"));
        {
            // The block ends the object before the fork, so the child does not inherit a live one
            // and the file is complete.
            DeviceSettings settings(file);
            settings.setTitle(QStringLiteral("previous"));
        }
        const QByteArray before = readAll(file);
        QVERIFY(before.contains("previous"));

        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Writing past the size limit raises SIGXFSZ. The default action kills the process in
            // the middle of the write; when the signal is ignored, the write returns an error and
            // save() has to report it.
            std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
            // 4096 bytes are less than either title length, so the new file can never be
            // completed. The limit is set in the child and does not affect the parent.
            rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            DeviceSettings settings(file, false);
            int savedCount = 0;
            QObject::connect(&settings, &OTSettings::saved, [&savedCount]() { ++savedCount; });
            settings.setTitle(QString(titleLength, QLatin1Char('x')));
            const bool ok = settings.save();
            // _exit() skips destructors and exit handlers, so the child does not remove the
            // parent's temporary folder or finish its test output. Status 0 means that save()
            // failed and saved() was not sent.
            _exit(!ok && savedCount == 0 ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        if (killed) {
            QVERIFY(WIFSIGNALED(status));
            // Makes sure that the size limit ended the child, and not some other crash.
            QCOMPARE(WTERMSIG(status), SIGXFSZ);
        } else {
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        }
        // In all the rows the old file must be unchanged to the byte, which requires that new
        // content never goes straight into it.
        QCOMPARE(readAll(file), before);
        DeviceSettings reread(file);
        QVERIFY(reread.reload());
        QCOMPARE(reread.getTitle(), QStringLiteral("previous"));
    }
};

QTEST_GUILESS_MAIN(tst_OTSettings)
#include "tst_otsettings.moc"
#include "moc_testsettings.cpp"
