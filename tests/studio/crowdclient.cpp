// A crowd for the command server's tests and benchmark: COUNT connections on loopback that never send a byte, each
// opened again the moment the server closes it, by a non-blocking connect with no back-off, as fast as a broken or
// hostile program does. It says {"open": COUNT} once all are under way; every line on stdin asks how many it opened
// again and how many a second since then ({"again": N, "per_s": R}), and the end of stdin ends it after one last
// such line.
//
// usage: crowdclient PORT COUNT

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int poller = -1;
sockaddr_in server{};

double seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool reopen()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // under way or refused: the poll tells of either
    connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server);
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = fd;
    return epoll_ctl(poller, EPOLL_CTL_ADD, fd, &event) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const int count = std::atoi(argv[2]);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<unsigned short>(std::atoi(argv[1])));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    poller = epoll_create1(EPOLL_CLOEXEC);
    for (int i = 0; i < count; ++i) {
        if (!reopen())
            return 1;
    }
    epoll_event input{};
    input.events = EPOLLIN;
    input.data.fd = STDIN_FILENO;
    epoll_ctl(poller, EPOLL_CTL_ADD, STDIN_FILENO, &input);
    std::printf("{\"open\": %d}\n", count);
    std::fflush(stdout);

    const double start = seconds();
    long again = 0;
    epoll_event events[256];
    for (;;) {
        const int ready = epoll_wait(poller, events, 256, -1);
        if (ready < 0 && errno != EINTR)
            return 1;
        for (int i = 0; i < ready; ++i) {
            const int fd = events[i].data.fd;
            if (fd != STDIN_FILENO) {
                close(fd);
                reopen();
                ++again;
                continue;
            }
            char lines[256];
            const ssize_t got = read(STDIN_FILENO, lines, sizeof lines);
            for (ssize_t at = 0; at < got; ++at) {
                if (lines[at] == '\n')
                    std::printf("{\"again\": %ld, \"per_s\": %.0f}\n", again, double(again) / (seconds() - start));
            }
            if (got <= 0) {
                std::printf("{\"again\": %ld, \"per_s\": %.0f}\n", again, double(again) / (seconds() - start));
                return 0;
            }
            std::fflush(stdout);
        }
    }
}
