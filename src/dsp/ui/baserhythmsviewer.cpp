/*
 * Paints one row per chosen channel with a bar for each rhythm, its height a whole percent of the
 * row. The setters store their lists and ask for a repaint; the geometry is worked out afresh in
 * each paint. Data belongs to channels by position, so only the background is drawn until both
 * lists have the same length. The paint also decides whether the percent numbers fit and keeps the
 * answer in m_sharesHidden, which the tool tip text reads later.
 */
#include "dsp/ui/baserhythmsviewer.h"

#include "dsp/brantelcommon.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QTextOption>
#include <QToolTip>

namespace {
const QTextOption& centerRight()
{
    static const QTextOption option(Qt::AlignRight | Qt::AlignVCenter);
    return option;
}

const QTextOption& centered()
{
    static const QTextOption option(Qt::AlignCenter);
    return option;
}
} // namespace

// The three lists run in parallel: index j picks the name, caption and brush of one column, so a
// change of order in one must be made in all three.
BaseRhythmsViewer::BaseRhythmsViewer(QWidget* parent)
    : QWidget(parent)
    , m_names {RHYTHM_DELTA_NAME, RHYTHM_THETA_NAME, RHYTHM_ALPHA_NAME, RHYTHM_BETA_NAME, RHYTHM_GAMMA_NAME}
    , m_captions {RHYTHM_DELTA_ALIAS, RHYTHM_THETA_ALIAS, RHYTHM_ALPHA_ALIAS, RHYTHM_BETA_ALIAS, RHYTHM_GAMMA_ALIAS}
    , m_brushes {QBrush(RHYTHM_DELTA_QCOLOR), QBrush(RHYTHM_THETA_QCOLOR), QBrush(RHYTHM_ALPHA_QCOLOR),
                 QBrush(RHYTHM_BETA_QCOLOR), QBrush(RHYTHM_GAMMA_QCOLOR)}
{
}

// Drops the data as well, since old rows would be matched by position to the new names.
void BaseRhythmsViewer::setChannels(QList<QString> channels)
{
    m_channels = channels;
    m_filtered = channels;
    m_data.clear();
    update();
}

// Only chooses which rows are drawn; the data must go on covering all of m_channels.
void BaseRhythmsViewer::setFilteredChannels(QList<QString> channels)
{
    m_filtered = channels;
    update();
}

void BaseRhythmsViewer::setData(QList<QMap<QString, float>> data)
{
    m_data = data;
    update();
}

void BaseRhythmsViewer::clear()
{
    m_data.clear();
    update();
}

void BaseRhythmsViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!painter.isActive())
        return;
    // Cleared before the early return below, so that an empty panel has no hidden shares to list.
    m_sharesHidden = false;
    const int W = width();
    const int H = height();
    // the strip above the drawing, under whatever floats over the panel, is the panel's too
    painter.fillRect(QRect(0, 0, W, H), backgroundColor);
    painter.translate(0, topMargin);
    // with no row chosen there is no row height to share out: only the background
    if (m_channels.isEmpty() || m_data.size() != m_channels.size() || m_filtered.isEmpty())
        return;

    const QFontMetrics fm(painter.font());
    const int graphicsWidth = std::min(W, m_maxWidth);
    int maxName = 0;
    for (const QString& name : std::as_const(m_channels))
        maxName = std::max(maxName, fm.horizontalAdvance(name));
    // Names that are filtered out count too, so the columns stay in place when the filter changes.
    const int L = maxName + 2;
    const int fh = fm.height();
    const int R = int(m_names.size());
    const int F = int(m_filtered.size());
    const int availH = H - topMargin - fh - 2;
    const int colW = (graphicsWidth - L) / R;
    const int rowH = availH / F;

    // The shares stand in a band of their own above the bars, and only where a column holds "100%" and is as
    // wide as the names: a tall bar or a narrow column would draw bars and numbers over each other.
    const bool labelled = colW >= L && colW >= fm.horizontalAdvance(QStringLiteral("100%")) + 2 && rowH >= 2 * fh;
    const int band = labelled ? fh : 0;
    m_sharesHidden = !labelled;

    int r = 0;
    // c walks all channels, because it also indexes the data, while r counts only the rows drawn
    // and gives their position.
    for (qsizetype c = 0; c < m_channels.size(); c++) {
        if (!m_filtered.contains(m_channels[c]))
            continue;
        const int y0 = r * rowH;
        const int yB = y0 + rowH - 1;
        painter.setPen(textColor);
        painter.drawText(QRectF(0, y0, maxName, rowH), m_channels[c], centerRight());
        painter.setPen(gridLineColor);
        painter.drawLine(L, yB, graphicsWidth, yB);
        const QMap<QString, float>& shares = m_data[c];
        for (int j = 0; j < R; j++) {
            const int x = L + j * colW;
            const int v = int(shares.value(m_names[j], 0.0f));
            // The share was cut to a whole number, so 12.9 counts as 12. With rowH 61 and a band
            // of 20, a share of 50 gives 50 * 40 / 100 = 20 pixels.
            const int bh = v * (rowH - 1 - band) / 100;
            if (bh > 0)
                painter.fillRect(QRect(x + 1, yB - bh, colW - 1, bh), m_brushes[j]);
            if (labelled) {
                painter.setPen(subTextColor);
                painter.drawText(QRectF(x, y0, colW, band), QString::number(v) + "%", centered());
            }
            painter.setPen(j == 0 ? gridLineColor : gridSubLineColor);
            painter.drawLine(x, y0 + 2, x, yB - 1);
        }
        r++;
    }
    painter.setPen(textColor);
    for (int j = 0; j < R; j++)
        painter.drawText(QRectF(L + j * colW, availH, colW, fh + 2), m_captions[j], centered());
    // left out for want of room: a sign under the names, and the shares on hover
    if (m_sharesHidden) {
        painter.setPen(subTextColor);
        painter.drawText(QRectF(0, availH, maxName, fh + 2), QStringLiteral("\u2026"), centerRight());
    }
}

// Goes by the flag of the last paint, so it is empty before the first one. Shares are cut to whole
// percents as in the bars.
QString BaseRhythmsViewer::hiddenShares() const
{
    if (!m_sharesHidden || m_data.size() != m_channels.size())
        return QString();
    QStringList lines;
    for (qsizetype c = 0; c < m_channels.size(); c++) {
        if (!m_filtered.contains(m_channels[c]))
            continue;
        QStringList shares;
        for (qsizetype j = 0; j < m_names.size(); j++)
            shares << m_captions[j] + QLatin1Char(' ') + QString::number(int(m_data[c].value(m_names[j], 0.0f)))
                          + QLatin1Char('%');
        lines << m_channels[c] + QStringLiteral(": ") + shares.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

bool BaseRhythmsViewer::event(QEvent* event)
{
    // A tool tip set on the widget itself takes precedence and is left to the base class.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // The text is escaped first and its line breaks become tags afterwards; the other way
        // round the tags would be escaped too.
        const QString shares = hiddenShares();
        if (shares.isEmpty())
            QToolTip::hideText();
        else // channel names are shown as text, never as markup
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               QStringLiteral("<p style=\"white-space:pre\">%1</p>")
                                   .arg(shares.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))),
                               this);
        return true;
    }
    return QWidget::event(event);
}
