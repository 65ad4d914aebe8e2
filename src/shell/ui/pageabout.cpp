#include "shell/ui/pageabout.h"

#include "shell/studiopagetypes.h"
#include "studio/abstractstudiomodel.h"
#include "studio/htwsserver.h"
#include "widgets/aboutappwidget.h"

#include <QCoreApplication>
#include <QGridLayout>

QMap<QString, QDateTime> PageAbout::Developers;
QString PageAbout::Company;
QStringList PageAbout::Urls;

PageAbout::PageAbout(QWidget* parent)
    : AbstractPage(parent)
{
    if (Company.isEmpty())
        Company = QCoreApplication::translate("Generic", "Sigmora");
}

QString PageAbout::pageType() const
{
    return SG_PAGE_ABOUT;
}

void PageAbout::load()
{
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    const int port = model && model->server() ? model->server()->portHTTP() : -1;
    auto* layout = new QGridLayout(this);
    layout->addWidget(new AboutAppWidget(Company, Urls, QString(), QString(), Developers, true, port, this), 0, 0);
}
