#pragma once

#include <cstdint>

#include "platform/host/diagnosis.h"
#include "qrx/diagnostics/errorInfo.h"

/// The base of the diagnoses that show bodies. It owns them: they end with it, and a copy gets copies of its
/// own.
class QRxDiagnosis : public HuxDiagnosis {
public:
    QRxDiagnosis() = default;
    explicit QRxDiagnosis(const ObeStream* stream) : HuxDiagnosis(stream) {}
    /// Takes over the bodies among `entities`.
    explicit QRxDiagnosis(const ObeVector<QRxENTITY>& entities);
    QRxDiagnosis(const QRxDiagnosis& other);
    QRxDiagnosis& operator=(const QRxDiagnosis& other);
    ~QRxDiagnosis() override;
    OBE_DECLARE_META(QRxDiagnosis);

    bool HasRichErrors() const override { return !errorFaces_.empty(); }
    const ObeVector<QRxErrorFaceInfo>& GetErrorFaces() const { return errorFaces_; }

    /// False after a load, until `Activate` has found all the bodies.
    bool IsActive() const;
    void Activate(ObeRef<QRxPartition> partition);
    /// A new body in the scratch partition, of copies of the active bodies.
    void MakeTransientBody(QRxBODY& body) const;

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);
    HuxResult Clone(QRxDiagnosis* target, ObeCloneCommander* commander) const;

private:
    void CopyBodiesOf(const QRxDiagnosis& other);
    void DeleteBodies();

    ObeVector<QRxErrorFaceInfo> errorFaces_;
};

/// What all the library's concrete diagnoses add to their base: a name, a document and the code of their
/// result.
template <class Base>
class QRxResultDiagnosis : public Base {
public:
    using Base::Base;

    HuxStringResource GetName() const override { return {.id = kNameId}; }
    ObeDatabase* GetDocument() const override {
        return Base::GetDocumentFromObeVMeta(this->GetClone() ? this->GetClone() : this);
    }
    HuxResult GetResult() const override { return HuxResult(code_); }
    void SetResult(HuxResult result) override { code_ = result.Code(); }

protected:
    std::uint32_t code_ = 0;

private:
    static constexpr std::uint32_t kNameId = 0x601200D3;
};
