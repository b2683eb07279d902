/*
 * Turns script source text into a flat list of tokens in one pass from left to right, keeping the
 * line and column of each. A mistake is appended to the caller's error list and scanning goes on,
 * so one run can report several. A stack of open brackets decides whether a line break counts as a
 * token. The list ends with an end token, even for empty text.
 */
#include "script/lexer.h"

#include <cctype>

namespace qx::authoring {

namespace {

// The cast matters: a negative char passed to the cctype functions is undefined behaviour.
bool nameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

// A column of 0 or less is left out, giving "file:line".
std::string placeOf(const std::string& file, int line, int column) {
    return file + ":" + std::to_string(line) + (column > 0 ? ":" + std::to_string(column) : "");
}

std::vector<Token> lexScript(const std::string& file, const std::string& text, std::vector<std::string>& errors) {
    std::vector<Token> out;
    std::vector<char> open;  // the brackets around the current position
    int line = 1;
    std::size_t i = 0, lineBegins = 0;
    int lastLine = 0;  // the line of the last token added
    auto column = [&](std::size_t at) { return static_cast<int>(at - lineBegins) + 1; };
    auto add = [&](Token::Kind k, std::string t, std::size_t at, std::int64_t v = 0) {
        // The last field marks the first token on its line; lastLine starts at 0, so the very
        // first token gets it too.
        out.push_back({k, std::move(t), v, line, column(at), k != Token::newline && line != lastLine});
        if (k != Token::newline) lastLine = line;
    };
    auto mistake = [&](std::size_t at, const std::string& reason) {
        errors.push_back(placeOf(file, line, column(at)) + ": " + reason);
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            // A line break ends a statement only at top level or directly inside braces, so an
            // argument list in ( or [ may span lines. Blank lines add nothing. The token must be
            // added before line and lineBegins move on, or its place would be wrong.
            if ((open.empty() || open.back() == '{') && !out.empty() && out.back().kind != Token::newline)
                add(Token::newline, "end of line", i);
            ++line;
            ++i;
            lineBegins = i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/')) {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t j = i;
            int base = 10;
            if (c == '0' && j + 1 < text.size() && (text[j + 1] == 'x' || text[j + 1] == 'X')) {
                base = 16;
                j += 2;
            }
            std::int64_t v = 0;
            const std::size_t digits = j;
            while (j < text.size() && std::isxdigit(static_cast<unsigned char>(text[j])) &&
                   (base == 16 || std::isdigit(static_cast<unsigned char>(text[j])))) {
                const int d = std::isdigit(static_cast<unsigned char>(text[j])) ? text[j] - '0'
                                                                                 : std::tolower(static_cast<unsigned char>(text[j])) - 'a' + 10;
                // Stops growing at a million so that long literals cannot overflow, while the
                // remaining digits are still consumed: 12345678 gives 1234567.
                if (v < 1'000'000) v = v * base + d;
                ++j;
            }
            // Takes the whole run, so 12ab is one mistake and one number token of value 12.
            if (j < text.size() && nameChar(text[j])) {
                mistake(i, "a name cannot start with a digit");
                while (j < text.size() && nameChar(text[j])) ++j;
            } else if (j == digits) {
                mistake(i, "0x needs hexadecimal digits");
            }
            add(Token::number, text.substr(i, j - i), i, v);
            i = j;
        } else if (nameStart(c) || (c == '@' && i + 1 < text.size() && nameStart(text[i + 1]))) {
            std::size_t j = c == '@' ? i + 1 : i;
            for (;;) {
                while (j < text.size() && nameChar(text[j])) ++j;
                // A dot joins only when a name follows, so box.mayor is a single token.
                if (j + 1 < text.size() && text[j] == '.' && nameStart(text[j + 1])) {
                    ++j;
                    continue;
                }
                break;
            }
            add(Token::name, text.substr(i, j - i), i);
            i = j;
        } else {
            static const char* const kTwo[] = {"**", "==", "!=", "<=", ">=", "+=", "-="};
            std::string t(1, c);
            // Two-character operators win over their first character, so "<=" is not split.
            for (const char* two : kTwo)
                if (text.compare(i, 2, two) == 0) t = two;
            if (t.size() == 1 && std::string("+-*/%<>=(){}[],;&|^").find(c) == std::string::npos) {
                mistake(i, "unexpected character '" + t + "'");
                ++i;
                continue;
            }
            if (t == "(" || t == "[" || t == "{") open.push_back(t[0]);
            if ((t == ")" || t == "]" || t == "}") && !open.empty()) open.pop_back();
            add(Token::op, t, i);
            i += t.size();
        }
    }
    // Text without a final line break still closes its last statement.
    if (!out.empty() && out.back().kind != Token::newline) add(Token::newline, "end of line", i);
    add(Token::end, "end of file", i);
    return out;
}

}  // namespace qx::authoring
