#pragma once

#include "core/connectionhelper.h"

#include <QString>
#include <QWidget>

class NewVersionChecker;
class QPushButton;

// A push button that appears while the update service offers a newer version and opens its download.
class NewVersionButton : public QWidget
{
    Q_OBJECT
public:
    explicit NewVersionButton(QString preliminaryText = QString(), QString buttonStyle = QString(),
                              QWidget* parent = nullptr);
    ~NewVersionButton() override;

    void setPreliminaryText(QString text);
    void setButtonStyle(QString style);
    QPushButton* button() const { return m_button; }
    NewVersionChecker* checker() const { return m_checker; }

    static QString defaultButtonStyle();

signals:
    void onHasNewVersionChanged(bool hasNewVersion);

private:
    ConnectionHelper m_connections;
    NewVersionChecker* m_checker = nullptr;
    QPushButton* m_button = nullptr;
    QString m_buttonStyle;
};
