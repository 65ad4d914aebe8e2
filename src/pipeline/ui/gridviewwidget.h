#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// Named widgets laid out in one or two columns, in the order of their names; the owner keeps the widgets
// and chooses which of them are shown.
class GridViewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GridViewWidget(QWidget* parent = nullptr);
    ~GridViewWidget() override;

    void add(QString name, QWidget* widget, bool reorderNow);
    void clear(bool reorderNow);
    QWidget* at(QString name) const;
    void setWidgets(QMap<QString, QWidget*> widgets);

    template<typename T>
    void setAnyWidgets(const QMap<QString, T*>& widgets)
    {
        QMap<QString, QWidget*> plain;
        for (auto it = widgets.cbegin(); it != widgets.cend(); ++it) {
            if (it.value())
                plain.insert(it.key(), it.value());
        }
        setWidgets(plain);
    }

    void displaySingle(QString name);
    void displaySingle(QWidget* widget);
    void displaySome(QList<QString> names);
    void displaySome(QList<QWidget*> list);
    void displayAll();

    QList<QString> shownNames() const { return m_shownNames; }
    QMap<QString, QWidget*> widgets() const;
    QVBoxLayout* leftColumn() const { return m_left; }
    QVBoxLayout* rightColumn() const { return m_right; }
    QLabel* filler() const { return m_filler; }

protected:
    // A grid laid out before it had its height (a page restored behind another tab) lays itself out again
    // once the height asks for the other number of columns.
    void resizeEvent(QResizeEvent* event) override;

private:
    void reorder();
    bool wantsTwoColumns(int shown) const;

    QHBoxLayout* m_main = nullptr;
    QVBoxLayout* m_left = nullptr;
    QVBoxLayout* m_right = nullptr;
    QLabel* m_filler = nullptr;
    // not owned: a widget its owner deleted drops out instead of dangling
    QMap<QString, QPointer<QWidget>> m_widgets;
    QList<QString> m_shownNames;
    bool m_twoColumns = false;
};
