/*
 * Runs a device search for one receiver and turns its signals into a list the user picks from. The
 * constructor builds the widgets, links the receiver and starts the search; each found device
 * passes through addDevice, which adds a row and lays all rows out again by name. The rows, check
 * boxes and variant boxes are three lists that share one index, so they have to grow and be
 * cleared together. Saving stores the chosen variants, stops the search and passes the checked
 * names to the receiver, while m_acceptingDevices keeps out results that arrive late.
 */
#include "pipeline/ui/deviceconnectiondialog.h"

#include "core/fileutilities.h"
#include "pipeline/devicesettings.h"
#include "receivers/abstractreceiver.h"
#include "studio/abstractgridstudiomodel.h"
#include "widgets/iconwidget.h"
#include "widgets/nscrollviewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A function-local static behind a reference, so setDevicesFolder can assign through it and
// devicesFolder reads the same string.
QString& devicesFolderOverride()
{
    static QString folder;
    return folder;
}

QString settingsPath(const QString& deviceName)
{
    return DeviceSettings::filePathFor(FileUtilities::FolderSlash(DeviceConnectionDialog::devicesFolder()), deviceName);
}

} // namespace

// The override wins while it is not empty, so setting an empty folder returns to the model's; with
// neither, the result is an empty string.
QString DeviceConnectionDialog::devicesFolder()
{
    if (!devicesFolderOverride().isEmpty())
        return devicesFolderOverride();
    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    return model ? model->devicesFolder() : QString();
}

void DeviceConnectionDialog::setDevicesFolder(const QString& folder)
{
    devicesFolderOverride() = folder;
}

DeviceConnectionDialog::DeviceConnectionDialog(AbstractReceiver* receiver, QWidget* parent)
    : QDialog(parent)
    , m_connections(QString())
    , m_receiver(receiver)
{
    auto* header = new QHBoxLayout();
    auto* hint = new QLabel(tr("Select devices to connect"));
    hint->setObjectName(QStringLiteral("subtext"));
    m_countLabel = new QLabel();
    header->addWidget(hint, 100);
    header->addWidget(m_countLabel);

    setMinimumWidth(280);
    setWindowTitle(tr("Device search"));

    m_cancelButton = new QPushButton(QCoreApplication::translate("Generic", "Cancel"));
    m_rescanButton = new QPushButton();
    m_saveButton = new QPushButton(QCoreApplication::translate("Generic", "Save"));
    m_searchingText = QCoreApplication::translate("Generic", "Searching");
    m_rescanText = QCoreApplication::translate("Generic", "Rescan");

    m_scrollViewer = new NScrollViewer(Qt::Vertical);
    m_scrollViewer->setMinimumHeight(200);
    m_scrollViewer->setTransparentBackground(false);
    auto* rowsHost = new QWidget();
    rowsHost->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout = new QVBoxLayout(rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_scrollViewer->add(rowsHost);

    m_indicator = new IconWidget(QStringLiteral(":/resources/icons/refresh_animated.svg"), QStringLiteral("#0CF"),
                                 QSize(24, 24));

    auto* bottom = new QHBoxLayout();
    bottom->addWidget(m_saveButton);
    bottom->addStretch(1);
    bottom->addWidget(m_indicator);
    bottom->addWidget(m_rescanButton);
    bottom->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_scrollViewer, 100);
    layout->addLayout(bottom);

    // Results already queued can still arrive after the search is stopped, and the lowered flag
    // makes addDevice drop them.
    connect(m_cancelButton, &QPushButton::clicked, this, [this]() {
        if (m_receiver)
            m_receiver->stopSearch();
        m_acceptingDevices = false;
        reject();
    });
    connect(m_rescanButton, &QPushButton::clicked, this, [this]() {
        // The old names have to go before the new search, or addDevice would take devices found
        // again for duplicates.
        clearRows(true);
        if (m_receiver)
            m_receiver->startSearch(false);
        m_acceptingDevices = true;
    });
    connect(m_saveButton, &QPushButton::clicked, this, [this]() { save(); });

    if (receiver) {
        // Queued, so a device announced inside startSearch below reaches addDevice after the
        // constructor has raised m_acceptingDevices; a direct call would find the flag still false
        // and lose the device.
        m_connections << connect(receiver, &AbstractReceiver::deviceFound, this,
                                 [this](AbstractDeviceInfo info) { addDevice(info); }, Qt::QueuedConnection);
        m_connections << connect(receiver, &AbstractReceiver::searchFinished, this, [this]() { setSearching(false); });
        m_connections << connect(receiver, &AbstractReceiver::searchStarted, this, [this]() {
            if (!m_searching)
                setSearching(true);
        });
        // A receiver that cannot search now (no adapter) still leaves a button that says what it does.
        setSearching(receiver->isSearching());
        receiver->startSearch(false);
    }
    // A search that ends before it returns (the virtual devices) announces nothing: the button says what a
    // click does from the start.
    setSearching(receiver && receiver->isSearching());
    m_acceptingDevices = true;
    manageChecks();
}

DeviceConnectionDialog::~DeviceConnectionDialog()
{
    // The links are cut first, so no signal of the receiver adds a row while the lists are being
    // taken down.
    m_connections.clear();
    // rows taken off the screen have no parent to delete them
    for (QWidget* row : std::as_const(m_rows)) {
        if (!row->parent())
            delete row;
    }
}

void DeviceConnectionDialog::setSearching(bool searching)
{
    m_indicator->setEnabled(searching);
    m_rescanButton->setEnabled(!searching);
    m_rescanButton->setText(searching ? m_searchingText : m_rescanText);
    m_searching = searching;
}

void DeviceConnectionDialog::addDevice(const AbstractDeviceInfo& info)
{
    if (!m_acceptingDevices)
        return;
    // The name identifies a device: a second announcement with the same name adds nothing and
    // leaves the user's check as it is.
    for (QCheckBox* box : std::as_const(m_checkBoxes)) {
        if (box->text() == info.deviceName)
            return;
    }
    auto* check = new QCheckBox(info.deviceName);
    connect(check, &QCheckBox::toggled, this, [this]() { manageChecks(); });
    m_checkBoxes.append(check);

    // Stays null for a device with fewer than two variants, and the null is still appended, which
    // keeps the index shared with the check boxes.
    QComboBox* variants = nullptr;
    if (info.variants.size() >= 2) {
        variants = new QComboBox();
        variants->addItems(info.variants);
        int index = 0;
        const QString path = settingsPath(info.deviceName);
        if (QFileInfo::exists(path)) {
            DeviceSettings settings(path);
            settings.reload();
            // A saved variant the device no longer offers gives -1, and the first one is chosen
            // instead.
            const int found = int(info.variants.lastIndexOf(settings.getSelectedVariant()));
            index = found >= 0 ? found : 0;
            settings.setAutoSave(false);
        }
        variants->setCurrentIndex(index);
    }
    m_variantBoxes.append(variants);

    auto* row = new QWidget();
    row->setObjectName(info.deviceName);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(4, 4, 4, 4);
    rowLayout->addWidget(check, 100, Qt::AlignLeft);
    if (variants)
        rowLayout->addWidget(variants, 0, Qt::AlignRight);
    m_rows.append(row);

    // shown sorted by name; the lists keep the order of finding
    QMap<QString, QWidget*> sorted;
    // Each row leaves the layout and is added again in the map's key order. Names are unique here,
    // so no row replaces another in the map.
    for (QWidget* each : std::as_const(m_rows)) {
        each->hide();
        each->setParent(nullptr);
        sorted.insert(each->objectName(), each);
    }
    for (QWidget* each : std::as_const(sorted)) {
        m_rowsLayout->addWidget(each);
        // Changing the parent hides a widget, so each row has to be shown again.
        each->show();
    }
    manageChecks();
}

// Counts the checks and locks the remaining rows once the receiver's capacity is reached. With
// capacity 2 and two checks the label reads "2/2" and the unchecked rows are disabled, while
// checked ones stay enabled so that a choice can be undone. A negative capacity, also used when
// there is no receiver, means no limit.
void DeviceConnectionDialog::manageChecks()
{
    int checked = 0;
    for (QCheckBox* box : std::as_const(m_checkBoxes))
        checked += box->isChecked() ? 1 : 0;
    const int capacity = m_receiver ? m_receiver->capacity() : -1;
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setEnabled(capacity < 0 || checked < capacity || m_checkBoxes.at(i)->isChecked());
    QString text = QString::number(checked);
    if (capacity >= 0)
        text += QStringLiteral("/") + QString::number(capacity);
    m_countLabel->setText(text);
}

// With false the rows leave the screen but stay in the lists, without a parent, and the destructor
// deletes them.
void DeviceConnectionDialog::clearRows(bool deleteRows)
{
    for (QWidget* row : std::as_const(m_rows)) {
        row->hide();
        row->setParent(nullptr);
        if (deleteRows)
            row->deleteLater();
    }
    if (deleteRows) {
        m_rows.clear();
        m_checkBoxes.clear();
        m_variantBoxes.clear();
    }
}

// Builds one entry per checked device: the plain name, or for a device with a variant box the name
// and choice, as in "Name[variant]". The choice goes to the device's settings before the receiver
// is asked to connect.
void DeviceConnectionDialog::save()
{
    QList<QString> entries;
    for (int i = 0; i < m_checkBoxes.size(); ++i) {
        QCheckBox* box = m_checkBoxes.at(i);
        if (!box->isChecked())
            continue;
        QString entry = box->text();
        if (QComboBox* variants = m_variantBoxes.at(i)) {
            const QString variant = variants->currentText();
            DeviceSettings settings(settingsPath(entry));
            settings.reload();
            settings.setSelectedVariant(variant);
            entry += QStringLiteral("[") + variant + QStringLiteral("]");
        }
        entries.append(entry);
    }
    m_result = entries;
    m_acceptingDevices = false;
    if (m_receiver) {
        // The search ends before the connecting begins, and the dialog closes after the entries
        // are handed over.
        m_receiver->stopSearch();
        m_receiver->connectToDevices(entries, true);
    }
    accept();
}
