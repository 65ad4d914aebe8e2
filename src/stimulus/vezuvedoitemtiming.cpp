/*
 * Runs one stimulus item through its timed phases and, for a sequence, through its elements and
 * passes. setItem() copies the settings and draws the first element, start() begins the first
 * phase, and later onTimer() calls compare the elapsed time with the phase limits. evaluate()
 * chooses the phase, enter() announces a change, and advance() takes the next element or ends the
 * item. m_pool holds what is left of the current pass and m_current the element on show. No timer
 * runs here, so the owner has to keep calling onTimer().
 */
#include "stimulus/vezuvedoitemtiming.h"

#include "stimulus/abstractvezuvedosequenceitem.h"
#include "stimulus/abstractvezuvedovisualitem.h"
#include "stimulus/vezuvedoimagesequence.h"
#include "stimulus/vezuvedotextsequence.h"

#include "core/clock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

VezuVedoItemTiming::VezuVedoItemTiming(QObject* parent)
    : QObject(parent)
    , m_clock(Clock::system())
{
}

void VezuVedoItemTiming::setClock(Clock* clock)
{
    // A null clock means the system clock. m_phaseStart is not converted, so change the clock
    // before start(), not during a phase.
    m_clock = clock ? clock : Clock::system();
}

qint64 VezuVedoItemTiming::now() const
{
    return m_clock->monotonicMs();
}

void VezuVedoItemTiming::setItem(VezuVedoItem* item, bool playback)
{
    // Everything is reset first, because a plain item has no delays, picture or sequence to
    // overwrite the values of the item before it.
    m_canGoForward = false;
    m_pool.clear();
    m_sequence.clear();
    m_current.clear();
    m_imagePath.clear();
    m_loopText.clear();
    m_repeats = 1;
    m_repeatCounter = 0;
    m_delayBefore = 0;
    m_delayAfter = 0;
    m_duration = 0;
    m_imageFit = VezuVedoItem::Cover;
    m_showBackgroundOnDelay = false;
    m_shuffle = false;
    m_sequenceFit = VezuVedoItem::Contain;
    m_allDistinct = true;
    // A new item enters its own first phase; the old item's mode must not mask that change.
    const bool wasShown = m_mode != Draw_None;
    m_mode = Draw_None;

    // The pointer is guarded: if the item is deleted elsewhere it becomes null, and onTimer() then
    // does nothing.
    m_item = item;
    if (!item) {
        m_playback = false;
        emit modeChanged(m_mode);
        return;
    }
    m_playback = playback;
    m_duration = item->getDuration();
    if (auto* visual = qobject_cast<AbstractVezuVedoVisualItem*>(item)) {
        m_delayBefore = visual->getDelayBefore();
        m_delayAfter = visual->getDelayAfter();
        m_imagePath = visual->getImagePath();
        m_imageFit = visual->getImageFit();
        m_showBackgroundOnDelay = visual->getShowBackgroundOnDelay();
        // A visual item with duration 0 never ends by time, so the user may always move it on.
        m_canGoForward = visual->getCanUserGoForward() || m_duration == 0;
    }
    if (auto* sequence = qobject_cast<AbstractVezuVedoSequenceItem*>(item)) {
        setSequence(sequence->sequence());
        m_repeats = sequence->getRepeats();
        // Must be read before nextItemInSequence() below, which uses it to choose the first
        // element.
        m_shuffle = sequence->getShuffle();
        bool ok = false;
        // The setting is read by name because the common sequence class is all that is known here.
        // A value that is no number, or lies outside 0 to 3, gives Contain.
        const int fit = item->getValue(QStringLiteral("SequenceFit")).toInt(&ok);
        m_sequenceFit = ok && fit >= VezuVedoItem::Contain && fit <= VezuVedoItem::Original
                            ? VezuVedoItem::ObjectFit(fit)
                            : VezuVedoItem::Contain;
        nextItemInSequence();
    }
    if (wasShown)
        emit modeChanged(m_mode);
}

void VezuVedoItemTiming::start()
{
    m_phaseStart = now();
    onTimer(false);
}

void VezuVedoItemTiming::setSequence(QList<QString> sequence)
{
    m_sequence = sequence;
    m_pool = sequence;
    // A set drops duplicates: a, b, a leaves two of three, so the list does not count as distinct.
    m_allDistinct = QSet<QString>(sequence.cbegin(), sequence.cend()).size() == sequence.size();
}

void VezuVedoItemTiming::nextItemInSequence()
{
    if (m_sequence.isEmpty())
        return;
    if (m_pool.isEmpty())
        m_pool = m_sequence;
    int index = 0;
    // The loop ends because a distinct element already taken is not in the rest of its pass, and a
    // refilled pool of two or more holds another choice.
    for (;;) {
        index = m_shuffle ? int(QRandomGenerator::global()->bounded(qint64(m_pool.size()))) : 0;
        m_phaseStart = now();
        // No element twice in a row across the boundary of two passes, when that can be avoided.
        if (m_shuffle && m_sequence.size() >= 2 && m_allDistinct && m_pool.at(index) == m_current)
            continue;
        break;
    }
    // Taking the element out means an empty pool marks the last element of a pass while that
    // element is still on show.
    m_current = m_pool.takeAt(index);
}

void VezuVedoItemTiming::onTimer(bool userForward)
{
    if (!m_item)
        return;
    if (userForward) {
        // The closing label must go out before advance() replaces m_current, from which it is
        // built.
        seqLabel(false);
        advance();
        return;
    }
    evaluate(double(now() - m_phaseStart) / 1000.0);
}

void VezuVedoItemTiming::evaluate(double elapsed)
{
    // With a delay of 1 s, a duration of 5 s and a closing delay of 2 s, the stimulus runs from 1
    // up to 6, the closing delay up to 8, and then advance() follows. A duration of 0 stays in the
    // stimulus phase.
    if (m_delayBefore > 0 && elapsed < m_delayBefore) {
        enter(Draw_DelayBefore);
        return;
    }
    if (m_duration == 0 || elapsed < m_delayBefore + m_duration) {
        enter(Draw_Normal);
        return;
    }
    if (m_delayAfter > 0 && elapsed < m_delayBefore + m_duration + m_delayAfter) {
        enter(Draw_DelayAfter);
        return;
    }
    advance();
}

void VezuVedoItemTiming::advance()
{
    if (m_sequence.isEmpty()) {
        finish();
        return;
    }
    if (!m_pool.isEmpty()) {
        nextItemInSequence();
    } else {
        ++m_repeatCounter;
        // With two repeats, the first empty pool counts 1 and begins another pass, and the second
        // counts 2 and finishes a playback.
        if (m_repeatCounter >= m_repeats && m_playback) {
            finish();
            return;
        }
        nextItemInSequence();
        // Only the preview gets here with every pass done: it starts over for ever.
        if (m_repeatCounter >= m_repeats)
            m_repeatCounter = 0;
    }
    m_phaseStart = now();
    // Clearing the mode makes enter() see a change even when the next element begins in the same
    // phase, so it is labelled and drawn.
    m_mode = Draw_None;
    evaluate(0);
}

void VezuVedoItemTiming::enter(DrawingMode target)
{
    if ((target == Draw_DelayBefore || target == Draw_DelayAfter) && m_mode != target)
        seqLabel(false);
    // onTimer() may be called many times in one phase, and only the first call in it draws and
    // labels.
    if (target == m_mode)
        return;
    m_mode = target;
    if (target == Draw_Normal) {
        // Built before modeChanged, so a repaint made in answer already finds the new status line.
        if (isSequence() && !m_playback)
            buildLoopText();
        seqLabel(true);
    }
    emit modeChanged(m_mode);
}

void VezuVedoItemTiming::finish()
{
    // The mode is cleared before the news goes out, so that a next item set in answer keeps its own.
    m_phaseStart = now();
    m_mode = Draw_None;
    emit modeChanged(m_mode);
    // A preview does not report its end. Its phase start has just been renewed, so the next
    // onTimer() plays the item again.
    if (m_playback)
        emit itemFinished();
}

void VezuVedoItemTiming::userForward()
{
    // Sent first, so the key press stands in the record before the labels of the change it causes.
    emit addLabel(m_sequence.isEmpty() ? QStringLiteral("UserForward") : QStringLiteral("UserSequenceForward"), true);
    onTimer(true);
}

bool VezuVedoItemTiming::isSequence() const
{
    return qobject_cast<AbstractVezuVedoSequenceItem*>(m_item.data()) != nullptr;
}

void VezuVedoItemTiming::buildLoopText()
{
    const int size = int(m_sequence.size());
    // The element on show has already left the pool: five elements with three left give 2, and the
    // first of three passes reads "2/5 [Loop 1/3]".
    const int position = size - int(m_pool.size());
    m_loopText = QString::number(position) + QLatin1Char('/') + QString::number(size) + QStringLiteral(" [")
                 + QCoreApplication::translate("Generic", "Loop") + QLatin1Char(' ')
                 + QString::number(m_repeatCounter + 1) + QLatin1Char('/') + QString::number(m_repeats)
                 + QLatin1Char(']');
    if (m_shuffle)
        m_loopText += QStringLiteral(", ") + QCoreApplication::translate("Generic", "Shuffle");
}

void VezuVedoItemTiming::seqLabel(bool start)
{
    // A plain item has no sequence and gets no labels here.
    if (!m_item || m_sequence.isEmpty())
        return;
    QString label;
    const QString master = m_item->getLabel();
    if (auto* images = qobject_cast<VezuVedoImageSequence*>(m_item.data())) {
        // Counts from 1, and 0 means not found. Equal paths share the number of the first one.
        const int index = int(m_sequence.indexOf(m_current)) + 1;
        const QString base = QFileInfo(m_current).completeBaseName();
        switch (images->getItemLabelFormat()) {
        case VezuVedoImageSequence::MasterLabelWithFilename:
            label = master + QLatin1Char('_') + base;
            break;
        case VezuVedoImageSequence::MasterLabelWithIndex:
            if (index > 0)
                label = master + QLatin1Char('_') + QString::number(index);
            break;
        case VezuVedoImageSequence::Filename:
            label = base;
            break;
        case VezuVedoImageSequence::Index:
            if (index > 0)
                label = QString::number(index);
            break;
        case VezuVedoImageSequence::NoLabel:
            break;
        }
    } else if (qobject_cast<VezuVedoTextSequence*>(m_item.data())) {
        const int index = int(m_sequence.indexOf(m_current)) + 1;
        const QString text = m_current.trimmed();
        const QString number = QString::number(index) + QLatin1Char('.');
        if (!master.isEmpty())
            label = master + QLatin1Char('_');
        // A text that already carries its number keeps it: as second element, "2. Rest" stays as
        // it is, while "Rest" becomes "2.Rest".
        if (!text.startsWith(number))
            label += number;
        label += text;
    }
    if (label.isEmpty())
        return;
    // The start label is bare and the end label has a slash before it: "A_cat" opens and "/A_cat"
    // closes.
    emit addLabel(start ? label : QLatin1Char('/') + label, true);
}
