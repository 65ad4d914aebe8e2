#include "viewer/ui/annotationnavigator.h"

#include "core/texthelper.h"
#include "widgets/stylehelper.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {

// Space either side of an item's text.
constexpr int kItemPadding = 6;

} // namespace

// A row: its time on the right of the time column in the link colour, its text on the left of the rest, each
// elided on the right. Each is drawn as the style draws an item of no selection, focus or icon, where its general
// item drawing (a text layout for each item, the style sheet's rules looked up for each) was a third of a page's
// first paint with a screenful of annotations. A list of rows in place of a table of two columns: the table's two
// hidden headers, with their scroll bars and parts, were two thirds of the navigator's widgets, made and polished
// at every open.
class AnnotationItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    int timeWidth = 35;
    int rowHeight = 24;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // What the model gives a row is its texts, their alignment and the time's colour; the font, palette and
        // elision are the view's, as the option has them (the general item option looked each role up and copied
        // the palette for each text, a third of the list's paint).
        const QWidget* view = option.widget;
        const QStyle* style = view ? view->style() : nullptr;
        const int margin = kItemPadding + (style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) : 0) + 1;
        QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const QFontMetricsF metrics(option.font);
        painter->save();
        painter->setFont(option.font);
        QRect time = option.rect;
        time.setWidth(std::min(timeWidth, option.rect.width()));
        paintText(painter, option, time.adjusted(margin, 0, -margin, 0),
                  index.siblingAtColumn(AnnotationListModel::TimeColumn), metrics, group);
        QRect text = option.rect;
        text.setLeft(option.rect.left() + timeWidth);
        paintText(painter, option, text.adjusted(margin, 0, -margin, 0),
                  index.siblingAtColumn(AnnotationListModel::TextColumn), metrics, group);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {timeWidth, rowHeight}; }

private:
    void paintText(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect, const QModelIndex& index,
                   const QFontMetricsF& metrics, QPalette::ColorGroup group) const
    {
        const QString whole = index.data(Qt::DisplayRole).toString();
        if (rect.width() <= 0 || whole.isEmpty())
            return;
        const QString text = option.fontMetrics.elidedText(whole, option.textElideMode, rect.width());
        // placed as the style places a line: its whole height centred in whole pixels, its run at the side
        const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        const int height = int(std::ceil(metrics.ascent() + metrics.descent()));
        const double top = rect.y() + (rect.height() - height) / 2;
        const double left = (QStyle::visualAlignment(option.direction, alignment) & Qt::AlignRight)
                                ? rect.x() + rect.width() - metrics.horizontalAdvance(text)
                                : rect.x();
        const QVariant foreground = index.data(Qt::ForegroundRole);
        painter->setPen(foreground.canConvert<QColor>() ? foreground.value<QColor>()
                                                        : option.palette.color(group, QPalette::Text));
        painter->drawText(QPointF(left, top + metrics.ascent()), text);
    }
};

AnnotationListModel::AnnotationListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void AnnotationListModel::setAnnotations(const QMap<qint64, QString>& annotations)
{
    beginResetModel();
    m_times = annotations.keys();
    m_texts = annotations.values();
    endResetModel();
}

void AnnotationListModel::setTimeColor(const QColor& color)
{
    m_timeColor = color;
    if (!m_times.isEmpty())
        emit dataChanged(index(0, TimeColumn), index(rowCount() - 1, TimeColumn), {Qt::ForegroundRole});
}

int AnnotationListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_times.size());
}

int AnnotationListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant AnnotationListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_times.size())
        return {};
    const bool time = index.column() == TimeColumn;
    switch (role) {
    case Qt::DisplayRole:
        return time ? TextHelper::TimeToText(double(m_times.at(index.row())) / 1000.0, false) : m_texts.at(index.row());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (time ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ForegroundRole:
        return time && m_timeColor.isValid() ? QVariant(m_timeColor) : QVariant();
    case MillisecondsRole:
        return m_times.at(index.row());
    default:
        return {};
    }
}

AnnotationNavigator::AnnotationNavigator(QWidget* parent)
    : QWidget(parent)
    , m_model(new AnnotationListModel(this))
    , m_view(new QListView(this))
    , m_delegate(new AnnotationItemDelegate(m_view))
    , m_placeholder(new QLabel(this))
{
    m_view->setModel(m_model);
    // Without a frame or ground of its own by the application's sheet, which knows it by its name: a sheet of
    // its own made a style for the view and each of its parts.
    m_view->setObjectName(QStringLiteral("annotationNavigator"));
    m_view->setItemDelegate(m_delegate);
    // Rows of one height and a time column of one width: nothing is measured row by row.
    m_view->setUniformItemSizes(true);
    m_view->setWordWrap(false);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->viewport()->setCursor(Qt::PointingHandCursor);
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit annotationClicked(m_model->milliseconds(index.row()));
    });

    m_placeholder->setObjectName(QStringLiteral("NScrollViewerPlaceholder"));
    m_placeholder->setWordWrap(true);
    m_placeholder->setContentsMargins(16, 16, 16, 16);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->hide();

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 0, 0);
    layout->addWidget(m_placeholder, 0, 0, Qt::AlignCenter);

    // The columns are fitted once the navigator takes its place: fitting polishes it, and a polished navigator
    // moved into a tab was polished a second time, all its parts.
    QPointer<AnnotationNavigator> guarded(this);
    StyleHelper::Link(this, [guarded]() {
        if (!guarded)
            return;
        guarded->m_model->setTimeColor(StyleHelper::ThemeColor(QStringLiteral("--n-link-text"), QColor(0x115599)));
        if (guarded->m_fitted)
            guarded->fitColumns();
    }, true);
}

bool AnnotationNavigator::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::Polish && !m_fitted)
        fitColumns();
    return done;
}

void AnnotationNavigator::setAnnotations(const QMap<qint64, QString>& annotations)
{
    m_placeholder->setVisible(annotations.isEmpty() && !m_placeholder->text().isEmpty());
    // an empty list emptied again: nothing to show or fit anew
    if (annotations.isEmpty() && m_model->rowCount() == 0)
        return;
    m_model->setAnnotations(annotations);
    fitColumns();
}

void AnnotationNavigator::setPlaceholderText(const QString& text)
{
    m_placeholder->setText(text);
    m_placeholder->setVisible(m_model->rowCount() == 0 && !text.isEmpty());
}

int AnnotationNavigator::count() const
{
    return m_model->rowCount();
}

// A row is as high as one of the flat buttons the theme styles, and the times take the width of the longest.
void AnnotationNavigator::fitColumns()
{
    m_fitted = true;
    // The probe takes the style sheets of the window it is in. It is made once: a navigator is fitted as it is
    // polished and again as its annotations come.
    if (!m_probe) {
        m_probe = new QPushButton(this);
        m_probe->hide();
        m_probe->setFlat(true);
    }
    QPushButton& probe = *m_probe;
    const int rows = m_model->rowCount();
    const QString longest = rows > 0 ? m_model->index(rows - 1, AnnotationListModel::TimeColumn).data().toString()
                                     : QStringLiteral("00:00");
    probe.setText(longest);
    probe.ensurePolished();
    m_view->ensurePolished();
    const QFontMetrics metrics = m_view->fontMetrics();
    // the item's padding and the margins a view keeps round an item's text
    const int margin = 2 * (kItemPadding + m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1);
    m_delegate->rowHeight = std::max(probe.sizeHint().height(), metrics.height() + 8);
    m_delegate->timeWidth = 2 + std::max({35, probe.sizeHint().width(), metrics.horizontalAdvance(longest) + margin});
    emit m_delegate->sizeHintChanged(m_model->index(0, AnnotationListModel::TimeColumn));
}

int AnnotationNavigator::timeColumnWidth() const
{
    return m_delegate->timeWidth;
}

int AnnotationNavigator::rowHeight() const
{
    return m_delegate->rowHeight;
}
