// The grid nodes' serial path: the splitter's throughput on relayed belt packets; the time from a packet's bytes
// reaching the serial line to the relayed device's dataReady, through the node's thread and the receiver; and
// the GUI thread's share of the work with four nodes relaying eight belts each at their full rate (its "Time" is
// the GUI thread's processor time per second of traffic).

#include <benchmark/benchmark.h>

#include "devices/abstractdevice.h"
#include "simulators/simulatedlumbrix.h"
#include "receivers/bracketedmessage.h"
#include "receivers/nodeprotocol.h"
#include "receivers/vori3r6receiver.h"
#include "receivers/vorurero.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

// A 16-channel belt sends four frames a packet; at 250 Hz that is 62.5 packets a second.
constexpr double beltPacketsPerSecond = 250.0 / 4.0;

QByteArray beltPayload(int seed)
{
    QList<QList<qint32>> frames;
    for (int f = 0; f < 4; ++f) {
        QList<qint32> row;
        for (int c = 0; c < 16; ++c)
            row.append(SimulatedLumbrix::beltSample(seed * 4 + f, c) * (1 + (c + f) % 40));
        frames.append(row);
    }
    return SimulatedLumbrix::encodeBeltPacket(frames);
}

// One counted packet of a slot as a node writes it.
QByteArray relayed(int slot, quint8 counter, const QByteArray& payload)
{
    QByteArray body("P");
    body.append(char('1' + slot));
    body.append(NodeProtocol::escape(char(counter) + payload));
    return NodeProtocol::frame(body);
}

QString beltName(int node, int slot)
{
    return QStringLiteral("LX2-EEG16-%1").arg(1000 + 10 * node + slot);
}

// The far end of a pseudo-terminal acting as a node, on a thread of its own: it answers the handshake, the
// serial and the connect lists, and relays belt packets of its connected slots when asked.
class WireNode
{
public:
    explicit WireNode(int index) : m_index(index)
    {
        int slave = -1;
        if (openpty(&m_master, &slave, nullptr, nullptr, nullptr) != 0)
            return;
        termios attrs{};
        tcgetattr(slave, &attrs);
        cfmakeraw(&attrs);
        tcsetattr(slave, TCSANOW, &attrs);
        m_path = QString::fromLocal8Bit(ttyname(slave));
        m_slave = slave;
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_thread = std::thread([this] { run(); });
    }

    ~WireNode()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        close(m_master);
        close(m_slave);
    }

    QString path() const { return m_path; }
    int connected() const { return m_connected; }
    // Packets a second per connected slot; 0 stops.
    void setRate(double perSecond) { m_rate = perSecond; }

    // Writes one packet of slot 0 now and returns the time just before, on the steady clock.
    qint64 sendOne()
    {
        std::lock_guard lock(m_writeLock);
        const qint64 t = nowNs();
        write(relayed(0, m_counters[0]++, m_payloads.at(m_next++ % m_payloads.size())));
        return t;
    }

    static qint64 nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    void write(const QByteArray& bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size() && !m_stop) {
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0)
                done += n;
            else
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    void answer(const QByteArray& command)
    {
        std::lock_guard lock(m_writeLock);
        if (command == "vorurero") {
            write(NodeProtocol::frame("iamvorurero"));
        } else if (command == "sn") {
            write(NodeProtocol::frame("sn=" + QByteArray::number(240500 + m_index)));
        } else if (command.startsWith("connect:")) {
            const QList<QByteArray> names = command.mid(8).split(';');
            int count = 0;
            for (const QByteArray& name : names)
                if (!name.isEmpty()) {
                    write(NodeProtocol::frame("c=" + name));
                    ++count;
                }
            m_connected = count;
        }
    }

    void run()
    {
        for (int i = 0; i < 16; ++i)
            m_payloads.append(beltPayload(i));
        BracketedMessage splitter;
        char buffer[4096];
        qint64 nextBurst = nowNs();
        while (!m_stop) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0)
                for (const QByteArray& command : splitter.fetchMessage(QByteArray(buffer, n)))
                    answer(command);
            const double rate = m_rate;
            if (rate <= 0)
                nextBurst = nowNs();
            if (rate > 0 && nowNs() >= nextBurst) {
                // Bursts every 16 ms, as a node's USB link delivers them.
                constexpr qint64 burstNs = 16000000;
                m_debt += rate * double(burstNs) / 1e9;
                QByteArray burst;
                for (; m_debt >= 1.0; m_debt -= 1.0)
                    for (int slot = 0; slot < m_connected; ++slot)
                        burst += relayed(slot, m_counters[slot]++, m_payloads.at(m_next++ % m_payloads.size()));
                std::lock_guard lock(m_writeLock);
                write(burst);
                nextBurst += burstNs;
            } else if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    }

    int m_index = 0;
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connected{0};
    std::atomic<double> m_rate{0};
    std::mutex m_writeLock;
    QList<QByteArray> m_payloads;
    quint8 m_counters[8] = {};
    int m_next = 0;
    double m_debt = 0;
};

template<typename F>
bool waitFor(F condition, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A grid receiver over the wire nodes with every node's eight belts connected.
struct Grid
{
    explicit Grid(int nodeCount, int beltsPerNode)
    {
        for (int i = 0; i < nodeCount; ++i)
            wires.push_back(std::make_unique<WireNode>(i));
        Vori3r6Receiver::setPortLister([this] {
            QList<Vori3r6Receiver::PortEntry> ports;
            for (const auto& wire : wires)
                ports.append({wire->path().mid(5), wire->path(), QString(), QString()});
            return ports;
        });
        receiver = std::make_unique<Vori3r6Receiver>();
        ok = waitFor([&] { return receiver->nodes().size() == nodeCount; });
        for (VoruRero* node : receiver->nodes())
            ok = ok && waitFor([node] { return !node->serialNumber().isEmpty(); });
        // Dealt in turn, belt j of node i is entry j * nodes + i of the list.
        QStringList names;
        for (int i = 0; i < nodeCount; ++i)
            for (int j = 0; j < beltsPerNode; ++j)
                names << beltName(i, j);
        receiver->connectToDevices(names, true);
        ok = ok && waitFor([&] { return receiver->devices().size() == nodeCount * beltsPerNode; });
        for (AbstractDevice* device : receiver->devices())
            QObject::connect(device, &AbstractDevice::dataReady, [this](const SampleBlock&) { ++blocks; });
    }

    ~Grid()
    {
        for (const auto& wire : wires)
            wire->setRate(0);
        receiver.reset();
        wires.clear();
        Vori3r6Receiver::setPortLister({});
    }

    std::vector<std::unique_ptr<WireNode>> wires;
    std::unique_ptr<Vori3r6Receiver> receiver;
    qint64 blocks = 0;
    bool ok = false;
};

void BM_Splitter(benchmark::State& state)
{
    QByteArray stream;
    quint8 counter = 0;
    while (stream.size() < (1 << 20)) {
        for (int slot = 0; slot < 8; ++slot)
            stream += relayed(slot, counter, beltPayload(counter + slot));
        ++counter;
        if (counter % 16 == 0)
            stream += NodeProtocol::frame("t=38.5");
    }
    const qsizetype chunk = state.range(0);
    BracketedMessage splitter;
    qint64 messages = 0;
    for (auto _ : state) {
        for (qsizetype at = 0; at < stream.size(); at += chunk)
            messages += splitter.fetchMessage(stream.mid(at, chunk)).size();
        benchmark::DoNotOptimize(messages);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_Splitter)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

// One packet at a time, the line otherwise quiet: what a sample waits between the wire and the studio.
void BM_SerialToDataReady(benchmark::State& state)
{
    Grid grid(1, 1);
    if (!grid.ok) {
        state.SkipWithError("the grid receiver did not connect the wire node's belt");
        return;
    }
    AbstractDevice* belt = grid.receiver->devices().first();
    qint64 arrived = 0;
    QObject::connect(belt, &AbstractDevice::dataReady, [&arrived](const SampleBlock&) {
        arrived = WireNode::nowNs();
    });
    QRandomGenerator random(7);
    for (auto _ : state) {
        // Sent at any moment of the link's 10 ms drain, not just after one.
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(10000)));
        arrived = 0;
        const qint64 sent = grid.wires.front()->sendOne();
        waitFor([&] { return arrived != 0; });
        state.SetIterationTime(double(arrived - sent) / 1e9);
    }
}
BENCHMARK(BM_SerialToDataReady)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Four nodes relaying eight belts each at 62.5 packets a second: the GUI thread's processor time per second of
// traffic, with every block delivered to its device.
void BM_GuiThreadFourNodes(benchmark::State& state)
{
    Grid grid(4, 8);
    if (!grid.ok) {
        state.SkipWithError("the grid receiver did not connect the wire nodes' belts");
        return;
    }
    for (const auto& wire : grid.wires)
        wire->setRate(beltPacketsPerSecond);
    waitFor([&] { return grid.blocks > 1000; });
    qint64 cpu = 0;
    qint64 wall = 0;
    qint64 blocks = 0;
    for (auto _ : state) {
        const qint64 cpu0 = threadCpuNs();
        const qint64 blocks0 = grid.blocks;
        QElapsedTimer elapsed;
        elapsed.start();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        const qint64 spent = threadCpuNs() - cpu0;
        cpu += spent;
        wall += elapsed.nsecsElapsed();
        blocks += grid.blocks - blocks0;
        state.SetIterationTime(double(spent) / 1e9);
    }
    state.counters["gui_cpu_%"] = 100.0 * double(cpu) / double(qMax<qint64>(1, wall));
    state.counters["blocks/s"] = double(blocks) * 1e9 / double(qMax<qint64>(1, wall));
    state.counters["us/block"] = double(cpu) / 1000.0 / double(qMax<qint64>(1, blocks));
}
BENCHMARK(BM_GuiThreadFourNodes)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The receiver keeps its settings in the application-data folder: the test folders, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
