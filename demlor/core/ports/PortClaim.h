#pragma once
// Holds a serial port for one program run: an exclusive advisory lock on the device, so that
// two of our programs never talk to one unit at once. Released with the object.
#include <QString>

class TPortClaim {
public:
    TPortClaim() = default;
    ~TPortClaim();
    TPortClaim(const TPortClaim&) = delete;
    TPortClaim& operator=(const TPortClaim&) = delete;

    // Empty when the port is ours now; otherwise a sentence saying why not (missing, no
    // permission, in use by another program).
    QString Claim(const QString& APath);
    void Release();

private:
    int FFd = -1;
};
