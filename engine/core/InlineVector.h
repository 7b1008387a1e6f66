#pragma once
// A vector of trivially copyable values that keeps its first N on the stack and moves to the heap only
// past them: scratch lists built thousands of times in one frame (template copies, activation walks).
#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace engine {

template <class T, std::size_t N>
class InlineVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    InlineVector() = default;
    InlineVector(std::size_t count, T value) {
        for (std::size_t i = 0; i < count; ++i) push_back(value);
    }
    InlineVector(const InlineVector&) = delete;
    InlineVector& operator=(const InlineVector&) = delete;

    void push_back(T v) {
        if (_size == N && _heap.empty()) _heap.assign(_inline.begin(), _inline.end());
        if (_size >= N) _heap.push_back(v);
        else _inline[_size] = v;
        ++_size;
    }
    void pop_back() {
        --_size;
        if (!_heap.empty()) {
            _heap.pop_back();
            if (_size == N) {  // back to fitting inline
                std::copy_n(_heap.begin(), N, _inline.begin());
                _heap.clear();
            }
        }
    }
    T& back() { return data()[_size - 1]; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    bool empty() const { return _size == 0; }
    std::size_t size() const { return _size; }
    T* begin() { return data(); }
    T* end() { return data() + _size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + _size; }
    T* data() { return _heap.empty() ? _inline.data() : _heap.data(); }
    const T* data() const { return _heap.empty() ? _inline.data() : _heap.data(); }

private:
    std::array<T, N> _inline{};
    std::vector<T> _heap;  // all values once past N
    std::size_t _size = 0;
};

}  // namespace engine
