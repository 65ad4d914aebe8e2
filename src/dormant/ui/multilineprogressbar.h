/*
 * Declares a progress bar whose text is a separate label, so that it can wrap and be aligned and
 * coloured apart from the bar.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QProgressBar;

// A word-wrapped text laid over a progress bar.
class MultilineProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit MultilineProgressBar(QWidget* parent = nullptr);

    void setOrientation(Qt::Orientation orientation);
    void setMin(int minimum);
    void setMax(int maximum);
    void setValue(int value);
    void setText(QString text);
    void setTextAlignment(Qt::Alignment alignment);
    void setTextVisible(bool visible);
    void setTextColor(QColor color);
    void setBarColor(QColor color);
    void setTextOutline(QColor color, int width);

    QProgressBar* bar() const { return m_bar; }
    QLabel* label() const { return m_label; }

private:
    // The constructor's layout makes the bar and the label children of this widget, which deletes
    // them.
    QProgressBar* m_bar;
    QLabel* m_label;
};
