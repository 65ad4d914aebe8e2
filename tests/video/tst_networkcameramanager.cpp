/*
 * Works the camera manager widget as a user would, clicking its buttons and changing the camera
 * being edited, then compares button states, error text, the shared list and the saved file. Each
 * test gets its own temporary folder and a fresh settings object. A manager built on an empty list
 * adds and saves a default camera, so tests that add none themselves begin with one entry.
 */
#include "settings/ui/propertylistcontrol.h"
#include "video/networkcameramanagersettings.h"
#include "video/ui/networkcameramanager.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestNetworkCameraManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstOpenMakesTheDefaultCamera();
    void newCameraAsksForNameAndAddress();
    void blankValuesCountAsEmpty();
    void onlyARealChangeEnablesSave();
    void createAddsTheCameraAndSaves();
    void cancelLeavesTheListAsItWas();
    void removalAsksFirst();
    void camerasOfOneNameAreCheckedTogether();
    void dialogHasOneClosingButton();

private:
    // Asks Instance() on each call, so after dropInstance() it gives the newly read cameras and
    // not the old pointers.
    static QList<NetworkCameraSettings*> list() { return NetworkCameraManagerSettings::Instance()->cameras.items; }
    static QString fileText()
    {
        QFile file("NetworkCameras.xml");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Called before the manager is built, so that it opens on a filled list.
    static void add(const QString& name, const QString& address)
    {
        auto* camera = new NetworkCameraSettings();
        camera->setName(name);
        camera->setAddress(address);
        NetworkCameraManagerSettings::Instance()->cameras.addItem(camera);
    }
    // isVisible() would be false for every button, as the managers tested with this are never
    // shown on screen. isHidden() reads the widget's own state.
    static bool shown(QWidget* widget) { return !widget->isHidden(); }

    QTemporaryDir* m_dir = nullptr;
    QString m_previous;
};

void TestNetworkCameraManager::init()
{
    m_dir = new QTemporaryDir();
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    NetworkCameraManagerSettings::dropInstance();
}

void TestNetworkCameraManager::cleanup()
{
    // Objects given to deleteLater() wait for an event loop. This deletes them now, while the
    // settings object and the folder still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NetworkCameraManagerSettings::dropInstance();
    QDir::setCurrent(m_previous);
    delete m_dir;
}

void TestNetworkCameraManager::firstOpenMakesTheDefaultCamera()
{
    QVERIFY(!QFile::exists("NetworkCameras.xml"));
    NetworkCameraManager manager;
    QCOMPARE(list().size(), 1);
    QCOMPARE(list()[0]->getName(), QString("Network camera"));
    QCOMPARE(list()[0]->getAddress(), QString("http://127.0.0.1:8081"));
    // The default camera is on disk as soon as the constructor returns, without a click on Save.
    QVERIFY(fileText().contains("http://127.0.0.1:8081"));
    QCOMPARE(manager.currentCamera(), list()[0]);
    QVERIFY(!manager.isEditing());
    QCOMPARE(manager.cameraButtons().size(), 1);
    QVERIFY(manager.cameraButtons()[0]->isChecked());
    QCOMPARE(manager.cameraButtons()[0]->toolTip(), QString("http://127.0.0.1:8081"));
    QVERIFY(shown(manager.editButton()) && shown(manager.removeButton()));
    QVERIFY(!shown(manager.saveButton()) && !shown(manager.cancelButton()) && !shown(manager.sureButton()));
    QCOMPARE(manager.editors().size(), 2);
}

void TestNetworkCameraManager::newCameraAsksForNameAndAddress()
{
    NetworkCameraManager manager;
    manager.addButton()->click();
    QVERIFY(manager.isEditing());
    // The new camera is not in the list until Create is clicked.
    QVERIFY(!manager.isExisting());
    // Both faults are shown together, name first, joined by a line break tag.
    QCOMPARE(manager.errorLabel()->text(), QString("Fill camera name<br>Fill address"));
    QCOMPARE(manager.saveButton()->text(), QString("Create"));
    QVERIFY(!manager.saveButton()->isEnabled());
    // The list and the add button are locked during editing, so another camera cannot be chosen
    // halfway.
    QVERIFY(!manager.cameraList()->isEnabled());
    QVERIFY(!manager.addButton()->isEnabled());
    QVERIFY(!shown(manager.editButton()) && !shown(manager.removeButton()));
    QVERIFY(shown(manager.saveButton()) && shown(manager.cancelButton()));
}

void TestNetworkCameraManager::blankValuesCountAsEmpty()
{
    NetworkCameraManager manager;
    manager.addButton()->click();
    NetworkCameraSettings* camera = manager.currentCamera();
    // Set on the camera object, not typed into an editor: the manager has to follow the object's
    // changes. Three spaces trim to nothing, so the name still counts as missing.
    camera->setName("   ");
    camera->setAddress("rtsp://door");
    QCOMPARE(manager.errorLabel()->text(), QString("Fill camera name"));
    QVERIFY(!manager.saveButton()->isEnabled());
    camera->setName("Door");
    QCOMPARE(manager.errorLabel()->text(), QString());
    QVERIFY(manager.saveButton()->isEnabled());
}

void TestNetworkCameraManager::onlyARealChangeEnablesSave()
{
    add(" Padded ", "http://padded");
    NetworkCameraManager manager;
    manager.editButton()->click();
    QVERIFY(manager.isEditing());
    QCOMPARE(manager.saveButton()->text(), QString("Save"));
    QCOMPARE(manager.errorLabel()->text(), QString());
    // The stored name has spaces around it, so its trimmed form already differs.
    QVERIFY(manager.saveButton()->isEnabled());

    // Ends the first edit, so that the name set next is the stored value the second edit compares
    // with.
    manager.cancelButton()->click();
    list()[0]->setName("Plain");
    manager.editButton()->click();
    QVERIFY(!manager.saveButton()->isEnabled());
    // Trims to "Plain", equal to the stored name, so there is nothing to save.
    list()[0]->setName("  Plain ");
    QVERIFY(!manager.saveButton()->isEnabled());
    list()[0]->setName("Plainer");
    QVERIFY(manager.saveButton()->isEnabled());
}

void TestNetworkCameraManager::createAddsTheCameraAndSaves()
{
    NetworkCameraManager manager;
    manager.addButton()->click();
    manager.currentCamera()->setName("Door <east>");
    manager.currentCamera()->setAddress("http://door/?a=1&b=2");
    // click() does nothing on a disabled button, so the checks below also depend on both values
    // having been accepted.
    manager.saveButton()->click();
    QCOMPARE(list().size(), 2);
    QCOMPARE(list()[1]->getName(), QString("Door <east>"));
    QVERIFY(!manager.isEditing());
    QCOMPARE(manager.currentCamera(), list()[1]);
    QVERIFY(manager.cameraButtons()[1]->isChecked());
    QVERIFY(!manager.cameraButtons()[0]->isChecked());
    // The name is escaped twice, once in the inner document and again when that is stored as text
    // in the outer one: "<" becomes "&lt;" and then "&amp;lt;".
    QVERIFY(fileText().contains("Door &amp;lt;east&amp;gt;"));

    // list() now reads the file again, so this checks what was stored and not what the manager
    // holds.
    NetworkCameraManagerSettings::dropInstance();
    QCOMPARE(list().size(), 2);
    QCOMPARE(list()[1]->getAddress(), QString("http://door/?a=1&b=2"));
}

void TestNetworkCameraManager::cancelLeavesTheListAsItWas()
{
    NetworkCameraManager manager;
    // A listed camera gets its values back.
    manager.editButton()->click();
    // Editing changes the listed object itself, so cancelling has to put the old name back.
    list()[0]->setName("Typed");
    manager.cancelButton()->click();
    QCOMPARE(list()[0]->getName(), QString("Network camera"));

    // A new one is not added, but stays shown until another camera is chosen.
    manager.addButton()->click();
    NetworkCameraSettings* unsaved = manager.currentCamera();
    unsaved->setName("Unsaved");
    manager.cancelButton()->click();
    QCOMPARE(list().size(), 1);
    QCOMPARE(manager.currentCamera(), unsaved);
    QVERIFY(!manager.isEditing());
    // No button belongs to the unsaved camera, so none may stay checked.
    QVERIFY(!manager.cameraButtons()[0]->isChecked());
    QVERIFY(!shown(manager.editButton()));
    manager.cameraButtons()[0]->click();
    QCOMPARE(manager.currentCamera(), list()[0]);
}

void TestNetworkCameraManager::removalAsksFirst()
{
    NetworkCameraManager manager;
    // The first click only asks. The same button then reads "Cancel" and a second click backs out;
    // the camera goes only through the sure button.
    manager.removeButton()->click();
    QVERIFY(shown(manager.sureButton()));
    QVERIFY(!shown(manager.editButton()));
    QCOMPARE(manager.removeButton()->text(), QString("Cancel"));
    QVERIFY(!manager.addButton()->isEnabled());
    QVERIFY(!manager.cameraList()->isEnabled());
    manager.removeButton()->click();
    QVERIFY(!shown(manager.sureButton()));
    QCOMPARE(manager.removeButton()->text(), QString("Remove"));
    QVERIFY(manager.cameraList()->isEnabled());

    manager.removeButton()->click();
    manager.sureButton()->click();
    // The default camera is not made again when the last one is removed; that happens on opening.
    QVERIFY(list().isEmpty());
    QCOMPARE(manager.currentCamera(), nullptr);
    QVERIFY(manager.cameraButtons().isEmpty());
    QVERIFY(manager.addButton()->isEnabled());
    QVERIFY(!fileText().contains("Network camera"));
    QVERIFY(!shown(manager.editButton()) && !shown(manager.removeButton()));
}

void TestNetworkCameraManager::camerasOfOneNameAreCheckedTogether()
{
    add("Twin", "http://one");
    add("Twin", "http://two");
    NetworkCameraManager manager;
    manager.cameraButtons()[1]->click();
    QCOMPARE(manager.currentCamera(), list()[1]);
    // Buttons are checked by camera name, so both light up, while the current camera is still the
    // one clicked.
    QVERIFY(manager.cameraButtons()[0]->isChecked());
    QVERIFY(manager.cameraButtons()[1]->isChecked());
}

void TestNetworkCameraManager::dialogHasOneClosingButton()
{
    QString title;
    QStringList buttons;
    // Dialog() blocks in its own event loop, so the look inside must be queued first; it runs once
    // that loop starts. The captured locals outlive it because Dialog() returns only afterwards.
    QTimer::singleShot(0, this, [&]() {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        title = dialog->windowTitle();
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            // Leaves out hidden and textless buttons, those placed directly in the manager widget,
            // and those of other windows, so that the dialog's own remain.
            if (!button->isHidden() && !button->parentWidget()->inherits("NetworkCameraManager")
                && !button->text().isEmpty() && button->window() == dialog)
                buttons << button->text();
        }
        // Closes the dialog; without it Dialog() would not return and the test would hang.
        qobject_cast<QDialog*>(dialog)->reject();
    });
    NetworkCameraManager::Dialog();
    QCOMPARE(title, QString("Network camera manager"));
    QVERIFY2(buttons.contains("OK"), qPrintable(buttons.join('|')));
    QCOMPARE(list().size(), 1);
}

// Widgets need a full QApplication, so the guiless variant would not do here.
QTEST_MAIN(TestNetworkCameraManager)
#include "tst_networkcameramanager.moc"
