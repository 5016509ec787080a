/*
 * Defines the virtual destructor that all the identified interfaces inherit.
 */
#include "platform/host/interface.h"

EKxInterface::~EKxInterface() = default;
