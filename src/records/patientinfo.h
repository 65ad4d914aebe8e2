#pragma once

#include <QDateTime>
#include <QMap>
#include <QMetaType>
#include <QString>

// Patient and recording fields of a record file header.
struct PatientInfo
{
    PatientInfo() = default;

    void setRecordDateTime(const QDateTime& time);
    // Birth date as header texts give it: "19.03.1985" or "19 mar 1985".
    void setDOB(const QString& text);
    // "Male", "f", "1", "М", "ж" ...; anything else is not given (-1).
    void setGender(const QString& text);
    QMap<QString, QString> stringMap() const;

    qint32 gender = -1;
    qint32 year = 0;
    qint32 month = 0;
    qint32 day = 0;
    qint32 hour = 0;
    qint32 minute = 0;
    qint32 second = 0;
    qint32 millisecond = 0;
    qint32 birthYear = 0;
    qint32 birthMonth = 0;
    qint32 birthDay = 0;
    QString name;
    QString equipment;
    QString code;
    QString additional;
    QString recordingAdditional;
    QString adminCode;
};

Q_DECLARE_METATYPE(PatientInfo)
