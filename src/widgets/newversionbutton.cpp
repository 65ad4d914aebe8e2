/*
 * Connects a push button to a NewVersionChecker in both directions: the checker's signals set the
 * button's text, tooltip and visibility, and a click calls the checker's action(). The connections
 * must be made before start(), which can emit at once if a version is already known.
 */
#include "widgets/newversionbutton.h"

#include "widgets/newversionchecker.h"

#include <QGridLayout>
#include <QPushButton>

QString NewVersionButton::defaultButtonStyle()
{
    return QStringLiteral("QPushButton { color: #000; background: #0BE; text-decoration: none; border-radius: 4px; "
                          "padding: 4px 8px; } QPushButton:hover { background: #0AD}");
}

NewVersionButton::NewVersionButton(QString preliminaryText, QString buttonStyle, QWidget* parent)
    : QWidget(parent)
    , m_connections(QString())
{
    setContentsMargins(0, 0, 0, 0);
    // The checker has no parent, so the destructor deletes it.
    m_checker = new NewVersionChecker(preliminaryText);
    m_buttonStyle = buttonStyle.isEmpty() ? defaultButtonStyle() : buttonStyle;

    m_button = new QPushButton(QString(), this);
    connect(m_button, &QPushButton::clicked, m_checker, &NewVersionChecker::action);
    m_button->setStyleSheet(m_buttonStyle);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setContentsMargins(0, 0, 0, 0);
    // Stays hidden until the checker reports a valid version.
    m_button->hide();

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);

    m_connections << connect(m_checker, &NewVersionChecker::onSetText, m_button, &QPushButton::setText);
    m_connections << connect(m_checker, &NewVersionChecker::onSetTooltip, m_button, &QPushButton::setToolTip);
    m_connections << connect(m_checker, &NewVersionChecker::onSetVisible, this, [this](bool v) {
        m_button->setVisible(v);
        emit onHasNewVersionChanged(v);
    });
    m_checker->start();
}

NewVersionButton::~NewVersionButton()
{
    // The connections are cleared while both ends still exist; the button is a child and goes
    // later with the widget.
    m_connections.clear();
    delete m_checker;
}

void NewVersionButton::setPreliminaryText(QString text)
{
    // Shown text does not change now; the new prefix is used at the checker's next update.
    if (m_checker)
        m_checker->setPreliminaryText(text);
}

void NewVersionButton::setButtonStyle(QString style)
{
    // Unlike in the constructor, an empty style is applied as it is and does not select the
    // default.
    m_buttonStyle = style;
    if (m_button)
        m_button->setStyleSheet(m_buttonStyle);
}
