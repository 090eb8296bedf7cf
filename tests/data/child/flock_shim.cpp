// Loaded ahead of the C library into a second process: flock() as network shares give it, a lock
// on the whole file in the same space as fcntl() locks, one per open file description.
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

extern "C" int flock(int fd, int operation) {
    struct flock l {};
    l.l_whence = SEEK_SET;   // from byte 0 to the end, however far
    l.l_type = (operation & LOCK_UN) ? F_UNLCK : (operation & LOCK_EX) ? F_WRLCK : F_RDLCK;
    if (::fcntl(fd, (operation & (LOCK_NB | LOCK_UN)) ? F_OFD_SETLK : F_OFD_SETLKW, &l) == 0)
        return 0;
    if (errno == EAGAIN || errno == EACCES)
        errno = EWOULDBLOCK;
    return -1;
}
