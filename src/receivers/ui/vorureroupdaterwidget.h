#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

#include "receivers/firmwarearchive.h"

class AbstractSettings;
class QCheckBox;
class QLabel;
class QPushButton;
class VoruReroFlasher;

// The grid receiver's settings and the node firmware flasher: opens a ".gnf" archive, checks it holds the four
// images a node needs, lists the serial ports (those with a running node checked and showing its version) and
// flashes the checked ports one after the other.
class VoruReroUpdaterWidget : public QDialog
{
    Q_OBJECT
public:
    using FirmType = FirmwareArchive::FirmType;

    // nodeVersions: port name to firmware version of each running node. settings may be null.
    VoruReroUpdaterWidget(QMap<QString, QString> nodeVersions, AbstractSettings* settings, QWidget* parent = nullptr);
    ~VoruReroUpdaterWidget() override;

    // Removes the unpacked images, once a flash run going on has ended.
    void cleanUp();

    // The file chooser; tests answer it. Arguments: parent, title, start folder, filter; an empty answer cancels.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void setFileChooser(FileChooser chooser);

    QString firmwarePath() const;
    QMap<FirmType, QString> images() const;
    QString unpackFolder() const;
    QList<QCheckBox*> portBoxes() const { return m_portBoxes; }
    QPushButton* openButton() const { return m_openButton; }
    QPushButton* flashButton() const { return m_flashButton; }
    QCheckBox* validBox() const { return m_validBox; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QLabel* archiveLabel() const { return m_archiveLabel; }
    VoruReroFlasher* flasher() const { return m_flasher; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openFirmware();
    void flash();
    void showArchive();

    std::unique_ptr<FirmwareArchive> m_archive;
    AbstractSettings* m_settings = nullptr;
    QList<QCheckBox*> m_portBoxes;
    QMap<QString, QString> m_portArguments;
    QPushButton* m_openButton = nullptr;
    QLabel* m_archiveLabel = nullptr;
    QCheckBox* m_validBox = nullptr;
    QPushButton* m_flashButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    VoruReroFlasher* m_flasher = nullptr;
    bool m_cleanUpWhenDone = false;
};
