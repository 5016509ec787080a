#pragma once

#include <vector>

#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// The kernel's generic attributes: a name, a value, and four actions that say what becomes of them.
//
//   split      0 lose, 1 keep, 2 copy to the pieces
//   merge      0 lose, 1 the survivor's, 2 the other's, 3 one of them, 4 all
//   transform  0 lose, 1 ignore, 2 apply
//   copy       0 lose, 1 on the original only, 2 copy
//
// A number outside its list stands for 1, or for 2 as a copy action. Names are compared exactly.

namespace qrx {

/// Stays on one piece of a split, and on the survivor of a merge if it was there.
HuxResult CreateGenericCharAttribute(const QRxENTITY& entity, const char* name, const char* value);
/// Both go to every piece of a split, and to the survivor of a merge.
HuxResult CreateGenericIntAttribute(const QRxENTITY& entity, const char* name, int value);
HuxResult CreateGenericIntAttribute(const QRxENTITY& entity, const char* name, long long value);
HuxResult CreateGenericIntAttributeWithActions(const QRxENTITY& entity, const char* name, int value,
                                               int split, int merge, int transform, int copy,
                                               ObeRef<QRxPartition> partition);
/// Skips null entities, goes on after a failure, and returns the last one. Does nothing for a null name.
HuxResult CreateGenericIntAttributeOnEntities(const ObeVector<QRxENTITY>& entities, const char* name,
                                              int value, int split, int merge, int transform, int copy);

/// Reads the oldest attribute of the name. The text belongs to the attribute, and lasts until the next change
/// or roll.
bool GetGenericCharAttributeValue(const QRxENTITY& entity, const char* name, const char*& value);
/// Both read the oldest attribute of the name that holds an integer of that width.
bool GetGenericIntAttributeValue(const QRxENTITY& entity, const char* name, int& value);
bool GetGenericIntAttributeValue(const QRxENTITY& entity, const char* name, long long& value);
/// Appends the 32-bit integers of every attribute of the name, or of any name for null, oldest first.
void GetGenericIntAttributeValues(const QRxENTITY& entity, const char* name, std::vector<int>& values);
/// Appends them, oldest first.
void findGenericAttributesOnEntity(const QRxENTITY& entity, ObeVector<QRxENTITY>& attribs);

void stripGenericAttributesOnEnt(const QRxENTITY& entity);
void stripGenericAttributesOnEntByName(const QRxENTITY& entity, const char* name);
/// Strips the faces, edges and vertices only.
void stripGenericAttributes(const QRxBODY& body);

/// As `CreateGenericIntAttribute`, without a result.
void add_int_valued_generic_named_attribute(const QRxENTITY& entity, const char* name, int value);
/// Both add an attribute unless the entity has one of the name. It goes to every piece, and once to a
/// survivor.
void set_generic_info_attrib(const QRxENTITY& entity, const std::string& name);
void set_generic_info_attrib(const QRxENTITY& entity, const std::string& name, int value);
bool get_generic_info_attrib(const QRxENTITY& entity, const std::string& name);
/// False unless the oldest attribute of the name holds a 32-bit integer.
bool get_generic_info_attrib(const QRxENTITY& entity, const std::string& name, int& value);
bool remove_generic_info_attrib(const QRxENTITY& entity, const std::string& name);
/// Appends the name and the text of each attribute that holds a text.
void get_named_string_attribs(const QRxENTITY& entity, std::vector<std::wstring>& names,
                              std::vector<std::wstring>& values);

/// Marks a body as shared. The text is kept by this process, not by the document.
HuxResult AddStellanShareAttribute(const QRxENTITY& entity, const std::wstring& text);
bool HasStellanShareAttribute(const QRxENTITY& entity, std::wstring& text);
void StripStellanShareAttribute(const QRxENTITY& entity);

}  // namespace qrx
