#pragma once

// The time `dd bs=1M` takes to copy a file: what a benchmark holds the cost of writing a record against.

#include <chrono>
#include <vector>

#include <QByteArray>

#include <fcntl.h>
#include <unistd.h>

namespace plaincopy {

// Seconds to copy `from` to `to` a megabyte at a time; -1 when either file could not be used.
inline double seconds(const QByteArray& from, const QByteArray& to, std::vector<char>& buffer)
{
    buffer.resize(1 << 20);
    const auto start = std::chrono::steady_clock::now();
    const int in = ::open(from.constData(), O_RDONLY);
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = in >= 0 && out >= 0;
    ssize_t got;
    while (ok && (got = ::read(in, buffer.data(), buffer.size())) > 0)
        ok = ::write(out, buffer.data(), size_t(got)) == got;
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        ::close(out);
    return ok ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1;
}

} // namespace plaincopy
