// Readable names for the cases of parameterised tests, in the test list and in the log.
#pragma once

#include <cctype>
#include <initializer_list>
#include <string>

namespace qx::test {

// A text as a test name: letters and digits kept, anything else becomes "_".
inline std::string caseName(const std::string& text) {
    std::string out;
    for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out.empty() ? std::string("empty") : out;
}

// Numbers as a test name: "x_m20_y_0" for the labels {"x", "y"} and the values {-20, 0}; an
// empty label adds the value alone ("at_3_4" for {"at", ""} and {3, 4}).
inline std::string caseName(std::initializer_list<const char*> labels, std::initializer_list<long> values) {
    std::string out;
    auto value = values.begin();
    for (const char* label : labels) {
        if (value == values.end()) break;
        if (!out.empty()) out += '_';
        if (*label != '\0') out += std::string(label) + '_';
        out += *value < 0 ? "m" + std::to_string(-*value) : std::to_string(*value);
        ++value;
    }
    return out;
}

// The name generator for cases with a `what` field.
struct NameFromWhat {
    template <class Info>
    std::string operator()(const Info& info) const {
        return caseName(info.param.what);
    }
};

}  // namespace qx::test
