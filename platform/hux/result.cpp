/*
 * Builds results that carry the id of their posted message; arguments are added later by looking
 * that message up again.
 */
#include "platform/hux/result.h"

#include "platform/hux/detail/messageLog.h"
#include "platform/hux/text.h"

// message_id_ is declared last, so the other members are already set when they are passed on here.
HuxResult::HuxResult(const HuxError& error)
    : source_(error.source),
      code_(error.code),
      line_(error.line),
      message_id_(hux::detail::post_message(source_, code_, line_)) {}

HuxResult::HuxResult(const HuxWarning& warning)
    : HuxResult(HuxError{warning.source, warning.code, warning.line}) {}

void HuxResult::AddArgument(std::string_view text) const { AddArgument(HuxText::FromUtf8(text)); }

void HuxResult::AddArgument(std::wstring_view text) const {
    // An argument is dropped when the message is no longer found.
    if (HuxMessage* message = hux::detail::find_message(message_id_)) message->arguments.emplace_back(text);
}
