#pragma once

#include <memory>
#include <vector>

#include "platform/vek/math/array.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// The host describes a body through these interfaces, and the converter builds it. An entity that is used
// twice is described by one object. Equations are lent, and copied.
namespace VEK {

class EntityDataInterface {
public:
    virtual ~EntityDataInterface() = default;
};

class VertexDataInterface : public EntityDataInterface {
public:
    virtual position Point() const = 0;
};

class EdgeDataInterface : public EntityDataInterface {
public:
    /// A closed edge has one vertex.
    virtual VertexDataInterface* Start() const = 0;
    virtual VertexDataInterface* End() const = 0;
    /// Null at the apex of a cone.
    virtual const curve* Curve() const = 0;
    /// Whether the edge runs against its curve.
    virtual bool Reversed() const { return false; }
};

class LoopDataInterface : public EntityDataInterface {
public:
    struct EdgeUse {
        EdgeDataInterface* edge;
        /// Whether the loop runs against the edge.
        bool reversed;
    };

    /// In order, with the face on their left. A face on a closed surface needs no seam.
    virtual std::vector<EdgeUse> Edges() const = 0;
};

class FaceDataInterface : public EntityDataInterface {
public:
    virtual const surface* Surface() const = 0;
    /// Whether the face's normal is opposite to its surface's.
    virtual bool Reversed() const { return false; }
    /// A sheet. Otherwise there is material behind the normal.
    virtual bool DoubleSided() const { return false; }
    virtual std::vector<LoopDataInterface*> Loops() const = 0;
};

/// Shells and lumps are found by what is connected.
class BodyDataInterface : public EntityDataInterface {
public:
    virtual std::vector<FaceDataInterface*> Faces() const = 0;
    virtual std::vector<EdgeDataInterface*> WireEdges() const { return {}; }
};

/// One finding of an import.
struct ImportResult {
    enum class Kind { kMissingData, kMissingGeometry, kInvalidBody, kTolerantEdge, kTolerantVertex };

    Kind kind;
    /// The kernel's number for what stopped the import; 0 for a mere warning.
    error_code error = 0;
    /// What a warning is about, and how far that entity misses its neighbours.
    ENTITY* entity = nullptr;
    double gap = 0;
};

namespace Import {

struct ImportSettings {
    /// Whether edges and vertices that slightly miss their geometry become tolerant, or fail the import.
    bool fit_tolerances = true;
};

}  // namespace Import

class ConverterToVEKEntity {
public:
    enum errCode { kOk = 0, kFailed = 1 };

    virtual ~ConverterToVEKEntity() = default;

    /// Appends.
    void GetErrorList(vek_array<ImportResult>& findings) const;

    /// The objects that the host has handed out during the conversion, each once. They are the caller's to
    /// delete.
    int NumDataInterfaces() const { return static_cast<int>(interfaces_.size()); }
    void GetDataInterfaces(int count, EntityDataInterface** interfaces) const;

protected:
    vek_array<ImportResult> findings_;
    vek_array<EntityDataInterface*> interfaces_;
};

class ConverterToVEKBody final : public ConverterToVEKEntity {
public:
    /// `data` stays the host's, and is not among the listed interfaces. `settings` may be null.
    explicit ConverterToVEKBody(const BodyDataInterface* data,
                                const Import::ImportSettings* settings = nullptr)
        : data_(data), settings_(settings ? *settings : Import::ImportSettings()) {}

    /// A new body in the default stream. A failure leaves nothing behind, and `body` as it was.
    errCode Body(BODY*& body);

private:
    class Builder;

    const BodyDataInterface* data_;
    Import::ImportSettings settings_;
};

}  // namespace VEK

namespace Import = VEK::Import;
using VEK::BodyDataInterface;
using VEK::ConverterToVEKBody;
using VEK::ConverterToVEKEntity;
using VEK::EdgeDataInterface;
using VEK::EntityDataInterface;
using VEK::FaceDataInterface;
using VEK::ImportResult;
using VEK::LoopDataInterface;
using VEK::VertexDataInterface;
