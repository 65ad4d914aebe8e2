#pragma once

#include "shell/ui/abstractpage.h"

#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QStringList>

// The about page: the toolkit's about panel with the version, manual, change log, network
// addresses with the command server's HTTP port, company, links and developers.
class PageAbout : public AbstractPage
{
    Q_OBJECT
public:
    explicit PageAbout(QWidget* parent = nullptr);

    // Filled by the main view before any about page opens; the deployment's own data.
    static QMap<QString, QDateTime> Developers;
    static QString Company;
    static QStringList Urls;

    // What a client types to reach a server listening on those addresses: this computer's network addresses
    // for a server open on every interface, 127.0.0.1 for one on loopback, else the address itself.
    static QStringList reachableAddresses(const QList<QHostAddress>& listening, const QStringList& network);

public slots:
    QString pageType() const override;
    void load() override;
};
