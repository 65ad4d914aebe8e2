/*
 * The base getValue knows no properties and answers each name with the caller's default.
 */
#include "core/abstractsettings.h"

AbstractSettings::AbstractSettings(QObject* parent)
    : QObject(parent)
{
}

AbstractSettings::~AbstractSettings() = default;

QVariant AbstractSettings::getValue(QString name, QVariant defaultValue)
{
    Q_UNUSED(name)
    return defaultValue;
}
