#pragma once

// Helpers that the record viewer page's source files share; no other code includes this.

#include "studio/abstractstudiomodel.h"
#include "studio/abstractstudiosettings.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QIcon>
#include <QString>
#include <QWidget>

namespace viewrecord {

inline QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

inline QString local(const char* text)
{
    return QCoreApplication::translate("PageViewRecord", text);
}

inline QIcon themedIcon(const QString& path)
{
    return StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030"));
}

inline AbstractStudioSettings* studioSettings()
{
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    return model ? model->settings() : nullptr;
}

// Detaches a widget from the page and lets the event loop delete it.
template <typename T>
void dropLater(T* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace viewrecord
