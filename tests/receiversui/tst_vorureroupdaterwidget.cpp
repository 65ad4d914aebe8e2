/*
 * Drives the firmware updater dialog from picking an archive to the end of flashing. Real archives
 * are zipped into a temporary folder, while the port list and the file chooser are replaced by
 * functions that give fixed answers. Flashing starts a tool as a process of its own; environment
 * variables tell it how to behave for a port and where to log its calls, one line for each. The
 * tests then compare the dialog's state with that log and with the unpacked images on disk.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/languagecontext.h"
#include "devices/devicetimer.h"
#include "pipelineui/viewtestmain.h"
#include "receivers/settings3x6.h"
#include "receivers/ui/vorureroupdaterwidget.h"
#include "receivers/vori3r6receiver.h"
#include "receivers/vorureroflasher.h"
#include "settings/ui/propertylistcontrol.h"
#include "skips.h"
#include "widgets/stylehelper.h"

namespace {

using F = FirmwareArchive;

// Zips the named files, each holding its own name, in a folder of their own with Info-ZIP's zip.
QString makeArchive(const QString& folder, const QStringList& names)
{
    QDir().mkpath(folder);
    for (const QString& name : names) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // Different contents for each file make a mix-up of images visible.
        file.write(name.toUtf8());
    }
    QProcess zip;
    // Running inside the folder lets the files be named without a path, so the archive holds them
    // at its top level.
    zip.setWorkingDirectory(folder);
    zip.start("zip", QStringList{"-q", "node.gnf"} + names);
    // waitForFinished() also returns false when zip did not start. An empty path tells the caller
    // that there is no archive.
    if (!zip.waitForFinished(30000) || zip.exitCode() != 0)
        return {};
    return QDir(folder).filePath("node.gnf");
}

// The order matters: cancelKeepsTheOpenArchive() takes the first three, which leaves out
// n.ino.bin.
const QStringList fourImages = {"n.ino.bootloader.bin", "n.ino.partitions.bin", "boot_app0.bin", "n.ino.bin"};

// Takes the place of the file dialog: answer is what the next call returns, empty for a cancel,
// and the other fields record what the dialog asked for.
struct Chooser
{
    QString answer;
    QString title;
    QString start;
    QString filter;
    int calls = 0;
};

// A log that does not exist yet counts as 0 calls, so this can be polled before the tool has
// started.
int loggedCalls(const QString& log)
{
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

} // namespace

class TestVoruReroUpdaterWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void portsWithTheirNodes();
    void openArchiveAndFlash();
    void failedPortsAreSaid();
    void cancelKeepsTheOpenArchive();
    void startFolder();
    void closingRemovesTheImages();
    void textsAreTranslated();
    void grabsFollowThemeAndLanguage();

private:
    // Holds the archives, settings and logs of all tests, and removes them when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_valid;
    QString m_log;
    Chooser m_chooser;
};

void TestVoruReroUpdaterWidget::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The archive that most tests open is made with zip, so its absence is reported here rather
    // than as a failure in each of them.
    if (QStandardPaths::findExecutable("zip").isEmpty())
        SIGMORA_SKIP_MISSING("zip is not installed (tools/deps.sh)");
    StyleHelper::Instance()->addStudioStyles();
    m_valid = makeArchive(m_dir.filePath("valid"), fourImages);
    QVERIFY(!m_valid.isEmpty());
    // Three ports for three cases: one without a node, a Bluetooth link that the dialog has to
    // leave out, and one whose description contains characters special to HTML.
    Vori3r6Receiver::setPortLister([] {
        return QList<Vori3r6Receiver::PortEntry>{
            {"ttyUSB0", "/dev/ttyUSB0", "CP2102 USB to UART Bridge Controller", "Silicon Labs"},
            {"rfcomm0", "/dev/rfcomm0", "Bluetooth serial link", "BlueZ"},
            {"ttyACM0", "/dev/ttyACM0", "USB JTAG/serial debug unit <1>", "Espressif"},
        };
    });
    // The function captures this test object, so it must not stay installed beyond it;
    // cleanupTestCase() takes it out.
    VoruReroUpdaterWidget::setFileChooser([this](QWidget*, const QString& title, const QString& start,
                                                 const QString& filter) {
        ++m_chooser.calls;
        m_chooser.title = title;
        m_chooser.start = start;
        m_chooser.filter = filter;
        return m_chooser.answer;
    });
}

// Runs before each test. The chooser starts with an empty answer, so a test that sets none gets a
// cancel.
void TestVoruReroUpdaterWidget::init()
{
    m_chooser = Chooser();
    // A log for each test function keeps the calls of one test out of the count of another.
    m_log = m_dir.filePath(QString("calls-%1.jsonl").arg(QTest::currentTestFunction()));
    qputenv("ESPTOOL_STANDIN_LOG", m_log.toLocal8Bit());
    // The tool's process inherits the environment, so a plan left by the test before would change
    // how it behaves here.
    qunsetenv("ESPTOOL_STANDIN_PLAN");
}

void TestVoruReroUpdaterWidget::cleanupTestCase()
{
    Vori3r6Receiver::setPortLister(nullptr);
    VoruReroUpdaterWidget::setFileChooser(nullptr);
}

void TestVoruReroUpdaterWidget::portsWithTheirNodes()
{
    Settings3x6 settings(m_dir.filePath("ports.xml"));
    // The nodes are given by port name with their version. ttyUSB7 is not among the listed ports
    // and gets no box.
    VoruReroUpdaterWidget dialog({{"ttyACM0", "2.1"}, {"ttyUSB7", "1.0"}}, &settings);
    QVERIFY(!dialog.parent());
    QVERIFY(dialog.findChild<PropertyListControl*>());
    const QList<QCheckBox*> boxes = dialog.portBoxes();
    // Three ports are listed, and the Bluetooth one is dropped.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0)->text(), QString("ttyUSB0"));
    QCOMPARE(boxes.at(0)->toolTip(), QString("Silicon Labs"));
    QVERIFY(!boxes.at(0)->isChecked());
    QCOMPARE(boxes.at(1)->text(), QString("ttyACM0"));
    // A port with a known node starts checked; one without has to be chosen by hand.
    QVERIFY(boxes.at(1)->isChecked());

    QStringList labels;
    // Only the labels beside the ports begin with a span, which leaves out the other labels of the
    // dialog.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().startsWith("<span"))
            labels << label->text();
    // The version comes only where a node is known, and <1> is escaped, as the label would
    // otherwise read it as a tag.
    QCOMPARE(labels, QStringList({"<span style=\"color: #999\">CP2102 USB to UART Bridge Controller</span>",
                                  "<span style=\"color: #3C0\">v2.1</span>  <span style=\"color: "
                                  "#999\">USB JTAG/serial debug unit &lt;1&gt;</span>"}));
    // The box only shows whether the open archive is complete; it cannot be clicked.
    QVERIFY(!dialog.validBox()->isEnabled());
    QVERIFY(!dialog.validBox()->isChecked());
    QVERIFY(!dialog.flashButton()->isEnabled());
    QVERIFY(dialog.statusLabel()->text().isEmpty());
    QVERIFY(dialog.archiveLabel()->text().isEmpty());

    // Without settings there is no property list, and without nodes even ttyACM0 starts unchecked.
    VoruReroUpdaterWidget bare({}, nullptr);
    QVERIFY(!bare.findChild<PropertyListControl*>());
    QVERIFY(!bare.portBoxes().at(1)->isChecked());
}

void TestVoruReroUpdaterWidget::openArchiveAndFlash()
{
    // The tool rejects the first arguments for this port, which makes the flasher try again in
    // another form.
    qputenv("ESPTOOL_STANDIN_PLAN", "ttyACM0=mismatch");
    Settings3x6 settings(m_dir.filePath("flash.xml"));
    VoruReroUpdaterWidget dialog({{"ttyACM0", "2.1"}}, &settings);
    m_chooser.answer = m_valid;
    QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    QCOMPARE(m_chooser.calls, 1);
    QCOMPARE(m_chooser.title, QString("Open firmware file"));
    QCOMPARE(m_chooser.filter, QString("VoruRero firmware (*.gnf)"));
    // The folder of a chosen file is remembered as the start of the next choice.
    QCOMPARE(settings.getLastFirmwareFolder(), QFileInfo(m_valid).absolutePath());
    QCOMPARE(dialog.archiveLabel()->text(), m_valid);
    QCOMPARE(dialog.firmwarePath(), m_valid);
    QVERIFY(dialog.validBox()->isChecked());
    QVERIFY(dialog.flashButton()->isEnabled());
    QVERIFY(dialog.unpackFolder().startsWith(QDir::tempPath()));
    const QMap<F::FirmType, QString> images = dialog.images();
    // The tool tip lists the images in this fixed order, one path to a line.
    QCOMPARE(dialog.flashButton()->toolTip(),
             QStringList({images.value(F::Bootloader), images.value(F::Partitions), images.value(F::BootApp),
                          images.value(F::Application)})
                 .join('\n'));
    QCOMPARE(QFileInfo(images.value(F::Partitions)).fileName(), QString("n.ino.partitions.bin"));

    // ttyACM0 is checked already because of its node, so this makes two ports, hence "1/2" below.
    dialog.portBoxes().at(0)->setChecked(true);
    QTest::mouseClick(dialog.flashButton(), Qt::LeftButton);
    // The buttons are locked within the click itself, so neither a second run nor another archive
    // can get in while the first one works.
    QVERIFY(!dialog.flashButton()->isEnabled());
    QVERIFY(!dialog.openButton()->isEnabled());
    QVERIFY(dialog.statusLabel()->text().startsWith("1/2"));
    // The wait keeps the event loop running, which the tool's process needs to report its end.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.statusLabel()->text(), QString("Done!"), 30000);
    QVERIFY(dialog.flashButton()->isEnabled());
    QVERIFY(dialog.openButton()->isEnabled());
    // Both ports by their device paths, the second one tried again in the older argument forms.
    QFile log(m_log);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> calls = log.readAll().trimmed().split('\n');
    // One call for ttyUSB0 and two for ttyACM0, its refused try and the repeated one.
    QCOMPARE(calls.size(), 3);
    QVERIFY(calls.at(0).contains("\"--port\", \"/dev/ttyUSB0\""));
    QVERIFY(calls.at(1).contains("\"--port\", \"/dev/ttyACM0\""));
    QVERIFY(calls.at(2).contains("\"--port\", \"/dev/ttyACM0\"") && calls.at(2).contains("write_flash"));
    QVERIFY(calls.at(0).contains(images.value(F::Application).toUtf8()));
}

void TestVoruReroUpdaterWidget::failedPortsAreSaid()
{
    qputenv("ESPTOOL_STANDIN_PLAN", "ttyUSB0=fail");
    // Both ports have a node, so both are checked from the start.
    VoruReroUpdaterWidget dialog({{"ttyACM0", "2.1"}, {"ttyUSB0", "2.0"}}, nullptr);
    m_chooser.answer = m_valid;
    QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.flashButton(), Qt::LeftButton);
    // The button was locked by the click and comes back when the run is over, also after a
    // failure.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.flashButton()->isEnabled(), 30000);
    const QString status = dialog.statusLabel()->text();
    // The status names the failed port with its reason and leaves out the one that was written.
    QVERIFY2(status.startsWith("Not flashed: /dev/ttyUSB0: ") && !status.contains("ttyACM0"), qPrintable(status));
    // One call for each port: the failure neither stops the other port nor causes another try, as
    // a mismatch does.
    QCOMPARE(loggedCalls(m_log), 2);

    // No tool at all: every checked port fails, none says Done.
    dialog.flasher()->setToolPath(m_dir.filePath("no/esptool.exe"));
    QTest::mouseClick(dialog.flashButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.flashButton()->isEnabled(), 30000);
    QVERIFY(dialog.statusLabel()->text().contains("/dev/ttyUSB0"));
    QVERIFY(dialog.statusLabel()->text().contains("/dev/ttyACM0"));
    QVERIFY(dialog.statusLabel()->text().contains("does not start"));
    // The count stays at 2 because the replaced path holds nothing that could run and log.
    QCOMPARE(loggedCalls(m_log), 2);
}

void TestVoruReroUpdaterWidget::cancelKeepsTheOpenArchive()
{
    VoruReroUpdaterWidget dialog({}, nullptr);
    m_chooser.answer = m_valid;
    QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    const QMap<F::FirmType, QString> images = dialog.images();
    QCOMPARE(images.size(), 4);

    // An empty answer is a cancel; the archive stays open with the same image paths.
    m_chooser.answer.clear();
    QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    QCOMPARE(m_chooser.calls, 2);
    QVERIFY(dialog.flashButton()->isEnabled());
    QCOMPARE(dialog.images(), images);
    for (const QString& image : images)
        QVERIFY(QFile::exists(image));

    // A file that does not read says so and keeps the archive too.
    m_chooser.answer = m_dir.filePath("missing.gnf");
    QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    // The status names the unreadable file while the label still shows the archive in use.
    QVERIFY(dialog.statusLabel()->text().contains("missing.gnf"));
    QVERIFY(dialog.flashButton()->isEnabled());
    QCOMPARE(dialog.archiveLabel()->text(), m_valid);
    for (const QString& image : images)
        QVERIFY(QFile::exists(image));

    // An archive short of an image replaces it: nothing to flash, the images found in the tool tip.
    m_chooser.answer = makeArchive(m_dir.filePath("three"), fourImages.mid(0, 3));
    QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    // The file itself can be read, so it takes over, but it does not count as valid with one image
    // missing.
    QVERIFY(!dialog.validBox()->isChecked());
    QVERIFY(!dialog.flashButton()->isEnabled());
    QCOMPARE(dialog.flashButton()->toolTip().split('\n').size(), 3);
    // The message about missing.gnf is gone once another archive has been read.
    QVERIFY(dialog.statusLabel()->text().isEmpty());
    // The images of the replaced archive are deleted, or each opening would leave a folder behind.
    for (const QString& image : images)
        QVERIFY(!QFile::exists(image));
}

void TestVoruReroUpdaterWidget::startFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    Settings3x6 settings(m_dir.filePath("start.xml"));
    VoruReroUpdaterWidget dialog({}, &settings);
    // init() left the answer empty, so each click here only records the folder offered.
    QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    QCOMPARE(m_chooser.start, downloads);
    // A cancel stores nothing.
    QVERIFY(settings.getLastFirmwareFolder().isEmpty());

    settings.setLastFirmwareFolder(m_dir.filePath("valid"));
    QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    QCOMPARE(m_chooser.start, m_dir.filePath("valid"));

    // This folder was never made. A remembered folder that does not exist gives way to the
    // downloads folder.
    settings.setLastFirmwareFolder(m_dir.filePath("gone"));
    QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    QCOMPARE(m_chooser.start, downloads);

    VoruReroUpdaterWidget bare({}, nullptr);
    QTest::mouseClick(bare.openButton(), Qt::LeftButton);
    QCOMPARE(m_chooser.start, downloads);
}

void TestVoruReroUpdaterWidget::closingRemovesTheImages()
{
    VoruReroUpdaterWidget dialog({}, nullptr);
    dialog.show();
    m_chooser.answer = m_valid;
    QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
    const QString folder = dialog.unpackFolder();
    QVERIFY(QDir(folder).exists());
    // Closing deletes the unpacked folder and resets the dialog, so that flashing cannot start
    // with paths that are gone.
    dialog.close();
    QVERIFY(!QDir(folder).exists());
    QVERIFY(!dialog.validBox()->isChecked());
    QVERIFY(!dialog.flashButton()->isEnabled());
    QVERIFY(dialog.archiveLabel()->text().isEmpty());

    // Closed while a tool writes a node, the images stay until the run has ended: here a tool that says nothing.
    qputenv("ESPTOOL_STANDIN_PLAN", "ttyUSB0=silent");
    // Time now moves only through advance(), so the limit on silence passes without a real wait.
    // It is installed before the dialog is built, so that its timers use it.
    SteppedDeviceTimer::install(true);
    {
        VoruReroUpdaterWidget running({{"ttyUSB0", "2.0"}}, nullptr);
        running.show();
        QTest::mouseClick(running.openButton(), Qt::LeftButton);
        const QString images = running.unpackFolder();
        QTest::mouseClick(running.flashButton(), Qt::LeftButton);
        // The logged call proves that the tool is running; without this wait the dialog could
        // close before the tool had started.
        QTRY_COMPARE(loggedCalls(m_log), 1);
        running.close();
        QVERIFY(QDir(images).exists());
        // Reaching the limit ends the run, and the images are expected to be gone as soon as
        // advance() returns.
        SteppedDeviceTimer::advance(VoruReroFlasher::SilenceLimitMs);
        QVERIFY(!QDir(images).exists());
        QVERIFY2(running.statusLabel()->text().startsWith("Not flashed: /dev/ttyUSB0: no answer for 30 s"),
                 qPrintable(running.statusLabel()->text()));
        // The run is over, but the button stays locked because the images went with it.
        QVERIFY(!running.flashButton()->isEnabled());
    }
    // Comes after the block, so the dialog and its timers are destroyed while the stepped time is
    // still in place.
    SteppedDeviceTimer::install(false);

    // Destroyed without closing, it takes its images with it as well.
    QString kept;
    {
        // Never shown or closed, so only the destructor can remove the folder.
        VoruReroUpdaterWidget other({}, nullptr);
        QTest::mouseClick(other.openButton(), Qt::LeftButton);
        kept = other.unpackFolder();
        QVERIFY(QDir(kept).exists());
    }
    QVERIFY(!QDir(kept).exists());
}

void TestVoruReroUpdaterWidget::textsAreTranslated()
{
    QStringList missing;
    // Pairs of context and source text. Each must match the text in use to the letter,
    // placeholders included, since the lookup goes by the whole text.
    const QList<QPair<const char*, const char*>> texts = {
        {"Generic", "LogOutput"},
        {"VoruReroUpdaterWidget", "Grid nodes"},
        {"VoruReroUpdaterWidget", "Open firmware file"},
        {"VoruReroUpdaterWidget", "Firmware valid"},
        {"VoruReroUpdaterWidget", "Flash devices"},
        {"VoruReroUpdaterWidget", "Done!"},
        {"VoruReroUpdaterWidget", "Not flashed: %1"},
        {"VoruReroUpdaterWidget", "VoruRero firmware (*.gnf)"},
        {"VoruReroFlasher", "no answer for %1 s"},
        {"VoruReroFlasher", "the flashing tool crashed"},
        {"VoruReroFlasher", "the flashing tool ended with code %1"},
        {"VoruReroFlasher", "the flashing tool %1 does not start"},
        {"FirmwareArchive", "The file %1 does not exist."},
        {"FirmwareArchive", "%1 is not a firmware archive."},
        {"FirmwareArchive", "No temporary folder to unpack %1 into."},
        {"FirmwareArchive", "%1 is damaged."},
        {"FirmwareArchive", "%1 is refused: its image %2 is larger than the %3 bytes a node has for it."},
        {"FirmwareArchive", "%1 is damaged: its image %2 does not match its size and checksum."},
        {"FirmwareArchive", "%1 cannot be unpacked: %2 cannot be written."},
    };
    // LogOutput is a raw property name and needs a readable text in English too; the others are
    // checked in Russian only.
    for (const auto& [context, text] : texts)
        if (LanguageContext::translate(context, text, "ru-RU") == text
            || (QString(context) == "Generic" && LanguageContext::translate(context, text, "en-US") == text))
            missing << QString("%1 %2").arg(context, text);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

// The dialog with an open archive in both themes and languages: it takes the theme's colours. With
// SIGMORA_GRAB_DIR set the grabs are kept there to be looked at.
void TestVoruReroUpdaterWidget::grabsFollowThemeAndLanguage()
{
    const QString folder = qEnvironmentVariable("SIGMORA_GRAB_DIR");
    Settings3x6 settings(m_dir.filePath("grab.xml"));
    for (const char* theme : {"light", "dark"}) {
        for (const char* language : {"en-US", "ru-RU"}) {
            StyleHelper::Instance()->selectTheme(theme);
            LanguageContext::setLanguage(language);
            VoruReroUpdaterWidget dialog({{"ttyACM0", "2.1"}}, &settings);
            m_chooser.answer = m_valid;
            QTest::mouseClick(dialog.openButton(), Qt::LeftButton);
            // Set by hand, so the picture shows the dialog with progress in it without starting a
            // tool.
            dialog.statusLabel()->setText(VoruReroFlasher::progressLabel(1, 2, "Writing at 0x10000... (42 %)"));
            dialog.resize(520, dialog.sizeHint().height());
            dialog.show();
            // The grab waits until the window is on screen, laid out and styled.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            const QImage image = dialog.grab().toImage();
            if (!folder.isEmpty())
                image.save(QString("%1/updater-%2-%3.png").arg(folder, theme, language));
            // Looks at the background near the lower left corner, where the limits 100 and 150
            // keep the dark and the light theme apart.
            const QColor corner = image.pixelColor(2, image.height() - 2);
            if (QString(theme) == "dark")
                QVERIFY2(corner.lightness() < 100, qPrintable(corner.name()));
            else
                QVERIFY2(corner.lightness() > 150, qPrintable(corner.name()));
            if (QString(language) == "ru-RU")
                QCOMPARE(dialog.flashButton()->text(),
                         LanguageContext::translate("VoruReroUpdaterWidget", "Flash devices", "ru-RU"));
        }
    }
    // Both are global, so the defaults are put back after the last round.
    StyleHelper::Instance()->selectTheme("light");
    LanguageContext::setLanguage("en-US");
}

SIGMORA_VIEW_TEST_MAIN(TestVoruReroUpdaterWidget)
#include "tst_vorureroupdaterwidget.moc"
