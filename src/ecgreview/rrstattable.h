#pragma once

#include "ecgreview/basedatasequencewidget.h"

class QTableWidget;

// The HRV indices of the experiment's current segment: name, value and unit, one row each.
class RRStatTable : public BaseDataSequenceWidget
{
    Q_OBJECT
public:
    explicit RRStatTable(QWidget* parent = nullptr);

    QString getTitle() override;
    QTableWidget* table() const { return m_table; }
    // Rows shown without a scroll: heart rate to pNN3 however low the page, to pNN10 where the page has room.
    static constexpr int LeastRows = 5;
    static constexpr int LeadingRows = 7;
    // The view's height that shows that many rows whole.
    int heightShowing(int rows) const;

protected:
    void onSetExperiment() override;
    void internalPaintForPrinter(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTableWidget* m_table = nullptr;
};
