#pragma once

#include "live/ui/pagevezuvedoexg.h"

// The live page of one subject: every device records for the selected subject, and the finished experiment
// is filed in that subject's folder.
class PageRizeRiD : public PageVezuVedoExG
{
    Q_OBJECT
public:
    explicit PageRizeRiD(QWidget* parent = nullptr);

public slots:
    QString pageType() const override;
    void onPreloadSettings() override;
    bool onVisualSetupLoad() override;
};
