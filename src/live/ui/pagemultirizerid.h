#pragma once

#include "live/ui/pagevezuvedoexg.h"


class CoherencyTableView;

// The live page of several subjects at once, each with devices of their own, with the coherency view of how
// closely the subjects agree.
class PageMultiRizeRiD : public PageVezuVedoExG
{
    Q_OBJECT
public:
    explicit PageMultiRizeRiD(QWidget* parent = nullptr);
    ~PageMultiRizeRiD() override;

    CoherencyTableView* coherencyTable() const { return m_coherencyTable; }

public slots:
    QString pageType() const override;
    bool isSingleSubject() override;
    QList<AbstractGridSettings::GridView> viewModes() override;
    void onGridFinish() override;
    void onStopRecord() override;
    void onStartRecord(const QString& folder) override;
    void onPrepareSaveRecord(QString& folder) override;
    void onPreloadSettings() override;
    bool onVisualSetupLoad() override;

private:
    CoherencyTableView* m_coherencyTable = nullptr;
};
