/*
 * Listens to the shared VersionChecker and turns its last result into signals for whatever
 * displays the notice. start() subscribes, then either reports a known version at once or starts a
 * check. The link is stored by update() and opened by action().
 */
#include "widgets/newversionchecker.h"

#include "core/apphelper.h"
#include "widgets/versionchecker.h"

#include <QCoreApplication>
#include <QUrl>

NewVersionChecker::NewVersionChecker(QString preliminaryText)
    : QObject(nullptr)
    , m_connections(QString())
    , m_preliminaryText(std::move(preliminaryText))
{
}

NewVersionChecker::~NewVersionChecker()
{
    m_connections.clear();
}

void NewVersionChecker::start()
{
    // The queued call arrives through the event loop, and update() reads LastVersion() instead of
    // the signal's argument.
    m_connections << connect(VersionChecker::Instance(), &VersionChecker::versionFound, this,
                             [this](VersionInfo) { update(); }, Qt::QueuedConnection);
    if (VersionChecker::LastVersion().valid)
        update();
    else
        VersionChecker::StartChecking(true, 600);
}

void NewVersionChecker::setPreliminaryText(QString text)
{
    m_preliminaryText = std::move(text);
}

bool NewVersionChecker::isOpenableLink(const QString& link)
{
    // A file URL without a host fails here, and an ftp one with a host fails on the scheme below.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void NewVersionChecker::action()
{
    // Trimmed again because the check trimmed only its own copy. An empty link does nothing.
    if (isOpenableLink(m_link))
        AppHelper::openLinkOrSay(QUrl(m_link.trimmed(), QUrl::StrictMode));
}

void NewVersionChecker::update()
{
    const VersionInfo info = VersionChecker::LastVersion();
    if (info.valid) {
        m_link = info.link;
        // A custom text is used unchanged and must bring its own space: "Update " with version 2.1
        // gives "Update 2.1".
        const QString prefix = m_preliminaryText.isEmpty()
            ? QCoreApplication::translate("Generic", QCoreApplication::applicationName().toUtf8().constData()) + " "
            : m_preliminaryText;
        emit onSetText(prefix + info.version);
        emit onSetTooltip(QCoreApplication::translate("NewVersionChecker", "Click to download new version")
                          + " " + info.version);
    }
    // Emitted last, so the text and tooltip are set before the notice appears.
    emit onSetVisible(info.valid);
}
