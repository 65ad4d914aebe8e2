// The record viewer on an hour of 32 channels at 1 kHz, and on an hour of 32 signals at 250 to 1000 Hz as
// other writers make them: opening the record and drawing its first window (time, the open's own time, the
// first paint, peak memory added, bytes read in all and by the open; MNE's lazy open beside it, both warmed up
// first, with the first calls reported apart); the whole record page opened on an hour of 8, 32 and 256 signals
// at 250 Hz and its first window painted, beside MNE's warm lazy open and first 10 s; the page on a day of 8
// signals with 0, 864 and 10,000 annotations (time, peak and kept memory); one playback step of a page with four
// records and a video, the channel export of the hour (rows/s, peak memory added), the record report on an index
// table of 100 columns and 36,000 lines, and five minutes of an experiment replayed with its full-HD video, as it
// comes and with a slow frame conversion.

#include "benchcontext.h"
#include "benchmemory.h"
#include "peerscript.h"
#include "core/clock.h"
#include "plots/signalgraphic.h"
#include "records/edflib.h"
#include "records/edfreaderdepo.h"
#include "records/edfwriter.h"
#include "review/channelexport.h"
#include "review/ui/offlinesignalgraphic.h"
#include "shell/ui/abstractstudiomain.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoramodel.h"
#include "video/ui/videoplayer.h"
#include "video/videoframehelper.h"
#include "viewer/recordplayback.h"
#include "viewer/recordreport.h"
#include "viewer/ui/pageviewrecord.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVideoFrame>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using benchmemory::procValue;
using benchmemory::resetPeak;

constexpr int kChannels = 32;
constexpr int kRate = 1000;
constexpr int kSeconds = 3600;

QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

QStringList labels(int channels)
{
    QStringList list;
    for (int c = 0; c < channels; ++c)
        list << QStringLiteral("E%1").arg(c + 1);
    return list;
}

// `marks` annotations spread evenly over the record, by default one every 10 s.
QString writeRecord(const QString& path, int channels, int rate, int seconds, int marks = -1)
{
    if (marks < 0)
        marks = seconds / 10;
    if (QFileInfo::exists(path))
        return path;
    EDFWriter writer(path, labels(channels), rate);
    writer.open();
    QList<float> block(qsizetype(channels) * rate);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = float(80.0 * std::sin(0.02 * double(i)));
    int mark = 0;
    for (int s = 0; s < seconds; ++s) {
        for (; mark < marks && qint64(mark) * seconds / marks < s + 1; ++mark) {
            const qint64 ms = qint64(mark) * seconds * 1000 / marks;
            writer.addAnnotation(QStringLiteral("mark %1").arg(mark), int(ms));
        }
        writer.writeData(rate, block.constData());
    }
    writer.close(true);
    return path;
}

const QString& hourRecord()
{
    static const QString path = writeRecord(dir().filePath("hour.edf"), kChannels, kRate, kSeconds);
    return path;
}

// Signal c at 250, 500, 750 or 1000 Hz, written through the EDF library: the studio's writer keeps one rate.
const QString& mixedHourRecord()
{
    static const QString path = [] {
        const QString file = dir().filePath("mixed-hour.edf");
        const int handle = edfopen_file_writeonly(QFile::encodeName(file).constData(), EDFLIB_FILETYPE_EDFPLUS, kChannels);
        const QStringList names = labels(kChannels);
        QList<QList<double>> seconds(kChannels);
        for (int c = 0; c < kChannels; ++c) {
            const int rate = 250 * (c % 4 + 1);
            edf_set_samplefrequency(handle, c, rate);
            edf_set_physical_minimum(handle, c, -2000);
            edf_set_physical_maximum(handle, c, 2000);
            edf_set_digital_minimum(handle, c, -32768);
            edf_set_digital_maximum(handle, c, 32767);
            edf_set_label(handle, c, names.at(c).toUtf8().constData());
            edf_set_physical_dimension(handle, c, "uV");
            for (int i = 0; i < rate; ++i)
                seconds[c] << 80.0 * std::sin(2 * M_PI * 10 * i / rate);
        }
        for (int s = 0; s < kSeconds; ++s) {
            if (s % 10 == 0)
                edfwrite_annotation_utf8(handle, qint64(s) * 10000, -1, QByteArray("mark ").append(QByteArray::number(s)).constData());
            for (int c = 0; c < kChannels; ++c)
                edfwrite_physical_samples(handle, seconds[c].data());
        }
        edfclose_file(handle);
        return file;
    }();
    return path;
}

// MNE beside this file (mne_open_peer.py): one lazy open of the record and its first 10 s each time it is asked;
// not running where MNE is missing.
class MnePeer
{
public:
    MnePeer(const QString& record, int rate)
        : m_rate(rate)
    {
        const QString script = peerscript::beside(__FILE__, QStringLiteral("mne_open_peer.py"));
        if (script.isEmpty())
            return;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), {script, record});
        m_ready = m_process.waitForStarted() && answer() == "ready";
    }
    ~MnePeer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    bool ready() const { return m_ready; }
    // Seconds of one open and read, or -1.
    double openAndRead()
    {
        if (!m_ready || m_process.write("go\n") < 0)
            return -1;
        const QJsonObject reply = QJsonDocument::fromJson(answer()).object();
        return reply.value(QStringLiteral("samples")).toInt() == 10 * m_rate ? reply.value(QStringLiteral("s")).toDouble(-1)
                                                                               : -1;
    }
    // Its first call pays MNE's lazy imports: that one and a second are not timed; the first's seconds, or -1.
    double warmUp()
    {
        const double first = openAndRead();
        openAndRead();
        return first;
    }

private:
    QByteArray answer()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(60000))
                return {};
        return m_process.readLine().trimmed();
    }
    QProcess m_process;
    int m_rate = 0;
    bool m_ready = false;
};

// One view's open of a record and its first window: the seconds of all, of the open and of the first paint, the
// peak memory it added and the bytes read in all and by the open (kB).
struct ViewOpening
{
    double seconds = 0;
    double openSeconds = 0;
    double paintSeconds = 0;
    long addedKb = 0;
    long readKb = 0;
    long openKb = 0;
    bool drawn = false;
};

ViewOpening openViewAndDraw(const QString& path, QPixmap& shown)
{
    ViewOpening o;
    resetPeak();
    const long before = procValue("/proc/self/status", "VmRSS");
    const long rchar = procValue("/proc/self/io", "rchar");
    const auto start = std::chrono::steady_clock::now();
    OfflineSignalGraphic view;
    view.resize(1600, 900);
    view.graphic()->resize(1600, 900);
    view.graphic()->setVisibleSeconds(10, true);
    const auto opening = std::chrono::steady_clock::now();
    view.openFile(path, QStringLiteral("bench"));
    const long opened = procValue("/proc/self/io", "rchar");
    o.openSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - opening).count();
    view.redrawData();
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.openKb = (opened - rchar) / 1024;
    o.drawn = view.viewedData().size() == kChannels && view.viewedData().first().size() == 10 * kRate;
    o.readKb = (procValue("/proc/self/io", "rchar") - rchar) / 1024;
    // into the picture a window would have, made once as the window's is
    const auto painting = std::chrono::steady_clock::now();
    view.graphic()->render(&shown);
    o.paintSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - painting).count();
    o.addedKb = procValue("/proc/self/status", "VmHWM") - before;
    return o;
}

// Opening the record and handing its first window to the plot, and apart from that the first paint of the
// window (shown_ms is both); with MNE at hand, its lazy open and first 10 s of the same file after each of ours:
// of_mne is its time over ours without the paint, shown_of_mne over ours with it (1 is level). Both sides are
// warmed up before the timing; first_shown_ms and mne_first_ms are the first calls of each.
void openAndDrawFirstWindow(benchmark::State& state, const QString& path, bool withPeer)
{
    std::unique_ptr<MnePeer> peer;
    if (withPeer)
        peer = std::make_unique<MnePeer>(path, kRate);
    QPixmap shown(1600, 900);
    shown.fill(Qt::white);
    const ViewOpening first = openViewAndDraw(path, shown);
    const double mneFirst = peer && peer->ready() ? peer->warmUp() : -1;
    long added = 0;
    ViewOpening last;
    double openSeconds = 0;
    double paintSeconds = 0;
    double ours = 0;
    double theirs = 0;
    int answered = 0;
    for (auto _ : state) {
        last = openViewAndDraw(path, shown);
        state.SetIterationTime(last.seconds);
        ours += last.seconds;
        openSeconds += last.openSeconds;
        paintSeconds += last.paintSeconds;
        added = std::max(added, last.addedKb);
        if (!last.drawn)
            state.SkipWithError("first window not drawn");
        if (peer && peer->ready()) {
            const double s = peer->openAndRead();
            if (s >= 0) {
                theirs += s;
                ++answered;
            }
        }
    }
    const double iterations = double(state.iterations());
    state.counters["peak_added_MB"] = double(added) / 1024.0;
    state.counters["read_MB"] = double(last.readKb) / 1024.0;
    state.counters["open_read_MB"] = double(last.openKb) / 1024.0;
    state.counters["open_ms"] = 1000.0 * openSeconds / iterations;
    state.counters["paint_ms"] = 1000.0 * paintSeconds / iterations;
    state.counters["shown_ms"] = 1000.0 * (ours + paintSeconds) / iterations;
    state.counters["first_shown_ms"] = 1000.0 * (first.seconds + first.paintSeconds);
    state.counters["record_MB"] = double(QFileInfo(path).size()) / 1e6;
    if (answered == state.iterations()) {
        state.counters["mne_ms"] = 1000.0 * theirs / iterations;
        state.counters["mne_first_ms"] = 1000.0 * mneFirst;
        state.counters["of_mne"] = theirs / ours;
        state.counters["shown_of_mne"] = theirs / (ours + paintSeconds);
    }
    benchcontext::noteLoad(state);
}

void BM_OpenHourAndDrawFirstWindow(benchmark::State& state)
{
    openAndDrawFirstWindow(state, hourRecord(), true);
}
BENCHMARK(BM_OpenHourAndDrawFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Every signal drawn at 1000 Hz from its own samples: three quarters of them are interpolated.
void BM_OpenMixedRateHourAndDrawFirstWindow(benchmark::State& state)
{
    openAndDrawFirstWindow(state, mixedHourRecord(), false);
}
BENCHMARK(BM_OpenMixedRateHourAndDrawFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Whether every view's plot was painted after its window was read.
class PaintedWindows : public QObject
{
public:
    explicit PaintedWindows(const QMap<QString, OfflineSignalGraphic*>& views)
        : m_count(views.size())
    {
        for (OfflineSignalGraphic* view : views) {
            QWidget* plot = view->graphic();
            plot->installEventFilter(this);
            connect(view, &OfflineSignalGraphic::onRedraw, this, [this, plot]() { m_read.insert(plot); });
        }
    }
    bool all() const { return m_count > 0 && m_painted.size() == m_count; }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_read.contains(watched))
            m_painted.insert(watched);
        return false;
    }

private:
    qsizetype m_count;
    QSet<QObject*> m_read;
    QSet<QObject*> m_painted;
};

// The studio's window, made and shown once: a page opens in it and paints into its picture.
class PageHost
{
public:
    PageHost()
    {
        m_window.resize(1600, 1000);
        m_layout = new QVBoxLayout(&m_window);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_window.show();
        QCoreApplication::processEvents();
    }
    // Opens the record in a new page and paints its first window; the page is closed again after the figures
    // are taken.
    struct Opening
    {
        double openSeconds = 0;
        double paintSeconds = 0;
        // the GUI thread's own time on a processor in both, waits and other threads left out
        double threadSeconds = 0;
        long addedKb = 0;
        long peakKb = 0; // the whole process's
        long keptKb = 0;
        long readKb = 0;
        bool drawn = false;
        // the page's own first paint held its window, with no redraw and repaint asked for
        bool paintedItself = false;
    };
    Opening open(const QString& path)
    {
        Opening o;
        // what the page before left: its deletion and the window's repaint where it stood
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        resetPeak();
        const long before = procValue("/proc/self/status", "VmRSS");
        const long rchar = procValue("/proc/self/io", "rchar");
        const double threadStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        auto* page = new PageViewRecord(path);
        m_layout->addWidget(page);
        page->load();
        PaintedWindows painted(page->signalViews());
        // the layout the window gives the page and its views, and the page's own events after (its first paint
        // among them), round by round as the event loop sends them, timers left out
        for (int round = 0; round < 4 && !painted.all(); ++round)
            QCoreApplication::sendPostedEvents();
        const auto painting = std::chrono::steady_clock::now();
        o.paintedItself = painted.all();
        if (!o.paintedItself) {
            for (OfflineSignalGraphic* view : page->signalViews())
                view->redrawData();
            m_window.repaint();
        }
        const auto end = std::chrono::steady_clock::now();
        o.openSeconds = std::chrono::duration<double>(painting - start).count();
        o.paintSeconds = std::chrono::duration<double>(end - painting).count();
        o.threadSeconds = threadCpuSeconds() - threadStart;
        o.peakKb = procValue("/proc/self/status", "VmHWM");
        o.addedKb = o.peakKb - before;
        o.readKb = (procValue("/proc/self/io", "rchar") - rchar) / 1024;
        o.drawn = !page->signalViews().isEmpty();
        for (OfflineSignalGraphic* view : page->signalViews())
            o.drawn = o.drawn && !view->viewedData().isEmpty() && !view->viewedData().first().isEmpty();
        delete page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        o.keptKb = procValue("/proc/self/status", "VmRSS") - before;
        return o;
    }

private:
    QWidget m_window;
    QVBoxLayout* m_layout = nullptr;
};

// Closed in main, before the application.
std::unique_ptr<PageHost>& pageHostSlot()
{
    static std::unique_ptr<PageHost> host;
    return host;
}

PageHost& pageHost()
{
    if (!pageHostSlot())
        pageHostSlot() = std::make_unique<PageHost>();
    return *pageHostSlot();
}

// The record page opened on an hour of 8, 32 or 256 signals at 250 Hz and its first window painted, beside MNE's
// lazy open and first 10 s of the same file, both warmed up first: shown_of_mne is MNE's time over ours (3 or
// more is the aim); first_shown_ms and mne_first_ms are the first calls of each; gui_thread_ms is what of
// shown_ms the GUI thread spent on a processor. open_ms runs to the end of the page's own events, its first paint
// among them; paint_ms is the redraw and repaint asked for where that paint did not hold every view's window, and
// own_paint the share of opens whose first paint did.
void BM_OpenPageAndPaintFirstWindow(benchmark::State& state)
{
    const int channels = int(state.range(0));
    constexpr int rate = 250;
    const QString path = writeRecord(dir().filePath(QStringLiteral("page-%1.edf").arg(channels)), channels, rate, kSeconds);
    MnePeer peer(path, rate);
    const PageHost::Opening first = pageHost().open(path);
    const double mneFirst = peer.ready() ? peer.warmUp() : -1;
    double opening = 0, painting = 0, theirs = 0, threadTime = 0;
    long added = 0, read = 0;
    int answered = 0, paintedItself = 0;
    for (auto _ : state) {
        const PageHost::Opening o = pageHost().open(path);
        if (!o.drawn)
            state.SkipWithError("first window not drawn");
        paintedItself += o.paintedItself ? 1 : 0;
        state.SetIterationTime(o.openSeconds + o.paintSeconds);
        opening += o.openSeconds;
        painting += o.paintSeconds;
        threadTime += o.threadSeconds;
        added = std::max(added, o.addedKb);
        read = o.readKb;
        const double s = peer.openAndRead();
        if (s >= 0) {
            theirs += s;
            ++answered;
        }
    }
    const double iterations = double(state.iterations());
    state.counters["open_ms"] = 1000.0 * opening / iterations;
    state.counters["paint_ms"] = 1000.0 * painting / iterations;
    state.counters["shown_ms"] = 1000.0 * (opening + painting) / iterations;
    state.counters["gui_thread_ms"] = 1000.0 * threadTime / iterations;
    state.counters["own_paint"] = double(paintedItself) / iterations;
    state.counters["first_shown_ms"] = 1000.0 * (first.openSeconds + first.paintSeconds);
    state.counters["peak_added_MB"] = double(added) / 1024.0;
    state.counters["read_MB"] = double(read) / 1024.0;
    state.counters["record_MB"] = double(QFileInfo(path).size()) / 1e6;
    if (answered == state.iterations()) {
        state.counters["mne_ms"] = 1000.0 * theirs / iterations;
        state.counters["mne_first_ms"] = 1000.0 * mneFirst;
        state.counters["shown_of_mne"] = theirs / (opening + painting);
    }
    benchcontext::noteLoad(state);
}
// Twenty of each: five opens of 12-15 ms swung by a fifth from one run to the next.
BENCHMARK(BM_OpenPageAndPaintFirstWindow)->Arg(8)->Arg(32)->Arg(256)->ArgName("signals")->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(20);

// The record page on a day of 8 signals at 250 Hz with 0, 864 (one every 100 s) or 10,000 annotations: its open
// and first painted window (the first open apart), the peak memory they add, the process's peak and what stays once
// the page is closed.
void BM_OpenDayPageWithAnnotations(benchmark::State& state)
{
    const int marks = int(state.range(0));
    const QString path = writeRecord(dir().filePath(QStringLiteral("day-%1.edf").arg(marks)), 8, 250, 86400, marks);
    const PageHost::Opening first = pageHost().open(path);
    double opening = 0, painting = 0;
    long added = 0, peak = 0, kept = 0, read = 0;
    for (auto _ : state) {
        const PageHost::Opening o = pageHost().open(path);
        if (!o.drawn)
            state.SkipWithError("first window not drawn");
        state.SetIterationTime(o.openSeconds + o.paintSeconds);
        opening += o.openSeconds;
        painting += o.paintSeconds;
        added = std::max(added, o.addedKb);
        peak = std::max(peak, o.peakKb);
        kept = std::max(kept, o.keptKb);
        read = o.readKb;
    }
    const double iterations = double(state.iterations());
    state.counters["open_ms"] = 1000.0 * opening / iterations;
    state.counters["paint_ms"] = 1000.0 * painting / iterations;
    state.counters["shown_ms"] = 1000.0 * (opening + painting) / iterations;
    state.counters["peak_added_MB"] = double(added) / 1024.0;
    state.counters["first_shown_ms"] = 1000.0 * (first.openSeconds + first.paintSeconds);
    state.counters["process_peak_MB"] = double(std::max(peak, first.peakKb)) / 1024.0;
    state.counters["kept_MB"] = double(kept) / 1024.0;
    state.counters["read_MB"] = double(read) / 1024.0;
    state.counters["record_MB"] = double(QFileInfo(path).size()) / 1e6;
    benchcontext::noteLoad(state);
}
BENCHMARK(BM_OpenDayPageWithAnnotations)->Arg(0)->Arg(864)->Arg(10000)->ArgName("marks")->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(3);

// Four records of a quarter of the hour each and a video on one page: one 40 ms step moves every view,
// and the four redraws follow.
void BM_PlaybackTickFourViewsAndVideo(benchmark::State& state)
{
    const QString folder = dir().filePath("experiment") + "/";
    QDir().mkpath(folder);
    QStringList records;
    for (int i = 0; i < 4; ++i) {
        writeRecord(folder + QStringLiteral("Device-%1.edf").arg(i + 1), 8, 1000, 900);
        records << QStringLiteral("Device-%1.edf").arg(i + 1);
    }
    QProcess::execute("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t", "60",
                                 "-pix_fmt", "yuv420p", folder + "video.mp4"});
    ExperimentInfo card(folder + "Experiment.exml");
    card.setRecords(records.join('\n'));
    card.setMedia(QFileInfo::exists(folder + "video.mp4") ? QStringLiteral("video.mp4") : QString());
    card.save();

    SteppedClock clock;
    PageViewRecord page(card.getFilepath());
    page.setClock(&clock);
    page.resize(1600, 1000);
    page.load();
    page.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        clock.advanceMs(40);
        double at = page.positionSeconds() + 0.04;
        if (at > 800)
            at = 0;
        page.setPos(at, true);
        for (OfflineSignalGraphic* view : page.signalViews())
            view->redrawData();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["views"] = double(page.signalViews().size());
    state.counters["videos"] = double(page.videos().size());
}
BENCHMARK(BM_PlaybackTickFourViewsAndVideo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Five minutes of an experiment replayed with its 1920 x 1080 video at 12 frames per second, in real time, with
// the frames turned into pictures as they come (slowed 0) and with every frame taking one and a half frame
// intervals (slowed 1, a machine without a GPU): peak memory added, frames left out, the largest distance of the
// record's position from the span of the frame the video's decoder gave out and of the frame shown, and from the
// player's own position, and the longest a 50 ms timer of the window's thread came late (what a click on "Pause"
// waits for).
void BM_ReplayWithVideo(benchmark::State& state)
{
    const bool slowed = state.range(0) != 0;
    const QString folder = dir().filePath("replay") + "/";
    QDir().mkpath(folder);
    writeRecord(folder + "Device.edf", 8, 250, 300);
    if (!QFileInfo::exists(folder + "video.mp4"))
        QProcess::execute("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=12", "-t",
                                     "300", "-c:v", "libx264", "-preset", "veryfast", "-g", "24", "-pix_fmt", "yuv420p",
                                     folder + "video.mp4"});
    if (!QFileInfo::exists(folder + "video.mp4")) {
        state.SkipWithError("ffmpeg made no video");
        return;
    }
    ExperimentInfo card(folder + "Experiment.exml");
    card.setRecords(QStringLiteral("Device.edf"));
    card.setMedia(QStringLiteral("video.mp4"));
    card.save();

    for (auto _ : state) {
        PageViewRecord page(card.getFilepath());
        page.resize(1600, 1000);
        page.load();
        page.show();
        OVX::VideoPlayer* video = page.videos().value(folder + "video.mp4");
        if (!video) {
            state.SkipWithError("the video did not open");
            return;
        }
        QElapsedTimer loading;
        loading.start();
        while (video->durationMs() <= 0 && loading.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (slowed) {
            video->setFrameConverter([](const QVideoFrame& frame) {
                QThread::msleep(1000 * 3 / 2 / 12);
                return VideoFrameHelper::toImage(frame);
            });
        }
        resetPeak();
        const long before = procValue("/proc/self/status", "VmRSS");
        std::vector<qint64> decodedOffsets;
        std::vector<qint64> shownOffsets;
        std::vector<qint64> playerOffsets;
        qint64 lateMs = 0;
        const auto distance = [](qint64 at, qint64 from, qint64 to) {
            return at < from ? from - at : (at > to ? at - to : 0);
        };
        QElapsedTimer wall;
        qint64 lastBeat = 0;
        QTimer beat;
        beat.setTimerType(Qt::PreciseTimer);
        beat.setInterval(50);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const qint64 now = wall.elapsed();
            lateMs = std::max(lateMs, now - lastBeat - 50);
            lastBeat = now;
            if (!page.isPlaying() || !video->hasLanded())
                return;
            const qint64 at = qint64(std::lround(page.positionSeconds() * 1000));
            decodedOffsets.push_back(distance(at, video->decodedStartMs(), video->decodedEndMs()));
            playerOffsets.push_back(std::abs(video->positionMs() - at));
            const qint64 shown = video->shownStartMs();
            if (shown >= 0)
                shownOffsets.push_back(distance(at, shown, shown + 1000 / 12));
        });
        page.playButton()->click();
        wall.start();
        beat.start();
        while (page.isPlaying() && wall.elapsed() < 400000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        beat.stop();
        state.SetIterationTime(wall.elapsed() / 1000.0);
        state.counters["played_s"] = page.positionSeconds();
        state.counters["peak_MB"] = double(procValue("/proc/self/status", "VmHWM") - before) / 1024.0;
        state.counters["dropped"] = double(video->droppedFrames());
        // The largest offset, and the one 99 of 100 samples stay within.
        const auto largest = [](std::vector<qint64> offsets, double share) {
            if (offsets.empty())
                return -1.0;
            std::sort(offsets.begin(), offsets.end());
            return double(offsets[std::min(offsets.size() - 1, size_t(share * double(offsets.size())))]);
        };
        state.counters["decoded_offset_ms"] = largest(decodedOffsets, 1.0);
        state.counters["decoded_offset_p99_ms"] = largest(decodedOffsets, 0.99);
        state.counters["shown_offset_ms"] = largest(shownOffsets, 1.0);
        state.counters["shown_offset_p99_ms"] = largest(shownOffsets, 0.99);
        state.counters["player_offset_ms"] = largest(playerOffsets, 1.0);
        state.counters["player_offset_p99_ms"] = largest(playerOffsets, 0.99);
        if (auto* playback = page.findChild<RecordPlayback*>())
            state.counters["sent_into_step"] = double(playback->corrections());
        state.counters["window_late_ms"] = double(lateMs);
    }
}
BENCHMARK(BM_ReplayWithVideo)->Arg(0)->Arg(1)->ArgName("slowed")->UseManualTime()->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_ChannelExportHour(benchmark::State& state)
{
    const QString& path = hourRecord();
    const QString target = dir().filePath("hour.csv");
    long added = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = procValue("/proc/self/status", "VmRSS");
        const auto result = ChannelExport::write({{path, "hour", labels(kChannels), double(kSeconds)}}, kRate,
                                                 ChannelExport::Bicubic, target);
        added = std::max(added, procValue("/proc/self/status", "VmHWM") - before);
        rows = result.rows;
        if (!result.written)
            state.SkipWithError("export failed");
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_added_MB"] = double(added) / 1024.0;
    state.counters["table_MB"] = double(QFileInfo(target).size()) / 1e6;
    QFile::remove(target);
}
BENCHMARK(BM_ChannelExportHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_RecordReportIndexTable(benchmark::State& state)
{
    const QString record = dir().filePath("Headset.edf");
    const QString table = dir().filePath("Headset.ard");
    if (!QFileInfo::exists(table)) {
        QFile file(table);
        file.open(QIODevice::WriteOnly);
        QByteArray line = "timestamp;";
        for (int c = 1; c < 100; ++c)
            line += (c == 1 ? QByteArray("meditation") : c == 2 ? QByteArray("concentration") : "col" + QByteArray::number(c)) + ";";
        file.write(line + "\n");
        for (int r = 0; r < 36000; ++r) {
            line = QByteArray::number(1700000000000LL + r * 100) + ";";
            for (int c = 1; c < 100; ++c)
                line += QByteArray::number((r * 7 + c) % 1000) + "," + QByteArray::number(c % 10) + ";";
            file.write(line + "\n");
        }
    }
    const QString target = dir().filePath("report.xlsx");
    for (auto _ : state) {
        if (!RecordReport::write({record}, 3600, 5, nullptr, target))
            state.SkipWithError("report not written");
    }
    state.counters["lines/s"] = benchmark::Counter(36000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RecordReportIndexTable)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The page reads the studio settings: a model of its own, in a home of its own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/share").toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName("BenchViewer");
    auto* model = new SigmoraModel();
    model->load(false);
    // the pages as the studio shows them: its fonts and style sheets, in the light theme
    AbstractStudioMain::applyStudioLook();
    StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    benchcontext::describe();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pageHostSlot().reset();
    EDFReaderDepo::Instance()->closeAll();
    model->finish();
    return 0;
}
