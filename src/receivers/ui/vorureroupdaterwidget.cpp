/*
 * Builds the firmware dialog and steers one flash run at a time. The constructor lists the ports,
 * openFirmware() swaps in an archive once it has opened, showArchive() brings the label, the tick
 * and the flash button in line with it, and flash() hands the checked ports and the images to the
 * flasher. The flasher's finished signal gives the buttons back and carries out a cleanup that had
 * to wait. m_archive is never null: an empty archive stands for none open.
 */
#include "receivers/ui/vorureroupdaterwidget.h"

#include "core/abstractsettings.h"
#include "receivers/vori3r6receiver.h"
#include "receivers/vorureroflasher.h"
#include "settings/ui/propertylistcontrol.h"
#include "widgets/stylehelper.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// One chooser for every dialog of the process, made on first use.
VoruReroUpdaterWidget::FileChooser& fileChooser()
{
    static VoruReroUpdaterWidget::FileChooser chooser;
    return chooser;
}

} // namespace

// An empty function brings the system's file dialog back.
void VoruReroUpdaterWidget::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

// The ports and versions are read once, here: a port plugged in later shows up only in a new
// dialog.
VoruReroUpdaterWidget::VoruReroUpdaterWidget(QMap<QString, QString> nodeVersions, AbstractSettings* settings,
                                             QWidget* parent)
    : QDialog(parent), m_archive(std::make_unique<FirmwareArchive>()), m_settings(settings)
{
    setWindowTitle(tr("Grid nodes"));
    auto* layout = new QVBoxLayout(this);
    if (settings)
        layout->addWidget(new PropertyListControl(settings, QString(), PropertyListControl::ViewAll, this));

    auto* openGroup = new QVBoxLayout();
    m_openButton = new QPushButton(tr("Open firmware file"), this);
    // Drawn in the theme's text colour, so it stays visible on the dark theme.
    StyleHelper::SetButtonIcon(m_openButton, QStringLiteral(":/resources/icons/folder_search.svg"),
                               QStringLiteral("#FFF"));
    m_archiveLabel = new QLabel(this);
    m_archiveLabel->setWordWrap(true);
    openGroup->addWidget(m_openButton);
    openGroup->addWidget(m_archiveLabel, 100);
    layout->addLayout(openGroup);

    m_validBox = new QCheckBox(tr("Firmware valid"), this);
    m_validBox->setEnabled(false);
    m_validBox->setStyleSheet(QStringLiteral("QCheckBox:checked { color: #3C0; }"));
    layout->addWidget(m_validBox);

    for (const Vori3r6Receiver::PortEntry& port : Vori3r6Receiver::availablePorts()) {
        // Judged by the description, while the receiver's own scan filters by port name.
        if (port.description.contains(QLatin1String("Bluetooth")))
            continue;
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        // The box's text is also the key under which flash() looks up the port's argument in
        // m_portArguments.
        auto* box = new QCheckBox(port.portName, this);
        box->setToolTip(port.manufacturer);
        const bool running = nodeVersions.contains(port.portName);
        box->setChecked(running);
        // The label shows rich text, so foreign text is escaped; a "<" in a description would
        // otherwise be read as markup.
        QString text = QStringLiteral("<span style=\"color: #999\">") + port.description.toHtmlEscaped()
                       + QStringLiteral("</span>");
        if (running)
            text = QStringLiteral("<span style=\"color: #3C0\">v") + nodeVersions.value(port.portName).toHtmlEscaped()
                   + QStringLiteral("</span>  ") + text;
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(box, 0, Qt::AlignLeft);
        row->addWidget(label, 100);
        layout->addLayout(row);
        m_portBoxes.append(box);
        // The tool opens the port by its device path; the name alone is not one outside Windows.
        m_portArguments.insert(port.portName, port.systemLocation.isEmpty() ? port.portName : port.systemLocation);
    }

    m_flashButton = new QPushButton(tr("Flash devices"), this);
    m_flashButton->setEnabled(false);
    layout->addWidget(m_flashButton);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setStyleSheet(QStringLiteral("color: #CC0"));
    m_statusLabel->setWordWrap(true);
    layout->addWidget(m_statusLabel);
    layout->addStretch(1);

    // Made before the buttons are connected, since cleanUp(), showArchive() and flash() all ask it
    // whether a run is going on.
    m_flasher = new VoruReroFlasher(this);
    connect(m_flasher, &VoruReroFlasher::progress, m_statusLabel, &QLabel::setText);
    connect(m_flasher, &VoruReroFlasher::finished, this, [this](QStringList failed) {
        m_statusLabel->setText(failed.isEmpty() ? tr("Done!")
                                                : tr("Not flashed: %1").arg(failed.join(QStringLiteral("; "))));
        m_openButton->setEnabled(true);
        // Follows the archive rather than being simply switched on, as there may be nothing valid
        // to flash.
        m_flashButton->setEnabled(m_archive->isValid());
        // The dialog was cleaned up or closed during the run. The flag is cleared first, so that
        // cleanUp() can set it anew if it has to wait again.
        if (m_cleanUpWhenDone) {
            m_cleanUpWhenDone = false;
            cleanUp();
        }
    });
    connect(m_openButton, &QPushButton::clicked, this, &VoruReroUpdaterWidget::openFirmware);
    connect(m_flashButton, &QPushButton::clicked, this, &VoruReroUpdaterWidget::flash);
}

VoruReroUpdaterWidget::~VoruReroUpdaterWidget() = default;

QString VoruReroUpdaterWidget::firmwarePath() const
{
    return m_archive->path();
}

QMap<VoruReroUpdaterWidget::FirmType, QString> VoruReroUpdaterWidget::images() const
{
    return m_archive->images();
}

QString VoruReroUpdaterWidget::unpackFolder() const
{
    return m_archive->folder();
}

void VoruReroUpdaterWidget::cleanUp()
{
    // A node half written is worse than a run finished unseen: the images stay until the tool is done.
    if (m_flasher->isRunning()) {
        m_cleanUpWhenDone = true;
        return;
    }
    // Replacing the archive destroys the old one and with it the hold on its unpacked images; the
    // empty one then blanks the label and the tick.
    m_archive = std::make_unique<FirmwareArchive>();
    showArchive();
}

void VoruReroUpdaterWidget::closeEvent(QCloseEvent* event)
{
    // Dropped on closing, not on destruction, so a dialog that is only hidden keeps no images
    // around.
    cleanUp();
    QDialog::closeEvent(event);
}

void VoruReroUpdaterWidget::openFirmware()
{
    // Starts in the folder used last, or in Downloads when none is remembered or it no longer
    // exists.
    QString start = m_settings ? m_settings->getValue(QStringLiteral("LastFirmwareFolder"), QString()).toString()
                               : QString();
    if (start.isEmpty() || !QDir(start).exists())
        start = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString title = tr("Open firmware file");
    const QString filter = tr("VoruRero firmware (*.gnf)");
    const QString path = fileChooser() ? fileChooser()(this, title, start, filter)
                                       : QFileDialog::getOpenFileName(this, title, start, filter);
    // A cancelled choice keeps the archive that is open, images and all.
    if (path.isEmpty())
        return;
    // Remembered before the file is opened, so a file that fails still sets the next start folder.
    if (m_settings)
        m_settings->setValue(QStringLiteral("LastFirmwareFolder"), QFileInfo(path).absolutePath());
    // Opened in a second object, so a file that fails leaves the archive already open, its images
    // and its tick untouched.
    auto archive = std::make_unique<FirmwareArchive>();
    if (!archive->open(path)) {
        m_statusLabel->setText(archive->errorString());
        return;
    }
    m_archive = std::move(archive);
    m_statusLabel->clear();
    showArchive();
}

void VoruReroUpdaterWidget::showArchive()
{
    m_archiveLabel->setText(m_archive->path());
    const bool valid = m_archive->isValid();
    m_validBox->setChecked(valid);
    m_flashButton->setToolTip(QStringList(m_archive->images().values()).join(QLatin1Char('\n')));
    // During a run the button stays off even for a valid archive; the finished handler switches it
    // on.
    m_flashButton->setEnabled(valid && !m_flasher->isRunning());
}

void VoruReroUpdaterWidget::flash()
{
    if (m_flasher->isRunning() || !m_archive->isValid())
        return;
    QStringList ports;
    // Collects what the tool opens, the device path noted in the constructor, with the box's text
    // as fallback.
    for (QCheckBox* box : std::as_const(m_portBoxes))
        if (box->isChecked())
            ports.append(m_portArguments.value(box->text(), box->text()));
    // Switched off before run(): were finished to come from within it, switching off afterwards
    // would leave the buttons dead.
    m_openButton->setEnabled(false);
    m_flashButton->setEnabled(false);
    m_flasher->run(ports, m_archive->images());
}
