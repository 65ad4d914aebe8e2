/*
 * Shows a scene's devices as tiles over a background picture and lets the user place, reset,
 * remove and assign them through context menus. The scene's items are the source: rebuild() makes
 * a tile for each, and setDeviceProcessors() joins processors to tiles by device name, adding
 * items for names it cannot find. Positions are stored as fractions of the picture, and
 * repositionElements() turns them into pixels with the rectangle in m_left, m_top, m_width and
 * m_height. Painting and placing read the same rectangle, so it must be refreshed whenever the
 * size, the scene or the picture changes.
 */
#include "pipeline/ui/visualsetupwidget.h"

#include "devices/abstractdevice.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/minideviceview.h"
#include "pipeline/visualdeviceitem.h"
#include "pipeline/visualsetup.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/sigmoradatabase.h"
#include "studio/subjectinfo.h"
#include "widgets/mediahelper.h"
#include "widgets/stylehelper.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QSet>

#include <algorithm>

namespace {

QIcon menuIcon(const QString& path)
{
    return StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030"));
}

} // namespace

VisualSetupWidget::VisualSetupWidget(QWidget* parent)
    : QWidget(parent)
    , m_connections(QString())
{
    setContentsMargins(0, 0, 0, 0);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // exec() returns once the menu has closed, so the menu can be deleted right after it. The
    // delete also covers the null that an empty scene gives.
    connect(this, &QWidget::customContextMenuRequested, this, [this](QPoint point) {
        QMenu* menu = createPictureMenu(point);
        if (menu)
            menu->exec(QCursor::pos());
        delete menu;
    });
}

VisualSetupWidget::~VisualSetupWidget()
{
    m_connections.clear();
}

void VisualSetupWidget::setVisualSetup(VisualSetup* scene)
{
    // The list holds links to the old scene and to its tiles, so it is emptied before the scene
    // changes. rebuild() runs for a null scene too, which is how the old tiles are taken away.
    m_connections.clear();
    m_scene = scene;
    if (scene) {
        scene->setAutoSave(true);
        m_connections << connect(scene, &VisualSetup::changedBackgroundImage, this, [this]() { repositionElements(); });
    }
    rebuild();
}

VisualSetup* VisualSetupWidget::visualSetup() const
{
    return m_scene;
}

QImage VisualSetupWidget::picture(const QString& path)
{
    // A picture is loaded on the first request for its path and then reused, as each repaint asks
    // for it. A load that fails is kept as a null image, which the callers test for.
    auto it = m_imageCache.find(path);
    if (it == m_imageCache.end())
        it = m_imageCache.insert(path, QImage(path));
    return *it;
}

double VisualSetupWidget::aspectRatio()
{
    if (!m_scene)
        return 1;
    const QString ratio = m_scene->getAspectRatio();
    // A ratio of 16:9 gives about 1.78, while a wrong number of parts or a part that is not a
    // positive number gives 1. The value auto, or text without a colon, goes on to the proportions
    // of the background picture.
    if (ratio != QLatin1String("auto") && ratio.contains(QLatin1Char(':'))) {
        const QStringList parts = ratio.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        if (parts.size() != 2)
            return 1;
        const double a = parts.at(0).toDouble();
        const double b = parts.at(1).toDouble();
        return a > 0 && b > 0 ? a / b : 1;
    }
    if (m_scene->getBackgroundImage().isEmpty())
        return 1;
    const QImage image = picture(m_scene->getBackgroundImage());
    return !image.isNull() && image.height() != 0 ? double(image.width()) / image.height() : 1;
}

void VisualSetupWidget::repositionElements()
{
    if (!m_scene)
        return;
    double r = aspectRatio();
    // The negated test also catches a NaN, which a plain r <= 0 would let through.
    if (!(r > 0))
        r = 1;
    const int w = width();
    const int h = height();
    m_left = 0;
    m_top = 0;
    m_width = w;
    m_height = h;
    // Fits the largest rectangle of ratio r into the widget and centres it. At 800 by 400 with r =
    // 1 the widget is too wide, so m_width becomes 400 and m_left 200; a widget too tall for r
    // gets its margins above and below instead.
    if (h > 0 && double(w) / h >= r) {
        m_width = int(h * r);
        m_left = int((w - m_width) * 0.5);
    } else {
        m_height = int(w / r);
        m_top = int((h - m_height) * 0.5);
    }
    int unplaced = 0;
    for (VisualDeviceItem* item : std::as_const(m_scene->deviceItems->items)) {
        // Items and tiles are matched by name, not by index, and an item without a tile is passed
        // over.
        MiniDeviceView* tile = nullptr;
        for (MiniDeviceView* each : std::as_const(m_tiles)) {
            if (each->deviceName() == item->getTitle()) {
                tile = each;
                break;
            }
        }
        if (!tile)
            continue;
        const int s = std::max(tile->width(), tile->height());
        const int half = s / 2;
        const float x = float(item->getx());
        const float y = float(item->gety());
        int left;
        int top;
        // Both coordinates at or below 0 mean that the device has no place yet:
        // setDeviceProcessors() stores -1 and a reset stores 0. One positive coordinate is enough
        // to count as placed.
        if (x <= 0 && y <= 0) {
            // side by side, a whole tile apart so that no tile hides another's name; a full row goes on above
            const int perRow = std::max(1, m_width / std::max(1, s));
            // With m_width 400 and s 100 a row holds 4 tiles. The fifth, with unplaced at 4,
            // starts at the left edge again, and its top lies 100 * (4 / 4 + 1) = 200 above the
            // picture's bottom.
            left = m_left + (unplaced % perRow) * s;
            top = m_top + m_height - s * (unplaced / perRow + 1);
            ++unplaced;
        } else {
            // The stored fraction marks the middle of the tile, hence the half taken off. With
            // m_width 400, m_left 200 and s 100, an x of 0.5 gives 200 + 200 - 50 = 350.
            left = int(float(m_width) * x + float(m_left) - float(half));
            top = int(float(m_height) * y + float(m_top) - float(half));
        }
        tile->move(left, top);
        tile->show();
    }
    update();
}

void VisualSetupWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Tile positions and the picture rectangle depend on the widget's size, so both are worked out
    // again on each resize.
    repositionElements();
}

void VisualSetupWidget::paintEvent(QPaintEvent*)
{
    if (width() == 0 || height() == 0)
        return;
    QPainter painter(this);
    // blended, not copied: copying transparency would punch a black hole through what lies beneath
    painter.fillRect(rect(), Qt::transparent);
    if (!m_scene || m_width <= 0 || m_height <= 0)
        return;
    painter.translate(m_left, m_top);
    // The picture and the prepainter go into an image of their own, so the prepainter works in
    // coordinates that start at the picture's corner and cannot draw outside it. A new QImage has
    // undefined pixels, hence the fill.
    QImage image(m_width, m_height, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    {
        // The enclosing block ends this painter before the finished image is drawn on the widget.
        QPainter inner(&image);
        if (!m_scene->getBackgroundImage().isEmpty()) {
            const QImage source = picture(m_scene->getBackgroundImage());
            if (!source.isNull()) {
                const QImage scaled = source.scaled(m_width, m_height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                inner.drawImage(QRect(0, 0, m_width, m_height), scaled);
            }
        }
        // Drawn over the picture but beneath the tiles, which are child widgets and paint after
        // their parent.
        if (m_prepainter.isCallable())
            m_prepainter(inner, m_width, m_height);
    }
    painter.drawImage(QRect(0, 0, m_width, m_height), image);
}

void VisualSetupWidget::setPrepainter(const QObject* context, Prepainter painter)
{
    m_prepainter = {context, std::move(painter)};
    update();
}

void VisualSetupWidget::rebuild()
{
    // Deletion is put off because rebuild() can be started from a tile's own context menu, while
    // the signal of that tile is still being handled. Without a parent the tile would not be
    // deleted along with this widget, so deleteLater() is needed.
    for (MiniDeviceView* tile : std::as_const(m_tiles)) {
        tile->hide();
        tile->setParent(nullptr);
        tile->deleteLater();
    }
    m_tiles.clear();
    if (!m_scene)
        return;
    for (VisualDeviceItem* item : std::as_const(m_scene->deviceItems->items)) {
        auto* tile = new MiniDeviceView(this);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setContextMenuPolicy(Qt::CustomContextMenu);
        m_connections << connect(tile, &QWidget::customContextMenuRequested, this, [this, tile]() {
            QMenu* menu = createTileMenu(tile);
            if (menu)
                menu->exec(QCursor::pos());
            delete menu;
        });
        tile->setDeviceName(item->getTitle());
        tile->setDeviceDesc(item->getDesc());
        // A new tile knows no range, so it gets the last one that setEMGminMax() kept.
        tile->setMinMaxValue(float(m_emgMin), float(m_emgMax));
        m_tiles.append(tile);
    }
    repositionElements();
    // The new tiles have no processors yet, so the remembered ones are joined again. Those deleted
    // in the meantime have become null and are left out.
    QList<DeviceProcessor*> processors;
    for (const QPointer<DeviceProcessor>& processor : std::as_const(m_processors)) {
        if (processor)
            processors.append(processor);
    }
    setDeviceProcessors(processors);
}

void VisualSetupWidget::setDeviceProcessors(QList<DeviceProcessor*> processors)
{
    // All tiles let go first, so that one whose device is absent from the new list does not hold
    // on to its old processor.
    for (MiniDeviceView* tile : std::as_const(m_tiles))
        tile->setProcessor(nullptr);
    bool added = false;
    for (DeviceProcessor* processor : std::as_const(processors)) {
        if (!processor || !processor->device())
            continue;
        const QString name = processor->device()->name();
        MiniDeviceView* tile = nullptr;
        for (MiniDeviceView* each : std::as_const(m_tiles)) {
            if (each->deviceName() == name) {
                tile = each;
                break;
            }
        }
        if (tile) {
            tile->setProcessor(processor);
        } else if (m_scene) {
            // A device the scene does not know gets an item marked as unplaced. Its tile comes
            // from the rebuild() at the end.
            auto* item = new VisualDeviceItem();
            item->setTitle(name);
            item->setx(-1);
            item->sety(-1);
            m_scene->deviceItems->addItem(item);
            added = true;
        }
    }
    // Stored before rebuild(), which reads m_processors and calls this method again. On that
    // second pass the added names have tiles, so nothing more is added and the mutual calls end in
    // update().
    m_processors.clear();
    for (DeviceProcessor* processor : std::as_const(processors))
        m_processors.append(processor);
    if (added)
        rebuild();
    else
        update();
}

void VisualSetupWidget::setEMGminMax(double minimum, double maximum)
{
    m_emgMin = minimum;
    m_emgMax = maximum;
    for (MiniDeviceView* tile : std::as_const(m_tiles))
        tile->setMinMaxValue(float(minimum), float(maximum));
}

QMap<QString, QPointF> VisualSetupWidget::getAbsolutePositions() const
{
    QMap<QString, QPointF> positions;
    // Gives tile centres in pixels from the picture's corner, not the widget's. A tile at x 350
    // and 100 wide, with m_left 200, yields 350 - 200 + 50 = 200.
    for (MiniDeviceView* tile : m_tiles)
        positions.insert(tile->deviceName(), QPointF(tile->x() - m_left + tile->width() / 2,
                                                     tile->y() - m_top + tile->height() / 2));
    return positions;
}

void VisualSetupWidget::setCanAssignUser(bool on)
{
    // Read when a tile menu is built, so a menu already open does not change.
    m_canAssignUser = on;
}

void VisualSetupWidget::setDataOffline(QString deviceName, double value, bool)
{
    // The value goes to the first tile of that name; a name without a tile is ignored.
    for (MiniDeviceView* tile : std::as_const(m_tiles)) {
        if (tile->deviceName() == deviceName) {
            tile->setOfflineValue(value);
            return;
        }
    }
}

void VisualSetupWidget::placeDevice(const QString& name, QPoint point)
{
    // A picture without area would make the divisions below divide by zero.
    if (!m_scene || m_width <= 0 || m_height <= 0)
        return;
    VisualDeviceItem* item = m_scene->deviceItemByTitle(name);
    if (!item)
        return;
    // The inverse of the placed case in repositionElements(): with m_left 200 and m_width 400, a
    // click at 300 is stored as 0.25.
    const float x = float(point.x() - m_left) / float(m_width);
    const float y = float(point.y() - m_top) / float(m_height);
    item->setx(x);
    item->sety(y);
    emit deviceRepositioned(name, QPointF(x, y));
    repositionElements();
}

void VisualSetupWidget::resetAllPositions()
{
    if (!m_scene)
        return;
    for (VisualDeviceItem* item : std::as_const(m_scene->deviceItems->items)) {
        // Zero in both coordinates reads as unplaced, so the tiles return to the rows at the
        // bottom of the picture.
        item->setxy(0, 0);
        item->setDesc(QString());
    }
    repositionElements();
}

QMenu* VisualSetupWidget::createPictureMenu(QPoint point)
{
    if (!m_scene || m_scene->deviceItems->items.isEmpty())
        return nullptr;
    auto* menu = new QMenu();
    QMenu* place = menu->addMenu(menuIcon(QStringLiteral(":/resources/icons/location-on.svg")), tr("Place device"));
    QStringList names;
    for (MiniDeviceView* tile : std::as_const(m_tiles)) {
        if (!names.contains(tile->deviceName()))
            names.append(tile->deviceName());
    }
    std::sort(names.begin(), names.end());
    for (const QString& name : std::as_const(names)) {
        QAction* action = place->addAction(name);
        // The action keeps the point of the right click, so the device goes there and not to where
        // the cursor is when its name is picked.
        connect(action, &QAction::triggered, this, [this, name, point]() { placeDevice(name, point); });
    }
    menu->addSeparator();
    QAction* reset = menu->addAction(menuIcon(QStringLiteral(":/resources/icons/location-off.svg")),
                                     tr("Сбросить положение всех устройств"));
    connect(reset, &QAction::triggered, this, [this]() { resetAllPositions(); });
    StyleHelper::ShowIconsInMenu(menu);
    return menu;
}

void VisualSetupWidget::removeTile(MiniDeviceView* tile)
{
    tile->hide();
    tile->setParent(nullptr);
    // Taken out of m_tiles before the deferred deletion, so no later loop over the list meets a
    // deleted tile.
    m_tiles.removeAll(tile);
    tile->deleteLater();
}

QMenu* VisualSetupWidget::createTileMenu(MiniDeviceView* tile)
{
    if (!m_scene || !tile)
        return nullptr;
    auto* menu = new QMenu();
    const QString name = tile->deviceName();
    menu->addAction(name)->setEnabled(false);
    menu->addSeparator();

    if (m_canAssignUser) {
        QMenu* assign = menu->addMenu(menuIcon(QStringLiteral(":/resources/icons/subject_human.svg")), tr("Assign user"));
        AbstractDatabasedStudioModel* model = AbstractDatabasedStudioModel::Instance();
        if (model && model->database()) {
            const QList<SubjectInfo*> subjects = model->database()->subjects({}, QStringLiteral("name"), true);
            for (SubjectInfo* subject : subjects) {
                // The action captures this string and not the subject, so it does not depend on
                // how long the subject object lives.
                const QString guid = subject->getGUID();
                QAction* action = assign->addAction(menuIcon(QStringLiteral(":/resources/icons/subject_human.svg")),
                                                    subject->shortName());
                connect(action, &QAction::triggered, this, [this, name, guid]() { emit onAssignUser(name, guid); });
            }
        }
        menu->addSeparator();
    }

    VisualDeviceItem* item = m_scene->deviceItemByTitle(name);
    if (item) {
        // Removal is offered only for tiles whose valid() is false.
        if (!tile->valid()) {
            const QIcon close = StyleHelper::ColoredIcon(QStringLiteral(":/icons/close.svg"), QStringLiteral("#FFF"),
                                                         QStringLiteral("#303030"));
            // The tile may be replaced by a rebuild() while the menu is open; the guarded pointer
            // then turns null and the action does nothing.
            QPointer<MiniDeviceView> target = tile;
            QAction* removeOne = menu->addAction(close, tr("Remove this device from view"));
            connect(removeOne, &QAction::triggered, this, [this, target]() {
                if (!m_scene || !target)
                    return;
                VisualDeviceItem* found = m_scene->deviceItemByTitle(target->deviceName());
                const qsizetype index = m_scene->deviceItems->items.indexOf(found);
                if (index >= 0) {
                    m_scene->deviceItems->removeAt(int(index));
                    found->deleteLater();
                }
                removeTile(target);
                // rebuild() joins the remembered processors again, so a device that still has one
                // there comes back as a new unplaced item.
                rebuild();
            });
            QAction* removeAll = menu->addAction(close, tr("Remove all not present devices from view"));
            connect(removeAll, &QAction::triggered, this, [this]() {
                if (!m_scene)
                    return;
                // The loop runs over a copy because removeTile() takes entries out of m_tiles.
                const QList<MiniDeviceView*> tiles = m_tiles;
                for (MiniDeviceView* each : tiles) {
                    if (each->valid())
                        continue;
                    VisualDeviceItem* found = m_scene->deviceItemByTitle(each->deviceName());
                    const qsizetype index = m_scene->deviceItems->items.indexOf(found);
                    if (found && index >= 0) {
                        m_scene->deviceItems->removeAt(int(index));
                        found->deleteLater();
                    }
                    removeTile(each);
                }
                rebuild();
            });
        }
        // The opposite of the unplaced test in repositionElements(), so the entry appears only
        // when there is a position to reset.
        if (item->getx() > 0 || item->gety() > 0) {
            QAction* reset = menu->addAction(menuIcon(QStringLiteral(":/resources/icons/location-off.svg")),
                                             tr("Reset device position"));
            // Works by name and looks the item up again, as the one found for the menu may have
            // left the scene by the time the action runs.
            connect(reset, &QAction::triggered, this, [this, name]() {
                if (!m_scene)
                    return;
                if (VisualDeviceItem* found = m_scene->deviceItemByTitle(name)) {
                    found->setxy(0, 0);
                    found->setDesc(QString());
                }
                rebuild();
            });
        }
        if (name.contains(QStringLiteral("EMG-KORA"), Qt::CaseInsensitive)) {
            menu->addSeparator();
            QPointer<MiniDeviceView> target = tile;
            QAction* flash = menu->addAction(MediaHelper::icon(QStringLiteral(":/resources/icons/flash_green.svg")),
                                             tr("Device flash"));
            connect(flash, &QAction::triggered, this, [target]() {
                // The tile, its processor and the device can each be gone when the action runs, so
                // all three are tested before the command is sent.
                if (target && target->processor() && target->processor()->device())
                    target->processor()->device()->customCommand(QStringLiteral("blink"));
            });
        }
    }
    StyleHelper::ShowIconsInMenu(menu);
    return menu;
}
