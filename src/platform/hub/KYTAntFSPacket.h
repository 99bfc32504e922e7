#pragma once

#include "KYTTypes.h"

// The ANT-FS traffic of an over-the-air upload; `zopp` is the hub that carries it.
struct KYTAntFSPacket {
    std::weak_ptr<Zopp> zopp;
};
