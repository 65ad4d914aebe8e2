/*
 * Runs each stimulus settings class through the same golden check. A slot builds a
 * default-constructed object and passes it to SettingsGolden::verify with the golden folder, the
 * name of its data and a temporary folder of its own. The slots share nothing but the constant
 * golden path, so they can run in any order.
 */
#include "stimulus/vezuvedosettings.h"
#include "stimulus/vezuvedoitem.h"
#include "stimulus/vezuvedoimagesequence.h"
#include "stimulus/vezuvedotextsequence.h"
#include "stimulus/vezuvedoitemtextorimage.h"
#include "stimulus/vezuvedovideoitem.h"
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
    void stimulusSettings();
    void item();
    void imageSequence();
    void textSequence();
    void textOrImage();
    void video();
};

namespace {

// The macro has to expand to a string object such as a QString, because + cannot join two plain
// literals.
const QString golden = SIGMORA_TEST_DATA_DIR + "/stimulus";

} // namespace

void TestSettingsFiles::stimulusSettings()
{
    // Declared before the settings, so it is destroyed after them and the folder outlives the
    // object under test.
    QTemporaryDir dir;
    VezuVedoSettings settings;
    // The golden name here is "VezuVedo", not the class name as in the other slots.
    SettingsGolden::verify(settings, golden, "VezuVedo", dir.path());
}

void TestSettingsFiles::item()
{
    QTemporaryDir dir;
    VezuVedoItem settings;
    SettingsGolden::verify(settings, golden, "VezuVedoItem", dir.path());
}

void TestSettingsFiles::imageSequence()
{
    QTemporaryDir dir;
    VezuVedoImageSequence settings;
    SettingsGolden::verify(settings, golden, "VezuVedoImageSequence", dir.path());
}

void TestSettingsFiles::textSequence()
{
    QTemporaryDir dir;
    VezuVedoTextSequence settings;
    SettingsGolden::verify(settings, golden, "VezuVedoTextSequence", dir.path());
}

void TestSettingsFiles::textOrImage()
{
    QTemporaryDir dir;
    VezuVedoItemTextOrImage settings;
    SettingsGolden::verify(settings, golden, "VezuVedoItemTextOrImage", dir.path());
}

void TestSettingsFiles::video()
{
    QTemporaryDir dir;
    VezuVedoVideoItem settings;
    SettingsGolden::verify(settings, golden, "VezuVedoVideoItem", dir.path());
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
