/*
 * Gives fixed answers for four host services that the record code asks for, and carries a saved
 * document into a new one. The services derive from test::Installed and answer with values that
 * are easy to recognise, so a test can tell which conversion or lookup was used. Load and RootOf
 * form a path: saved bytes become segments inside a transaction, and the root of such a segment is
 * cast to the component type that the test expects.
 */
#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/host/featureUtils.h"
#include "platform/host/patternUtil.h"
#include "platform/host/unitUtil.h"
#include "platform/obe/persistence.h"
#include "tests/support/host/document.h"
#include "tests/support/host/installed.h"

namespace records_test {

/// The host's feature types: old codes rise by 1000 per version, and release 24 adds 100.
struct FeatureTypes : test::Installed<EKxFeatExtLibUtil> {
    static constexpr std::uint16_t kDefault = 77;

    FeatureTypes() : Installed(HuxGuidForEKxFeatExtLibUtil) {}

    std::uint16_t DefaultFeatureType() const override { return kDefault; }
    std::wstring FeatureTypeName(std::uint16_t type) const override {
        return L"type " + std::to_wstring(type);
    }
    // The offsets differ, so a result shows which conversion ran: code 5 gives 1005 here and 2005,
    // 3005 or 4005 in the next three.
    std::uint16_t ConvertVersion0FeatureType(std::uint8_t type) const override { return type + 1000; }
    std::uint16_t ConvertVersion1FeatureType(std::uint16_t type) const override { return type + 2000; }
    std::uint16_t ConvertVersion2FeatureType(std::uint16_t type) const override { return type + 3000; }
    std::uint16_t ConvertVersion3FeatureType(std::uint16_t type) const override { return type + 4000; }
    std::uint16_t RemapRelease24FeatureType(std::uint16_t type, bool olderThan24) const override {
        older_than_24.push_back(olderThan24);
        return type + 100;
    }

    // Mutable because the remap is const in the interface. It gains one entry per call, in call
    // order.
    mutable std::vector<bool> older_than_24;
};

/// The types in `polar` are those of polar patterns.
struct Patterns : test::Installed<EKxPatternUtil> {
    explicit Patterns(std::set<std::uint16_t> polar)
        : Installed(HuxGuidForEKxPatternUtil), polar(std::move(polar)) {}

    // Both overloads leave the vector as they find it.
    void GetLoopCurves(ObeRef<PLxLoop3>, ObeSegment*, ObeVector<GqGeCurve3d*>&) const override {}
    void GetLoopCurves(ObeRef<PLxLoop>, ObeSegment*, ObeVector<GqGeCurve3d*>&) const override {}
    bool IsPolarPatternType(std::uint16_t type) const override { return polar.contains(type); }

    std::set<std::uint16_t> polar;
};

/// Millimetres are unit 3 and degrees unit 7.
struct Units : test::Installed<EKxUnitUtil> {
    Units() : Installed(HuxGuidForEKxUnitUtil) {}

    std::wstring FormatValue(const DVKxRep*, EUnitKind, double, std::uint32_t) const override { return {}; }
    std::int32_t UnitEnumFromText(const std::wstring& text) const override {
        // Unknown text gives 0, a code for which UnitTextFromEnum has no text; mm and deg survive
        // the trip both ways.
        return text == L"mm" ? 3 : text == L"deg" ? 7 : 0;
    }
    std::wstring UnitTextFromEnum(const DVKxRep*, std::int32_t code, bool) const override {
        return code == 3 ? L"mm" : code == 7 ? L"deg" : L"";
    }
};

struct DerivedParts : test::Installed<EKxDerivedPartUtil> {
    explicit DerivedParts(bool removable) : Installed(HuxGuidForEKxDerivedPartUtil), removable(removable) {}

    bool CanRemoveDerivedComponent(const ObeVMeta&) const override { return removable; }

    bool removable;
};

/// Loads a save into new segments of `into`, as a host opens a document in a transaction.
inline std::vector<ObeSegment*> Load(test::Document& into, const test::Bytes& saved,
                                     const std::vector<std::wstring>& migrators = {}) {
    ObeStream stream(saved);
    std::vector<ObeSegment*> loaded;
    into.Transact([&] { loaded = Obe::LoadSegments(into, stream, migrators); });
    return loaded;
}

/// The root component of a segment.
template <class Component>
Component* RootOf(const ObeSegment* segment) {
    // The cast yields null for a root of another type, so a caller that dereferences the result
    // relies on having named the right one.
    return dynamic_cast<Component*>(segment->Root(Obe::eFeatureComponentRoot).Get());
}

}  // namespace records_test
