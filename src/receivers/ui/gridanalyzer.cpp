/*
 * Shows live traffic, packet rates and settings of grid nodes, one tab and one Page per node that
 * has a serial number when the window opens. Node signals are bound to their Page: messages and
 * commands become console lines, packets feed the slot's rate counters, and signal strengths go
 * into its history. A 100 ms timer per page turns those counters and histories into labels and
 * graphs. Everything sent, whether typed, from a button or from the settings editor, passes
 * through send(). A page outlives its node, so the handlers that read the node test for it first.
 */
#include "receivers/ui/gridanalyzer.h"

#include "core/clock.h"
#include "core/texthelper.h"
#include "devices/devicetimer.h"
#include "receivers/nodeprotocol.h"
#include "receivers/ui/gridsetswidget.h"
#include "receivers/vori3r6receiver.h"
#include "receivers/vorurero.h"
#include "widgets/nscrollviewer.h"
#include "widgets/simplegraphic.h"
#include "widgets/stylehelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The console's colours are chosen for the light theme; the dark one lifts them until they read.
QString span(const QString& color, const QString& content)
{
    const QColor given = QColor::fromString(color);
    const QColor shown = StyleHelper::ReadableColor(given);
    return QStringLiteral("<span style=\"color:") + (shown == given ? color : shown.name()) + QStringLiteral("\">")
           + content + QStringLiteral("</span>");
}

void themeGraph(SimpleGraphic* graph)
{
    // The colours depend on the theme, so they are set in a callback tied to the graph and not
    // just once in place.
    StyleHelper::Link(graph, [graph] {
        QPen pen(StyleHelper::ThemeColor(QStringLiteral("--n-grid-line"), QColor(0x777777)));
        // Dashes and gaps are measured in pen widths, four of each.
        pen.setDashPattern({4, 4});
        graph->setGridPen(pen);
        graph->setTextColor(StyleHelper::MainColor());
        graph->update();
    }, true);
}

} // namespace

GridAnalyzer::NodeAn::NodeAn(Clock* clock)
{
    // All three counters see the same packets and the same clock; they differ only in the window
    // they average over: 1, 10 and 60 seconds.
    for (auto [counter, window] : {std::pair{&rate1, 1000}, {&rate10, 10000}, {&rate60, 60000}}) {
        counter->setClock(clock);
        counter->timeWindowMs = window;
    }
}

void GridAnalyzer::NodeAn::trigger()
{
    // tick() skips a slot until this is set, so a slot without packets shows no label and no
    // graphs.
    active = true;
    rate1.nextFrame();
    rate10.nextFrame();
    rate60.nextFrame();
}

// Leaves the widgets alone: whoever clears a slot must hide them too, as onMessage() does, since
// tick() no longer touches an inactive slot.
void GridAnalyzer::NodeAn::clear()
{
    active = false;
    rate1.clear();
    rate10.clear();
    rate60.clear();
    series60.clear();
    series10.clear();
    series1.clear();
    rssi.clear();
}

GridAnalyzer::NodeAns::NodeAns(Clock* clock)
{
    // Each place is filled here, so at() gives a valid entry for every index below Count.
    for (auto& entry : entries)
        entry = std::make_unique<NodeAn>(clock);
}

GridAnalyzer::GridAnalyzer(Vori3r6Receiver* receiver, QWidget* parent)
    : QWidget(parent)
    , m_receiver(receiver)
    , m_clock(DeviceTimer::defaultClock())
{
    setWindowTitle(tr("Grid analyzer"));
    // A window of its own: without the window ground the strip beside the node tabs stays light in the dark theme.
    setObjectName(QStringLiteral("winbg"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    setMinimumSize(600, 400);
    // Comes last because building a tab needs both m_tabs and m_clock.
    buildTabs();
}

GridAnalyzer::~GridAnalyzer()
{
    // The handlers hold plain Page pointers, and the pages are freed before the QObject base drops
    // its connections, so the recorded ones are cleared while the pages still exist.
    m_connections.clear();
}

qint64 GridAnalyzer::now() const
{
    // Monotonic time, so setting the system clock cannot shift the start of the graphs. The
    // console stamps in wrap() use the wall clock instead.
    return m_clock->monotonicMs();
}

// Pages and tabs are added in the same order, so a tab's index is also its page's index. The
// result is null for an index out of range and also once the node itself is gone.
VoruRero* GridAnalyzer::node(int tab) const
{
    return tab >= 0 && size_t(tab) < m_pages.size() ? m_pages.at(size_t(tab))->node.data() : nullptr;
}

GridAnalyzer::NodeAns* GridAnalyzer::nodeAns(int tab) const
{
    return tab >= 0 && size_t(tab) < m_pages.size() ? m_pages.at(size_t(tab))->ans.get() : nullptr;
}

QLabel* GridAnalyzer::console(int tab) const
{
    return tab >= 0 && size_t(tab) < m_pages.size() ? m_pages.at(size_t(tab))->console : nullptr;
}

QLabel* GridAnalyzer::connectList(int tab) const
{
    return tab >= 0 && size_t(tab) < m_pages.size() ? m_pages.at(size_t(tab))->connectList : nullptr;
}

QLabel* GridAnalyzer::nodeInfo(int tab) const
{
    return tab >= 0 && size_t(tab) < m_pages.size() ? m_pages.at(size_t(tab))->nodeInfo : nullptr;
}

QLineEdit* GridAnalyzer::commandLine(int tab) const
{
    return tab >= 0 && size_t(tab) < m_pages.size() ? m_pages.at(size_t(tab))->line : nullptr;
}

GridSetsWidget* GridAnalyzer::settingsEditor(int tab) const
{
    return tab >= 0 && size_t(tab) < m_pages.size() ? m_pages.at(size_t(tab))->sets : nullptr;
}

void GridAnalyzer::buildTabs()
{
    if (!m_receiver)
        return;
    // A node without a serial number is passed over and gets no tab later, so nodeCount() can be
    // smaller than the receiver's own list.
    for (VoruRero* node : m_receiver->nodes())
        if (!node->sn().isEmpty())
            buildTab(node);
}

void GridAnalyzer::buildTab(VoruRero* node)
{
    auto owned = std::make_unique<Page>();
    // The lambdas below capture this plain pointer. It stays valid when m_pages grows, because the
    // vector moves the owning pointers and not the pages.
    Page* page = owned.get();
    page->node = node;
    page->ans = std::make_unique<NodeAns>(m_clock);

    auto* tab = new QWidget();
    auto* layout = new QVBoxLayout(tab);
    auto* splitter = new QSplitter(Qt::Horizontal, tab);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 100);

    auto* consoleView = new NScrollViewer(Qt::Vertical, splitter);
    consoleView->setTransparentBackground();
    page->console = new QLabel();
    page->console->setContentsMargins(8, 8, 8, 8);
    page->console->setStyleSheet(QStringLiteral("QLabel { font-family: 'Courier New' }"));
    page->console->setTextFormat(Qt::RichText);
    page->console->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    page->console->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    consoleView->add(page->console);
    splitter->addWidget(consoleView);

    auto* mainTabs = new QTabWidget(splitter);
    mainTabs->setObjectName(QStringLiteral("mainTabs"));
    auto* devices = new NScrollViewer(Qt::Vertical);
    devices->setTransparentBackground();
    devices->setSpacing(0);
    page->connectList = new QLabel();
    page->connectList->setTextFormat(Qt::RichText);
    devices->add(page->connectList);
    for (const auto& entry : page->ans->entries) {
        entry->info = new QLabel();
        entry->info->setTextFormat(Qt::RichText);
        entry->rateGraph = new SimpleGraphic();
        // The colour indices follow the order in which tick() passes the series: 0 is the 60 s
        // rate, 1 the 10 s rate and 2 the 1 s rate.
        entry->rateGraph->setGraphicColor(QColor(0x0000ff), 0);
        entry->rateGraph->setGraphicColor(QColor(0x00ff00), 1);
        entry->rateGraph->setGraphicColor(QColor(0xcc9900), 2);
        entry->rateGraph->setBackgroundColor(Qt::transparent);
        entry->rateGraph->setVerticalPointTickScale(50);
        entry->rateGraph->setHorizontalPointTickScale(10);
        entry->rateGraph->setMinimumSize(200, 120);
        entry->rssiGraph = new SimpleGraphic();
        entry->rssiGraph->setGraphicColor(QColor(0x0000ff), 0);
        entry->rssiGraph->setBackgroundColor(Qt::transparent);
        entry->rssiGraph->setVerticalPointTickScale(10);
        entry->rssiGraph->setHorizontalPointTickScale(1);
        // A fixed range keeps the scale still, so the curves of different slots can be compared by
        // height.
        entry->rssiGraph->setFixedYRange(-100, -35);
        entry->rssiGraph->setMinimumSize(200, 80);
        for (QWidget* widget : {static_cast<QWidget*>(entry->info), static_cast<QWidget*>(entry->rateGraph),
                                static_cast<QWidget*>(entry->rssiGraph)}) {
            devices->add(widget);
            // Hidden until the slot's first packet; tick() shows the three widgets once the slot
            // is active.
            widget->hide();
        }
        themeGraph(entry->rateGraph);
        themeGraph(entry->rssiGraph);
    }
    mainTabs->addTab(devices, tr("Devices"));

    auto* stats = new NScrollViewer(Qt::Vertical);
    stats->setTransparentBackground();
    stats->setSpacing(0);
    page->nodeInfo = new QLabel();
    page->nodeInfo->setTextFormat(Qt::RichText);
    page->nodeInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stats->add(page->nodeInfo);
    page->sets = new GridSetsWidget();
    stats->add(page->sets);
    auto* readSettings = new QPushButton(tr("Read settings"));
    readSettings->setObjectName(QStringLiteral("readSettings"));
    auto* defaultSettings = new QPushButton(tr("Set default settings"));
    defaultSettings->setObjectName(QStringLiteral("defaultSettings"));
    stats->add(readSettings);
    stats->add(defaultSettings);
    mainTabs->addTab(stats, tr("Stats/Settings"));
    splitter->addWidget(mainTabs);
    // The splitter shares its width in this proportion, so the console starts with about twice the
    // room of the tabs.
    splitter->setSizes({100, 50});

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    auto* sendOne = new QPushButton(QStringLiteral(">>"));
    sendOne->setObjectName(QStringLiteral("send"));
    sendOne->setStyleSheet(QStringLiteral("font-weight: bold"));
    sendOne->setToolTip(tr("Send to this node"));
    page->line = new QLineEdit();
    auto* sendAll = new QPushButton(QStringLiteral(">>ALL"));
    sendAll->setObjectName(QStringLiteral("sendAll"));
    sendAll->setToolTip(tr("Send to every node"));
    row->addWidget(sendOne);
    row->addWidget(page->line, 100);
    row->addWidget(sendAll);
    layout->addLayout(row);

    m_tabs->addTab(tab, node->sn());

    connect(sendOne, &QPushButton::clicked, this, [this, page] { send(page, page->line->text().trimmed(), false); });
    connect(page->line, &QLineEdit::returnPressed, this,
            [this, page] { send(page, page->line->text().trimmed(), false); });
    connect(sendAll, &QPushButton::clicked, this, [this, page] { send(page, page->line->text().trimmed(), true); });
    // A change in the editor goes out as text, for example "set:key=7" for the value 7, to this
    // node or to all.
    connect(page->sets, &GridSetsWidget::send, this, [this, page](QString key, uint8_t value, bool toAll) {
        send(page, QStringLiteral("set:") + key + QLatin1Char('=') + QString::number(value), toAll);
    });
    connect(readSettings, &QPushButton::clicked, this, [this, page] { send(page, QStringLiteral("sets"), false); });
    connect(defaultSettings, &QPushButton::clicked, this,
            [this, page] { send(page, QStringLiteral("defSets"), false); });

    // Queued delivery runs these handlers from the window's own event loop, so labels and
    // histories are not touched from inside the node's emit.
    const auto q = Qt::QueuedConnection;
    m_connections << connect(node, &VoruRero::onMessage, this, [this, page](QString msg) { onMessage(page, msg); }, q);
    m_connections << connect(node, &VoruRero::onCommand, this, [this, page](QString cmd) { onCommand(page, cmd); }, q);
    m_connections << connect(node, &VoruRero::deviceRssiUpdated, this,
                             [this, page](QString name, int rssi) { onRssi(page, name, rssi); }, q);
    m_connections << connect(node, &VoruRero::changedDevicesToConnect, this, [this, page] { refreshConnectList(page); });

    page->timer = DeviceTimer::create(this);
    page->timer->setInterval(100);
    m_connections << connect(page->timer, &DeviceTimer::timeout, this, [this, page] { tick(page); });
    // For the first five seconds tick() updates the rate labels but adds no points to the rate
    // graphs and leaves the node info as it is filled below.
    page->graphsFrom = now() + 5000;
    page->timer->start();

    refreshConnectList(page);
    refreshNodeInfo(page);
    m_pages.push_back(std::move(owned));
    // Asks for the current settings only after the message handler is connected, so that a "sets="
    // answer reaches the editor.
    send(page, QStringLiteral("sets"), false);
}

QString GridAnalyzer::wrap(const QString& text, const QString& color) const
{
    const QString time = TextHelper::DateTimeFileString(m_clock->now(), true);
    // Node traffic may hold any byte; it is shown as text, never read as markup.
    const QString shown = text.toHtmlEscaped();
    // Without a colour only the time stamp is tinted. With one, the whole line takes it, the stamp
    // keeps its own inside, and ">>" marks the line as sent to the node.
    if (color.isEmpty())
        return span(QStringLiteral("#C09"), time) + QLatin1Char(' ') + shown + QStringLiteral("<br>");
    return span(color, span(QStringLiteral("#906"), time) + QStringLiteral(" &gt;&gt; ") + QLatin1Char(' ') + shown)
           + QStringLiteral("<br>");
}

// The line must be finished markup, as wrap() returns it, because the label renders rich text.
void GridAnalyzer::addConsoleLine(Page* page, const QString& line)
{
    page->consoleLines.prepend(line);
    while (page->consoleLines.size() > ConsoleLines)
        page->consoleLines.removeLast();
    page->console->setText(page->consoleLines.join(QString()));
}

void GridAnalyzer::onMessage(Page* page, const QString& msg)
{
    if (msg.trimmed().isEmpty())
        return;
    // Packets are only counted and stay out of the console, where their rate would soon push out
    // every other line.
    if (msg.startsWith(QLatin1Char('P'))) {
        if (msg.size() >= 2) {
            // The symbol's place in the string is the slot: "P2" triggers entry 1. A letter such
            // as 'x' is not found, so second-stream packets do not raise the rate.
            const int k = QStringLiteral("123").indexOf(msg.at(1));
            if (k >= 0)
                page->ans->at(k)->trigger();
        }
    } else {
        // The slots are emptied and hidden together; each one returns with its next counted
        // packet.
        if (msg == QLatin1String("stopped")) {
            for (const auto& entry : page->ans->entries) {
                entry->clear();
                entry->info->hide();
                entry->rateGraph->hide();
                entry->rssiGraph->hide();
            }
        }
        addConsoleLine(page, wrap(msg, QString()));
    }
    // These messages have also been written to the console above. The first form carries the whole
    // set, the second a single value, and each is passed on without its prefix.
    if (msg.startsWith(QLatin1String("sets=")))
        page->sets->parse(msg.mid(5));
    else if (msg.startsWith(QLatin1String("set:")))
        page->sets->parseValue(msg.mid(4));
}

void GridAnalyzer::onCommand(Page* page, const QString& cmd)
{
    if (!cmd.trimmed().isEmpty())
        addConsoleLine(page, wrap(cmd, QStringLiteral("#777")));
}

void GridAnalyzer::onRssi(Page* page, const QString& name, int rssi)
{
    if (!page->node)
        return;
    // The device's place in the node's connect list is its slot. A name that is not listed, or
    // stands beyond the last slot, is dropped.
    const qsizetype index = page->node->devicesToConnect().indexOf(name);
    if (index < 0 || index >= NodeAns::Count)
        return;
    QList<float>& history = page->ans->at(int(index))->rssi;
    // Values are stored even while the slot is inactive, so its graph can start with a history.
    history.append(float(rssi));
    while (history.size() > RssiHistory)
        history.removeFirst();
}

void GridAnalyzer::tick(Page* page)
{
    if (!page->node)
        return;
    const QStringList names = page->node->devicesToConnect();
    const bool graphs = now() > page->graphsFrom;
    // k counts from 1, as the fallback caption does: with two names listed, the third slot is
    // shown as "Device 3".
    for (int k = 1; k <= NodeAns::Count; ++k) {
        NodeAn* entry = page->ans->at(k - 1);
        if (!entry->active)
            continue;
        entry->info->show();
        entry->rateGraph->show();
        entry->rssiGraph->show();
        const QString name = k <= names.size() ? names.at(k - 1) : tr("Device %1").arg(k);
        const auto rate = [](const FrameRateCounter& counter) {
            return QString::number(double(float(counter.getFrameRate())), 'f', 1);
        };
        entry->info->setText((k == 1 ? QString() : QStringLiteral("<br>")) + QStringLiteral("<strong>")
                             + name.toHtmlEscaped() + QStringLiteral("</strong><br>") + rate(entry->rate1)
                             + tr("fps over 1s") + QStringLiteral("<br>") + rate(entry->rate10) + tr("fps over 10s")
                             + QStringLiteral("<br>") + rate(entry->rate60) + tr("fps over 60s"));
        // Testing one series is enough, since all three grow and shrink together. Trimming comes
        // before the append, so they level off at 601 points, which span 600 steps of 100 ms.
        while (entry->series60.size() > RateHistory) {
            entry->series60.removeFirst();
            entry->series10.removeFirst();
            entry->series1.removeFirst();
        }
        if (graphs) {
            entry->series60.append(float(entry->rate60.getFrameRate()));
            entry->series10.append(float(entry->rate10.getFrameRate()));
            entry->series1.append(float(entry->rate1.getFrameRate()));
        }
        // This order must match the colour indices set in buildTab().
        entry->rateGraph->setMultiPoints({entry->series60, entry->series10, entry->series1}, true);
        entry->rssiGraph->setPoints(entry->rssi, true);
    }
    // Runs whether or not a slot is active, so a changed version or temperature appears even on a
    // node without packets.
    if (graphs)
        refreshNodeInfo(page);
}

void GridAnalyzer::refreshConnectList(Page* page)
{
    // A node that is gone counts as one with an empty list, so the old names do not stay on
    // screen.
    const QStringList names = page->node ? page->node->devicesToConnect() : QStringList();
    if (names.isEmpty()) {
        page->connectList->setText(span(QStringLiteral("#999"), tr("No devices to connect")));
        return;
    }
    QStringList shown;
    for (const QString& name : names)
        shown << name.toHtmlEscaped();
    page->connectList->setText(tr("Should connect to:") + QStringLiteral("<br>") + shown.join(QStringLiteral("<br>")));
}

void GridAnalyzer::refreshNodeInfo(Page* page)
{
    VoruRero* node = page->node;
    // When the node is gone, the last known values stay visible.
    if (!node)
        return;
    page->nodeInfo->setText(QStringList{QStringLiteral("SN=") + node->sn().toHtmlEscaped(),
                                        tr("Firmware") + QStringLiteral("=") + node->version().toHtmlEscaped(),
                                        QStringLiteral("T=") + QString::number(node->temperature(), 'g', 6),
                                        tr("PORT") + QStringLiteral("=") + node->portName().toHtmlEscaped()}
                                .join(QStringLiteral("<br>")));
}

void GridAnalyzer::send(Page* page, QString text, bool all)
{
    // The link frames what it writes; braces typed around a command would be sent twice.
    text = NodeProtocol::typedCommand(text);
    // Input of nothing but spaces and braces ends here, so pressing Return on an empty line sends
    // nothing.
    if (text.isEmpty())
        return;
    if (!all) {
        Vori3r6Receiver::sendToNode(page->node, text);
        return;
    }
    // Goes by the receiver's present list and not by the tabs, so nodes without a tab get the
    // command too.
    if (m_receiver)
        for (VoruRero* node : m_receiver->nodes())
            Vori3r6Receiver::sendToNode(node, text);
}
