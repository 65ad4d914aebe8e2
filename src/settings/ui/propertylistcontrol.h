/*
 * Builds a grid of property rows from a single description or from a settings object, the latter
 * narrowed by a view mode and a name. Callers can place widgets and layouts of their own in that
 * grid, or swap an editor or header by property or category name. A host can read
 * visibleProperties() once and then follow propertyVisibilityChanged, which is how
 * PropertyTabWidget decides whether the page's tab is shown.
 */
#pragma once

#include "settings/ui/basepropertylistwidget.h"

#include <QHash>
#include <QSize>

class AbstractMetaDescription;
class AbstractSettings;
class QGridLayout;
class QLayout;
class QScrollArea;

// The property list placed on settings pages, dialogs and panels: one description, one category,
// one property or a whole settings object grouped by category, with visibility rules applied.
class PropertyListControl : public BasePropertyListWidget
{
    Q_OBJECT
public:
    // Q_ENUM lets the meta-object system convert these values to and from their names, so renaming
    // one also changes its text form. PropertyTabWidget builds its pages with ViewSingleCategory.
    enum ViewMode { ViewAll = 0, ViewSingleCategory = 1, ViewSingleProperty = 2, ViewAllNoScrollArea = 3 };
    Q_ENUM(ViewMode)

    explicit PropertyListControl(AbstractMetaDescription* description, QWidget* parent = nullptr);
    // What the name selects depends on the mode. For ViewSingleCategory, PropertyTabWidget passes
    // the raw category text from the sorter, not the title shown on the tab.
    PropertyListControl(AbstractSettings* settings, QString name = QString(), ViewMode mode = ViewAll,
                        QWidget* parent = nullptr);
    ~PropertyListControl() override;

    // PropertyTabWidget::tabLayout hands out this same pointer, so a change made through it lands
    // directly in the control's own grid.
    QGridLayout* getLayout() const { return m_grid; }
    ViewMode viewMode() const { return m_viewMode; }
    QString name() const { return m_name; }
    // Inner-grid row of each category header, by category text.
    QHash<QString, int> headerRows() const { return m_headerRows; }
    QWidget* categoryHeader(const QString& category) const;

    void addWidgetToFirstRow(QWidget* widget, int column = 0, QFlags<Qt::AlignmentFlag> alignment = {});
    void addWidgetToLastRow(QWidget* widget, int column = 0, QFlags<Qt::AlignmentFlag> alignment = {});
    // The spans count cells from the given row and column: column 0 with a columnSpan of 2 covers
    // columns 0 and 1.
    void addWidgetToLayout(QWidget* widget, int row, int column, int rowSpan = 1, int columnSpan = 1,
                           QFlags<Qt::AlignmentFlag> alignment = {});
    void addLayoutToFirstRow(QLayout* layout, int column = 0, QFlags<Qt::AlignmentFlag> alignment = {});
    void addLayoutToLastRow(QLayout* layout, int column = 0, QFlags<Qt::AlignmentFlag> alignment = {});
    void addLayoutToLayout(QLayout* layout, int row, int column, int rowSpan = 1, int columnSpan = 1,
                           QFlags<Qt::AlignmentFlag> alignment = {});

    bool substituteEditor(QString const& name, QWidget* editor);
    bool substituteHeader(QString const& name, QWidget* header, QFlags<Qt::AlignmentFlag> alignment = {});
    bool showHeader(QString const& name, bool show);

    void setPadding(int padding);
    void setPadding(int left, int top, int right, int bottom);
    // Off until a host asks for it; PropertyTabWidget turns it on before it reads the first
    // visible count.
    void setManageCategoryVisibility(bool manage);
    bool manageCategoryVisibility() const { return m_manageCategoryVisibility; }

    QSize sizeHint() const override;
    // PropertyTabWidget hides the page's tab when this returns 0 and shows it for any other count.
    int visibleProperties();
    int getHeaderColumnWidth();
    void setMaximumHeaderColumnWidth(int width);
    void setMinimumEditorWidth(int width);

signals:
    // Carries the new count, so a receiver can react without calling visibleProperties() again.
    void propertyVisibilityChanged(int visibleProperties);
    void manageCategoryVisibilityChanged();

protected:
    PropertiesSorter* sorter() override;

private:
    void createInnerGrid(int spacing);
    void bindRules(AbstractMetaDescription* description, int row);
    void reevaluate(AbstractMetaDescription* description, int row);
    bool rulesHold(AbstractMetaDescription* description);
    void setRowShown(int row, bool shown);

    AbstractSettings* m_settings = nullptr;
    QString m_name;
    QHash<QString, int> m_headerRows;
    ViewMode m_viewMode = ViewAll;
    QWidget* m_inner = nullptr;
    QGridLayout* m_grid = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    bool m_manageCategoryVisibility = false;
    int m_shownRows = 0;
};
