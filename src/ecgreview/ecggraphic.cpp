/*
 * Shows the ECG trace in a scroll area and turns clicks, menu choices and wheel turns into peak
 * edits and scale requests. Each peak edit ends in moveOrAddMarker, which has the experiment
 * change its list, emits changed() and selects the peak that came back. The markers are not
 * rebuilt by the edit itself: refillMarkers does that, so whoever hears changed() must bring it
 * about. Wheel steps leave as signals and come back from the owner through the two scale setters.
 * A move chosen in the menu can wait in m_pendingMove for the next right click.
 */
#include "ecgreview/ecggraphic.h"

#include "core/apphelper.h"
#include "core/pdffile.h"
#include "core/texthelper.h"
#include "ecg/experiment.h"
#include "ecgreview/ecgreviewpaths.h"
#include "plots/generaldatagraphic.h"
#include "records/edfdataprovider.h"
#include "shell/ui/studioprompts.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

// The default blocks until the menu is closed. A replacement must also have finished with the menu
// when it returns, because onContextMenu deletes it straight afterwards.
std::function<void(QMenu*)> ECGGraphic::runMenu = [](QMenu* menu) { menu->exec(QCursor::pos()); };

namespace {

// The reach in pixels within which a peak counts as hit. Clicks, the menu and the hover line share
// it, so that the peak that lights up is within reach of an edit too.
constexpr int NearPx = 4;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
qint64 roundHalfAway(double v)
{
    return qint64(std::round(v));
}

// Clamped before the cast, since converting a double outside the range of int is undefined
// behaviour.
int clampedInt(double v)
{
    return int(std::clamp(std::round(v), double(INT_MIN), double(INT_MAX)));
}

QIcon themedIcon(const QString& path)
{
    return StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030"));
}

// The Russian or English source text is the lookup key in the "GraphicMenu" context, so rewording
// it here also loses its translation.
QString menuText(const char* text)
{
    return QCoreApplication::translate("GraphicMenu", text);
}

} // namespace

ECGGraphic::ECGGraphic(QWidget* parent)
    : QWidget(parent)
{
    // Made without a parent: adding it to the column below gives it to the content widget, which
    // the scroll area then owns.
    m_graph = new GeneralDataGraphic(nullptr);
    m_graph->setDisplayCentimeterGrid(true);
    // With this policy Qt emits customContextMenuRequested for a right click, which onContextMenu
    // answers.
    m_graph->setContextMenuPolicy(Qt::CustomContextMenu);
    m_graph->setMinimumHeight(MinimumHeight);
    // The filter gets the wheel before the graph does, so that Ctrl and Alt can change the scales
    // instead of scrolling.
    m_graph->installEventFilter(this);
    StyleHelper::Link(this, [this]() { applyTheme(); }, true);
    applyTheme();
    m_graph->setHoverPainter(this, [this](QPainter& painter, int x, int y) { drawHover(painter, x, y); });
    connect(m_graph, &GeneralDataGraphic::markerSelected, this, &ECGGraphic::markerSelected, Qt::DirectConnection);
    // Direct, so that onClick runs while the mouse event it is handed still exists; a queued call
    // would come after the event has gone.
    connect(m_graph, &GeneralDataGraphic::onMousePressEvent, this, &ECGGraphic::onClick, Qt::DirectConnection);
    connect(m_graph, &QWidget::customContextMenuRequested, this, &ECGGraphic::onContextMenu, Qt::DirectConnection);
    // The leads scroll when the page is lower than they need: their room never raises the window above the
    // screen.
    m_area = new QScrollArea(this);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the width of the viewport and fills its height, but never goes below its
    // own minimum height. Past that point the vertical scroll bar takes over.
    m_area->setWidgetResizable(true);
    // The note stands above the leads and scrolls with them: a line of its own under the trace raised the page's
    // least height by its lines, and a 540-px page then pushed the window past the screen.
    m_note = new QLabel();
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: #E80; padding: 2px 4px"));
    m_note->hide();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_note);
    // The stretch gives the graph all the height that the note leaves.
    column->addWidget(m_graph, 1);
    m_area->setWidget(content);
    // The note stands on the page's own background, in the dark theme too; the leads paint theirs.
    content->setAutoFillBackground(false);
    m_area->viewport()->setAutoFillBackground(false);
    // On a low page the trace gives way first, down to two leads, so that the indices below stay readable.
    m_area->setMinimumHeight(2 * leadHeight());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area, 1);
}

void ECGGraphic::applyTheme()
{
    m_graph->setScreenColors(StyleHelper::ThemeColor(QStringLiteral("--n-bg"), Qt::white),
                             StyleHelper::ThemeColor(QStringLiteral("--n-grid-line"), QColor(0xEE, 0xEE, 0xEE)),
                             StyleHelper::ThemeColor(QStringLiteral("--n-grid-sub-line"), QColor(0xEE, 0xEE, 0xEE)),
                             StyleHelper::ThemeColor(QStringLiteral("--n-grid-time"), QColor(0xBB, 0xBB, 0xBB)),
                             StyleHelper::ThemeColor(QStringLiteral("--n-text"), QColor(0xEE, 0xEE, 0xEE)),
                             // the markers' "R" is read as text
                             StyleHelper::ReadableColor(QColor(0x11, 0x55, 0x99)), QColor(0xCC, 0x44, 0x44));
}

// Takes an experiment or null; null leaves the graph without a provider and at its least height.
// The markers are left as they were, so refillMarkers has to follow, as in
// ECGViewer::setExperiment.
void ECGGraphic::setData(Experiment* experiment)
{
    m_experiment = experiment;
    m_provider = experiment ? experiment->getProvider() : nullptr;
    m_graph->setProvider(m_provider);
    // Every lead gets room for its name and its trace: twelve leads in 160 px ran over their own names.
    const int leads = m_provider ? m_provider->getChannelCount() : 0;
    // With a font 16 px high a lead takes 34 px, so twelve leads ask for 408 px plus the scroll
    // bar. A single lead stays at the floor of 160 px.
    m_graph->setMinimumHeight(std::max(MinimumHeight, leads * leadHeight() + m_graph->scrollBar()->sizeHint().height()));
}

// The note wraps, so its height depends on the present width of the viewport. isHidden() is asked
// rather than isVisible(), which is also false while a parent is not shown yet and would then
// leave the note out of the sum.
int ECGGraphic::neededHeight() const
{
    const int note = m_note->isHidden() ? 0 : m_note->heightForWidth(m_area->viewport()->width());
    return note + m_graph->minimumHeight();
}

void ECGGraphic::setNote(const QString& text)
{
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}

// Two lines of text and 2 px: a font 16 px high gives 34.
int ECGGraphic::leadHeight() const
{
    return 2 * m_graph->fontMetrics().height() + 2;
}

// Rebuilds the markers from the experiment's peaks; without an experiment it just empties them.
void ECGGraphic::refillMarkers()
{
    m_graph->clearMarkers();
    if (m_experiment) {
        // Peaks are in milliseconds and lose their fraction here: 812.6 is marked at 812. Every
        // peak is added in list order, because goToIndex uses a position in peaks() as the
        // marker's index.
        for (double t : m_experiment->peaks())
            m_graph->addMarkerForMs(-1, int(t), QStringLiteral("R"), false);
    }
    m_graph->update();
}

// Takes away the markers, not the peaks: refillMarkers can bring them back from the experiment.
void ECGGraphic::clear()
{
    m_graph->clearMarkers();
    m_graph->update();
}

// The source stays a sample number, which the experiment gets together with the rate; the target
// is turned into milliseconds first.
void ECGGraphic::moveOrAddMarker(qint64 fromSample, qint64 toSample)
{
    if (!m_experiment || !m_provider)
        return;
    const float rate = m_provider->getSamplingRate();
    // Written as a negation so that a rate that is not a number is turned away along with zero and
    // negative ones, before the division below.
    if (!(rate > 0))
        return;
    int selected = -1;
    if (toSample >= 0) {
        // At 250 samples a second, sample 125 becomes 125 × 1000 / 250 = 500 ms.
        const double toMs = double(roundHalfAway(double(toSample) * 1000.0 / rate));
        selected = fromSample >= 0 ? m_experiment->movePeak(fromSample, toMs, rate) : m_experiment->addPeak(toMs);
    } else {
        selected = m_experiment->removePeak(fromSample, rate);
    }
    // Sent whatever index came back. ECGViewer listens through a queued connection, so its
    // recalculation starts after the selection below.
    emit changed();
    if (selected >= 0)
        m_graph->selectMarkerByIndex(selected);
}

// The index counts in the experiment's peak list. One outside it is ignored, which covers an index
// kept from before an edit shortened the list.
void ECGGraphic::goToIndex(int index)
{
    if (!m_experiment || index < 0 || index >= m_experiment->peaks().size())
        return;
    m_graph->selectMarkerByIndex(index);
    // From milliseconds to the seconds the graph scrolls by: 12500 becomes 12.5.
    m_graph->timeSecondsScrollIntoView(float(m_experiment->peaks()[index] / 1000.0));
}

// The unit is the inverse of what the user sets: 50 uV/mm arrives here as 0.02.
void ECGGraphic::setVerticalScale(float mmPerMicrovolt)
{
    m_graph->setVerticalScale(mmPerMicrovolt);
}

void ECGGraphic::setHorizontalScale(float mmPerSecond)
{
    m_graph->setHorizontalScale(mmPerSecond);
}

// Alt with the left button adds a peak and Ctrl deletes one; a plain click edits nothing.
void ECGGraphic::onClick(QMouseEvent* event)
{
    if (!event || event->button() != Qt::LeftButton || !m_provider || !(m_provider->getSamplingRate() > 0))
        return;
    const int x = clampedInt(event->position().x());
    long long sample = -1;
    double seconds = 0;
    QList<float> values;
    QMap<long long, GeneralDataMarker> near;
    m_graph->whatsThere(x, sample, seconds, values, near, NearPx);
    // Compared as a whole, so Ctrl and Alt held together match neither branch.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::AltModifier)
        moveOrAddMarker(-1, sample);
    else if (modifiers == Qt::ControlModifier)
        moveOrAddMarker(near.isEmpty() ? sample : near.firstKey(), -1);
}

// A right click either finishes a move that is waiting or opens the menu for the point.
void ECGGraphic::onContextMenu(const QPoint& pos)
{
    if (!m_provider || !(m_provider->getSamplingRate() > 0))
        return;
    long long sample = -1;
    double seconds = 0;
    QList<float> values;
    QMap<long long, GeneralDataMarker> near;
    m_graph->whatsThere(pos.x(), sample, seconds, values, near, NearPx);
    // Set by the menu's tactile entry. Zero is a real sample, so only a negative value means that
    // no move is waiting.
    if (m_pendingMove >= 0) {
        const int from = m_pendingMove;
        // Reset before the edit, so that a move is used up by one click and the next right click
        // opens the menu again.
        m_pendingMove = -1;
        moveOrAddMarker(from, sample);
        return;
    }
    auto* menu = new GraphicMenu(pos, m_provider, m_graph, this);
    runMenu(menu);
    delete menu;
}

bool ECGGraphic::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_graph && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // A wheel notch is 120 units. Finer wheels send less: 60 rounds to one step, 30 to none.
        const int dx = clampedInt(wheel->angleDelta().x() / 120.0);
        const int dy = clampedInt(wheel->angleDelta().y() / 120.0);
        // Qt can report the wheel as horizontal while Alt is held, so the horizontal steps come
        // first and the vertical ones stand in when there are none.
        const int steps = dx != 0 ? dx : dy;
        if (wheel->modifiers() == Qt::ControlModifier) {
            emit updateXscale(steps);
            wheel->accept();
            // Returning true keeps the event from the graph, so the leads do not scroll while the
            // scale changes.
            return true;
        }
        if (wheel->modifiers() == Qt::AltModifier) {
            emit updateYscale(steps);
            wheel->accept();
            return true;
        }
        // Any other wheel turn goes on to the graph, and from there to the scroll area if the
        // graph leaves it.
        wheel->ignore();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// Paints what a click would act on: the line of a new peak with Alt, else the peak within reach,
// with the delete hint added under Ctrl.
void ECGGraphic::drawHover(QPainter& painter, int x, int y)
{
    // Asks the system for the keys held now; the state from the last event would miss a key
    // pressed since.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    const int h = m_graph->height();
    QFont font = painter.font();
    font.setPixelSize(14);
    if (modifiers & Qt::AltModifier) {
        painter.setFont(font);
        painter.setPen(StyleHelper::ReadableColor(QColor(0x42, 0xA6, 0x1B)));
        painter.drawLine(x, 0, x, h);
        painter.drawText(QPoint(x + 4, y), QStringLiteral("+ ") + tr("Добавить пик"));
        return;
    }
    const QMap<long long, GeneralDataMarker> near = m_graph->getMarkersNearPixelX(x, NearPx);
    if (near.isEmpty())
        return;
    painter.setFont(font);
    // Clear mode turns the filled pixels transparent and so removes what was already drawn on this
    // painter's device. Normal mode must be back before the line, or the line would erase too.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(QRect(0, 0, m_graph->width(), h), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QColor(0x00, 0xCC, 0xFF));
    // The line stands at the peak, not at the pointer, and on the same earliest peak that a Ctrl
    // click takes.
    const int mx = m_graph->sampleToPaintedX(near.firstKey());
    painter.drawLine(mx, 0, mx, h);
    if (modifiers & Qt::ControlModifier) {
        painter.setPen(StyleHelper::ReadableColor(QColor(0xCC, 0x33, 0x00)));
        painter.drawText(QPoint(x, y), QStringLiteral("- ") + tr("Удалить пик"));
    }
}

// Asks for a target, then paints the graph into it. A cancelled prompt ends it silently, any
// failure with a warning.
void ECGGraphic::printToPDF(QString recordPath)
{
    const QString proposed = EcgReviewPaths::proposed(recordPath, QStringLiteral("-signal.pdf"));
    QString target = StudioPrompts::instance()
                         ->saveFileName(nullptr, tr("Export PDF"), proposed, QStringLiteral("*.pdf"))
                         .path;
    if (target.isEmpty())
        return;
    // Added before the comparison with the record, which has to see the name that will really be
    // written.
    target = EcgReviewPaths::withSuffix(target, QStringLiteral(".pdf"));
    const QString cannot = QCoreApplication::translate("Generic", "Cannot save file") + QStringLiteral(" '") + target
        + QStringLiteral("'");
    if (EcgReviewPaths::sameFile(target, recordPath)) {
        StudioPrompts::instance()->warning(cannot, QString());
        return;
    }
    // A4 landscape at 300 dpi within margins of 10 pt, the page a printer gives
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));
    PdfFile pdf(target, layout, 300);
    // The steps run in this order and stop at the first failure, so commit() is not reached after
    // a failed painting.
    if (!pdf.writer() || !m_graph->paintForPrinter(*pdf.writer()) || !pdf.commit()) {
        const QString reason = pdf.errorString();
        StudioPrompts::instance()->warning(reason.isEmpty() ? cannot : cannot + QStringLiteral(": ") + reason, QString());
        return;
    }
    AppHelper::fileSaved(target, AppHelper::SavedThen::OpenFile);
}

// Reads the point once, when the menu is built. The entries carry copies of the sample and the
// peak, so they act on that point wherever the mouse is when they are chosen.
GraphicMenu::GraphicMenu(const QPoint& pos, EDFDataProvider* provider, GeneralDataGraphic* graph, ECGGraphic* trace)
    : QMenu(trace)
{
    long long sample = -1;
    double seconds = 0;
    QList<float> values;
    QMap<long long, GeneralDataMarker> near;
    graph->whatsThere(pos.x(), sample, seconds, values, near, NearPx);

    // Adds a line that only informs: disabled, so that it cannot be chosen.
    auto info = [this](const QString& icon, const QString& text) {
        QAction* action = addAction(themedIcon(icon), text);
        action->setEnabled(false);
        return action;
    };
    info(QStringLiteral(":/Images/timer-outline.svg"),
         menuText("Время") + QStringLiteral(": ") + TextHelper::TimeToText(seconds, true));
    info(QStringLiteral(":/Images/information-outline.svg"),
         menuText("Номер отсчёта") + QStringLiteral(": ") + QString::number(sample));
    info(QStringLiteral(":/Images/chart-bell-curve.svg"),
         values.size() > 1 ? menuText("Величины сигналов") : menuText("Величина сигнала"));
    const QStringList names = provider ? provider->getChannelNames() : QStringList();
    // The shorter list sets the end. Without a provider there are no names, and so no value lines.
    for (int i = 0; i < std::min(values.size(), names.size()); ++i) {
        QAction* line = addAction(names[i].trimmed() + QStringLiteral(": ") + QString::number(values[i], 'f', 2)
                                  + QStringLiteral(" ") + menuText("uV"));
        line->setEnabled(false);
    }
    addSeparator();

    // The actions hold a guarded pointer, which turns null when the trace is destroyed; hence the
    // test in each of them.
    QPointer<ECGGraphic> owner(trace);
    if (!near.isEmpty()) {
        const int key = int(near.firstKey());
        const float rate = provider ? provider->getSamplingRate() : 0.0f;
        QMenu* move = addMenu(themedIcon(QStringLiteral(":/Images/arrow-split-vertical.svg")),
                              menuText("Подвинуть этот R-пик"));
        // Only remembers the peak. The next right click on the trace gives the target, in
        // onContextMenu.
        move->addAction(themedIcon(QStringLiteral(":/Images/gesture-tap.svg")),
                        menuText("Тактильно (нажмите на график правой кнопкой ещё раз)"), trace, [owner, key]() {
                            if (owner)
                                owner->setPendingMove(key);
                        });
        // The offset is in samples, not milliseconds, and the target is cut to a whole sample.
        auto step = [move, owner, key](const QString& icon, const QString& text, float offset) {
            move->addAction(themedIcon(icon), text, owner, [owner, key, offset]() {
                if (owner)
                    owner->moveOrAddMarker(key, qint64(std::trunc(float(key) + offset)));
            });
        };
        const QString right = QStringLiteral(":/Images/arrow-expand-right.svg");
        const QString left = QStringLiteral(":/Images/arrow-expand-left.svg");
        move->addSeparator();
        // At least one sample: at 250 samples a second 1 ms is 0.25 of a sample, and cutting
        // 1000.25 would leave the peak at 1000.
        step(right, menuText("Вправо на 1 мс"), std::max(rate / 1000.0f, 1.0f));
        // A rate divided by 200 is the number of samples in 5 ms: 5 at 1000 samples a second.
        step(right, menuText("Вправо на 5 мс"), rate / 200.0f);
        step(right, menuText("Вправо на 10 мс"), rate / 100.0f);
        move->addSeparator();
        step(left, menuText("Влево на 1 мс"), -std::max(rate / 1000.0f, 1.0f));
        step(left, menuText("Влево на 5 мс"), -rate / 200.0f);
        step(left, menuText("Влево на 10 мс"), -rate / 100.0f);
        StyleHelper::ShowIconsInMenu(move);
        addAction(themedIcon(QStringLiteral(":/Images/minus.svg")), menuText("Удалить этот R-пик"), trace,
                  [owner, key]() {
                      if (owner)
                          owner->moveOrAddMarker(key, -1);
                  });
    } else {
        // No peak in reach, so the menu offers a new one at the sample clicked.
        const qint64 at = sample;
        addAction(themedIcon(QStringLiteral(":/Images/plus.svg")), menuText("Добавить новый R-пик"), trace,
                  [owner, at]() {
                      if (owner)
                          owner->moveOrAddMarker(-1, at);
                  });
        // A disabled reminder of the Alt click that onClick handles.
        QAction* hint = addAction(menuText("или левой кнопкой мыши + ALT на клавиатуре"));
        hint->setEnabled(false);
    }
    StyleHelper::ShowIconsInMenu(this);
}

// The child search is recursive, so it also finds the entries of the move submenu. The first match
// wins, and null means none.
QAction* GraphicMenu::findAction(const QString& text) const
{
    const QList<QAction*> all = findChildren<QAction*>();
    for (QAction* action : all)
        if (action->text() == text)
            return action;
    return nullptr;
}
