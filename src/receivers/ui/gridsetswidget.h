#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

#include "core/connectionhelper.h"

class QGridLayout;
class QVBoxLayout;

// One node setting as the node's settings description gives it. Values are the raw 8-bit numbers of the wire.
struct GridSet
{
    QString name;
    quint8 min = 0;
    quint8 max = 0;
    quint8 def = 0;
    quint8 v = 0;
    QString type = QStringLiteral("num");
    QString dim;
    QStringList enumNames;
    qint32 multiplier = 1;
    bool zeroAuto = false;

    // Applies one "key=value" field of the description; unknown keys and empty values change nothing.
    void apply(const QString& key, const QString& value);
    void print() const;
};

// Turns a node's settings description into one editor row per setting: its name, a button back to the node's
// default, an editor of the setting's kind and the buttons that send the value to this node or to every node.
// It never talks to a node: send() asks for a value to go out.
class GridSetsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GridSetsWidget(QWidget* parent = nullptr);
    ~GridSetsWidget() override;

    void clear();
    // Replaces every row with those of the description.
    void parse(QString description);
    // Shows a value the node reported, "name=value"; sends nothing back.
    void parseValue(QString text);

    // The settings of the last description, in row order.
    QList<GridSet> sets() const;
    // Splits a description into its settings, those without a name included.
    static QList<GridSet> entries(const QString& description);

signals:
    void send(QString key, uint8_t value, bool toAll);

private:
    void addRow(GridSet* set);

    QVBoxLayout* m_mainLayout = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<QWidget*> m_rowWidgets;
    QList<GridSet*> m_sets;
    ConnectionHelper m_connections;
};
