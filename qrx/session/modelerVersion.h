#pragma once

#include <compare>
#include <cstdint>

// Versions are process-wide. Each scope undoes what it did when it ends, and scopes must nest.
namespace qrx {

/// The release whose modelling behaviour is wanted. Versions compare field by field.
struct QRxModelerVersion {
    constexpr QRxModelerVersion(std::int32_t release_index = 0, std::int32_t sub = 0, std::int32_t third = 0,
                                std::int32_t fourth = 0)
        : release(release_index), sub_version(sub), build(third), patch(fourth) {}

    /// The kernel algorithm version that this stands for.
    int GetVEKMajorVersion() const;
    int GetVEKMinorVersion() const;

    auto operator<=>(const QRxModelerVersion&) const = default;

    /// Up to 22, one of the host's releases; above, a major version of the kernel.
    std::int32_t release;
    std::int32_t sub_version;
    std::int32_t build;
    std::int32_t patch;
};

class [[nodiscard]] QRxSetModelerVersionBase {
public:
    QRxSetModelerVersionBase(const QRxSetModelerVersionBase&) = delete;
    QRxSetModelerVersionBase& operator=(const QRxSetModelerVersionBase&) = delete;
    virtual ~QRxSetModelerVersionBase();

    /// Whether any scope is alive.
    static bool IsModelerVersionSet();
    /// The kernel's own version while no scope is alive.
    static const QRxModelerVersion& ModelerVersion();

protected:
    QRxSetModelerVersionBase();

    bool IsOutermost() const { return outermost_; }
    /// Also sets the kernel's algorithm version.
    static void Apply(const QRxModelerVersion& version);

private:
    static QRxModelerVersion m_tlvVer;
    static bool m_modelerVersionInitialized;

    bool outermost_;
};

/// Sets the modeller version, unless another scope is alive.
class QRxSetModelerVersion : public QRxSetModelerVersionBase {
public:
    explicit QRxSetModelerVersion(const QRxModelerVersion& version);
    ~QRxSetModelerVersion() override;
};

/// Sets the modeller version, whatever other scopes say.
class QRxOverrideSetModelerVersion : public QRxSetModelerVersionBase {
public:
    explicit QRxOverrideSetModelerVersion(const QRxModelerVersion& version);
    /// Null stands for the kernel's own version.
    explicit QRxOverrideSetModelerVersion(const QRxModelerVersion* version);
    ~QRxOverrideSetModelerVersion() override;

private:
    QRxModelerVersion saved_;
};

/// Sets the kernel's algorithm version alone.
class [[nodiscard]] QRxEnsureVEKVersion {
public:
    QRxEnsureVEKVersion(int major, int minor) : QRxEnsureVEKVersion(major, minor, /*keep_higher=*/false) {}
    QRxEnsureVEKVersion(const QRxEnsureVEKVersion&) = delete;
    QRxEnsureVEKVersion& operator=(const QRxEnsureVEKVersion&) = delete;
    ~QRxEnsureVEKVersion();

protected:
    QRxEnsureVEKVersion(int major, int minor, bool keep_higher);

private:
    static constexpr int kUnchanged = -1;

    int saved_major_ = kUnchanged;
    int saved_minor_ = kUnchanged;
};

/// Raises the kernel's algorithm version where it is lower.
class QRxEnsureMinimumVEKVersion : public QRxEnsureVEKVersion {
public:
    QRxEnsureMinimumVEKVersion(int major, int minor)
        : QRxEnsureVEKVersion(major, minor, /*keep_higher=*/true) {}
};

/// A version of the sheet-metal toolkit; a `major` of 0 means none.
struct QRxBendkitVersion {
    std::int32_t major = 0;
    std::int32_t minor = 0;

    bool operator==(const QRxBendkitVersion&) const = default;
};

/// Sets the sheet-metal toolkit's algorithm version, if one is given.
class [[nodiscard]] QRxSetBendkitVersion {
public:
    explicit QRxSetBendkitVersion(const QRxBendkitVersion& version);
    QRxSetBendkitVersion(const QRxSetBendkitVersion&) = delete;
    QRxSetBendkitVersion& operator=(const QRxSetBendkitVersion&) = delete;
    ~QRxSetBendkitVersion();

private:
    QRxBendkitVersion saved_;
};

}  // namespace qrx

class QRxCurrentModelerVersion {
public:
    /// The kernel's own version.
    static int GetCurrentVEKMajorVersion();
    static int GetCurrentVEKMinorVersion();
    static bool GetCurrentAlgorithmVersion(int& major, int& minor);
};
