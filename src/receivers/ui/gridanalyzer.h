#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

#include "core/connectionhelper.h"
#include "core/frameratecounter.h"

class Clock;
class DeviceTimer;
class GridSetsWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class SimpleGraphic;
class Vori3r6Receiver;
class VoruRero;

// The grid nodes' service window: per node its traffic, the devices it is told to connect, packet rates of its
// first devices over 1, 10 and 60 s with their signal strength, its identity and settings, and a command line
// to one node or all. Built once for the nodes the receiver holds when it opens.
class GridAnalyzer : public QWidget
{
    Q_OBJECT
public:
    // One device slot of a node.
    class NodeAn
    {
    public:
        explicit NodeAn(Clock* clock);
        // A packet of the slot.
        void trigger();
        // The slot stopped: rates and histories start again from nothing.
        void clear();

        FrameRateCounter rate1;
        FrameRateCounter rate10;
        FrameRateCounter rate60;
        bool active = false;
        QList<float> series60;
        QList<float> series10;
        QList<float> series1;
        QList<float> rssi;
        QLabel* info = nullptr;
        SimpleGraphic* rateGraph = nullptr;
        SimpleGraphic* rssiGraph = nullptr;
    };

    // The four device slots of one node.
    class NodeAns
    {
    public:
        explicit NodeAns(Clock* clock);
        NodeAn* at(int index) const { return entries.at(size_t(index)).get(); }
        static constexpr int Count = 4;
        std::array<std::unique_ptr<NodeAn>, Count> entries;
    };

    // The console keeps this many lines, newest first, so a window left open for hours stays light.
    static constexpr int ConsoleLines = 500;
    // A minute of rate points at 100 ms, and the last 60 signal strengths.
    static constexpr int RateHistory = 600;
    static constexpr int RssiHistory = 60;

    GridAnalyzer(Vori3r6Receiver* receiver, QWidget* parent = nullptr);
    ~GridAnalyzer() override;

    // A console line: node messages without a colour, commands written to it in their colour, newest on top.
    QString wrap(const QString& text, const QString& color) const;

    QTabWidget* tabs() const { return m_tabs; }
    int nodeCount() const { return int(m_pages.size()); }
    VoruRero* node(int tab) const;
    NodeAns* nodeAns(int tab) const;
    QLabel* console(int tab) const;
    QLabel* connectList(int tab) const;
    QLabel* nodeInfo(int tab) const;
    QLineEdit* commandLine(int tab) const;
    GridSetsWidget* settingsEditor(int tab) const;

private:
    struct Page
    {
        QPointer<VoruRero> node;
        std::unique_ptr<NodeAns> ans;
        QLabel* console = nullptr;
        QStringList consoleLines;
        QLabel* connectList = nullptr;
        QLabel* nodeInfo = nullptr;
        GridSetsWidget* sets = nullptr;
        QLineEdit* line = nullptr;
        DeviceTimer* timer = nullptr;
        qint64 graphsFrom = 0;
    };

    void buildTabs();
    void buildTab(VoruRero* node);
    void onMessage(Page* page, const QString& msg);
    void onCommand(Page* page, const QString& cmd);
    void onRssi(Page* page, const QString& name, int rssi);
    void tick(Page* page);
    void addConsoleLine(Page* page, const QString& line);
    void refreshConnectList(Page* page);
    void refreshNodeInfo(Page* page);
    void send(Page* page, QString text, bool all);
    qint64 now() const;

    Vori3r6Receiver* m_receiver = nullptr;
    Clock* m_clock = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::vector<std::unique_ptr<Page>> m_pages;
    ConnectionHelper m_connections;
};
