#pragma once

#include <cstdint>

#include "platform/host/interface.h"

extern const HuxGUID HuxGuidForEKxQRUtil;

/// What the host asks of its modelling library without linking to it. The library implements this one.
class EKxQRUtil : public EKxIdentified<HuxGuidForEKxQRUtil> {
public:
    ~EKxQRUtil() override;

    /// Above 2, the attribute records of the old kernel formats are read as beginning with a version.
    virtual void SetAttributeVersion(std::int32_t version) = 0;
};
