/*
 * Follows one SigmoraModel from before its construction to its deletion and checks the folders it
 * creates, the static Instance() accessors, and what load() and finish() change. The tests are
 * steps that need their declared order: the second creates m_model, the load test expects that no
 * Settings.xml exists, and the one after it writes that file. The last step deletes the model,
 * after which the accessors it asks return null.
 */
#include "studiotestmain.h"

#include "core/clock.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

class TestStudioModel : public QObject
{
    Q_OBJECT
private slots:
    void noModelBeforeConstruction();
    void foldersAtConstruction();
    void experimentFoldersByMillisecond();
    void loadWithoutSettingsFile();
    void settingsFileLandsInTheApplicationFolder();
    void finishWithoutServer();
    void destroyedModelIsNotReachable();

private:
    SigmoraModel* m_model = nullptr;
};

void TestStudioModel::noModelBeforeConstruction()
{
    QVERIFY(!AbstractStudioModel::Instance());
    QVERIFY(!AbstractGridStudioModel::Instance());
    QVERIFY(!AbstractDatabasedStudioModel::Instance());
    QVERIFY(!SigmoraModel::Instance());
    const QString base = AbstractStudioModel::baseFolder();
    QVERIFY(base.startsWith(QDir::homePath() + "/"));
    QVERIFY(base.endsWith("/SigmoraTest/TestStudioModel/"));
}

void TestStudioModel::foldersAtConstruction()
{
    m_model = new SigmoraModel();
    const QString app = m_model->appFolder();
    QCOMPARE(app, AbstractStudioModel::baseFolder());
    QCOMPARE(m_model->httpFolder(), app + "http/");
    QCOMPARE(m_model->recordsFolder(), app + "Records/");
    QCOMPARE(m_model->devicesFolder(), app + "Devices/");
    QCOMPARE(m_model->subjectsFolder(), app + "Subjects/");
    for (const QString& folder : {app, m_model->httpFolder(), m_model->recordsFolder(), m_model->devicesFolder(),
                                  m_model->subjectsFolder()})
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    // The application folder is now the current directory, which is why settings with the relative
    // path "Settings.xml" end up in it. currentPath() gives no trailing slash, so one is added for
    // the comparison.
    QCOMPARE(QDir::currentPath() + "/", app);

    QCOMPARE(AbstractStudioModel::Instance(), m_model);
    QCOMPARE(AbstractGridStudioModel::Instance(), m_model);
    QCOMPARE(AbstractDatabasedStudioModel::Instance(), m_model);
    QCOMPARE(SigmoraModel::Instance(), m_model);
    // Construction alone makes no settings object; that comes with load().
    QVERIFY(!m_model->settings());
    QVERIFY(!m_model->gridSettings());
    QVERIFY(!m_model->sets());
    QVERIFY(!m_model->server());
    QVERIFY(!m_model->database());
}

void TestStudioModel::experimentFoldersByMillisecond()
{
    SteppedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 120)));
    m_model->setClock(&clock);
    const QString first = m_model->genericExperimentFolder();
    QCOMPARE(first, m_model->recordsFolder() + "2024.03.05-14.07.09.120/");
    QVERIFY(QFileInfo(first).isDir());
    // The clock stands still until it is advanced, so a second call within the same millisecond
    // gives the same folder again. One millisecond later the name ends in .121 and a new folder is
    // made.
    QCOMPARE(m_model->genericExperimentFolder(), first);
    clock.advanceMs(1);
    const QString second = m_model->genericExperimentFolder();
    QCOMPARE(second, m_model->recordsFolder() + "2024.03.05-14.07.09.121/");
    QVERIFY(QFileInfo(second).isDir());
    // Returns the model to the real time before the local clock, which it knows by pointer, goes
    // out of scope. From here on the test can foretell just the date part of the name.
    m_model->setClock(nullptr);
    QVERIFY(m_model->genericExperimentFolder().startsWith(m_model->recordsFolder()
                                                          + QDate::currentDate().toString("yyyy.MM.dd-")));
}

void TestStudioModel::loadWithoutSettingsFile()
{
    // The driver's own start value, before the settings are bound.
    QCOMPARE(m_model->ardenaDeviceDefaults().UseLatestFirmwareOptions, true);

    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    m_model->load(false);
    QCOMPARE(bound.count(), 1);
    QVERIFY(m_model->sets());
    // Both sides are brought to the same base type so that QCOMPARE can compare the pointers.
    QCOMPARE(static_cast<AbstractStudioSettings*>(m_model->sets()), m_model->settings());
    QCOMPARE(static_cast<AbstractStudioSettings*>(m_model->gridSettings()), m_model->settings());
    QCOMPARE(static_cast<AbstractStudioSettings*>(m_model->databasedSettings()), m_model->settings());
    QVERIFY(!m_model->server());
    // The second port is the default ServerPort of 1336 plus 1000.
    QCOMPARE(m_model->sets()->getServerPort2(), 2336);

    // Every driver option now holds the stored (here: default) setting.
    QCOMPARE(m_model->ardenaDeviceDefaults().UseLatestFirmwareOptions, false);
    QCOMPARE(m_model->bleDeviceDefaults().AskRSSI, false);
    QCOMPARE(m_model->lumbrixDeviceDefaults().EmgKora_GyroRange, int(LumbrixDeviceDefaults::ExG_Gyro_pm1000));

    // Loading changed nothing, so nothing was written.
    QVERIFY(!QFileInfo::exists(m_model->appFolder() + "Settings.xml"));
}

void TestStudioModel::settingsFileLandsInTheApplicationFolder()
{
    // The setter writes the file by itself; no call of save() is needed.
    m_model->sets()->setLastTab("Start");
    QVERIFY(QFileInfo(m_model->appFolder() + "Settings.xml").isFile());
    QCOMPARE(QDir(m_model->appFolder()).entryList(QDir::Files), QStringList({"Settings.xml"}));
}

void TestStudioModel::finishWithoutServer()
{
    // load(false) started no server, so finish() has none to stop. It also leaves the model
    // reachable through Instance(); that ends with the deletion.
    m_model->finish();
    QVERIFY(!m_model->server());
    QCOMPARE(SigmoraModel::Instance(), m_model);
}

void TestStudioModel::destroyedModelIsNotReachable()
{
    delete m_model;
    m_model = nullptr;
    QVERIFY(!AbstractStudioModel::Instance());
    QVERIFY(!SigmoraModel::Instance());
}

SIGMORA_STUDIO_TEST_MAIN(TestStudioModel)
#include "tst_studiomodel.moc"
