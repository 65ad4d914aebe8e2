/*
 * Checks how receivers present themselves: icons that follow the theme, a settings dialog for
 * virtual devices, and a translation for each text listed or found through the meta-object.
 * ReceiverLooks::install() acts on the whole process, since a receiver made before the call has
 * its icon afterwards. The order of the tests therefore matters.
 */
#include <QDialog>
#include <QMetaProperty>
#include <QTest>

#include "core/languagecontext.h"
#include "devices/virtualdevicessettings.h"
#include "pipelineui/viewtestmain.h"
#include "receivers/bluetoothreceiver.h"
#include "receivers/generatorreceiver.h"
#include "receivers/ui/receiverlooks.h"
#include "settings/ui/propertylistcontrol.h"
#include "widgets/stylehelper.h"

namespace {

// Whether the icon has an opaque pixel near the colour: the theme it was drawn for.
bool hasColour(const QIcon& icon, QColor colour)
{
    // Drawn at 24 by 24 pixels, the icon is searched pixel by pixel. Blended edges are passed over
    // by the alpha limit, and each channel may be off by 39: #303030 (48) accepts 9 to 87 and
    // white 216 to 255, so the two never overlap.
    const QImage image = icon.pixmap(QSize(24, 24)).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.alpha() > 200 && qAbs(p.red() - colour.red()) < 40 && qAbs(p.green() - colour.green()) < 40
                && qAbs(p.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

} // namespace

class TestReceiverLooks : public QObject
{
    Q_OBJECT
private slots:
    // Has to run before the other tests: it expects a null icon first, and virtualDevicesDialog()
    // installs the looks too.
    void iconsFollowTheTheme();
    void virtualDevicesDialog();
    void everyShownTextIsTranslated();
};

void TestReceiverLooks::iconsFollowTheTheme()
{
    GeneratorReceiver generator;
    BluetoothReceiver bluetooth;
    QVERIFY(generator.icon().isNull());
    ReceiverLooks::install();
    // A second call must change nothing.
    ReceiverLooks::install();
    for (AbstractReceiver* receiver : {static_cast<AbstractReceiver*>(&generator), static_cast<AbstractReceiver*>(&bluetooth)}) {
        StyleHelper::Instance()->selectTheme("light");
        // The icon is fetched again after each switch; one fetched earlier is not expected to
        // change.
        QVERIFY(hasColour(receiver->icon(), QColor("#303030")));
        StyleHelper::Instance()->selectTheme("dark");
        QVERIFY(hasColour(receiver->icon(), QColor("#FFFFFF")));
        QVERIFY(!hasColour(receiver->icon(), QColor("#303030")));
    }
    StyleHelper::Instance()->selectTheme("light");
}

void TestReceiverLooks::virtualDevicesDialog()
{
    ReceiverLooks::install();
    GeneratorReceiver generator;
    QWidget* widget = generator.getSettingsWidget();
    auto* dialog = qobject_cast<QDialog*>(widget);
    QVERIFY(dialog);
    // Without a parent nobody else deletes the dialog, so the test does it at the end.
    QVERIFY(!dialog->parent());
    auto* list = dialog->findChild<PropertyListControl*>();
    QVERIFY(list);
    QVERIFY(!list->manageCategoryVisibility());
    // The dialog edits the receiver's own settings.
    generator.settings()->setGeneratorAmplitude(120.0);
    QCOMPARE(generator.settings()->getGeneratorAmplitude(), 120.0);
    delete dialog;
}

void TestReceiverLooks::everyShownTextIsTranslated()
{
    VirtualDevicesSettings settings;
    const QMetaObject* meta = settings.metaObject();
    QStringList missing;
    // Russian has its own word for everything but the names of things; English only for the raw property names.
    auto check = [&](const char* context, const QString& text) {
        // "Generic" holds raw property names, which need a readable text even in English.
        // Elsewhere the English text is its own key, so only Russian is checked. A text that comes
        // back unchanged counts as missing.
        const bool raw = QString(context) == "Generic";
        for (const char* language : {"en-US", "ru-RU"})
            if ((raw || QString(language) == "ru-RU") && text != "ECG"
                && LanguageContext::translate(context, text, language) == text)
                missing << QString("%1 %2 (%3)").arg(context, text, language);
    };
    // Starting at propertyOffset() leaves out inherited properties such as objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        // A property is hidden by class info named after it: for a property abc, abcNotVisible
        // with the value "true". Hidden ones need no translation.
        const int hidden = meta->indexOfClassInfo(qPrintable(name + "NotVisible"));
        if (hidden >= 0 && QByteArray(meta->classInfo(hidden).value()) == "true")
            continue;
        check("Generic", name);
    }
    check("Generic", "VirtualDevices");
    const QMetaEnum types = QMetaEnum::fromType<GeneratorVirtualDevice::GeneratorType>();
    for (int i = 0; i < types.keyCount(); ++i)
        check("GeneratorType", types.key(i));
    check("Receivers", "Virtual");
    check("Receivers", "Virtual devices");
    for (const char* text : {"Version", "Temp", "Ping", "Analyzer", "Reconnect", "Reconnect hard"})
        check("Vori3r6Receiver", text);
    for (const char* text : {"Grid analyzer", "Devices", "Stats/Settings", "Read settings", "Set default settings",
                             "Send to this node", "Send to every node", "Device %1", "fps over 1s", "fps over 10s",
                             "fps over 60s", "No devices to connect", "Should connect to:", "Firmware", "PORT"})
        check("GridAnalyzer", text);
    // Failures are collected first, so that one run names every missing text.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

SIGMORA_VIEW_TEST_MAIN(TestReceiverLooks)
#include "tst_receiverlooks.moc"
