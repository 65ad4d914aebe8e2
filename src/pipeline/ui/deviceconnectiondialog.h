#pragma once

#include "core/connectionhelper.h"
#include "receivers/abstractdeviceinfo.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class AbstractReceiver;
class IconWidget;
class NScrollViewer;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The modal search of one receiver: every device found gets a row with a check box (and a variant chooser
// for a device that offers several); "Save" hands the checked devices to the receiver to connect.
class DeviceConnectionDialog : public QDialog
{
    Q_OBJECT
public:
    DeviceConnectionDialog(AbstractReceiver* receiver, QWidget* parent = nullptr);
    ~DeviceConnectionDialog() override;

    void manageChecks();
    void clearRows(bool deleteRows);

    // The folder of the per-device settings files: the model's, unless one is set here.
    static QString devicesFolder();
    static void setDevicesFolder(const QString& folder);

    QList<QWidget*> rows() const { return m_rows; }
    QList<QCheckBox*> checkBoxes() const { return m_checkBoxes; }
    QList<QComboBox*> variantBoxes() const { return m_variantBoxes; }
    QVBoxLayout* rowsLayout() const { return m_rowsLayout; }
    QLabel* countLabel() const { return m_countLabel; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* rescanButton() const { return m_rescanButton; }
    IconWidget* searchIndicator() const { return m_indicator; }
    bool acceptingDevices() const { return m_acceptingDevices; }
    // The entries handed to the receiver by the last "Save".
    QList<QString> savedEntries() const { return m_result; }

private:
    void addDevice(const AbstractDeviceInfo& info);
    void setSearching(bool searching);
    void save();

    ConnectionHelper m_connections;
    QPointer<AbstractReceiver> m_receiver;
    NScrollViewer* m_scrollViewer = nullptr;
    QList<QWidget*> m_rows;
    QList<QCheckBox*> m_checkBoxes;
    QList<QComboBox*> m_variantBoxes;
    QVBoxLayout* m_rowsLayout = nullptr;
    QLabel* m_countLabel = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_rescanButton = nullptr;
    IconWidget* m_indicator = nullptr;
    QString m_searchingText;
    QString m_rescanText;
    bool m_acceptingDevices = false;
    bool m_searching = false;
    QList<QString> m_result;
};
