// Linked into every test program: before any test runs, the program writes a block into the temporary folder.
// Where it cannot (a full disk, say), the program ends here with one line, instead of its tests finding their
// temporary folders empty-named and writing into the root or the working folder, or crashing on what they could
// not set up.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

struct TemporaryFolderCheck
{
    TemporaryFolderCheck()
    {
        // where QDir::tempPath() looks
        const char* set = std::getenv("TMPDIR");
        const std::string folder = set && *set ? set : "/tmp";
        std::string path = folder + "/sigmora-test-XXXXXX";
        const int fd = ::mkstemp(path.data());
        int error = errno;
        bool written = false;
        if (fd >= 0) {
            const char block[4096] = {};
            written = ::write(fd, block, sizeof block) == ssize_t(sizeof block);
            error = errno;
            ::close(fd);
            ::unlink(path.c_str());
        }
        if (!written) {
            std::fprintf(stderr, "The temporary folder %s cannot be written: %s\n", folder.c_str(),
                         std::strerror(error));
            std::exit(1);
        }
    }
} check;

} // namespace
