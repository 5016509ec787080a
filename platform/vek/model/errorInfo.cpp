/*
 * Gives the destructor that the header declares its one definition.
 */
#include "platform/vek/model/errorInfo.h"

namespace VEK {

edge_error_info::~edge_error_info() = default;

}  // namespace VEK
