// Every field of a plain record, one after the other, without a list of them written out: a
// record that gains a field is walked with it. A record here is an aggregate (public fields, no
// base, no constructor of its own) of at most 72 fields; the count is found by trying how many
// initialisers its braces take.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace qx::fields {

// Stands for an initialiser of any field type (only ever named in unevaluated checks).
struct AnyField {
    // Declared without a body, because the checks below only ask whether a conversion would
    // compile. The compiler picks T from the field being initialised, so one AnyField fits an int,
    // a std::string or a nested record alike. Calling it in code that runs would fail at link
    // time.
    template <class T>
    operator T() const;
};

// True when T accepts as many initialisers as the sequence has indices. An aggregate also accepts
// fewer initialisers than it has fields, so true means "at least this many fields", and
// countFields has to look for the largest number that still works.
template <class T, std::size_t... I>
constexpr bool bracesTake(std::index_sequence<I...>) {
    // The comma expression throws the index away and leaves an AnyField, so the indices 0, 1, 2
    // become T{AnyField{}, AnyField{}, AnyField{}}. Inside requires, an expression that does not
    // compile gives false instead of an error, which is what makes it possible to try one
    // initialiser too many.
    return requires { T{((void)I, AnyField{})...}; };
}

// Tries N + 1 initialisers and goes up by one until they are refused. For a record of two ints, 1
// and 2 are accepted and 3 is refused, so the answer is 2. The first refusal ends the search, so
// the shorter lists must be accepted too: the fields they leave out have to be initialisable from
// nothing. A reference field is not, and a record with an int& member counts as 0.
template <class T, std::size_t N = 0>
constexpr std::size_t countFields() {
    // Ends the recursion for large records. One that takes 73 initialisers comes back as 73, which
    // stands for "more than 72" and not for the exact number; forEachField then refuses it. With
    // if constexpr the branch not taken is never instantiated, so the recursion really stops here.
    if constexpr (N > 72) return N;
    else if constexpr (!bracesTake<T>(std::make_index_sequence<N + 1>{})) return N;
    else return countFields<T, N + 1>();
}

// Counts initialisers, which equals the number of fields as long as each field takes exactly one.
// A nested record or a std::array does, since AnyField converts to the whole of it.
template <class T>
constexpr std::size_t fieldCount = countFields<T>();

// Lets a caller tell a record from a plain value, for example to walk into a nested one. It is
// wider than the description at the top: std::array is an aggregate class too and passes, as does
// an empty struct, and since C++17 an aggregate may have public bases. A caller that treats arrays
// in their own way has to test for them before testing for Record. Unions and built-in arrays do
// not pass, because they are not classes in the sense of is_class_v.
template <class T>
concept Record = std::is_aggregate_v<T> && std::is_class_v<T>;

// Calls f(field) for each field of t in order.
template <class T, class F>
void forEachField(T& t, F&& f) {
    // For a const object T is deduced as a const type. Taking the const off lets const and
    // non-const walks of a record share one count; t itself stays const, so f then receives const
    // fields.
    constexpr std::size_t n = fieldCount<std::remove_const_t<T>>;
    // Refuses 0, the result for an empty struct or for one whose fields cannot be counted, and 73,
    // the result for anything too large. The chain below therefore needs no final else.
    static_assert(n >= 1 && n <= 72, "a record walked field by field has between 1 and 72 fields");
    // A structured binding has a fixed number of names written in the source, so each count needs
    // a branch of its own. The branches not chosen must be discarded at compile time by if
    // constexpr; with a plain if all of them would be compiled for every record, and a binding
    // with the wrong number of names is an error.
    if constexpr (n == 1) {
        // The & makes the names refer to the fields of t itself. Without it the binding would copy
        // the record first: changes made by f would be lost, and a record holding something that
        // cannot be copied would not compile.
        auto& [f0] = t;
        // f is called as an ordinary lvalue and not forwarded, because the longer branches call it
        // many times and forwarding could let the first call use up its state. Whatever f returns
        // is ignored, so a return value cannot end the walk early.
        f(f0);
    } else if constexpr (n == 2) {
        // For a record { int x = 3; int y = 4; } the names stand for x and y, and an f that
        // doubles its argument leaves 6 and 8 in the record.
        auto& [f0, f1] = t;
        // Separate statements fix the order: the call for one field has finished before the next
        // begins. Passing all results to one function would not promise that, since the order in
        // which arguments are evaluated is not fixed.
        f(f0); f(f1);
    } else if constexpr (n == 3) {
        // OutlinedTextCache::Entry has this shape: text, fg and pixels. The default value of fg
        // does not stop it being an aggregate. An f for it must accept a std::string, an int and a
        // std::vector, so in practice f is a generic lambda or an overloaded function object.
        auto& [f0, f1, f2] = t;
        // A field that is itself a record is passed whole, as one argument. Walking deeper is up
        // to f, which can test the field type with Record and call forEachField again.
        f(f0); f(f1); f(f2);
    } else if constexpr (n == 4) {
        // A built-in array breaks the match between initialisers and fields. For { int a[3]; int
        // b; } no AnyField converts to the array, so its elements take one each and the count is
        // 4, yet the record has two fields to bind and this line does not compile. With
        // std::array<int, 3> in place of a the count is 2.
        auto& [f0, f1, f2, f3] = t;
        f(f0); f(f1); f(f2); f(f3);
    } else if constexpr (n == 5) {
        // A count that differs from the number of fields in a record stops the build at its
        // binding, so a miscounted record is not walked with a field left out.
        auto& [f0, f1, f2, f3, f4] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4);
    } else if constexpr (n == 6) {
        // A record that gains a field moves to the next branch by itself, from 6 to 7 for
        // instance, and no caller has to change. The place of the new field matters all the same:
        // put in the middle, it shifts every later call by one, which a caller that writes or
        // reads the fields as a sequence will notice.
        auto& [f0, f1, f2, f3, f4, f5] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5);
    } else if constexpr (n == 7) {
        // Static members take no initialiser and get no name in a binding, so constants kept
        // inside a record are neither counted nor passed to f.
        auto& [f0, f1, f2, f3, f4, f5, f6] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6);
    } else if constexpr (n == 8) {
        // An anonymous union inside a record cannot be taken apart by a structured binding, so
        // such a record does not compile here. A union given a member name is one ordinary field.
        auto& [f0, f1, f2, f3, f4, f5, f6, f7] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7);
    } else if constexpr (n == 9) {
        // A name bound to a bit-field is still a bit-field, and a non-const reference cannot bind
        // to it. A record with bit-fields therefore works only with an f that takes its argument
        // by value or by const reference.
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8);
    } else if constexpr (n == 10) {
        // Names count from 0, so the branch for n fields ends at n - 1: here ten names, f0 to f9.
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9);
    } else if constexpr (n == 11) {
        // The binding needs access to the fields from this function, which is one more reason for
        // them to be public.
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10);
    } else if constexpr (n == 12) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11);
    } else if constexpr (n == 13) {
        // Pointer and enum fields arrive with their own types. For a pointer f gets the pointer
        // and not what it points to, so following it, and checking it for null, is left to f.
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12);
    } else if constexpr (n == 14) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13);
    } else if constexpr (n == 15) {
        // Only the fields are visited. Padding that the compiler puts between them is not passed
        // to f, which makes a walk differ from going over the bytes of the record.
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14);
    } else if constexpr (n == 16) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15);
    } else if constexpr (n == 17) {
        // A branch is instantiated only when some record has exactly this many fields. Until then
        // the compiler does little more than check its syntax, so a wrong number of names in a
        // rarely used branch can stay unnoticed until a record grows to that size.
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16);
    } else if constexpr (n == 18) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17);
    } else if constexpr (n == 19) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18] = t;
        // The binding guards the number of names but nothing guards the calls. If one of the calls
        // on such a line were dropped or two were swapped, the code would still compile and a
        // field would be skipped or come out of order. After an edit, check that the calls run
        // from f0 to the last name without a gap.
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18);
    } else if constexpr (n == 20) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19);
    } else if constexpr (n == 21) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20);
    } else if constexpr (n == 22) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21);
    } else if constexpr (n == 23) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22);
    } else if constexpr (n == 24) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23);
    } else if constexpr (n == 25) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24);
    } else if constexpr (n == 26) {
        // The cost lies in compiling. Counting 26 fields takes 27 checks with 1 to 27
        // initialisers, 378 AnyField expressions in all. The result is a constant, so nothing is
        // counted while the program runs.
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25);
    } else if constexpr (n == 27) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26);
    } else if constexpr (n == 28) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27);
    } else if constexpr (n == 29) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28);
    } else if constexpr (n == 30) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29);
    } else if constexpr (n == 31) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30);
    } else if constexpr (n == 32) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31] = t;
        // If f throws, the walk ends there: the fields before it have been handled and the later
        // ones have not, and nothing is undone here.
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31);
    } else if constexpr (n == 33) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32);
    } else if constexpr (n == 34) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33);
    } else if constexpr (n == 35) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34);
    } else if constexpr (n == 36) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35);
    } else if constexpr (n == 37) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36);
    } else if constexpr (n == 38) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37);
    } else if constexpr (n == 39) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38);
    } else if constexpr (n == 40) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39] = t;
        // Each call is resolved separately for the type of its field, so one field that f cannot
        // take stops the build for the whole record, even when the other 39 fit.
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39);
    } else if constexpr (n == 41) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40);
    } else if constexpr (n == 42) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41);
    } else if constexpr (n == 43) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42);
    } else if constexpr (n == 44) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43);
    } else if constexpr (n == 45) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44);
    } else if constexpr (n == 46) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45);
    } else if constexpr (n == 47) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46);
    } else if constexpr (n == 48) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47] = t;
        // The calls stand one after the other with no loop and no index. An f that needs the
        // position of a field has to count its own calls, the first being field 0.
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47);
    } else if constexpr (n == 49) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48);
    } else if constexpr (n == 50) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49);
    } else if constexpr (n == 51) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50);
    } else if constexpr (n == 52) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51);
    } else if constexpr (n == 53) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52);
    } else if constexpr (n == 54) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53);
    } else if constexpr (n == 55) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54);
    } else if constexpr (n == 56) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55);
    } else if constexpr (n == 57) {
        // The names are visible only inside their own branch, so each branch can start again at f0
        // without clashing with the others or with f itself.
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56);
    } else if constexpr (n == 58) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57);
    } else if constexpr (n == 59) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58);
    } else if constexpr (n == 60) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58); f(f59);
    } else if constexpr (n == 61) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58); f(f59); f(f60);
    } else if constexpr (n == 62) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58); f(f59); f(f60); f(f61);
    } else if constexpr (n == 63) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58); f(f59); f(f60); f(f61); f(f62);
    } else if constexpr (n == 64) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62, f63] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58); f(f59); f(f60); f(f61); f(f62); f(f63);
    } else if constexpr (n == 65) {
        // The order is that of the declarations in the record. Regrouping fields, even without
        // adding any, changes the sequence f sees, though the count and the branch stay the same.
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62, f63, f64] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58); f(f59); f(f60); f(f61); f(f62); f(f63); f(f64);
    } else if constexpr (n == 66) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62, f63, f64, f65] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58); f(f59); f(f60); f(f61); f(f62); f(f63); f(f64); f(f65);
    } else if constexpr (n == 67) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62, f63, f64, f65, f66] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58); f(f59); f(f60); f(f61); f(f62); f(f63); f(f64); f(f65); f(f66);
    } else if constexpr (n == 68) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62, f63, f64, f65, f66, f67] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58); f(f59); f(f60); f(f61); f(f62); f(f63); f(f64); f(f65); f(f66); f(f67);
    } else if constexpr (n == 69) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62, f63, f64, f65, f66, f67, f68] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58); f(f59); f(f60); f(f61); f(f62); f(f63); f(f64); f(f65); f(f66); f(f67); f(f68);
    } else if constexpr (n == 70) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62, f63, f64, f65, f66, f67, f68, f69] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58); f(f59); f(f60); f(f61); f(f62); f(f63); f(f64); f(f65); f(f66); f(f67); f(f68); f(f69);
    } else if constexpr (n == 71) {
        // A record that outgrows the limit can be brought back by moving related fields into a
        // nested record, which counts as one. With 80 fields, moving 10 of them leaves 80 - 10 + 1
        // = 71 and lands here; f then receives the nested record whole and has to walk it itself.
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62, f63, f64, f65, f66, f67, f68, f69, f70] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58); f(f59); f(f60); f(f61); f(f62); f(f63); f(f64); f(f65); f(f66); f(f67); f(f68); f(f69); f(f70);
    } else if constexpr (n == 72) {
        // The largest branch. Raising the limit to 73 takes a further branch with the names f0 to
        // f72, and the number 72 has to change together in the stop of countFields and in both the
        // condition and the text of the static_assert. Changing only the assertion would let a
        // count of 73 match no branch, and the record would be walked without a single call.
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62, f63, f64, f65, f66, f67, f68, f69, f70, f71] = t;
        f(f0); f(f1); f(f2); f(f3); f(f4); f(f5); f(f6); f(f7); f(f8); f(f9); f(f10); f(f11); f(f12); f(f13); f(f14); f(f15); f(f16); f(f17); f(f18); f(f19); f(f20); f(f21); f(f22); f(f23); f(f24); f(f25); f(f26); f(f27); f(f28); f(f29); f(f30); f(f31); f(f32); f(f33); f(f34); f(f35); f(f36); f(f37); f(f38); f(f39); f(f40); f(f41); f(f42); f(f43); f(f44); f(f45); f(f46); f(f47); f(f48); f(f49); f(f50); f(f51); f(f52); f(f53); f(f54); f(f55); f(f56); f(f57); f(f58); f(f59); f(f60); f(f61); f(f62); f(f63); f(f64); f(f65); f(f66); f(f67); f(f68); f(f69); f(f70); f(f71);
    }
}

}  // namespace qx::fields
