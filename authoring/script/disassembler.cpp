// The disassembler: a compiled script back as source text, in the shapes the compiler makes and in
// the raw node forms for anything else, so that the text compiles back to the same bytes. A node
// that the code reaches from several places is written once, as a shared value (with @v1 = ...)
// after the script, and so is a part that nests deeper than kCut, so that the text grows with the
// code and stays far within the nesting the compiler takes.
#include <cctype>

#include "script/command_names.h"
#include "script/compiler.h"

namespace qx::authoring {

namespace {

constexpr int kCut = 96;
constexpr int kMaxLocals = 2046;  // as the compiler takes them

struct Printer {
    const ScriptFile& f;
    std::vector<const ScriptNode*> parts;  // the with lines: the shared nodes first, then the cut parts
    int depth = 0;

    struct Deeper {
        int& d;
        explicit Deeper(int& depth) : d(++depth) {}
        ~Deeper() { --d; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;
    };
    static std::string partName(std::size_t k) { return "@v" + std::to_string(k + 1); }
    // A node too deep to write where it stands: written as a with line of its own.
    std::string cut(const ScriptNode& n) {
        parts.push_back(&n);
        return partName(parts.size() - 1);
    }
    bool tooDeep(const ScriptNode& n) const { return depth >= kCut && !n.args.empty(); }

    std::string localName(int k) const { return (k < f.params ? "arg" : "var") + std::to_string(k); }
    bool validVariable(const ScriptNode& n) const {
        if (n.kind != kind::number) return false;
        return n.id >= 0 ? n.id <= 1024 : -n.id - 1 < f.locals;
    }
    std::string variableName(int v) const { return v >= 0 ? "global[" + std::to_string(v) + "]" : localName(-v - 1); }
    static bool isSeq(const ScriptNode& n) { return n.kind == kind::flow && n.id == flow::sequence; }
    static bool emptySeq(const ScriptNode& n) { return isSeq(n) && n.args.empty(); }
    // An if and its else-ifs as the compiler makes them; `links` is the number of ifs in the chain.
    static bool niceIf(const ScriptNode& n, int* links = nullptr) {
        int k = 1;
        for (const ScriptNode* m = &n;; m = &m->args[2], ++k) {
            if (!(m->kind == kind::flow && m->id == flow::ifElse && m->args.size() == 3 && isSeq(m->args[1]))) return false;
            if (isSeq(m->args[2])) break;
        }
        if (links != nullptr) *links = k;
        return true;
    }

    // Operators by math function: precedence level and text (level -1: not an operator).
    static int level(int fn) {
        // A higher number binds tighter: 0 is the loosest (or), 6 the tightest (**). Function 0
        // has no operator; expr prints it as random(...).
        static const int kLevel[] = {-1, 6, 5, 5, 5, 4, 4, 1, 0, 2, 3, 3, 3, 3, 3, 3};
        return fn >= 0 && fn < 16 ? kLevel[fn] : -1;
    }
    static const char* opText(int fn) {
        static const char* const kOps[] = {"", "**", "%", "/", "*", "-", "+", "xor", "or", "and", "==", "!=", "<", ">", "<=", ">="};
        return kOps[fn];
    }
    static bool isOperator(const ScriptNode& n) { return n.kind == kind::math && n.args.size() == 2 && level(n.id) >= 0; }

    std::string list(const std::vector<ScriptNode>& args, int indent, std::size_t from = 0) {
        std::string s;
        for (std::size_t k = from; k < args.size(); ++k) s += (k > from ? ", " : "") + expr(args[k], indent);
        return s;
    }
    std::string raw(const char* form, const ScriptNode& n, int indent) {
        std::string s = std::string(form) + "(" + std::to_string(n.id);
        if (!n.args.empty()) s += ", " + list(n.args, indent);
        return s + ")";
    }

    // An operand: in parentheses when its operator binds less tightly than where it stands.
    std::string operand(const ScriptNode& n, int parentLevel, bool right, int indent) {
        // Equal levels need parentheses only on the side the operator does not group to. For a -
        // (b - c) the right operand keeps them, while (a - b) - c prints as a - b - c; ** at level
        // 6 groups to the right, so there it is the left operand that keeps them.
        std::string s = expr(n, indent);
        if (!isOperator(n)) return s;
        const int l = level(n.id);
        const bool rightGrouping = parentLevel == 6;
        const bool needs = l < parentLevel || (l == parentLevel && (right != rightGrouping));
        return needs ? "(" + s + ")" : s;
    }

    std::string expr(const ScriptNode& n, int indent) {
        if (tooDeep(n)) return cut(n);
        const Deeper deeper(depth);
        switch (n.kind) {
        case kind::sharedRef: return partName(static_cast<std::size_t>(n.id));
        case kind::number: return std::to_string(n.id);
        case kind::global:
            if (n.id >= 0 && n.id <= 1024) return "global[" + std::to_string(n.id) + "]";
            break;
        case kind::local:
            if (n.id >= 0 && n.id < f.locals) return localName(n.id);
            if (n.id >= 0 && n.id <= 2046) return "local[" + std::to_string(n.id) + "]";
            break;
        case kind::math:
            if (isOperator(n)) {
                const int l = level(n.id);
                return operand(n.args[0], l, false, indent) + " " + opText(n.id) + " " + operand(n.args[1], l, true, indent);
            }
            if (n.id == 0 && n.args.size() == 2) return "random(" + list(n.args, indent) + ")";
            return raw("math", n, indent);
        case kind::command:
            if (const CommandName* c = commandByNumber(n.id); c && c->args == static_cast<int>(n.args.size()))
                return std::string(c->name) + "(" + list(n.args, indent) + ")";
            return raw("command", n, indent);
        case kind::call:
            if (n.id >= 0) return "script[" + std::to_string(n.id) + "](" + list(n.args, indent) + ")";
            break;
        case kind::flow:
            if (isSeq(n)) return block(n, indent);
            return raw("flow", n, indent);
        default: break;
        }
        std::string s = "node(" + std::to_string(n.kind) + ", " + std::to_string(n.id);
        if (!n.args.empty()) s += ", " + list(n.args, indent);
        return s + ")";
    }

    std::string block(const ScriptNode& seq, int indent) {
        if (seq.args.empty()) return "{}";
        const Deeper deeper(depth);
        std::string s = "{\n";
        for (const ScriptNode& a : seq.args) s += statement(a, indent + 1);
        return s + std::string(static_cast<std::size_t>(indent) * 4, ' ') + "}";
    }

    std::string ifText(const ScriptNode& n, int indent) {
        const Deeper deeper(depth);
        std::string s = "if " + expr(n.args[0], indent) + " " + block(n.args[1], indent);
        const ScriptNode& e = n.args[2];
        if (niceIf(e) && !isSeq(e)) return s + " else " + ifText(e, indent);
        if (!emptySeq(e)) s += " else " + block(e, indent);
        return s;
    }

    std::string statement(const ScriptNode& n, int indent) {
        const std::string pad(static_cast<std::size_t>(indent) * 4, ' ');
        if (tooDeep(n)) return pad + cut(n) + "\n";
        const Deeper deeper(depth);
        std::string s;
        int links = 0;
        if (niceIf(n, &links) && depth + links < kCut) {
            s = ifText(n, indent);
        } else if (n.kind == kind::flow && n.id == flow::whileLoop && n.args.size() == 2 && isSeq(n.args[1])) {
            s = "while " + expr(n.args[0], indent) + " " + block(n.args[1], indent);
        } else if (n.kind == kind::flow && n.id == flow::forLoop && n.args.size() == 5 && validVariable(n.args[0]) &&
                   isSeq(n.args[4])) {
            s = "for " + variableName(n.args[0].id) + " = " + expr(n.args[1], indent) + " to " + expr(n.args[2], indent);
            const ScriptNode& step = n.args[3];
            if (!(step.kind == kind::number && step.id == 1)) s += " step " + expr(step, indent);
            s += " " + block(n.args[4], indent);
        } else if (n.kind == kind::flow && n.id == flow::ret && n.args.size() == 1) {
            s = "return " + expr(n.args[0], indent);
        } else if (n.kind == kind::math && n.id >= 16 && n.id <= 18 && n.args.size() == 2 && validVariable(n.args[0])) {
            static const char* const kAssign[] = {" = ", " += ", " -= "};
            s = variableName(n.args[0].id) + kAssign[n.id - 16] + expr(n.args[1], indent);
        } else {
            s = expr(n, indent);
        }
        return pad + s + "\n";
    }
};

// The casts matter because isalpha and isalnum are undefined for a negative char. A dot is refused
// here although lexScript accepts dotted names.
bool plainName(const std::string& n) {
    if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_')) return false;
    for (char ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
    return true;
}

}  // namespace

bool disassembleScript(int number, const Bytes& file, std::string& text, std::string& error) {
    ScriptFile f;
    if (!decodeScriptFile(file, f, error)) return false;
    // More locals than the script heap holds: no player runs it, and no source declares it.
    if (f.locals > kMaxLocals) {
        error = "declares " + std::to_string(f.locals) + " locals, at most " + std::to_string(kMaxLocals) + " fit";
        return false;
    }
    f.params = std::max(0, std::min(f.params, f.locals));
    // A name the language could not read back (or one it reserves) is replaced by the number.
    std::string name = f.name;
    std::vector<std::string> probe;
    std::map<int, Bytes> scratch;
    // Nor may it be one of the names the text gives the locals (arg0, var1, ...).
    auto localLike = [](const std::string& n) {
        return (n.rfind("arg", 0) == 0 || n.rfind("var", 0) == 0) && n.size() > 3 &&
               n.find_first_not_of("0123456789", 3) == std::string::npos;
    };
    if (!plainName(name) || localLike(name) ||
        !compileScripts({{"name", "script 1 " + name + "() {}"}}, {}, scratch, probe))
        name = "script" + std::to_string(number);
    Printer pr{f, {}};
    for (const ScriptNode& n : f.shared) pr.parts.push_back(&n);
    std::string params;
    for (int k = 0; k < f.params; ++k) params += (k ? ", " : "") + pr.localName(k);
    text = "script " + std::to_string(number) + " " + name + "(" + params + ")";
    if (!Printer::isSeq(f.root)) {
        text += " = " + pr.expr(f.root, 0) + "\n";
        if (f.locals > f.params) {
            text += "with local ";
            for (int k = f.params; k < f.locals; ++k) text += (k > f.params ? ", " : "") + pr.localName(k);
            text += "\n";
        }
    } else {
        std::string body = pr.block(f.root, 0);
        if (f.locals > f.params) {
            std::string decl = "    local ";
            for (int k = f.params; k < f.locals; ++k) decl += (k > f.params ? ", " : "") + pr.localName(k);
            body = body == "{}" ? "{\n" + decl + "\n}" : "{\n" + decl + "\n" + body.substr(2);
        }
        text += " " + body + "\n";
    }
    // Each with line may cut off further parts of its own.
    for (std::size_t k = 0; k < pr.parts.size(); ++k) {
        pr.depth = 0;
        const ScriptNode& part = *pr.parts[k];
        text += "with " + Printer::partName(k) + " = " + (Printer::isSeq(part) ? pr.block(part, 0) : pr.expr(part, 0)) + "\n";
    }
    return true;
}

}  // namespace qx::authoring
