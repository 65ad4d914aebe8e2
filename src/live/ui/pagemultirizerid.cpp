/*
 * Compares the index results of several devices while they run and shows how near they are to each
 * other. onVisualSetupLoad builds the band buttons, the coherency table and a 100 ms timer; each
 * tick runs calcCoherency, which turns the processors' meditation and concentration results into
 * two square matrices. The matrices and the names that index them are kept for the link pens and
 * handed to the table, which also does the recording. The selected band picks the matrix: Alpha
 * reads meditation, Beta concentration, and None leaves dashed links. A saved record is filed
 * under its one subject or in the group folder.
 */
#include "live/ui/pagemultirizerid.h"

#include "core/fileutilities.h"
#include "devices/abstractdevice.h"
#include "live/livelog.h"
#include "live/ui/scrollablehbox.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/coherencytableview.h"
#include "pipeline/ui/visualsetupwidget.h"
#include "pipeline/visualsetup.h"
#include "settings/ui/propertylistcontrol.h"
#include "shell/studiopagetypes.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "widgets/iconwidget.h"
#include "widgets/mediahelper.h"
#include "widgets/menubutton.h"
#include "widgets/npushbutton.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// These texts are keys as well as tooltips: they must equal the entries of m_bandNames, or the
// lookups by band find nothing.
const QString None = QStringLiteral("None");
const QString Alpha = QStringLiteral("Alpha");
const QString Beta = QStringLiteral("Beta");

// Zero is what a cell keeps when no pair is computed for it, the diagonal of distinct names
// included; linkPen reads it as no result.
QList<QList<double>> zeros(int n)
{
    return QList<QList<double>>(n, QList<double>(n, 0.0));
}

// 100 for equal levels, lower the further apart; -1 when either side has no result yet.
double agreement(const MetaIndexResult& first, const MetaIndexResult& second)
{
    // The -1 keeps a missing result apart from a real comparison: levels 70 and 55 give 85, but an
    // invalid side must not look like a low agreement.
    if (!first.valid || !second.valid)
        return -1;
    return double(100.0f - std::fabs(first.result - second.result));
}

} // namespace

PageMultiRizeRiD::PageMultiRizeRiD(QWidget* parent)
    : PageVezuVedoExG(parent)
{
    // Half-transparent grey dashes stand for a link without a usable value. The dash lengths count
    // in pen widths, here 5 on and 5 off.
    m_noLinkPen = QPen(QColor(128, 128, 128, 127));
    m_noLinkPen.setDashPattern({5, 5});
    // Going through the setter also creates the default folder on disk, so it exists as soon as
    // the page does.
    setGroupFolder(FileUtilities::FolderSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                   + QStringLiteral("Records/MultiExG/"));
}

PageMultiRizeRiD::~PageMultiRizeRiD()
{
    // Comes first, while the members are intact and virtual calls still reach this class's
    // overrides; from the base destructor they no longer would.
    finish();
    // the table is in the page's mode stack only while the page has been loaded
    if (m_coherencyTable && !m_coherencyTable->parent())
        delete m_coherencyTable;
}

void PageMultiRizeRiD::setClock(Clock* clock)
{
    // The base takes the clock first, since clock() is read back for the table. A table built
    // later gets the clock in onVisualSetupLoad.
    PageVezuVedoExG::setClock(clock);
    if (m_coherencyTable)
        m_coherencyTable->table().setClock(this->clock());
}

void PageMultiRizeRiD::setGroupFolder(const QString& folder)
{
    // Kept with a trailing slash, so that names can be appended directly.
    m_groupFolder = FileUtilities::FolderSlash(folder);
    FileUtilities::createIfNotExists(m_groupFolder);
}

QString PageMultiRizeRiD::pageType() const
{
    return SG_PAGE_MULTIRIZERID;
}

bool PageMultiRizeRiD::isSingleSubject()
{
    return false;
}

QList<AbstractGridSettings::GridView> PageMultiRizeRiD::viewModes()
{
    // Coherency is the mode whose widget is the table, entered in m_modeWidgets by
    // onVisualSetupLoad.
    return {AbstractGridSettings::SingleDeviceSignal, AbstractGridSettings::AllDevicesSignals,
            AbstractGridSettings::VisualLayout, AbstractGridSettings::Coherency};
}

// Undoes what onVisualSetupLoad set running: the ticks stop, and the scene lets go of the painting
// lambda, which holds a bare pointer to this page.
void PageMultiRizeRiD::onGridFinish()
{
    PageVezuVedoExG::onGridFinish();
    if (m_coherencyTimer)
        m_coherencyTimer->stop();
    if (m_visualSetupWidget)
        m_visualSetupWidget->setPrepainter(nullptr, {});
}

void PageMultiRizeRiD::onStopRecord()
{
    PageVezuVedoExG::onStopRecord();
    if (m_coherencyTable)
        m_coherencyTable->stopRecord();
}

void PageMultiRizeRiD::onStartRecord(const QString& folder)
{
    PageVezuVedoExG::onStartRecord(folder);
    if (!m_coherencyTable)
        return;
    // the header names the devices of this moment, not of the last tick
    calcCoherency();
    // The file lies beside the other data of the record, in the folder given by the caller.
    const QString path = FileUtilities::FolderSlash(folder) + QStringLiteral("coherency.csv");
    // startRecord is tried whatever the number of devices, as it stands first in the condition.
    // With fewer than two names there is no pair to record, so a refusal is not worth a warning.
    // The log gets the folder's last name, not the whole path.
    if (!m_coherencyTable->startRecord(path) && m_coherencyNames.size() >= 2)
        qCWarning(lcLive, "coherency: %s cannot be written", qPrintable(QDir(folder).dirName()));
}

// Files the experiment by its subjects. The folder is both input and output: after a successful
// move it is set to the new place, and when the move returns an empty path it stays as the base
// left it.
void PageMultiRizeRiD::onPrepareSaveRecord(QString& folder)
{
    PageVezuVedoExG::onPrepareSaveRecord(folder);
    if (!m_experiment)
        return;
    // Distinct user codes in processor order. A device without a subject adds an empty code, which
    // counts as a code of its own: with codes A and empty the record is not one of a single
    // subject.
    QStringList guids;
    for (DeviceProcessor* processor : std::as_const(m_processors)) {
        if (processor && !guids.contains(processor->userCode()))
            guids.append(processor->userCode());
    }
    // Both the model and its database may be absent; the card is still saved then, but nothing is
    // moved.
    AbstractDatabasedStudioModel* model = AbstractDatabasedStudioModel::Instance();
    SigmoraDatabase* database = model ? model->database() : nullptr;
    const QString name = QDir(folder).dirName();
    const bool oneSubject = guids.size() == 1 && !guids.first().isEmpty();
    // Several codes share one field: devices with A, B, A give "A;B".
    m_experiment->setSubjectGuid(oneSubject ? guids.first() : guids.join(QStringLiteral(";")));
    // The card is written before the folder moves. A failure is reported but does not stop the
    // filing.
    if (!m_experiment->save())
        reportCardFailure();
    if (oneSubject) {
        // This call's result is used as the parent folder, so the record's own name is appended
        // below; the result of moveExperimentToFolder is taken as the full path.
        const QString subjectFolder = database ? database->moveExperimentToSubject(m_experiment, guids.first())
                                               : QString();
        if (!subjectFolder.isEmpty())
            folder = FileUtilities::FolderSlash(subjectFolder) + name + QStringLiteral("/");
        // A failed move ends here too: a record of one subject does not fall through to the group
        // folder.
        return;
    }
    if (!database)
        return;
    const QString moved = database->moveExperimentToFolder(m_experiment, m_groupFolder);
    if (!moved.isEmpty())
        folder = FileUtilities::FolderSlash(moved);
}

void PageMultiRizeRiD::onPreloadSettings()
{
    PageVezuVedoExG::onPreloadSettings();
    if (!m_visualSetup)
        return;
    // a default only: the scene's file, read next, keeps its own picture, and nothing is saved over it
    const bool autoSave = m_visualSetup->getAutoSave();
    m_visualSetup->setAutoSave(false);
    m_visualSetup->setBackgroundImage(QStringLiteral(":/resources/images/grid-eeg-class-proto.png"));
    // Puts back the earlier state instead of switching saving on, in case it was off before.
    m_visualSetup->setAutoSave(autoSave);
}

// The order of the steps matters: the table and the buttons must exist before updateBands sets
// their state, and the None and Alpha buttons before styleAlpha shapes them.
bool PageMultiRizeRiD::onVisualSetupLoad()
{
    PageVezuVedoExG::onVisualSetupLoad();

    // 1. Scene settings.
    auto* sceneSettings = new MenuButton(QIcon(), QString());
    StyleHelper::SetButtonIcon(sceneSettings, QStringLiteral(":/resources/icons/settings.svg"), QStringLiteral("#FFF"));
    auto* sceneProperties = new PropertyListControl(m_visualSetup);
    sceneProperties->setContentsMargins(8, 8, 8, 8);
    sceneSettings->addWidgetToMenu(sceneProperties);
    bindToModes(sceneSettings, {AbstractGridSettings::VisualLayout});
    m_toolbar->addWidget(sceneSettings);

    // 2. Subjects are given to devices on their tiles.
    if (m_visualSetupWidget)
        m_visualSetupWidget->setCanAssignUser(true);

    // 3-5. Band row.
    auto* bandRow = new QWidget();
    bandRow->setContentsMargins(0, 0, 0, 0);
    auto* bandLayout = new QHBoxLayout(bandRow);
    bandLayout->setContentsMargins(24, 0, 16, 0);
    bandLayout->setSpacing(0);
    auto* icon = new IconWidget(QStringLiteral(":/resources/icons/coherency.svg"));
    icon->setFixedSize(24, 24);
    // The icon is set again by the theme link, because its colour is part of the icon: white on
    // dark themes, no tint otherwise.
    StyleHelper::Link(icon, [icon] {
        icon->setIcon(QStringLiteral(":/resources/icons/coherency.svg"),
                      StyleHelper::Instance()->isDark() ? QStringLiteral("#FFF") : QString());
    });
    icon->setToolTip(QCoreApplication::translate("Generic", "Coherency"));
    bindToModes(icon, {AbstractGridSettings::VisualLayout});
    bandLayout->addWidget(icon, 0, Qt::AlignLeft | Qt::AlignVCenter);
    bandLayout->addSpacing(4);

    // Created without a parent. Until the mode stack adopts it, the page owns it, which is why the
    // destructor checks for a parent.
    m_coherencyTable = new CoherencyTableView();
    m_coherencyTable->table().setClock(clock());
    m_modeWidgets.insert(AbstractGridSettings::Coherency, m_coherencyTable);

    // What sets one band button apart; style holds just the corner shape, and modes the views in
    // which the button appears.
    struct Band
    {
        QString icon;
        QString color;
        int iconSize;
        QString style;
        QList<AbstractGridSettings::GridView> modes;
    };
    // None is left out of the table's modes, since updateBands shows the table's first matrix for
    // whatever is not Beta.
    const QList<AbstractGridSettings::GridView> both{AbstractGridSettings::VisualLayout,
                                                     AbstractGridSettings::Coherency};
    const QMap<QString, Band> bands{
        {None,
         {QStringLiteral(":/resources/icons/eye-off.svg"), QStringLiteral("#999"), 16,
          QStringLiteral("QPushButton { border-radius: 0; border-top-left-radius: 8px; border-bottom-left-radius: 8px }"),
          {AbstractGridSettings::VisualLayout}}},
        {Alpha,
         {QStringLiteral(":/resources/icons/alpha.svg"), QStringLiteral("#3C0"), 24,
          QStringLiteral("QPushButton { border-radius: 0 }"), both}},
        {Beta,
         {QStringLiteral(":/resources/icons/beta.svg"), QStringLiteral("#C30"), 24,
          QStringLiteral(
              "QPushButton { border-radius: 0; border-top-right-radius: 8px; border-bottom-right-radius: 8px }"),
          both}},
    };
    // Goes by the name list, not the map: the map sorts its keys and would put None last, though
    // its rounded corners are made for the left end.
    for (const QString& name : m_bandNames) {
        // A const QMap returns the entry by value; the reference keeps that copy alive for the
        // loop body.
        const Band& band = bands[name];
        auto* button = new NPushButton();
        button->setCheckable(true);
        button->setToolTip(name);
        button->setFixedSize(30, 30);
        button->setIcon(MediaHelper::iconColored(band.icon, band.color, QStringLiteral("#000")));
        button->setIconSize(QSize(band.iconSize, band.iconSize));
        m_bandShapes.insert(name, band.style);
        bindToModes(button, band.modes);
        // A click has already toggled the checkable button. selectBand sets the checks again, so
        // clicking the current band leaves it pressed.
        m_connections << connect(button, &QPushButton::clicked, this, [this, name] { selectBand(name); });
        bandLayout->addWidget(button);
        m_bandButtons.insert(name, button);
    }

    // 6. The buttons show the current band.
    updateBands();
    m_toolbar->addWidget(bandRow, 0, Qt::AlignLeft | Qt::AlignVCenter);

    // 7. Links between the tiles, drawn beneath them.
    if (m_visualSetupWidget)
        m_visualSetupWidget->setPrepainter(this, [this](QPainter& painter, int, int) { paintLinks(painter); });

    // 8. The agreement follows the levels every 100 ms.
    m_coherencyTimer = new QTimer(this);
    m_coherencyTimer->setInterval(100);
    // Queued, so the calculation runs from the event loop and not inside the timer's own signal.
    // The first tick comes after one interval.
    m_connections << connect(m_coherencyTimer, &QTimer::timeout, this, &PageMultiRizeRiD::calcCoherency,
                             Qt::QueuedConnection);
    m_coherencyTimer->start();

    // 9. "Alpha" opens the group wherever "None" is hidden; the group follows the theme.
    styleAlpha();
    // None comes and goes with the view mode, and each change moves the rounded left end between
    // None and Alpha.
    m_connections << connect(m_bandButtons[None], &NPushButton::onVisibleChanged, this, [this] { styleAlpha(); });
    StyleHelper::Link(bandRow, [this, sceneSettings] {
        applyBandStyles();
        // on the theme's face, where the white icon of dark themes shows
        sceneSettings->setStyleSheet(StyleHelper::Instance()->replaceThemeColors(QStringLiteral(
            "QPushButton { background: --n-btn-bg; border: 1px solid --n-btn-border; border-radius: 4px; "
            "padding: 2px 6px; } QPushButton:hover { background: --n-btn-hover-bg; }")));
    });
    return true;
}

// An unknown name changes nothing. The scene is merely asked to repaint, as linkPen reads the band
// while painting.
void PageMultiRizeRiD::selectBand(const QString& band)
{
    if (!m_bandNames.contains(band))
        return;
    m_currentBand = band;
    updateBands();
    if (m_visualSetupWidget)
        m_visualSetupWidget->update();
}

void PageMultiRizeRiD::updateBands()
{
    // Makes the buttons exclusive by hand. setChecked does not emit clicked, so this cannot lead
    // back into selectBand.
    for (auto it = m_bandButtons.cbegin(); it != m_bandButtons.cend(); ++it)
        it.value()->setChecked(it.key() == m_currentBand);
    if (!m_coherencyTable)
        return;
    // None counts as alpha here: colour and table index stay on the first matrix.
    const bool beta = m_currentBand == Beta;
    m_coherencyTable->setColor(beta ? BetaColor : AlphaColor);
    m_coherencyTable->setTableIndex(beta ? 1 : 0);
}

// Replaces the shape Alpha got from the band list. Its right border is dropped in both cases, so
// that it does not double with Beta's left one.
void PageMultiRizeRiD::styleAlpha()
{
    NPushButton* none = m_bandButtons.value(None);
    NPushButton* alpha = m_bandButtons.value(Alpha);
    if (!none || !alpha)
        return;
    // visible to its parent: the page itself may not be shown yet
    m_bandShapes.insert(Alpha, !none->isHidden()
                                   ? QStringLiteral("QPushButton { border-radius: 0; border-right: 0 }")
                                   : QStringLiteral("QPushButton { border-radius: 0; border-right: 0; "
                                                    "border-top-left-radius: 8px; border-bottom-left-radius: 8px }"));
    applyBandStyles();
}

void PageMultiRizeRiD::applyBandStyles()
{
    // the shapes need a face of the theme's buttons, and the selected band must show as pressed
    const QString face = StyleHelper::Instance()->replaceThemeColors(QStringLiteral(
        "QPushButton { background: --n-btn-bg; border: 1px solid --n-btn-border; } "
        "QPushButton:hover { background: --n-btn-hover-bg; } "
        "QPushButton:checked { background: --n-btn-pressed-bg; border-color: --n-btn-pressed-border; } "));
    // The shape goes after the face: of rules with equal selectors the later one wins, so
    // "border-right: 0" overrides the face's full border.
    for (auto it = m_bandButtons.cbegin(); it != m_bandButtons.cend(); ++it)
        it.value()->setStyleSheet(face + m_bandShapes.value(it.key()));
}

// Rebuilds the names and both matrices from scratch, so devices that have gone leave no old values
// behind.
void PageMultiRizeRiD::calcCoherency()
{
    // One entry for each processor, empty where there is no device, so that positions match
    // m_processors.
    QStringList names;
    for (DeviceProcessor* processor : std::as_const(m_processors)) {
        AbstractDevice* device = processor ? processor->device() : nullptr;
        names.append(device ? device->name() : QString());
    }
    const int n = int(names.size());
    QList<QList<double>> meditation = zeros(n);
    QList<QList<double>> concentration = zeros(n);
    for (int p = 0; p < n; ++p) {
        DeviceProcessor* first = m_processors[p];
        if (!first || !first->device() || names[p].contains(QStringLiteral("EMG")))
            continue;
        // Rows go by name because linkPen looks them up by name. With names A, B, A the third
        // device writes to row 0, and row and column 2 stay zero.
        const int g = int(names.indexOf(names[p]));
        const MetaIndexResult firstMeditation = first->meditation();
        const MetaIndexResult firstConcentration = first->concentration();
        for (int q = 0; q < n; ++q) {
            DeviceProcessor* second = m_processors[q];
            if (q == p || !second || !second->device())
                continue;
            const int f = int(names.indexOf(names[q]));
            const double a = agreement(firstMeditation, second->meditation());
            const double b = agreement(firstConcentration, second->concentration());
            // Written to both halves, so a lookup may name the pair in either order: meditation
            // levels 70 and 55 put 85 in both cells.
            meditation[g][f] = meditation[f][g] = a;
            concentration[g][f] = concentration[f][g] = b;
        }
    }
    // The members are replaced together once the locals are complete; an index found in the names
    // therefore fits both matrices.
    m_coherencyNames = names;
    m_meditation = meditation;
    m_concentration = concentration;
    if (m_visualSetupWidget)
        m_visualSetupWidget->update();
    if (m_coherencyTable)
        m_coherencyTable->setCoherency(QList<QString>(names), meditation, concentration);
}

// The state is asked at painting time, so a device that drops out loses its links at the next
// repaint, which each tick requests.
bool PageMultiRizeRiD::linked(const QString& first, const QString& second) const
{
    for (const QString& name : {first, second}) {
        DeviceProcessor* processor = deviceProcessorByName(name);
        AbstractDevice* device = processor ? processor->device() : nullptr;
        if (!device || device->connectionState() != AbstractDevice::CONNECTED)
            return false;
    }
    return true;
}

QPen PageMultiRizeRiD::linkPen(const QString& first, const QString& second) const
{
    const bool banded = (m_currentBand == Alpha || m_currentBand == Beta) && !m_coherencyNames.isEmpty()
                        && !m_meditation.isEmpty();
    if (!banded)
        return m_noLinkPen;
    // A tile can be newer than the last tick; its name is then not found and the link stays
    // dashed.
    const qsizetype i = m_coherencyNames.indexOf(first);
    const qsizetype j = m_coherencyNames.indexOf(second);
    if (i < 0 || j < 0)
        return m_noLinkPen;
    const QList<QList<double>>& matrix = m_currentBand == Alpha ? m_meditation : m_concentration;
    const double value = matrix.value(i).value(j);
    // Catches zero for no computed pair, -1 for a missing result, and NaN, for which a plain
    // "value <= 0" would be false.
    if (!(value > 0))
        return m_noLinkPen;
    QPen pen(m_currentBand == Alpha ? AlphaColor : BetaColor);
    // Widths run from just above 1 up to 20 for full agreement: a value of 80 gives 80 * 19 / 100
    // + 1 = 16.2.
    pen.setWidthF(value * 19.0 / 100.0 + 1.0);
    return pen;
}

// Draws each subject's name under its tile and one line for each pair of connected devices, all in
// the coordinates of getAbsolutePositions.
void PageMultiRizeRiD::paintLinks(QPainter& painter)
{
    if (!m_visualSetupWidget)
        return;
    const QMap<QString, QPointF> positions = m_visualSetupWidget->getAbsolutePositions();
    const QStringList names = positions.keys();
    // The painter belongs to the scene, which gets it back with its own pen, font and hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    const QPen labelPen(m_visualSetup ? m_visualSetup->getSubtitleColor() : QColor(0x00, 0xAA, 0xCC));
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString& name = names[k];
        const QPointF centre = positions[name];
        const QString subject = m_deviceSubjectNames.value(name);
        if (!subject.isEmpty()) {
            painter.setPen(labelPen);
            // The box is 130 wide and centred on the tile: a centre at (200, 100) gives a box from
            // x 135, with its top at y 132.
            painter.drawText(QRect(int(centre.x()) - 65, int(centre.y()) + 32, 130, 65),
                             Qt::AlignHCenter | Qt::AlignTop, subject);
        }
        // Starting after k takes each pair once and skips a device with itself: three tiles give
        // at most three lines.
        for (qsizetype m = k + 1; m < names.size(); ++m) {
            if (!linked(name, names[m]))
                continue;
            // Set anew for each line, since the pen depends on the pair and the label above uses
            // another.
            painter.setPen(linkPen(name, names[m]));
            painter.drawLine(centre, positions[names[m]]);
        }
    }
    painter.restore();
}
