/*
 * Orders and hashes element handles, and recognises the preview pseudo-body by equality.
 */
#include "qrx/TSpline/handles.h"

#include "qrx/TSpline/surfaceStore.h"

bool operator<(const TSxENTITY& a, const TSxENTITY& b) {
    if (a.type_ != b.type_) return a.type_ < b.type_;
    if (a.id_ != b.id_) return a.id_ < b.id_;
    return reinterpret_cast<std::uintptr_t>(xqrx::GetPointer(a.body_)) <
           reinterpret_cast<std::uintptr_t>(xqrx::GetPointer(b.body_));
}

unsigned int TSxENTITY::Hash(const TSxENTITY& entity, unsigned int bucketCount) {
    const std::uint64_t mixed = std::uint64_t{entity.id_} * 0x9FB21C651E98DF25ULL;
    // Scales mixed from the 64-bit range down to the bucket range: 2^63 with 10 buckets gives 5.
    return static_cast<unsigned int>((static_cast<unsigned __int128>(mixed) * bucketCount) >> 64);
}

bool TSxBODYExchange::IsPseudoBody(const QRxBODY& body) { return body == TSWrapper::PreviewPseudoBody(); }
