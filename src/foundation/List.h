// The one growable array of the tool. Storage always comes in whole multiples of the
// list's growth step, so a list of known final size allocates once.
#pragma once

#include "foundation/Memory.h"

#include <cstdint>
#include <new>

namespace Pell {

template <typename T>
class List {
public:
    static constexpr int DefaultStep = 16;

    List() = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() { release(); }

    int count = 0;
    int capacity = 0;
    int step = DefaultStep;
    T* storage = nullptr;

    T& operator[](int i) { return storage[i]; }
    const T& operator[](int i) const { return storage[i]; }

    // Reallocates to exactly n elements, keeping the first min(count, n). False when the
    // allocation fails; the list is then unchanged.
    bool resize(int n)
    {
        if (n <= 0) {
            release();
            return true;
        }
        if (n == capacity)
            return true;
        T* grown = allocate(n);
        if (grown == nullptr)
            return false;
        const int kept = count < n ? count : n;
        for (int i = 0; i < kept; ++i)
            grown[i] = storage[i];
        destroy(storage, capacity);
        storage = grown;
        capacity = n;
        count = kept;
        return true;
    }

    bool append(const T& x)
    {
        if (storage == nullptr && !resize(step > 0 ? step : DefaultStep))
            return false;
        if (count == capacity) {
            if (step == 0)
                step = DefaultStep;
            const std::int64_t next = static_cast<std::int64_t>(capacity) + step -
                                      (static_cast<std::int64_t>(capacity) + step) % step;
            if (next > INT32_MAX || !resize(static_cast<int>(next)))
                return false;
        }
        storage[count++] = x;
        return true;
    }

    // Makes room for exactly n elements in use; their contents are whatever they held.
    bool makeRoom(int n)
    {
        if (n > capacity) {
            if (step == 0)
                step = DefaultStep;
            const std::int64_t rounded = (static_cast<std::int64_t>(n) + step - 1) / step * step;
            if (rounded > INT32_MAX || !resize(static_cast<int>(rounded)))
                return false;
        }
        count = n < 0 ? 0 : n;
        return true;
    }

    void setStep(int s)
    {
        step = s;
        if (storage != nullptr && s > 0) {
            const int rounded = (count + s - 1) / s * s;
            resize(rounded > 0 ? rounded : s);
        }
    }

    void release()
    {
        destroy(storage, capacity);
        storage = nullptr;
        count = 0;
        capacity = 0;
    }

private:
    static T* allocate(int n)
    {
        // A byte size beyond 32 bits is an impossible request: it fails without asking.
        const std::uint64_t bytes = static_cast<std::uint64_t>(n) * sizeof(T);
        if (bytes > UINT32_MAX)
            return nullptr;
        void* block = Mem_Alloc(static_cast<std::size_t>(bytes));
        if (block == nullptr)
            return nullptr;
        T* elements = static_cast<T*>(block);
        for (int i = 0; i < n; ++i)
            new (&elements[i]) T();
        return elements;
    }

    static void destroy(T* elements, int n)
    {
        if (elements == nullptr)
            return;
        for (int i = 0; i < n; ++i)
            elements[i].~T();
        Mem_Free(elements);
    }
};

} // namespace Pell
