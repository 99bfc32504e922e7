#pragma once

#include "KYTTypes.h"

// Told by a hub when the control session the program asked for has started.
class ZoppConnectionDelegate {
public:
    virtual ~ZoppConnectionDelegate() = default;
    virtual void didStartCommandControlForZopp(const ZoppPtr& zopp,
                                               const KYTZoppControlConfig& config) = 0;
};
