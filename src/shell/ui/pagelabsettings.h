#pragma once

#include "shell/ui/pagesettings.h"

class CustomMathEditor;

// The studio's settings page: the general page with the editor of the user indices in the EEG tab.
class PageLabSettings : public PageSettings
{
    Q_OBJECT
public:
    explicit PageLabSettings(QWidget* parent = nullptr);

    CustomMathEditor* customMathEditor() const { return m_editor; }

public slots:
    void afterLoad() override;

private:
    CustomMathEditor* m_editor = nullptr;
};
