#include "platform/hux/localeSwitch.h"

HuxLocaleEnglishSwitch::HuxLocaleEnglishSwitch() {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t());
    previous_ = uselocale(c_locale);
}

HuxLocaleEnglishSwitch::~HuxLocaleEnglishSwitch() { uselocale(previous_); }
