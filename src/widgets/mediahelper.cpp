/*
 * Turns image files into icons, recolouring SVGs by changing their source text before they are
 * drawn. recolorSVG() feeds svgColored(), which feeds the icon functions; the single-colour
 * overloads go through onePair() to the map form. The icon functions share the cache m_icons under
 * keys of their own making, and nothing here removes an entry.
 */
#include "widgets/mediahelper.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QTextOption>

QMap<QString, QIcon> MediaHelper::m_icons;

namespace {
// Qt's file classes know resources by the ":/" form, not by the "qrc:/" address used in QML.
QString qrcToColon(QString path)
{
    return path.replace(QStringLiteral("qrc:/"), QStringLiteral(":/"));
}

// The map runs from old colour to new, the reverse of the argument order.
QMap<QString, QString> onePair(const QString& color, const QString& oldColor)
{
    QMap<QString, QString> map;
    map.insert(oldColor, color);
    return map;
}

// Sets the fill of the root element, which colours every path that has none of its own.
void setRootFill(QString& text, const QString& color)
{
    const qsizetype root = text.indexOf(QStringLiteral("<svg"));
    if (root < 0)
        return;
    const qsizetype tagEnd = text.indexOf(QLatin1Char('>'), root);
    if (tagEnd < 0)
        return;
    const QString attribute = QStringLiteral("fill=\"") + color + QLatin1Char('"');
    // The search may run past the root into a child element, so a hit counts only before tagEnd.
    const qsizetype fill = text.indexOf(QStringLiteral("fill=\""), root);
    if (fill >= 0 && fill < tagEnd) {
        const qsizetype close = text.indexOf(QLatin1Char('"'), fill + 6);
        if (close >= 0 && close < tagEnd) {
            // The replaced length includes the closing quote: fill="none" is 11 characters and
            // becomes fill="#FFF" as a whole.
            text.replace(fill, close - fill + 1, attribute);
            return;
        }
    }
    qsizetype insertAt = tagEnd;
    if (insertAt > root && text.at(insertAt - 1) == QLatin1Char('/'))
        --insertAt; // keep a self-closing root well formed
    text.insert(insertAt, QLatin1Char(' ') + attribute);
}
} // namespace

QIcon MediaHelper::icon(QString path)
{
    path = qrcToColon(path);
    auto it = m_icons.constFind(path);
    if (it != m_icons.cend())
        return it.value();
    QIcon result(path);
    m_icons.insert(path, result);
    return result;
}

// An unreadable file gives an empty string, which ends as a null image in svgColored() and an
// empty icon further on.
QString MediaHelper::recolorSVG(QString path, QMap<QString, QString> colors)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll().trimmed());
    bool first = true;
    for (auto it = colors.cbegin(); it != colors.cend(); ++it) {
        // An empty key stands for the default #303030. Matching is by exact text, so the case of
        // the letters counts.
        const QString oldColor = it.key().isEmpty() ? QStringLiteral("#303030") : it.key();
        // Only the first pair in key order sets the root fill. Each replacement then works on the
        // text left by the one before, so a new colour that is also a later key is replaced again.
        if (first) {
            setRootFill(text, it.value());
            first = false;
        }
        text.replace(oldColor, it.value());
    }
    return text;
}

QString MediaHelper::recolorSVG(QString path, QString color, QString oldColor)
{
    return recolorSVG(path, onePair(color, oldColor));
}

QImage MediaHelper::svgColored(QString path, QMap<QString, QString> colors)
{
    return QImage::fromData(recolorSVG(path, colors).toUtf8());
}

QImage MediaHelper::svgColored(QString path, QString color, QString oldColor)
{
    return svgColored(path, onePair(color, oldColor));
}

QIcon MediaHelper::iconColored(QString path, QMap<QString, QString> colors)
{
    path = qrcToColon(path);
    if (colors.isEmpty())
        return icon(path);
    QStringList olds, news;
    for (auto it = colors.cbegin(); it != colors.cend(); ++it) {
        olds << it.key();
        news << it.value();
    }
    // For #303030 to #FFF on ":/a.svg" the key is "#303030#FFF:/a.svg", which keeps each
    // recolouring of a file apart.
    const QString key = olds.join(QLatin1Char('-')) + news.join(QLatin1Char('-')) + path;
    auto cached = m_icons.constFind(key);
    if (cached != m_icons.cend())
        return cached.value();
    // Colours are swapped in SVG text only; another format is loaded as it is.
    const QImage image = key.contains(QStringLiteral(".svg")) ? svgColored(path, colors) : QImage(path);
    QIcon result;
    if (!image.isNull())
        result = QIcon(QPixmap::fromImage(image));
    // An empty icon is stored too, so a file that failed to load is not read again.
    m_icons.insert(key, result);
    return result;
}

QIcon MediaHelper::iconColored(QString path, QString color, QString oldColor)
{
    return iconColored(path, onePair(color, oldColor));
}

QIcon MediaHelper::iconColoredWithText(QString path, QString color, QString text, double size,
                                       bool bold, Qt::Alignment alignment, double margin,
                                       double shift, QString oldColor)
{
    const QString key = color + path + text;
    auto cached = m_icons.constFind(key);
    if (cached != m_icons.cend())
        return cached.value();
    QImage image = svgColored(path, color, oldColor);
    QIcon result;
    if (!image.isNull()) {
        const int w = image.width();
        const int h = image.height();
        QPainter painter(&image);
        QFont font = painter.font();
        // The size is a percentage of the image height: 40 on a height of 50 gives 20 pixels. The
        // lower limit of 1 is there because a font takes no pixel size of 0.
        font.setPixelSize(qMax(1, int(h * size / 100)));
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(QColor::fromString(color));
        // Margin and shift are percentages as well. On a 100x100 image, margin 10 and shift 20
        // give a rectangle at (10, 20) that is 80 wide and 90 high.
        const QRect rect(int(w * margin / 100), int(h * shift / 100),
                         int(w * (100 - 2 * margin) / 100), int(h * (100 - shift / 2) / 100));
        painter.drawText(QRectF(rect), text, QTextOption(alignment));
        // Painting has to end before the image is converted, so that the finished text is in it.
        painter.end();
        result = QIcon(QPixmap::fromImage(image));
    }
    m_icons.insert(key, result);
    return result;
}
