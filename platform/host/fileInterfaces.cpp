/*
 * Defines the identifiers and destructors of two file interfaces; their work is pure virtual and
 * left to implementations.
 */
#include "platform/host/fileInterfaces.h"

constinit const HuxGUID HuxGuidForEKxGqIOxUtilities("5E1B7C40A96D4F2B8C3317D0E4A25B91");
constinit const HuxGUID HuxGuidForEKxRemoveVEKDataFromGraphicsSegmentUtil("B84D02F7613E4A95A7C95F2E8D10C366");

EKxGqIOxUtilities::~EKxGqIOxUtilities() = default;

EKxRemoveVEKDataFromGraphicsSegmentUtil::~EKxRemoveVEKDataFromGraphicsSegmentUtil() = default;
