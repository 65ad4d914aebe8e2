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

// Whether the page is to be seen once its window shows what it holds: a page is hidden on purpose only behind
// another tab (restored there), and what it is made of is polished when that tab is shown, not before.
inline bool seenSoon(const QWidget* page)
{
    return !(page->isHidden() && page->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

// Polishes a widget and what it holds, each part before its own: a widget polished already (a page shown before
// its parts were made) polishes none of them.
inline void polishWhole(QWidget* widget)
{
    widget->ensurePolished();
    const QList<QWidget*> parts = widget->findChildren<QWidget*>();
    for (QWidget* part : parts)
        part->ensurePolished();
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
