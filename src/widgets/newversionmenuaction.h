/*
 * Owns a NewVersionChecker for its whole lifetime and lets it drive the action's text, tooltip and
 * visibility.
 */
#pragma once

#include "core/connectionhelper.h"

#include <QAction>
#include <QString>

class NewVersionChecker;

// The new-version notice as a menu action.
class NewVersionMenuAction : public QAction
{
    Q_OBJECT
public:
    explicit NewVersionMenuAction(QString preliminaryText = QString(), QWidget* parent = nullptr);
    ~NewVersionMenuAction() override;

    NewVersionChecker* checker() const { return m_checker; }

private:
    ConnectionHelper m_connections;
    // Created in the constructor and deleted in the destructor.
    NewVersionChecker* m_checker = nullptr;
};
