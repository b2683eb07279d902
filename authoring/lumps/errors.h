// Collected errors of the lump writers: every problem is kept with the record and field it is about,
// and nothing is thrown to the caller.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx::authoring {

struct Errors {
    std::vector<std::string> messages;

    // "where: field: reason", or "where: reason" when field is empty.
    void add(std::string_view where, std::string_view field, std::string_view reason);
    bool ok() const { return messages.empty(); }
    std::size_t count() const { return messages.size(); }
    // All messages, one a line.
    std::string text() const;
};

// Range checks that report through an Errors collector. Each returns true when the value is allowed.
struct FieldCheck {
    Errors& errors;
    std::string where;

    bool range(std::string_view field, long long value, long long lo, long long hi);
    bool word(std::string_view field, long long value) { return range(field, value, -32768, 32767); }
    bool text(std::string_view field, const std::string& value, std::size_t maxLength);
    void fail(std::string_view field, std::string_view reason) { errors.add(where, field, reason); }
};

}  // namespace qx::authoring
