/*
 * Drives the receiver panel and the device search dialog through a fake receiver, without real
 * hardware, and checks what the widgets show and what reaches the receiver. A test sets entries or
 * reports devices on the fake, lets the event loop run where the widgets update late, then reads
 * widget state or clicks and compares the fake's counters and lists. Tests build their own
 * receiver and widgets. What they share is the loaded model and the device settings folder, both
 * prepared before the first test runs.
 */
#include "devicefakes.h"
#include "pipeline/devicesettings.h"
#include "pipeline/ui/abstractdevicebutton.h"
#include "pipeline/ui/deviceconnectiondialog.h"
#include "pipeline/ui/receivermanager.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "devices/bledevicedefaults.h"
#include "viewtestmain.h"
#include "widgets/iconwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

// Finding and connecting devices: the device buttons, the receiver panel and the search dialog.
class TestReceiverPanel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the test functions, and a failed QVERIFY here keeps them from
    // running. The folder is created up front because the variant test stores a device file.
    void initTestCase()
    {
        m_model = new SigmoraModel();
        m_model->load(false);
        QVERIFY(AbstractGridStudioModel::Instance()->gridSettings());
        QVERIFY(QDir().mkpath(AbstractGridStudioModel::Instance()->devicesFolder()));
    }

    void cleanupTestCase()
    {
        // The model is finished while it is still alive and only then deleted.
        m_model->finish();
        delete m_model;
    }

    // Receiver panel.

    void panelHasOneButtonPerEntry()
    {
        FakeReceiver receiver;
        ReceiverManager empty(&receiver);
        QCOMPARE(empty.buttons().size(), 0);
        // The expected heights grow by 32 per entry: 32 for the empty panel, and 32 + 3 * 32 = 128
        // once three entries are set.
        QCOMPARE(empty.minimumHeight(), 32);
        QCOMPARE(empty.titleButton()->text(), QStringLiteral("Fake source"));
        QCOMPARE(empty.searchButton()->toolTip(), QStringLiteral("Search and assign devices"));

        receiver.setEntries({"A", "B[v2]", "C"});
        empty.rebuildDevices();
        QCOMPARE(empty.buttons().size(), 3);
        QCOMPARE(empty.minimumHeight(), 128);

        // A panel without a receiver is allowed. It creates no child widgets, and rebuilding it
        // must be harmless.
        ReceiverManager none(nullptr);
        QVERIFY(none.children().isEmpty());
        none.rebuildDevices();
    }

    void devicesComeAndGoOnTheirButtons()
    {
        FakeReceiver receiver;
        receiver.setEntries({"Alpha", "Belt[v2]"});
        ReceiverManager panel(&receiver);
        QSignalSpy clicked(&panel, &ReceiverManager::deviceClicked);
        FakeDevice belt("Belt");
        receiver.add(&belt);
        // A device added to a live panel is attached only when events are processed, so the button
        // is still empty here. The device named Belt then lands on the button of the entry
        // "Belt[v2]": matching leaves out the variant in brackets.
        QVERIFY(!panel.buttons().at(1)->device());
        QCoreApplication::processEvents();
        QCOMPARE(panel.buttons().at(1)->device(), &belt);
        QVERIFY(!panel.buttons().at(0)->device());

        panel.buttons().at(1)->click();
        QCOMPARE(clicked.count(), 1);
        // The signal carries the whole entry, variant included, not just the device name.
        QCOMPARE(clicked.first().first().toString(), QStringLiteral("Belt[v2]"));

        receiver.drop(&belt);
        QCoreApplication::processEvents();
        QVERIFY(!panel.buttons().at(1)->device());
        QVERIFY(!panel.buttons().at(1)->isEnabled());

        // a device that is already there when the panel is built is attached at once
        receiver.add(&belt);
        ReceiverManager later(&receiver);
        QCOMPARE(later.buttons().at(1)->device(), &belt);
        // Locals are destroyed in reverse order, so the device goes away before the receiver does.
        // Dropping it first keeps the receiver from holding a pointer to a destroyed device.
        receiver.drop(&belt);
    }

    void receiverMenuEntriesFollowTheLists()
    {
        FakeReceiver receiver;
        ReceiverManager panel(&receiver);
        // The caller owns the returned menu. Enabled states and entries reflect the receiver at
        // the time of creation, so the test makes a new menu after changing the receiver.
        std::unique_ptr<QMenu> menu(panel.createReceiverMenu());
        QCOMPARE(texts(menu.get()), (QStringList{"Disconnect all", "Reconnect all", "Clear device list"}));
        QVERIFY(!menu->actions().at(0)->isEnabled());
        QVERIFY(!menu->actions().at(1)->isEnabled());
        QVERIFY(!menu->actions().at(2)->isEnabled());

        FakeDevice device("A");
        receiver.setEntries({"A"});
        receiver.add(&device);
        receiver.withSettings = true;
        menu.reset(panel.createReceiverMenu());
        // The item with empty text counts as an action too, which puts Configuration at index 4
        // rather than 3.
        QCOMPARE(texts(menu.get()), (QStringList{"Disconnect all", "Reconnect all", "Clear device list", "",
                                                 "Configuration"}));
        QVERIFY(menu->actions().at(0)->isEnabled() && menu->actions().at(2)->isEnabled());

        // the configuration dialog runs with the receiver switched off around it
        QTimer::singleShot(0, []() {
            // Triggering the action blocks in the dialog's own event loop, so this callback is
            // queued beforehand and fires inside that loop. Without the accept the test would
            // hang.
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        menu->actions().at(4)->trigger();
        QCOMPARE(receiver.disables, 1);
        QCOMPARE(receiver.enables, 1);
        receiver.drop(&device);
    }

    void promptsCanRefuse()
    {
        FakeReceiver receiver;
        receiver.setEntries({"A"});
        FakeDevice device("A");
        receiver.add(&device);
        ReceiverManager panel(&receiver);
        bool allow = false;
        // Search is refused whatever the flag says, the other actions only while it is false. The
        // flag is captured by reference, so setting it later changes the answers without
        // installing a new prompt.
        panel.setActionPrompt(this, [&allow](ReceiverManager::DeviceAction action) {
            return action != ReceiverManager::Search && allow;
        });

        panel.connectAllButton()->click();
        std::unique_ptr<QMenu> menu(panel.createReceiverMenu());
        menu->actions().at(0)->trigger();
        menu->actions().at(2)->trigger();
        panel.searchButton()->click();
        // A refused action must leave no trace: no connect, the device still present, the entry
        // list intact and no search started.
        QCOMPARE(receiver.connects, 0);
        QCOMPARE(receiver.devices().size(), 1);
        QCOMPARE(receiver.autoConnectDevices(), QStringList{"A"});
        QCOMPARE(receiver.searches, 0);

        allow = true;
        panel.connectAllButton()->click();
        QCOMPARE(receiver.connects, 1);
        // The list is cleared before the disconnect so that each effect can be checked on its own.
        menu->actions().at(2)->trigger();
        QVERIFY(receiver.autoConnectDevices().isEmpty());
        menu->actions().at(0)->trigger();
        QVERIFY(receiver.devices().isEmpty());
        // the list emptied by the receiver rebuilds the panel at once
        QCOMPARE(panel.buttons().size(), 0);
    }

    void connectAllIsOffWhileSearching()
    {
        FakeReceiver receiver;
        ReceiverManager panel(&receiver);
        QVERIFY(panel.connectAllButton()->isEnabled());
        QCOMPARE(panel.connectAllButton()->toolTip(), QStringLiteral("Connect to devices"));
        receiver.setSearching(true);
        // The panel picks up the search state through the event loop, so the button is checked
        // only after events have run.
        QCoreApplication::processEvents();
        QVERIFY(!panel.connectAllButton()->isEnabled());
        QCOMPARE(panel.connectAllButton()->toolTip(), QStringLiteral("Searching for devices..."));
        // the animation runs while the button is disabled
        QVERIFY(panel.connectAllIcon()->isAnimated());
        receiver.setSearching(false);
        QCoreApplication::processEvents();
        QVERIFY(panel.connectAllButton()->isEnabled());
    }

    void emptyDeviceMenuIsNotShown()
    {
        FakeReceiver receiver;
        receiver.setEntries({"A"});
        ReceiverManager panel(&receiver);
        // With no entries to offer the result is null instead of an empty menu, so callers have to
        // test it before use.
        QVERIFY(!panel.createDeviceMenu(panel.buttons().first()));
        receiver.deviceMenuEntries = {"Identify"};
        std::unique_ptr<QMenu> menu(panel.createDeviceMenu(panel.buttons().first()));
        QVERIFY(menu);
        QCOMPARE(texts(menu.get()), QStringList{"Identify"});
    }

    // Search dialog.

    void dialogLimitsTheCheckedDevicesToTheCapacity()
    {
        FakeReceiver receiver;
        DeviceConnectionDialog dialog(&receiver);
        QCOMPARE(receiver.searches, 1);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Device search"));
        for (int i = 0; i < 10; ++i)
            receiver.find(QStringLiteral("Dev%1").arg(i));
        // A name reported twice must not add a second row, so ten rows are expected from eleven
        // reports.
        receiver.find("Dev3");
        QCoreApplication::processEvents();
        QCOMPARE(dialog.rows().size(), 10);
        for (int i = 0; i < 8; ++i)
            dialog.checkBoxes().at(i)->setChecked(true);
        QCOMPARE(dialog.countLabel()->text(), QStringLiteral("8/8"));
        // At the limit only unchecked rows are locked. Checked ones stay enabled, otherwise nobody
        // could free a place again.
        QVERIFY(!dialog.rows().at(8)->isEnabled() && !dialog.rows().at(9)->isEnabled());
        QVERIFY(dialog.rows().at(0)->isEnabled());
        dialog.checkBoxes().at(0)->setChecked(false);
        QCOMPARE(dialog.countLabel()->text(), QStringLiteral("7/8"));
        QVERIFY(dialog.rows().at(8)->isEnabled());

        // A capacity of -1 means no limit, and the label then drops the "/8" part. Seven boxes are
        // still checked at this point, so two more give "9".
        receiver.cap = -1;
        dialog.checkBoxes().at(0)->setChecked(true);
        dialog.checkBoxes().at(8)->setChecked(true);
        QCOMPARE(dialog.countLabel()->text(), QStringLiteral("9"));
        QVERIFY(dialog.rows().at(9)->isEnabled());
    }

    void dialogSortsTheRowsAndSavesInFoundOrder()
    {
        FakeReceiver receiver;
        DeviceConnectionDialog dialog(&receiver);
        receiver.find("B");
        receiver.find("A");
        QCoreApplication::processEvents();
        // Only the layout is sorted by name. The saved entries below keep the order in which the
        // devices were found, B before A, while the receiver's own list reads A, B.
        QCOMPARE(dialog.rowsLayout()->itemAt(0)->widget()->objectName(), QStringLiteral("A"));
        QCOMPARE(dialog.rowsLayout()->itemAt(1)->widget()->objectName(), QStringLiteral("B"));
        dialog.checkBoxes().at(0)->setChecked(true);
        dialog.checkBoxes().at(1)->setChecked(true);
        dialog.saveButton()->click();
        QCOMPARE(dialog.savedEntries(), (QStringList{"B", "A"}));
        QCOMPARE(receiver.autoConnectDevices(), (QStringList{"A", "B"}));
        QCOMPARE(receiver.connects, 1);
        QVERIFY(receiver.stops > 0);

        // nothing more is listed once the dialog closed
        receiver.find("C");
        // Rows are added through the event loop, so without this call the count could stay at 2
        // merely because a late row had not appeared yet.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.rows().size(), 2);
    }

    void variantsComeFromAndGoToTheDeviceFile()
    {
        // The inner scope ends the writing object before the dialog looks up the stored variant.
        const QString folder = DeviceConnectionDialog::devicesFolder();
        {
            DeviceSettings stored(DeviceSettings::filePathFor(FileUtilitiesFolder(folder), "Headset"));
            stored.setSelectedVariant("Sport");
        }
        FakeReceiver receiver;
        DeviceConnectionDialog dialog(&receiver);
        receiver.find("Headset", {"Lab", "Sport", "Sleep"});
        receiver.find("Single", {"Only"});
        receiver.find("Fresh", {"One", "Two"});
        QCoreApplication::processEvents();
        QCOMPARE(dialog.variantBoxes().at(0)->currentText(), QStringLiteral("Sport"));
        // A device with a single variant gets no combo box. Its place in the list holds null, so
        // the indexes still line up with the found devices.
        QVERIFY(!dialog.variantBoxes().at(1));
        // With no device file the first variant is preselected, and merely listing the device must
        // not create the file.
        QCOMPARE(dialog.variantBoxes().at(2)->currentIndex(), 0);
        QVERIFY(!QFileInfo::exists(DeviceSettings::filePathFor(FileUtilitiesFolder(folder), "Fresh")));

        // Index 2 of Lab, Sport, Sleep is Sleep, which replaces the stored Sport on saving.
        dialog.variantBoxes().at(0)->setCurrentIndex(2);
        for (QCheckBox* box : dialog.checkBoxes())
            box->setChecked(true);
        dialog.saveButton()->click();
        // The variant is appended in brackets only where there was a choice, so Single is saved
        // under its bare name.
        QCOMPARE(dialog.savedEntries(), (QStringList{"Headset[Sleep]", "Single", "Fresh[One]"}));
        DeviceSettings reread(DeviceSettings::filePathFor(FileUtilitiesFolder(folder), "Headset"));
        // The new variant is read back from the file, which shows that saving wrote it to disk and
        // not only to the entry list.
        reread.reload();
        QCOMPARE(reread.getSelectedVariant(), QStringLiteral("Sleep"));
    }

    void rescanStartsAgainAndCancelStops()
    {
        FakeReceiver receiver;
        DeviceConnectionDialog dialog(&receiver);
        QCOMPARE(dialog.rescanButton()->text(), QStringLiteral("Searching"));
        QVERIFY(!dialog.rescanButton()->isEnabled());
        QVERIFY(dialog.searchIndicator()->isEnabled());
        receiver.find("A");
        QCoreApplication::processEvents();
        dialog.checkBoxes().first()->setChecked(true);
        receiver.setSearching(false);
        // Unlike the panel's button, the dialog's button is expected to change as soon as the
        // search state does, without running events.
        QCOMPARE(dialog.rescanButton()->text(), QStringLiteral("Rescan"));
        QVERIFY(dialog.rescanButton()->isEnabled());
        QVERIFY(!dialog.searchIndicator()->isEnabled());

        dialog.rescanButton()->click();
        // The constructor started the first search and the click starts the second. The old rows
        // go at once, and a device found again comes back unchecked.
        QCOMPARE(receiver.searches, 2);
        QVERIFY(dialog.rows().isEmpty());
        receiver.find("A");
        QCoreApplication::processEvents();
        QCOMPARE(dialog.rows().size(), 1);
        QVERIFY(!dialog.checkBoxes().first()->isChecked());

        dialog.cancelButton()->click();
        QCOMPARE(dialog.savedEntries(), QStringList());
        QVERIFY(!dialog.acceptingDevices());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // A search over before the dialog's constructor returns, as the virtual devices' is, still labels the button.
    void aSearchThatEndedAtOnceLeavesAButtonThatSaysRescan()
    {
        // Reports its device from within startSearch and never switches the searching state on, so
        // the search is already over while the dialog is still being constructed.
        struct InstantReceiver : FakeReceiver
        {
            void startSearch(bool) override
            {
                ++searches;
                find(QStringLiteral("Generator"));
            }
        } receiver;
        DeviceConnectionDialog dialog(&receiver);
        QCOMPARE(dialog.rescanButton()->text(), QStringLiteral("Rescan"));
        QVERIFY(dialog.rescanButton()->isEnabled());
        QVERIFY(!dialog.searchIndicator()->isEnabled());
        QCoreApplication::processEvents();
        // The device reported during construction must not be lost; its row appears once events
        // have run.
        QCOMPARE(dialog.rows().size(), 1);
    }

    // Saving replaces the receiver's list instead of adding to it, so saving with nothing checked
    // removes "Old".
    void emptySaveEmptiesTheList()
    {
        FakeReceiver receiver;
        receiver.setEntries({"Old"});
        DeviceConnectionDialog dialog(&receiver);
        dialog.saveButton()->click();
        QVERIFY(receiver.autoConnectDevices().isEmpty());
    }

private:
    // Makes sure the folder ends in exactly the slash it needs before a path is built from it:
    // "a/b" becomes "a/b/", while "a/b/" is returned unchanged.
    static QString FileUtilitiesFolder(QString folder)
    {
        if (!folder.endsWith('/'))
            folder += '/';
        return folder;
    }

    // Keeps actions with empty text, so a position in the result equals the index in the menu's
    // action list.
    static QStringList texts(QMenu* menu)
    {
        QStringList result;
        for (QAction* action : menu->actions())
            result << action->text();
        return result;
    }

    // Created in initTestCase and deleted in cleanupTestCase, so it outlives the receivers and
    // widgets of every test.
    SigmoraModel* m_model = nullptr;
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included below, after
// the full class definition.
SIGMORA_VIEW_TEST_MAIN(TestReceiverPanel)
#include "tst_receiverpanel.moc"
#include "moc_devicefakes.cpp"
