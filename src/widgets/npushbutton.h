/*
 * Offers most state changes twice, first as a signal for the one event and then as one carrying a
 * bool, so a listener can connect to whichever suits it. The button's own event handlers and the
 * slots below emit them.
 */
#pragma once

#include <QPushButton>
#include <QSize>

// A push button with the pointing-hand cursor that reports hover, enabled state, visibility and
// double clicks as signals.
class NPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit NPushButton(QWidget* parent = nullptr);
    explicit NPushButton(const QString& text, QWidget* parent = nullptr);
    NPushButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
    NPushButton(const QIcon& icon, const QString& text, const QString& objectName, QWidget* parent = nullptr);

    static QPushButton* ToggleButton(QString uncheckedIcon, QString checkedIcon, bool flat = true);
    static QPushButton* DoubleIconButton(QString icon, QString overlayIcon, QSize size);

    // Written by the enter and leave handlers; other code should only read it.
    bool hovered = false;

public slots:
    // These slots emit the enabled-state signals, and only when the state changes; setEnabled()
    // does not emit them.
    void enable();
    void disable();
    void setEnabledState(bool enabled);

signals:
    void mouseHover();
    void mouseLeft();
    void mouseHoverChanged(bool hovered);
    void disabled();
    void enabled();
    void enabledStateChanged(bool enabled);
    void doubleClicked();
    void onHidden();
    void onShown();
    void onVisibleChanged(bool visible);

protected:
    // Does not call the base handler, unlike the other overrides.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
