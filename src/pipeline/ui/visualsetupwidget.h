#pragma once

#include "core/connectionhelper.h"
#include "core/contextcall.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

class DeviceProcessor;
class MiniDeviceView;
class QMenu;
class QPainter;
class VisualSetup;

// A device scene on screen: the scene's picture fitted in its aspect ratio and one tile per placed device,
// with menus to place, reset, assign, remove and flash devices.
class VisualSetupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VisualSetupWidget(QWidget* parent = nullptr);
    ~VisualSetupWidget() override;

    void setVisualSetup(VisualSetup* scene);
    VisualSetup* visualSetup() const;
    void rebuild();
    void setDeviceProcessors(QList<DeviceProcessor*> processors);
    void setEMGminMax(double minimum, double maximum);
    QMap<QString, QPointF> getAbsolutePositions() const;
    void setCanAssignUser(bool on);
    bool canAssignUser() const { return m_canAssignUser; }
    void setDataOffline(QString deviceName, double value, bool flag);
    void repositionElements();
    // Draws over the scene's picture and beneath the tiles, in the picture's own coordinates and size; it is
    // called while the widget paints and ends with its context object.
    using Prepainter = std::function<void(QPainter& painter, int w, int h)>;
    void setPrepainter(const QObject* context, Prepainter painter);

    QList<MiniDeviceView*> tiles() const { return m_tiles; }
    QRect backgroundRect() const { return QRect(m_left, m_top, m_width, m_height); }
    // The scene's width over height, as the widget fits the picture.
    double aspectRatio();
    // The menus as right clicks open them; the caller owns them. Null when the widget offers none.
    QMenu* createPictureMenu(QPoint point);
    QMenu* createTileMenu(MiniDeviceView* tile);
    // Places the device at a point of the widget, as the picture menu does.
    void placeDevice(const QString& name, QPoint point);
    void resetAllPositions();

signals:
    void onAssignUser(QString deviceName, QString userGuid);
    void deviceRepositioned(QString deviceName, QPointF pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage picture(const QString& path);
    void removeTile(MiniDeviceView* tile);

    QPointer<VisualSetup> m_scene;
    ContextCall<void(QPainter&, int, int)> m_prepainter;
    ConnectionHelper m_connections;
    QMap<QString, QImage> m_imageCache;
    bool m_canAssignUser = false;
    QList<MiniDeviceView*> m_tiles;
    QList<QPointer<DeviceProcessor>> m_processors;
    double m_emgMin = 3;
    double m_emgMax = 15;
    int m_width = 0;
    int m_height = 0;
    int m_left = 0;
    int m_top = 0;
};
