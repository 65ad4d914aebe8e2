#pragma once

// Every skip of the suite says which of two kinds it is, so that a green CI run cannot hide a check it never made:
// - SIGMORA_SKIP_MISSING: what CI always has is missing here: a reference tool (python3 with numpy, scipy, MNE,
//   openpyxl or websockets; curl, pdfinfo, ffprobe, zip, openssl, xdotool ...), which `make deps` installs, or
//   the shared files of other writers beside the clone (SIGMORA_SKIP_WITHOUT_FIXTURES, tests/fixtures.h). It
//   skips with one line on a developer's machine and fails in CI (the environment's CI set).
// - SIGMORA_SKIP_HERE: what this machine or run cannot have or be (a BLE adapter, a camera, another screen, a free
//   port, root, /dev/full), or a case meant for another process of the same test. It skips everywhere.
// A bare QSKIP in a test fails the build check "build_skip_kinds".

#include <QByteArray>
#include <QString>
#include <QTest>

namespace sigmoratest {

inline bool inCi()
{
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return !ci.isEmpty() && ci != "0" && ci != "false";
}

inline QByteArray skipText(const char* text) { return QByteArray(text); }
inline QByteArray skipText(const QByteArray& text) { return text; }
inline QByteArray skipText(const QString& text) { return text.toUtf8(); }

} // namespace sigmoratest

#define SIGMORA_SKIP_MISSING(text)                                                                                   \
    do {                                                                                                             \
        const QByteArray sigmoraSkipLine = sigmoratest::skipText(text);                                              \
        if (sigmoratest::inCi())                                                                                     \
            QFAIL(("missing in CI: " + sigmoraSkipLine).constData());                                                \
        QSKIP(sigmoraSkipLine.constData());                                                                          \
    } while (false)

#define SIGMORA_SKIP_HERE(text)                                                                                      \
    do {                                                                                                             \
        const QByteArray sigmoraSkipLine = sigmoratest::skipText(text);                                              \
        QSKIP(sigmoraSkipLine.constData());                                                                          \
    } while (false)

// For a test that goes on with the cases it can make: one line on what it left out, a failure in CI.
#define SIGMORA_NOTE_MISSING(text)                                                                                   \
    do {                                                                                                             \
        const QByteArray sigmoraSkipLine = sigmoratest::skipText(text);                                              \
        if (sigmoratest::inCi())                                                                                     \
            QFAIL(("missing in CI: " + sigmoraSkipLine).constData());                                                \
        qInfo("%s", sigmoraSkipLine.constData());                                                                    \
    } while (false)
