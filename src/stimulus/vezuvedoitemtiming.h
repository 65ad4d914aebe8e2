#pragma once

#include "stimulus/vezuvedoitem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class Clock;

// The timing of one shown item: its phases (delay before, stimulus, delay after), the elements and
// passes of a sequence, and the labels that mark them. The player owns one and repaints when the
// drawing mode changes; the phases run on the clock's monotonic count, which tests step by hand.
class VezuVedoItemTiming : public QObject
{
    Q_OBJECT
public:
    enum DrawingMode { Draw_None = 0, Draw_DelayBefore = 1, Draw_DelayAfter = 2, Draw_Normal = 3 };
    Q_ENUM(DrawingMode)

    explicit VezuVedoItemTiming(QObject* parent = nullptr);

    // Not owned.
    void setClock(Clock* clock);
    qint64 now() const;

    // Takes the item's timing and look, or clears everything for a null item. The phases begin
    // with start(); until then the mode is Draw_None.
    void setItem(VezuVedoItem* item, bool playback);
    void start();

    void setSequence(QList<QString> sequence);
    void nextItemInSequence();
    // One step of the phase machine; userForward skips to the next element or item.
    void onTimer(bool userForward);
    void seqLabel(bool start);
    // The subject pressed the next button.
    void userForward();

    VezuVedoItem* item() const { return m_item; }
    bool playback() const { return m_playback; }
    bool canGoForward() const { return m_canGoForward; }
    DrawingMode mode() const { return m_mode; }
    qint64 phaseStart() const { return m_phaseStart; }
    double delayBefore() const { return m_delayBefore; }
    double duration() const { return m_duration; }
    double delayAfter() const { return m_delayAfter; }
    QString imagePath() const { return m_imagePath; }
    VezuVedoItem::ObjectFit imageFit() const { return m_imageFit; }
    bool showBackgroundOnDelay() const { return m_showBackgroundOnDelay; }
    QList<QString> sequenceList() const { return m_sequence; }
    QList<QString> pool() const { return m_pool; }
    QString currentElement() const { return m_current; }
    int repeats() const { return m_repeats; }
    int repeatCounter() const { return m_repeatCounter; }
    bool shuffle() const { return m_shuffle; }
    VezuVedoItem::ObjectFit sequenceFit() const { return m_sequenceFit; }
    bool allDistinct() const { return m_allDistinct; }
    // The preview's status line of a sequence: place, pass and shuffling.
    QString loopText() const { return m_loopText; }

signals:
    // The picture must be drawn again.
    void modeChanged(VezuVedoItemTiming::DrawingMode mode);
    void addLabel(QString label, bool asAnnotation);
    void itemFinished();

private:
    void evaluate(double elapsed);
    void advance();
    void enter(DrawingMode target);
    void finish();
    void buildLoopText();
    bool isSequence() const;

    Clock* m_clock;
    QPointer<VezuVedoItem> m_item;
    bool m_playback = false;
    bool m_canGoForward = false;
    double m_delayBefore = 0;
    double m_duration = 0;
    double m_delayAfter = 0;
    qint64 m_phaseStart = 0;
    DrawingMode m_mode = Draw_None;
    QString m_imagePath;
    VezuVedoItem::ObjectFit m_imageFit = VezuVedoItem::Cover;
    bool m_showBackgroundOnDelay = false;
    QList<QString> m_sequence;
    QList<QString> m_pool;
    QString m_current;
    int m_repeats = 1;
    int m_repeatCounter = 0;
    bool m_shuffle = false;
    VezuVedoItem::ObjectFit m_sequenceFit = VezuVedoItem::Contain;
    bool m_allDistinct = true;
    QString m_loopText;
};
