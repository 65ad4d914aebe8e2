#pragma once

#include "core/connectionhelper.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class NScrollViewer;
class NetworkCameraSettings;
class PropertyListControl;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The dialog page that adds, edits and removes network cameras. It works on the cameras of the
// list itself and saves the list after every creation, confirmed edit and removal.
class NetworkCameraManager : public QWidget
{
    Q_OBJECT
public:
    explicit NetworkCameraManager(QWidget* parent = nullptr);
    ~NetworkCameraManager() override;

    // Runs the manager in a modal dialog whose only button closes it.
    static void Dialog();

    void reload();
    void select(NetworkCameraSettings* camera, bool edit);
    bool isExisting() const;
    bool validateCam();

    NetworkCameraSettings* currentCamera() const { return m_current; }
    bool isEditing() const { return m_editing; }
    QList<QPushButton*> cameraButtons() const { return m_cameraButtons; }
    QList<PropertyListControl*> editors() const { return m_editors; }
    QWidget* cameraList() const;
    QLabel* errorLabel() const { return m_error; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* sureButton() const { return m_sure; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void setConfirming(bool on);
    // A camera made by Add camera and never created is let go once it is no longer shown.
    void letGo(NetworkCameraSettings* camera);

    NScrollViewer* m_list = nullptr;
    QWidget* m_listFrame = nullptr;
    QVBoxLayout* m_fields = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_sure = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QList<QPushButton*> m_cameraButtons;
    QList<PropertyListControl*> m_editors;
    NetworkCameraSettings* m_current = nullptr;
    QPointer<NetworkCameraSettings> m_unlisted;
    bool m_editing = false;
    QString m_rememberedName;
    QString m_rememberedAddress;
    ConnectionHelper m_connections{QStringLiteral("NetworkCameraManager")};
};
