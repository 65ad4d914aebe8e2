#include "devices/virtualdevicessettings.h"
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
    void virtualDevices();
};

namespace {

const QString golden = SIGMORA_TEST_DATA_DIR + "/devices";

} // namespace

void TestSettingsFiles::virtualDevices()
{
    QTemporaryDir dir;
    VirtualDevicesSettings settings;
    SettingsGolden::verify(settings, golden, "GeneratorSettings", dir.path());
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
