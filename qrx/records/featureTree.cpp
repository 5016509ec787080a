/*
 * Keeps a tree of features in which each parent owns its children through a map keyed by node id,
 * and edits, copies, saves and loads that tree. Components and features pass their calls to the
 * same container, which deletes the nodes it drops. Copying walks down the tree: the container
 * asks each child for `MakeCopy`, and the copy's constructor fills a container of its own. Records
 * of older versions go through `LoadMigrate`, which converts types and units. Knowledge of feature
 * types, patterns and units comes from host utilities, looked up at each use because they may be
 * absent.
 */
#include "qrx/records/featureTree.h"

#include <algorithm>
#include <cwchar>

#include "platform/host/featureUtils.h"
#include "platform/host/patternUtil.h"
#include "platform/host/unitUtil.h"
#include "platform/hux/util.h"
#include "platform/obe/data.h"
#include "qrx/records/derivedComponent.h"
#include "qrx/records/migrators.h"
#include "qrx/session/metaTypes.h"

// The numbers 2, 5 and 1 in these three lines are each one above the highest stored version that
// the class's `LoadMigrate` reads.
QRX_DEFINE_META(QRxBrepComponent, ObeIDed, 2, 0x0F18, "6864DDCA7C46EEE68E1494884110A2DA")
QRX_DEFINE_META(QRxBrepFeature, ObeVMeta, 5, 0x0F08, "355B0866E843452001CA34AD61F9C8AA")
QRX_DEFINE_META(QRxBrepFlatPatternFeature, QRxBrepFeature, 1, 0x0F08, "D665A2DD364C369E9817A9A40E1FBB6B")

namespace {

/// The id that a version-0 flat pattern is given, and its type, whatever it stored.
constexpr std::uint32_t kOldFlatPatternId = 4;
constexpr std::uint16_t kOldFlatPatternType = 0xFFFF;

/// Asked afresh each time: the host may register the utility late, or take it away.
bool IsPatternType(std::uint16_t type) {
    // Without the utility no type counts as a pattern, and `GetFeature` then descends into each
    // node it finds.
    const EKxPatternUtil* patterns = EKxFind<EKxPatternUtil>();
    return patterns &&
           (patterns->IsMirrorPatternType(type) || patterns->IsPolarPatternType(type) ||
            patterns->IsRectangularPatternType(type) || patterns->IsSketchDrivenPatternType(type));
}

std::uint16_t DefaultFeatureType() {
    const EKxFeatExtLibUtil* types = EKxFind<EKxFeatExtLibUtil>();
    return types ? types->DefaultFeatureType() : 0;
}

void AppendDumpChildren(const qrx::detail::QRxOwnedFeatures& features, IDumpObj::ChildrenType type,
                        std::vector<IDumpObj*>& children) {
    if (type != IDumpObj::eOwnedChildren) return;
    for (QRxBrepFeature* feature : features.Features()) children.push_back(feature);
}

}  // namespace

// The shared container.

namespace qrx::detail {

// `AddCopiesOf` tests each source id against the map before it copies, so a taken id costs no
// copy.
void QRxOwnedFeatures::MergeCopiesOf(const QRxOwnedFeatures& source, ObeSegment* segment) {
    AddCopiesOf(source.map, segment);
}

// The key is the node id at this moment; a later change of the id does not move the entry.
// `try_emplace` leaves an existing entry alone, so a duplicate is refused and the node already
// held is not lost.
bool QRxOwnedFeatures::Add(QRxBrepFeature* feature) {
    return feature && map.try_emplace(feature->NodeId(), feature).second;
}

QRxBrepFeature* QRxOwnedFeatures::Find(std::uint32_t id) const {
    const auto found = map.find(id);
    return found == map.end() ? nullptr : found->second;
}

bool QRxOwnedFeatures::Replace(QRxBrepFeature* feature) {
    if (!feature) return false;
    const auto found = map.find(feature->NodeId());
    if (found == map.end()) return Add(feature);
    QRxBrepFeature* old = found->second;
    // Going on would delete the very node that is being put in.
    if (old == feature) return true;
    // The id must be free again for the `Add` at the end.
    map.erase(found);
    // Without this, `TakeFrom` would prefer the new node's own children. With own children 5 and 6
    // and old ones 6 and 7, the result must be the old 6 and 7, not 5, the new 6 and 7.
    if (feature->HasChildren()) feature->RemoveAll();
    if (old) {
        // Moved before the delete, because the old node's destructor deletes whatever children it
        // still holds.
        feature->children_.TakeFrom(old->children_);
        delete old;
    }
    return Add(feature);
}

// An unknown id does nothing. Deleting the node takes its whole subtree along, as its container
// clears itself on destruction. The id is passed by value because `Clear` hands in the key of the
// entry that is erased here.
void QRxOwnedFeatures::Remove(std::uint32_t id) {
    const auto found = map.find(id);
    if (found == map.end()) return;
    QRxBrepFeature* feature = found->second;
    map.erase(found);
    delete feature;
}

void QRxOwnedFeatures::Clear() {
    // Erased before it is deleted, so that a feature never sees itself half gone from its owner.
    while (!map.empty()) Remove(map.begin()->first);
}

// The list is a snapshot: later additions do not show up in it, and a pointer in it dangles once
// its node is removed or replaced.
std::vector<QRxBrepFeature*> QRxOwnedFeatures::Features() const {
    std::vector<QRxBrepFeature*> features;
    for (const auto& [id, feature] : map)
        if (feature) features.push_back(feature);
    return features;
}

// Where both hold an id, the node already here stays and the other is deleted: 1 and 2 taking 2
// and 3 gives the own 1 and 2, and the other's 3.
void QRxOwnedFeatures::TakeFrom(QRxOwnedFeatures& other) {
    // Taking from itself would find each id taken and delete every node.
    if (&other == this) return;
    for (const auto& [id, feature] : other.map)
        if (feature && !map.try_emplace(id, feature).second) delete feature;
    // The nodes are now owned here or deleted; pointers left behind would be deleted a second time
    // by the other container.
    other.map.clear();
}

}  // namespace qrx::detail

// Features.

QRxBrepFeature::QRxBrepFeature(const ObeStream* stream) : ObeVMeta(stream) {}

QRxBrepFeature::QRxBrepFeature(std::uint32_t id, std::uint16_t type) : node_id_(id), feature_type_(type) {}

QRxBrepFeature::QRxBrepFeature(std::uint32_t id, std::uint16_t type,
                               std::map<std::uint32_t, QRxBrepFeature*>& children)
    : QRxBrepFeature(id, type) {
    // The copies go into the segment that holds this node. Features whose `MakeCopy` gives null
    // are left out.
    children_.AddCopiesOf(children, Obe::SegmentOf(this));
}

QRxBrepFeature::QRxBrepFeature(std::uint32_t id, std::uint16_t type, const QRxBrepFeatureMap& children)
    : QRxBrepFeature(id, type) {
    children_.AddCopiesOf(children, Obe::SegmentOf(this));
}

QRxBrepFeature::QRxBrepFeature(std::uint32_t id, std::uint16_t type, ObeRef<QRxBrepComponent> component)
    : QRxBrepFeature(id, type) {
    // A null component leaves the node a leaf.
    if (const QRxBrepComponent* source = component.Get())
        children_.AddCopiesOf(source->Features(), Obe::SegmentOf(this));
}

QRxBrepFeature::QRxBrepFeature(const QRxBrepFeature& other)
    : ObeVMeta(other), node_id_(other.node_id_), feature_type_(other.feature_type_) {
    // A deep copy: each child's `MakeCopy` comes back to this constructor for its own children.
    children_.AddCopiesOf(other.children_.map, Obe::SegmentOf(this));
}

QRxBrepFeature& QRxBrepFeature::operator=(const QRxBrepFeature& other) {
    // Otherwise a self-assignment would delete the children that it is about to copy.
    if (&other == this) return *this;
    ObeVMeta::operator=(other);
    node_id_ = other.node_id_;
    feature_type_ = other.feature_type_;
    // The present children go first, unlike in the component's assignment, which keeps its
    // features and merges.
    children_.Clear();
    children_.AddCopiesOf(other.children_.map, Obe::SegmentOf(this));
    return *this;
}

QRxBrepFeature::~QRxBrepFeature() = default;

void QRxBrepFeature::Dump_Name(std::vector<std::wstring>& names) {
    ObeVMeta::Dump_Name(names);
    wchar_t id[256];
    // The cast shows ids above 0x7FFFFFFF as negative, so 0xFFFFFFFF appears as [id=-1].
    std::swprintf(id, std::size(id), L"[id=%d]", static_cast<int>(node_id_));
    names.emplace_back(id);
}

void QRxBrepFeature::Dump_Children(ChildrenType type, std::wstring& title, std::vector<IDumpObj*>& children) {
    ObeVMeta::Dump_Children(type, title, children);
    AppendDumpChildren(children_, type, children);
}

void QRxBrepFeature::Dump_Attributes(ObeDumpAttrs& attributes) {
    ObeVMeta::Dump_Attributes(attributes);
    attributes.AddAttr(L"", L"");
    attributes.AddAttr(L"NodeId", node_id_);
    const EKxFeatExtLibUtil* types = EKxFind<EKxFeatExtLibUtil>();
    // The host's name for the type, or the plain number without the utility.
    attributes.AddAttr(L"FeatureType",
                       types ? types->FeatureTypeName(feature_type_) : std::to_wstring(feature_type_));
}

QRxBrepFeature* QRxBrepFeature::MakeCopy(ObeSegment* segment) const {
    // A subclass with fields of its own needs its own override: this one would make a plain
    // `QRxBrepFeature` of it and drop those fields.
    return new (ObeMeta<QRxBrepFeature>::Get(), segment) QRxBrepFeature(*this);
}

QRxBrepFeature* QRxBrepFeature::Find(std::uint32_t id) const { return children_.Find(id); }

bool QRxBrepFeature::HasChildren() const { return !children_.IsEmpty(); }

bool QRxBrepFeature::Add(QRxBrepFeature* feature) { return children_.Add(feature); }

bool QRxBrepFeature::Replace(QRxBrepFeature* feature, bool) { return children_.Replace(feature); }

void QRxBrepFeature::Remove(std::uint32_t id) { children_.Remove(id); }

void QRxBrepFeature::RemoveAll() { children_.Clear(); }

std::vector<QRxBrepFeature*> QRxBrepFeature::GetChildFeatures() const { return children_.Features(); }

void QRxBrepFeature::Save(ObeStream& stream) const {
    stream.SaveBase();
    // `Load` must read in this order, which is also the one that `LoadMigrate` expects of versions
    // 1 to 4.
    stream << node_id_ << feature_type_ << children_.map;
}

void QRxBrepFeature::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> node_id_ >> feature_type_ >> children_.map;
}

// Versions 1 to 4 share the current layout and differ in how the type is treated; version 0 also
// stored the type in one byte. At most one conversion is applied, picked by the version, and never
// a chain of them. Without the host's utility, the types of versions 0 to 3 become 0.
void QRxBrepFeature::LoadMigrate(ObeStream& stream) {
    stream.LoadBase();
    const std::uint16_t version = stream.StoredVersion();
    if (version > 4) return;
    const EKxFeatExtLibUtil* types = EKxFind<EKxFeatExtLibUtil>();
    stream >> node_id_;
    if (version == 0) {
        // Read at the width in which it was stored; a wider read would put the children that
        // follow out of step.
        const auto old_type = stream.Read<std::uint8_t>();
        feature_type_ = types ? types->ConvertVersion0FeatureType(old_type) : 0;
    } else {
        stream >> feature_type_;
    }
    stream >> children_.map;
    switch (version) {
        case 1:
            feature_type_ = types ? types->ConvertVersion1FeatureType(feature_type_) : 0;
            break;
        case 2:
            feature_type_ = types ? types->ConvertVersion2FeatureType(feature_type_) : 0;
            break;
        case 3:
            feature_type_ = types ? types->ConvertVersion3FeatureType(feature_type_) : 0;
            break;
        case 4:
            // The type stays as it was read. The node is only noted in the segment's migration
            // context, if there is one of this kind. The list holds bare pointers, so the node has
            // to live for as long as the list is used.
            if (auto* context = dynamic_cast<QRxFixCmRdBrepFeaturesMigrationContext*>(
                    Obe::SegmentMigrationContext(Obe::SegmentOf(this), qrx::FeatureTypesMigrator())))
                context->features.push_back(this);
            break;
        default:
            break;
    }
}

void QRxBrepFeature::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    ObeFixPtrsData(&children_.map, context);
}

void QRxBrepFeature::FixPtrsMigrate(ObeMetaContext& context) { FixPtrs(context); }

// Flat patterns.

QRxBrepFlatPatternFeature::QRxBrepFlatPatternFeature(std::uint32_t id, std::uint16_t type,
                                                     ObeRef<QRxBrepComponent> flatPatternComponent)
    : QRxBrepFeature(id, type), component_(flatPatternComponent) {}

QRxBrepFlatPatternFeature& QRxBrepFlatPatternFeature::operator=(const QRxBrepFlatPatternFeature& other) {
    QRxBrepFeature::operator=(other);
    component_ = other.component_;
    return *this;
}

// `AddCopiesOf` leaves out what yields null, so a copied tree has no flat-pattern node.
QRxBrepFeature* QRxBrepFlatPatternFeature::MakeCopy(ObeSegment*) const { return nullptr; }

QRxBrepFeature* QRxBrepFlatPatternFeature::Find(std::uint32_t id) const {
    if (id == NodeId()) return nullptr;
    // The search goes to the referenced component and not to the node's own children. A null
    // reference finds nothing.
    const QRxBrepComponent* component = component_.Get();
    return component ? component->Find(id) : nullptr;
}

bool QRxBrepFlatPatternFeature::HasChildren() const { return true; }

void QRxBrepFlatPatternFeature::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << component_;
}

void QRxBrepFlatPatternFeature::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> component_;
}

void QRxBrepFlatPatternFeature::LoadMigrate(ObeStream& stream) {
    stream.LoadBase();
    if (stream.StoredVersion() != 0) return;
    stream >> component_;
    // Stored documents of that version all hold their flat pattern under this id and type.
    SetNodeId(kOldFlatPatternId);
    // Neither call moves the node within its parent's map: loaded under key 9, it stays there
    // while `NodeId` answers 4. The container's `Find` and `Remove` go by the key.
    SetFeatureType(kOldFlatPatternType);
}

void QRxBrepFlatPatternFeature::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    ObeFixPtrsData(&component_, context);
}

void QRxBrepFlatPatternFeature::FixPtrsMigrate(ObeMetaContext& context) { FixPtrs(context); }

// Components.

QRxBrepComponent::QRxBrepComponent(const ObeStream* stream) : ObeIDed(stream) {}

QRxBrepComponent::QRxBrepComponent(const QRxBrepComponent& other)
    : ObeIDed(other),
      unit_length_(other.unit_length_),
      unit_angle_(other.unit_angle_),
      unit_length_code_(other.unit_length_code_),
      unit_angle_code_(other.unit_angle_code_) {
    // The container is still empty here, so the top-level features are all copied, save those that
    // refuse.
    features_.AddCopiesOf(other.features_.map, Obe::SegmentOf(this));
}

QRxBrepComponent& QRxBrepComponent::operator=(const QRxBrepComponent& other) {
    if (&other == this) return *this;
    ObeIDed::operator=(other);
    // With 1 and 2 here and 2 and 3 in `other`, this keeps its own 1 and 2 and gains a copy of 3.
    features_.MergeCopiesOf(other.features_, Obe::SegmentOf(this));
    unit_length_ = other.unit_length_;
    unit_angle_ = other.unit_angle_;
    unit_length_code_ = other.unit_length_code_;
    unit_angle_code_ = other.unit_angle_code_;
    return *this;
}

QRxBrepComponent::~QRxBrepComponent() = default;

void QRxBrepComponent::Dump_Children(ChildrenType type, std::wstring& title,
                                     std::vector<IDumpObj*>& children) {
    ObeIDed::Dump_Children(type, title, children);
    AppendDumpChildren(features_, type, children);
}

void QRxBrepComponent::Dump_Attributes(ObeDumpAttrs& attributes) {
    ObeIDed::Dump_Attributes(attributes);
    // Shows the stored text as it is, without asking the host, so it can be empty beside a known
    // code.
    attributes.AddAttr(L"UnitLength", std::wstring_view(unit_length_));
    attributes.AddAttr(L"UnitAngle", std::wstring_view(unit_angle_));
    attributes.AddAttr(L"UnitLengthEnumValue", unit_length_code_);
    attributes.AddAttr(L"UnitAngleEnumValue", unit_angle_code_);
}

bool QRxBrepComponent::Add(QRxBrepFeature* feature) { return features_.Add(feature); }

QRxBrepFeature* QRxBrepComponent::Find(std::uint32_t id) const { return features_.Find(id); }

bool QRxBrepComponent::Replace(QRxBrepFeature* feature, bool) { return features_.Replace(feature); }

void QRxBrepComponent::Remove(std::uint32_t id) { features_.Remove(id); }

std::vector<QRxBrepFeature*> QRxBrepComponent::GetChildFeatures() const { return features_.Features(); }

void QRxBrepComponent::RemoveAll() {
    const EKxDerivedPartUtil* derived_parts = EKxFind<EKxDerivedPartUtil>();
    // By key: a loaded map may hold a feature under a key other than its id, as an old flat pattern.
    std::vector<std::uint32_t> removed;
    // The keys are gathered first because `Remove` erases from the map that this loop walks.
    for (const auto& [key, feature] : features_.map) {
        const bool derived = dynamic_cast<const QRxBrepDerivedComponent*>(feature) != nullptr;
        // An ordinary feature goes without asking the host. The pointer is dereferenced only after
        // the cast has shown it to be a derived component, and so not null.
        if (!derived || (derived_parts && derived_parts->CanRemoveDerivedComponent(*feature)))
            removed.push_back(key);
    }
    for (const std::uint32_t key : removed) features_.Remove(key);
}

QRxBrepFeature* QRxBrepComponent::GetFeature(const std::vector<std::uint32_t>& path) const {
    QRxBrepFeature* result = nullptr;
    const QRxBrepFeature* container = nullptr;  // Null for the component itself.
    for (const std::uint32_t id : path) {
        result = container ? container->Find(id) : Find(id);
        if (!result) return nullptr;
        // For the path 2, 7, 9 with 7 a pattern inside 2, the container stays 2 and 9 is looked up
        // there, not inside 7. A pattern at the end of the path is still the result.
        if (!IsPatternType(result->FeatureType())) container = result;
    }
    return result;
}

bool QRxBrepComponent::GetFeatureTypes(const std::vector<std::uint32_t>& path,
                                       std::vector<std::uint16_t>& types) const {
    types.clear();
    types.reserve(path.size());
    const QRxBrepFeature* found = nullptr;
    bool all_found = true;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // After the first miss `found` is null and must not be used again, hence the test. If 7 is
        // missing in the path 2, 7, 9, the types are that of 2 and then the default twice.
        if (all_found) found = i == 0 ? Find(path[i]) : found->Find(path[i]);
        all_found = all_found && found;
        types.push_back(all_found ? found->FeatureType() : DefaultFeatureType());
    }
    // An empty path gives no types and true, whereas `GetFeature` answers null for it.
    return all_found;
}

// Fills `text`, which is the member itself, on the first call that needs it; later calls return it
// without the host. This is why the getters are not const.
std::wstring QRxBrepComponent::UnitText(ObeWString& text, std::int32_t code) {
    // A code below 1 is not sent to the host, so code 0 with no text gives an empty string.
    if (text.empty() && code >= 1)
        if (const EKxUnitUtil* units = EKxFind<EKxUnitUtil>())
            text = units->UnitTextFromEnum(DVKx::RepOf(this), code, /*fullName=*/true);
    return std::wstring(text);
}

std::wstring QRxBrepComponent::GetUnitLength() { return UnitText(unit_length_, unit_length_code_); }

std::wstring QRxBrepComponent::GetUnitAngle() { return UnitText(unit_angle_, unit_angle_code_); }

// The text is kept word for word and the getters return it until the next load, after which it is
// derived from the code.
void QRxBrepComponent::SetUnit(const std::wstring& text, ObeWString& stored, std::int32_t& code) {
    stored = text;
    if (text.empty())
        code = 0;
    else if (const EKxUnitUtil* units = EKxFind<EKxUnitUtil>())
        code = units->UnitEnumFromText(text);
}

void QRxBrepComponent::SetUnitLength(const std::wstring& text) {
    SetUnit(text, unit_length_, unit_length_code_);
}

void QRxBrepComponent::SetUnitAngle(const std::wstring& text) {
    SetUnit(text, unit_angle_, unit_angle_code_);
}

void QRxBrepComponent::Save(ObeStream& stream) const {
    stream.SaveBase();
    // The unit texts are not written; after a load the getters rebuild them from the codes.
    stream << features_.map << unit_length_code_ << unit_angle_code_;
}

void QRxBrepComponent::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> features_.map >> unit_length_code_ >> unit_angle_code_;
    // `UnitText` prefers a text that it already holds, so one left from before the load would hide
    // the loaded code.
    unit_length_.clear();
    unit_angle_.clear();
}

void QRxBrepComponent::LoadMigrate(ObeStream& stream) {
    stream.LoadBase();
    const std::uint16_t version = stream.StoredVersion();
    if (version > 1) return;
    stream >> features_.map;
    // Reset before the version is looked at, since a version-0 record ends after its features and
    // has no units to read.
    unit_length_code_ = unit_angle_code_ = 0;
    unit_length_.clear();
    unit_angle_.clear();
    if (version == 0) return;
    stream >> unit_length_ >> unit_angle_;
    const EKxUnitUtil* units = EKxFind<EKxUnitUtil>();
    // The texts are kept and the codes stay 0; the getters then return the stored texts as they
    // are.
    if (HuxUtil::IsLantern() || !units) return;
    if (!unit_length_.empty()) unit_length_code_ = units->UnitEnumFromText(std::wstring(unit_length_));
    if (!unit_angle_.empty()) unit_angle_code_ = units->UnitEnumFromText(std::wstring(unit_angle_));
    // Cleared only after the codes have been taken from them; from here on the host supplies the
    // texts, as after a current load.
    unit_length_.clear();
    unit_angle_.clear();
}

void QRxBrepComponent::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    ObeFixPtrsData(&features_.map, context);
}

void QRxBrepComponent::FixPtrsMigrate(ObeMetaContext& context) { FixPtrs(context); }
