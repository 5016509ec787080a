#pragma once

#include <cstdint>

#include "platform/host/bodyType.h"
#include "platform/obe/object.h"
#include "qrx/session/entityTag.h"
#include "qrx/session/handleSet.h"
#include "qrx/session/partition.h"
#include "qrx/session/valueScope.h"

class QRxDeltaEntityTag;

namespace Wbx {
enum BodyUse : std::uint8_t { eResultBody = 0, eWorkBody = 1 };
}  // namespace Wbx

/// How a host object keeps a kernel body in its document: by its tag, which survives rolls, saves and loads.
///
/// Old records hold the kernel data itself. Loading one puts the body into the manual-clear scratch
/// partition, where the wrapper *holds* it until the host calls `CopyEntityToOwnerPartition`.
class ObeZoduEntityWrapper : public ObeIDed {
public:
    /// Sets the static file version for as long as it lives.
    class FileVersionScope {
    public:
        explicit FileVersionScope(std::int32_t version) : scope_(m_staticFileVersionNumber, version) {}

    private:
        qrx::ValueScope<std::int32_t> scope_;
    };

    ObeZoduEntityWrapper() = default;
    ObeZoduEntityWrapper(const QRxENTITY& entity, std::uint32_t nodeId, Wbx::BodyType type, Wbx::BodyUse use);
    explicit ObeZoduEntityWrapper(const ObeStream* stream);

    /// The version of the kernel data that this release writes.
    static std::int32_t GetCurrentVersionNumber() { return m_staticCurrentVersionNumber; }
    /// The version of the kernel data that is being restored; the current one at other times.
    static std::int32_t GetStaticFileVersionNumber() { return m_staticFileVersionNumber; }
    static void SetStaticFileVersionNumber(std::int32_t version) { m_staticFileVersionNumber = version; }
    static std::int32_t GetStaticFileWatermarkVersionNumber() { return 37; }

    /// The tagged entity, else the held one, else null.
    QRxENTITY GetEntity() const;
    /// Whether there is neither a tag nor a held entity.
    bool IsEntityNull() const { return held_.IsNULL() && tag_.IsNull(); }
    /// Also posts the change to the board of the wrapper's segment.
    void SetEntity(const QRxENTITY& entity);
    /// Takes the tag of `to` without posting, for a bulletin that rolls. Always answers false.
    bool RestoreBrepDelta(const QRxDeltaEntityTag& from, const QRxDeltaEntityTag& to);

    std::uint32_t GetNodeId() const { return node_id_; }
    void SetNodeId(std::uint32_t nodeId) { node_id_ = nodeId; }
    Wbx::BodyType GetType() const;
    void SetType(Wbx::BodyType type);
    Wbx::BodyUse GetUse() const;
    void SetUse(Wbx::BodyUse use);
    /// The version of the kernel data that the wrapper was read with.
    std::int32_t GetFileVersionNumber() const { return file_version_; }

    /// Replaces a held body by a tagged copy in the partition of the wrapper's segment. Throws
    /// `HuxException`.
    void CopyEntityToOwnerPartition();
    void StripCellularTopology();
    /// Deletes the tagged entity and the held one, and forgets both.
    void ClearComplexTemplateStateValue();

    /// Strips from the held body what a deep copy cannot take along; true if there was any.
    bool NonDeepCopyableEntityMigrationCode();
    /// Adds what a deep copy of `body` cannot take along.
    static void CheckForNonDeepCopyableEntities(QRxBODY body, QRxHandleSet<QRxENTITY>& found);
    /// Removes the attributes among `entities`, and deletes those that have no owner.
    static void StripNonDeepCopyableEntities(QRxHandleSet<QRxENTITY>& entities);
    /// Strips, history included, such entities as belong to no body. True if the partition had any at all.
    static bool NonDeepCopyableEntityCleanupCode(ObeRef<QRxPartition> partition);

    void Dump_Name(std::vector<std::wstring>& names) override;
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

    OBE_DECLARE_META(ObeZoduEntityWrapper);
    /// A held entity is not saved.
    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);
    /// The clone has no entity.
    HuxResult Clone(ObeZoduEntityWrapper* target, ObeCloneCommander* commander) const;

    /// The host's hook, which is called once for a held body when it is first asked for.
    static void (*m_fBodyPostRestore)(const QRxBODY&);

protected:
    bool IsFlagOn(std::uint8_t mask) const { return (flags_ & mask) != 0; }
    void SetFlag(std::uint8_t mask) { flags_ |= mask; }
    void UnsetFlag(std::uint8_t mask) { flags_ &= ~mask; }

private:
    void RestoreHeldEntity(ObeStream& stream, const HuxError& failure);

    static constexpr std::int32_t m_staticCurrentVersionNumber = QRxPartition::kCurrentFileVersion;
    static std::int32_t m_staticFileVersionNumber;

    std::uint32_t node_id_ = 0;
    std::uint8_t flags_ = 0;
    QRxEntityTag tag_;
    QRxENTITY held_;
    std::int32_t file_version_ = m_staticCurrentVersionNumber;
    mutable bool transformed_ = false;
};
