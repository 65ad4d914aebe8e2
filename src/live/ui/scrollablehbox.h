#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QScrollArea;

// A toolbar strip that scrolls sideways when its widgets do not fit, with two chevron buttons that appear
// only then.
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
    QHBoxLayout* contentLayout() const { return m_content; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* m_area = nullptr;
    QHBoxLayout* m_content = nullptr;
    QPushButton* m_left = nullptr;
    QPushButton* m_right = nullptr;
};
