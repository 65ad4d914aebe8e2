/*
 * Turns dates and texts from a record header into the numeric fields of PatientInfo, and those
 * fields back into display texts. Date parts that cannot be read become 0, which makes the date
 * invalid, so stringMap then shows it as an empty text.
 */
#include "records/patientinfo.h"

#include <QStringList>

namespace {
qint32 toInt(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}
}

void PatientInfo::setRecordDateTime(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    year = d.year();
    month = d.month();
    day = d.day();
    hour = t.hour();
    minute = t.minute();
    second = t.second();
    millisecond = t.msec();
}

void PatientInfo::setDOB(const QString& text)
{
    // A text with a dot is taken as day, month and year in numbers and is not tried as a month
    // name; with other than three parts nothing changes.
    if (text.contains('.')) {
        const QStringList parts = text.split('.', Qt::KeepEmptyParts);
        if (parts.size() == 3) {
            birthYear = toInt(parts[2]);
            birthMonth = toInt(parts[1]);
            birthDay = toInt(parts[0]);
        }
        return;
    }
    if (!text.contains(' '))
        return;
    const QStringList parts = text.split(' ', Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return;
    birthYear = toInt(parts[2]);
    birthDay = toInt(parts[0]);
    static const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString m = parts[1].toLower();
    for (int i = 0; i < 12; i++) {
        // Three letters decide the month: "19 March 1985" gives 19, 3 and 1985. An unknown month
        // leaves birthMonth as it was.
        if (m.startsWith(QLatin1String(months[i]))) {
            birthMonth = i + 1;
            break;
        }
    }
}

void PatientInfo::setGender(const QString& text)
{
    QString t = text.toLower();
    // Only the first character counts, so "Male" and "m" give the same.
    if (t.size() > 1)
        t = t.left(1);
    if (t == "1" || t == "m" || t == QString::fromUtf8("м"))
        gender = 1;
    else if (t == "0" || t == "f" || t == QString::fromUtf8("ж"))
        gender = 0;
    else
        gender = -1;
}

QMap<QString, QString> PatientInfo::stringMap() const
{
    QMap<QString, QString> map;
    map["Gender"] = gender == 1 ? "Male" : gender == 0 ? "Female" : "Unspecified";
    const QDate date(year, month, day);
    map["RecordTime"] = date.isValid()
                            ? QDateTime(date, QTime(hour, minute, second, millisecond)).toString(Qt::TextDate)
                            : QString();
    const QDate dob(birthYear, birthMonth, birthDay);
    map["DOB"] = dob.isValid() ? dob.toString(Qt::TextDate) : QString();
    map["Name"] = name;
    map["Equipment"] = equipment;
    map["Code"] = code;
    map["Additional"] = additional;
    map["AdminCode"] = adminCode;
    return map;
}
