#pragma once
// Reading a file from outside: only a regular file, of bounded size, never blocking.
#include <QByteArray>
#include <QString>

// Every file the configurator reads (settings, configurations, languages) is far smaller.
inline constexpr qint64 kMaxInputFileSize = 4 * 1024 * 1024;

// The whole file, when it is a regular file of at most AMaxSize bytes; otherwise false and
// AProblem in words ("it is not a regular file", ...). Opened without blocking, so a FIFO or a
// device never stalls the program; the size is also bounded while reading, for a file that
// grows meanwhile.
bool ReadBoundedFile(const QString& APath, qint64 AMaxSize, QByteArray& ABytes, QString& AProblem);
