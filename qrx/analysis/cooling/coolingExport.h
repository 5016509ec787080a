#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/gqge/curve3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

namespace qrx {

/// The analysis attributes of one entity or curve, by name.
using CoolingAttributes = std::map<std::wstring, std::wstring>;

/// Writes what a mould cooling analysis needs into one kernel text file: wire bodies along the channel
/// curves, the mould bodies with the channels cut out of those that lie in the no-clear scratch partition,
/// and wire bodies along the path curves, each with its attributes as named texts, the smoothing keys left
/// out. A channel line with a section, a type other than "Hose" and both diameters becomes a cone with balls
/// at the ends that its smoothing flags ask for; other curves cut nothing, and curves that are neither lines
/// nor circular arcs are left out. Numbers are read in the C locale. Fails with 0xE0120155 for lists of
/// unequal lengths or a null file name, and with the failure of a channel solid (0xE0120147 where none is
/// made), of its union or of a cut: then nothing is saved, nothing it made is left and no entity is changed.
HuxResult ExportMoldCoolingAnalysisData(const std::vector<QRxENTITY>& entities,
                                        const std::vector<CoolingAttributes>& entityAttributes,
                                        const std::vector<GqGeCurve3d*>& channelCurves,
                                        const std::vector<CoolingAttributes>& channelAttributes,
                                        const std::vector<GqGeCurve3d*>& pathCurves,
                                        const std::vector<CoolingAttributes>& pathAttributes,
                                        wchar_t* fileName);

}  // namespace qrx
