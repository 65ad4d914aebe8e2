/*
 * Checks how a device button turns an entry name, a device and the studio's settings into its
 * label, icon, tooltip and strength text. A fake device supplies states and values, and the button
 * reacts to its signals one turn of the event loop later, so tests run pending events before they
 * look. The studio model is created once for the whole run, because the strength display follows a
 * setting it holds. Tests that switch this setting on switch it off again at their end.
 */
#include "devicefakes.h"
#include "pipeline/ui/abstractdevicebutton.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "viewtestmain.h"

#include <QLabel>

// The button of one device entry: its name, connection state, signal strength and tooltip.
class TestDeviceButton : public QObject
{
    Q_OBJECT

private slots:
    // The buttons read studio settings, so the model has to exist before the first one is built.
    void initTestCase()
    {
        m_model = new SigmoraModel();
        m_model->load(false);
        QVERIFY(AbstractGridStudioModel::Instance()->gridSettings());
    }

    void cleanupTestCase()
    {
        // The model is closed down with finish before it is deleted, after the last test has used
        // it.
        m_model->finish();
        delete m_model;
    }

    void buttonKeepsTheEntryAndReportsTheDevice()
    {
        AbstractDeviceButton button;
        // A button without an entry is enabled; naming an entry whose device is absent disables it
        // until the device is set.
        QVERIFY(button.isEnabled());
        QCOMPARE(button.stateIconPath(), QStringLiteral(":/resources/icons/device_disconnected.svg"));
        button.setDeviceName("Belt-7[ECG]");
        QVERIFY(!button.isEnabled());
        FakeDevice device("Belt-7 (0042)");
        device.setState(AbstractDevice::CONNECTED);
        button.setDevice(&device);
        QVERIFY(button.isEnabled());
        // The label keeps the entry's name while deviceName() reports the device's own.
        QCOMPARE(button.nameLabel()->text(), QStringLiteral("Belt-7[ECG]"));
        QCOMPARE(button.deviceName(), QStringLiteral("Belt-7 (0042)"));
        QCOMPARE(button.stateIconPath(), QStringLiteral(":/resources/icons/device_connected.svg"));

        // the state icon follows the device, one turn later
        device.setState(AbstractDevice::AWAITING_CONNECTION);
        // Still the old icon, which shows that the update is queued and does not run inside
        // setState.
        QCOMPARE(button.stateIconPath(), QStringLiteral(":/resources/icons/device_connected.svg"));
        QCoreApplication::processEvents();
        QCOMPARE(button.stateIconPath(), QStringLiteral(":/resources/icons/device_searching.svg"));
        // 7 stands for a state the button has no icon for, and the icon shown before stays.
        button.setConnectedState(AbstractDevice::ConnectionState(7));
        QCOMPARE(button.stateIconPath(), QStringLiteral(":/resources/icons/device_searching.svg"));

        // Taking the device away disables the button but keeps the last name and icon.
        button.setDevice(nullptr);
        QVERIFY(!button.isEnabled());
        QCOMPARE(button.deviceName(), QStringLiteral("Belt-7 (0042)"));
        QCOMPARE(button.stateIconPath(), QStringLiteral(":/resources/icons/device_searching.svg"));
    }

    void tooltipHasThreeOrFiveLines()
    {
        AbstractDeviceButton button;
        FakeDevice plain("Plain");
        button.setDevice(&plain);
        // A device with neither battery nor signal strength gets no lines for them.
        QCOMPARE(button.toolTip(), QStringLiteral("Plain<br>Model: Model 1<br>Firmware: 2.0"));

        FakeDevice full("Full");
        full.setBattery(true, 80);
        full.rssi = true;
        full.setRssi(-67);
        // the strength is listed while the studio shows it
        m_model->sets()->setShowRSSI(true);
        // The tooltip text is put together while the setting is on and still has its strength line
        // after the setting goes off.
        button.setDevice(&full);
        m_model->sets()->setShowRSSI(false);
        QCOMPARE(button.toolTip(), QStringLiteral("Full<br>Model: Model 1<br>Firmware: 2.0<br>Battery: 80%<br>RSSI: -67dB"));
    }

    // The rows walk through the six colours from weak to strong. -51 and -50 sit on the two sides
    // of one limit, and 0 counts as no reading, so it shows a question mark without colour.
    void signalStrengthColours_data()
    {
        QTest::addColumn<int>("rssi");
        QTest::addColumn<QString>("text");
        QTest::newRow("-95") << -95 << "<span style=\"color: #C30\">-95dB</span>";
        QTest::newRow("-85") << -85 << "<span style=\"color: #C60\">-85dB</span>";
        QTest::newRow("-75") << -75 << "<span style=\"color: #C90\">-75dB</span>";
        QTest::newRow("-61") << -61 << "<span style=\"color: #CC0\">-61dB</span>";
        QTest::newRow("-51") << -51 << "<span style=\"color: #9C0\">-51dB</span>";
        QTest::newRow("-50") << -50 << "<span style=\"color: #3C0\">-50dB</span>";
        QTest::newRow("0") << 0 << "?";
    }

    void signalStrengthColours()
    {
        QFETCH(int, rssi);
        QFETCH(QString, text);
        AbstractDeviceButton button;
        FakeDevice device("D");
        // A first value that no row uses makes sure that the expected text comes from the later
        // update.
        device.setRssi(-10);
        button.setDevice(&device);
        device.setRssi(rssi);
        // The signal is emitted by hand and its effect arrives with the next event turn.
        emit device.rssiChanged();
        QCoreApplication::processEvents();
        QCOMPARE(button.rssiLabel()->text(), text);
    }

    void signalStrengthFollowsTheStudioSetting()
    {
        SigmoraSettings* settings = SigmoraModel::Instance()->sets();
        // The setting is shared, so the test puts it into a known state before building its
        // buttons.
        settings->setShowRSSI(false);
        AbstractDeviceButton first;
        AbstractDeviceButton second;
        QVERIFY(first.rssiLabel()->isHidden());
        settings->setShowRSSI(true);
        // Both existing buttons change at once, with no device set and no event turn.
        QVERIFY(!first.rssiLabel()->isHidden());
        QVERIFY(!second.rssiLabel()->isHidden());
        settings->setShowRSSI(false);
    }
private:
    // Created in initTestCase and deleted in cleanupTestCase; no parent owns it.
    SigmoraModel* m_model = nullptr;
};

SIGMORA_VIEW_TEST_MAIN(TestDeviceButton)
#include "tst_devicebutton.moc"
#include "moc_devicefakes.cpp"
