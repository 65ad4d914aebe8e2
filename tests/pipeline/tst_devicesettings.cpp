/*
 * Exercises a per-device settings object that clamps numbers, keeps itself in an XML file and
 * derives that file's path from the device name. Values go in through named setters or setValue(),
 * and a change that alters the stored value emits a signal and writes the file before the setter
 * returns. The tests check the file either with readElements(), which parses the XML independently
 * of the class, or by reloading a second object on the same path. Tests that touch the disk work
 * in a temporary directory of their own, so their order does not matter.
 */
#include "pipeline/devicesettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Flattens the file to element names and texts. A file that cannot be opened gives an empty map,
// and of two elements with one name the later wins.
QMap<QString, QString> readElements(const QString& path)
{
    QFile f(path);
    QMap<QString, QString> values;
    if (!f.open(QIODevice::ReadOnly))
        return values;
    QXmlStreamReader xml(&f);
    while (xml.readNextStartElement()) {
        // readNextStartElement() steps into the element just read, so continuing at the root leads
        // to its children. Without this branch readElementText() would run on the root and fail at
        // its first child element.
        if (xml.name() == QLatin1String("DeviceSettings"))
            continue;
        const QString name = xml.name().toString();
        // Reading the text also moves past the end tag, which lets the next call find the sibling;
        // at the closing root tag the loop ends.
        values.insert(name, xml.readElementText());
    }
    return values;
}

} // namespace

class TestDeviceSettings : public QObject
{
    Q_OBJECT

private slots:
    void clampsToRange_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        QTest::newRow("ConstantValue above") << "ConstantValue" << 2000.0 << 1000.0;
        QTest::newRow("ConstantValue below") << "ConstantValue" << -5000.0 << -1000.0;
        QTest::newRow("MeditationTop below") << "MeditationTopThreshold" << -3.0 << 0.0;
        QTest::newRow("ConcentrationLow above") << "ConcentrationLowThreshold" << 250.0 << 100.0;
        QTest::newRow("VisualYScale below") << "VisualYScale" << 0.0 << 0.1;
        QTest::newRow("VisualXSeconds above") << "VisualXSeconds" << 5000.0 << 1000.0;
        // NaN compares false with both bounds, so clamping by comparison alone would not settle
        // it. The expected 5 lies inside the range instead of at its upper end, 1000.
        QTest::newRow("not a number") << "VisualXSeconds" << qQNaN() << 5.0;
    }

    void clampsToRange()
    {
        QFETCH(QString, property);
        QFETCH(double, value);
        QFETCH(double, stored);
        DeviceSettings s;
        // A value that had to be clamped still counts as success: 2000 for ConstantValue returns
        // true and reads back as 1000.
        QVERIFY(s.setValue(property, value));
        // Both sides are narrowed to float because the thresholds are floats while the table holds
        // doubles; 0.1 as a float, widened again, does not equal the double 0.1.
        QCOMPARE(float(s.getValue(property).toDouble()), float(stored));
    }

    // A device seen for the first time has no file: defaults, and the first change writes all nine values.
    void firstChangeWritesEveryValue()
    {
        QTemporaryDir dir;
        const QString path = DeviceSettings::filePathFor(dir.path(), "Ardena-42");
        QCOMPARE(path, dir.path() + "/Ardena-42.xml");
        DeviceSettings s(path);
        // A missing file is no error for reload(), and reading does not create one.
        QVERIFY(s.reload());
        QCOMPARE(s.getVisualYScale(), 10.0);
        QCOMPARE(s.getConcentrationTopThreshold(), 30.0f);
        QVERIFY(!QFile::exists(path));

        QSignalSpy changed(&s, &DeviceSettings::changedTitle);
        s.setTitle("Left hand");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), QString("Left hand"));
        const QMap<QString, QString> file = readElements(path);
        // QMap sorts its keys, so the expected names are alphabetical whatever their order in the
        // file.
        QCOMPARE(file.keys(), (QList<QString>{"ConcentrationLowThreshold", "ConcentrationTopThreshold",
                                              "ConstantValue", "MeditationLowThreshold", "MeditationTopThreshold",
                                              "SelectedVariant", "Title", "VisualXSeconds", "VisualYScale"}));
        QCOMPARE(file["Title"], QString("Left hand"));
        QCOMPARE(file["MeditationLowThreshold"].toDouble(), 1.0);

        // and the next owner of the file starts from it
        DeviceSettings again(path);
        again.reload();
        QCOMPARE(again.getTitle(), QString("Left hand"));
    }

    void equalValueSavesNothing()
    {
        QTemporaryDir dir;
        DeviceSettings s(dir.filePath("d.xml"));
        QSignalSpy saved(&s, &OTSettings::saved);
        QSignalSpy changed(&s, &DeviceSettings::changedConstantValue);
        // The three calls are three cases: 0 equals the starting value, 2000 is clamped to 1000
        // and is the one change, and 1000 then equals what is stored.
        s.setConstantValue(0);
        s.setConstantValue(2000);
        s.setConstantValue(1000);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(saved.count(), 1);
    }

    void resetTitleSaves()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("d.xml");
        DeviceSettings s(path);
        s.setTitle("Subject A");
        s.resetTitle();
        // QString treats null and empty as equal, so an empty title matches QString() here and in
        // the file check below.
        QCOMPARE(s.getTitle(), QString());
        QCOMPARE(readElements(path)["Title"], QString());
    }

    void attributes()
    {
        DeviceSettings s;
        const QMetaObject* m = s.metaObject();
        // Class info is text held in the meta-object, so the values come back as written in the
        // source, such as 0.1f with its suffix or two quote characters for an empty default. An
        // undeclared key has index -1 and gives an empty string.
        const auto info = [m](const char* key) {
            const int i = m->indexOfClassInfo(key);
            return i < 0 ? QString() : QString::fromLatin1(m->classInfo(i).value());
        };
        QCOMPARE(info("MeditationLowThresholdStep"), QString("0.1f"));
        QCOMPARE(info("ConstantValueSuffix"), QString(" uV"));
        QCOMPARE(info("TitleDefault"), QString("\"\""));
        QCOMPARE(info("SelectedVariantNotVisible"), QString("true"));
        QCOMPARE(DeviceSettings::tr_mms, QString("mm/s"));
    }

    // The name comes from the peer; as a file name it stays one file inside the devices folder.
    void hostileNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "EMG-KORA 12" << "EMG-KORA 12";
        QTest::newRow("cyrillic") << "Ардена-7" << "Ардена-7";
        QTest::newRow("parent") << ".." << "__";
        // Leading dots and every slash become underscores, while later dots stay: two dots and a
        // slash give the first three underscores, then the second pair of dots is kept because it
        // can no longer act as a path step.
        QTest::newRow("traversal") << "../../etc/passwd" << "___.._etc_passwd";
        QTest::newRow("absolute") << "/tmp/x" << "_tmp_x";
        QTest::newRow("backslash") << "a\\b" << "a_b";
        QTest::newRow("hidden") << ".config" << "_config";
        QTest::newRow("control") << QString("a\nb\tc") << "a_b_c";
        QTest::newRow("reserved") << "a:b*c?d\"e<f>g|h" << "a_b_c_d_e_f_g_h";
        // A name with nothing usable in it falls back to a fixed word, so the path still has a
        // file name before .xml.
        QTest::newRow("empty") << "" << "device";
        QTest::newRow("blank") << "   " << "device";
    }

    void hostileNamesStayInTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(DeviceSettings::safeFileName(name), file);
        QCOMPARE(DeviceSettings::filePathFor("/data/devices", name), "/data/devices/" + file + ".xml");
    }

    void longNameIsCut()
    {
        const QString name = DeviceSettings::safeFileName(QString(500, QChar(0x0416)));
        // U+0416 takes two bytes in UTF-8, so 120 characters are 240 bytes; with 8 more for what
        // is added to the name that is 248, below the 255 bytes common file systems allow.
        QCOMPARE(name.size(), 120);
        QVERIFY(name.toUtf8().size() + 8 < 255);
    }
};

QTEST_GUILESS_MAIN(TestDeviceSettings)
#include "tst_devicesettings.moc"
