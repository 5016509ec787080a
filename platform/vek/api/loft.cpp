#include "platform/vek/api/loft.h"

#include "platform/vek/ops/skin.h"

namespace VEK {

outcome KAPI_LOFT::set_sections(std::span<const KAPI_LOFT_COMMON::SECTION> sections) {
    sections_.clear();
    for (const KAPI_LOFT_COMMON::SECTION& section : sections) sections_.push_back(section.coedges());
    return {};
}

outcome KAPI_LOFT::build_body(BODY*& body) {
    body = nullptr;
    return recorded_call([&] { body = ops::skin(sections_); });
}

}  // namespace VEK
