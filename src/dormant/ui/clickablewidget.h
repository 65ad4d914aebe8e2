#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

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
    // Listeners must be connected directly: the flag is read once they have run.
    void closing(bool& cancel);
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_highlighted = false;
};
