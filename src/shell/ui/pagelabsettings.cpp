#include "shell/ui/pagelabsettings.h"

#include "dsp/ui/custommatheditor.h"
#include "settings/ui/propertiessorter.h"
#include "settings/ui/propertytabwidget.h"
#include "studio/abstractgridstudiomodel.h"
#include "studio/abstractgridstudiosettings.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

PageLabSettings::PageLabSettings(QWidget* parent)
    : PageSettings(parent)
{
}

void PageLabSettings::afterLoad()
{
    if (!m_propertyTabs)
        return;
    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    AbstractGridStudioSettings* settings = model ? model->gridSettings() : nullptr;
    if (!settings)
        return;
    // Looked up by the title the tab widget gives the category: translated, ordering number dropped.
    const int tab = m_propertyTabs->tabIndex(PropertiesSorter::categoryTitle(QStringLiteral("4.EEGFilters")));
    if (tab < 0)
        return;
    m_editor = new CustomMathEditor();
    m_editor->setAlgText(settings->getEEGCustomMath(), true);
    CustomMathEditor* editor = m_editor;
    m_connections << connect(editor, &CustomMathEditor::formulasChanged, this, [editor, settings]() {
        const QString text = editor->algsText();
        if (text != settings->getEEGCustomMath())
            settings->setEEGCustomMath(text);
    });
    m_connections << connect(editor, &CustomMathEditor::shown, this, [editor, settings]() {
        editor->blockSignals(true);
        editor->setAlgText(settings->getEEGCustomMath(), true);
        editor->blockSignals(false);
    });

    auto* box = new QWidget();
    box->setContentsMargins(0, 10, 0, 0);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QCoreApplication::translate("Generic", "Custom math"), box);
    label->setStyleSheet(QStringLiteral("font-weight: bold"));
    boxLayout->addWidget(label);
    boxLayout->addWidget(m_editor, 100);

    QGridLayout* grid = m_propertyTabs->tabLayout(tab);
    if (!grid) {
        delete box;
        m_editor = nullptr;
        return;
    }
    grid->addWidget(box, qMax(0, grid->rowCount() - 1), 0, 1, -1);
}
