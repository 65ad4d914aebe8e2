/*
 * Declares the property view that edits a whole number in a spin box and can step it through up()
 * and down().
 */
#pragma once

#include "settings/ui/basepropertyview.h"

class QSpinBox;

class IntPropertyView : public BasePropertyView
{
    Q_OBJECT
public:
    explicit IntPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;
    void up() override;
    void down() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    /* Null without a description and after nullifyEditor(). */
    QSpinBox* m_editor = nullptr;
};
