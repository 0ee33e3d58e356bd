#pragma once
// Texts for people come from the message catalogue "orvanta" (GNU gettext). The message ids are
// English; po/<lang>.po holds each language's texts. xgettext finds the calls by these names:
//   tr("text")                          a text
//   tr_n("one file", "{} files", n)     a text with a count (the language's plural rules)
//   tr_ctx("context", "text")           a text whose English word needs more than one translation
//   trf("Read {} records", n)           a text with fmt placeholders, formatted
//   trf_n("{} file", "{} files", n, n)  the same with a count choosing the plural form
//   N_("text")                          a text marked where it is defined, translated where shown
#include <string>
#include <utility>

#include <fmt/format.h>

namespace orvanta {

inline constexpr const char* MESSAGE_DOMAIN = "orvanta";

// The text in the language in use; the id itself where the catalogue has none.
const char* tr(const char* message_id);
const char* tr_n(const char* singular, const char* plural, unsigned long count);
const char* tr_ctx(const char* context, const char* message_id);
// The same for a text already marked with N_ (or a stored one): translated when the catalogue
// knows it, else as it is.
std::string tr_text(const std::string& message_id);

template <typename... Args>
std::string trf(const char* message_id, Args&&... args) {
    return fmt::format(fmt::runtime(tr(message_id)), std::forward<Args>(args)...);
}

template <typename... Args>
std::string trf_n(const char* singular, const char* plural, unsigned long count, Args&&... args) {
    return fmt::format(fmt::runtime(tr_n(singular, plural, count)), std::forward<Args>(args)...);
}

}  // namespace orvanta

// Marks a text for the catalogue where it is not translated at once.
#define N_(text) text
