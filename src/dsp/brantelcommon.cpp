/*
 * Implements the shared helpers: the table of standard rhythm bands, text for file names and
 * elapsed time, and folder creation. The helpers are static and keep no state between calls, apart
 * from the band table, built once from the constants in the header. File names and folder creation
 * are passed on to TextHelper and FileUtilities.
 */
#include "dsp/brantelcommon.h"

#include "core/fileutilities.h"
#include "core/texthelper.h"

#include <QFileInfo>

#include <cmath>

RhythmRef::RhythmRef(const QString& n, const QString& a, float f, float t, const QString& c)
    : name(n), alias(a), colorName(c), color(QColor::fromString(c)), from(f), to(t)
{
}

BrantelCommon::BrantelCommon(QObject* parent) : QObject(parent)
{
}

QList<RhythmRef> BrantelCommon::StandardRhythms()
{
    // Built in one guarded step on first use; callers get an implicitly shared copy.
    static const QList<RhythmRef> table = {
        RhythmRef(RHYTHM_ALPHA_NAME, RHYTHM_ALPHA_ALIAS, 8, 14, RHYTHM_ALPHA_COLOR),
        RhythmRef(RHYTHM_BETA_NAME, RHYTHM_BETA_ALIAS, 14, 35, RHYTHM_BETA_COLOR),
        RhythmRef(RHYTHM_GAMMA_NAME, RHYTHM_GAMMA_ALIAS, 35, 50, RHYTHM_GAMMA_COLOR),
        RhythmRef(RHYTHM_DELTA_NAME, RHYTHM_DELTA_ALIAS, 0.5f, 4, RHYTHM_DELTA_COLOR),
        RhythmRef(RHYTHM_THETA_NAME, RHYTHM_THETA_ALIAS, 4, 8, RHYTHM_THETA_COLOR),
    };
    return table;
}

QString BrantelCommon::dateTimeFileString(QDateTime time, bool withMilliseconds)
{
    return TextHelper::DateTimeFileString(time, withMilliseconds);
}

QString BrantelCommon::timeToText(double seconds, bool withMilliseconds)
{
    if (!std::isfinite(seconds))
        seconds = 0;
    // Truncates, so the fraction stays for the milliseconds. 3725.5 s gives whole 3725, minutes 62
    // and hours 1: "02:05", then ".500", then "01:" in front, so "01:02:05.500".
    const qint64 whole = qint64(seconds);
    const qint64 minutes = qint64(seconds / 60.0);
    const qint64 hours = minutes / 60;
    QString text = QStringLiteral("%1:%2").arg(minutes % 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (withMilliseconds) {
        const qint64 ms = qint64((seconds - double(whole)) * 1000.0);
        text += QStringLiteral(".%1").arg(ms, 3, 10, QLatin1Char('0'));
    }
    // The minutes above are already taken modulo 60, so from one hour on the text needs the hour
    // field to stay unambiguous.
    if (minutes >= 60)
        text = QStringLiteral("%1:").arg(hours, 2, 10, QLatin1Char('0')) + text;
    return text;
}

bool BrantelCommon::CreateDirIfNotExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).isDir())
        return true;
    return FileUtilities::createIfNotExists(path);
}
