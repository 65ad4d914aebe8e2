#pragma once

#include "settings/ui/basepropertyview.h"

class QComboBox;

// A drop-down choice among the texts the settings object offers; the value is the text or its index.
class EnumStringListPropertyView : public BasePropertyView
{
    Q_OBJECT
public:
    explicit EnumStringListPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;
    bool isNumeric() const { return m_numeric; }

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    QComboBox* m_editor = nullptr;
    bool m_numeric = false;
};
