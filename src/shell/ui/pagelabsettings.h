#pragma once

#include "shell/ui/pagesettings.h"

class AbstractGridStudioSettings;
class CustomMathEditor;

// The studio's settings page: the general page with the editor of the user indices in the EEG tab and the
// command server's access token shown masked, with buttons that copy or renew it.
class PageLabSettings : public PageSettings
{
    Q_OBJECT
public:
    explicit PageLabSettings(QWidget* parent = nullptr);

    CustomMathEditor* customMathEditor() const { return m_editor; }

public slots:
    void afterLoad() override;

private:
    QWidget* accessTokenEditor(AbstractGridStudioSettings* settings);

    CustomMathEditor* m_editor = nullptr;
};
