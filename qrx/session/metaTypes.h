#pragma once

#include "platform/obe/metaType.h"

namespace qrx {

/// Identifies this library in the meta types of all its persistent classes.
inline constexpr HuxGUID kLibraryId("E4602C2BD111C444600091B801F31BB0");

}  // namespace qrx

/// Registers a persistent class of the library, which has `OBE_DECLARE_META`, while the library loads.
/// `Base` is its nearest persistent base, and `class_id` the stored bytes as 32 hexadecimal digits.
/// `ObeMeta` lists the steps that the class may declare.
#define QRX_DEFINE_META(Class, Base, version, flags, class_id) \
    OBE_DEFINE_META(Class, Base, qrx::kLibraryId, HuxGUID(class_id), version, flags)

/// The same for a class without a persistent base, which has `OBE_DECLARE_VALUE_META`.
#define QRX_DEFINE_VALUE_META(Class, version, flags, class_id) \
    OBE_DEFINE_VALUE_META(Class, void, qrx::kLibraryId, HuxGUID(class_id), version, flags)
