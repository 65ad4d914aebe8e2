#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

// A two-column table of the console's running averages or of its statuses, by name, that grows with every new
// name and follows every value.
class GlobalConsoleStatusWidget : public QWidget
{
    Q_OBJECT
public:
    enum ViewType { Averages = 0, Status = 1 };
    Q_ENUM(ViewType)

    explicit GlobalConsoleStatusWidget(GlobalConsoleStatusWidget::ViewType view, QWidget* parent = nullptr);

    QMap<QString, QLabel*> valueLabels() const { return m_valueLabels; }
    QGridLayout* grid() const { return m_layout; }

public slots:
    void refill();
    void update(QString name, QString value);
    void update(QString name, double value);
    void updateAll();
    void setPrecision(uchar precision) { m_precision = precision; }

private:
    QMap<QString, QLabel*> m_valueLabels;
    QList<QWidget*> m_labels;
    QGridLayout* m_layout;
    ViewType m_view;
    uchar m_precision = 2;
};
