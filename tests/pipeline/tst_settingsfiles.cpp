#include "pipeline/devicesettings.h"
#include "pipeline/visualdeviceitem.h"
#include "pipeline/visualsetup.h"
#include "settingsgolden.h"
#include "testfolders.h"

#include <QTemporaryDir>
#include <QTest>

// The files these settings classes save, and what their editors, commands and setters make of their keys,
// stay as an earlier build made them.
class TestSettingsFiles : public QObject
{
    Q_OBJECT
private slots:
    void device();
    void visualDeviceItem();
    void visualSetup();
};

namespace {

const QString golden = SIGMORA_TEST_DATA_DIR + "/pipeline";

} // namespace

void TestSettingsFiles::device()
{
    QTemporaryDir dir;
    DeviceSettings settings;
    SettingsGolden::verify(settings, golden, "DeviceSettings", dir.path());
}

void TestSettingsFiles::visualDeviceItem()
{
    QTemporaryDir dir;
    VisualDeviceItem settings;
    SettingsGolden::verify(settings, golden, "VisualDeviceItem", dir.path());
}

void TestSettingsFiles::visualSetup()
{
    QTemporaryDir dir;
    VisualSetup settings;
    SettingsGolden::verify(settings, golden, "VisualSetup", dir.path());
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
