#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/host/interface.h"

class ObeDatabase;
class QRxBODY;
class QRxENTITY;
class TSxENTITY;

extern const HuxGUID HuxGuidForEKxMIUtil;

/// What the host asks of its modelling library without linking to it. The library implements this one.
///
/// An entity is referred to by a kind (0 vertex, 1 edge, 2 face, 3 any other, 4 a face without an interior
/// sample point, 5 body), a point on it and the host's node id of its body.
class EKxMIUtil : public EKxIdentified<HuxGuidForEKxMIUtil> {
public:
    ~EKxMIUtil() override;

    virtual ObeInterfaceSet* Interfaces() = 0;
    virtual const ObeInterfaceSet* Interfaces() const = 0;
    /// False only for a face without an interior sample point.
    virtual bool GetEntityReferencePoint(const QRxENTITY& entity, GqGePoint3d& point,
                                         std::uint32_t& kind) = 0;
    virtual bool FindEntityAtPoint(const std::vector<QRxBODY>& bodies, const GqGePoint3d& point,
                                   const std::uint32_t& kind, const std::uint32_t& nodeId,
                                   QRxENTITY& result) = 0;
    /// Appends one entity for each kind, up to the first that is not found.
    virtual bool FindEntitiesAtPoints(const std::vector<QRxBODY>& bodies,
                                      const std::vector<GqGePoint3d>& points,
                                      const std::vector<std::uint32_t>& kinds,
                                      const std::vector<std::uint32_t>& nodeIds,
                                      std::vector<QRxENTITY>& results) = 0;
    virtual bool GetEntityNodeId(const QRxENTITY& entity, std::uint32_t& nodeId) = 0;
    virtual bool GetTSplineEntityReference(const TSxENTITY& entity, std::uint32_t& id, std::uint32_t& kind,
                                           GqGePoint3d& point, std::uint32_t& nodeId) = 0;
    virtual bool FindTSplineEntity(const std::uint32_t& id, const std::uint32_t& kind,
                                   const GqGePoint3d& point, const std::uint32_t& nodeId,
                                   const ObeDatabase* document, TSxENTITY& result) = 0;
    virtual bool FindTSplineEntities(const std::vector<std::uint32_t>& ids,
                                     const std::vector<std::uint32_t>& kinds,
                                     const std::vector<GqGePoint3d>& points,
                                     const std::vector<std::uint32_t>& nodeIds, const ObeDatabase* document,
                                     std::vector<TSxENTITY>& results) = 0;
    /// Above 2, the attribute records of the old kernel formats are read as beginning with a version.
    virtual void SetNMAttributeVersion(std::int32_t version) = 0;
    /// Journals the kernel's operations into that folder; an empty path stops the journal.
    virtual void SetJournalPath(const std::string& path) = 0;
};
