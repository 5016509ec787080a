/*
 * Converts a body description into a kernel body and returns it with the converter's findings. The
 * findings are collected after a failure as well, so the caller can see what went wrong.
 */
#include "qrx/Shape/import.h"

#include "qrx/Shape/annoScope.h"

namespace {
constexpr HuxError kConversionFailed{"Shape/import", 0xE0120147, 0};
}

QRxImport::QRxImport(QRxTagManager* tagManager) : QRxShape(tagManager) {
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(nullptr, kImportAgent);
}

HuxResult QRxImport::compute(BodyDataInterface* data, QRxBODY& body, std::list<ImportResult>& results) {
    QRxAnnoScopeCtrl annotation(this, GetTagManager());
    ConverterToVEKBody converter(data);
    BODY* made = nullptr;
    const bool converted = converter.Body(made) == ConverterToVEKEntity::kOk;
    // `body` is assigned only on success; after a failure it keeps its old value.
    if (converted) {
        body = xqrx::MakeCurrency(made);
        HandOverAnnotatedEntities();
    }
    annotation.CleanUpAnno().ignore();

    VEK::vek_array<ImportResult> findings;
    converter.GetErrorList(findings);
    // Appended at the end, so results from earlier imports stay in the list.
    results.insert(results.end(), findings.begin(), findings.end());
    std::vector<EntityDataInterface*> descriptions(converter.NumDataInterfaces());
    converter.GetDataInterfaces(converter.NumDataInterfaces(), descriptions.data());
    // The descriptions the converter lists are deleted here, on success and failure alike, so the
    // caller must not use them afterwards.
    for (const EntityDataInterface* description : descriptions) delete description;
    return converted ? HuxResult() : kConversionFailed;
}

HuxResult QRxImport::compute() {
    HandOverAnnotatedEntities();
    return {};
}
