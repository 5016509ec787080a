#pragma once

#include <string>

#include "platform/hux/result.h"
#include "platform/vek/api/edgeBlend.h"

namespace qrx {

/// The result of an edge fillet or a chamfer. With `hasText`, a fillet that is too large reports `text` as
/// the largest size. What is no blend's own failure is a boolean's.
HuxResult result_from_blend_outcome(const outcome& blendOutcome, bool isFillet, bool hasText = false,
                                    const std::wstring& text = {});

/// The result of a fillet between two sets of faces, or else of a full round.
HuxResult result_from_ent_blend_outcome(const outcome& blendOutcome, bool isFaceFillet);

}  // namespace qrx

/// Records the first failure of an edge blend in the operation's status, with a diagnosis of the edges that
/// the kernel has last handed over.
class handle_errors_and_warnings_callback : public KAPI_edge_blend::blend_callback_object {
public:
    handle_errors_and_warnings_callback(bool isFillet, HuxResult* status)
        : isFillet_(isFillet), status_(status) {}

    outcome receive_entities(ENTITY_LIST entities) override;
    /// Returns `result` as it is.
    outcome process_outcome(outcome result, int warning) override;

    /// The last warning that came with a success, or 0.
    int warning() const { return warning_; }

private:
    ENTITY_LIST entities_;
    bool isFillet_;
    HuxResult* status_;
    int warning_ = 0;
};
