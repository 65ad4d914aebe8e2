#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QString>

// One displayed channel of a signal plot: its name and how its trace is drawn.
class SignalGraphicChannel
{
public:
    enum DrawingStyle { Line = 0, FilledBars = 1 };

    SignalGraphicChannel() = default;
    SignalGraphicChannel(QString name, QColor color, double visualScale, double offset, double penWidth,
                         QString unit, DrawingStyle style);

    // Colour, pen and brush together; a width of 0 or less keeps the pen's default width.
    void setPen(QColor color, double width);

    QString name;
    QColor color = Qt::red;
    double visualScale = 1.0;
    double offset = -1.0;
    QString unit;
    DrawingStyle drawingStyle = Line;
    QPen pen = QPen(Qt::blue);
    QBrush brush = QBrush(Qt::green, Qt::SolidPattern);
};
