/*
 * Declares the property view for text of several lines, which writes its changes with a short
 * delay.
 */
#pragma once

#include "settings/ui/basepropertyview.h"

class QPlainTextEdit;

class MultilinePropertyView : public BasePropertyView
{
    Q_OBJECT
public:
    explicit MultilinePropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    void writeText();

    QPlainTextEdit* m_editor = nullptr;
    /* True from the first unwritten change until writeText() runs. */
    bool m_writePending = false;
};
