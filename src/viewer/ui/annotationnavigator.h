#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class AnnotationItemDelegate;
class QLabel;
class QListView;
class QPushButton;

// The annotations of a record as rows of a table, time then text, in time order: the rows exist only as data,
// and the view draws those in sight, so a list of thousands costs what its texts do.
class AnnotationListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { TimeColumn = 0, TextColumn = 1 };
    // The annotation's time in milliseconds, in either column.
    static constexpr int MillisecondsRole = Qt::UserRole + 1;

    explicit AnnotationListModel(QObject* parent = nullptr);

    void setAnnotations(const QMap<qint64, QString>& annotations);
    void setTimeColor(const QColor& color);
    qint64 milliseconds(int row) const { return m_times.value(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<qint64> m_times;
    QList<QString> m_texts;
    QColor m_timeColor;
};

// The record viewer's navigator: one row per annotation, its time in the link colour and its text; a click on
// the row moves the position there. Without annotations it shows a placeholder text.
class AnnotationNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit AnnotationNavigator(QWidget* parent = nullptr);

    void setAnnotations(const QMap<qint64, QString>& annotations);
    void clear() { setAnnotations({}); }
    void setPlaceholderText(const QString& text);
    int count() const;

    QListView* view() const { return m_view; }
    // what the rows are fitted to: the times' column and the row's height, in pixels
    int timeColumnWidth() const;
    int rowHeight() const;
    AnnotationListModel* model() const { return m_model; }
    QLabel* placeholder() const { return m_placeholder; }

signals:
    void annotationClicked(qint64 milliseconds);

protected:
    bool event(QEvent* event) override;

private:
    void fitColumns();

    AnnotationListModel* m_model;
    QListView* m_view;
    AnnotationItemDelegate* m_delegate;
    QLabel* m_placeholder;
    QPushButton* m_probe = nullptr;
    bool m_fitted = false;
};
