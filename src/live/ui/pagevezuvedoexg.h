#pragma once

#include "live/ui/pageexg.h"

// The live page level that hosts stimulus packages. It keeps the page type of its base.
class PageVezuVedoExG : public PageExG
{
    Q_OBJECT
public:
    explicit PageVezuVedoExG(QWidget* parent = nullptr);

public slots:
    void onAfterLoad() override;
    QList<TabRef> rightPanelWidgets() override;
};
