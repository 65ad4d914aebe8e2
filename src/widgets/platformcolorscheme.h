#pragma once

#include "widgets/colorschemesource.h"

// The desktop's colour scheme. Qt 6.5 and later report it through the style hints; older Qt only
// shows it in the platform theme's palette, so there a dark window colour means a dark desktop.
class PlatformColorScheme : public ColorSchemeSource
{
    Q_OBJECT
public:
    explicit PlatformColorScheme(QObject* parent = nullptr);
    bool isDark() const override { return m_dark; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool readDark() const;
    void refresh();

    bool m_dark = false;
};
