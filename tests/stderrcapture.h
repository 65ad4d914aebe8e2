#pragma once

// What the process writes on stderr while a capture lives, read back at its end.

#include <QByteArray>

#include <cstdio>

#include <unistd.h>

class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        m_file = std::tmpfile();
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture() { take(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture; what came meanwhile.
    QByteArray take()
    {
        if (!m_file)
            return m_text;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        std::rewind(m_file);
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), m_file)) > 0;)
            m_text.append(buffer, qsizetype(got));
        std::fclose(m_file);
        m_file = nullptr;
        return m_text;
    }

private:
    int m_saved = -1;
    std::FILE* m_file = nullptr;
    QByteArray m_text;
};
