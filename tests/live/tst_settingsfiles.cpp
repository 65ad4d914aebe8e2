#include "pipeline/abstractgridsettings.h"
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
    void gridPage();
};

namespace {

const QString golden = SIGMORA_TEST_DATA_DIR + "/live";

} // namespace

void TestSettingsFiles::gridPage()
{
    QTemporaryDir dir;
    AbstractGridSettings settings{QString()};
    SettingsGolden::verify(settings, golden, "GridPage", dir.path());
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
