// The compiler: declarations of all files first, then each script's body into a code tree.
#include "script/compiler.h"

#include <set>

#include "script/command_names.h"
#include "script/lexer.h"

namespace qx::authoring {

namespace {

constexpr int kMaxCodeWords = 4095;  // what the script memory holds for one script alone
constexpr int kMaxLocals = 2046;
constexpr int kLastGlobal = 1024;
// A script longer than this is given up on while it is read, so that no tree grows past a few
// thousand nodes (the walks over it are recursive) and a huge source is refused in linear time.
constexpr int kGiveUpWords = 4 * kMaxCodeWords;
// How deeply parentheses, blocks, else-ifs, unary operators and ** may nest. Far beyond what anyone
// writes (and the disassembler keeps its text well within it), and small enough that the parser's
// recursion stays a small part of the stack, in the sanitizer builds too.
constexpr int kMaxNesting = 256;

const std::set<std::string> kKeywords = {"script", "global", "const", "local", "if", "else", "while", "for", "to",
                                         "step", "return", "and", "or", "xor", "not", "true", "false", "command",
                                         "math", "flow", "node", "random", "with"};

// Carries no data because fail() has already stored the message. declare() catches it for each
// declaration and compileScripts() for each script, so one mistake does not stop the rest from
// being checked.
struct Failure {};  // thrown after a mistake has been reported, to give up on the script

// Where a token stands in its file (0: not known).
struct Place {
    int line = 0, column = 0;
};
Place posOf(const Token& t) { return {t.line, t.column}; }

struct ScriptDecl {
    int number = 0;
    std::string name;
    std::vector<std::string> params;
    std::size_t file = 0, body = 0;  // the token after ")"
    Place pos;
    std::size_t limit = SIZE_MAX;  // where its body must end at the latest: a declaration met inside it
    std::vector<std::size_t> withs;  // the "with @name = ..." lines after the body, at their "with"
};

struct Program {
    const std::vector<ScriptSource>& files;
    std::vector<std::vector<Token>> tokens;
    std::map<std::string, int> constants, globals;
    std::map<std::string, std::size_t> scriptsByName;
    std::vector<ScriptDecl> scripts;
    std::vector<std::string>& errors;
    // Names whose declaration has a mistake (with the script's number, 0 for constants and globals): what uses
    // them is not compiled, and not reported again.
    std::map<std::string, int> broken;
    // Dotted names under these prefixes ("box.") are not all known to the builder: one it does not know is
    // no mistake of the script's.
    std::set<std::string> unchecked;
    bool brokenName(const std::string& n) const {
        const std::size_t dot = n.find('.');
        return broken.count(n) || (dot != std::string::npos && unchecked.count(n.substr(0, dot + 1)));
    }
};


// Reads the tokens of one file from a position.
struct Cursor {
    Program& p;
    std::size_t file;
    std::size_t at = 0;
    std::size_t limit = SIZE_MAX;  // the tokens from here on read as stop
    Token stop{};
    const std::vector<Token>& toks() const { return p.tokens[file]; }
    const Token& peek(std::size_t ahead = 0) const {
        const auto& t = toks();
        const std::size_t k = std::min(at + ahead, t.size() - 1);
        return k >= limit ? stop : t[k];
    }
    const Token& next() {
        const Token& t = peek();
        if (at + 1 < toks().size() && at < limit) ++at;
        return t;
    }
    // The first word of a line that begins a declaration: "script N", "const NAME", "global NAME", "with".
    // None of them can stand first on a line inside a script's body.
    bool declarationAhead() const {
        const Token& t = peek();
        if (!t.lineStart || t.kind != Token::name) return false;
        if (t.text == "with") return true;
        if (t.text == "script") return peek(1).kind == Token::number;
        if (t.text == "const" || t.text == "global") return peek(1).kind == Token::name;
        return false;
    }
    bool isOp(const char* op, std::size_t ahead = 0) const {
        return peek(ahead).kind == Token::op && peek(ahead).text == op;
    }
    bool isName(const char* n) const { return peek().kind == Token::name && peek().text == n; }
    bool acceptOp(const char* op) {
        if (!isOp(op)) return false;
        next();
        return true;
    }
    void skipNewlines() {
        while (peek().kind == Token::newline) next();
    }
    [[noreturn]] void fail(const std::string& reason, Place where = {}) {
        if (where.line == 0) where = posOf(peek());
        p.errors.push_back(placeOf(p.files[file].name, where.line, where.column) + ": " + reason);
        throw Failure{};
    }
    void expectOp(const char* op) {
        if (!acceptOp(op)) fail(std::string("expected '") + op + "', found " + describe(peek()));
    }
    std::string expectName(const char* what) {
        if (peek().kind != Token::name) fail(std::string("expected ") + what + ", found " + describe(peek()));
        return next().text;
    }
    static std::string describe(const Token& t) {
        if (t.kind == Token::newline || t.kind == Token::end) return t.text;
        return "'" + t.text + "'";
    }
    // A literal whole number, with an optional minus sign, within lo..hi.
    int literal(const char* what, int lo, int hi) {
        const bool minus = acceptOp("-");
        if (peek().kind != Token::number) fail(std::string("expected ") + what + ", found " + describe(peek()));
        const Token& t = next();
        const std::int64_t v = minus ? -t.value : t.value;
        if (v < lo || v > hi) fail(std::string(what) + " " + (minus ? "-" : "") + t.text + " is outside " + std::to_string(lo) + ".." + std::to_string(hi), posOf(t));
        return static_cast<int>(v);
    }
    // Skips to the end of the line (after a mistake) or past a balanced { } block.
    void skipLine() {
        int depth = 0;
        while ((depth > 0 || peek().kind != Token::newline) && peek().kind != Token::end) {
            if (isOp("{")) ++depth;
            if (isOp("}") && depth > 0) --depth;
            next();
        }
    }
    // Past a balanced { } block. False when a declaration begins before the block is closed: a '}' is
    // missing, and the cursor stays at that declaration.
    bool skipBlock() {
        int depth = 0;
        do {
            if (depth > 0 && declarationAhead()) return false;
            if (isOp("{")) ++depth;
            if (isOp("}")) --depth;
            if (peek().kind == Token::end) return true;
            next();
        } while (depth > 0);
        return true;
    }
    // After a mistake outside the scripts' bodies: on to the next line that begins a declaration, so that
    // the rest of a broken one is not read as more mistakes.
    void skipToDeclaration() {
        do next();
        while (peek().kind != Token::end && !declarationAhead());
    }
};

bool reservedName(const std::string& n) { return kKeywords.count(n) || commandByName(n) != nullptr; }

// Pass 1: constants, globals and script headers of one file.
void declare(Program& p, std::size_t f, const std::map<std::string, int>& predefined) {
    Cursor c{p, f};
    auto fresh = [&](const std::string& n, Place here) {
        if (n[0] == '@') c.fail("'" + n + "' is a shared value's name; only with defines one", here);
        if (reservedName(n)) c.fail("'" + n + "' is a word of the language or a command and cannot be a name", here);
        if (n.find('.') != std::string::npos) c.fail("a name of your own has no '.' in it", here);
        if (p.constants.count(n) || p.globals.count(n) || p.scriptsByName.count(n)) c.fail("'" + n + "' is already defined", here);
    };
    bool afterScript = false;  // with lines belong to the script just before them
    for (;;) {
        std::string naming;  // the name being declared, once it is known to be a fresh one
        int number = 0;
        try {
            c.skipNewlines();
            if (c.peek().kind == Token::end) return;
            const Place here = posOf(c.peek());
            if (c.isName("with")) {
                if (!afterScript) c.fail("with belongs right after a script's body");
                p.scripts.back().withs.push_back(c.at);
                c.skipLine();
                continue;
            }
            afterScript = false;
            if (c.isName("const")) {
                c.next();
                const Place named = posOf(c.peek());
                const std::string n = c.expectName("a constant's name");
                fresh(n, named);
                naming = n;
                c.expectOp("=");
                if (c.peek().kind == Token::name && !c.isOp("-")) {
                    const std::string other = c.next().text;
                    auto it = p.constants.find(other);
                    auto pre = predefined.find(other);
                    if (it != p.constants.end()) p.constants[n] = it->second;
                    else if (pre != predefined.end()) p.constants[n] = pre->second;
                    else if (p.brokenName(other)) throw Failure{};
                    else c.fail("'" + other + "' is not a constant defined before");
                } else {
                    p.constants[n] = c.literal("a constant", -32768, 32767);
                }
            } else if (c.isName("global")) {
                c.next();
                const Place named = posOf(c.peek());
                const std::string n = c.expectName("a global's name");
                fresh(n, named);
                naming = n;
                c.expectOp("=");
                p.globals[n] = c.literal("a global number", 0, kLastGlobal);
            } else if (c.isName("script")) {
                c.next();
                ScriptDecl d;
                d.pos = here;
                d.file = f;
                d.number = c.literal("a script number", 1, 32767);
                const Place named = posOf(c.peek());
                d.name = c.expectName("the script's name");
                fresh(d.name, named);
                naming = d.name;
                number = d.number;
                for (const ScriptDecl& o : p.scripts)
                    if (o.number == d.number)
                        c.fail("script " + std::to_string(d.number) + " is already defined at " + placeOf(p.files[o.file].name, o.pos.line, o.pos.column), here);
                c.expectOp("(");
                while (!c.isOp(")")) {
                    const Place argument = posOf(c.peek());
                    const std::string a = c.expectName("an argument's name");
                    if (reservedName(a) || a[0] == '@')
                        c.fail("'" + a + "' is a word of the language or a command and cannot be a name", argument);
                    for (const std::string& o : d.params)
                        if (o == a) c.fail("argument '" + a + "' is named twice", argument);
                    d.params.push_back(a);
                    if (!c.acceptOp(",")) break;
                }
                c.expectOp(")");
                d.body = c.at;
                bool closed = true;
                if (c.isOp("{")) closed = c.skipBlock();
                else if (c.isOp("=")) c.skipLine();
                else c.fail("expected '{' or '=' after the arguments, found " + Cursor::describe(c.peek()));
                // A '}' is missing: the body ends where the next declaration begins, which is read as usual.
                if (!closed) d.limit = c.at;
                p.scriptsByName[d.name] = p.scripts.size();
                p.scripts.push_back(d);
                afterScript = true;
                if (!closed) continue;
            } else {
                c.fail("expected script, global or const, found " + Cursor::describe(c.peek()));
            }
            if (c.peek().kind != Token::newline && c.peek().kind != Token::end && !c.isOp(";"))
                c.fail("expected the end of the line, found " + Cursor::describe(c.peek()));
        } catch (const Failure&) {
            if (!naming.empty() && !p.constants.count(naming) && !p.globals.count(naming) && !p.scriptsByName.count(naming))
                p.broken[naming] = number;
            c.skipToDeclaration();
        }
    }
}

// Pass 2: one script's body.
struct BodyCompiler {
    Program& p;
    const std::map<std::string, int>& predefined;
    const ScriptDecl& decl;
    Cursor c;
    std::map<std::string, int> locals;
    int localCount = 0;
    int words = 0;    // code words of the nodes made so far (a shared node counts once)
    int nesting = 0;  // how deeply the parser has gone into the source
    std::map<std::string, int> sharedByName;  // "@name" -> index into the shared nodes
    std::vector<std::string> sharedNames;
    std::vector<Place> sharedPlaces;
    std::vector<std::size_t> sharedStarts;  // the token after "with @name ="

    // One level deeper into the source, for as long as it lives.
    struct Deeper {
        BodyCompiler& b;
        explicit Deeper(BodyCompiler& bc) : b(bc) {
            if (++b.nesting > kMaxNesting) b.c.fail("nested too deeply (at most " + std::to_string(kMaxNesting) + ")");
        }
        ~Deeper() { --b.nesting; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;
    };

    // Every node is made here, so that the code's size is known as it grows.
    void grew(std::size_t args) {
        words += 3 + static_cast<int>(args);
        if (words > kGiveUpWords)
            c.fail("script " + decl.name + " is more than " + std::to_string(kGiveUpWords) + " words of code, at most " +
                       std::to_string(kMaxCodeWords) + " fit",
                   decl.pos);
    }
    ScriptNode leaf(int k, int v) {
        grew(0);
        return {k, v, {}};
    }
    ScriptNode number(int v) { return leaf(kind::number, v); }
    ScriptNode made(int k, int id, std::vector<ScriptNode> args) {
        grew(args.size());
        return {k, id, std::move(args)};
    }
    template <class... Args>
    ScriptNode node(int k, int id, Args&&... args) {
        std::vector<ScriptNode> v;
        v.reserve(sizeof...(args));
        (v.push_back(std::forward<Args>(args)), ...);
        return made(k, id, std::move(v));
    }
    ScriptNode math2(int id, ScriptNode a, ScriptNode b) { return node(kind::math, id, std::move(a), std::move(b)); }

    BodyCompiler(Program& prog, const std::map<std::string, int>& pre, const ScriptDecl& d)
        : p(prog), predefined(pre), decl(d), c{prog, d.file, d.body} {
        if (d.limit < c.toks().size()) {
            const Token& next = c.toks()[d.limit];
            c.limit = d.limit;
            c.stop = {Token::end, "the next declaration (line " + std::to_string(next.line) + ")", 0, next.line, next.column, true};
        }
        for (const std::string& a : d.params) locals[a] = localCount++;
    }

    int declareLocal(const std::string& n, Place here) {
        if (reservedName(n) || n.find('.') != std::string::npos || n[0] == '@') c.fail("'" + n + "' cannot be a local's name", here);
        if (locals.count(n)) c.fail("local '" + n + "' is already declared", here);
        if (p.constants.count(n) || p.globals.count(n) || p.scriptsByName.count(n))
            c.fail("local '" + n + "' would hide the constant, global or script of that name", here);
        locals[n] = localCount++;
        return locals[n];
    }

    // A variable as the set, increment, decrement and for constructs name it.
    int variable(bool declareIfUnknown) {
        const Token& t = c.peek();
        if (c.isName("global") || c.isName("local")) {
            const bool global = c.next().text == "global";
            c.expectOp("[");
            const int n = c.literal("a variable number", 0, global ? kLastGlobal : kMaxLocals);
            c.expectOp("]");
            return global ? n : -n - 1;
        }
        const std::string n = c.expectName("a variable");
        if (auto it = locals.find(n); it != locals.end()) return -it->second - 1;
        if (auto it = p.globals.find(n); it != p.globals.end()) return it->second;
        if (p.constants.count(n) || predefined.count(n)) c.fail("'" + n + "' is a constant and cannot change", posOf(t));
        if (p.brokenName(n)) throw Failure{};  // its own mistake is reported
        if (declareIfUnknown) return -declareLocal(n, posOf(t)) - 1;
        c.fail("'" + n + "' is not declared (local " + n + " declares it)", posOf(t));
    }

    void endOfStatement() {
        if (c.peek().kind == Token::newline || c.isOp(";")) {
            c.next();
            return;
        }
        // The brace is left in place because block() has to see it to finish. This lets the last
        // statement of "{ a = 1 }" go without a separator.
        if (c.isOp("}")) return;
        c.fail("expected the end of the statement, found " + Cursor::describe(c.peek()));
    }

    // { statements }
    ScriptNode block() {
        const Deeper deeper(*this);
        const Place opened = posOf(c.peek());
        c.expectOp("{");
        std::vector<ScriptNode> seq;
        for (;;) {
            c.skipNewlines();
            if (c.acceptOp(";")) continue;
            if (c.acceptOp("}")) return made(kind::flow, flow::sequence, std::move(seq));
            if (c.peek().kind == Token::end)
                c.fail("this block has no closing '}'" + (c.at >= c.limit ? " before " + c.peek().text : std::string()), opened);
            statement(seq);
        }
    }

    // Looks without consuming, so that an expression statement can still be parsed from its start.
    // `k` counts the tokens before the operator: "global[7] = 1" has four (global, [, 7, ]), a
    // plain name has one.
    bool assignmentAhead() const {
        std::size_t k = 0;
        if ((c.isName("global") || c.isName("local")) && c.isOp("[", 1)) k = 4;
        else if (c.peek().kind == Token::name) k = 1;
        else return false;
        return c.isOp("=", k) || c.isOp("+=", k) || c.isOp("-=", k);
    }

    void statement(std::vector<ScriptNode>& out) {
        if (c.isName("local")  && !c.isOp("[", 1)) {
            c.next();
            do {
                const Place named = posOf(c.peek());
                const int k = declareLocal(c.expectName("a local's name"), named);
                if (c.acceptOp("=")) out.push_back(math2(16, number(-k - 1), expression()));
            } while (c.acceptOp(","));
        } else if (c.isName("if")) {
            c.next();
            out.push_back(ifRest());
        } else if (c.isName("while")) {
            c.next();
            ScriptNode cond = expression();
            ScriptNode body = block();
            out.push_back(node(kind::flow, flow::whileLoop, std::move(cond), std::move(body)));
        } else if (c.isName("for")) {
            c.next();
            const int var = variable(true);
            c.expectOp("=");
            ScriptNode from = expression();
            if (!c.isName("to")) c.fail("expected 'to' in the for loop, found " + Cursor::describe(c.peek()));
            c.next();
            ScriptNode to = expression();
            ScriptNode step = number(1);
            if (c.isName("step")) {
                c.next();
                step = expression();
            }
            ScriptNode body = block();
            out.push_back(node(kind::flow, flow::forLoop, number(var), std::move(from), std::move(to), std::move(step), std::move(body)));
        } else if (c.isName("return")) {
            c.next();
            const bool bare = c.peek().kind == Token::newline || c.isOp("}") || c.isOp(";");
            out.push_back(node(kind::flow, flow::ret, bare ? number(0) : expression()));
        } else if (assignmentAhead()) {
            const int var = variable(false);
            const std::string op = c.next().text;
            out.push_back(math2(op == "=" ? 16 : op == "+=" ? 17 : 18, number(var), expression()));
        } else {
            out.push_back(expression());
        }
        endOfStatement();
    }

    ScriptNode ifRest() {
        const Deeper deeper(*this);
        ScriptNode cond = expression();
        ScriptNode then = block();
        ScriptNode otherwise;
        std::size_t k = 0;
        while (c.peek(k).kind == Token::newline) ++k;
        if (c.peek(k).kind == Token::name && c.peek(k).text == "else") {
            c.skipNewlines();
            c.next();
            if (c.isName("if")) {
                c.next();
                otherwise = ifRest();
            } else {
                otherwise = block();
            }
        } else {
            otherwise = made(kind::flow, flow::sequence, {});
        }
        return node(kind::flow, flow::ifElse, std::move(cond), std::move(then), std::move(otherwise));
    }

    // Binary operators by precedence, lowest first; ** groups to the right.
    struct Binary {
        const char* op;
        int level, fn;
    };
    // The word and symbol forms share a function number, so "and" and "&" compile to the same
    // node.
    static constexpr Binary kBinary[] = {
        {"or", 0, 8},  {"|", 0, 8},  {"xor", 1, 7}, {"^", 1, 7}, {"and", 2, 9}, {"&", 2, 9},  {"==", 3, 10},
        {"!=", 3, 11}, {"<", 3, 12}, {">", 3, 13},  {"<=", 3, 14}, {">=", 3, 15}, {"+", 4, 6}, {"-", 4, 5},
        {"*", 5, 4},   {"/", 5, 3},  {"%", 5, 2},   {"**", 6, 1},
    };
    const Binary* binaryAhead(int level) const {
        const Token& t = c.peek();
        // Names are let through because "and", "or" and "xor" are name tokens.
        if (t.kind != Token::op && t.kind != Token::name) return nullptr;
        for (const Binary& b : kBinary)
            if (b.level == level && t.text == b.op) return &b;
        return nullptr;
    }

    ScriptNode expression(int level = 0) {
        if (level > 6) return unary();
        ScriptNode left = expression(level + 1);
        while (const Binary* b = binaryAhead(level)) {
            c.next();
            c.skipNewlines();
            if (level == 6) {  // ** groups to the right: the rest is one level deeper
                const Deeper deeper(*this);
                ScriptNode right = expression(6);
                return math2(b->fn, std::move(left), std::move(right));
            }
            ScriptNode right = expression(level + 1);
            left = math2(b->fn, std::move(left), std::move(right));
        }
        return left;
    }

    ScriptNode unary() {
        const Deeper deeper(*this);
        if (c.isOp("-")) {
            c.next();
            if (c.peek().kind == Token::number) {
                const Token& t = c.next();
                if (t.value > 32768) c.fail("the number -" + t.text + " is outside -32768..32767", posOf(t));
                return number(static_cast<int>(-t.value));
            }
            return math2(5, number(0), unary());
        }
        if (c.isName("not")) {
            c.next();
            return math2(10, unary(), number(0));
        }
        return primary();
    }

    // Newlines are free inside the brackets, and a comma may precede the closing one. The number
    // of arguments is left for the caller to check.
    std::vector<ScriptNode> arguments() {
        std::vector<ScriptNode> args;
        c.expectOp("(");
        c.skipNewlines();
        while (!c.isOp(")")) {
            args.push_back(expression());
            c.skipNewlines();
            if (!c.acceptOp(",")) break;
            c.skipNewlines();
        }
        c.expectOp(")");
        return args;
    }

    // command(N, ...), math(N, ...), flow(N, ...), node(K, N, ...): any node at all.
    ScriptNode rawNode(const std::string& form) {
        const Place here = posOf(c.peek());
        std::vector<ScriptNode> args = arguments();
        const std::size_t fixed = form == "node" ? 2 : 1;
        if (args.size() < fixed) c.fail(form + "( ) needs its number first", here);
        for (std::size_t k = 0; k < fixed; ++k)
            if (args[k].kind != kind::number) c.fail(form + "( ) takes whole numbers before its arguments", here);
        const int k = form == "node" ? args[0].id : form == "command" ? kind::command : form == "math" ? kind::math : kind::flow;
        const int id = args[fixed - 1].id;
        // The player reads arguments only for these kinds, and so does the disassembler.
        if (k != kind::flow && k != kind::math && k != kind::command && k != kind::call && args.size() > fixed)
            c.fail("node(" + std::to_string(k) + ", ...) takes no arguments: only kinds 2, 5, 6 and 7 have them", here);
        words -= 3 * static_cast<int>(fixed);  // the numbers before the arguments are no nodes of the code
        std::vector<ScriptNode> rest(std::make_move_iterator(args.begin() + static_cast<std::ptrdiff_t>(fixed)),
                                     std::make_move_iterator(args.end()));
        return made(k, id, std::move(rest));
    }

    ScriptNode primary() {
        const Token& t = c.peek();
        if (t.kind == Token::number) {
            c.next();
            if (t.value > 32767) c.fail("the number " + t.text + " is outside -32768..32767", posOf(t));
            return number(static_cast<int>(t.value));
        }
        if (c.isOp("(")) {
            c.next();
            c.skipNewlines();
            ScriptNode e = expression();
            c.skipNewlines();
            c.expectOp(")");
            return e;
        }
        if (c.isOp("{")) return block();
        if (t.kind != Token::name) c.fail("expected a value, found " + Cursor::describe(t));
        const std::string n = t.text;
        const Place here = posOf(t);
        if (n == "true" || n == "false") {
            c.next();
            return number(n == "true" ? -1 : 0);
        }
        if ((n == "global" || n == "local") && c.isOp("[", 1)) {
            const int v = variable(false);
            return v >= 0 ? leaf(kind::global, v) : leaf(kind::local, -v - 1);
        }
        if (n == "script" && c.isOp("[", 1)) {
            c.next();
            c.next();
            const int id = c.literal("a script number", 0, 32767);
            c.expectOp("]");
            return made(kind::call, id, arguments());
        }
        c.next();
        if (n[0] == '@') {
            auto it = sharedByName.find(n);
            if (it == sharedByName.end()) c.fail("'" + n + "' is not defined (with " + n + " = ... after the script defines it)", here);
            return {kind::sharedRef, it->second, {}};  // its words are counted with its definition
        }
        if (c.isOp("(")) {
            if (n == "command" || n == "math" || n == "flow" || n == "node") return rawNode(n);
            if (n == "random") {
                std::vector<ScriptNode> args = arguments();
                if (args.size() != 2) c.fail("random takes 2 arguments (lowest, highest)", here);
                return made(kind::math, 0, std::move(args));
            }
            if (const CommandName* cmd = commandByName(n)) {
                std::vector<ScriptNode> args = arguments();
                if (static_cast<int>(args.size()) != cmd->args)
                    c.fail(n + " takes " + std::to_string(cmd->args) + " argument" + (cmd->args == 1 ? "" : "s") + ", not " + std::to_string(args.size()), here);
                return made(kind::command, cmd->number, std::move(args));
            }
            if (auto it = p.scriptsByName.find(n); it != p.scriptsByName.end()) {
                const ScriptDecl& callee = p.scripts[it->second];
                std::vector<ScriptNode> args = arguments();
                if (args.size() > callee.params.size())
                    c.fail(n + " takes " + std::to_string(callee.params.size()) + " argument" + (callee.params.size() == 1 ? "" : "s") + ", not " + std::to_string(args.size()), here);
                return made(kind::call, callee.number, std::move(args));
            }
            if (p.brokenName(n)) throw Failure{};
            c.fail("'" + n + "' is neither a command nor a script", here);
        }
        if (auto it = locals.find(n); it != locals.end()) return leaf(kind::local, it->second);
        if (auto it = p.globals.find(n); it != p.globals.end()) return leaf(kind::global, it->second);
        if (auto it = p.constants.find(n); it != p.constants.end()) return number(it->second);
        if (auto it = predefined.find(n); it != predefined.end()) return number(it->second);
        if (commandByName(n) || p.scriptsByName.count(n)) c.fail("'" + n + "' is called with ( )", here);
        if (p.brokenName(n)) throw Failure{};
        c.fail("'" + n + "' is not defined", here);
    }

    // The names of the with lines; their definitions are read after the body, each on its own.
    // "with local a, b" declares locals (for a script whose body is one value, which has no
    // statements to declare them in).
    void nameSharedValues() {
        for (const std::size_t at : decl.withs) {
            c.at = at;
            const Place here = posOf(c.next());
            if (c.isName("local")) {
                c.next();
                do {
                    const Place named = posOf(c.peek());
                    declareLocal(c.expectName("a local's name"), named);
                } while (c.acceptOp(","));
                if (c.peek().kind != Token::newline && c.peek().kind != Token::end)
                    c.fail("expected the end of the line, found " + Cursor::describe(c.peek()));
                continue;
            }
            const Token& t = c.peek();
            if (t.kind != Token::name || t.text[0] != '@') c.fail("expected a shared value's name (@name) after with, found " + Cursor::describe(t));
            if (sharedByName.count(t.text)) c.fail("'" + t.text + "' is defined twice", here);
            sharedByName[t.text] = static_cast<int>(sharedNames.size());
            sharedNames.push_back(c.next().text);
            sharedPlaces.push_back(here);
            c.expectOp("=");
            sharedStarts.push_back(c.at);
        }
    }
    std::vector<ScriptNode> defineSharedValues() {
        std::vector<ScriptNode> shared;
        for (const std::size_t at : sharedStarts) {
            c.at = at;
            shared.push_back(expression());
            if (c.peek().kind != Token::newline && c.peek().kind != Token::end)
                c.fail("expected the end of the line, found " + Cursor::describe(c.peek()));
        }
        return shared;
    }

    // Every shared value is reached from the script and none through itself.
    void checkSharing(const ScriptFile& f) {
        std::vector<char> state(f.shared.size(), 0);  // 0 not reached, 1 being walked, 2 done
        struct Walk {
            BodyCompiler& b;
            const ScriptFile& f;
            std::vector<char>& state;
            void operator()(const ScriptNode& n) {
                if (n.kind == kind::sharedRef) {
                    const auto k = static_cast<std::size_t>(n.id);
                    if (state[k] == 1) b.c.fail("'" + b.sharedNames[k] + "' is defined through itself", b.sharedPlaces[k]);
                    if (state[k] == 2) return;
                    state[k] = 1;
                    (*this)(f.shared[k]);
                    state[k] = 2;
                    return;
                }
                for (const ScriptNode& a : n.args) (*this)(a);
            }
        };
        Walk{*this, f, state}(f.root);
        for (std::size_t k = 0; k < state.size(); ++k)
            if (state[k] == 0) c.fail("'" + sharedNames[k] + "' is never used", sharedPlaces[k]);
    }

    ScriptFile compile() {
        ScriptFile f;
        f.name = decl.name;
        f.params = static_cast<int>(decl.params.size());
        nameSharedValues();
        c.at = decl.body;
        if (c.acceptOp("=")) {
            f.root = expression();
            endOfStatement();
        } else {
            f.root = block();
        }
        f.locals = localCount;
        if (f.locals > kMaxLocals) c.fail("script " + decl.name + " has " + std::to_string(f.locals) + " locals, at most " + std::to_string(kMaxLocals), decl.pos);
        f.shared = defineSharedValues();
        if (words > kMaxCodeWords)
            c.fail("script " + decl.name + " is " + std::to_string(words) + " words of code, at most " + std::to_string(kMaxCodeWords) + " fit", decl.pos);
        checkSharing(f);
        return f;
    }
};

}  // namespace

bool compileScripts(const std::vector<ScriptSource>& files, const std::map<std::string, int>& predefined,
                    std::map<int, Bytes>& out, std::vector<std::string>& errors, std::map<std::string, int>* names,
                    const std::set<std::string>& uncheckedPrefixes) {
    const std::size_t before = errors.size();
    Program p{files, {}, {}, {}, {}, {}, errors, {}, uncheckedPrefixes};
    for (const ScriptSource& f : files) p.tokens.push_back(lexScript(f.name, f.text, errors));
    for (std::size_t f = 0; f < files.size(); ++f) declare(p, f, predefined);
    if (names != nullptr) {
        for (const ScriptDecl& d : p.scripts) (*names)[d.name] = d.number;
        // A script whose header has a mistake is still known by its name, so that what names it is not
        // reported again.
        for (const auto& [name, number] : p.broken)
            if (number > 0) names->emplace(name, number);
    }
    for (const ScriptDecl& d : p.scripts) {
        try {
            BodyCompiler bc(p, predefined, d);
            out[d.number] = encodeScriptFile(bc.compile());
        } catch (const Failure&) {
        }
    }
    return errors.size() == before;
}

}  // namespace qx::authoring
