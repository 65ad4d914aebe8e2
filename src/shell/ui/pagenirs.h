#pragma once

#include "shell/ui/abstractpage.h"

class ComNIRSSettings;

// A page for NIRS devices on a serial port: its settings and a placeholder. The factory makes no
// such page; it is kept so that the type and its settings file stay consistent.
class PageNIRS : public AbstractPage
{
    Q_OBJECT
public:
    explicit PageNIRS(QWidget* parent = nullptr);

    ComNIRSSettings* nirsSettings() const { return m_nirsSettings; }

public slots:
    QString pageType() const override;
    void load() override;

private:
    ComNIRSSettings* m_nirsSettings = nullptr;
};
