/*
 * Shows the about panel and works out which addresses to print on it. load() asks the model for
 * its server; if there is one, reachableAddresses() turns the listening addresses into ones a
 * client can type.
 */
#include "shell/ui/pageabout.h"

#include "shell/studiopagetypes.h"
#include "studio/abstractstudiomodel.h"
#include "studio/htwsserver.h"
#include "widgets/aboutappwidget.h"

#include <QCoreApplication>
#include <QGridLayout>

QMap<QString, QDateTime> PageAbout::Developers;
QString PageAbout::Company;
QStringList PageAbout::Urls;

PageAbout::PageAbout(QWidget* parent)
    : AbstractPage(parent)
{
    // The name is shared by all about pages, so one that is already set stays.
    if (Company.isEmpty())
        Company = QCoreApplication::translate("Generic", "Sigmora");
}

QString PageAbout::pageType() const
{
    return SG_PAGE_ABOUT;
}

QStringList PageAbout::reachableAddresses(const QList<QHostAddress>& listening, const QStringList& network)
{
    // Keeps the order of discovery and drops duplicates.
    QStringList addresses;
    auto add = [&addresses](const QString& address) {
        if (!addresses.contains(address))
            addresses.append(address);
    };
    bool loopbackIPv4 = false;
    for (const QHostAddress& address : listening)
        loopbackIPv4 = loopbackIPv4 || address == QHostAddress::LocalHost;
    for (const QHostAddress& address : listening) {
        // Tested before the protocol, because AnyIPv6 is an IPv6 address too and would otherwise
        // be listed itself.
        if (address == QHostAddress::Any || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6) {
            for (const QString& own : network)
                add(own);
        } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            // the IPv6 loopback beside the IPv4 one is the same way in
            if (!(address.isLoopback() && loopbackIPv4))
                add(QLatin1Char('[') + address.toString() + QLatin1Char(']'));
        } else {
            add(address.toString());
        }
    }
    return addresses;
}

void PageAbout::load()
{
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    HTWSServer* server = model ? model->server() : nullptr;
    const int port = server ? server->portHTTP() : -1;
    auto* layout = new QGridLayout(this);
    if (!server) {
        // Without a server there is no address list to pass, and the port is -1.
        layout->addWidget(new AboutAppWidget(Company, Urls, QString(), QString(), Developers, true, port, this), 0, 0);
        return;
    }
    // Only the addresses the server does listen on: by default that is loopback, which the network
    // addresses of this computer do not reach.
    const QStringList addresses = reachableAddresses(server->httpListenAddresses(), AboutAppWidget::networkAddresses());
    layout->addWidget(new AboutAppWidget(Company, Urls, QString(), QString(), Developers, addresses, port, this), 0, 0);
}
