#pragma once

// The record file as the independent reader (tests/records/edfcheck.py) sees it, as JSON; empty when it could not
// read the file.

#include "testfolders.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

inline QJsonObject edfCheck(const QString& path)
{
    QProcess p;
    p.start(SIGMORA_PYTHON, {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../records/edfcheck.py"), path});
    p.waitForFinished(60000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
