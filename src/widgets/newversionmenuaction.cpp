/*
 * Feeds a NewVersionChecker's text, tooltip and visibility into a QAction and sends its trigger
 * back to the checker. start() comes last because it can emit at once.
 */
#include "widgets/newversionmenuaction.h"

#include "widgets/newversionchecker.h"

#include <QWidget>

NewVersionMenuAction::NewVersionMenuAction(QString preliminaryText, QWidget* parent)
    : QAction(parent)
    , m_connections(QString())
{
    // Hidden until the checker reports a valid version.
    setVisible(false);
    m_checker = new NewVersionChecker(preliminaryText);
    m_connections << connect(m_checker, &NewVersionChecker::onSetText, this, &QAction::setText);
    m_connections << connect(m_checker, &NewVersionChecker::onSetTooltip, this, &QAction::setToolTip);
    m_connections << connect(m_checker, &NewVersionChecker::onSetVisible, this, &QAction::setVisible);
    m_connections << connect(this, &QAction::triggered, m_checker, &NewVersionChecker::action);
    m_checker->start();
}

NewVersionMenuAction::~NewVersionMenuAction()
{
    // Cleared before the checker, which has no parent, is deleted.
    m_connections.clear();
    delete m_checker;
}
