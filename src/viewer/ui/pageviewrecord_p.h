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

// Shows or hides a part of the page. A part not hidden is shown with the page: showing it while the page was still
// hidden polished it and laid it out at a size it did not keep, to be laid out again once the page was shown.
inline void setShown(QWidget* part, bool shown)
{
    if (part->isHidden() == shown)
        part->setVisible(shown);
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
