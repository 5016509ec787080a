#pragma once

#include <cstdint>

#include "platform/hux/registry.h"

/// The kernel preferences, as stored in the user's "Zodu" key.
class QRxZoduPreferences : public HuxRegPersist {
public:
    /// Stops at the first value that cannot be read; it and those after it stay as they are.
    HuxResult Read(HKEY key) override;
    /// Stops at the first failure. "Use-Multithreaded-VEK" is written only where it exists already.
    HuxResult Write(HKEY key) override;

    std::int32_t GetDumpZoduDebug() const { return dump_zodu_debug_; }
    std::int32_t GetDoBotherware() const { return do_botherware_; }
    std::int32_t GetPersistDeltas() const { return persist_deltas_; }
    std::int32_t GetLopTolerantHot() const { return lop_tolerant_hot_; }
    double GetResNearTangent() const { return res_near_tangent_; }
    std::int32_t GetUseMultithreadedVEK() const { return use_multithreaded_vek_; }

    void SetDoBotherware(std::int32_t value) { do_botherware_ = value; }

private:
    friend class QRxPreferences;
    QRxZoduPreferences() = default;

    template <class Transfer>
    HuxResult TransferValues(HKEY key, Transfer transfer);

    std::int32_t dump_zodu_debug_ = 0;
    std::int32_t do_botherware_ = 1;
    std::int32_t persist_deltas_ = 0;
    std::int32_t lop_tolerant_hot_ = 0;
    double res_near_tangent_ = 0.0175;
    std::int32_t use_multithreaded_vek_ = 1;
};

/// The library's preferences: read when it is loaded, and written back when it is unloaded.
class QRxPreferences {
public:
    QRxZoduPreferences& GetZoduPreferences() { return zodu_; }

    /// `root` is the user's system key. Neither reports a failure.
    void ReadPreferences(HKEY root);
    void WritePreferences(HKEY root);

private:
    QRxZoduPreferences zodu_;
};

class QRxUtil {
public:
    /// The one set of the process.
    static QRxPreferences* GetPreferences();
};
