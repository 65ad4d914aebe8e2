/*
 * Declares a widget made of a scroll area, the panel inside it and at most one placeholder. The
 * getters hand out the inner parts for settings without a forwarding method. Code that adds or
 * removes items on the panel itself must call checkPlaceholder() afterwards, because the panel
 * does not report changes.
 */
#pragma once

#include <QColor>
#include <QWidget>

class NStackPanel;
class QGridLayout;
class QLabel;
class QScrollArea;

// A stack panel inside a scroll area, with a placeholder shown while the panel holds no item.
class NScrollViewer : public QWidget
{
    Q_OBJECT
public:
    explicit NScrollViewer(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

    void add(QWidget* widget);
    void addWidget(QWidget* widget) { add(widget); }
    void remove(QWidget* widget);
    void clear();
    int count() const;
    QWidget* itemAt(int index) const;
    void setSpacing(int spacing);
    void setItemPadding(int padding);
    void setItemPadding(int left, int top, int right, int bottom);
    void setItemAlignment(QWidget* widget, Qt::Alignment alignment);
    void setItemAlignmentByIndex(int index, Qt::Alignment alignment);
    void setItemVisible(int index, bool visible);
    // The default object name lets an application style sheet address the label as
    // #NScrollViewerPlaceholder.
    QLabel* setPlaceholderText(const QString& text, Qt::Alignment placement = Qt::AlignCenter,
                               Qt::Alignment textAlignment = Qt::AlignCenter,
                               QString objectName = QStringLiteral("NScrollViewerPlaceholder"), int margin = 0);
    void setPlaceholderWidget(QWidget* widget, Qt::Alignment placement = Qt::AlignCenter);
    QWidget* placeholder() const { return m_placeholder; }
    void setBackgroundAndBorder(QColor background, unsigned char borderWidth, QColor border, bool blackContent);
    void setBackground(QColor color, bool blackContent = false);
    void setTransparentBackground(bool blackContent = false);
    QScrollArea* getScrollArea() const { return m_scrollArea; }
    NStackPanel* getStackPanel() const { return m_stackPanel; }

public slots:
    // Tests the number of items, not how many of them are visible.
    void checkPlaceholder();

private:
    QScrollArea* m_scrollArea;
    NStackPanel* m_stackPanel;
    // Null while none is set. Owned by this widget once set, and deleted when another call
    // replaces it.
    QWidget* m_placeholder = nullptr;
    QGridLayout* m_grid;
};
