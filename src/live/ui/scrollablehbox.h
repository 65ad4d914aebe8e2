#pragma once

#include <QWidget>

class QLayout;
class QPushButton;
class QScrollArea;
class FoldingRowLayout;

// A toolbar strip: its widgets stand in one row while they fit and fold into further rows where they do not,
// so that no control hides behind the edge at a small or scaled screen. Only a widget wider than the whole
// strip makes it scroll sideways, with two chevron buttons that appear only then.
class ScrollableHBox : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollableHBox(QWidget* parent = nullptr);

    void addWidget(QWidget* widget, int stretch = 0, Qt::Alignment alignment = {});
    void addSpacing(int size);
    void addStretch(int stretch);
    void updateButtons();

    QScrollArea* scrollArea() const { return m_area; }
    QPushButton* leftButton() const { return m_left; }
    QPushButton* rightButton() const { return m_right; }
    QLayout* contentLayout() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitHeight();

    QScrollArea* m_area = nullptr;
    QWidget* m_contentWidget = nullptr;
    FoldingRowLayout* m_content = nullptr;
    QPushButton* m_left = nullptr;
    QPushButton* m_right = nullptr;
};
