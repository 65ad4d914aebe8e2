#include "receivers/settings3x6.h"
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
    void grid3x6();
};

namespace {

const QString golden = SIGMORA_TEST_DATA_DIR + "/receivers";

} // namespace

void TestSettingsFiles::grid3x6()
{
    QTemporaryDir dir;
    Settings3x6 settings{QString()};
    SettingsGolden::verify(settings, golden, "Settings3x6", dir.path());
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
