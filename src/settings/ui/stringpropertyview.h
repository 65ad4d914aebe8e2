/*
 * Declares a property view for a meta description whose editor is a line edit, with a flag for a
 * pending write, false at first.
 */
#pragma once

#include "settings/ui/basepropertyview.h"

class QLineEdit;

class StringPropertyView : public BasePropertyView
{
    Q_OBJECT
public:
    explicit StringPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    void writeText();

    QLineEdit* m_editor = nullptr;
    bool m_writePending = false;
};
