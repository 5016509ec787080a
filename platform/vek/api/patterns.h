#pragma once

#include <set>
#include <span>

#include "platform/vek/api/boolean.h"
#include "platform/vek/api/patternKinds.h"

namespace VEK {

/// A face, edge or vertex of one occurrence, just before it is combined with the blank.
struct pattern_entity {
    ENTITY* original;
    ENTITY* copy;
    int occurrence;
};

/// What a pattern tells its caller while it computes. A result other than 0 stops the pattern with that
/// error.
class pattern_callback {
public:
    virtual ~pattern_callback() = default;
    /// The occurrence is left out, and the pattern goes on.
    virtual int occurrence_failed(int occurrence) = 0;
    /// The place to put attributes on the copies.
    virtual int name_entities(const pattern_entity* entities, int count) = 0;
};

class VEK_PATTERN_BODIES_CB : public pattern_callback {};

class VEK_PATTERN_FACES_CB : public pattern_callback {
public:
    /// Shown each solid that the tool faces have been closed into, before that is repeated.
    virtual int feature_tool_sheet(BODY* /*tool*/) { return 0; }
};

/// Repeats tools at the places of a pattern, and combines them with a blank in place. The pattern and the
/// callback are borrowed.
class KAPI_PATTERN : public KAPI {
public:
    outcome set_blank(ENTITY* blank);
    outcome set_pattern(const kapi_pattern* pattern);
    /// Moves the pattern's own directions, axis or plane; the seed stays where it is.
    outcome set_pattern_transform(const transf& placement);
    outcome suppress_occurrence(int occurrence, bool suppress);

    virtual outcome compute() = 0;

protected:
    /// A tool, and what each of its entities stands for.
    struct Seed {
        BODY* tool;
        std::vector<std::pair<ENTITY*, ENTITY*>> originals;
    };

    /// The occurrences that are not suppressed. Fails without a blank or a sound pattern.
    std::vector<int> occurrences() const;
    /// Runs `add`. Where that fails, its work is undone and the occurrence is reported.
    void add_occurrence(int occurrence, const std::function<void()>& add) const;
    /// A copy of the tool at an occurrence, which the callback has named.
    BODY* placed_copy(const Seed& seed, int occurrence) const;

    BODY* blank_ = nullptr;
    /// The occurrence at which the tools lie.
    int seed_ = 0;
    pattern_callback* callback_ = nullptr;

private:
    const kapi_pattern* pattern_ = nullptr;
    transf placement_;
    std::set<int> suppressed_;
};

/// Every occurrence, the seed's too, is a copy of the tools, which stay.
class KAPI_PATTERN_BODIES final : public KAPI_PATTERN {
public:
    outcome set_tool_bodies(std::span<BODY* const> tools, int seed);
    outcome set_boolean_type(BOOL_TYPE type);
    outcome register_callback(VEK_PATTERN_BODIES_CB* callback);

    outcome compute() override;
    /// Fails before `compute` has succeeded.
    outcome get_blank_modified(bool& modified) const;

private:
    vek_array<BODY*> tools_;
    BOOL_TYPE type_ = BOOL_TYPE::kUnion;
    std::optional<bool> modified_;
};

/// Repeats holes, pockets and bosses that are given by their faces. One that misses the blank has failed.
class KAPI_PATTERN_FACES final : public KAPI_PATTERN {
public:
    enum faceset_check { kNoFaces = 0, kCannotBeClosed = 1, kValid = 6 };

    outcome set_tool_faces(ENTITY* owner, std::span<FACE* const> faces, int seed);
    outcome register_callback(VEK_PATTERN_FACES_CB* callback);

    /// Whether the faces can be closed into tools. It changes nothing.
    outcome check_facesets(faceset_check& result) const;
    outcome compute() override;

private:
    vek_array<FACE*> faces_;
};

}  // namespace VEK

using VEK::KAPI_PATTERN_BODIES;
using VEK::KAPI_PATTERN_FACES;
using VEK::VEK_PATTERN_BODIES_CB;
using VEK::VEK_PATTERN_FACES_CB;
