#include "ecg/experiment.h"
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
    void experiment();
};

namespace {

const QString golden = SIGMORA_TEST_DATA_DIR + "/ecg";

} // namespace

void TestSettingsFiles::experiment()
{
    QTemporaryDir dir;
    Experiment settings(dir.filePath("record.edf"), false);
    SettingsGolden::verify(settings, golden, "Experiment", dir.path());
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
