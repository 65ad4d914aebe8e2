#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QGridLayout;
class QTableWidget;

// Edits a text file of key and value lines in a two-column table with a spare row for a new entry; every cell
// change rewrites the file.
class KeyValueTableWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KeyValueTableWidget(QString filePath, bool saveOnDestroy = false, QWidget* parent = nullptr);
    ~KeyValueTableWidget() override;

    void load();
    void save();
    QMap<QString, QString> map() const { return m_map; }
    QTableWidget* table() const { return m_table; }

public slots:
    void onCellChanged(int row, int col);

signals:
    void dataChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QMap<QString, QString> m_map;
    QString m_filePath;
    bool m_saveOnDestroy;
    QTableWidget* m_table;
    QGridLayout* m_layout;
};
