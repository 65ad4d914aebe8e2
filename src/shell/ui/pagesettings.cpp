/*
 * Builds the settings page from the studio model's settings: a version notice on top and the
 * property tabs below. As its last step load calls afterLoad, the hook in which a derived page
 * adds to the finished tabs. Without a model or its settings the page holds the notice alone and
 * m_propertyTabs stays null.
 */
#include "shell/ui/pagesettings.h"

#include "settings/ui/propertylistcontrol.h"
#include "settings/ui/propertytabwidget.h"
#include "shell/studiopagetypes.h"
#include "studio/abstractstudiomodel.h"
#include "studio/abstractstudiosettings.h"
#include "widgets/newversionbutton.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QVBoxLayout>

PageSettings::PageSettings(QWidget* parent)
    : AbstractPage(parent)
{
}

QString PageSettings::pageType() const
{
    return SG_PAGE_SETTINGS;
}

void PageSettings::load()
{
    auto* notice = new NewVersionButton(QCoreApplication::translate("Generic", "New version available") + QLatin1Char(' '),
                                        QString(), this);
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    if (model && model->settings()) {
        m_propertyTabs = new PropertyTabWidget(model->settings(), this);
        m_propertyTabs->getTabWidget()->setObjectName(QStringLiteral("normalTabWidget"));
        // Each tab scrolls its editors: the longest category must not make the window taller than the screen.
        const QList<PropertyListControl*> controls = m_propertyTabs->findChildren<PropertyListControl*>();
        for (PropertyListControl* control : controls)
            control->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(notice, 0, Qt::AlignLeft);
    // The stretch of 100 against the notice's 0 gives the tabs the spare height.
    if (m_propertyTabs)
        layout->addWidget(m_propertyTabs, 100);
    // Called even when no tabs were made, so an override has to check m_propertyTabs first.
    afterLoad();
}

void PageSettings::afterLoad()
{
}
