#pragma once

#include "records/edfdataprovider.h"

#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>

class Experiment;
class GeneralDataGraphic;
class QLabel;
class QMouseEvent;
class QPainter;
class QScrollArea;

// The ECG trace of an experiment with one marker per R peak. Peaks are added, moved and deleted with the
// mouse and the right-click menu; the experiment makes each edit to its R-peak list.
class ECGGraphic : public QWidget
{
    Q_OBJECT
public:
    explicit ECGGraphic(QWidget* parent = nullptr);

    void setData(Experiment* experiment);
    void refillMarkers();
    void clear();
    // A negative source adds, a negative target deletes, both move.
    void moveOrAddMarker(qint64 fromSample, qint64 toSample);
    void goToIndex(int index);
    void setVerticalScale(float mmPerMicrovolt);
    void setHorizontalScale(float mmPerSecond);
    void printToPDF(QString recordPath);

    GeneralDataGraphic* graph() const { return m_graph; }
    Experiment* experiment() const { return m_experiment; }
    EDFDataProvider* provider() const { return m_provider; }
    int pendingMove() const { return m_pendingMove; }
    void setPendingMove(int sample) { m_pendingMove = sample; }
    // The height one lead needs to be read: its name and a trace around it.
    int leadHeight() const;
    // The height that shows the note and every lead without scrolling.
    int neededHeight() const;
    // A word on the whole trace above its leads (what the R-peak annotation made of the record); hidden when empty.
    void setNote(const QString& text);
    QLabel* note() const { return m_note; }
    static constexpr int MinimumHeight = 160;

    // Runs the right-click menu; the studio shows it at the cursor, tests answer it.
    static std::function<void(QMenu*)> runMenu;

signals:
    void changed();
    void markerSelected(int index);
    void updateXscale(double deltaX);
    void updateYscale(double deltaY);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTheme();
    void onClick(QMouseEvent* event);
    void onContextMenu(const QPoint& pos);
    void drawHover(QPainter& painter, int x, int y);

    GeneralDataGraphic* m_graph = nullptr;
    QScrollArea* m_area = nullptr;
    QLabel* m_note = nullptr;
    QPointer<EDFDataProvider> m_provider;
    QPointer<Experiment> m_experiment;
    int m_pendingMove = -1;
};

// The right-click menu of the trace at one point: time, sample and values there, and the peak edits.
class GraphicMenu : public QMenu
{
    Q_OBJECT
public:
    GraphicMenu(const QPoint& pos, EDFDataProvider* provider, GeneralDataGraphic* graph, ECGGraphic* trace);

    // The action with this (translated) text, searched in submenus too; for the tests.
    QAction* findAction(const QString& text) const;
};
