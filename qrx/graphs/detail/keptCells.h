#pragma once

#include <optional>

#include "qrx/graphs/cellGraph.h"
#include "qrx/graphs/extentTypes.h"

namespace qrx::detail {

/// The cells that a boolean of the blank with the chosen tool cells leaves. None for an unknown type.
inline std::optional<QRxCellGraph> combined_cells(const QRxCellGraph& blank, const QRxCellGraph& chosen,
                                                  Extents_BoolType type) {
    switch (type) {
        case Extents_BoolType::kUnite:
            return blank.united_with(chosen);
        case Extents_BoolType::kIntersect:
            return blank.intersected_with(chosen);
        case Extents_BoolType::kSubtract:
            return blank.without(chosen);
    }
    return {};
}

}  // namespace qrx::detail
