#pragma once

#include "core/connectionhelper.h"
#include "pipeline/abstractgridsettings.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class QPushButton;

// The segmented row of view-mode buttons of a live page. It writes the page's ViewMode and follows it, so the
// current mode's button stays checked whoever changed the setting.
class PageGridViewModeWidget : public QWidget
{
    Q_OBJECT
public:
    PageGridViewModeWidget(AbstractGridSettings* settings, QList<AbstractGridSettings::GridView> modes,
                           QWidget* parent = nullptr);
    ~PageGridViewModeWidget() override;

    // Keeps the button's icon in the theme's main and link colours.
    static void LinkAccentedIcon(QPushButton* button, QString iconPath);

    QMap<AbstractGridSettings::GridView, QPushButton*> buttons() const { return m_buttons; }

private:
    void updateChecks();

    AbstractGridSettings* m_settings = nullptr;
    ConnectionHelper m_connections;
    QMap<AbstractGridSettings::GridView, QPushButton*> m_buttons;
};
