/*
 * Lets devices be placed on the muscles of a body picture and names them after the spot. The
 * regions are polygons in fractions of the picture; paintMuscles scales them to draw the outlines,
 * and testPointPosition searches the same cached map when a tile is dropped, whose result becomes
 * the device's title and the tile's description. The page also adds two EMG limit editors to the
 * toolbar. Their changes go through applyEmgLimits to the scene and the processing defaults, and
 * updateEMGsettingsVisibility shows them when an EMG device is present in the visual layout.
 */
#include "live/ui/pagerizerid.h"

#include "devices/abstractdevice.h"
#include "live/livelog.h"
#include "live/ui/scrollablehbox.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/devicesettings.h"
#include "pipeline/ui/visualsetupwidget.h"
#include "pipeline/visualdeviceitem.h"
#include "pipeline/visualsetup.h"
#include "settings/ui/propertylistcontrol.h"
#include "shell/studiopagetypes.h"
#include "widgets/iconwidget.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>

namespace {

// One muscle outline. Prefix, word and space together make the name, which must be unique because
// it is the key of the map built from this table.
struct Region
{
    const char* prefix;
    const char* word;
    // Does not mark a fixed view: the spaced deltoid and upperLeg lie on the back, the spaced
    // forearm on the front.
    bool space;
    // Corners in drawing order, as fractions of the picture's width and height: an x of 0.25 is
    // 200 on a picture 800 wide.
    QPointF a, b, c, d;
};

// Front view in the picture's left half, back view in its right half; the subject's right is on the left of
// the front view. The space tells apart the two views of one muscle.
const Region regions[] = {
    {"L-", "deltoid", false, {0.342792, 0.204313}, {0.381385, 0.22361}, {0.383655, 0.269012}, {0.346198, 0.263337}},
    {"R-", "deltoid", false, {0.163451, 0.204313}, {0.162316, 0.265607}, {0.127128, 0.271283}, {0.132804, 0.216799}},
    {"L-", "deltoid", true, {0.649262, 0.205448}, {0.651532, 0.257662}, {0.61294, 0.276958}, {0.616345, 0.217934}},
    {"R-", "deltoid", true, {0.849035, 0.209989}, {0.868331, 0.229285}, {0.868331, 0.255392}, {0.835414, 0.256527}},
    {"R-", "biceps", false, {0.131669, 0.291714}, {0.175936, 0.284904}, {0.170261, 0.357548}, {0.124858, 0.337117}},
    {"L-", "biceps", false, {0.340522, 0.30647}, {0.385925, 0.297389}, {0.38933, 0.347333}, {0.346198, 0.359818}},
    {"R-", "chest", false, {0.186152, 0.244041}, {0.242906, 0.236095}, {0.248581, 0.321226}, {0.191827, 0.31101}},
    {"L-", "chest", false, {0.266742, 0.242906}, {0.325766, 0.236095}, {0.324631, 0.322361}, {0.261067, 0.321226}},
    {"R-", "upperLeg", false, {0.164586, 0.526674}, {0.245176, 0.53916}, {0.22815, 0.653803}, {0.166856, 0.645857}},
    {"L-", "upperLeg", false, {0.265607, 0.53462}, {0.349603, 0.525539}, {0.346198, 0.661748}, {0.281498, 0.659478}},
    {"L-", "trapezoid", false, {0.652667, 0.205448}, {0.712826, 0.172531}, {0.730987, 0.229285}, {0.651532, 0.23269}},
    {"R-", "trapezoid", false, {0.772985, 0.180477}, {0.84563, 0.211124}, {0.836549, 0.238366}, {0.753689, 0.236095}},
    {"R-", "neck", false, {0.745743, 0.139614}, {0.77185, 0.143019}, {0.783201, 0.183882}, {0.748014, 0.182747}},
    {"L-", "neck", false, {0.712826, 0.146425}, {0.740068, 0.143019}, {0.745743, 0.190692}, {0.708286, 0.178207}},
    {"L-", "wide", false, {0.733258, 0.257662}, {0.735528, 0.357548}, {0.676504, 0.365494}, {0.667423, 0.254257}},
    {"R-", "wide", false, {0.745743, 0.250851}, {0.821793, 0.262202}, {0.811578, 0.371169}, {0.745743, 0.375709}},
    {"L-", "triceps", false, {0.61975, 0.276958}, {0.665153, 0.295119}, {0.654938, 0.365494}, {0.604994, 0.345062}},
    {"R-", "triceps", false, {0.817253, 0.272418}, {0.868331, 0.265607}, {0.874007, 0.339387}, {0.826334, 0.351873}},
    {"L-", "belt", false, {0.670829, 0.38706}, {0.734393, 0.392736}, {0.741203, 0.447219}, {0.668558, 0.448354}},
    {"R-", "belt", false, {0.746879, 0.452894}, {0.744608, 0.38706}, {0.810443, 0.37798}, {0.821793, 0.451759}},
    {"R-", "forearm", false, {0.835414, 0.385925}, {0.883087, 0.367764}, {0.901249, 0.457435}, {0.871737, 0.46538}},
    {"L-", "forearm", false, {0.602724, 0.355278}, {0.654938, 0.371169}, {0.611805, 0.46765}, {0.580023, 0.455165}},
    {"R-", "forearm", true, {0.115778, 0.368899}, {0.164586, 0.38252}, {0.129398, 0.459705}, {0.096481, 0.4563}},
    {"L-", "forearm", true, {0.350738, 0.385925}, {0.399546, 0.371169}, {0.422247, 0.46311}, {0.38933, 0.474461}},
    {"L-", "upperLeg", true, {0.654938, 0.551646}, {0.729852, 0.559591}, {0.715096, 0.671964}, {0.657208, 0.666288}},
    {"R-", "upperLeg", true, {0.751419, 0.553916}, {0.836549, 0.5437}, {0.833144, 0.656073}, {0.76504, 0.666288}},
    {"L-", "bottomLeg", false, {0.645857, 0.729852}, {0.701476, 0.724177}, {0.687855, 0.844495}, {0.660613, 0.844495}},
    {"R-", "bottomLeg", false, {0.777526, 0.711691}, {0.833144, 0.708286}, {0.827469, 0.856981}, {0.794552, 0.864926}},
};

// For the translation tools: the words are looked up by these texts.
[[maybe_unused]] const char* const muscleWords[] = {
    QT_TRANSLATE_NOOP("PageRizeRiD", "deltoid"),   QT_TRANSLATE_NOOP("PageRizeRiD", "biceps"),
    QT_TRANSLATE_NOOP("PageRizeRiD", "chest"),     QT_TRANSLATE_NOOP("PageRizeRiD", "upperLeg"),
    QT_TRANSLATE_NOOP("PageRizeRiD", "trapezoid"), QT_TRANSLATE_NOOP("PageRizeRiD", "neck"),
    QT_TRANSLATE_NOOP("PageRizeRiD", "wide"),      QT_TRANSLATE_NOOP("PageRizeRiD", "triceps"),
    QT_TRANSLATE_NOOP("PageRizeRiD", "belt"),      QT_TRANSLATE_NOOP("PageRizeRiD", "forearm"),
    QT_TRANSLATE_NOOP("PageRizeRiD", "bottomLeg"),
};

// The path is also the mark by which paintMuscles knows that the outlines fit the picture, so both
// uses must share this constant.
const QString Silhouette = QStringLiteral(":/resources/images/emg-silhouette.png");

} // namespace

PageRizeRiD::PageRizeRiD(QWidget* parent)
    : PageVezuVedoExG(parent)
{
}

QString PageRizeRiD::pageType() const
{
    return SG_PAGE_RIZERID;
}

// Builds the map from translated words, so its keys and their order depend on the current
// language.
QMap<QString, QPolygonF> PageRizeRiD::muscleRegions()
{
    QMap<QString, QPolygonF> named;
    for (const Region& region : regions) {
        // Without translation the left deltoid gives "L-deltoid" for the front and "L-deltoid "
        // for the back. Lacking the space, the second insert would replace the first.
        const QString name = QString::fromLatin1(region.prefix)
                             + QCoreApplication::translate("PageRizeRiD", region.word)
                             + (region.space ? QStringLiteral(" ") : QString());
        named.insert(name, QPolygonF({region.a, region.b, region.c, region.d}));
    }
    return named;
}

// The point must be in the same fractions as the polygons. With untranslated names, (0.36, 0.23)
// falls in "L-deltoid"; a point outside all regions gives an empty string.
QString PageRizeRiD::regionAt(const QMap<QString, QPolygonF>& regions, QPointF point)
{
    // overlapping regions go to the name that sorts first
    for (auto it = regions.cbegin(); it != regions.cend(); ++it) {
        if (it.value().containsPoint(point, Qt::OddEvenFill))
            return it.key();
    }
    return QString();
}

QString PageRizeRiD::testPointPosition(QPointF point)
{
    // Filled at the first use, here or in paintMuscles, and then kept: the names stay in the
    // language of that moment.
    if (polys.isEmpty())
        polys = muscleRegions();
    return regionAt(polys, point);
}

void PageRizeRiD::onPreloadSettings()
{
    PageVezuVedoExG::onPreloadSettings();
    // Unlike an unconditional default, a picture that is already set is left alone.
    if (!m_visualSetup || !m_visualSetup->getBackgroundImage().isEmpty())
        return;
    // the scene's file is read next and keeps its own picture: nothing may be saved over it before
    const bool autoSave = m_visualSetup->getAutoSave();
    m_visualSetup->setAutoSave(false);
    m_visualSetup->setBackgroundImage(Silhouette);
    // Returns to the earlier setting, which may have been off.
    m_visualSetup->setAutoSave(autoSave);
}

// The editors are built and listed before applyEmgLimits and updateEMGsettingsVisibility run, as
// both work on that list.
bool PageRizeRiD::onVisualSetupLoad()
{
    PageVezuVedoExG::onVisualSetupLoad();
    AbstractGridSettings* sets = settings();

    // Bound to the settings object itself: an edit comes back as its change signal, which is
    // connected further down to applyEmgLimits.
    auto* lowerEditor = new PropertyListControl(sets, QStringLiteral("VisualEmgLowerLimit"),
                                                PropertyListControl::ViewSingleProperty);
    lowerEditor->showHeader(QStringLiteral("VisualEmgLowerLimit"), false);
    auto* lowerIcon = new IconWidget(QStringLiteral(":/resources/icons/emg-lower-limit.svg"), QString(), QSize(-1, -1),
                                     QString());
    lowerIcon->setFixedSize(24, 24);
    auto* upperEditor = new PropertyListControl(sets, QStringLiteral("VisualEmgUpperLimit"),
                                                PropertyListControl::ViewSingleProperty);
    upperEditor->showHeader(QStringLiteral("VisualEmgUpperLimit"), false);
    auto* upperIcon = new IconWidget(QStringLiteral(":/resources/icons/emg-upper-limit.svg"), QString(), QSize(-1, -1),
                                     QString());
    upperIcon->setFixedSize(24, 24);

    // Shown in the visual layout only, and only with an EMG device: both rules are applied together here,
    // so that a rebuild of the device views cannot show them on a page without EMG.
    m_emgLimitWidgets = {lowerIcon, lowerEditor, upperIcon, upperEditor};
    // Toolbar order follows the list, which puts each icon before its editor.
    for (QWidget* widget : std::as_const(m_emgLimitWidgets))
        m_toolbar->addWidget(widget);
    for (IconWidget* icon : {lowerIcon, upperIcon}) {
        const QString path = icon == lowerIcon ? QStringLiteral(":/resources/icons/emg-lower-limit.svg")
                                               : QStringLiteral(":/resources/icons/emg-upper-limit.svg");
        // Icon and path are captured by value, because the link outlives this loop and its
        // variables.
        StyleHelper::Link(icon, [icon, path] {
            icon->setIcon(path, StyleHelper::Instance()->isDark() ? QStringLiteral("#FFF") : QString());
        });
    }
    // One of two triggers for the visibility; the other is devicesChanged, since either the mode
    // or the devices can alter the answer.
    m_connections << connect(this, &AbstractGridPage::viewModeChanged, this,
                             &PageRizeRiD::updateEMGsettingsVisibility);

    if (m_visualSetupWidget) {
        m_connections << connect(m_visualSetupWidget, &VisualSetupWidget::deviceRepositioned, this,
                                 [this](QString name, QPointF position) { onDeviceRepositioned(name, position); });
        m_visualSetupWidget->setPrepainter(this, [this](QPainter& painter, int w, int h) { paintMuscles(painter, w, h); });
        // Becomes null when the scene is deleted, so a later theme change finds nothing to update.
        // A repaint is enough for the new theme, as paintMuscles asks for the colour each time.
        QPointer<VisualSetupWidget> scene(m_visualSetupWidget);
        StyleHelper::Link(m_visualSetupWidget, [scene] {
            if (scene)
                scene->update();
        });
    }
    m_connections << connect(sets, &AbstractGridSettings::changedVisualEmgLowerLimit, this,
                             [this] { applyEmgLimits(); });
    m_connections << connect(sets, &AbstractGridSettings::changedVisualEmgUpperLimit, this,
                             [this] { applyEmgLimits(); });
    // The signals report later changes alone; the limits already in the settings have to be
    // applied once by hand.
    applyEmgLimits();

    // Sets the first state for the same reason, before the device signal is connected.
    updateEMGsettingsVisibility();
    m_connections << connect(this, &AbstractGridPage::devicesChanged, this,
                             &PageRizeRiD::updateEMGsettingsVisibility);
    return true;
}

void PageRizeRiD::paintMuscles(QPainter& painter, int width, int height) const
{
    // The muscles a tile can be dropped on, over the silhouette only, in the theme's secondary text colour:
    // drawn into the picture, faint grey, they all but vanished on the dark ground.
    if (!m_visualSetup || m_visualSetup->getBackgroundImage() != Silhouette)
        return;
    // The outlines and the drop test read the same map, so what is drawn is what can be hit.
    if (polys.isEmpty())
        polys = muscleRegions();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(StyleHelper::ThemeColor(QStringLiteral("--n-sub-text"), QColor(0x666666)), 1.5));
    painter.setBrush(Qt::NoBrush);
    // The points are scaled, not the painter; otherwise the 1.5 pen would be stretched along with
    // the picture. On 800 by 600 the point (0.5, 0.06) becomes (400, 36).
    const QTransform toPicture = QTransform::fromScale(width, height);
    for (const QPolygonF& region : std::as_const(polys))
        painter.drawPolygon(toPicture.map(region));
    // the line between the front and the back view
    painter.drawLine(toPicture.map(QLineF(0.5, 0.06, 0.5, 0.94)));
    painter.restore();
}

// Gives the device the name of the muscle under its tile. The position is compared with the
// regions as it comes, so it has to be in fractions of the picture.
void PageRizeRiD::onDeviceRepositioned(const QString& deviceName, QPointF position)
{
    qCDebug(lcLive) << "REP" << deviceName << position;
    if (!m_visualSetup)
        return;
    // Empty when the tile lies on no muscle; title and description are then cleared, not left at
    // the last muscle.
    const QString name = testPointPosition(position);
    DeviceProcessor* processor = deviceProcessorByName(deviceName);
    // The settings and the scene's tile are updated independently, so a missing processor does not
    // keep the tile from getting its text.
    if (processor && processor->device() && processor->deviceSettings())
        processor->deviceSettings()->setTitle(name);
    // The tile is looked up by the device's name; the muscle goes into its description and leaves
    // that key as it was.
    if (VisualDeviceItem* item = m_visualSetup->deviceItemByTitle(deviceName)) {
        qCDebug(lcLive) << "Visual dev found";
        item->setDesc(name);
        if (m_visualSetupWidget)
            m_visualSetupWidget->rebuild();
    }
}

// Checks the two limits as a pair and passes them on when they form a range. It runs after a
// change of either, so one edit can also make the other limit valid again.
void PageRizeRiD::applyEmgLimits()
{
    if (!m_visualSetupWidget || !m_settings)
        return;
    const double lower = m_settings->getVisualEmgLowerLimit();
    const double upper = m_settings->getVisualEmgUpperLimit();
    // the LED level divides by the width of the range: an empty or inverted one keeps the range in force
    m_emgLimitsValid = lower < upper;
    // An empty hint also removes the tooltip left by an earlier invalid range. Limits of 50 and 40
    // give the hint, and so do two equal ones.
    const QString hint = m_emgLimitsValid ? QString() : tr("The lower EMG limit must be below the upper one");
    // Odd positions are the editors, as the list alternates icon and editor. A change of that
    // order would mark the icons instead.
    for (qsizetype i = 1; i < m_emgLimitWidgets.size(); i += 2) {
        m_emgLimitWidgets[i]->setToolTip(hint);
        m_emgLimitWidgets[i]->setStyleSheet(m_emgLimitsValid ? QString()
                                                             : QStringLiteral("QAbstractSpinBox { color: #C30 }"));
    }
    // Scene and processing keep the last valid range while the editors show the rejected one in
    // red.
    if (!m_emgLimitsValid)
        return;
    m_visualSetupWidget->setEMGminMax(lower, upper);
    // Works on a copy of the current defaults, so that the fields other than the two limits keep
    // their values. The scene and the processing must get the same range.
    ProcessingDefaults defaults = processingDefaults();
    defaults.EMG_MIN = lower;
    defaults.EMG_MAX = upper;
    setProcessingDefaults(defaults, false);
}

// Decides for all four widgets at once, which keeps icons and editors together.
void PageRizeRiD::updateEMGsettingsVisibility()
{
    bool emg = false;
    // One EMG device is enough; empty processor slots are passed over.
    for (DeviceProcessor* processor : std::as_const(m_processors)) {
        if (processor && processor->isEMG()) {
            emg = true;
            break;
        }
    }
    // Both conditions are tested anew on each call, so it does not matter whether the mode or the
    // devices changed last. Without settings the widgets stay hidden.
    const bool shown = emg && m_settings && m_settings->getViewMode() == AbstractGridSettings::VisualLayout;
    for (QWidget* widget : std::as_const(m_emgLimitWidgets))
        widget->setVisible(shown);
}
