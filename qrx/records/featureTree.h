#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/obe/allocator.h"
#include "platform/obe/data.h"
#include "platform/obe/object.h"
#include "platform/obe/ref.h"

class QRxBrepComponent;
class QRxBrepFeature;

/// Features by node id, each owned by the map's holder.
using QRxBrepFeatureMap = ObeMap<std::uint32_t, QRxBrepFeature*>;

namespace qrx::detail {

/// What a component and a feature share: their features by id, which they own. No entry is null.
class QRxOwnedFeatures {
public:
    QRxOwnedFeatures() = default;
    QRxOwnedFeatures(const QRxOwnedFeatures&) = delete;
    QRxOwnedFeatures& operator=(const QRxOwnedFeatures&) = delete;
    ~QRxOwnedFeatures() { Clear(); }

    /// Copies of the features in `segment`, in rising id order; those that cannot be copied are left out.
    template <class Map>
    void AddCopiesOf(const Map& features, ObeSegment* segment);
    /// Copies of the features of `source` whose ids are not taken yet.
    void MergeCopiesOf(const QRxOwnedFeatures& source, ObeSegment* segment);

    bool Add(QRxBrepFeature* feature);
    QRxBrepFeature* Find(std::uint32_t id) const;
    bool Replace(QRxBrepFeature* feature);
    void Remove(std::uint32_t id);
    void Clear();
    std::vector<QRxBrepFeature*> Features() const;
    bool IsEmpty() const { return map.empty(); }
    /// Takes over the features of `other`, which is left with none.
    void TakeFrom(QRxOwnedFeatures& other);

    QRxBrepFeatureMap map;
};

}  // namespace qrx::detail

/// A node of a part's tree of brep features, saved with the part. A feature owns its children and does not
/// know its parent. Every kind of feature writes this record first and its own fields after it.
class QRxBrepFeature : public ObeVMeta {
public:
    /// A leaf with node id 0 and type 0, which a load fills.
    explicit QRxBrepFeature(const ObeStream* stream = nullptr);
    QRxBrepFeature(std::uint32_t id, std::uint16_t type);
    /// Its children are copies of the features of the map, which stay the caller's.
    QRxBrepFeature(std::uint32_t id, std::uint16_t type, std::map<std::uint32_t, QRxBrepFeature*>& children);
    QRxBrepFeature(std::uint32_t id, std::uint16_t type, const QRxBrepFeatureMap& children);
    /// Its children are copies of the component's features.
    QRxBrepFeature(std::uint32_t id, std::uint16_t type, ObeRef<QRxBrepComponent> component);
    QRxBrepFeature(const QRxBrepFeature& other);
    /// Takes the node id, the type and copies of the children of `other`.
    QRxBrepFeature& operator=(const QRxBrepFeature& other);
    ~QRxBrepFeature() override;

    void Dump_Name(std::vector<std::wstring>& names) override;
    void Dump_Children(ChildrenType type, std::wstring& title, std::vector<IDumpObj*>& children) override;
    void Dump_Attributes(ObeDumpAttrs& attributes) override;
    /// A copy of the same class in `segment`, with copies of the children; null for a kind that is not
    /// copied.
    virtual QRxBrepFeature* MakeCopy(ObeSegment* segment) const;
    /// The child with that id, or null.
    virtual QRxBrepFeature* Find(std::uint32_t id) const;
    virtual bool HasChildren() const;

    std::uint32_t NodeId() const { return node_id_; }
    std::uint16_t FeatureType() const { return feature_type_; }
    void SetFeatureType(std::uint16_t type) { feature_type_ = type; }

    /// Takes over `feature` unless its id is taken or it is null; false then, and it stays the caller's.
    bool Add(QRxBrepFeature* feature);
    /// Puts `feature` in the place of the child with its id, which gives it its children and is deleted;
    /// `feature`'s own children are deleted first. Where no child has the id, this is `Add`. Replacing a
    /// child by itself changes nothing. The flag changes nothing either.
    bool Replace(QRxBrepFeature* feature, bool flag = false);
    void Remove(std::uint32_t id);
    void RemoveAll();
    /// In rising id order; they stay this feature's.
    std::vector<QRxBrepFeature*> GetChildFeatures() const;
    const QRxBrepFeatureMap& Children() const { return children_.map; }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);
    void FixPtrsMigrate(ObeMetaContext& context);

    OBE_DECLARE_META(QRxBrepFeature);

protected:
    void SetNodeId(std::uint32_t id) { node_id_ = id; }

private:
    friend class qrx::detail::QRxOwnedFeatures;

    std::uint32_t node_id_ = 0;
    std::uint16_t feature_type_ = 0;
    qrx::detail::QRxOwnedFeatures children_;
};

/// The node of a sheet-metal part's flat pattern. It refers to the component that holds the flat pattern's
/// features, which it does not own, and is never copied.
class QRxBrepFlatPatternFeature : public QRxBrepFeature {
public:
    explicit QRxBrepFlatPatternFeature(const ObeStream* stream = nullptr) : QRxBrepFeature(stream) {}
    QRxBrepFlatPatternFeature(std::uint32_t id, std::uint16_t type,
                              ObeRef<QRxBrepComponent> flatPatternComponent);
    QRxBrepFlatPatternFeature(const QRxBrepFlatPatternFeature& other) = default;
    QRxBrepFlatPatternFeature& operator=(const QRxBrepFlatPatternFeature& other);

    /// Always null.
    QRxBrepFeature* MakeCopy(ObeSegment* segment) const override;
    /// The top-level feature with that id of the flat pattern's component; null for its own id.
    QRxBrepFeature* Find(std::uint32_t id) const override;
    /// Always true.
    bool HasChildren() const override;

    ObeRef<QRxBrepComponent> FlatPatternComponent() const { return component_; }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);
    void FixPtrsMigrate(ObeMetaContext& context);

    OBE_DECLARE_META(QRxBrepFlatPatternFeature);

private:
    ObeRef<QRxBrepComponent> component_;
};

/// A feature has one owner: a load refuses one that two hold.
template <>
inline constexpr bool kObeSolelyOwned<QRxBrepFeature> = true;

/// The root of a part's tree of brep features, with the units of the document that the part came from.
class QRxBrepComponent : public ObeIDed {
public:
    explicit QRxBrepComponent(const ObeStream* stream = nullptr);
    QRxBrepComponent(const QRxBrepComponent& other);
    /// Keeps its features and adds copies of those of `other` whose ids it does not hold; takes the units.
    QRxBrepComponent& operator=(const QRxBrepComponent& other);
    ~QRxBrepComponent() override;

    void Dump_Children(ChildrenType type, std::wstring& title, std::vector<IDumpObj*>& children) override;
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

    /// As those of `QRxBrepFeature`, on the top-level features.
    bool Add(QRxBrepFeature* feature);
    QRxBrepFeature* Find(std::uint32_t id) const;
    bool Replace(QRxBrepFeature* feature, bool flag = false);
    void Remove(std::uint32_t id);
    std::vector<QRxBrepFeature*> GetChildFeatures() const;
    const QRxBrepFeatureMap& Features() const { return features_.map; }

    /// Removes every feature but the derived components that the host's derived-part utility keeps; without
    /// that utility all derived components stay.
    void RemoveAll();
    /// The node at the end of a path of node ids, each looked up among the children of the one before. A
    /// pattern is passed over: the id after it is looked up beside it. Null for an empty path or a miss.
    QRxBrepFeature* GetFeature(const std::vector<std::uint32_t>& path) const;
    /// The type of each node of the path, with the host's default type from the first miss on (0 without the
    /// host's feature-type utility). Whether every node was found.
    bool GetFeatureTypes(const std::vector<std::uint32_t>& path, std::vector<std::uint16_t>& types) const;

    /// The unit's text; the host's unit utility gives it from the unit's code, when only that is known.
    std::wstring GetUnitLength();
    std::wstring GetUnitAngle();
    /// Also the unit's code, from the host's unit utility; an empty text sets the code 0.
    void SetUnitLength(const std::wstring& text);
    void SetUnitAngle(const std::wstring& text);
    std::int32_t UnitLengthEnumValue() const { return unit_length_code_; }
    std::int32_t UnitAngleEnumValue() const { return unit_angle_code_; }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);
    void FixPtrsMigrate(ObeMetaContext& context);

    OBE_DECLARE_META(QRxBrepComponent);

private:
    std::wstring UnitText(ObeWString& text, std::int32_t code);
    static void SetUnit(const std::wstring& text, ObeWString& stored, std::int32_t& code);

    qrx::detail::QRxOwnedFeatures features_;
    ObeWString unit_length_;
    ObeWString unit_angle_;
    std::int32_t unit_length_code_ = 0;
    std::int32_t unit_angle_code_ = 0;
};

namespace qrx::detail {

template <class Map>
void QRxOwnedFeatures::AddCopiesOf(const Map& features, ObeSegment* segment) {
    for (const auto& [id, feature] : features)
        if (feature && !map.contains(id))
            if (QRxBrepFeature* copy = feature->MakeCopy(segment); copy && !Add(copy)) delete copy;
}

}  // namespace qrx::detail
