// TShapeList: the owning list of one shape kind. Slots may be null after some deletions, as
// the drawing model expects; Pack removes them. A record leaves a list either freed (Delete,
// Clear) or handed over as a unique_ptr (Extract), so it can never dangle or leak unnoticed.
#pragma once

#include <memory>
#include <utility>
#include <vector>

template <class T> class TShapeList {
  public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }

    // The record in slot i (0-based), null for an empty slot.
    T* operator[](int i) const { return items_[static_cast<size_t>(i)].get(); }
    // As operator[], but null outside 0..Count-1.
    T* Get(int i) const { return i >= 0 && i < Count() ? (*this)[i] : nullptr; }

    T* Add(std::unique_ptr<T> record) {
        items_.push_back(std::move(record));
        return items_.back().get();
    }
    T* Insert(int i, std::unique_ptr<T> record) {
        return items_.insert(items_.begin() + i, std::move(record))->get();
    }
    // Frees the record of slot i and leaves the slot null.
    void Delete(int i) { items_[static_cast<size_t>(i)].reset(); }
    // Frees the record of slot i and closes the gap.
    void Remove(int i) { items_.erase(items_.begin() + i); }
    // Hands the record of slot i to the caller and leaves the slot null.
    std::unique_ptr<T> Extract(int i) { return std::move(items_[static_cast<size_t>(i)]); }
    // Index of a record, -1 when it is not in the list.
    int IndexOf(const T* record) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == record) return static_cast<int>(i);
        return -1;
    }

    // Drops the null slots, keeping the order of the records.
    void Pack() {
        std::erase_if(items_, [](const std::unique_ptr<T>& p) { return p == nullptr; });
    }
    void Clear() { items_.clear(); }
    void ShrinkToFit() { items_.shrink_to_fit(); }
    void Reserve(int n) { items_.reserve(static_cast<size_t>(n)); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::vector<std::unique_ptr<T>> items_;
};
