#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QGridLayout;

// Shows one of several named pictures in a box of fixed size.
class MultiStateImageWidget : public QWidget
{
    Q_OBJECT
public:
    MultiStateImageWidget(int width, int height, QWidget* parent = nullptr);

    void addState(QString name, QString path);
    void setState(QString name);
    QString getCurrentState() const { return m_currentState; }
    QWidget* view() const { return m_view; }

signals:
    void stateChanged(QString state);

private:
    QMap<QString, QString> m_states;
    QWidget* m_view = nullptr;
    QString m_currentState;
    QGridLayout* m_layout;
};
