#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// A small modal question: a body of texts and widgets, an accept button that a check can
// veto, a cancel button and an optional third button.
class ConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConfirmDialog(QWidget* parent = nullptr, QString acceptText = QString(),
                           QString cancelText = QString(), QString thirdText = QString());

    void setText(QString text);
    void addToLayout(QWidget* widget, int stretch = 0, Qt::Alignment alignment = Qt::Alignment());
    void addBottomWidget(QWidget* widget, bool nearAccept = false);
    void setAcceptEnabled(bool enabled);
    void showAccept(bool show);
    void hideCancel(bool hide);
    // Asked when the accept button is pressed; false keeps the dialog open. The dialog's accepted()
    // follows an accept that goes ahead.
    void setAcceptCheck(std::function<bool()> check);
    // Enter and the first focus go to the cancel button: for questions whose yes destroys something.
    void makeCancelTheDefault();

    QPushButton* acceptButton() const { return m_accept; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* thirdButton() const { return m_third; }
    QHBoxLayout* buttonRow() const { return m_buttons; }
    QVBoxLayout* body() const { return m_body; }

    static bool confirm(const QString& text, const QString& acceptText = QString(),
                        const QString& cancelText = QString(),
                        const QString& acceptObjectName = QStringLiteral("positive"));
    static bool warn(const QString& text, const QString& acceptObjectName = QStringLiteral("positive"));

public slots:
    int exec() override;

signals:
    void canceled();
    void declined();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QHBoxLayout* m_buttons;
    QVBoxLayout* m_body;
    QPushButton* m_accept;
    QPushButton* m_third = nullptr;
    QPushButton* m_cancel;
    std::function<bool()> m_acceptCheck;
};
