#pragma once

#include "core/connectionhelper.h"

#include <QObject>
#include <QString>

// Turns the answers of the update check into the text, tooltip, visibility and link of a notice.
class NewVersionChecker : public QObject
{
    Q_OBJECT
public:
    explicit NewVersionChecker(QString preliminaryText = QString());
    ~NewVersionChecker() override;

    void start();
    void setPreliminaryText(QString text);
    QString preliminaryText() const { return m_preliminaryText; }
    QString link() const { return m_link; }

    // Opens the download link; only web addresses are opened, whatever the service sent.
    void action();
    static bool isOpenableLink(const QString& link);

signals:
    void onSetVisible(bool vis);
    void onSetText(QString text);
    void onSetTooltip(QString tooltip);

private:
    void update();

    ConnectionHelper m_connections;
    QString m_preliminaryText;
    QString m_link;
};
