#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <Geom_Surface.hxx>

namespace VEK {
class surface;
}

/// Geometry that an attribute keeps of its own, written as text in the file's own form so that it fits in one
/// field of the attribute's record. It comes back bit for bit.
namespace VEK::io {

/// Fails with `error::kNullInput` for null.
std::string encode_surface(const Handle(Geom_Surface) & surface);
/// Fails as a damaged file does, with `error::kFile`, for anything that `encode_surface` did not write.
Handle(Geom_Surface) decode_surface(std::string_view payload);

std::string encode_equation(const surface& equation);
/// Fails as a damaged file does, with `error::kFile`.
std::shared_ptr<const surface> decode_equation(std::string_view payload);

}  // namespace VEK::io
