// The inputs a fuzz target's replay test runs: the target's seed files and every input that once broke it, kept
// under the area's test data.
#pragma once

#include "testfolders.h"

#include <QDir>
#include <QTest>

inline void addFuzzCorpusRows(const QString& area)
{
    QTest::addColumn<QString>("file");
    for (const char* folder : {"fuzz-corpus", "fuzz"}) {
        const QDir dir(SIGMORA_TEST_DATA_DIR + QLatin1Char('/') + area + QLatin1Char('/') + QLatin1String(folder));
        for (const QString& name : dir.entryList(QDir::Files))
            QTest::newRow(qPrintable(QString(folder) + "/" + name)) << dir.filePath(name);
    }
}
