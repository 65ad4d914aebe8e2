/*
 * Draws a line of plain and coloured text through one `QTextLayout`, and leaves text it can't
 * parse to `QLabel`. `setRichText` parses the text and sets `m_runs`, which sizing and painting
 * then branch on. The layout is built when a size or a paint first needs it, and dropped on new
 * text or a change of font or style.
 */
#include "widgets/spanlabel.h"

#include <QEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTextCharFormat>

#include <cmath>
#include <utility>

namespace {

// The entities a text escaped for HTML holds.
bool unescape(QStringView text, QString* out)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A '<' here is a tag `parseRuns` has no reading for, such as one nested in a span, so the
        // whole text is refused.
        if (c == QLatin1Char('<'))
            return false;
        if (c != QLatin1Char('&')) {
            out->append(c);
            continue;
        }
        static const std::pair<QLatin1String, QChar> entities[] = {
            {QLatin1String("&amp;"), QLatin1Char('&')}, {QLatin1String("&lt;"), QLatin1Char('<')},
            {QLatin1String("&gt;"), QLatin1Char('>')}, {QLatin1String("&quot;"), QLatin1Char('"')},
            {QLatin1String("&#39;"), QLatin1Char('\'')}};
        bool known = false;
        for (const auto& [entity, ch] : entities) {
            if (text.sliced(i).startsWith(entity)) {
                out->append(ch);
                // The loop's own step adds the last one: "&amp;" moves `i` by 4 here and by 1
                // there. Decoded text is thus not decoded again, and "&amp;lt;" gives "&lt;".
                i += entity.size() - 1;
                known = true;
                break;
            }
        }
        if (!known)
            return false;
    }
    return true;
}

} // namespace

// Copies the text before each tag, then the span's content, and notes where that content landed in
// `plain`: "a " followed by a span of "01" gives "a 01" and a range with start 2 and length 2. On
// false the outputs may hold a part of the text, so they count only on true.
bool SpanLabel::parseRuns(const QString& text, QString* plain, QList<QTextLayout::FormatRange>* formats)
{
    static const QRegularExpression open(QStringLiteral("<span style=\"color: ?([#0-9A-Za-z]+);?\">"));
    static const QLatin1String close("</span>");
    plain->clear();
    formats->clear();
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype tag = text.indexOf(QLatin1Char('<'), at);
        if (!unescape(QStringView(text).sliced(at, (tag < 0 ? text.size() : tag) - at), plain))
            return false;
        if (tag < 0)
            break;
        // Anchored at the tag found, so that an unknown tag fails here instead of being skipped
        // for a later span.
        const QRegularExpressionMatch span = open.match(text, tag, QRegularExpression::NormalMatch,
                                                        QRegularExpression::AnchorAtOffsetMatchOption);
        const QColor color = span.hasMatch() ? QColor(span.captured(1)) : QColor();
        if (!color.isValid())
            return false;
        const qsizetype end = text.indexOf(close, span.capturedEnd());
        if (end < 0)
            return false;
        QTextLayout::FormatRange range;
        range.start = int(plain->size());
        if (!unescape(QStringView(text).sliced(span.capturedEnd(), end - span.capturedEnd()), plain))
            return false;
        range.length = int(plain->size()) - range.start;
        range.format.setForeground(color);
        formats->append(range);
        at = end + close.size();
    }
    // rich text folds runs of white space into one and drops it at the ends
    if (plain->isEmpty() || plain->front().isSpace() || plain->back().isSpace())
        return false;
    for (qsizetype i = 0; i < plain->size(); ++i) {
        const QChar c = plain->at(i);
        // The last character is known not to be a space, so `i + 1` stays in range. Tabs, line
        // breaks and no-break spaces are refused too, which keeps the text to one line.
        if (c.isSpace() && (c != QLatin1Char(' ') || plain->at(i + 1).isSpace()))
            return false;
    }
    return true;
}

void SpanLabel::setRichText(const QString& text)
{
    QString plain;
    QList<QTextLayout::FormatRange> formats;
    // a text without a tag is plain to the label, entities and all
    const bool runs = text.contains(QLatin1Char('<')) && parseRuns(text, &plain, &formats);
    if (runs == m_runs && text == this->text())
        return;
    // The members change before `setText`, because the label may ask for its size from there on
    // and must get that of the new text.
    m_runs = runs;
    m_plain = plain;
    m_formats = formats;
    m_layout.reset();
    setTextFormat(runs ? Qt::PlainText : Qt::AutoText);
    setText(text);
    // what a reader of the screen reads: the label gives the text as it is given when it is plain
    setAccessibleName(runs ? plain : QString());
}

QTextLayout& SpanLabel::laidOut() const
{
    if (!m_layout) {
        m_layout = std::make_unique<QTextLayout>(m_plain, font());
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        m_layout->setTextOption(option);
        m_layout->setFormats(m_formats);
        m_layout->setCacheEnabled(true);
        m_layout->beginLayout();
        QTextLine line = m_layout->createLine();
        // As many columns as characters puts the whole text on this line, whatever the label's
        // width.
        line.setNumColumns(int(m_plain.size()));
        line.setLeadingIncluded(true);
        m_layout->endLayout();
    }
    return *m_layout;
}

QSize SpanLabel::sizeHint() const
{
    if (!m_runs)
        return QLabel::sizeHint();
    const QTextLine line = laidOut().lineAt(0);
    const QMargins margins = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
    // Rounded up, since a width of 81.2 cut to 81 would clip the last glyph. `paintEvent` takes
    // the same margins off again.
    return QSize(int(std::ceil(line.naturalTextWidth())), int(std::ceil(line.height())))
        .grownBy(margins);
}

QSize SpanLabel::minimumSizeHint() const
{
    return m_runs ? sizeHint() : QLabel::minimumSizeHint();
}

void SpanLabel::paintEvent(QPaintEvent* event)
{
    if (!m_runs) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QTextLine line = laidOut().lineAt(0);
    const QRect room = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    const QSize size(int(std::ceil(line.naturalTextWidth())), int(std::ceil(line.height())));
    const QRect place = QStyle::alignedRect(layoutDirection(), QStyle::visualAlignment(layoutDirection(), alignment()),
                                            size, room);
    // The pen colours the plain runs; the spans bring their own foreground.
    painter.setPen(palette().color(foregroundRole()));
    painter.setClipRect(room);
    // `m_layout` is set by the `laidOut()` call above.
    m_layout->draw(&painter, place.topLeft());
}

void SpanLabel::changeEvent(QEvent* event)
{
    // Dropped before the base class handles the event, so a size asked for there is measured in
    // the new font. Palette changes need no reset, as the pen is read at each paint.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_layout.reset();
    QLabel::changeEvent(event);
}
