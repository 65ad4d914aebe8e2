#pragma once

#include "core/connectionhelper.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class AbstractSettings;
class QComboBox;
class QPushButton;

// The drop-down of the subject whom the next records belong to, bound to a key of a settings object
// (the setting is the truth; the list is rebuilt from the database), optionally headed by the
// incognito entry and followed by a "+" button that creates a subject card.
class ComboUserSelect : public QWidget
{
    Q_OBJECT
public:
    ComboUserSelect(AbstractSettings* settings, QString key, bool withIncognito, bool withNewButton,
                    QWidget* parent = nullptr);
    ~ComboUserSelect() override;

    QComboBox* combo() const { return m_combo; }
    QPushButton* newButton() const { return m_newButton; }
    // The new-subject action of the "+" button.
    void newSubject();

protected slots:
    void refill();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_combo = nullptr;
    QPointer<AbstractSettings> m_settings;
    QString m_key;
    bool m_withIncognito = false;
    QPushButton* m_newButton = nullptr;
    ConnectionHelper m_comboConnections;
    ConnectionHelper m_connections;
};
