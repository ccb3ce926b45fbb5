/*
 * Writes a byte span to a file, replacing its contents, and reports any failure as system error
 * text.
 */
#include "FileBytes.h"

#include <cerrno>
#include <cstring>
#include <fstream>

bool WriteFileBytes(const std::string& AFileName, std::span<const uint8_t> ABytes, std::string& AError) {
    // errno is cleared so a stale value is not reported. EIO's text is used when the stream fails
    // without setting errno.
    errno = 0;
    std::ofstream file(AFileName, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(reinterpret_cast<const char*>(ABytes.data()), static_cast<std::streamsize>(ABytes.size()));
    // The close is checked too, because buffered data may fail to write only then.
    if (file)
        file.close();
    if (file)
        return true;
    const int error = errno;
    AError = std::strerror(error != 0 ? error : EIO);
    return false;
}
