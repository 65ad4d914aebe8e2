#pragma once

#include <QIcon>
#include <QImage>
#include <QMap>
#include <QString>

// Recoloured SVG icons and the process-wide icon cache. Icons are drawn in "#303030";
// an empty old colour in a recolouring map means that colour.
class MediaHelper
{
public:
    static QIcon icon(QString path);
    static QString recolorSVG(QString path, QMap<QString, QString> colors);
    static QString recolorSVG(QString path, QString color, QString oldColor = QStringLiteral("#303030"));
    static QImage svgColored(QString path, QMap<QString, QString> colors);
    static QImage svgColored(QString path, QString color, QString oldColor = QStringLiteral("#303030"));
    static QIcon iconColored(QString path, QMap<QString, QString> colors);
    static QIcon iconColored(QString path, QString color, QString oldColor = QStringLiteral("#303030"));
    static QIcon iconColoredWithText(QString path, QString color, QString text, double size = 60,
                                     bool bold = true, Qt::Alignment alignment = Qt::AlignCenter,
                                     double margin = 0, double shift = 0,
                                     QString oldColor = QStringLiteral("#303030"));

private:
    static QMap<QString, QIcon> m_icons;
};
