#include "platform/host/modellingUtil.h"

#include "qrx/attributes/attribDef.h"

namespace {

/// The host finds it in the process's interface set for as long as the library is loaded.
class QRxEKxQRUtil final : public EKxQRUtil, public ObeStaticInterface {
public:
    QRxEKxQRUtil() : ObeStaticInterface(StaticId()) {}

    void SetAttributeVersion(std::int32_t version) override {
        QRxOxbowNMAttributeVersionController::SetVersion(version);
    }
} modelling_util;

}  // namespace
