/*
 * Lists the cameras of the shared settings as buttons on the left and shows the chosen one's name
 * and address on the right. Add, Edit and a click in the list all lead to select(), which sets the
 * current camera, rebuilds its editors and decides which buttons show; reload() rebuilds the list
 * first and then calls select(). The editors work on the camera object itself, so Cancel writes
 * back the values that select() remembered. A new camera stays outside the list, held in
 * m_unlisted, until Save adds it.
 */
#include "video/ui/networkcameramanager.h"

#include "settings/ui/propertylistcontrol.h"
#include "video/networkcameramanagersettings.h"
#include "widgets/confirmdialog.h"
#include "widgets/npushbutton.h"
#include "widgets/nrectangle.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

// A reference to the one shared list, not a copy: changes take effect at once for its other users,
// but are stored only when the settings' save() is called.
OTSettingsCollection<NetworkCameraSettings>& cameras()
{
    return NetworkCameraManagerSettings::Instance()->cameras;
}

} // namespace

NetworkCameraManager::NetworkCameraManager(QWidget* parent)
    : QWidget(parent)
{
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto* left = new QVBoxLayout();
    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 0, 0, 0);
    m_add = UIHelper::imageButton(QStringLiteral(":/icons/plus.svg"), tr("Add camera"), QSize(24, 24), QSize(28, 28),
                                  QStringLiteral("positive"));
    top->addWidget(m_add);
    top->addStretch(100);
    left->addLayout(top);
    m_list = new NScrollViewer(Qt::Vertical);
    m_list->setSpacing(0);
    m_list->setMinimumSize(160, 200);
    // Opaque, in the colour of the frame around it, in either theme.
    NScrollViewer* viewer = m_list;
    StyleHelper::Link(m_list, [viewer]() {
        viewer->setBackground(StyleHelper::ThemeColor(QStringLiteral("--n-idle-bg"), QColor(0xDD, 0xDD, 0xDD)));
    });
    m_listFrame = StyleHelper::Wrap(m_list, QStringLiteral("--n-idle-bg"));
    left->addWidget(m_listFrame, 100);
    root->addLayout(left, 100);

    auto* right = new QWidget();
    right->setMinimumSize(200, 100);
    right->setContentsMargins(8, 32, 0, 0);
    auto* panel = new QVBoxLayout(right);
    panel->setContentsMargins(0, 0, 0, 0);
    // Only the two labels go in here. select() inserts the editors between them by index, so
    // adding or reordering items in this layout means changing the positions used there.
    m_fields = new QVBoxLayout();
    auto* nameLabel = new QLabel(generic("Name"));
    nameLabel->setObjectName(QStringLiteral("subtext"));
    auto* addressLabel = new QLabel(generic("Address"));
    addressLabel->setObjectName(QStringLiteral("subtext"));
    m_fields->addWidget(nameLabel);
    m_fields->addWidget(addressLabel);
    panel->addLayout(m_fields);
    m_error = new QLabel();
    m_error->setStyleSheet(QStringLiteral("color: #C30"));
    panel->addWidget(m_error);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(2);
    m_edit = UIHelper::btn(QStringLiteral(":/icons/edit.svg"), generic("Edit"), generic("Edit"), QSize(20, 20));
    m_sure = UIHelper::btn(QStringLiteral(":/icons/delete.svg"), generic("Sure?"), generic("Remove camera"),
                           QSize(20, 20), QStringLiteral("negative"));
    m_remove = UIHelper::btn(QStringLiteral(":/icons/delete.svg"), generic("Remove"), generic("Remove camera"),
                             QSize(20, 20));
    m_save = UIHelper::btn(QStringLiteral(":/icons/check.svg"), generic("Save"), generic("Save changes"),
                           QSize(20, 20), QStringLiteral("positive"));
    m_cancel = UIHelper::btn(QString(), generic("Cancel"), generic("Cancel"), QSize(20, 20));
    m_sure->hide();
    for (QPushButton* button : {m_edit, m_sure, m_remove, m_save, m_cancel})
        buttons->addWidget(button);
    buttons->addStretch(100);
    panel->addLayout(buttons);
    panel->addStretch(100);
    root->addWidget(right, 200);

    // The new camera is not in the list yet; select() takes it into m_unlisted, which keeps it
    // from leaking if it is never created.
    connect(m_add, &QPushButton::clicked, this, [this]() { select(new NetworkCameraSettings(), true); });
    connect(m_edit, &QPushButton::clicked, this, [this]() { select(m_current, true); });
    // isHidden() reads the button's own flag, so the toggle works even while the page itself is
    // not on screen, when isVisible() would be false for both states.
    connect(m_remove, &QPushButton::clicked, this, [this]() { setConfirming(m_sure->isHidden()); });
    connect(m_sure, &QPushButton::clicked, this, [this]() {
        if (m_current) {
            NetworkCameraSettings* removed = m_current;
            // Looked up by pointer, since the list can have changed after the camera was selected.
            // If it is not found or not removed, m_current stays and reload() simply shows it
            // again.
            const int index = int(cameras().items.indexOf(removed));
            if (index >= 0 && cameras().removeAt(index)) {
                NetworkCameraManagerSettings::Instance()->save();
                m_current = nullptr;
                // The removed camera is handed to m_unlisted rather than deleted here, because its
                // editors still exist. The select() inside reload() schedules those for deletion
                // first and then lets the camera go.
                m_unlisted = removed;
            }
            reload();
        }
        // setConfirming(true) disabled both, and without a current camera no reload() runs to
        // enable them again.
        m_add->setEnabled(true);
        m_listFrame->setEnabled(true);
    });
    connect(m_save, &QPushButton::clicked, this, [this]() {
        // Only a camera made by Add is missing from the list. Once added it belongs there, so
        // m_unlisted is cleared to keep letGo() and the destructor away from it.
        if (m_current && !cameras().items.contains(m_current)) {
            cameras().addItem(m_current);
            m_unlisted = nullptr;
        }
        NetworkCameraManagerSettings::Instance()->save();
        reload();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this]() {
        // The old values go back before reload(), which takes the button captions from the
        // cameras. A camera not yet in the list has nothing to restore: it stays shown without
        // editing until another is selected, or is let go at once if the list is empty.
        if (m_current && cameras().items.contains(m_current)) {
            m_current->setName(m_rememberedName);
            m_current->setAddress(m_rememberedAddress);
        }
        reload();
    });

    // An empty list gets a default entry, saved straight away, so that the page opens with a
    // camera to select and edit.
    if (cameras().items.isEmpty()) {
        auto* camera = new NetworkCameraSettings();
        camera->setName(generic("Network camera"));
        camera->setAddress(QStringLiteral("http://127.0.0.1:8081"));
        cameras().addItem(camera);
        NetworkCameraManagerSettings::Instance()->save();
    }
    reload();
}

// Deletes a camera that was begun but never created. It is deferred because the editors showing it
// are child widgets, destroyed only after this body has run.
NetworkCameraManager::~NetworkCameraManager()
{
    m_connections.clear();
    if (m_unlisted && !cameras().items.contains(m_unlisted))
        m_unlisted->deleteLater();
}

void NetworkCameraManager::Dialog()
{
    ConfirmDialog dialog(nullptr, QString(), generic("OK"), QString());
    dialog.showAccept(false);
    dialog.setWindowTitle(generic("Network camera manager"));
    auto* manager = new NetworkCameraManager();
    dialog.addToLayout(manager);
    dialog.exec();
    // Detached while the dialog still exists, since the dialog is a local object and would
    // otherwise destroy the page as its child on return.
    manager->setParent(nullptr);
    manager->deleteLater();
}

QWidget* NetworkCameraManager::cameraList() const
{
    return m_listFrame;
}

bool NetworkCameraManager::isExisting() const
{
    return m_current && cameras().items.contains(m_current);
}

// Deletes the pending camera unless it is the one about to be shown or has meanwhile joined the
// list. The QPointer turns null by itself if the camera was destroyed elsewhere, so the first test
// also covers that.
void NetworkCameraManager::letGo(NetworkCameraSettings* camera)
{
    if (m_unlisted && m_unlisted != camera && !cameras().items.contains(m_unlisted)) {
        // The editors that showed it are deleted first: they were scheduled before it.
        m_unlisted->deleteLater();
        m_unlisted = nullptr;
    }
}

// Must run after each change to the list: every button's click handler holds a raw camera pointer,
// which would dangle once its camera is deleted. It also ends a pending removal by restoring the
// Remove button.
void NetworkCameraManager::reload()
{
    for (QPushButton* button : m_cameraButtons) {
        button->hide();
        m_list->remove(button);
        button->deleteLater();
    }
    m_cameraButtons.clear();
    m_sure->hide();
    m_remove->setText(generic("Remove"));
    for (NetworkCameraSettings* camera : cameras().items) {
        NPushButton* button = UIHelper::simpleBtn(camera->getName(), camera->getAddress(), camera->getName(),
                                                  QStringLiteral("text-align: left"));
        button->setFlat(true);
        button->setCheckable(true);
        connect(button, &QPushButton::clicked, this, [this, camera]() { select(camera, false); });
        m_list->add(button);
        m_cameraButtons.append(button);
    }
    // Keeps the current camera selected across the rebuild, or falls back to the first one. When a
    // new camera is cancelled with an empty list, the second select() clears the page and lets
    // that camera go.
    if (m_current) {
        select(m_current, false);
        if (cameras().items.isEmpty())
            select(nullptr, false);
    } else {
        select(cameras().items.isEmpty() ? nullptr : cameras().items.constFirst(), false);
    }
}

void NetworkCameraManager::select(NetworkCameraSettings* camera, bool edit)
{
    // The previous camera's change connection goes first, so that nothing validates while the page
    // is between two cameras.
    m_connections.clear();
    m_error->clear();
    for (PropertyListControl* editor : m_editors) {
        editor->hide();
        m_fields->removeWidget(editor);
        editor->deleteLater();
    }
    m_editors.clear();

    // The order matters: letGo() must see the old m_unlisted before the next line overwrites it,
    // or a camera abandoned by a second Add would leak.
    letGo(camera);
    if (camera && !cameras().items.contains(camera))
        m_unlisted = camera;
    m_current = camera;
    m_editing = camera && edit;

    if (camera) {
        // Counts from the labels at 0 and 1: the name editor goes in at 1, which pushes the
        // address label to 2, and the address editor follows at 3.
        int position = 1;
        for (const QString& property : {QStringLiteral("Name"), QStringLiteral("Address")}) {
            auto* editor = new PropertyListControl(camera, property, PropertyListControl::ViewSingleProperty);
            editor->setMinimumEditorWidth(200);
            editor->showHeaders(false);
            m_fields->insertWidget(position, editor);
            editor->setEditorsEnabled(m_editing);
            m_editors.append(editor);
            position += 2;
        }
        if (m_editing)
            m_connections << connect(camera, &OTSettings::propertyChanged, this, [this]() { validateCam(); });
    }

    const QString currentName = camera ? camera->getName() : QString();
    // A click toggles a checkable button by itself, so all of them are set again here; clicking
    // the selected camera thus leaves it checked.
    for (QPushButton* button : m_cameraButtons)
        button->setChecked(button->objectName() == currentName);
    // Disabling the frame disables the whole list in it, so the selection can't move to another
    // camera with edits neither saved nor cancelled.
    m_listFrame->setEnabled(!m_editing);
    m_save->setVisible(m_editing);
    m_cancel->setVisible(m_editing);
    if (m_editing) {
        m_save->setText(isExisting() ? generic("Save") : generic("Create"));
        // Taken before any typing and before validateCam(), which compares against them. Right
        // after Edit nothing differs, so Save starts disabled.
        m_rememberedName = camera->getName();
        m_rememberedAddress = camera->getAddress();
        validateCam();
    }
    m_add->setEnabled(!m_editing);
    m_remove->setVisible(isExisting() && !m_editing);
    m_edit->setVisible(isExisting() && !m_editing);
}

// Runs on entering edit mode and on every property change while editing. Save is enabled only if
// both fields hold more than spaces and something changed; trimming is for the check alone and is
// not written back.
bool NetworkCameraManager::validateCam()
{
    if (!m_current) {
        m_error->clear();
        m_save->setEnabled(false);
        return false;
    }
    const QString name = m_current->getName().trimmed();
    const QString address = m_current->getAddress().trimmed();
    QStringList errors;
    if (name.isEmpty())
        errors << tr("Fill camera name");
    if (address.isEmpty())
        errors << tr("Fill address");
    // With "Cam" remembered, typing "Cam " still counts as unchanged, while "Cam 2" enables Save.
    const bool changed = name != m_rememberedName || address != m_rememberedAddress;
    const bool result = !name.isEmpty() && !address.isEmpty() && changed;
    m_error->setText(errors.join(QStringLiteral("<br>")));
    m_save->setEnabled(result);
    return result;
}

// The first click on Remove passes true: Edit gives way to the confirming button, Remove reads
// Cancel, and Add and the list are locked so the camera to be removed can't change. A second click
// passes false and undoes all of it.
void NetworkCameraManager::setConfirming(bool on)
{
    m_edit->setVisible(!on);
    m_sure->setVisible(on);
    m_remove->setText(on ? generic("Cancel") : generic("Remove"));
    m_add->setEnabled(!on);
    m_listFrame->setEnabled(!on);
}
