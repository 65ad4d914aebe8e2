#pragma once

#include "core/connectionhelper.h"
#include "stimulus/vezuvedoitem.h"
#include "stimulus/vezuvedoitemtiming.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAudioOutput;
class QGridLayout;
class QMediaPlayer;
class QPainter;
class QPushButton;
class QTimer;
class QVideoWidget;

// Shows one stimulus item at a time: as the subject's full-screen window during playback, or as the
// editor's preview of a virtual 1920x1080 screen. It runs the item's timing, announces labels for
// the recording and hands out every picture it shows.
class VezuVedoItemViewer : public QWidget
{
    Q_OBJECT
public:
    using DrawingMode = VezuVedoItemTiming::DrawingMode;
    static constexpr DrawingMode Draw_None = VezuVedoItemTiming::Draw_None;
    static constexpr DrawingMode Draw_DelayBefore = VezuVedoItemTiming::Draw_DelayBefore;
    static constexpr DrawingMode Draw_DelayAfter = VezuVedoItemTiming::Draw_DelayAfter;
    static constexpr DrawingMode Draw_Normal = VezuVedoItemTiming::Draw_Normal;

    // Longest wait for a video to stop before the next item is shown anyway.
    static constexpr int VideoStopWaitSteps = 10;
    static constexpr int VideoStopWaitStepMs = 100;

    explicit VezuVedoItemViewer(QWidget* parent = nullptr);
    ~VezuVedoItemViewer() override;

    void setItem(VezuVedoItem* item, bool playback);
    void setSequence(QList<QString> sequence);
    void nextItemInSequence();
    void raiseNextButton();
    void onTimer(bool userForward);
    void seqLabel(bool start);
    void setIsWindow(bool window);
    void emulateScreen(int width, int height);

    // Draws one image file into a rectangle whose top-left corner is the painter's origin.
    static void drawImage(QPainter& painter, QRect rect, QString path, VezuVedoItem::ObjectFit fit);
    // Where an image of that size lands in the rectangle with that fit.
    static QRect fittedRect(QSize image, QSize area, VezuVedoItem::ObjectFit fit);
    // The picture as the subject sees it at this size.
    QImage paintedImage(QSize size);

    // Waits for done(), each step at most stepMs long, for at most steps steps; true when done.
    static bool waitUntil(const std::function<bool()>& done, QObject* notifier, const char* signal, int steps,
                          int stepMs);

    void setClock(Clock* clock);
    VezuVedoItemTiming* timing() const { return m_timing; }
    VezuVedoItem* item() const { return m_timing->item(); }
    DrawingMode mode() const { return m_timing->mode(); }
    bool isWindow() const { return m_isWindow; }
    bool isEmulating() const { return m_emulate; }
    QPushButton* nextButton() const { return m_nextButton; }
    QMediaPlayer* player() const { return m_player; }
    QVideoWidget* videoWidget() const { return m_videoWidget; }
    QTimer* timer() const { return m_timer; }

signals:
    void itemFinished();
    void onClose();
    void addLabel(QString label, bool asAnnotation = true);
    void imageUpdated(QImage img, QString path);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void stopVideo();
    void startVideo(const QString& path);
    void grabOneFrame();

    VezuVedoItemTiming* m_timing;
    QTimer* m_timer;
    QGridLayout* m_grid;
    QWidget* m_buttonBox;
    QPushButton* m_nextButton;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    QVideoWidget* m_videoWidget = nullptr;
    ConnectionHelper m_itemConnections;
    ConnectionHelper m_timerConnections;
    ConnectionHelper m_mediaConnections;
    ConnectionHelper m_grabConnections;
    bool m_isWindow = false;
    bool m_emulate = false;
    int m_emulatedWidth = 0;
    int m_emulatedHeight = 0;
    // Counts setItem calls, so that a late frame grab of an old video does nothing.
    quint64 m_generation = 0;
};
