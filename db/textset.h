#pragma once
// A set of texts that is asked with a piece of a longer text (a QStringView), without copying the piece.
#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <unordered_set>

namespace platform {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(QStringView text) const { return qHash(text); }
};

struct TextEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return a == b; }
};

using TextSet = std::unordered_set<QString, TextHash, TextEqual>;

} // namespace platform
