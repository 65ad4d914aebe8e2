#pragma once

// Helpers that the camera view's source files share; no other code includes this.

#include <QCoreApplication>
#include <QString>

namespace videowidget {

inline QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

inline const QString kScreenPrefix = QStringLiteral("scr");
inline const QString kNetworkPrefix = QStringLiteral("network:");

// Longest run of copies of one network frame: an hour of pictures.
inline constexpr double kMaxRepeatSeconds = 3600.0;

inline QString rateText(float value)
{
    return QString::number(value, 'g', 6);
}

} // namespace videowidget
