/*
 * Defines the identifier of the interface and the default answers, empty lists, for documents
 * without wrappers.
 */
#include "platform/host/bodyInterface.h"

constinit const HuxGUID HuxGuidForEKxBody("18C22F75152C41638BCD6C9329FC5EAC");

EKxBody::~EKxBody() = default;

EKxBody::Wrappers EKxBody::EntityWrappers(const ObeSegment*) const { return {}; }

EKxBody::Wrappers EKxBody::TSplineWrappers(const ObeSegment*) const { return {}; }
