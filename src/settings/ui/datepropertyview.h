/*
 * Declares the property view that shows a date in a QDateEdit and writes the chosen day to its
 * description.
 */
#pragma once

#include "settings/ui/basepropertyview.h"

class QDateEdit;

class DatePropertyView : public BasePropertyView
{
    Q_OBJECT
public:
    explicit DatePropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    /* Null without a description and after nullifyEditor(). */
    QDateEdit* m_editor = nullptr;
};
