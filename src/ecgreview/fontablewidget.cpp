/*
 * Keeps a font and its metrics in step with a stored family, size and colour. The setters store a
 * value, call rebuild and then notify through onFontChanged, so an override already sees the new
 * font. The class-wide defaults are copied at construction; changing them later affects widgets
 * built afterwards.
 */
#include "ecgreview/fontablewidget.h"

QString FontableWidget::GlobalFontFamily = QStringLiteral("Roboto Condensed");
float FontableWidget::GlobalFontSize = 14.0f;
QColor FontableWidget::GlobalFontColor = Qt::black;

QTextOption* FontableWidget::_textOptionsRight = nullptr;
QTextOption* FontableWidget::_textOptionsCenter = nullptr;
QTextOption* FontableWidget::_textOptionsCenterTop = nullptr;

FontableWidget::FontableWidget(QWidget* parent)
    : QWidget(parent)
    , m_family(GlobalFontFamily)
    , m_size(GlobalFontSize)
    , m_color(GlobalFontColor)
    , m_metrics(QFont())
{
    rebuild();
    // Virtual dispatch stops at this class during construction, so a subclass override is not
    // reached from here.
    onFontChanged();
    // The first widget creates the alignment options, and later ones share them.
    if (!_textOptionsRight) {
        _textOptionsRight = new QTextOption(Qt::AlignRight);
        _textOptionsCenter = new QTextOption(Qt::AlignCenter);
        _textOptionsCenterTop = new QTextOption(Qt::AlignHCenter | Qt::AlignTop);
    }
}

void FontableWidget::rebuild()
{
    // The fraction is cut off: 14.8 gives a 14 point font, while fontSize() still reports 14.8.
    m_font = QFont(m_family, int(m_size));
    m_metrics = QFontMetrics(m_font);
}

void FontableWidget::setFontFamily(QString family)
{
    if (family == m_family)
        return;
    m_family = family;
    rebuild();
    onFontChanged();
}

void FontableWidget::setFontSize(float size)
{
    if (size < 0 || size == m_size)
        return;
    m_size = size;
    rebuild();
    onFontChanged();
}

void FontableWidget::setFontColor(QColor color)
{
    m_color = color;
    rebuild();
    onFontChanged();
}

void FontableWidget::updateFont()
{
    rebuild();
    onFontChanged();
}

void FontableWidget::onFontChanged()
{
    update();
}
