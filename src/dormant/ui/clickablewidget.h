#pragma once

#include "core/contextcall.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QWidget>

#include <functional>

// A plain widget that reports presses, double clicks, releases and closing, and can be highlighted.
class ClickableWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool IsHighlighted READ getIsHighlighted WRITE setIsHighlighted NOTIFY changedIsHighlighted)
public:
    explicit ClickableWidget(QWidget* parent = nullptr);

    static const QColor HighlightColor;

    void setIsHighlighted(bool value);
    bool getIsHighlighted() const { return m_highlighted; }

    // Asked before the widget closes; a guard that answers false keeps it open. A guard ends with its
    // context object.
    void addCloseGuard(const QObject* context, std::function<bool()> mayClose);

public slots:
    void highlight();
    void unhighlight();

signals:
    void changedIsHighlighted(bool value);
    void clicked(int clickCount);
    void clickedWithPos(int clickCount, QPoint pos);
    void doubleClicked();
    void released();
    void rightClicked();
    // The widget closes: every guard let it.
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_highlighted = false;
    QList<ContextCall<bool()>> m_closeGuards;
};
