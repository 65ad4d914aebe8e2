/*
 * Declares an editor that joins two spin boxes in one row and treats their numbers as a single
 * property value.
 */
#pragma once

#include "settings/ui/basepropertyview.h"

class QDoubleSpinBox;

// Two spin boxes for a property made of two numbers: a size, a point or a range.
class DualDoubleSpinBox : public BasePropertyView
{
    Q_OBJECT
public:
    // The mode selects the stored type: QSize, QPoint, or QPointF for both DualMode_PointF and
    // DualMode_Range.
    enum DualMode { DualMode_Size = 0, DualMode_Point = 1, DualMode_PointF = 2, DualMode_Range = 3 };
    Q_ENUM(DualMode)

    DualDoubleSpinBox(AbstractMetaDescription* description, DualMode mode, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

    DualMode mode() const { return m_mode; }
    // Both boxes are null without a description and after nullifyEditor().
    QDoubleSpinBox* firstBox() const { return m_first; }
    QDoubleSpinBox* secondBox() const { return m_second; }

protected slots:
    void metaValueChanged(QVariant value) override;
    void getValueD(double& first, double& second);

private:
    void writeBack();

    QDoubleSpinBox* m_first = nullptr;
    QDoubleSpinBox* m_second = nullptr;
    DualMode m_mode = DualMode_PointF;
    // The default pair has meaning only while m_hasDefault is true.
    double m_defaultFirst = 0;
    double m_defaultSecond = 0;
    bool m_hasDefault = false;
    QWidget* m_editor = nullptr;
};
