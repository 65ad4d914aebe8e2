#pragma once

#include "widgets/nrectangle.h"

#include <QList>

class QBoxLayout;

// A rounded, themed strip of a few controls: a row when it is wide enough, a column otherwise.
class ButtonPanel : public NRectangle
{
    Q_OBJECT
public:
    explicit ButtonPanel(QWidget* parent = nullptr);
    explicit ButtonPanel(QList<QWidget*> widgets, QWidget* parent = nullptr);

    void load();
    void add(QList<QWidget*> widgets);
    void add(QWidget* widget);
    void setAutoReorder(bool on);
    bool autoReorder() const { return m_autoReorder; }
    QBoxLayout* boxLayout() const { return m_layout; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reorder();

    QBoxLayout* m_layout = nullptr;
    bool m_autoReorder = true;
};
