/*
 * Declares the colour view, which holds the swatch button as its editor, the label with the
 * colour's name and the dialog opened last; dialog() returns null until the first click on the
 * swatch.
 */
#pragma once

#include "settings/ui/basepropertyview.h"

class QColorDialog;
class QLabel;
class QPushButton;

// A colour swatch with the colour's name; a click opens a colour dialog.
class ColorPropertyView : public BasePropertyView
{
    Q_OBJECT
public:
    explicit ColorPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

    QLabel* nameLabel() const { return m_label; }
    QColorDialog* dialog() const { return m_dialog; }

protected:
    void paintEvent(QPaintEvent* event) override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    void openDialog();

    QPushButton* m_editor = nullptr;
    QLabel* m_label = nullptr;
    QColorDialog* m_dialog = nullptr;
};
