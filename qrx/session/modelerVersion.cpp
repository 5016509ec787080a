/*
 * Maps host releases to kernel algorithm versions, and sets versions in scopes that put them back.
 * The modeller scopes share one current version and one flag, by which the first scope alive knows
 * itself to be the outermost; their `Apply` changes the current version and the kernel together.
 * The other scopes save and restore the version of the kernel or of the toolkit directly, without
 * touching that shared state.
 */
#include "qrx/session/modelerVersion.h"

#include <algorithm>
#include <utility>

#include "platform/bendkit/session.h"
#include "platform/vek/model/options.h"

namespace qrx {

namespace {

constexpr QRxModelerVersion kKernelsOwnVersion(VEK::get_major_version(), VEK::get_minor_version());

constexpr int kLastHostRelease = 22;
constexpr int kOldestKernelMajor = 208;
constexpr int kKernelMajorOverRelease = 201;

}  // namespace

int QRxModelerVersion::GetVEKMajorVersion() const {
    // Release 22 gives 22 + 201 = 223. Release 5 gives 206, which is raised to 208. A release of
    // 230 already is a kernel major and is returned as it stands.
    return release > kLastHostRelease ? release
                                      : std::max(kOldestKernelMajor, release + kKernelMajorOverRelease);
}

int QRxModelerVersion::GetVEKMinorVersion() const {
    switch (release) {
        case 20:
            return 1;
        case 21:
            return 2;
        case kLastHostRelease:
            return sub_version == 2 || sub_version == 3 ? 22 : 0;
        default:
            return release > kLastHostRelease ? sub_version : 0;
    }
}

constinit QRxModelerVersion QRxSetModelerVersionBase::m_tlvVer = kKernelsOwnVersion;
bool QRxSetModelerVersionBase::m_modelerVersionInitialized = false;

QRxSetModelerVersionBase::QRxSetModelerVersionBase()
    : outermost_(!std::exchange(m_modelerVersionInitialized, true)) {}

QRxSetModelerVersionBase::~QRxSetModelerVersionBase() {
    if (outermost_) m_modelerVersionInitialized = false;
}

bool QRxSetModelerVersionBase::IsModelerVersionSet() { return m_modelerVersionInitialized; }

const QRxModelerVersion& QRxSetModelerVersionBase::ModelerVersion() { return m_tlvVer; }

void QRxSetModelerVersionBase::Apply(const QRxModelerVersion& version) {
    m_tlvVer = version;
    VEK::set_algorithm_version(version.GetVEKMajorVersion(), version.GetVEKMinorVersion());
}

QRxSetModelerVersion::QRxSetModelerVersion(const QRxModelerVersion& version) {
    if (IsOutermost()) Apply(version);
}

QRxSetModelerVersion::~QRxSetModelerVersion() {
    if (IsOutermost()) Apply(kKernelsOwnVersion);
}

QRxOverrideSetModelerVersion::QRxOverrideSetModelerVersion(const QRxModelerVersion& version)
    : saved_(ModelerVersion()) {
    // `saved_` has to be read before this call, which overwrites the shared version.
    Apply(version);
}

QRxOverrideSetModelerVersion::QRxOverrideSetModelerVersion(const QRxModelerVersion* version)
    : QRxOverrideSetModelerVersion(version ? *version : kKernelsOwnVersion) {}

QRxOverrideSetModelerVersion::~QRxOverrideSetModelerVersion() { Apply(saved_); }

QRxEnsureVEKVersion::QRxEnsureVEKVersion(int major, int minor, bool keep_higher) {
    std::pair<int, int> current;
    if (!VEK::get_algorithm_version(current.first, current.second).ok()) return;
    const std::pair wanted(major, minor);
    // Pairs compare by major, then by minor: with 223.22 current and 223.0 wanted, `keep_higher`
    // leaves the kernel alone; without it the kernel goes down to 223.0. An early return leaves
    // `saved_major_` at -1, so the destructor restores nothing.
    if (current == wanted || (keep_higher && current > wanted)) return;
    saved_major_ = current.first;
    saved_minor_ = current.second;
    VEK::set_algorithm_version(major, minor);
}

QRxEnsureVEKVersion::~QRxEnsureVEKVersion() {
    if (saved_major_ != kUnchanged) VEK::set_algorithm_version(saved_major_, saved_minor_);
}

QRxSetBendkitVersion::QRxSetBendkitVersion(const QRxBendkitVersion& version) {
    QRxBendkitVersion current;
    BK::get_algorithmic_version(current.major, current.minor);
    // `saved_` keeps its major of 0 here, which tells the destructor that nothing was changed.
    if (version.major == 0 || version == current) return;
    saved_ = current;
    BK::set_algorithmic_version(version.major, version.minor);
}

QRxSetBendkitVersion::~QRxSetBendkitVersion() {
    if (saved_.major != 0) BK::set_algorithmic_version(saved_.major, saved_.minor);
}

}  // namespace qrx

int QRxCurrentModelerVersion::GetCurrentVEKMajorVersion() { return VEK::get_major_version(); }

int QRxCurrentModelerVersion::GetCurrentVEKMinorVersion() { return VEK::get_minor_version(); }

bool QRxCurrentModelerVersion::GetCurrentAlgorithmVersion(int& major, int& minor) {
    return VEK::get_algorithm_version(major, minor).ok();
}
