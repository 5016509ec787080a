#pragma once

#include <cstdint>

#include "platform/gqge/point3d.h"
#include "qrx/session/handles.h"

class QRxEntitySignature;

// None of these changes the model or its history.
namespace qrx {

/// A signature that is not valid for anything but a face, an edge or a vertex.
QRxEntitySignature CreateEntitySignature(const QRxENTITY& entity);
/// A `type` that is no `EEntitySignatureType` gives one that is not valid.
QRxEntitySignature CreateUnresolvedEntitySignature(const GqGePoint3d& point, int type);
/// The entity of `body` that holds the signature's point, or null.
QRxENTITY ResolveEntitySignature(const QRxBODY& body, const QRxEntitySignature& signature);

}  // namespace qrx

/// Names a face, an edge or a vertex by a point inside it, so that it can be found in another version of its
/// body.
class QRxEntitySignature {
public:
    enum EEntitySignatureType : std::int32_t { eVertex = 0, eEdge = 1, eFace = 2, eNone = 3 };

    QRxEntitySignature() = default;
    QRxEntitySignature(const QRxEntitySignature&) = default;
    QRxEntitySignature& operator=(const QRxEntitySignature&) = default;
    virtual ~QRxEntitySignature() = default;

    /// Points are compared within the geometry library's tolerance.
    bool operator==(const QRxEntitySignature&) const = default;

    bool isValid() const { return type_ != eNone; }
    const GqGePoint3d& GetSignaturePosition() const { return point_; }
    EEntitySignatureType GetSignatureType() const { return type_; }
    void SetSignaturePosition(const GqGePoint3d& point) { point_ = point; }

private:
    friend QRxEntitySignature qrx::CreateUnresolvedEntitySignature(const GqGePoint3d& point, int type);

    void SetSignatureType(EEntitySignatureType type) { type_ = type; }

    GqGePoint3d point_;
    EEntitySignatureType type_ = eNone;
};
