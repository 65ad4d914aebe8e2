/*
 * Declares a property view that pairs a slider with a spin box inside one container widget.
 */
#pragma once

#include "settings/ui/basepropertyview.h"

class DirectJumpSlider;
class QSpinBox;

class SliderPropertyView : public BasePropertyView
{
    Q_OBJECT
public:
    explicit SliderPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

    /* Null when the view was built without a description, and again after nullifyEditor(). */
    DirectJumpSlider* slider() const { return m_slider; }
    QSpinBox* spinBox() const { return m_spinBox; }

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    /* Parent of both controls, so deleting it deletes them. */
    QWidget* m_editor = nullptr;
    DirectJumpSlider* m_slider = nullptr;
    QSpinBox* m_spinBox = nullptr;
};
