/*
 * Checks how the start folder of a file dialog is chosen, first as a plain function of given
 * folders and then with the folders of a loaded model. The table test passes everything in and
 * works on a tree made in a temporary directory. The last test creates the model, so the defaults
 * behind the shorter calls can be compared with it, and catches the folder that an open prompt
 * hands on.
 */
#include "shell/exportfolders.h"
#include "shell/shelltestmain.h"
#include "studio/sigmoramodel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where save and open dialogs start: beside a record only where it lies in one of the studio's folders, in the
// documents folder for any other record, never in a folder an earlier export went to; files are opened from the
// records folder.
class TestExportFolders : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

private slots:
    void initTestCase()
    {
        // "Missing" and "gone", used below, are left out because they stand for folders that do
        // not exist. One folder is named like a file, "J.R Smith.edf", so its dots and ending must
        // not be mistaken for those of a record.
        for (const char* folder : {"records/2024.05.06-10.00.00", "subjects/Ivanova Anna/2024.05.07-10.00.00",
                                   "records-old", "clinic/J.R Smith.edf", "Documents", "home"})
            QVERIFY(QDir().mkpath(path(folder)));
    }

    void forRecord_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in the records") << "records/2024.05.06-10.00.00/a.edf" << "Documents"
                                        << "records/2024.05.06-10.00.00/";
        QTest::newRow("in a subject's folder") << "subjects/Ivanova Anna/2024.05.07-10.00.00/b.bdf" << "Documents"
                                               << "subjects/Ivanova Anna/2024.05.07-10.00.00/";
        QTest::newRow("a clinic's file") << "clinic/J.R Smith.edf/ecg.edf" << "Documents" << "Documents/";
        // "records-old" begins with the text "records", so comparing bare prefixes would wrongly
        // count it as a studio folder.
        QTest::newRow("a name that only begins like a studio folder") << "records-old/c.edf" << "Documents"
                                                                      << "Documents/";
        // With ".." and "." resolved, the path lies in the records folder, and the answer comes
        // back in the resolved form.
        QTest::newRow("through another spelling") << "clinic/../records/2024.05.06-10.00.00/./a.edf" << "Documents"
                                                   << "records/2024.05.06-10.00.00/";
        QTest::newRow("no record") << "" << "Documents" << "Documents/";
        // The documents folder does not exist here, so the home folder is the last resort. HOME is
        // a mark that the test below replaces, since the real path differs between machines.
        QTest::newRow("no documents folder") << "clinic/d.edf" << "Missing" << "HOME";
    }
    void forRecord()
    {
        QFETCH(QString, record);
        QFETCH(QString, documents);
        QFETCH(QString, expected);
        const QStringList studio{path("records"), path("subjects")};
        const QString want = expected == "HOME" ? QDir::homePath() + "/" : path(expected);
        // No record is passed as an empty string; going through path() would turn it into the
        // temporary directory itself.
        QCOMPARE(ExportFolders::forRecord(record.isEmpty() ? QString() : path(record), studio, path(documents)), want);
    }

    // The studio's own folders come from its model; the open dialog starts in its records folder.
    void theStudiosFolders()
    {
        // one model per process, as the studio has
        auto* model = new SigmoraModel();
        model->load(false);
        const QString records = model->recordsFolder();
        QVERIFY(ExportFolders::studioFolders().contains(records));
        QVERIFY(ExportFolders::studioFolders().contains(model->subjectsFolder()));
        // The folders of the model end with a slash, so names are appended directly. The record
        // file itself is never created; its folder is enough.
        QVERIFY(QDir().mkpath(records + "2024.05.08-10.00.00"));
        QCOMPARE(ExportFolders::forRecord(records + "2024.05.08-10.00.00/e.edf"), records + "2024.05.08-10.00.00/");
        QCOMPARE(ExportFolders::forOpening(), records);
        // A records folder that is missing gives way to the documents folder.
        QCOMPARE(ExportFolders::forOpening(path("gone"), path("Documents")), path("Documents/"));

        // Notes the folder in which the dialog would start and answers with an empty name, as a
        // cancelled dialog does. The caller passes no folder, so the one noted is the default
        // chosen by the prompt.
        struct Opening : StudioPrompts
        {
            QString folder;
            QString openFileNameIn(QWidget*, const QString&, const QString& start, const QString&) override
            {
                folder = start;
                return {};
            }
        } prompts;
        prompts.openFileName(nullptr, "Open file", "EDF (*.edf)");
        QCOMPARE(prompts.folder, records);
    }
};

SIGMORA_SHELL_TEST_MAIN(TestExportFolders)
#include "tst_exportfolders.moc"
