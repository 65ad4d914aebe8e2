/*
 * Checks the JSON form of settings objects: the exact bytes written, the types another JSON reader
 * finds in them, how values are converted on loading, and which input is refused. Settings are
 * written to a temporary directory and read back by a second object or by a Python process, so an
 * error shared by writer and reader would still show. Loading must not write the file again, and
 * input that is refused must leave the object as it was.
 */
#include "testsettings.h"
#include "testfolders.h"

#include "settings/abstractmetadescriptor.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened looks the same as an empty one here, which is why the reference
// data is checked for content before it is compared.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Python's json module reads the file and prints each key with the Python type and value it found.
QStringList pythonJson(const QString& path)
{
    QProcess python;
    // Each line has the form key:type:value, for example "Count:int:42". The value is printed as
    // JSON again, so a boolean appears as true and text keeps its quotes; non-Latin letters are
    // left unescaped.
    python.start(QStringLiteral(SIGMORA_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, json\n"
                                 "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                                 "for k in d:\n"
                                 "    sys.stdout.buffer.write(('%s:%s:%s\\n' % (k, type(d[k]).__name__, json.dumps(d[k], ensure_ascii=False))).encode('utf-8'))\n"),
                  path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError())};
    // Each line ends in a newline, so an ordinary split would add an empty entry and spoil the
    // count of keys.
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class tst_JsonForm : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void compactFormMatchesTheReferenceFile()
    {
        const QString file = dir.filePath(QStringLiteral("device.json"));
        // No property is set before saving, so the reference file is compared with the default
        // values.
        DeviceSettings settings(file, true, nullptr, OTSettings::JSON);
        QVERIFY(settings.save());
        const QByteArray expected = readAll(SIGMORA_TEST_DATA_DIR + QStringLiteral("/settings/DeviceSettings.json"));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(readAll(file), expected);
        // The file and both in-memory forms must agree byte for byte. Compact is the default, and
        // line breaks appear only when the indented form is asked for.
        QCOMPARE(settings.saveToJsonByteArray().toUtf8(), expected);
        QCOMPARE(settings.saveToJsonString().toUtf8(), expected);
        QVERIFY(settings.saveToJsonString(QJsonDocument::Indented).contains(QStringLiteral("\n")));

        const QStringList keys = pythonJson(file);
        QCOMPARE(keys.size(), 9);
        // The property is a double, but a whole number is written without a decimal point, so
        // Python reads it as int. Empty text is still written as a key.
        QVERIFY(keys.contains(QStringLiteral("VisualYScale:int:10")));
        QVERIFY(keys.contains(QStringLiteral("Title:str:\"\"")));
    }

    void valuesSurviveTheJsonFile()
    {
        const QString file = dir.filePath(QStringLiteral("kitchen.json"));
        {
            // Nothing in this block calls save, so the file has to be complete by the time the
            // object is gone.
            KitchenSettings settings(file, true, nullptr, OTSettings::JSON);
            settings.setCount(42);
            settings.setFlag(true);
            settings.setText(QStringLiteral("\"quoted\" \\ Привет"));
            settings.setColour(QColor(0, 170, 204));
            settings.setBorn(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 890)));
            settings.setGender(SubjectGender::Male);
            settings.setNames({QStringLiteral("one"), QStringLiteral("two")});
            settings.setGain(0.5f);
            settings.setScratch(QStringLiteral("not stored"));
        }
        const QStringList keys = pythonJson(file);
        QVERIFY(keys.contains(QStringLiteral("Count:int:42")));
        QVERIFY(keys.contains(QStringLiteral("Flag:bool:true")));
        // The quotes and the backslash appear escaped once because the value is printed as JSON.
        QVERIFY(keys.contains(QStringLiteral("Text:str:\"\\\"quoted\\\" \\\\ Привет\"")));
        // 0, 170 and 204 are 00, aa and cc in hex.
        QVERIFY(keys.contains(QStringLiteral("Colour:str:\"#00aacc\"")));
        QVERIFY(keys.contains(QStringLiteral("Born:str:\"2021-03-04T05:06:07.890\"")));
        QVERIFY(keys.contains(QStringLiteral("Gender:str:\"Male\"")));
        QVERIFY(keys.contains(QStringLiteral("Names:list:[\"one\", \"two\"]")));
        // Hidden is stored like other values, while Scratch must not appear at all; joining the
        // lines searches the whole output for it.
        QVERIFY(keys.contains(QStringLiteral("Hidden:str:\"\"")));
        QVERIFY(!keys.join(QLatin1Char('\n')).contains(QStringLiteral("Scratch")));

        KitchenSettings loaded(file, true, nullptr, OTSettings::JSON);
        QSignalSpy saved(&loaded, &OTSettings::saved);
        QVERIFY(loaded.reload());
        QCOMPARE(saved.size(), 0);
        QCOMPARE(loaded.getCount(), 42);
        QCOMPARE(loaded.getFlag(), true);
        QCOMPARE(loaded.getText(), QStringLiteral("\"quoted\" \\ Привет"));
        QCOMPARE(loaded.getColour(), QColor(0, 170, 204));
        QCOMPARE(loaded.getBorn(), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 890)));
        QCOMPARE(loaded.getGender(), SubjectGender::Male);
        QCOMPARE(loaded.getNames(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
        QCOMPARE(loaded.getGain(), 0.5f);
        // The value given to the first object was never written, so the second one still has its
        // initial text.
        QCOMPARE(loaded.getScratch(), QStringLiteral("scratch"));
    }

    void readerConvertsThroughTheSetters()
    {
        DeviceSettings device;
        // The scale of 1e9 is limited to 10000 on its way in. An unknown key and a text that is
        // not a number do not make the load fail; the constant stays at 0.
        QVERIFY(device.loadFromJson(QStringLiteral(
            "{\"VisualYScale\":1e9,\"visualxseconds\":5,\"Unknown\":1,\"Title\":\"T\",\"ConstantValue\":\"abc\"}")));
        QCOMPARE(device.getVisualYScale(), 10000.0);
        QCOMPARE(device.getVisualXSeconds(), 30.0);
        QCOMPARE(device.getTitle(), QStringLiteral("T"));
        QCOMPARE(device.getConstantValue(), 0.0);

        KitchenSettings kitchen;
        // Scratch is left alone even when the input names it, so it is excluded from reading as
        // well as writing.
        QVERIFY(kitchen.loadFromJson(QByteArray("{\"Count\":42,\"Gender\":\"Female\",\"Scratch\":\"x\"}")));
        QCOMPARE(kitchen.getCount(), 42);
        QCOMPARE(kitchen.getGender(), SubjectGender::Female);
        QCOMPARE(kitchen.getScratch(), QStringLiteral("scratch"));
        // Neither an unknown enum name nor an array given for a number replaces the current value.
        // The load still succeeds, and Female and 42 from the previous load remain.
        QVERIFY(kitchen.loadFromJson(QJsonDocument::fromJson("{\"Gender\":\"Nobody\",\"Count\":[1]}")));
        QCOMPARE(kitchen.getGender(), SubjectGender::Female);
        QCOMPARE(kitchen.getCount(), 42);

        // The variant map follows the same choice of properties as the file, and loading it into a
        // new object gives the same JSON.
        const QVariantMap map = kitchen.getQVariantMap();
        QVERIFY(map.contains(QStringLiteral("Hidden")));
        QVERIFY(!map.contains(QStringLiteral("Scratch")));
        KitchenSettings copy;
        QVERIFY(copy.loadFromQVariantMap(map));
        QCOMPARE(copy.saveToJson(), kitchen.saveToJson());
    }

    void refusedJson()
    {
        DeviceSettings settings;
        // A title other than the default makes it visible if a refused load were to reset the
        // object.
        settings.setTitle(QStringLiteral("kept"));
        const QByteArray before = settings.saveToJsonByteArray().toUtf8();

        QVERIFY(!settings.loadFromJson(QString()));
        QVERIFY(!settings.loadFromJson(QByteArray()));
        QVERIFY(!settings.loadFromJson(QStringLiteral("{\"Title\":")));
        // Valid JSON is refused too when its root is an array, and so is an object without keys.
        QVERIFY(!settings.loadFromJson(QStringLiteral("[\"Title\"]")));
        QVERIFY(!settings.loadFromJson(QJsonObject()));
        QVERIFY(!settings.metaDescriptor()->loadFromJsonFile(dir.filePath(QStringLiteral("missing.json"))));
        QCOMPARE(settings.saveToJsonByteArray().toUtf8(), before);
    }
};

QTEST_GUILESS_MAIN(tst_JsonForm)
#include "tst_jsonform.moc"
#include "moc_testsettings.cpp"
