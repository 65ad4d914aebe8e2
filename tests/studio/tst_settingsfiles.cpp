#include "core/clock.h"
#include "studio/experimentinfo.h"
#include "studio/subjectinfo.h"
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
    void subject();
    void experiment();
};

namespace {

const QString golden = SIGMORA_TEST_DATA_DIR + "/studio";

} // namespace

void TestSettingsFiles::subject()
{
    QTemporaryDir dir;
    SubjectInfo settings;
    SettingsGolden::verify(settings, golden, "SubjectInfo", dir.path());
}

void TestSettingsFiles::experiment()
{
    QTemporaryDir dir;
    SteppedClock clock(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 250)));
    ExperimentInfo settings(QString(), nullptr, &clock);
    SettingsGolden::verify(settings, golden, "ExperimentInfo", dir.path(), "DateTime");
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
