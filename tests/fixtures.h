#pragma once

// Real files of other writers live beside the checkout in shared/fixtures (a worktree finds them higher up).
// A fresh clone has none: the tests that need them skip with one line instead of failing (in CI they fail:
// tests/skips.h).

#include "skips.h"
#include "testfolders.h"

#include <QDir>
#include <QString>
#include <QTest>

namespace sigmoratest {

// The fixture folder, or an empty text when there is none.
inline QString fixturesDir()
{
    const QString configured = SIGMORA_FIXTURES_DIR;
    if (QDir(configured).exists())
        return configured;
    QDir dir(SIGMORA_TEST_SOURCE_DIR);
    while (dir.cdUp())
        if (dir.exists(QStringLiteral("shared/fixtures")))
            return dir.filePath(QStringLiteral("shared/fixtures"));
    return {};
}

inline QByteArray missingFixturesLine()
{
    return "no fixture folder at " + SIGMORA_FIXTURES_DIR.toUtf8()
         + " (files of other writers, laid beside the clone by CI)";
}

} // namespace sigmoratest

// Skips the calling test function when the fixture folder is absent.
#define SIGMORA_SKIP_WITHOUT_FIXTURES()                                                              \
    do {                                                                                             \
        if (sigmoratest::fixturesDir().isEmpty())                                                    \
            SIGMORA_SKIP_MISSING(sigmoratest::missingFixturesLine());                                \
    } while (false)
