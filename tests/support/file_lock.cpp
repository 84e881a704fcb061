#include "file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool canLockExclusively(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return locked;
}
