#pragma once

#include <cstdint>

#include "platform/host/interface.h"

extern const HuxGUID HuxGuidForEKxKVTUtil;
extern const HuxGUID HuxGuidForEKxMultiThreadUtil;

/// The host's analytics.
class EKxKVTUtil : public EKxIdentified<HuxGuidForEKxKVTUtil> {
public:
    ~EKxKVTUtil() override;

    /// The kernel caught a fault.
    virtual void ReportSignal(int signal) = 0;
    /// The kernel found something unsafe in data that it restored.
    virtual void ReportSecurityIssue(std::int32_t number, bool flag) = 0;
    virtual bool IsTSplineAnalyticsEnabled() const = 0;
};

class EKxMultiThreadUtil : public EKxIdentified<HuxGuidForEKxMultiThreadUtil> {
public:
    ~EKxMultiThreadUtil() override;

    /// Whether modelling calls may now come from several threads.
    virtual bool IsMultiThreaded() const = 0;
};
