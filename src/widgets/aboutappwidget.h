#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class QGridLayout;

// The About page's sheet: documents, change log, new-version notice, version, network addresses,
// contact lines and developers.
class AboutAppWidget : public QWidget
{
    Q_OBJECT
public:
    AboutAppWidget(QString company, QList<QString> urls, QString manualUrl, QString apiUrl,
                   QMap<QString, QDateTime> developers, bool showIp, int httpPort, QWidget* parent = nullptr);
    // The same sheet with the given addresses in the address row, such as those the command server can
    // be reached at, in place of this computer's network addresses.
    AboutAppWidget(QString company, QList<QString> urls, QString manualUrl, QString apiUrl,
                   QMap<QString, QDateTime> developers, QList<QString> addresses, int httpPort,
                   QWidget* parent = nullptr);

    // Contact lines of the deployment; an empty one is left out of the sheet.
    static QString postalAddress;
    static QString telephone;
    static QString email;

    // The manual among the PDF files of a folder for a language code, as the sheet chooses it.
    static QString findManual(const QString& folder, const QString& languageCode);
    // IPv4 addresses of the running interfaces that are not loopback.
    static QList<QString> networkAddresses();

private:
    void build(const QString& company, const QList<QString>& urls, const QString& manualUrl, const QString& apiUrl,
               const QMap<QString, QDateTime>& developers, bool showIp, const QList<QString>& addresses, int httpPort);
    // The sheet's rows, each below the last; addCaption puts a row's caption and returns its row.
    int addCaption(const QString& text);
    void addDocumentButtons(const QString& manualUrl, const QString& apiUrl);
    void addVersion();
    void addAddresses(const QList<QString>& addresses, int httpPort);
    void addFeedback(const QString& company, const QList<QString>& urls);
    void addDevelopers(const QMap<QString, QDateTime>& developers);
    void showChangeLog();

    QGridLayout* m_outer = nullptr;
    QGridLayout* m_content = nullptr;
};
