/*
 * Keeps the full path apart from the text shown and works out that text anew whenever the path,
 * size, font or style changes. refresh() measures the room inside the button, elides the path to
 * it and sets the result as the button's text. The size hints are corrected for the shown text, so
 * eliding does not shrink what the button asks for.
 */
#include "widgets/elidedpathbutton.h"
#include "widgets/uihelper.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

ElidedPathButton::ElidedPathButton(QWidget* parent)
    : QPushButton(parent)
{
    // A push button never shrinks below its text; this one gives way and elides.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedPathButton::setPath(const QString& path)
{
    m_path = path;
    refresh();
    updateGeometry();
}

QString ElidedPathButton::elidedPath(const QFontMetrics& metrics, const QString& path, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    // Takes the last separator of either kind; the name keeps it in front.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (cut < 0)
        return metrics.elidedText(path, Qt::ElideMiddle, width);
    const QString name = path.mid(cut);
    const QString ellipsis(QChar(0x2026));
    // With a width of 100 and a name of 60, the folder gets 40. If that cannot hold an ellipsis,
    // the folder is dropped and the name alone is elided.
    int room = width - metrics.horizontalAdvance(name);
    if (room < metrics.horizontalAdvance(ellipsis))
        return metrics.elidedText(path.mid(cut + 1), Qt::ElideMiddle, width);
    // Kerning across the joint may cost a pixel or two more than the parts measured apart.
    for (;;) {
        const QString folder = metrics.elidedText(path.left(cut), Qt::ElideMiddle, room);
        const QString shown = (folder.isEmpty() ? ellipsis : folder) + name;
        if (metrics.horizontalAdvance(shown) <= width || room <= metrics.horizontalAdvance(ellipsis))
            return shown;
        --room;
    }
}

int ElidedPathButton::textRoom() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
}

void ElidedPathButton::refresh()
{
    m_shown = elidedPath(fontMetrics(), m_path, textRoom());
    // An ampersand in a path would otherwise be taken as a shortcut marker.
    setText(UIHelper::withoutMnemonic(m_shown));
}

QSize ElidedPathButton::sizeHint() const
{
    QSize size = QPushButton::sizeHint();
    // Swaps the shown text's width for the full path's: a base hint of 120 with 80 shown and a
    // path of 200 gives 240.
    size.rwidth() += fontMetrics().horizontalAdvance(m_path) - fontMetrics().horizontalAdvance(m_shown);
    return size;
}

QSize ElidedPathButton::minimumSizeHint() const
{
    // Room for an ellipsis: the layout decides how much of the path shows.
    QSize size = QPushButton::sizeHint();
    size.rwidth() += fontMetrics().horizontalAdvance(QString(QChar(0x2026))) - fontMetrics().horizontalAdvance(m_shown);
    return size;
}

void ElidedPathButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    refresh();
}

void ElidedPathButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        refresh();
}
