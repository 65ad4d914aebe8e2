#pragma once

#include "settings/ui/basepropertyview.h"

class QLineEdit;
class QPushButton;

// A path line with a folder button that opens a file or folder chooser.
class SpecialPropertyView : public BasePropertyView
{
    Q_OBJECT
public:
    explicit SpecialPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

    QPushButton* chooserButton() const { return m_chooser; }
    // The file-dialog filter for the text after "PickFile:".
    static QString fileFilter(const QString& pickExtensions);

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    void choose();
    void writeText();

    QPushButton* m_chooser = nullptr;
    QLineEdit* m_editor = nullptr;
    bool m_writePending = false;
};
