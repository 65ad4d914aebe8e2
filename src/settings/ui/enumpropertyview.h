/*
 * Declares the property view that edits an enum property in a drop-down list of its keys.
 */
#pragma once

#include "settings/ui/basepropertyview.h"

class QComboBox;

class EnumPropertyView : public BasePropertyView
{
    Q_OBJECT
public:
    explicit EnumPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    /* Null without a description and after nullifyEditor(). */
    QComboBox* m_editor = nullptr;
};
