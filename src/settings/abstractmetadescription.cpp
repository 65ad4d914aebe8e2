/*
 * Keeps the abstract property description's constructor and destructor out of line.
 */
#include "settings/abstractmetadescription.h"

AbstractMetaDescription::AbstractMetaDescription(QObject* parent)
    : QObject(parent)
{
}

AbstractMetaDescription::~AbstractMetaDescription() = default;
