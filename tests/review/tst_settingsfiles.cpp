#include "review/recordspectralexportsettings.h"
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
    void spectralExport();
};

namespace {

const QString golden = SIGMORA_TEST_DATA_DIR + "/review";

} // namespace

void TestSettingsFiles::spectralExport()
{
    QTemporaryDir dir;
    RecordSpectralExportSettings settings;
    SettingsGolden::verify(settings, golden, "RecordSpectralExport", dir.path());
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
