/*
 * Builds the messages that the lump writers collect, and the range and length checks that produce
 * them. FieldCheck reports through Errors::add and returns false instead of throwing, so a caller
 * can carry on and gather further problems in the same list.
 */
#include "lumps/errors.h"

namespace qx::authoring {

void Errors::add(std::string_view where, std::string_view field, std::string_view reason) {
    std::string m(where);
    if (!field.empty()) {
        if (!m.empty()) m += ": ";
        m += field;
    }
    // With where and field both empty the message is the bare reason, without a leading colon.
    if (!m.empty()) m += ": ";
    m += reason;
    messages.push_back(std::move(m));
}

std::string Errors::text() const {
    std::string t;
    for (const auto& m : messages) t += m + "\n";
    return t;
}

bool FieldCheck::range(std::string_view field, long long value, long long lo, long long hi) {
    if (value >= lo && value <= hi) return true;
    errors.add(where, field,
               std::to_string(value) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return false;
}

bool FieldCheck::text(std::string_view field, const std::string& value, std::size_t maxLength) {
    if (value.size() <= maxLength) return true;
    errors.add(where, field,
               "text of " + std::to_string(value.size()) + " characters is longer than " + std::to_string(maxLength));
    return false;
}

}  // namespace qx::authoring
