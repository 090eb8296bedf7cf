// Loaded ahead of the C library into a second process: each fsync, fdatasync and rename it makes
// that succeeds is appended, in order, to the file $TBK_SYNC_LOG, one line each ("sync <path>",
// "rename <from> <to>"), so that a test sees what reached the disk before what.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void note(const std::string &line) {
    const char *log = std::getenv("TBK_SYNC_LOG");
    if (!log)
        return;
    const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string text = line + '\n';
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
}

std::string pathOf(int fd) {
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string("?");
}

template <class F>
F next(const char *name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int synced(int rc, int fd) {
    if (rc == 0)
        note("sync " + pathOf(fd));
    return rc;
}

} // namespace

extern "C" int fsync(int fd) { return synced(next<int (*)(int)>("fsync")(fd), fd); }
extern "C" int fdatasync(int fd) { return synced(next<int (*)(int)>("fdatasync")(fd), fd); }
extern "C" int rename(const char *from, const char *to) {
    const int rc = next<int (*)(const char *, const char *)>("rename")(from, to);
    if (rc == 0)
        note(std::string("rename ") + from + ' ' + to);
    return rc;
}
