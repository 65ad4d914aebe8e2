/*
 * Builds a panel about the application: document buttons, version, network addresses, contacts and
 * developers, with a change log that opens over them. Both constructors end in build, which makes
 * the scrolled grid m_content and then calls one method per section. Each section takes the next
 * free row, so the order of the calls is the order on the screen, and the developers must come
 * last because they close the grid with a stretching row. The contact texts are static, shared by
 * all instances, and are read only during construction.
 */
#include "widgets/aboutappwidget.h"

#include "core/apphelper.h"
#include "core/clock.h"
#include "core/fileutilities.h"
#include "core/languagecontext.h"
#include "widgets/menubutton.h"
#include "widgets/newversionbutton.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

// Set these before a widget is made: a later change does not reach one already built. A text left
// empty gets no line.
QString AboutAppWidget::postalAddress;
QString AboutAppWidget::telephone;
QString AboutAppWidget::email;

namespace {

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

// Holds the change log for all instances. It is returned by reference so that showChangeLog can
// fill it at the first opening; an empty result is asked for again the next time.
QString& changeLogHtml()
{
    static QString html;
    return html;
}

} // namespace

// Makes two searches. If the first finds any file, one of them is returned: the best match for the
// language, or else simply the first. Only when it finds none is the second list searched, by
// words in the path rather than by language. The result is empty when nothing fits.
QString AboutAppWidget::findManual(const QString& folder, const QString& languageCode)
{
    // Only what lies below the program's folder names a manual: the folders above it ("/home/ruslan/",
    // "/opt/Guides/") say nothing of the file's language or kind.
    const QString base = QDir(folder).absolutePath();
    // Cuts the program's folder off a path: with base "/opt/app", "/opt/app/docs/Guide.pdf"
    // becomes "docs/Guide.pdf". The slash in the test keeps "/opt/app2" from passing as inside,
    // and the extra 1 drops that slash. A path outside the base is reduced to its file name.
    auto below = [&base](const QString& path) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        return absolute.startsWith(base + u'/') ? absolute.mid(base.size() + 1) : QFileInfo(path).fileName();
    };
    // Keeps the language without its country, "pt" from "pt_BR", in lower case like the names it
    // is compared with.
    const QString code = languageCode.section('_', 0, 0).toLower();
    const QList<QString> own = FileUtilities::getFilesOfType(folder, "pdf", false, true);
    if (!own.isEmpty()) {
        // The code as a word of the name ("Sigmora-en.pdf") before the code anywhere in it.
        static const QRegularExpression nonLetters(QStringLiteral("[^\\p{L}]+"));
        // This pass must cover the whole list before the looser one starts. For "en",
        // "Sequence-de.pdf" has the letters inside a word and would win by coming first, though
        // "Manual-en.pdf" has the code as a word of its own.
        for (const QString& path : own) {
            const QString name = QFileInfo(path).completeBaseName().toLower();
            if (name.split(nonLetters, Qt::SkipEmptyParts).contains(code))
                return path;
        }
        for (const QString& path : own)
            if (QFileInfo(path).fileName().toLower().contains(code))
                return path;
        // No name carries the code, and a manual in another language is still better than none.
        return own.first();
    }
    // Folder names below the base count as well, so "Manual/index.pdf" is found. The two English
    // words match in any case, the Russian one only as written here.
    const QList<QString> all = FileUtilities::getFilesOfType(folder, "pdf", true, true);
    for (const QString& path : all) {
        const QString inside = below(path);
        if (inside.contains("Manual", Qt::CaseInsensitive) || inside.contains("Guide", Qt::CaseInsensitive)
            || inside.contains(QString::fromUtf8("Руководство")))
            return path;
    }
    return QString();
}

// Lists the IPv4 addresses of interfaces that are running and not loopback, the ones another
// machine might reach. addAddresses joins address and port with a plain colon, which would not do
// for IPv6, where a link needs brackets around the address.
QList<QString> AboutAppWidget::networkAddresses()
{
    QList<QString> result;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsRunning) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                result.append(entry.ip().toString());
    }
    return result;
}

// The interfaces are queried only if their addresses are to be shown.
AboutAppWidget::AboutAppWidget(QString company, QList<QString> urls, QString manualUrl, QString apiUrl,
                               QMap<QString, QDateTime> developers, bool showIp, int httpPort, QWidget* parent)
    : QWidget(parent)
{
    build(company, urls, manualUrl, apiUrl, developers, showIp, showIp ? networkAddresses() : QList<QString>(),
          httpPort);
}

// Takes the addresses from the caller instead of querying the machine, and shows their section
// even when the list is empty.
AboutAppWidget::AboutAppWidget(QString company, QList<QString> urls, QString manualUrl, QString apiUrl,
                               QMap<QString, QDateTime> developers, QList<QString> addresses, int httpPort,
                               QWidget* parent)
    : QWidget(parent)
{
    build(company, urls, manualUrl, apiUrl, developers, true, addresses, httpPort);
}

void AboutAppWidget::build(const QString& company, const QList<QString>& urls, const QString& manualUrl,
                           const QString& apiUrl, const QMap<QString, QDateTime>& developers, bool showIp,
                           const QList<QString>& addresses, int httpPort)
{
    setContentsMargins(0, 0, 0, 0);
    m_outer = new QGridLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    auto* viewer = new NScrollViewer(Qt::Vertical, this);
    viewer->setBackgroundAndBorder(Qt::transparent, 0, Qt::transparent, true);
    m_outer->addWidget(viewer, 0, 0);
    auto* content = new QWidget();
    content->setObjectName("aboutContent");
    content->setContentsMargins(0, 8, 0, 0);
    // Must exist before the sections are added, since each of them writes into it.
    m_content = new QGridLayout(content);
    viewer->add(content);

    addDocumentButtons(manualUrl, apiUrl);
    addVersion();
    if (showIp)
        addAddresses(addresses, httpPort);
    addFeedback(company, urls);
    addDevelopers(developers);

    // The values in column 1 take the spare width, so the captions in column 0 stay as narrow as
    // their text.
    m_content->setColumnStretch(1, 100);
    m_content->setVerticalSpacing(16);
    m_content->setHorizontalSpacing(16);
    m_content->setContentsMargins(8, 0, 8, 8);
}

// Starts a new row and returns its number. The caller must place its value with that number: once
// the caption is in, rowCount already points to the row below. An empty QGridLayout counts one
// row, so row 0 stays unused and the document buttons land in row 1.
int AboutAppWidget::addCaption(const QString& text)
{
    const int row = m_content->rowCount();
    m_content->addWidget(UIHelper::GenerateLabelWithName(text, "graytext"), row, 0, Qt::AlignTop);
    return row;
}

// A manual found on disk wins over manualUrl, so it opens without a network. Each of the three
// document buttons appears only if it has something to open.
void AboutAppWidget::addDocumentButtons(const QString& manualUrl, const QString& apiUrl)
{
    // Manual: a PDF beside the program, in the user's language when there are several.
    QString manual = findManual(QCoreApplication::applicationDirPath(), LanguageContext::currentLanguage());
    QUrl manualLink;
    if (!manual.isEmpty())
        manualLink = QUrl::fromLocalFile(manual);
    else if (!manualUrl.isEmpty())
        manualLink = QUrl(manualUrl, QUrl::TolerantMode);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    // Fails both when there is no manual at all and when manualUrl cannot be parsed; either way
    // the button is left out.
    if (manualLink.isValid() && !manualLink.isEmpty()) {
        auto* b = new QPushButton(generic("Manual"));
        b->setObjectName("aboutManualButton");
        b->setStyleSheet("QPushButton { color: #FFF; background: #159; text-decoration: none; border-radius: 4px; "
                         "padding: 4px 8px; } QPushButton:hover { background: #048; }");
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(generic("Open app manual"));
        // The link is captured by value, because the local variable is gone by the time of a
        // click.
        connect(b, &QPushButton::clicked, this, [manualLink]() { AppHelper::openLinkOrSay(manualLink); });
        buttons->addWidget(b);
    }
    if (!apiUrl.isEmpty()) {
        auto* b = new QPushButton("API");
        b->setObjectName("aboutApiButton");
        b->setStyleSheet("QPushButton { color: #000; background: #c9d950; text-decoration: none; border-radius: 4px; "
                         "padding: 4px 8px; } QPushButton:hover { background: #b5c439; }");
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(generic("Open API in browser") + "\n" + apiUrl);
        connect(b, &QPushButton::clicked, this, [apiUrl]() { AppHelper::openLinkOrSay(QUrl(apiUrl, QUrl::TolerantMode)); });
        buttons->addWidget(b);
    }
    // Only asks whether there is a log; its text is loaded when the button is pressed.
    if (!AppHelper::translatedChangeLogPath().isEmpty()) {
        auto* b = new QPushButton(generic("ChangeLog"));
        b->setObjectName("aboutChangeLogButton");
        b->setStyleSheet("QPushButton { color: #000; background: #ff9900; text-decoration: none; border-radius: 4px; "
                         "padding: 4px 8px; } QPushButton:hover { background: #cc6600; }");
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(generic("Open change log"));
        connect(b, &QPushButton::clicked, this, &AboutAppWidget::showChangeLog);
        buttons->addWidget(b);
    }
    buttons->addWidget(new NewVersionButton(generic("New version") + " ", QString()));
    m_content->addLayout(buttons, m_content->rowCount(), 1, Qt::AlignLeft);
}

void AboutAppWidget::addVersion()
{
    const int row = addCaption(generic("Version"));
    auto* box = new QHBoxLayout();
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* version = new QLabel(AppHelper::appVersion(true));
    version->setObjectName("aboutVersionLabel");
    box->addWidget(version);
    m_content->addLayout(box, row, 1, Qt::AlignTop);
}

void AboutAppWidget::addAddresses(const QList<QString>& addresses, int httpPort)
{
    const int row = addCaption(generic("IP address"));
    // From port 2 up, each address becomes a link with the port added, as in "address:8080". With
    // a lower value, such as 0, the addresses are plain text that can be selected.
    if (httpPort >= 2) {
        auto* column = new QWidget();
        column->setObjectName("aboutAddresses");
        auto* box = new QVBoxLayout(column);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        for (const QString& address : addresses) {
            const QString text = address + ":" + QString::number(httpPort);
            auto* b = new QPushButton(text);
            b->setFlat(true);
            b->setObjectName("linkButton");
            b->setStyleSheet("text-align: left; padding: 0");
            b->setCursor(Qt::PointingHandCursor);
            b->setContextMenuPolicy(Qt::CustomContextMenu);
            const QUrl link("http://" + text);
            connect(b, &QPushButton::clicked, this, [link]() { AppHelper::openLinkOrSay(link); });
            connect(b, &QPushButton::customContextMenuRequested, this, [text, link](const QPoint&) {
                QMenu menu;
                menu.addAction(generic("Copy"), [text]() { QApplication::clipboard()->setText(text); });
                menu.addAction(generic("Open link"), [link]() { AppHelper::openLinkOrSay(link); });
                menu.exec(QCursor::pos());
            });
            box->addWidget(b, 0, Qt::AlignLeft);
        }
        m_content->addWidget(column, row, 1, Qt::AlignTop);
    } else {
        // The break tags make QLabel treat the text as rich text and put each address on its own
        // line.
        auto* label = new QLabel(addresses.join("<br>"));
        label->setObjectName("aboutAddresses");
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_content->addWidget(label, row, 1, Qt::AlignTop);
    }
}

void AboutAppWidget::addFeedback(const QString& company, const QList<QString>& urls)
{
    const int row = addCaption(generic("Feedback") + "\n");
    auto* box = new QVBoxLayout();
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    QString html = "<p>" + company + "</p>";
    // The text itself is the key for the translation, so one without a translation appears as it
    // was set. The UTF-8 bytes are a temporary that lives until the end of the statement, long
    // enough for the call.
    if (!postalAddress.isEmpty())
        html += "<p>" + QCoreApplication::translate("AboutAppWidget", postalAddress.toUtf8().constData()) + "</p>";
    if (!telephone.isEmpty())
        html += "<p>" + QCoreApplication::translate("AboutAppWidget", telephone.toUtf8().constData()) + "</p>";
    auto* contacts = new QLabel(html);
    contacts->setObjectName("aboutContacts");
    contacts->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addWidget(contacts);
    // Gives the e-mail and the web links the same look and adds them to the column in the order of
    // the calls.
    auto addLink = [box](const QString& link, const QString& text) {
        QPushButton* b = UIHelper::GenerateLinkButton(link, text);
        b->setFlat(true);
        b->setObjectName("linkButton");
        b->setCursor(Qt::PointingHandCursor);
        box->addWidget(b, 0, Qt::AlignLeft);
    };
    if (!email.isEmpty())
        addLink("mailto:" + email, email);
    if (urls.size() > 1)
        box->addSpacing(10);
    for (const QString& url : urls)
        addLink(url, QString(url).remove("https://"));
    m_content->addLayout(box, row, 1, Qt::AlignLeft | Qt::AlignTop);
}

// Maps each name to a birth date, of which only month and day are compared: someone born on 14 May
// is marked on that day whatever the year. An invalid date has month 0 and never matches.
void AboutAppWidget::addDevelopers(const QMap<QString, QDateTime>& developers)
{
    const int row = addCaption(generic("Developers"));
    if (!developers.isEmpty()) {
        QList<QString> names = developers.keys();
        std::sort(names.begin(), names.end());
        // The mark is the balloon picture when the resources have it, and otherwise a character
        // that needs no file.
        const QString balloon = AppHelper::findInResources("balloon.png");
        const QString mark = balloon.isEmpty()
            ? QString::fromUtf8("🎈")
            : "<img src=\"" + balloon + "\" width=\"10\" height=\"14\" title=\""
                + QString::fromUtf8("С днём рождения!") + "\" valign=\"middle\">";
        const QDate today = Clock::system()->now().date();
        QString html;
        for (const QString& name : names) {
            const QDate birthday = developers.value(name).date();
            if (birthday.month() == today.month() && birthday.day() == today.day())
                html += mark + " ";
            // Escaped because the label shows rich text, where a "<" or "&" in a name would be
            // read as markup.
            html += name.toHtmlEscaped() + "<br/>";
        }
        auto* label = new QLabel(html);
        label->setObjectName("aboutDevelopers");
        label->setStyleSheet("line-height: 16px");
        m_content->addWidget(label, row, 1);
    } else {
        // The names are the deployment's to give; an empty row says so rather than nothing.
        m_content->addWidget(UIHelper::GenerateLabelWithName(generic("Not listed in this build"), "graytext"), row,
                             1, Qt::AlignTop);
    }
    // rowCount is one past the last row in use, so this creates an empty row that takes the spare
    // height and pushes the sections to the top. A section added afterwards would land below that
    // gap.
    m_content->setRowStretch(m_content->rowCount(), 100);
}

// Loads the text at the first opening and lays it over the panel, whose sections stay in place
// beneath and are seen again once the overlay is closed.
void AboutAppWidget::showChangeLog()
{
    if (changeLogHtml().isEmpty())
        changeLogHtml() = AppHelper::translatedChangeLog(QString());

    auto* overlay = new QWidget(this);
    overlay->setObjectName("aboutChangeLogOverlay");
    overlay->setContentsMargins(0, 0, 0, 0);
    // Without a background of its own the overlay would let the sections behind it show through.
    UIHelper::ChangeBackground(overlay, StyleHelper::ThemeColor("--n-bg", Qt::white));
    auto* box = new QVBoxLayout(overlay);
    box->setContentsMargins(0, 0, 0, 0);

    auto* viewer = new NScrollViewer(Qt::Vertical);
    viewer->setTransparentBackground(false);
    auto* text = new QLabel(changeLogHtml());
    text->setWordWrap(true);
    text->setContentsMargins(10, 10, 10, 10);
    viewer->add(text);
    box->addWidget(viewer);

    auto* close = new QPushButton("X");
    close->setObjectName("aboutChangeLogClose");
    close->setToolTip(generic("Close"));
    static const QIcon closeIcon = MenuButton::CloseIcon();
    // The "X" set above stays as the label when there is no icon to replace it.
    if (!closeIcon.isNull()) {
        close->setText(QString());
        close->setIcon(closeIcon);
        close->setIconSize(QSize(24, 24));
        close->setFlat(true);
    }
    close->setStyleSheet("font-size: 24px");
    close->setMinimumSize(32, 32);
    connect(close, &QPushButton::clicked, overlay, &QWidget::hide);
    // Created after the viewer but inserted at index 0, so the button sits above the text, at the
    // right.
    box->insertWidget(0, close, 0, Qt::AlignRight);

    // Starts in the same cell as the scroll viewer, since QGridLayout lets items overlap. Being
    // the newer child, the overlay is stacked in front. The spans follow the content grid and are
    // held to at least 1.
    m_outer->addWidget(overlay, 0, 0, qMax(1, m_content->rowCount()), qMax(1, m_content->columnCount()));
    // A child added to a parent already on screen stays hidden until it is shown explicitly.
    overlay->show();
}
