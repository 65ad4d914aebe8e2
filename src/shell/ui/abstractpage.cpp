/*
 * Supplies the defaults a tab page inherits: a fresh UUID as identity, a title translated from the
 * type, and a tab id built from type and argument. Subclasses override the virtual steps; finish()
 * runs their closing hook.
 */
#include "shell/ui/abstractpage.h"

#include "shell/tabidlist.h"

#include <QCoreApplication>
#include <QUuid>

AbstractPage::AbstractPage(QWidget* parent)
    : QWidget(parent)
    , m_connections(QString())
    , m_id(QUuid::createUuid().toString(QUuid::WithBraces))
{
    setObjectName(QStringLiteral("page"));
}

AbstractPage::~AbstractPage()
{
    m_connections.clear();
}

void AbstractPage::finish()
{
    // The hook runs while the page's connections still stand; receivers of onFinish are called
    // after these are cleared.
    internalFinish();
    m_connections.clear();
    emit onFinish();
}

QString AbstractPage::title()
{
    const QByteArray type = pageType().toLocal8Bit();
    return QCoreApplication::translate("Studio", type.constData());
}

void AbstractPage::load()
{
}

QString AbstractPage::argument()
{
    return m_argument;
}

void AbstractPage::setArgument(QString value)
{
    // Setting an equal value emits nothing, so listeners may react without comparing.
    if (value == m_argument)
        return;
    const QString old = m_argument;
    m_argument = value;
    emit argumentChanged(old, value);
}

bool AbstractPage::populateMenu(QMenu*)
{
    return false;
}

QString AbstractPage::tooltip()
{
    return m_tooltip;
}

QString AbstractPage::tabId()
{
    return TabIdList::tabId(pageType(), argument());
}

bool AbstractPage::usesDevices()
{
    return false;
}

bool AbstractPage::usesCamera()
{
    return false;
}

bool AbstractPage::isUnique()
{
    return true;
}

void AbstractPage::internalFinish()
{
}
