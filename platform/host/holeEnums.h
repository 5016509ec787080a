#pragma once

#include <cstdint>

// The host's codes of hole and slot kinds. The library stores and returns them; their values are the host's.

struct PLxHoleTypeEnum {
    enum HoleTypeEnumValue : std::uint32_t {};
};

struct PLxHoleThreadAttribute {
    enum ThreadType : std::uint32_t {};
};

struct PLxHoleDrillPointTypeEnum {
    enum DrillPointTypeValue : std::uint32_t {};
};

struct PLxHoleSlotAlignmentTypeEnum {
    enum SlotAlignmentTypeEnumValue : std::uint32_t {};
};

struct PLxHoleSlotAnnotationTypeEnum {
    enum SlotAnnotationTypeEnumValue : std::uint32_t {};
};

struct PLxHoleSlotFilletTypeEnum {
    enum SlotFilletTypeEnumValue : std::uint32_t {};
};
