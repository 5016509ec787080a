/*
 * Runs the engine's general fuse in two stages: a pave filler intersects the operands, then a
 * splitter or section builder assembles the result from what it found. Each stage is checked
 * before its outcome is used. `Split` keeps both algorithms alive, since its later answers are
 * read from them, while `section` needs just the final shape.
 */
#include "platform/vek/engine/split.h"

#include <BOPAlgo_Alerts.hxx>
#include <BOPAlgo_PaveFiller.hxx>
#include <BOPAlgo_Section.hxx>
#include <BOPAlgo_SectionAttribute.hxx>
#include <BOPAlgo_Splitter.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/detail/fuseChecks.h"
#include "platform/vek/engine/guard.h"

namespace VEK::engine {

namespace {

void require_sound(bool sound, std::optional<int> failure) {
    if (sound) return;
    if (failure) fail(*failure);
    throw Standard_Failure("the general fuse failed");
}

}  // namespace

// The splitter works on data that the intersector owns, so the intersector is declared first and
// destroyed last.
struct Split::Run {
    BOPAlgo_PaveFiller intersector;
    BOPAlgo_Splitter splitter;
    TopoDS_Shape objects;
    std::vector<TopoDS_Shape> operands;
};

Split::Split(std::span<const TopoDS_Shape> objects, std::span<const TopoDS_Shape> tools,
             std::optional<int> failure, SplitOptions options)
    : m_run(std::make_unique<Run>()) {
    BOPAlgo_Splitter& splitter = m_run->splitter;
    TopTools_ListOfShape all;
    for (const TopoDS_Shape& object : objects) {
        splitter.AddArgument(object);
        all.Append(object);
    }
    for (const TopoDS_Shape& tool : tools) {
        splitter.AddTool(tool);
        all.Append(tool);
    }
    // History is read for the objects alone, so they are kept apart from the tools.
    m_run->objects = compound_of(std::vector(objects.begin(), objects.end()));
    m_run->operands.assign(all.begin(), all.end());

    BOPAlgo_PaveFiller& intersector = m_run->intersector;
    // The intersector makes no difference between objects and tools; that lies with the splitter.
    intersector.SetArguments(all);
    intersector.SetNonDestructive(true);
    intersector.SetFuzzyValue(options.fuzz);
    intersector.Perform(progress());
    // This check reads the intersector's own data, and stops the run before anything is built from
    // it.
    require_sound(!intersector.HasErrors() && !splits_to_nothing(*intersector.PDS()), failure);

    splitter.SetNonDestructive(true);
    splitter.SetFuzzyValue(options.fuzz);
    // History is filled while the splitter runs, so this must be set beforehand.
    splitter.SetToFillHistory(options.history);
    splitter.PerformWithFiller(intersector, progress());
    require_sound(!splitter.HasErrors() && keeps_areas(splitter, m_run->operands), failure);
}

// `Run` is complete only in this file, and the unique pointer needs that to destroy it.
Split::~Split() = default;

const TopoDS_Shape& Split::shape() const { return m_run->splitter.Shape(); }

std::vector<TopoDS_Shape> Split::images(const TopoDS_Shape& part) const {
    // The engine's map has no entry for a part that was not cut. The lookup ignores orientation.
    const TopTools_ListOfShape* found = m_run->splitter.Images().Seek(part);
    return found ? std::vector<TopoDS_Shape>(found->begin(), found->end()) : std::vector{part};
}

bool Split::runs_against(const TopoDS_Shape& piece, const TopoDS_Shape& original) const {
    return BOPTools_AlgoTools::IsSplitToReverse(piece, original, m_run->splitter.Context());
}

bool Split::left_edges_unused() const {
    return m_run->splitter.HasWarning(STANDARD_TYPE(BOPAlgo_AlertFaceBuilderUnusedEdges));
}

Provenance Split::provenance(Role role) const {
    if (!m_run->splitter.HasHistory()) return {};
    return Provenance::of(*m_run->splitter.History(), m_run->objects, role);
}

TopoDS_Shape section(const TopoDS_Shape& first, const TopoDS_Shape& second, std::optional<int> failure,
                     SectionOptions options) {
    TopTools_ListOfShape both;
    both.Append(first);
    both.Append(second);
    BOPAlgo_PaveFiller intersector;
    intersector.SetArguments(both);
    intersector.SetNonDestructive(true);
    // The two false flags leave out the parameter curves of the intersections on the first and
    // second surface.
    intersector.SetSectionAttribute(BOPAlgo_SectionAttribute(options.approximate, false, false));
    intersector.Perform(progress());
    require_sound(!intersector.HasErrors(), failure);

    BOPAlgo_Section builder;
    builder.SetArguments(both);
    builder.PerformWithFiller(intersector, progress());
    require_sound(!builder.HasErrors(), failure);
    return builder.Shape();
}

}  // namespace VEK::engine
