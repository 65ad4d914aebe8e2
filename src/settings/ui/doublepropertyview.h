/*
 * Declares the property view for a real number, whose up() and down() step the spin box that edits
 * it.
 */
#pragma once

#include "settings/ui/basepropertyview.h"

class DoubleSpinBoxWithSuggestions;

class DoublePropertyView : public BasePropertyView
{
    Q_OBJECT
public:
    explicit DoublePropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;
    void up() override;
    void down() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    /* Null without a description and after nullifyEditor(). */
    DoubleSpinBoxWithSuggestions* m_editor = nullptr;
};
