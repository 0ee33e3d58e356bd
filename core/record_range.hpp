#pragma once
// A read-only sequence of records that copies none: all records of a vector, or chosen positions
// of one in a chosen order (the rows a table shows). It refers to the records; whoever holds one
// keeps the records alive.
#include <cstddef>
#include <iterator>
#include <span>
#include <vector>

#include "core/records.hpp"

namespace orvanta {

class RecordRange {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CacheRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const CacheRecord*;
        using reference = const CacheRecord&;

        iterator() = default;
        iterator(const RecordRange* range, size_t index) : range_(range), index_(index) {}
        reference operator*() const { return (*range_)[index_]; }
        pointer operator->() const { return &(*range_)[index_]; }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const iterator& other) const { return index_ == other.index_; }

    private:
        const RecordRange* range_ = nullptr;
        size_t index_ = 0;
    };

    RecordRange() = default;
    // All records, in their order (implicit, so that a vector or span is taken where a range is asked).
    RecordRange(std::span<const CacheRecord> records) : records_(records) {}  // NOLINT(google-explicit-constructor)
    RecordRange(const std::vector<CacheRecord>& records) : records_(records) {}  // NOLINT(google-explicit-constructor)
    RecordRange(const std::vector<CacheRecord>&& records) = delete;  // would outlive its records
    // The records at `positions` (each a position in `records`), in that order.
    RecordRange(std::span<const CacheRecord> records, std::span<const size_t> positions)
        : records_(records), positions_(positions), chosen_(true) {}

    size_t size() const { return chosen_ ? positions_.size() : records_.size(); }
    bool empty() const { return size() == 0; }
    const CacheRecord& operator[](size_t index) const { return chosen_ ? records_[positions_[index]] : records_[index]; }
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, size()); }
    // The records copied, for the few callers that keep or hand on a vector of their own.
    std::vector<CacheRecord> to_vector() const { return std::vector<CacheRecord>(begin(), end()); }

private:
    std::span<const CacheRecord> records_;
    std::span<const size_t> positions_;
    bool chosen_ = false;
};

}  // namespace orvanta
