/*
 * Steps a time by whole units of the section under the cursor, carrying into the neighbouring
 * sections, and picks the display format from the maximum, which also caps each step.
 */
#include "widgets/timeedit.h"

TimeEdit::TimeEdit(QWidget* parent) : QTimeEdit(parent)
{
    setWrapping(true);
}

void TimeEdit::stepBy(int steps)
{
    qint64 unit = 0;
    switch (currentSection()) {
    case QDateTimeEdit::MSecSection: unit = 100; break;
    case QDateTimeEdit::SecondSection: unit = 1000; break;
    case QDateTimeEdit::MinuteSection: unit = 60000; break;
    case QDateTimeEdit::HourSection: unit = 3600000; break;
    default: break;
    }
    // Counted in 64 bits, since 600 hour steps make 2160000000 ms, more than an int holds.
    const qint64 step = qint64(steps) * unit;
    const QTime current = time();
    const qint64 now = current.isValid() ? current.msecsSinceStartOfDay() : 0;
    if (now + step <= 0) {
        setTime(QTime(0, 0, 0, 0));
        return;
    }
    // With a maximum of 90000 ms, one minute up from 60000 gives 120000 and is cut to 90000.
    QTime next = QTime::fromMSecsSinceStartOfDay(int(qMin<qint64>(now + step, maximumTime().msecsSinceStartOfDay())));
    if (next != current)
        setTime(next);
}

void TimeEdit::setMaxMsAndAutoFormat(int maxMs, bool withMs)
{
    QString format = QStringLiteral("ss");
    if (withMs)
        format += QStringLiteral(".zzz");
    // A maximum of 90000 gives mm:ss, 7200000 gives hh:mm:ss, and zero leaves the seconds alone.
    if (maxMs > 0) {
        format.prepend(QStringLiteral("mm:"));
        if (maxMs > 3600000)
            format.prepend(QStringLiteral("hh:"));
    }
    const QTime maximum = QTime::fromMSecsSinceStartOfDay(qMax(0, maxMs));
    setMaximumTime(maximum);
    setDisplayFormat(format);
    // A new format may widen the range again; the maximum must hold.
    if (maximumTime() != maximum)
        setMaximumTime(maximum);
}

void TimeEdit::setMaxTimeAndAutoFormat(QTime maximum, bool withMs)
{
    setMaxMsAndAutoFormat(maximum.isValid() ? maximum.msecsSinceStartOfDay() : 0, withMs);
}
