#pragma once
// A serial line is one program's at a time: bytes of two would mix on the wire. The lock is
// an open-file-description lock on the port's device, held as long as the descriptor is open;
// it does not meet the flock() a program may hold on another descriptor of the same port.
#include <cerrno>
#include <fcntl.h>

enum class TLineLock { Taken, Held, Unsupported };

// A write lock over the whole device.
inline struct flock WholeLineLock() {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return lock;
}

// Takes the line for AFd (opened for writing), or tells that another descriptor has it.
inline TLineLock LockLine(int AFd) {
    struct flock lock = WholeLineLock();
    if (fcntl(AFd, F_OFD_SETLK, &lock) == 0)
        return TLineLock::Taken;
    return errno == EAGAIN || errno == EACCES ? TLineLock::Held : TLineLock::Unsupported;
}

// True when another descriptor holds the line's lock (AFd itself takes nothing).
inline bool LineLockedElsewhere(int AFd) {
    struct flock lock = WholeLineLock();
    return fcntl(AFd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}
