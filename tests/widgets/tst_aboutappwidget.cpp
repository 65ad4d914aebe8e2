/*
 * Checks the About page by building it with chosen arguments, finding its parts by object name or
 * caption, and reading their texts or clicking them. Clicks on links end in an opener that
 * initTestCase() installs through AppHelper; it only notes the address in m_opened, which the
 * tests then compare. QtTest runs the slots in the order of their declaration, and they share
 * m_opened, the static contact fields of AboutAppWidget and the current language, so a test that
 * changes the opener or the language puts it back before it checks the page.
 */
#include "core/apphelper.h"
#include "core/languagecontext.h"
#include "answeringprompt.h"
#include "skips.h"
#include "widgets/aboutappwidget.h"
#include "widgets/newversionbutton.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Filled by keepPrinted(). It sits at file scope because a Qt message handler is a plain function
// and can carry no pointer to a test object.
QStringList s_printed;

void keepPrinted(QtMsgType, const QMessageLogContext&, const QString& text)
{
    s_printed << text;
}

// Makes a small file together with its missing parent folders. A failed open marks the running
// test as failed, but QVERIFY returns from this helper alone, so the caller goes on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
}

QPushButton* buttonWithText(QWidget* root, const QString& text)
{
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Counts spacers in a layout and the layouts nested in it, but does not step into child widgets,
// so a widget's own layout needs a call of its own. A null layout counts as 0.
int spacersOfHeight(QLayout* layout, int height)
{
    int n = 0;
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->spacerItem() && item->spacerItem()->sizeHint().height() == height)
            ++n;
        if (item->layout())
            n += spacersOfHeight(item->layout(), height);
    }
    return n;
}

} // namespace

class TestAboutAppWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void manualChoice();
    void versionAndButtons();
    void addresses();
    void contactsAndLinks();
    void developers();
    void textsInTheUsersLanguage_data();
    void textsInTheUsersLanguage();
    void withoutABrowserALinkSaysWhereItLeads();

private:
    // Addresses passed to the opener, in click order. versionAndButtons() compares the whole list
    // and so needs it empty at its start; later tests look at the last entry.
    QList<QUrl> m_opened;
    // the links go where the studio's files go, never to Qt on its own
    void keepOpened()
    {
        AppHelper::setDesktopOpener([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
    }
};

void TestAboutAppWidget::initTestCase()
{
    QCoreApplication::setApplicationVersion("1.8.2.7");
    keepOpened();
    AboutAppWidget::postalAddress = "1 Lab Street";
    AboutAppWidget::telephone = "+1 555 0100";
    AboutAppWidget::email = "lab@example.org";
}

// The opener captures this, so it must not stay installed after the test object is gone.
void TestAboutAppWidget::cleanupTestCase()
{
    AppHelper::setDesktopOpener({});
}

void TestAboutAppWidget::manualChoice()
{
    QTemporaryDir dir;
    touch(dir.filePath("Sigmora-ru.pdf"));
    touch(dir.filePath("Sigmora-en.pdf"));
    QCOMPARE(QFileInfo(AboutAppWidget::findManual(dir.path(), "en_US")).fileName(), QString("Sigmora-en.pdf"));
    QCOMPARE(QFileInfo(AboutAppWidget::findManual(dir.path(), "ru_RU")).fileName(), QString("Sigmora-ru.pdf"));
    // Only "_" cuts the code: "en-US" looks for "en-us" and falls back to the first file.
    const QString fallback = AboutAppWidget::findManual(dir.path(), "en-US");
    // Either file will do: the check is only that a manual is still offered when no name fits the
    // code.
    QVERIFY(fallback.endsWith(".pdf"));

    QTemporaryDir nested;
    // Neither name holds a language code, so the pick rests on the other words of the name, and
    // the search must also reach into a subfolder.
    touch(nested.filePath("docs/User Guide.pdf"));
    touch(nested.filePath("docs/notes.pdf"));
    QCOMPARE(QFileInfo(AboutAppWidget::findManual(nested.path(), "en")).fileName(), QString("User Guide.pdf"));

    QTemporaryDir empty;
    QVERIFY(AboutAppWidget::findManual(empty.path(), "en").isEmpty());

    // A program installed where the folders' names hold the codes and the kinds: only the files' names count.
    QTemporaryDir home;
    // "ruslan" begins with "ru", "green" holds "en" and the folder above is called "Manuals", so a
    // match against the whole path would accept both files for either language.
    const QString installed = home.filePath("ruslan-green/Manuals/sigmora");
    touch(installed + "/Sigmora-en.pdf");
    touch(installed + "/Sigmora-ru.pdf");
    QCOMPARE(QFileInfo(AboutAppWidget::findManual(installed, "ru_RU")).fileName(), QString("Sigmora-ru.pdf"));
    QCOMPARE(QFileInfo(AboutAppWidget::findManual(installed, "en_US")).fileName(), QString("Sigmora-en.pdf"));
    // The code as a word of the name: "Guide-green-ru" is Russian, though "green" holds "en".
    const QString worded = home.filePath("worded");
    touch(worded + "/Guide-green-ru.pdf");
    touch(worded + "/Guide-plain-en.pdf");
    QCOMPARE(QFileInfo(AboutAppWidget::findManual(worded, "en_US")).fileName(), QString("Guide-plain-en.pdf"));
    const QString nestedInstall = home.filePath("ruslan-green/Manuals/nested");
    touch(nestedInstall + "/docs/notes.pdf");
    touch(nestedInstall + "/docs/User Guide.pdf");
    QCOMPARE(QFileInfo(AboutAppWidget::findManual(nestedInstall, "en")).fileName(), QString("User Guide.pdf"));
}

void TestAboutAppWidget::versionAndButtons()
{
    AboutAppWidget about("Company", {}, "https://example.org/manual", "https://example.org/api", {}, false, -1);
    auto* version = about.findChild<QLabel*>("aboutVersionLabel");
    QVERIFY(version);
    QCOMPARE(version->text(), QString("1.8.2"));

    // No PDF beside the test program: the manual address is used.
    QPushButton* manual = about.findChild<QPushButton*>("aboutManualButton");
    QVERIFY(manual);
    QCOMPARE(manual->toolTip(), QString("Open app manual"));
    QTest::mouseClick(manual, Qt::LeftButton);
    QPushButton* api = about.findChild<QPushButton*>("aboutApiButton");
    QCOMPARE(api->text(), QString("API"));
    QCOMPARE(api->toolTip(), QString("Open API in browser\nhttps://example.org/api"));
    QTest::mouseClick(api, Qt::LeftButton);
    QCOMPARE(m_opened, QList<QUrl>({QUrl("https://example.org/manual"), QUrl("https://example.org/api")}));
    m_opened.clear();
    QVERIFY(about.findChild<NewVersionButton*>());
    QVERIFY(!about.findChild<QLabel*>("aboutAddresses"));

    // With neither an address nor a PDF to open, the buttons are left out altogether rather than
    // disabled.
    AboutAppWidget bare("Company", {}, QString(), QString(), {}, false, -1);
    QVERIFY(!bare.findChild<QPushButton*>("aboutManualButton"));
    QVERIFY(!bare.findChild<QPushButton*>("aboutApiButton"));
}

void TestAboutAppWidget::addresses()
{
    // Loopback addresses must be filtered out, and three dots mean the dotted IPv4 form. A
    // computer without a network may give an empty list, and the loop then checks nothing.
    for (const QString& a : AboutAppWidget::networkAddresses())
        QVERIFY2(!a.startsWith("127.") && a.count('.') == 3, qPrintable(a));
    // This computer's addresses make the row, whatever they are at the moment; what the row shows is checked on
    // a list of its own, since an interface may go up or down between two reads.
    AboutAppWidget own("Company", {}, QString(), QString(), {}, true, -1);
    QVERIFY(own.findChild<QLabel*>("aboutAddresses"));

    // A list passed in place of the flag is shown as it is, which makes the expected text fixed.
    // Port -1 gives one label with a line for each address.
    const QList<QString> addresses{"10.0.0.5", "192.168.1.20"};
    AboutAppWidget text("Company", {}, QString(), QString(), {}, addresses, -1);
    auto* label = text.findChild<QLabel*>("aboutAddresses");
    QVERIFY(label);
    QCOMPARE(label->text(), QString("10.0.0.5<br>192.168.1.20"));
    QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);

    AboutAppWidget linked("Company", {}, QString(), QString(), {}, addresses, 8080);
    QWidget* column = linked.findChild<QWidget*>("aboutAddresses");
    QVERIFY(column && !qobject_cast<QLabel*>(column));
    const QList<QPushButton*> buttons = column->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 2);
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons.at(i)->text(), addresses.at(i) + ":8080");
        QCOMPARE(buttons.at(i)->objectName(), QString("linkButton"));
        QCOMPARE(buttons.at(i)->contextMenuPolicy(), Qt::CustomContextMenu);
    }
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    QCOMPARE(m_opened.last(), QUrl("http://192.168.1.20:8080"));
}

void TestAboutAppWidget::contactsAndLinks()
{
    AboutAppWidget one("<b>Lab Co</b>", {"https://example.org"}, QString(), QString(), {}, false, -1);
    auto* contacts = one.findChild<QLabel*>("aboutContacts");
    // The company name goes in as markup, not escaped, and each contact has its own paragraph. The
    // mail address is missing from this text because it is a button of its own.
    QCOMPARE(contacts->text(), QString("<p><b>Lab Co</b></p><p>1 Lab Street</p><p>+1 555 0100</p>"));
    QPushButton* mail = buttonWithText(&one, "lab@example.org");
    QVERIFY(mail && mail->isFlat());
    QCOMPARE(mail->objectName(), QString("linkButton"));
    QTest::mouseClick(mail, Qt::LeftButton);
    QCOMPARE(m_opened.last(), QUrl("mailto:lab@example.org"));
    // The caption drops the scheme, while the click must still open the full address.
    QPushButton* site = buttonWithText(&one, "example.org");
    QVERIFY(site);
    QTest::mouseClick(site, Qt::LeftButton);
    QCOMPARE(m_opened.last(), QUrl("https://example.org"));
    // A spacer of height 10 stands between links, so one link has none and the two links below
    // have one. The content widget's layout is counted apart since spacersOfHeight() does not
    // enter widgets.
    QCOMPARE(spacersOfHeight(one.layout(), 10) + spacersOfHeight(one.findChild<QWidget*>("aboutContent")->layout(), 10),
             0);

    AboutAppWidget two("Lab Co", {"https://example.org", "https://example.com/shop"}, QString(), QString(), {}, false, -1);
    QVERIFY(buttonWithText(&two, "example.com/shop"));
    QCOMPARE(spacersOfHeight(two.findChild<QWidget*>("aboutContent")->layout(), 10), 1);
}

void TestAboutAppWidget::developers()
{
    const QDateTime today = QDateTime::currentDateTime();
    // QMap orders its keys by character code, giving Alice, Carol, bob. Alice's date is built from
    // today's month and day, while the other two have 1 January.
    QMap<QString, QDateTime> people{{"bob", QDateTime(QDate(1990, 1, 1), QTime())},
                                    {"Alice", QDateTime(QDate(1970, today.date().month(), today.date().day()), QTime())},
                                    {"Carol", QDateTime(QDate(1985, 1, 1), QTime())}};
    // On 1 January bob and Carol would be marked as well, and the check that no image follows
    // Alice's name could not be relied on.
    if (today.date().month() == 1 && today.date().day() == 1)
        SIGMORA_SKIP_HERE("every test developer has a birthday today");
    AboutAppWidget about("Lab", {}, QString(), QString(), people, false, -1);
    auto* label = about.findChild<QLabel*>("aboutDevelopers");
    QVERIFY(label);
    const QString html = label->text();
    // Upper case sorts first; only Alice has her birthday today.
    QVERIFY(html.indexOf("Alice") < html.indexOf("Carol"));
    QVERIFY(html.indexOf("Carol") < html.indexOf("bob"));
    QVERIFY(html.endsWith("bob<br/>"));
    const QString beforeAlice = html.left(html.indexOf("Alice"));
    QVERIFY(beforeAlice.contains("<img") || beforeAlice.contains(QString::fromUtf8("🎈")));
    QVERIFY(!html.mid(html.indexOf("Alice")).contains("<img"));

    AboutAppWidget nobody("Lab", {}, QString(), QString(), {}, false, -1);
    QVERIFY(!nobody.findChild<QLabel*>("aboutDevelopers"));
    bool caption = false;
    for (QLabel* l : nobody.findChildren<QLabel*>("graytext"))
        caption = caption || l->text() == "Developers";
    QVERIFY(caption);
}

// Every caption and button in the user's language, and a word where the deployment names no developers: under
// Russian the rows stayed English and "Developers" stood empty.
void TestAboutAppWidget::textsInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("language");
    // Texts of the gray labels in the order findChildren() returns them, so moving a row on the
    // page may change this list too. A trailing line break belongs to the caption.
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("English") << "en-US"
                             << QStringList{"Version", "IP address", "Feedback\n", "Developers", "Not listed in this build"}
                             << QStringList{"Manual", "Open app manual", "ChangeLog", "Open change log"};
    QTest::newRow("Russian") << "ru-RU"
                             << QStringList{"Версия", "IP-адрес", "Обратная связь\n", "Разработчики",
                                            "Не указаны в этой сборке"}
                             << QStringList{"Руководство", "Открыть руководство", "Изменения", "Открыть список изменений"};
}

void TestAboutAppWidget::textsInTheUsersLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, buttons);
    QCOMPARE(LanguageContext::setLanguage(language), language);
    AboutAppWidget about("Lab", {}, "https://example.org/manual", QString(), {}, true, -1);
    // English comes back before the texts are checked, because a failing comparison leaves the
    // function and later tests expect English. The page keeps the texts it was built with, which
    // the Russian row relies on.
    LanguageContext::setLanguage("en-US");
    QStringList grey;
    for (QLabel* label : about.findChildren<QLabel*>("graytext"))
        grey << label->text();
    QCOMPARE(grey, captions);
    QStringList shown;
    for (const char* name : {"aboutManualButton", "aboutChangeLogButton"}) {
        auto* button = about.findChild<QPushButton*>(name);
        QVERIFY2(button, name);
        shown << button->text() << button->toolTip();
    }
    QCOMPARE(shown, buttons);
}

// Where nothing opens links (here the offscreen platform) Qt printed "Unable to detect a web browser" on stderr
// and the click did nothing more: a message names the link instead, and nothing is printed.
void TestAboutAppWidget::withoutABrowserALinkSaysWhereItLeads()
{
    AppHelper::setDesktopOpener({});
    AboutAppWidget about("Lab", {"https://example.org"}, QString(), "https://example.org/api", {}, false, -1);
    AnsweringPrompt prompt;
    s_printed.clear();
    // The handler is in place only around the two clicks. The earlier one returns before any
    // check, so messages printed later are not swallowed.
    const QtMessageHandler before = qInstallMessageHandler(keepPrinted);
    QTest::mouseClick(about.findChild<QPushButton*>("aboutApiButton"), Qt::LeftButton);
    QTest::mouseClick(buttonWithText(&about, "lab@example.org"), Qt::LeftButton);
    qInstallMessageHandler(before);
    // Restored ahead of the checks, which may leave the function early.
    keepOpened();
    QVERIFY2(s_printed.isEmpty(), qPrintable(s_printed.join('\n')));
    QCOMPARE(prompt.messages, QList<QString>({"No program to open it was found on this computer.\nhttps://example.org/api",
                                              "No program to open it was found on this computer.\nmailto:lab@example.org"}));
}

QTEST_MAIN(TestAboutAppWidget)
#include "tst_aboutappwidget.moc"
