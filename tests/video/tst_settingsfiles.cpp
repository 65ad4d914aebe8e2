#include "video/camerasettings.h"
#include "video/networkcamerasettings.h"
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
    void camera();
    void networkCamera();
};

namespace {

const QString golden = SIGMORA_TEST_DATA_DIR + "/video";

} // namespace

void TestSettingsFiles::camera()
{
    QTemporaryDir dir;
    CameraSettings settings("golden camera");
    SettingsGolden::verify(settings, golden, "CameraSettings", dir.path());
}

void TestSettingsFiles::networkCamera()
{
    QTemporaryDir dir;
    NetworkCameraSettings settings;
    SettingsGolden::verify(settings, golden, "NetworkCameraSettings", dir.path());
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
