#include "core/translate.hpp"

#include <libintl.h>

namespace orvanta {

const char* tr(const char* message_id) { return dgettext(MESSAGE_DOMAIN, message_id); }

const char* tr_n(const char* singular, const char* plural, unsigned long count) {
    return dngettext(MESSAGE_DOMAIN, singular, plural, count);
}

const char* tr_ctx(const char* context, const char* message_id) {
    // The catalogue keys a text with context as "context\x04text".
    const std::string key = std::string(context) + '\x04' + message_id;
    const char* found = dgettext(MESSAGE_DOMAIN, key.c_str());
    return found == key.c_str() ? message_id : found;
}

std::string tr_text(const std::string& message_id) {
    if (message_id.empty()) return message_id;  // the empty id is the catalogue's header
    return dgettext(MESSAGE_DOMAIN, message_id.c_str());
}

}  // namespace orvanta
