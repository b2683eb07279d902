// The names references are written with: the game's own names where they are unique in their list.
#include <algorithm>
#include <map>

#include "unbuild/writer.h"

namespace qx::unbuild {

namespace {

// Names used once; a name given twice (or empty) is left out, so those entries go by number.
std::vector<std::string> uniqueOnly(std::vector<std::string> names) {
    // Counts the whole list before clearing, so both holders of a shared name lose it. Entries are
    // emptied rather than removed because a record's position is its number: {Sword, Potion,
    // Sword} becomes {empty, Potion, empty}.
    std::map<std::string, int> uses;
    for (const auto& s : names) ++uses[s];
    for (auto& s : names)
        if (s.empty() || uses[s] > 1) s.clear();
    return names;
}

// An empty string gives false. Tag names made of digits are refused because condition() writes an
// unnamed tag as its number, so a tag named 12 would read the same as tag 12.
bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

Names collectNames(const Model& m, const WriteOptions& o) {
    Names n;
    // Just the address is kept, so the options must outlive the returned Names.
    n.options = &o;
    const auto& g = m.game;
    auto take = [&](Part p, auto& list, auto field) {
        std::vector<std::string> v;
        for (const auto& e : list) v.push_back(field(e));
        // A part written as placeholders gets no list here, which makes ref() fall back to numbers
        // for it.
        if (!o.placeholders.count(p)) n.lists[p] = uniqueOnly(v);
    };
    take(Part::heroes, g.heroes, [](const authoring::HeroDef& h) { return h.name; });
    take(Part::items, g.items, [](const authoring::ItemDef& i) { return i.name; });
    take(Part::attacks, g.attacks, [](const authoring::AttackDef& a) { return a.name; });
    take(Part::enemies, g.enemies, [](const authoring::EnemyDef& e) { return e.name; });
    take(Part::shops, g.shops, [](const authoring::ShopDef& s) { return s.name; });
    take(Part::maps, g.maps, [](const authoring::GameMap& mp) { return mp.name.size() <= 39 ? mp.name : std::string(); });
    // This runs after uniqueOnly, so a name shared with a placeholder map stays unused for the
    // other map too.
    if (o.placeholders.count(Part::maps) == 0)
        for (int k : o.placeholderMaps)
            if (static_cast<std::size_t>(k) < n.lists[Part::maps].size()) n.lists[Part::maps][static_cast<std::size_t>(k)].clear();
    // Tags: the names of [tags] (numbers 2..1999, at most 20 characters, each name once).
    if (g.tagNames && !o.placeholders.count(Part::tags)) {
        std::map<std::string, int> seen;
        n.tags.resize(g.tagNames->names.size());
        for (std::size_t t = 2; t < g.tagNames->names.size() && t < 2000; ++t) {
            const std::string& s = g.tagNames->names[t];
            // The first tag with a name keeps it and later ones go by number, unlike uniqueOnly,
            // which drops the name for both.
            if (s.empty() || allDigits(s) || seen.count(s)) continue;
            bool printable = std::all_of(s.begin(), s.end(), [](char ch) { return ch >= 32 && ch < 127; });
            if (!printable) continue;
            seen[s] = static_cast<int>(t);
            n.tags[t] = s;
        }
    }
    return n;
}

OJ Names::ref(Part p, int n) const {
    auto it = lists.find(p);
    if (it != lists.end() && n >= 0 && static_cast<std::size_t>(n) < it->second.size() && !it->second[static_cast<std::size_t>(n)].empty())
        return it->second[static_cast<std::size_t>(n)];
    return n;
}

OJ Names::condition(int v) const {
    if (v == -1) return "always";
    if (v == 1) return "never";
    // The sign gives the sense and the magnitude the tag: -5 becomes !tag:5, or !tag: and the name
    // when tag 5 has one. 0 and magnitudes above 2047 stay plain numbers.
    int t = v < 0 ? -v : v;
    if (t < 2 || t > 2047) return v;
    std::string name = static_cast<std::size_t>(t) < tags.size() && !tags[static_cast<std::size_t>(t)].empty()
                           ? tags[static_cast<std::size_t>(t)]
                           : std::to_string(t);
    return (v < 0 ? "!tag:" : "tag:") + name;
}

}  // namespace qx::unbuild
