/*
 * Checks how the shared list of network cameras is written to NetworkCameras.xml in the current
 * folder, read back, and kept in step with edits. Each test runs between init() and cleanup(),
 * which give it an empty temporary folder and drop the shared settings object, so the next
 * Instance() starts from whatever file that folder holds. A test that must prove a value came from
 * disk drops the object halfway and fetches the list again.
 */
#include "video/networkcameramanagersettings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestNetworkCameraList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsEmptyWithoutAFile();
    void savesAndReadsBackMarkupInNames();
    void pythonReadsBothLevelsOfTheFile();
    void everyChangeOfACameraRewritesTheFile();
    void malformedListKeepsTheCamerasBeforeTheFault();
    void cameraSetterReportsOnlyChanges();

private:
    // Makes a camera without a parent. The tests pass it straight to cameras.addItem() and do not
    // delete it themselves.
    static NetworkCameraSettings* camera(const QString& name, const QString& address)
    {
        auto* camera = new NetworkCameraSettings();
        camera->setName(name);
        camera->setAddress(address);
        return camera;
    }

    // Opens the file anew on each call, so it shows what has reached the disk by then. A file that
    // cannot be opened gives an empty string.
    static QString fileText()
    {
        QFile file(NetworkCameraManagerSettings::SETTINGS_PATH);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Made in init() and deleted in cleanup(), which also removes the folder with the files a test
    // wrote.
    QTemporaryDir* m_dir = nullptr;
    QString m_previous;
};

void TestNetworkCameraList::init()
{
    // The list lies in the current folder, which the studio makes its application folder.
    m_dir = new QTemporaryDir();
    // Must be read before setCurrent(), or cleanup() would return to the temporary folder.
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    NetworkCameraManagerSettings::dropInstance();
}

void TestNetworkCameraList::cleanup()
{
    // Dropped while the temporary folder is still current, and the folder is left before it is
    // deleted, so the process never stands in a removed folder.
    NetworkCameraManagerSettings::dropInstance();
    QDir::setCurrent(m_previous);
    delete m_dir;
}

void TestNetworkCameraList::startsEmptyWithoutAFile()
{
    NetworkCameraManagerSettings* list = NetworkCameraManagerSettings::Instance();
    QVERIFY(list);
    // A second call must give the same object, not a second list.
    QCOMPARE(NetworkCameraManagerSettings::Instance(), list);
    QVERIFY(list->cameras.items.isEmpty());
    // Reading an absent list must not create the file; only a change or save() does.
    QVERIFY(!QFile::exists("NetworkCameras.xml"));
}

void TestNetworkCameraList::savesAndReadsBackMarkupInNames()
{
    NetworkCameraManagerSettings* list = NetworkCameraManagerSettings::Instance();
    list->cameras.addItem(camera("Door <east> & \"west\"", "http://127.0.0.1:8081/?a=1&b=<2>"));
    // The same camera twice: equal entries must both be kept, which is why four are expected
    // below.
    list->cameras.addItem(camera("Door <east> & \"west\"", "http://127.0.0.1:8081/?a=1&b=<2>"));
    list->cameras.addItem(camera("  spaced  ", "rtsp://cam.local/stream"));
    list->cameras.addItem(camera(QString(), QString()));
    QVERIFY(list->save());

    // Without this the checks would only see the objects still in memory.
    NetworkCameraManagerSettings::dropInstance();
    list = NetworkCameraManagerSettings::Instance();
    QCOMPARE(list->cameras.items.size(), 4);
    QCOMPARE(list->cameras.items[0]->getName(), QString("Door <east> & \"west\""));
    QCOMPARE(list->cameras.items[1]->getAddress(), QString("http://127.0.0.1:8081/?a=1&b=<2>"));
    QCOMPARE(list->cameras.items[2]->getName(), QString("  spaced  "));
    QCOMPARE(list->cameras.items[3]->getAddress(), QString());
    for (NetworkCameraSettings* item : list->cameras.items)
        QCOMPARE(item->parent(), nullptr);
}

void TestNetworkCameraList::pythonReadsBothLevelsOfTheFile()
{
    NetworkCameraManagerSettings* list = NetworkCameraManagerSettings::Instance();
    list->cameras.addItem(camera("A<>&", "http://x/?q=<&>"));
    // A name outside ASCII shows that the encoding survives both levels. The script's json.dumps
    // escapes such letters, so its output does not depend on the console encoding.
    list->cameras.addItem(camera("Б", QString()));
    QVERIFY(list->save());

    // The outer document holds the inner one as the text of "Cameras".
    const QString script = QStringLiteral(R"(
import json, sys, xml.etree.ElementTree as ET
outer = ET.parse(sys.argv[1]).getroot()
inner = ET.fromstring(outer.find('Cameras').text.encode('utf-8'))
print(json.dumps({'root': outer.tag, 'inner': inner.tag,
    'cameras': [[c.findtext('Name'), c.findtext('Address'), c.tag] for c in inner]}))
)");
    QProcess p;
    // With "-c" the first argument after the script is sys.argv[1], here the absolute path of the
    // file.
    p.start(SIGMORA_PYTHON, {"-c", script, QDir::current().filePath("NetworkCameras.xml")});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    const QJsonObject result = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    QCOMPARE(result.value("root").toString(), QString("NetworkCameraManagerSettings"));
    QCOMPARE(result.value("inner").toString(), QString("Component"));
    const QJsonArray cameras = result.value("cameras").toArray();
    QCOMPARE(cameras.size(), 2);
    QCOMPARE(cameras[0].toArray()[0].toString(), QString("A<>&"));
    QCOMPARE(cameras[0].toArray()[1].toString(), QString("http://x/?q=<&>"));
    QCOMPARE(cameras[0].toArray()[2].toString(), QString("NetworkCameraSettings"));
    QCOMPARE(cameras[1].toArray()[0].toString(), QString("Б"));
    // An empty value is written as an empty element.
    QCOMPARE(cameras[1].toArray()[1].toString(), QString(""));
}

void TestNetworkCameraList::everyChangeOfACameraRewritesTheFile()
{
    NetworkCameraManagerSettings* list = NetworkCameraManagerSettings::Instance();
    QSignalSpy changed(list, &OTSettings::propertyChanged);
    // Even on a first start without a file, adding a camera saves the list.
    list->cameras.addItem(camera("One", "http://one"));
    QVERIFY(fileText().contains("One"));
    // The spy holds one argument list per signal, so the whole list, with the property name as its
    // single entry, is compared.
    QVERIFY(changed.contains(QVariantList{QString("Cameras")}));

    list->cameras.items[0]->setName("Renamed");
    // Polled, so the write may come after setName() returns; adding and removing are checked at
    // once.
    QTRY_VERIFY(fileText().contains("Renamed"));

    QVERIFY(list->cameras.removeAt(0));
    QVERIFY(!fileText().contains("Renamed"));
    // The list is empty by now, so index 0 is out of range and is refused with false.
    QVERIFY(!list->cameras.removeAt(0));
}

void TestNetworkCameraList::malformedListKeepsTheCamerasBeforeTheFault()
{
    NetworkCameraManagerSettings* list = NetworkCameraManagerSettings::Instance();
    list->cameras.addItem(camera("First", "http://first"));
    list->cameras.addItem(camera("Second", "http://second"));
    QVERIFY(list->save());
    QString inner = list->getCamerasXML();
    // Starting 60 characters before "Second" skips the opening tag of the first camera and finds
    // that of the second, so the cut leaves "First" whole.
    const int cut = inner.indexOf("<NetworkCameraSettings>", inner.indexOf("Second") - 60);
    QVERIFY(cut > 0);
    // A stray "<" between the cameras; the camera after it is not read.
    inner = inner.left(cut) + "< <NetworkCameraSettings><Name>After</Name></NetworkCameraSettings></Component>";

    // The text replaces the list instead of adding to it: two cameras were held, one remains.
    list->setCamerasXML(inner);
    QCOMPARE(list->cameras.items.size(), 1);
    QCOMPARE(list->cameras.items[0]->getName(), QString("First"));
}

void TestNetworkCameraList::cameraSetterReportsOnlyChanges()
{
    NetworkCameraSettings camera;
    QCOMPARE(camera.getFilepath(), QString());
    QSignalSpy names(&camera, &NetworkCameraSettings::changedName);
    QSignalSpy properties(&camera, &OTSettings::propertyChanged);
    camera.setName("Lab");
    // Setting an equal value is silent, so changedName comes once, and propertyChanged twice: for
    // the name and for the address.
    camera.setName("Lab");
    camera.setAddress("rtsp://lab");
    QCOMPARE(names.size(), 1);
    QCOMPARE(properties.size(), 2);
    QCOMPARE(properties.at(0).at(0).toString(), QString("Name"));
    camera.resetName();
    camera.resetAddress();
    QCOMPARE(camera.getName(), QString());
    QCOMPARE(camera.getAddress(), QString());
    QCOMPARE(NetworkCameraSettings::tr_Name, QString("Name"));
}

// No widgets are used here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestNetworkCameraList)
#include "tst_networkcameralist.moc"
