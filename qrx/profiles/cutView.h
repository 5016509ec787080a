#pragma once

namespace VEK {
class ENTITY;
}

/// The marks on bodies that are cut for a section view.
class QRxCutViewUtil {
public:
    /// Removes the cut-instance ids of this one entity, and not of those below it.
    static void StripCutBodyIDAttributes(VEK::ENTITY* entity);
};
