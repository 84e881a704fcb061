#include "platform/backend.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
int openFile = -1;
}

bool openExclusiveFile(const char* path) {
    // Non-blocking so that a FIFO by that name cannot stall start-up.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat status = {};
    // Linux has no share modes: an exclusive advisory lock keeps other
    // instances off the file while this one holds it.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    openFile = fd;
    return true;
}

std::size_t readExclusiveFile(char* buffer, std::size_t capacity) {
    if (openFile < 0)
        return 0;
    for (;;) {
        ssize_t count = ::read(openFile, buffer, capacity);
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            return 0;
    }
}

void closeExclusiveFile() {
    if (openFile >= 0)
        ::close(openFile);
    openFile = -1;
}

} // namespace platform
