#pragma once

#include "core/connectionhelper.h"

#include <QString>
#include <QVariant>
#include <QWidget>

class AbstractMetaDescription;
class QHBoxLayout;
class QPushButton;

// The body of one property row: an editor fitted to the property's type and a reset-to-default button,
// shown while the value differs from the default. Edits go to the description; new values come back from it
// one event-loop turn later.
class BasePropertyView : public QWidget
{
    Q_OBJECT
public:
    explicit BasePropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);
    ~BasePropertyView() override;

    virtual QWidget* getEditor() { return nullptr; }
    virtual void nullifyEditor() {}
    virtual void up() {}
    virtual void down() {}

    // Allows or hides the reset button; allowed, it shows while the value differs from the default.
    void showDefaultButton(bool show);
    void setDefaultButtonChecked(bool atDefault);
    QHBoxLayout* getEditingLayout() const { return m_layout; }
    QPushButton* defaultButton() const { return m_defaultButton; }
    AbstractMetaDescription* description() const { return m_description; }

protected slots:
    virtual void metaValueChanged(QVariant value) = 0;
    QString translatedSuffixOrPrefix(QString text);

protected:
    // Puts the editor in front of the default button.
    void insertEditor(QWidget* editor, int stretch = 0);
    void insertEditor(QLayout* editor, int stretch = 0);

    QHBoxLayout* m_layout = nullptr;
    AbstractMetaDescription* m_description = nullptr;
    QPushButton* m_defaultButton = nullptr;
    ConnectionHelper m_connections;

private:
    void refreshDefaultButton();

    bool m_defaultButtonShown = true;
};
