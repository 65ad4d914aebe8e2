#pragma once

#include <QObject>
#include <QWidget>

// A widget that carries a context object of any kind and reacts each time it is given one.
class ContextableWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QObject* context READ getContext WRITE setContext NOTIFY contextChanged)
public:
    explicit ContextableWidget(QWidget* parent = nullptr);

    void setContext(QObject* value);
    QObject* getContext() const { return m_context; }

signals:
    void contextChanged(QObject* value);

protected:
    virtual void onContextChanged() = 0;

private:
    QObject* m_context = nullptr;
};
