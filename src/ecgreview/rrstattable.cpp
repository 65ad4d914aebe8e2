/*
 * Shows the experiment's computed indices in a table on screen and redraws the same rows as a
 * ruled grid on paper. onSetExperiment rebuilds the table from nothing each time, and the
 * experiment's two signals lead back to it by setting the same experiment again. Printing reads
 * the texts from the table's cells and not from the experiment, so paper and screen show the same
 * values.
 */
#include "ecgreview/rrstattable.h"

#include "ecg/experiment.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>

RRStatTable::RRStatTable(QWidget* parent)
    : BaseDataSequenceWidget(parent)
{
    m_table = new QTableWidget(this);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setObjectName(QStringLiteral("transparentTable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMainWidget(m_table, Qt::AlignLeft);
    setFixedWidth(200);
    // However low the page, the row of views keeps the leading indices readable: the table showed heart rate,
    // RRNN and half of SDNN in a box of 70 px.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    // Depends on the row height set just above, so the two calls must keep this order.
    m_table->setMinimumHeight(LeastRows * m_table->verticalHeader()->defaultSectionSize() + 2 * m_table->frameWidth());
}

int RRStatTable::heightShowing(int rows) const
{
    // The title row as the layout gives it room, at its preferred height, above the table and its borders.
    const int title = sizeHint().height() - m_table->sizeHint().height();
    // Works before any data arrives, since it uses the default row height and not the rows
    // present.
    return title + rows * m_table->verticalHeader()->defaultSectionSize() + 2 * m_table->frameWidth();
}

QString RRStatTable::getTitle()
{
    return tr("Показатели");
}

void RRStatTable::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The table is handed over with left alignment, and Qt layouts do not stretch an aligned
    // widget, so its width is made to follow the view here.
    m_table->setFixedWidth(width());
}

void RRStatTable::onSetExperiment()
{
    m_table->clear();
    // clear() empties the cells but keeps the row count. Without this, a view with no experiment
    // would keep blank rows, and printing would rule lines for them.
    m_table->setRowCount(0);
    if (!m_experiment)
        return;
    // Queued: the rebinding empties the bag, which must not cut a connection while it is being delivered.
    Experiment* experiment = m_experiment;
    m_connections << connect(experiment, &Experiment::changedSpectrumOffset, this,
                             [this, experiment]() { setExperiment(experiment); }, Qt::QueuedConnection);
    m_connections << connect(experiment, &Experiment::statsUpdated, this,
                             [this, experiment]() { setExperiment(experiment); }, Qt::QueuedConnection);

    // A copy of the list, cheap because QList shares its data, so the loops below run over one
    // unchanging set of indices.
    const QList<Stat> stats = experiment->results().stats;
    m_table->setRowCount(int(stats.size()));
    m_table->setColumnCount(3);
    QStringList names;
    for (const Stat& s : stats)
        names.append(s.name);
    m_table->setVerticalHeaderLabels(names);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < stats.size(); ++r) {
        const Stat& s = stats[r];
        // The table takes ownership of the three items in setItem.
        auto* name = new QTableWidgetItem(s.name);
        auto* value = new QTableWidgetItem(s.textValue(1));
        auto* unit = new QTableWidgetItem(s.unit);
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        unit->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (!s.description.isEmpty()) {
            for (QTableWidgetItem* item : {name, value, unit})
                item->setToolTip(s.description);
            // The header item exists because setVerticalHeaderLabels created it, even though the
            // header itself is hidden.
            if (QTableWidgetItem* header = m_table->verticalHeaderItem(r))
                header->setToolTip(s.description);
        }
        m_table->setItem(r, 0, name);
        m_table->setItem(r, 1, value);
        m_table->setItem(r, 2, unit);
    }
    // Resize modes apply to existing columns, so they come after setColumnCount. Value and unit
    // take the width of their text and the name gets the rest.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    update();
}

// Fills the left third of the page below its top quarter. With W 3000, H 4000 and p 50 the frame
// starts at y 1050, is 900 wide and 2850 high, and has columns of 300.
void RRStatTable::internalPaintForPrinter(QPainter& painter)
{
    const QSize page = printPage(painter);
    const int W = page.width();
    const int H = page.height();
    const int p = printOffset;
    painter.setWorldTransform(QTransform::fromTranslate(2 * p, H / 4.0 + p));
    painter.setPen(QColor(Qt::gray));
    painter.setBrush(Qt::transparent);
    const int w = W / 3 - 2 * p;
    const double ht = 0.75 * H - 3 * p;
    const int c = w / 3;
    painter.drawRect(0, 0, w, int(ht));
    painter.drawLine(c, 0, c, int(ht));
    painter.drawLine(2 * c, 0, 2 * c, int(ht));
    const int rows = m_table->rowCount();
    // With no rows the empty frame stays, and the division below is not reached.
    if (rows == 0)
        return;
    // Kept fractional so that rounding does not add up: 7 rows in a height of 1000 put the last
    // one at 857, where whole steps of 142 would put it at 852.
    const double r = ht / rows;
    // A cell without an item prints as empty text.
    auto text = [this](int row, int column) {
        const QTableWidgetItem* item = m_table->item(row, column);
        return item ? item->text().trimmed() : QString();
    };
    for (int i = 0; i < rows; ++i) {
        const int y = int(i * r);
        painter.setPen(QColor(Qt::gray));
        painter.drawLine(0, y, w, y);
        painter.setPen(QColor(Qt::black));
        const int rh = int(r);
        painter.drawText(QRect(0, y, c, rh), Qt::AlignRight | Qt::AlignVCenter, text(i, 0) + QStringLiteral(" "));
        painter.drawText(QRect(c, y, c, rh), Qt::AlignRight | Qt::AlignVCenter, text(i, 1) + QStringLiteral(" "));
        painter.drawText(QRect(2 * c, y, c, rh), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(" ") + text(i, 2));
    }
}
