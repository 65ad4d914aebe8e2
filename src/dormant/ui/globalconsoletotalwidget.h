#pragma once

#include <QWidget>

// The console's log beside a table of its running averages above one of its statuses.
class GlobalConsoleTotalWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GlobalConsoleTotalWidget(QWidget* parent = nullptr);

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
};
