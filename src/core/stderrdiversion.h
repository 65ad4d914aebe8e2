#pragma once

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>

#include <cstdio>

// Holds what the process writes on stderr while it lives and gives it back as it ends, all but the lines that
// begin with one of the prefixes: those go to the category's debug log. For a library that prints straight to
// stderr where others log (libvdpau, asked by FFmpeg's probe for a driver the machine lacks). Lines other threads
// print meanwhile come out at the end, in their order. One diversion runs at a time: one made on another thread
// meanwhile diverts nothing.
class StderrDiversion
{
public:
    StderrDiversion(const QLoggingCategory& category, QList<QByteArray> prefixes);
    ~StderrDiversion();
    StderrDiversion(const StderrDiversion&) = delete;
    StderrDiversion& operator=(const StderrDiversion&) = delete;

    // What media libraries print while a player opens a file: libvdpau's lines about its driver.
    static QList<QByteArray> mediaProbeLines();

private:
    const QLoggingCategory& m_category;
    QList<QByteArray> m_prefixes;
    std::FILE* m_held = nullptr;
    int m_saved = -1;
    bool m_locked = false;
};
