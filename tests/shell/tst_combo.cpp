/*
 * Runs ComboUserSelect against a real SigmoraModel, with its settings and its database of subject
 * cards on disk. The model and the view are made once for the class; init() then empties the
 * subject folder, the database and the choice before each test. A test usually saves cards,
 * rebuilds the database, builds a combo and compares its entries, its selection and the stored
 * setting. The counter of setting changes shows whether the combo wrote anything.
 */
#include "shelltestmain.h"

#include "shell/ui/combouserselect.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/sigmoraview.h"
#include "shell/ui/subjecteditor.h"
#include "studio/sigmoradatabase.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "studio/subjectinfo.h"
#include "widgets/confirmdialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>

// The subject combo bound to "SelectedSubject": the setting is the truth, the list follows the
// database.
class TestCombo : public QObject
{
    Q_OBJECT
private:
    // Shared by all tests of the class. The settings and the database are taken from the model
    // after its load().
    SigmoraModel* model = nullptr;
    SigmoraSettings* settings = nullptr;
    SigmoraDatabase* db = nullptr;
    SigmoraView* view = nullptr;
    RecordingPrompts* prompts = nullptr;
    // Counts changes of "SelectedSubject" from any side, the test's own calls included, so tests
    // set it back to 0 after preparing the setting.
    int writes = 0;

    // Saves a card with a new GUID below the subject folder and returns that GUID. It does not
    // touch the database: the tests call rebuild() afterwards to have the card listed.
    QString subject(const QString& last)
    {
        SubjectInfo card;
        card.setGUID(SubjectInfo::NewGuid());
        card.setLastName(last);
        card.setFilepath(model->subjectsFolder() + card.recommendedFolderName() + QStringLiteral("/Subject.sxml"));
        card.save();
        return card.getGUID();
    }
    QStringList items(ComboUserSelect& combo)
    {
        QStringList list;
        for (int i = 0; i < combo.combo()->count(); ++i)
            list.append(combo.combo()->itemText(i));
        return list;
    }

private slots:
    void initTestCase()
    {
        model = new SigmoraModel();
        model->load(false);
        settings = model->sets();
        db = model->database();
        view = new SigmoraView();
        connect(settings, &AbstractSettings::propertyChanged, this, [this](QString name) {
            if (name == QLatin1String("SelectedSubject"))
                ++writes;
        });
    }

    void init()
    {
        QDir(model->subjectsFolder()).removeRecursively();
        // removeRecursively() takes the folder itself away too, so it is made again before the
        // database reads it.
        QDir().mkpath(model->subjectsFolder());
        db->rebuild(true, true);
        settings->setSelectedSubject(QString());
        // A new object for each test, so no dialogAnswer or logged text carries over from the one
        // before.
        prompts = new RecordingPrompts();
        StudioPrompts::setInstance(prompts);
        // Cleared last, because resetting the choice above can itself raise the counter.
        writes = 0;
    }

    void cleanup() { StudioPrompts::setInstance(nullptr); }

    void incognitoOnly()
    {
        // The third argument decides on the "Incognito user" entry and the fourth on the button
        // for a new subject, as the other tests show with false.
        ComboUserSelect combo(settings, QStringLiteral("SelectedSubject"), true, true);
        QCOMPARE(items(combo), QStringList{"Incognito user"});
        QVERIFY(combo.newButton());
        QCOMPARE(combo.combo()->currentIndex(), 0);
        QCOMPARE(writes, 0);
    }

    void followsTheSettingAndTheDatabase()
    {
        const QString b = subject(QStringLiteral("Beta"));
        const QString a = subject(QStringLiteral("Alpha"));
        db->rebuild(true, true);
        settings->setSelectedSubject(b);
        writes = 0;
        ComboUserSelect combo(settings, QStringLiteral("SelectedSubject"), true, false);
        // Beta was saved first yet comes second, so the list does not follow the order of
        // creation. The incognito entry stays ahead of the subjects.
        QCOMPARE(items(combo), (QStringList{"Incognito user", "Alpha", "Beta"}));
        QCOMPARE(combo.combo()->currentData().toString(), b);
        QVERIFY(!combo.newButton());

        // Changed elsewhere: the selection moves and nothing is written back.
        settings->setSelectedSubject(a);
        writes = 0;
        QCOMPARE(combo.combo()->currentData().toString(), a);
        QCOMPARE(writes, 0);

        // Chosen here: stored.
        combo.combo()->setCurrentIndex(0);
        QCOMPARE(settings->getSelectedSubject(), QString());
        QCOMPARE(writes, 1);

        // Every combo on the same key shows the same subject.
        ComboUserSelect other(settings, QStringLiteral("SelectedSubject"), true, false);
        // Index 2 is Beta. The two combos share nothing but the settings object and the key, so
        // the choice reaches the other one through the setting.
        combo.combo()->setCurrentIndex(2);
        QCOMPARE(other.combo()->currentData().toString(), b);
    }

    void aRemovedSubjectIsNotKeptAsTheChoice()
    {
        subject(QStringLiteral("Alpha"));
        db->rebuild(true, true);
        // No card has this GUID. The combo falls back to index 0 and also empties the setting, so
        // the unknown GUID does not stay stored behind an entry that says otherwise.
        settings->setSelectedSubject(QStringLiteral("removed-guid"));
        ComboUserSelect combo(settings, QStringLiteral("SelectedSubject"), true, false);
        QCOMPARE(combo.combo()->currentIndex(), 0);
        // What is shown is what the next record will use.
        QCOMPARE(settings->getSelectedSubject(), QString());
        combo.combo()->setCurrentIndex(1);
        QVERIFY(!settings->getSelectedSubject().isEmpty());
    }

    void theNewSubjectButton()
    {
        ComboUserSelect combo(settings, QStringLiteral("SelectedSubject"), true, true);
        // Called from RecordingPrompts::run() while the click below is being handled. The cast is
        // unchecked and relies on the button opening a ConfirmDialog.
        prompts->dialogAnswer = [](QDialog* dialog) {
            static_cast<ConfirmDialog*>(dialog)->cancelButton()->click();
            return dialog->result();
        };
        combo.newButton()->click();
        QCOMPARE(items(combo), QStringList{"Incognito user"});
        QCOMPARE(writes, 0);

        // Types a last name straight into the editor's card and accepts. The test does not rebuild
        // the database itself, so the new entry, its selection and the stored GUID must all result
        // from the click.
        prompts->dialogAnswer = [](QDialog* dialog) {
            dialog->findChild<SubjectEditor*>()->card()->setLastName(QStringLiteral("Fresh"));
            static_cast<ConfirmDialog*>(dialog)->acceptButton()->click();
            return dialog->result();
        };
        combo.newButton()->click();
        QCOMPARE(items(combo), (QStringList{"Incognito user", "Fresh"}));
        QCOMPARE(combo.combo()->currentText(), QStringLiteral("Fresh"));
        QCOMPARE(settings->getSelectedSubject(), combo.combo()->currentData().toString());
    }

    void withoutSettingsNothingIsWritten()
    {
        subject(QStringLiteral("Alpha"));
        subject(QStringLiteral("Beta"));
        db->rebuild(true, true);
        // With no settings object and no incognito entry the first subject is shown, and choosing
        // another moves the combo alone. The counter listens to the model's settings, so it would
        // reveal a write that reached them by another way.
        ComboUserSelect combo(nullptr, QStringLiteral("SelectedSubject"), false, false);
        QCOMPARE(items(combo), (QStringList{"Alpha", "Beta"}));
        QCOMPARE(combo.combo()->currentIndex(), 0);
        combo.combo()->setCurrentIndex(1);
        QCOMPARE(writes, 0);
    }
};

SIGMORA_SHELL_TEST_MAIN(TestCombo)
#include "tst_combo.moc"
