#pragma once

#include "live/ui/pagevezuvedoexg.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QPolygonF>
#include <QString>

class QPainter;

// The live page of one subject: every device records for the selected subject, and the finished experiment
// is filed in that subject's folder. Its scene is a body silhouette: a device dropped on a muscle is named
// after it, and the toolbar sets the EMG range the tiles and the LED feedback use.
class PageRizeRiD : public PageVezuVedoExG
{
    Q_OBJECT
public:
    explicit PageRizeRiD(QWidget* parent = nullptr);

    // The muscle under a point of the picture (fractions of its width and height), or an empty text. The
    // regions are named once, in the language of the first call.
    static QString testPointPosition(QPointF point);
    // The muscle regions named in the current language.
    static QMap<QString, QPolygonF> muscleRegions();
    // The first region, by name, that holds the point.
    static QString regionAt(const QMap<QString, QPolygonF>& regions, QPointF point);

    QList<QWidget*> emgLimitWidgets() const { return m_emgLimitWidgets; }
    // Whether the shown range is the one in force: an inverted or empty one is not applied.
    bool emgLimitsValid() const { return m_emgLimitsValid; }

    static inline QMap<QString, QPolygonF> polys;

public slots:
    QString pageType() const override;
    void onPreloadSettings() override;
    bool onVisualSetupLoad() override;
    void updateEMGsettingsVisibility();

private:
    void onDeviceRepositioned(const QString& deviceName, QPointF position);
    void paintMuscles(QPainter& painter, int width, int height) const;
    void applyEmgLimits();

    QList<QWidget*> m_emgLimitWidgets;
    bool m_emgLimitsValid = true;
};
