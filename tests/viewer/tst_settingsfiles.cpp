#include "viewer/pageviewrecordsettings.h"
#include "viewer/rhythmicsettings.h"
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
    void viewRecord();
    void rhythmic();
};

namespace {

const QString golden = SIGMORA_TEST_DATA_DIR + "/viewer";

} // namespace

void TestSettingsFiles::viewRecord()
{
    QTemporaryDir dir;
    PageViewRecordSettings settings;
    SettingsGolden::verify(settings, golden, "ViewRecord", dir.path());
}

void TestSettingsFiles::rhythmic()
{
    QTemporaryDir dir;
    RhythmicSettings settings{QString()};
    SettingsGolden::verify(settings, golden, "Rhythmic", dir.path());
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
