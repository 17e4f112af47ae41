/*
 * Numbers component types and turns binding text into pointers to a registered type and operation,
 * with an optional number. Names are resolved while parsing, so a wrong one throws here and not
 * when the binding is used.
 */
#include "engine/registry.h"

#include <atomic>
#include <charconv>

namespace engine {

std::size_t nextTypeSlot() {
    // A local static is ready however early TypeSlot members in other files are initialised, and
    // the atomic gives concurrent callers different numbers.
    static std::atomic<std::size_t> next{0};
    return next++;
}

// The result points into the registry's own entries: the registry must outlive it, and the type
// must gain no operations afterwards, since growing that vector can move them.
Binding Registry::parseBinding(std::string_view text) const {
    Binding b;
    b.text = std::string(text);
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    std::string_view target = s, argText;
    if (auto sp = s.find(' '); sp != std::string_view::npos) {
        target = s.substr(0, sp);
        argText = s.substr(sp + 1);
        while (!argText.empty() && argText.front() == ' ')
            argText.remove_prefix(1);
    }
    // Only the part before the space is searched, so the point in "Door.Open 2.5" cannot be taken
    // for the separator.
    auto dot = target.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == target.size())
        throw std::invalid_argument("binding '" + std::string(text) + "' must read Type.Operation");
    auto typeName = target.substr(0, dot), opName = target.substr(dot + 1);
    b.type = find(typeName);
    if (!b.type) throw std::invalid_argument("unknown component type '" + std::string(typeName) + "'");
    b.op = b.type->op(opName);
    if (!b.op)
        throw std::invalid_argument("unknown operation '" + std::string(opName) + "' of " +
                                    std::string(typeName));
    // A number is optional even for an operation that takes one; without it, arg stays empty.
    if (!argText.empty()) {
        double v = 0;
        if (!parseDouble(argText, v))
            throw std::invalid_argument("binding '" + std::string(text) + "': '" + std::string(argText) +
                                        "' is not a number");
        if (!b.op->takesNumber)
            throw std::invalid_argument("operation '" + std::string(target) + "' takes no number");
        b.arg = v;
    }
    return b;
}

} // namespace engine
