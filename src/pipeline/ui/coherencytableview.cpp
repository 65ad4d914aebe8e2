#include "pipeline/ui/coherencytableview.h"

#include <QPainter>

CoherencyTableView::CoherencyTableView(QWidget* parent)
    : QWidget(parent)
{
}

void CoherencyTableView::setDeviceNames(QList<QString> names)
{
    m_table.setDeviceNames(std::move(names));
    update();
}

void CoherencyTableView::setCoherency(QList<QList<double>> a, QList<QList<double>> b)
{
    m_table.setCoherency(std::move(a), std::move(b));
    update();
}

void CoherencyTableView::setCoherency(QList<QString> names, QList<QList<double>> a, QList<QList<double>> b)
{
    m_table.setCoherency(std::move(names), std::move(a), std::move(b));
    update();
}

void CoherencyTableView::setTableIndex(int index)
{
    // the page sets the tint with it and updates come every 100 ms: no repaint of its own
    m_table.setTableIndex(index);
}

void CoherencyTableView::setColor(QColor color)
{
    m_table.setColor(color);
    update();
}

bool CoherencyTableView::startRecord(QString path)
{
    return m_table.startRecord(std::move(path));
}

void CoherencyTableView::stopRecord()
{
    m_table.stopRecord();
}

void CoherencyTableView::writeData()
{
    m_table.writeData();
}

QString CoherencyTableView::placeholderText() const
{
    // One device connected is not none: it is the second that is missing.
    switch (m_table.deviceNames.size()) {
    case 0:
        return tr("Подключите устройства");
    case 1:
        return tr("Coherency compares two devices or more: connect one more");
    default:
        return QString();
    }
}

void CoherencyTableView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // blended, not copied: copying transparency would punch a black hole through what lies beneath
    painter.fillRect(rect(), Qt::transparent);
    const QList<QString>& names = m_table.deviceNames;
    const QTextOption centred(Qt::AlignCenter);
    if (names.size() < 2) {
        painter.setPen(Qt::gray);
        painter.drawText(QRectF(rect()), placeholderText(), centred);
        return;
    }
    const int n = int(names.size());
    const QList<QList<double>>& matrix = m_table.paintedMatrix();
    const QColor text = palette().color(QPalette::WindowText);
    for (int r = 0; r <= n; ++r) {
        for (int c = 0; c <= n; ++c) {
            if (r == c)
                continue;
            const QRect cell = m_table.cellRect(r, c, size());
            if (r == 0 || c == 0) {
                painter.fillRect(cell, QColor(0x999999));
                painter.setPen(text);
                painter.drawText(QRectF(cell), names.at(r == 0 ? c - 1 : r - 1), centred);
                continue;
            }
            if (r - 1 >= matrix.size() || c - 1 >= matrix.at(r - 1).size())
                continue;
            const double value = matrix.at(r - 1).at(c - 1);
            painter.fillRect(cell, Qt::black);
            QColor tint = m_table.color;
            tint.setAlpha(CoherencyTable::cellAlpha(value));
            painter.fillRect(cell, tint);
            // the cells stand on black, so their numbers are light in either theme
            painter.setPen(Qt::white);
            painter.drawText(QRectF(cell), CoherencyTable::cellText(value), centred);
        }
    }
}
