/*
 * Declares a panel whose open state can be driven by a click or by slots, with both ways
 * announcing the change through the same signals. Header, extra widget and content have separate
 * setters, so an owner such as an accordion can restyle one without touching the others.
 */
#pragma once

#include "widgets/nrectangle.h"

#include <QColor>
#include <QString>

class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// A collapsible panel: a coloured header with a checkable title button and a chevron, above a content area
// that the button shows and hides. A new panel is open.
class NExpander : public NRectangle
{
    Q_OBJECT
public:
    NExpander(QString header, QColor background = Qt::white, QColor headerBackground = QColor(0xCCCCCC),
              QWidget* parent = nullptr);

    void setHeader(QString header);
    void setHeaderBackgroundColor(QColor color);
    void setHeaderTextColor(QColor color);
    void setHeaderStyle(QColor background, QColor border, float borderWidth);
    void setHeaderWidget(QWidget* widget);
    void setExtraWidget(QWidget* widget);
    void setInnerWidget(QWidget* widget);
    void setInnerContentMargins(int margin);
    void setInnerContentMargins(int left, int top, int right, int bottom);
    void setHeaderContentMargins(int margin);
    void setHeaderContentMargins(int left, int top, int right, int bottom);
    bool isExpanded() const { return m_expanded; }

    QPushButton* headerButton() const { return m_button; }
    NRectangle* headerRectangle() const { return m_headerRectangle; }
    QWidget* contentWidget() const { return m_content; }

public slots:
    void expand();
    void collapse();
    // The single place where the state changes; expand() and collapse() call it with a fixed
    // value.
    void changeState(bool isExpanded);

signals:
    void expanded();
    void collapsed();
    // Follows expanded() or collapsed() for the same change.
    void changedState(bool expanded);

private:
    void updateChevron();

    // False only until the constructor opens the panel.
    bool m_expanded = false;
    QWidget* m_content;
    QPushButton* m_button;
    QVBoxLayout* m_mainLayout;
    QHBoxLayout* m_headerLayout;
    QGridLayout* m_contentLayout;
    NRectangle* m_headerRectangle;
};
