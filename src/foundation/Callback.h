// A listener that is called with one number, such as a percentage done. Lower layers
// report through it without knowing who listens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace Pell {

class Callback {
public:
    virtual ~Callback() = default;
    virtual void Call(std::int32_t value) = 0;

    // Callbacks live on the utility library's heap.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block);
};

template <typename Listener>
class ClassCallback : public Callback {
public:
    using Member = void (Listener::*)(std::int32_t);
    ClassCallback(Listener* object, Member member) : object_(object), member_(member) {}
    void Call(std::int32_t value) override { (object_->*member_)(value); }

private:
    Listener* object_;
    Member member_;
};

} // namespace Pell
