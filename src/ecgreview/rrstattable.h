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

protected:
    void onSetExperiment() override;
    void internalPaintForPrinter(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTableWidget* m_table = nullptr;
};
