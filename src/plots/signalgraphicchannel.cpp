/*
 * Fills in a channel's look, with the constructor and later changes sharing one setter so that
 * trace and bars match in colour.
 */
#include "plots/signalgraphicchannel.h"

#include <utility>

SignalGraphicChannel::SignalGraphicChannel(QString name, QColor color, double visualScale, double offset,
                                           double penWidth, QString unit, DrawingStyle style)
    : name(std::move(name))
    , color(color)
    , visualScale(visualScale)
    , offset(offset)
    , unit(std::move(unit))
    , drawingStyle(style)
{
    setPen(color, penWidth);
}

void SignalGraphicChannel::setPen(QColor color, double width)
{
    this->color = color;
    // Starts from a new pen, so an earlier width is not carried over: after 3, a call with 0 gives
    // 1.
    pen = QPen(color);
    if (width > 0)
        pen.setWidthF(width);
    brush = QBrush(color, Qt::SolidPattern);
}
