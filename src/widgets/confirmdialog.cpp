/*
 * Builds a question dialog out of a body column above a button row and hands the answer back as
 * the result of exec(): 1 for accept, 0 for the other two buttons. The static confirm() and warn()
 * make such a dialog on the stack, enable its accept button and block until it is answered. A
 * caller that builds its own dialog fills the body first, then enables accept and calls exec().
 */
#include "widgets/confirmdialog.h"

#include "widgets/cursorhelper.h"
#include "widgets/widgetslog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmDialog::ConfirmDialog(QWidget* parent, QString acceptText, QString cancelText, QString thirdText)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    m_body = new QVBoxLayout();
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(4);
    m_buttons = new QHBoxLayout();
    m_buttons->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_body);
    layout->addLayout(m_buttons);

    m_accept = new QPushButton(acceptText.isEmpty() ? QCoreApplication::translate("Generic", "OK") : acceptText);
    m_accept->setObjectName(QStringLiteral("positive"));
    m_cancel = new QPushButton(cancelText.isEmpty() ? QCoreApplication::translate("Generic", "Cancel") : cancelText);
    // Stays null when there is no third text, so later code has to test it.
    if (!thirdText.isEmpty())
        m_third = new QPushButton(thirdText);
    for (QPushButton* b : {m_accept, m_cancel, m_third})
        if (b)
            CursorHelper::setCursor(b, Qt::PointingHandCursor);

    if (!m_third) {
        m_buttons->addWidget(m_accept);
        m_buttons->addStretch(100);
        m_buttons->addSpacing(10);
        m_buttons->addWidget(m_cancel);
    } else {
        m_buttons->addStretch(100);
        m_buttons->addWidget(m_accept);
        m_buttons->addSpacing(10);
        m_buttons->addWidget(m_third);
        m_buttons->addSpacing(10);
        m_buttons->addWidget(m_cancel);
    }
    // Nothing can be accepted until setAcceptEnabled(true) is called; confirm() and warn() enable
    // the button themselves.
    m_accept->setEnabled(false);

    connect(m_accept, &QPushButton::clicked, this, [this]() {
        if (m_acceptCheck && !m_acceptCheck())
            return;
        // The close event emits closed() and rejects with 0; done(1) after it sets the result that
        // exec() returns.
        close();
        done(1);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this]() {
        emit canceled();
        close();
        done(0);
    });
    if (m_third)
        connect(m_third, &QPushButton::clicked, this, [this]() {
            // The third button gives 0 just as cancel does, so only declined() tells the two
            // apart.
            emit declined();
            close();
            done(0);
        });
}

void ConfirmDialog::makeCancelTheDefault()
{
    // Push buttons in a dialog are auto-default and could take Enter, so accept gives that up
    // before cancel becomes the default.
    m_accept->setAutoDefault(false);
    m_accept->setDefault(false);
    m_cancel->setDefault(true);
    m_cancel->setFocus(Qt::OtherFocusReason);
}

void ConfirmDialog::setText(QString text)
{
    // Adds one more label on each call instead of replacing the last text.
    m_body->addWidget(new QLabel(text + QStringLiteral("\r\n")));
}

void ConfirmDialog::addToLayout(QWidget* widget, int stretch, Qt::Alignment alignment)
{
    m_body->addWidget(widget, stretch, alignment);
}

void ConfirmDialog::addBottomWidget(QWidget* widget, bool nearAccept)
{
    // The index counts stretches and spacings too. With two buttons the row is accept, stretch,
    // spacing, cancel: 1 lands beside accept, 2 beyond the stretch on the cancel side. With three
    // buttons the stretch comes first, so 1 lands just before accept and 2 just after it.
    m_buttons->insertWidget(nearAccept ? 1 : 2, widget);
}

void ConfirmDialog::setAcceptEnabled(bool enabled)
{
    m_accept->setEnabled(enabled);
}

void ConfirmDialog::showAccept(bool show)
{
    m_accept->setVisible(show);
}

void ConfirmDialog::hideCancel(bool hide)
{
    m_cancel->setVisible(!hide);
}

void ConfirmDialog::setAcceptCheck(std::function<bool()> check)
{
    m_acceptCheck = std::move(check);
}

int ConfirmDialog::exec()
{
    return QDialog::exec();
}

void ConfirmDialog::closeEvent(QCloseEvent* event)
{
    emit closed();
    QDialog::closeEvent(event);
}

bool ConfirmDialog::confirm(const QString& text, const QString& acceptText, const QString& cancelText,
                            const QString& acceptObjectName)
{
    // With no active window the question is not shown and counts as answered with no.
    if (!QApplication::activeWindow()) {
        qCDebug(lcWidgets) << "NO ACTIVE WINDOW";
        return false;
    }
    ConfirmDialog dialog(nullptr, acceptText, cancelText, QString());
    dialog.setText(text);
    dialog.m_accept->setObjectName(acceptObjectName);
    dialog.m_accept->setEnabled(true);
    // Titled by what it does, not by the program's name.
    dialog.setWindowTitle(dialog.m_accept->text());
    // A question that destroys something answers "no" to Enter: the safe button has the focus.
    if (acceptObjectName == QLatin1String("negative"))
        dialog.makeCancelTheDefault();
    // Set before the dialog is shown, because changing window flags hides a visible widget.
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
    dialog.raise();
    return dialog.exec() != 0;
}

bool ConfirmDialog::warn(const QString& text, const QString& acceptObjectName)
{
    if (!QApplication::activeWindow()) {
        qCDebug(lcWidgets) << "NO ACTIVE WINDOW";
        return false;
    }
    ConfirmDialog dialog(nullptr, QCoreApplication::translate("Generic", "OK"), QString(), QString());
    dialog.setText(text);
    dialog.setWindowTitle(QCoreApplication::translate("Generic", "Attention"));
    dialog.m_accept->setEnabled(true);
    dialog.m_accept->setObjectName(acceptObjectName);
    dialog.hideCancel(true);
    // Balances the stretch that follows accept, which brings the only visible button near the
    // middle.
    dialog.m_buttons->insertStretch(0, 100);
    return dialog.exec() != 0;
}
