/*
 * Builds the settings, start, about, console and NIRS pages without the whole program around them
 * and checks that what they show agrees with the settings and the translation catalogue. The
 * widgets are found by type or object name, so a renamed or reordered widget can break a test
 * though the page still works. One model and its settings serve the whole run, and changes stay in
 * them, so a test first sets the values it depends on. Signals and clicks are sent by hand where a
 * user would act.
 */
#include "shelltestmain.h"

#include "dsp/ui/custommatheditor.h"
#include "settings/ui/basepropertyview.h"
#include "settings/ui/propertylistcontrol.h"
#include "settings/ui/propertytabwidget.h"
#include "shell/comnirssettings.h"
#include "shell/ui/gallerywidget.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/pageabout.h"
#include "shell/ui/pageconsole.h"
#include "shell/ui/pagelabsettings.h"
#include "shell/ui/pagenirs.h"
#include "shell/ui/pagestart.h"
#include "shell/ui/sigmoraview.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "widgets/aboutappwidget.h"
#include "widgets/globalconsolewidget.h"

#include "core/globalconsole.h"
#include "core/languagecontext.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>

// The settings page with the user index editor, the start page's setting, the about, console and
// NIRS pages.
class TestSettingsPage : public QObject
{
    Q_OBJECT
private:
    SigmoraModel* model = nullptr;
    // Belongs to the model's setup and is the same object that the pages read and write, which is
    // why a change on a page can be checked here directly.
    SigmoraSettings* settings = nullptr;

private slots:
    void initTestCase()
    {
        model = new SigmoraModel();
        model->load(false);
        settings = model->sets();
    }

    void categoriesAndTheIndexEditor()
    {
        PageLabSettings page;
        page.load();
        QVERIFY(page.propertyTabs());
        QCOMPARE(page.propertyTabs()->getTabWidget()->objectName(), QStringLiteral("normalTabWidget"));
        QVERIFY(page.propertyTabs()->tabIndex(QStringLiteral("Common")) >= 0);
        CustomMathEditor* editor = page.customMathEditor();
        QVERIFY(editor);

        int writes = 0;
        // The page is the context of the connection, so the counter is disconnected when the page
        // goes and hears nothing from later tests.
        connect(settings, &AbstractSettings::propertyChanged, &page, [&writes](QString name) {
            if (name == QLatin1String("EEGCustomMath"))
                ++writes;
        });
        // An edit that gives the stored text writes nothing; a real one writes once.
        emit editor->formulasChanged();
        QCOMPARE(writes, 0);
        // Adding a function changes the formulas for real: one write, after which the setting
        // equals the text in the editor.
        editor->addFunction();
        QCOMPARE(writes, 1);
        QCOMPARE(settings->getEEGCustomMath(), editor->algsText());

        // A change made elsewhere shows when the editor is shown again, without a write.
        const QString outside = QStringLiteral(
            "{\"type\":\"rhythm\",\"name\":\"outside\",\"color\":\"#123456\",\"from\":8,\"to\":12,\"channels\":\"O1\"}");
        settings->setEEGCustomMath(outside);
        // Setting the value from outside has itself raised propertyChanged, so the count starts
        // again from zero before the editor is shown.
        writes = 0;
        // The signal stands in for really showing the editor. It must pull the outside text into
        // the editor without storing it again.
        emit editor->shown();
        QCOMPARE(writes, 0);
        QCOMPARE(settings->getEEGCustomMath(), outside);
        QVERIFY(editor->algsText().contains(QStringLiteral("outside")));
        // The settings object outlives the test, so the formula is taken out again.
        settings->setEEGCustomMath(QString());
    }

    // Russian engineers read "ПФ" as a band-pass filter: the band-stop (mains notch) filters are "ПЗФ".
    void bandStopFiltersReadAsSuchInRussian_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("russian");
        QTest::newRow("EEG") << "EEG_BSF" << QString::fromUtf8("ПЗФ");
        QTest::newRow("EEG subharmonics") << "EEG_BSF_Sequence" << QString::fromUtf8("ПЗФ для субгармоник");
        QTest::newRow("ECG") << "ECG_BSF" << QString::fromUtf8("ПЗФ");
        QTest::newRow("ECG subharmonics") << "ECG_BSF_Sequence" << QString::fromUtf8("ПЗФ для субгармоник");
        QTest::newRow("EMG") << "EMG_BSF" << QString::fromUtf8("ПЗФ");
        QTest::newRow("PPG") << "PPG_BSF" << QString::fromUtf8("ФПГ: ПЗФ");
        QTest::newRow("GSR") << "GSR_BSF" << QString::fromUtf8("КГР: ПЗФ");
        QTest::newRow("breathing") << "Resp_BSF" << QString::fromUtf8("Дыхание: ПЗФ");
    }
    void bandStopFiltersReadAsSuchInRussian()
    {
        QFETCH(QString, key);
        QFETCH(QString, russian);
        // The language is passed in, so the Russian text is checked without switching the language
        // in use for later tests.
        QCOMPARE(LanguageContext::translate(QStringLiteral("Generic"), key, QStringLiteral("ru-RU")), russian);
        const QString description = LanguageContext::translate(QStringLiteral("Generic"),
                                                               QStringLiteral("BSF_SequenceDescription"),
                                                               QStringLiteral("ru-RU"));
        QVERIFY2(description.contains(QString::fromUtf8("при ПЗФ 50 Гц")), qPrintable(description));
    }

    // Every row of the page shows a label, never the key, in English on the page and in Russian in the
    // catalogue; the access token shows only as dots and is copied or renewed by its buttons.
    void labelsAndTheMaskedToken()
    {
        // The language is chosen before the page is built, so that its labels are made in English.
        LanguageContext::setLanguage(QStringLiteral("en-US"));
        settings->setServerAccessToken(QStringLiteral("s3cr3t-token-value"));
        PageLabSettings page;
        page.load();
        // Recognises a key shown in place of a label: one word with a lower-case letter directly
        // before a capital, or with an underscore. "ServerAccessToken" matches at "rA" and
        // "EEG_BSF" at the underscore; "Access token" does not, because of its space.
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9]*([a-z][A-Z]|_)[A-Za-z0-9_]*$"));
        int rows = 0;
        for (PropertyListControl* control : page.findChildren<PropertyListControl*>()) {
            // The rows are numbered from 0 without gaps, and the first index without a view is the
            // end of the list.
            for (int i = 0;; ++i) {
                const auto info = control->getWidgetInfo(i);
                if (!info.view)
                    break;
                // The header is either a container with the label inside or the label itself.
                auto* label = info.header->findChild<QLabel*>() ? info.header->findChild<QLabel*>()
                                                                 : qobject_cast<QLabel*>(info.header);
                QVERIFY(label);
                QVERIFY2(!identifier.match(label->text()).hasMatch(), qPrintable(label->text()));
                const QString russian = LanguageContext::translate(QStringLiteral("Generic"), info.propertyName,
                                                                   QStringLiteral("ru-RU"));
                // A result equal to the key counts as a missing translation, so a Russian text
                // that reads exactly like its key would fail here.
                QVERIFY2(russian != info.propertyName, qPrintable(info.propertyName));
                ++rows;
            }
        }
        // Guards against an empty pass: had no controls or rows been found, the checks in the
        // loops would not have run at all.
        QVERIFY(rows > 40);

        auto* field = page.findChild<QLineEdit*>(QStringLiteral("accessTokenField"));
        // A control without the token row gives a null view and is passed over. In the control
        // that has it, the button that restores a default must be hidden.
        for (PropertyListControl* control : page.findChildren<PropertyListControl*>())
            if (BasePropertyView* view = control->getWidgetInfo(QStringLiteral("ServerAccessToken")).view)
                QVERIFY(view->defaultButton()->isHidden());
        QVERIFY(field);
        QVERIFY(!field->text().isEmpty());
        QVERIFY(!field->text().contains(QStringLiteral("s3cr3t")));
        // Searches the whole page and not just the token's field, so the secret cannot show in
        // some other editor.
        for (QLineEdit* edit : page.findChildren<QLineEdit*>())
            QVERIFY(!edit->text().contains(QStringLiteral("s3cr3t")));
        // The clipboard must get the stored value, which the field itself does not display.
        page.findChild<QPushButton*>(QStringLiteral("accessTokenCopy"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("s3cr3t-token-value"));
        page.findChild<QPushButton*>(QStringLiteral("accessTokenRenew"))->click();
        const QString renewed = settings->getServerAccessToken();
        // Renewing stores a new value at once, different from the old one and at least 32
        // characters long. The next check makes sure that it was not printed to the console.
        QVERIFY(renewed != QStringLiteral("s3cr3t-token-value") && renewed.size() >= 32);
        QVERIFY(!GlobalConsole::currentText().contains(renewed));
    }

    // An address is typed into a field that takes the row's free width, not one 50 px wide.
    void addressFieldsAreWide()
    {
        PageLabSettings page;
        page.load();
        // Widths mean something only after a layout, so the page gets a fixed size and is shown
        // before anything is measured.
        page.resize(1200, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        int found = 0;
        for (PropertyListControl* control : page.findChildren<PropertyListControl*>()) {
            for (const char* name : {"UpdateServiceAddress", "ServerAllowedOrigins"}) {
                if (BasePropertyView* view = control->getWidgetInfo(QString::fromLatin1(name)).view) {
                    ++found;
                    // Retries for a while, as the layout may settle after the window is exposed.
                    // The key is the message, so a failure says which row is too narrow.
                    QTRY_VERIFY2(view->getEditor()->width() >= 400, name);
                }
            }
        }
        // A renamed key would give no view and skip its check without a sound; the count of both
        // rows catches that.
        QCOMPARE(found, 2);
    }

    void theStartPagesSetting()
    {
        SigmoraView view;
        // Starts from the other behaviour, so that the choice in the box has to change the setting
        // for the test to pass.
        settings->setStartupBehaviorAction(AbstractStudioSettings::Startup_ShowPreviousSession);
        PageStart page;
        page.load();
        auto* box = page.findChild<QComboBox*>();
        QVERIFY(box);
        // Looks the choice up by its item data, so the order of the entries does not matter.
        // findData gives -1 when the items carry no such value, and then the second entry is
        // taken.
        box->setCurrentIndex(box->findData(int(AbstractStudioSettings::Startup_ShowStartPage)) >= 0
                                 ? box->findData(int(AbstractStudioSettings::Startup_ShowStartPage))
                                 : 1);
        QCOMPARE(settings->getStartupBehaviorAction(), AbstractStudioSettings::Startup_ShowStartPage);
        QCOMPARE(page.gallery()->count(), 1);
    }

    void aboutAndConsole()
    {
        // The name is static and a page fills it in when it is built and finds it empty. It is
        // cleared here to see that default, then replaced to stand for a deployment with its own
        // name.
        PageAbout::Company.clear();
        PageAbout before;
        QCOMPARE(PageAbout::Company, QStringLiteral("Sigmora"));
        SigmoraView view;
        PageAbout::Company = QStringLiteral("Lab of the deployment");
        PageAbout after;
        after.load();
        QVERIFY(after.findChild<AboutAppWidget*>());
        QCOMPARE(after.pageType(), QStringLiteral("PageAbout"));
        PageConsole console;
        console.load();
        QVERIFY(console.findChild<GlobalConsoleWidget*>());
    }

    // The address row offers only what a client can reach: a loopback server is 127.0.0.1, not this computer's
    // network address.
    void aboutShowsWhereTheServerListens_data()
    {
        QTest::addColumn<QList<QHostAddress>>("listening");
        QTest::addColumn<QStringList>("shown");
        const QHostAddress v4(QHostAddress::LocalHost);
        const QHostAddress v6(QHostAddress::LocalHostIPv6);
        // When both loopback kinds are listened on, the IPv4 one alone is offered. An IPv6 address
        // is put in brackets, because its colons would run into the one before the port.
        QTest::newRow("loopback, both kinds") << QList<QHostAddress>{v4, v6} << QStringList{"127.0.0.1"};
        QTest::newRow("IPv6 loopback alone") << QList<QHostAddress>{v6} << QStringList{"[::1]"};
        // Listening on every interface is spelled out as the computer's own addresses, both of
        // which the test supplies.
        QTest::newRow("every interface") << QList<QHostAddress>{QHostAddress(QHostAddress::Any)}
                                         << QStringList{"192.0.2.2", "198.51.100.7"};
        QTest::newRow("one address") << QList<QHostAddress>{QHostAddress("198.51.100.7")} << QStringList{"198.51.100.7"};
        QTest::newRow("an IPv6 address") << QList<QHostAddress>{QHostAddress("2001:db8::5")}
                                         << QStringList{"[2001:db8::5]"};
        QTest::newRow("listening nowhere") << QList<QHostAddress>{} << QStringList{};
    }
    void aboutShowsWhereTheServerListens()
    {
        QFETCH(QList<QHostAddress>, listening);
        QFETCH(QStringList, shown);
        // The computer's addresses are an argument, so the result does not depend on the network
        // of the machine that runs the test.
        QCOMPARE(PageAbout::reachableAddresses(listening, {"192.0.2.2", "198.51.100.7"}), shown);

        AboutAppWidget about(QString(), {}, QString(), QString(), {}, shown, 22337);
        QStringList buttons;
        // The container is used unchecked, so the widget must create it even for an empty list;
        // the last row of the table then expects no buttons in it.
        for (QPushButton* button : about.findChild<QWidget*>("aboutAddresses")->findChildren<QPushButton*>())
            buttons << button->text();
        QStringList expected;
        for (const QString& address : shown)
            expected << address + ":22337";
        QCOMPARE(buttons, expected);
    }

    void theDormantNirsPage()
    {
        PageNIRS page;
        QCOMPARE(page.pageType(), QStringLiteral("PageNIRS"));
        // The settings object does not exist before load, so code that asks for it earlier gets
        // null.
        QVERIFY(!page.nirsSettings());
        page.load();
        ComNIRSSettings* nirs = page.nirsSettings();
        QVERIFY(nirs);
        QCOMPARE(nirs->getChannels(), QStringLiteral("X;Y;Z;A;B;C"));
        QCOMPARE(nirs->getGraphics(), QStringLiteral("X;A"));
        nirs->setLastPort(QStringLiteral("/dev/ttyUSB0"));
        // A second object reads the same file, which shows that the new port reached the disk and
        // not just the first object's memory.
        ComNIRSSettings reread(QStringLiteral("NIRS.xml"));
        reread.reload();
        QCOMPARE(reread.getLastPort(), QStringLiteral("/dev/ttyUSB0"));

        page.resize(800, 400);
        // isVisible is true only if the parents are shown too, so the page has to be on screen
        // before the panel's state says anything.
        page.show();
        // Takes the first push button found. One added ahead of it would be clicked in its place.
        auto* toggle = page.findChild<QPushButton*>();
        QWidget* left = page.findChild<PropertyListControl*>()->parentWidget();
        QVERIFY(left->isVisible());
        toggle->click();
        QVERIFY(!left->isVisible());
    }
};

SIGMORA_SHELL_TEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"
