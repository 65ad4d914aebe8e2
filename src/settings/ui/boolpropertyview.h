/*
 * Declares the check box view for flags; after nullifyEditor, getEditor returns null and value
 * changes affect the reset button alone.
 */
#pragma once

#include "settings/ui/basepropertyview.h"

class QCheckBox;

class BoolPropertyView : public BasePropertyView
{
    Q_OBJECT
public:
    explicit BoolPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    QCheckBox* m_editor = nullptr;
};
