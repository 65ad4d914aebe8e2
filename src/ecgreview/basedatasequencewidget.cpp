/*
 * Binds an experiment and an RR unit to the views derived from it and prints them through a hook.
 * Both setExperiment and the recalculated signal end in bind, which calls onSetExperiment;
 * setDimension calls onSetDimension. The pens and the background brush are members that follow the
 * theme, and paintForPrinter lends them paper colours while a view draws itself.
 */
#include "ecgreview/basedatasequencewidget.h"

#include "ecg/experiment.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPainter>

#include <algorithm>

int BaseDataSequenceWidget::printOffset = 20;

BaseDataSequenceWidget::BaseDataSequenceWidget(QWidget* parent)
    : FontableWidget(parent)
{
    subTextPen.setStyle(Qt::DashLine);
    accentPen.setColor(QColor(0xcc, 0x44, 0x44));
    StyleHelper::Link(this, [this]() { applyTheme(); }, true);
    updateDimensionText();
    setFontSize(10);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("subtext"));
    m_title->setStyleSheet(QStringLiteral("font-weight: bold"));
    m_controls = new QHBoxLayout();
    m_controls->setContentsMargins(0, 0, 0, 0);
    m_controls->addWidget(m_title, 100);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->addLayout(m_controls, 0, 0);
    // Row 0 holds the title and controls; the main widget's row takes the spare height.
    m_grid->setRowStretch(1, 100);
}

void BaseDataSequenceWidget::applyTheme()
{
    gridPen.setColor(StyleHelper::ThemeColor(QStringLiteral("--n-grid-line"), m_paperGrid));
    subGridPen.setColor(StyleHelper::ThemeColor(QStringLiteral("--n-grid-sub-line"), m_paperSubGrid));
    textPen.setColor(StyleHelper::ThemeColor(QStringLiteral("--n-text"), m_paperText));
    backgroundBrush = QBrush(StyleHelper::ThemeColor(QStringLiteral("--n-bg"), m_paperBackground));
    subTextPen.setColor(StyleHelper::ThemeColor(QStringLiteral("--n-sub-text"), m_paperSubText));
    accentPen.setColor(QColor(0xcc, 0x44, 0x44));
    update();
}

void BaseDataSequenceWidget::updateDimensionText()
{
    // The enum key is also the source text that tarvellecommon.cpp marks for translation under
    // this context. A value outside the enum has a null key and falls back to BPM.
    const char* key = QMetaEnum::fromType<TarvelleCommon::DimensionRR>().valueToKey(m_dimension);
    m_dimensionText = QCoreApplication::translate("DimensionRR", key ? key : "BPM");
}

void BaseDataSequenceWidget::setExperiment(Experiment* experiment)
{
    // Connected anew at each binding, so that whoever binds the view after its own connection hears first.
    m_recalculated.clear();
    if (experiment)
        m_recalculated << connect(experiment, &Experiment::recalculated, this, &BaseDataSequenceWidget::reread);
    bind(experiment);
}

void BaseDataSequenceWidget::bind(Experiment* experiment)
{
    // Cleared before the hook runs, so that what a view connects in onSetExperiment does not pile
    // up with each recalculation.
    m_connections.clear();
    m_experiment = experiment;
    onSetExperiment();
}

void BaseDataSequenceWidget::reread()
{
    // Goes to bind and not to setExperiment, which would drop the very connection that is
    // delivering this signal and lose its place in the order.
    bind(m_experiment);
}

void BaseDataSequenceWidget::setDimension(TarvelleCommon::DimensionRR dimension)
{
    if (dimension == m_dimension)
        return;
    m_dimension = dimension;
    // The text is renewed before the hook, so a view may already use dimensionString there.
    updateDimensionText();
    onSetDimension();
}

void BaseDataSequenceWidget::addControlWidget(QWidget* widget)
{
    m_controls->addWidget(widget, 0);
}

void BaseDataSequenceWidget::setMainWidget(QWidget* widget, Qt::Alignment alignment)
{
    m_grid->addWidget(widget, 1, 0, 1, 1, alignment);
}

QSize BaseDataSequenceWidget::printPage(const QPainter& painter) const
{
    // A default QSize is -1 by -1 and so not valid, which is how an omitted page leads to the
    // device size.
    if (m_printPage.isValid())
        return m_printPage;
    const QPaintDevice* device = painter.device();
    return device ? QSize(device->width(), device->height()) : QSize();
}

void BaseDataSequenceWidget::paintForPrinter(QPainter& painter, QSize page)
{
    m_printPage = page;
    QFont printed = font();
    // The point number is taken as pixels: a 10 point font prints 10 pixels high. A font set in
    // pixels reports -1 points, and the lower bound keeps the size legal.
    printed.setPixelSize(std::max(1, printed.pointSize()));
    painter.setFont(printed);

    // The screen paints with these same members, so their colours are kept and put back below. The
    // accent pen is not swapped and prints in its screen colour.
    const QColor grid = gridPen.color();
    const QColor subGrid = subGridPen.color();
    const QColor text = textPen.color();
    const QColor subText = subTextPen.color();
    const QBrush background = backgroundBrush;
    gridPen.setColor(m_paperGrid);
    subGridPen.setColor(m_paperSubGrid);
    textPen.setColor(m_paperText);
    subTextPen.setColor(m_paperSubText);
    backgroundBrush = QBrush(m_paperBackground);

    // Undoes the transform and pens a view sets, so the next view on the page starts from the same
    // painter state.
    painter.save();
    internalPaintForPrinter(painter);
    painter.restore();

    gridPen.setColor(grid);
    subGridPen.setColor(subGrid);
    textPen.setColor(text);
    subTextPen.setColor(subText);
    backgroundBrush = background;
    m_printPage = QSize();
}

// Only the width, height and left edge of the rectangle count. The top is printOffset above the
// painter's current origin, so the painter must still be moved to the view's place.
void BaseDataSequenceWidget::printTitle(QPainter& painter, QRect rect, QTextOption option)
{
    painter.setPen(QColor(0x11, 0x55, 0x99));
    painter.drawText(QRectF(rect.left(), -printOffset, rect.width(), rect.height()), getTitle(), option);
}

void BaseDataSequenceWidget::setLeastWidth(int width)
{
    m_leastWidth = width;
    fitTitle();
}

void BaseDataSequenceWidget::fitTitle()
{
    // Never narrower than its title: on a page 960 px wide the splitter cut the pulse-range chart's Russian title
    // to "Изменение пуль". The Poincaré plot's range fields, shown on request, are left to share its width, which
    // would else take the row past such a page.
    if (m_leastWidth >= 0)
        setMinimumWidth(std::max(m_leastWidth, m_title->sizeHint().width()));
}

bool BaseDataSequenceWidget::event(QEvent* event)
{
    // The base class handles the event first, so the title's size hint is read after the layout
    // request has been dealt with.
    const bool done = FontableWidget::event(event);
    // A title set as the view is shown comes back here once it is laid out.
    if (event->type() == QEvent::LayoutRequest)
        fitTitle();
    return done;
}

void BaseDataSequenceWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    onResizeEvent();
}

void BaseDataSequenceWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // getTitle is pure virtual and can't be called from the constructor, so the title is filled in
    // here, anew at each showing.
    m_title->setText(getTitle());
}
