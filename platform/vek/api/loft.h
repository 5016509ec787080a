#pragma once

#include <span>

#include "platform/vek/api/annotations.h"

namespace VEK {

namespace KAPI_LOFT_COMMON {

/// A chain of coedges through which a loft passes.
class SECTION {
public:
    void set_coedges(std::span<COEDGE* const> coedges) { coedges_.assign(coedges.begin(), coedges.end()); }
    const vek_array<COEDGE*>& coedges() const { return coedges_; }

private:
    vek_array<COEDGE*> coedges_;
};

}  // namespace KAPI_LOFT_COMMON

class KAPI_LOFT : public KAPI_ANNO_INTERFACE {
public:
    outcome set_sections(std::span<const KAPI_LOFT_COMMON::SECTION> sections);
    /// A new sheet through the sections, which stay as they are.
    outcome build_body(BODY*& body);

private:
    vek_array<vek_array<COEDGE*>> sections_;
};

}  // namespace VEK

namespace KAPI_LOFT_COMMON = VEK::KAPI_LOFT_COMMON;
using VEK::KAPI_LOFT;
