#pragma once

#include <QString>

// One row of the page catalogue: a page type, its icon and the menu group it is offered in.
struct PageRef
{
    PageRef(QString type, QString icon, QString group)
        : type(std::move(type)), icon(std::move(icon)), group(std::move(group))
    {
    }

    QString type;
    QString icon;
    QString group;
};
