#pragma once
// Rows grouped by the stored bytes of a column in one pass over the table, without sorting it:
// each distinct byte string is kept once, in large blocks, and numbered in the order it is met.
// What the table's own comparisons would group alike is the caller's to make sure of
// (store::fundus::bytesCompareAsStored).
#include "db/statement.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace store {

class ByteGroups {
public:
    explicit ByteGroups(std::size_t expected = 0) { m_group.reserve(expected); }

    // The number of the group of these bytes, and whether they are met for the first time
    // (then the number is the count of groups met before).
    std::pair<std::size_t, bool> add(QByteArrayView bytes)
    {
        const std::string_view key(bytes.data(), std::size_t(bytes.size()));
        const auto it = m_group.find(key);
        if (it != m_group.end())
            return {it->second, false};
        const std::size_t number = m_group.size();
        m_group.emplace(keep(key), number);
        return {number, true};
    }
    std::size_t size() const { return m_group.size(); }

    // A copy of the bytes that lives as long as the groups (for values read along the pass).
    std::string_view keep(std::string_view bytes)
    {
        if (m_blocks.empty() || m_blockSize - m_used < bytes.size()) {
            m_blockSize = std::max<std::size_t>(bytes.size(), std::size_t(1) << 20);
            m_blocks.push_back(std::make_unique<char[]>(m_blockSize));
            m_used = 0;
        }
        char* target = m_blocks.back().get() + m_used;
        if (!bytes.empty())
            std::memcpy(target, bytes.data(), bytes.size());
        m_used += bytes.size();
        return {target, bytes.size()};
    }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_blockSize = 0;
    std::size_t m_used = 0;
    std::unordered_map<std::string_view, std::size_t> m_group;
};

// Keys grouped as the table's GROUP BY groups them where its texts compare by their bytes: all
// NULLs are one group, texts group by their bytes.
class KeyGroups {
public:
    explicit KeyGroups(std::size_t expected = 0) : m_texts(expected) {}

    // Whether the key in this column of the cursor's row is met for the first time; nothing for
    // a key that is neither NULL nor a text (the caller leaves such a table to the statement).
    std::optional<bool> firstTime(const platform::Cursor& row, int column)
    {
        switch (row.kind(column)) {
        case platform::Cursor::Kind::Null: {
            const bool first = !m_nullSeen;
            m_nullSeen = true;
            return first;
        }
        case platform::Cursor::Kind::Text:
            return m_texts.add(row.bytes(column)).second;
        default:
            return std::nullopt;
        }
    }

private:
    ByteGroups m_texts;
    bool m_nullSeen = false;
};

} // namespace store
