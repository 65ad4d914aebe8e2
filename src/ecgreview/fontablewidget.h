/*
 * Declares a base class for widgets that draw with their own font instead of the one Qt assigns.
 * Subclasses read the font, metrics and colour through the accessors and override onFontChanged to
 * react to changes.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QTextOption>
#include <QWidget>

// A widget with a font of its own, built from a family and a size with class-wide defaults.
class FontableWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FontableWidget(QWidget* parent = nullptr);

    static QString GlobalFontFamily;
    static float GlobalFontSize; // points
    static QColor GlobalFontColor;

    void setFontFamily(QString family);
    void setFontSize(float size);
    void setFontColor(QColor color);
    void updateFont();

    QString fontFamily() const { return m_family; }
    float fontSize() const { return m_size; }
    QColor fontColor() const { return m_color; }
    // Hides QWidget::font(), which is not virtual, so a call through a QWidget pointer returns
    // Qt's font instead.
    QFont font() const { return m_font; }
    QFontMetrics fontMetrics() const { return m_metrics; }

protected:
    // Called after the font has been rebuilt; the base version schedules a repaint, which an
    // override must request itself or get by calling the base.
    virtual void onFontChanged();

    static QTextOption* _textOptionsRight;
    static QTextOption* _textOptionsCenter;
    static QTextOption* _textOptionsCenterTop;

private:
    void rebuild();

    QString m_family;
    float m_size = 0;
    QColor m_color;
    QFont m_font;
    QFontMetrics m_metrics;
};
