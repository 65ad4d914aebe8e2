#pragma once

#include <QString>
#include <QWidget>

class ColorPickerButton;
class CustomBCIAlgorithm;
class QHBoxLayout;

// One row of the user index list: controls bound to one rhythm band or formula index. Every
// control writes straight into the index, which announces the change itself.
class CustomAlgorithmEditor : public QWidget
{
    Q_OBJECT
public:
    // The index is not owned; a null index gives an empty row.
    explicit CustomAlgorithmEditor(CustomBCIAlgorithm* index, QWidget* parent = nullptr);

    QString algToString() const;
    CustomBCIAlgorithm* algorithm() const { return m_index; }

signals:
    void removeAlg();

private:
    void addFormulaControls(QHBoxLayout* layout, ColorPickerButton* color);
    void addRhythmControls(QHBoxLayout* layout, ColorPickerButton* color);
    void askRemoval();

    CustomBCIAlgorithm* m_index;
};
